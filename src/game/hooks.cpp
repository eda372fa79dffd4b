/*
 * Fills six of the function pointers through which core code reaches game, network, render and
 * screen functions, so it must run before core calls through them.
 */
#include "game/hooks.h"

#include "core/hooks.h"
#include "game/mission_load.h"
#include "network/net_battle.h"
#include "network/network.h"
#include "render/text_dialogs.h"
#include "screens/options.h"

void Game_ConnectHooks() {
    pGameTextUI_Render = GameTextUI_Render;
    pNoticeUI_TextSetting = NoticeUI_TextSetting;
    pNW_Battle_FrameOverlay = NW_Battle_FrameOverlay;
    pOption_Render = Option_Render;
    pNW_Dialogs_Release = NW_Dialogs_Release;
    pAll_Release_NotSE = All_Release_NotSE;
}
