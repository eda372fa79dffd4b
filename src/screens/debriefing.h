// Debriefing: the mission result record, the replay capture and the reward.
//
// While a mission runs, every plane and ground object keeps a list of position samples (one
// every 20th battle frame). When the object leaves the mission its list becomes a replay
// record in nowarea; at the mission's end the records, the kill tally, the battle time, the
// score and the reward go into DB_Status, which the debriefing screen shows and replays.
#pragma once
#include "core/records.h"
#include "dx.h"

// One sample of a plane: its position and its whole work matrix (rows right, up, front,
// position). Lives from its tick until the debriefing is left (or the mission released).
struct Debriefing_Pos {
    dx::Vec3 Pos;
    dx::Matrix SamplePosture;
    Debriefing_Pos* pNext;  // the next (later) sample
};

// One sample of a ground object: its position.
struct Debriefing_Pos_OnObject {
    dx::Vec3 Pos;
    Debriefing_Pos_OnObject* pNext;
};

constexpr int DEBRIEFING_TRAIL_LENGTH = 20;

// The replay record of one plane; owns its sample list.
struct Debriefing_Plane {
    Debriefing_Pos* pDBPosHead;
    Debriefing_Pos* pDBPosNow;  // the replay cursor
    int f_Enemy;                // 1 when its team is hostile to the player's
    int FirstSampleNo;          // replay step from which it is shown
    int LastSampleNo;           // replay step at which it stops being a live plane
    dx::Vec3 TrailPos[DEBRIEFING_TRAIL_LENGTH];          // entry 0 the newest
    dx::Matrix TrailPosture[DEBRIEFING_TRAIL_LENGTH];
    Debriefing_Plane* pNext;
};

// The replay record of one ground object; owns its sample list.
struct Debriefing_OnObject {
    Debriefing_Pos_OnObject* pDBPosHead;
    Debriefing_Pos_OnObject* pDBPosNow;
    dx::Vec3 ShowPos[2];  // entry 0 is drawn
    int FirstSampleNo;
    int LastSampleNo;
    Debriefing_OnObject* pNext;
};

// Result of a mission for the debriefing (whole run; filled at each mission's end, its lists
// freed when the debriefing is left).
struct DB_Status {
    gfx::Texture* DBGroundTexture;  // "picture/DB_Surfase.PNG", the replay's ground
    gfx::Texture* DBPanelTexture;   // "picture/DB_Show.PNG", panel, captions, digits, wreck mark
    int TimeMinute;
    int TimeSecond;    // 0..59
    int TimeFrame;     // 0..59
    int MissionScore;  // sum of the tally's points
    int Reward;        // money earned; may be negative
    double MoneyAfter; // the player's money after the reward
    Debriefing_Plane* pDB_PlaneHead;  // the player's record first
    Debriefing_Plane* pDB_PlaneTail;
    Debriefing_OnObject* pDB_OnObjectHead;
    Debriefing_OnObject* pDB_OnObjectTail;
    ObjectScore* pDB_ScoreList;
    int ReplaySample;       // the sample step shown
    int ReplayFrame;        // frames into the current step
    int ReplaySampleCount;  // sample ticks the mission took
};

// The battle length, in seconds, at which the time part of the reward is zero: each second
// under it earns 1.5, each second over it costs 1.5.
constexpr int DEBRIEFING_PAR_SECONDS = 1250;

// Starting (with one sample) and extending an object's sample list.
void Debriefing_inPosOfPlane_Initialize_ClassVer(CPlane* pCPlane);
void Debriefing_inPosOfOnObject_Initialize(OnObjectEachState* pNowOnObject);
void Debriefing_inPosOfPlane_ClassVer(CPlane* pCPlane);
void Debriefing_inPosOfOnObject(OnObjectEachState* pNowOnObject);

// The replay record of a released plane or ground object, made from its samples (which it
// takes over). f_Manuscript 0: destroyed; 1: intact when released.
void Debriefing_PlaneToDBPlane_ClassVer(nowarea* pareast, CPlane* pCPlane, int f_Manuscript);
void Debriefing_PlaneToDBOnObject(nowarea* pareast, OnObjectEachState* pNowOnObject,
                                  int f_Manuscript);

// The battle time split into minutes, seconds and frames.
void Debriefing_SplitTime(uint32_t BattleFrame, int* Minute, int* Second, int* Frame);
// Money earned for a battle of the given length and score.
int Debriefing_Reward(int TimeMinute, int TimeSecond, int MissionScore);

// The mission's end: time, the replay and tally taken over, score, reward and money.
void DebriefingStatus_Initialize(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);

// Frees the replay records still held by nowarea, with their samples; both lists emptied.
void Debriefing_Pos_Release(nowarea* pareast);
// Frees the kill tally held by DB_Status.
void Debriefing_Score_Release(DB_Status* pDB_StatusST);
// Frees the replay records held by DB_Status, with their samples; both lists emptied.
void Debriefing_DBStatus_Release(DB_Status* pDB_StatusST);
