// The mission result record and the replay records it is made from: the replay capture fills
// and frees them, the debriefing screen shows them.
#pragma once
#include "dx.h"
#include "gfx.h"

// One line of the kill tally: per key (a plane kind's NameNo, or ground-object kind + 1000),
// the number destroyed and the sum of their points; in the order of each key's first kill.
struct ObjectScore {
    int ScoreKey;
    int ScoreCount;
    int ScoreSum;
    ObjectScore* pNext;
};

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
