// Calls from a folder into one above it, which its includes may not reach: each is a pointer
// to the function of the same name (without the leading p), set once by the game before the
// first frame (Game_ConnectHooks, game/hooks.h). A pointer not set (a test or tool that did
// not connect the game) calls nothing.
#pragma once
#include "records/debriefing_records.h"
#include "records/records.h"

// The battle's text dialogs (render/text_dialogs.h): the radio message lines and the result
// notice that the battle sets.
extern void (*pGameTextUI_Render)(nowarea* pareast, int Flag, const char* Msg1, const char* Msg2,
                                  const char* Msg3);
extern void (*pNoticeUI_TextSetting)(MainSystem* pMainSystemST, int n);
// Drawn over the battle frame: network play's results and chat window (network/net_battle.h)
// and the options panel over the pause panel (screens/options.h).
extern void (*pNW_Battle_FrameOverlay)(gfx::Device* pDevice, MainSystem* pMainSystemST);
extern void (*pOption_Render)(gfx::Device* pDevice, MainSystem* pMainSystemST);
// The network dialogs (network/network.h), released with the battle's text dialogs.
extern void (*pNW_Dialogs_Release)(gfx::Device* pDevice, MainSystem* pMainSystemST);
// The release of a whole mission (game/mission_load.h), which the title and network play start.
extern void (*pAll_Release_NotSE)(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);
