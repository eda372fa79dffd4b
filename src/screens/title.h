// Title screen: the title picture and its two-item menu (single player, network play) over a
// demo battle that flies by itself: the planes and routes of mission 999 over the terrain of
// the current mission, under a grey sky, seen through the fly-by camera. On the title GameMode
// is the item cursor (0 single player, 1 network play). The demo's objects live until the
// next screen releases them.
#pragma once
#include <cstdint>

#include "core/kinds.h"
#include "core/mission_files.h"
#include "records/records.h"
#include "records/vertex_formats.h"
#include "core/debriefing.h"

// Sets the demo up for one visit: releases what the previous screen left, resets the records,
// builds the terrain of MissionNo, creates mission 999's planes (the first, of kind 2, at its
// start position and viewed), marks the decide that led here as seen.
void Opening_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                        DB_Status* pDB_StatusST, keyflag* pKeyFlagst);
// One title frame: the demo step, the menu keys, the camera, the drawing. Decide is judged on
// the item shown before this frame's up and down, each of which switches the item.
// pOnObjectST and Framerate are not used.
void Opening_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                  keyflag* pKeyFlagst, int Framerate);
// The demo's step: the plane of the start position follows its way-points only, every other
// plane flies as a full computer pilot; then the weapons. Nothing else of the battle moves.
void Opening_Movement(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast, int Framerate);
// Draws and presents the title frame: sky, terrain, planes, weapons, burners, lights and
// vapour trails, then the title picture and the menu.
void Opening_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                    twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW, int Framerate);
// The title picture.
void Opening_Title_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
// The blinking highlight on the item of GameMode, then both item captions.
void Opening_TitleMenu_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
