// The mission's data files, "DataFile/Mission%.3d/...": the player's start and the sky, the
// computer pilots' routes, the planes, the ground objects, the terrain heights, the end
// conditions, the radio messages, the briefing pages and map markers, and the scenes.
//
// The files are plain text: values separated by white space, integers in decimal, reals in
// decimal notation, texts one word each (no ASCII spaces) of at most 127 bytes, separator
// lines of an exact number of '@'. MissionFile reads them the way the C runtime's formatted
// input reads well-formed files, and refuses what it would misread: a number running into
// other characters, a text longer than its buffer, a separator of the wrong length, a value
// missing at the end of the file. A record that cannot be read whole, or that names a kind,
// team, list or index outside its table, stops that file's reading with a console message
// naming the file and the record; the records read before it stay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "records/mission_records.h"
#include "records/records.h"

// The mission whose routes, start position and plane list the title's demo flies; never a
// campaign mission (a save naming it is refused).
constexpr int TitleDemoMissionNo = 999;

// Reader of one data file.
class MissionFile {
public:
    // Reads the whole file (through files::Resolve); false when it cannot be opened.
    bool Open(const std::string& path);
    // Opens "DataFile/Mission%.3d/<name>"; when it cannot be opened, prints
    // "ファイルが開けませんでした" with its name and returns false.
    bool OpenMission(int MissionNo, const char* name);
    const std::string& Path() const { return path_; }

    // True when only white space is left (skips it).
    bool AtEnd();
    // Line of the next value (after white space).
    int Line();

    // One value each; false with Error() set when the value is missing or malformed.
    bool Int(int* out, const char* field);
    bool Float(float* out, const char* field);
    // One word into buf (at most cap - 1 bytes and a NUL).
    bool Word(char* buf, size_t cap, const char* field);
    // A separator of exactly `count` copies of c. The end of the file counts as one.
    bool Separator(char c, int count);
    // Marks the record bad for a reason found after reading it.
    bool Fail(const std::string& why);

    const std::string& Error() const { return error_; }
    // Prints "<file>: record N (line L): <error>; reading stops (N - 1 records kept)".
    void ReportBadRecord(int record, int line, const char* what = "record");

private:
    void SkipSpace();
    // The run of non-space bytes at the current position.
    size_t TokenLength() const;
    bool Missing(const char* field);

    std::string path_;
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

// "DataFile/Mission%.3d/<name>".
std::string MissionFilePath(int MissionNo, const char* name);
// Prints "ファイルが開けませんでした" with the file's name on standard output.
void PrintCannotOpen(const std::string& path);

// --- planes, routes, ground objects, start position, heights ---

// The sky colours of SkyKind and the player's plane of kind MyPlaneKind at the start position;
// pPlayerPlane and pViewPlane then point at the first plane of the list. A missing or bad file
// (or an unknown plane kind) is reported and the player starts from a default start instead,
// so that the battle always has its player. A start is bad when it is not over the terrain
// grid, not finite, at a speed no plane kind flies, or (when the heights in HeightGrid are the
// ones the plane will fly over: GroundLoaded) under the ground there. The briefing places its
// marker before the mission's heights are read, and passes false.
void LoadFile_AreaSetting_MyPosition(MainSystem* pMainSystemST, nowarea* pareast, int MissionNo,
                                     int MyPlaneKind, bool GroundLoaded = true);
// Way-point lists 0 and 1 from CPUPattern01.txt and CPUPattern02.txt.
void LoadFile_Pattern_Main(nowarea* pareast, int MissionNo);
void LoadFile_Pattern(nowarea* pareast, const std::string& FileName, int PatternNo);
// "DataFile/Mission%.3d" exists.
bool MissionLoad_MissionExists(int MissionNo);
// Whether the mission's PlaneList.txt opens and its first plane can be read whole. When not,
// the console names the file and why, and the mission is not to be started: a mission with
// no plane would be won by its "targets gone" condition on its first battle frame.
bool PlaneList_HoldsAPlane(int MissionNo);
// The planes present at the start, the waiting planes, then the attack orders.
void LoadFile_PlaneList(MainSystem* pMainSystemST, nowarea* pareast, int MissionNo);
// The ground and sea objects with their chains (Framerate is not used).
void OnObjectSettings(nowarea* pareast, OnObject* pOnObjectST, int MissionNo, int Framerate);
// The terrain heights of mission MissionNo into HeightGrid[x][z] (x changes fastest in the file).
void LoadFile_MapData_Second(MainSystem* pMainSystemST);

// --- end conditions, messages, briefing, scenes ---

void LoadFile_EndJadge(nowarea* pareast, int MissionNo);
void LoadFile_BattleMsg(nowarea* pareast, int MissionNo);
void LoadFile_BriefingText(nowarea* pareast, int MissionNo);
// The map markers of the planes present at the start, then the player's own.
void LoadFile_PlaneList_Briefing(nowarea* pareast, int MissionNo);
// Scene aircraft with their keys (mission MissionNo of MainSystem).
void LoadFile_SceneObject(MainSystem* pMainSystemST, nowarea* pareast);
// The scene table and the camera keys; pSceneCameraNow at the first key. Without the file, or
// without any camera key, the mission has no scene.
void LoadFile_SceneSettingAndCamera(MainSystem* pMainSystemST, nowarea* pareast);

// --- releases of what the readers made ---

// Every way-point chain; the ten heads stay, emptied.
void Release_Patter(nowarea* pareast);
void Release_BMsg_All(nowarea* pareast);
// The head of the waiting-plane queue; the next one becomes the head.
void Release_WaitPlane(nowarea* pareast);
void Release_WaitPlane_All(nowarea* pareast);
void Release_Briefing_PlaneObj_All(nowarea* pareast);
// Every briefing page; BriefFirstPage and BriefCurrentPage become none.
void Release_BriefingText(nowarea* pareast);
