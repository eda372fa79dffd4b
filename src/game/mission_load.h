// Mission load and release.
//
// A mission is loaded in one frame of MainFlag 990: everything of the previous mission (and
// of the front-end screens) is released, the records are reset, then the terrain, routes,
// player plane, plane list, ground objects, battle music, radio messages, end conditions and
// scenes of MissionNo are read and created, the battle clock is set to 0 and the "Mission
// Start" notice is given; the start pause of MainFlag 999 follows (3000 ms).
//
// Bad data never stops a load half way: a missing or short file is reported on the console
// by its reader and the mission loads with what it has (a missing start file puts the player
// at a default start, missing heights leave flat ground at height 0, missing end conditions
// end the mission as complete after 600 seconds with this same mission next). Two missions
// are refused: one whose directory does not exist, and one whose PlaneList.txt cannot be read
// or holds no plane (its "targets gone" condition would win it on the first battle frame).
// After the console message naming the directory or the file the game goes back to the main
// menu (MainFlag 98) with nothing loaded.
#pragma once
#include "records/records.h"
#include "core/debriefing.h"

struct MainLoopState;

// Releases every object of the mission and of the front-end screens except the effect sound
// buffers, kind tables and meshes (textures and terrain stay too). Afterwards every list head
// of the battle is none, and so are pViewPlane and pPlayerPlane. pDB_StatusST may be null.
void All_Release_NotSE(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);

// The mission load of MissionNo (state 990): ends with a 3000 ms wait and MainFlag 999, or,
// when the mission is refused, with MainFlag 98 (back to the main menu).
void MissionLoad_Main(MainLoopState* s);

// The load's steps without the start pause: releases, resets, reads and creates. False when
// the mission is refused (everything released and reset, nothing read).
bool MissionLoad_Load(MainLoopState* s);

// The plane kind the player chose: OwnedPlaneList[PlaneSelectCursor] when PlaneSelectList is
// 0, else ProvidedPlaneList[PlaneSelectCursor]. A cursor outside the shown list takes its
// first entry (with a console message).
int MissionLoad_ChosenPlaneKind(const MainSystem* pMainSystemST);
