// The battle step: every mover of the battle, once a frame, in a fixed order. The order is
// also the order of the random draws, which every peer of a network battle must share.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "records/vertex_formats.h"

// One battle step of single play: planes, ground objects, missile smoke, explosions and
// blasts, bullets, the frame's random seed (LockstepFrame := clock mod 1000), weapons, clouds
// and, with a draw of 1 in 20, a new cloud. The last three parameters are not read.
void MovementMain_Battle(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                         OnObject* pOnObjectST, twodimpicRHW* ptwodimpicstRHW,
                         keyflag* pKeyFlagst, int Framerate);

// The planes' part of the step. First pass, in list order: re-arming of empty pylons, the
// flight (human planes from KeyFlagOperateAllST, computer planes by their pilots), posture
// history and vapour strength. Second pass: lock-on, and the computer pilots' fire draws
// (made for every plane whose first seeker is locked, whoever flies it).
void Movement_CPlane(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);

// Two parts of a plane's step that the network battle shares: re-arming of empty pylons, and
// the posture history with the vapour strength.
void Movement_CPlane_Rearm(MainSystem* pMainSystemST, CPlane* pCPlane);
void Movement_CPlane_KeepPosture(CPlane* pCPlane);

// The pylon positions a weapon kind hangs on: 0..n-1 for an odd Simultaneously n, 1..n for
// an even one (at most the seven positions of a set). Writes them ascending; returns the count.
int WeaponPylonPositions(int Simultaneously, int out[7]);
