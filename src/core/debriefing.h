// Debriefing: the mission result record, the replay capture and the reward.
//
// While a mission runs, every plane and ground object keeps a list of position samples (one
// every 20th battle frame). When the object leaves the mission its list becomes a replay
// record in nowarea; at the mission's end the records, the kill tally, the battle time, the
// score and the reward go into DB_Status, which the debriefing screen shows and replays.
#pragma once
#include "records/debriefing_records.h"
#include "records/records.h"
#include "dx.h"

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
