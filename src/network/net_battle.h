// Lockstep network battle: the planes of the briefing, their start positions and their
// equipment from the briefing choices.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "records/vertex_formats.h"

// Centre of the battle area and the radius of the start circle.
constexpr float NW_BATTLE_CENTRE = 80000.0f;
constexpr float NW_START_RADIUS = 15000.0f;

// The PlayerNum human planes of the briefing (on every machine), at the tail of the plane list.
void NW_Battle_PlayerPlane_Create(MainSystem* pMainSystemST);
// (server) Plane 0 flies for the server's own record; each participating client, in list
// order, flies the next plane and gives it its name.
void NW_Battle_PlayerPlaneToNWPlayer(MainSystem* pMainSystemST);
// Places a plane at its start position facing the centre, undamaged.
void NW_Battle_FirstPositionSetting(CPlane* pCPlane);
// Re-equips a human plane from its briefing choices (rounds, missiles, the special weapon,
// team and kind). False, with nothing changed, when a choice is outside its table.
bool NW_Battle_ReequipPlane(MainSystem* pMainSystemST, CPlane* pCPlane);

// Planes of the plane list and plane i of it (null past the end).
int NW_Battle_PlaneCount(const MainSystem* pMainSystemST);
CPlane* NW_Battle_PlaneAt(MainSystem* pMainSystemST, int index);

struct MainLoopState;

// Sky kind of a mission: the first number of its start-position file sets the sky colours.
void LoadFile_AreaSetting(nowarea* pareast, int MissionNo);
// Battle set-up (network state 9998): mission 1's terrain, routes and sky; the final choices
// and the eight neutral records on the server; the viewed plane.
void NW_Battle_Settings_And_Lobby_Release(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                                          OnObject* pOnObjectST, twodimpic* ptwodimpicst,
                                          twodimpicRHW* ptwodimpicstRHW);
// (server) Eight neutral records per human plane for lockstep frames 0..7.
void NW_Test_InitRecvKeyData(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// Teams and the escort planes of every human plane.
void NW_Battle_ConsortPlaneType_Create_AllMember(MainSystem* pMainSystemST, nowarea* pareast);
void NW_Battle_ConsortPlaneType_Create(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlane_Parent,
                                       int IDCount);
// This machine's plane becomes the viewed and the player plane.
void NW_Battle_ChangeViewPlane(MainSystem* pMainSystemST, nowarea* pareast);
// (server) At most one combined frame from one record per human plane; false when a live
// player's record has not arrived. In the battle, a player whose input has not come for the
// input time-out is dropped first (NW_Battle_DropSilentPlayer) and flies on neutral input.
bool NW_DataQueueKeyInfo_Unite(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (server) Takes a player for gone: its connection closed, nothing more taken from it, and the
// others told through the chat window.
void NW_Battle_DropSilentPlayer(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST,
                                NW_Player* pNW_PlayerST);
// One battle frame (network state 10000): at most one lockstep frame simulated and drawn.
void NW_Battle_MainLoop(MainLoopState* s);
// The movement of one lockstep frame from the combined frame at the head of the queue (no
// drawing); the simulation of a test peer runs this alone.
void NW_Battle_MainLoop_Movement(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                                 OnObject* pOnObjectST);
void NW_Battle_KeyApartInfo_AndPlaneMove(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Destroyed human planes: counted, and after 180 frames returned to their start; in the team
// battle marked no longer alive (NW_Alive 0) and not returned.
void NW_Battle_BreakPlaneJadge(MainSystem* pMainSystemST);
// (team battle) True when the human planes of two or more teams took part and the alive ones
// belong to one team at most.
bool NW_Battle_LastTeamStanding(MainSystem* pMainSystemST);
// The end: the time limit ((MissionTime + 5) minutes), or in the team battle the last team
// standing; shows "FINISH" and enters the results.
void NW_Battle_EndJadge(MainSystem* pMainSystemST);
// This machine's flight input of the frame (no pause; Space becomes the chat-box word).
void NW_Battle_MainLoop_PlayerOperate(MainLoopState* s);
// The network battle frame drawn and presented.
void NW_Battle_MainLoop_Render(MainLoopState* s);
// The overlays the battle frame adds in network mode: the results dialog, the chat window.
void NW_Battle_FrameOverlay(gfx::Device* pDevice, MainSystem* pMainSystemST);
// Leaving the battle (network state 10198): mission objects released, lobby music and state.
void NW_Battle_Release_And_Lobby_Load(MainLoopState* s);
// Empties every key queue and the combined queue (before a battle and after it).
void NW_Battle_ClearKeyQueues(NetWork_Tirvane* pNetWork_TirvaneST);
