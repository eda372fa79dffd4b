// Target selection and lock-on of the planes' seekers, and the ground objects' choice of the
// plane they shoot at.
//
// A plane's selected weapon kind says how many of its four seekers are in use (PssLock) and
// what they may hold (f_LockOnPossible). A selection request moves seeker 0 to the next target
// farther away (wrapping to the nearest after the farthest) and seekers 1 onward to the
// targets after it, one distinct target each. Every frame a lock marker travels from the
// plane to each held target; on arrival the seeker is locked and weapons fired by it home.
#pragma once
#include "records/records.h"
#include "gfx.h"

// Selection radius of planes' seekers; ground objects look for planes within 10000.
constexpr float LockSelectRange = 8000.0f;
constexpr float OnObjectSelectRange = 10000.0f;
// Lock cone (degrees off the nose), marker speed (units a frame) and the lock distance.
constexpr float LockConeAngle = 45.0f;
constexpr float LockMarkerStep = 43.333332f;
constexpr float LockDistance = 10.0f;
// Result of Movement_WeaponTarget_Plane that ends a selection.
constexpr int TargetSelect_Stop = 999;

// Fills the seekers in use with the next targets.
void Movement_WeaponTarget_Plane_Main(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlane);
// Selection of seeker ChangeNo (0..3): ChangeNo to go on with the next seeker, 999 to stop.
int Movement_WeaponTarget_Plane(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlane,
                                int ChangeNo);
// Advances the lock of every seeker in use (once per plane per frame).
void Movement_LockOnTarget(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                           CPlane* pCPlane);
// The ground object's target plane (the next one farther away, or the nearest), handed to
// every object of its child chain.
void Movement_WeaponTarget_OnObject(MainSystem* pMainSystemST, nowarea* pareast,
                                    OnObjectEachState* pOnObject);

// 1 when team `to` is hostile to team `from` (TeamHostility[from][to]); teams outside 0..9
// are nobody's enemies.
int TeamIsHostile(const nowarea* pareast, int from, int to);
