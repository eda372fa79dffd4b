// Title screen: the title picture and its two-item menu (single player, network play) over a
// demo battle.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "render/vertex_formats.h"
#include "screens/debriefing.h"

// Sets the title up for one visit.
void Opening_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                        DB_Status* pDB_StatusST, keyflag* pKeyFlagst);
// One title frame.
void Opening_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                  keyflag* pKeyFlagst, int Framerate);
