/*
 * Defines the hook pointers, all null until the game connects them, so callers must test a pointer
 * before calling through it.
 */
#include "core/hooks.h"

void (*pGameTextUI_Render)(nowarea*, int, const char*, const char*, const char*) = nullptr;
void (*pNoticeUI_TextSetting)(MainSystem*, int) = nullptr;
void (*pNW_Battle_FrameOverlay)(gfx::Device*, MainSystem*) = nullptr;
void (*pOption_Render)(gfx::Device*, MainSystem*) = nullptr;
void (*pNW_Dialogs_Release)(gfx::Device*, MainSystem*) = nullptr;
void (*pAll_Release_NotSE)(MainSystem*, nowarea*, DB_Status*) = nullptr;
