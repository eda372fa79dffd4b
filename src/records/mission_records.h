// Records filled from a mission's data files: way-points, waiting planes, placed ground
// objects, radio messages, briefing pages and map markers, scene keys and scene camera keys.
// Texts keep the files' bytes (CP932) in 128-byte buffers, NUL-terminated.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"

class CPlane;
struct Debriefing_Pos;
struct Debriefing_Pos_OnObject;

constexpr int MISSION_TEXT_SIZE = 128;  // bytes of a text field, NUL included

// One way-point of a computer pilot's route (after the head PatternList[n]).
struct MovePattern_PosSpeed {
    dx::Vec3 Pos;
    float Speed;  // read and kept; the pilots do not use it
    MovePattern_PosSpeed* pNext;
};

// A plane of the plane list waiting for the mission phase at which it appears.
struct WaitPlane {
    WaitPlane* pPrev;
    int ID;
    int AppearPhase;
    float Speed;
    int PlaneKind;
    dx::Vec4 Pos;              // w not used
    dx::Matrix PostureMatrix;  // rows right, up, front as read; the fourth row not used
    int Score;
    int TargetKind;
    int Machinegun_Number;
    int Weapon1_Kind;
    int Weapon1_Number;
    int Weapon2_Kind;
    int Weapon2_Number;
    int Belong;
    int MovePattern;
    int UsePatternOrPlaneID;
    WaitPlane* pNext;
};

// One placed ground or sea object; a chain of them (parent → child) moves together.
struct OnObjectEachState {
    OnObjectEachState* pPrev;
    OnObjectEachState* pSelf;
    int SerialNo;  // objects already in the list when it was created
    int Reserved1;
    int OnObjectKind;
    int Score;
    int Belong;
    float MoveSpeed;  // along its front axis, units per second
    dx::Vec4 Pos;
    dx::Vec3 ParentOffset;
    float WorldAngle[3];  // yaw, pitch, roll, degrees
    float LocalAngle[3];
    uint32_t NextFireFrame;
    float Damage;
    int FileValue9;  // the file's ninth value, kept as read
    CPlane* pCPlane_Target;
    int TargetKind;
    int f_Destroy;
    OnObjectEachState* pOnObjectParent;
    OnObjectEachState* pOnObjectChild;
    Debriefing_Pos_OnObject* pDBPosHead;
    Debriefing_Pos_OnObject* pDBPosTail;
    int Reserved2;
    int LastSampleNo;
    int FirstSampleNo;
    OnObjectEachState* pNext;
};

// One radio message of the battle (queue in file order).
struct ST_BattleCommunicationMsg {
    ST_BattleCommunicationMsg* pSelf;
    ST_BattleCommunicationMsg* pNext;
    int MsgJudgeType;  // 1 when none is up; 2 when none is up and PhaseNo = MsgPhaseNo; 3 at the phase
    int MsgPhaseNo;
    char Msg1[MISSION_TEXT_SIZE];
    char Msg2[MISSION_TEXT_SIZE];
    int MsgUnused;  // the number before the speaker line, kept as read
    char Msg3[MISSION_TEXT_SIZE];  // speaker
    int MsgSetPhaseNo;             // -777 keeps the phase
    int MsgTime;                   // milliseconds
};

// One briefing page: two lines.
struct ST_Briefing_Text {
    char Text1[MISSION_TEXT_SIZE];
    char Text2[MISSION_TEXT_SIZE];
    ST_Briefing_Text* pNext;
};

// One plane marker of the briefing map.
struct Briefing_PlaneObj {
    dx::Vec3 Pos;
    dx::Matrix Posture;  // rows right, up, front (and, for the player, the position)
    int Belong;
    int TargetKind;  // -777 marks the player
    int Reserved;
    Briefing_PlaneObj* pNext;
};

// One key of a scene object's motion.
struct ST_Scene_Object {
    int KeyFrame;
    int KeyType;  // 0 hold, 1..3 linear to the next key
    float Yaw, Pitch, Roll;  // degrees
    dx::Vec3 Pos;
    ST_Scene_Object* pNext;
};

// One key of the scene camera.
struct ST_Scene_Camera {
    int KeyFrame;
    int KeyType;
    float FovDivisor;  // field of view = pi / FovDivisor
    dx::Vec3 LookAt;
    dx::Vec3 Eye;
    ST_Scene_Camera* pNext;
};
