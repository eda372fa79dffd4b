// Releasing the battle's objects: one plane, weapon, ground object, stand or scene aircraft, or
// a whole list. A release first clears every reference other objects hold to what it frees
// (seekers, weapon targets and launchers, ground guns' targets, escorts, the viewed plane, the
// player's plane, pylon slots), then unlinks it and frees it. A destroyed object's points go to
// the kill tally and its samples to the debriefing replay.
#pragma once
#include "core/objects.h"
#include "records/debriefing_records.h"
#include "records/mission_records.h"
#include "records/records.h"

void ObjectScore_Add(nowarea* pareast, int ScoreKey, int Score);
// Frees the tally of nowarea (the debriefing frees the one it takes over).
void ObjectScore_Release_All(nowarea* pareast);

void Release_CPlane_Preparation(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlaneDelete);
void Release_CWeaponOfPlane(MainSystem* pMainSystemST, CPlane* pCPlaneDelete);
void Release_CPlane(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlaneDelete);
// Every plane; pPlaneList, pPlayerPlane and pViewPlane end as none.
void Release_CPlane_All(MainSystem* pMainSystemST, nowarea* pareast);
// Every shop display plane; ShopST.ShopPlaneList ends as none.
void Release_CPlane_Shop_All(MainSystem* pMainSystemST);

void Release_CWeapon(MainSystem* pMainSystemST, CWeapon* pCWeaponDelete);
void Release_CWeapon_All(MainSystem* pMainSystemST);

// One ground object with the chain of objects on top of it; f_Manuscript 0 when it was
// destroyed (tallied), 1 when it is released intact at the mission's end.
void Release_OnObject(MainSystem* pMainSystemST, nowarea* pareast,
                      OnObjectEachState* pReleaseOnObject, int f_Manuscript);
void Release_OnObjectAll(MainSystem* pMainSystemST, nowarea* pareast);

void Release_COnObjectNM(MainSystem* pMainSystemST, COnObject_NoMove* pStand);
void Release_COnObjectNM_All(MainSystem* pMainSystemST);

void Release_CSceneObject(MainSystem* pMainSystemST, CSceneObject* pSceneObject);
void Release_CSceneObject_All(MainSystem* pMainSystemST);
void Release_Scene_Camera_All(MainSystem* pMainSystemST);
