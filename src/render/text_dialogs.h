// Text dialogs of the battle, the notices, the login screen, the lobby and the message window.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "records/vertex_formats.h"

// Notice codes of NoticeUI_TextSetting.
constexpr int Notice_MissionStart = 0;
constexpr int Notice_MissionFailure = 1;
constexpr int Notice_MissionComplete = 2;
constexpr int Notice_Demolished = 10;
constexpr int Notice_Clear = 999;

// Colours of the battle texts.
constexpr uint32_t GameTextColor = 0xFF9BFF9Bu;  // message-window lines
constexpr uint32_t NoticeColor = 0xE69B9BFFu;    // the centre notice at full strength

void Dialog_Initialize(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
void Dialog_Release(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
// The dialog kit's window procedure, which has the keyboard while an edit box is open.
int64_t DXUTStaticWndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam);

void GameTextUI_Initialize(gfx::Device* pDevice, nowarea* pareast);
void GameTextUI_Release(nowarea* pareast);
void NoticeUI_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);

// Sets the battle text dialog's three lines (CP932) by layout Flag and draws it into the
// current render target.
void GameTextUI_Render(nowarea* pareast, int Flag, const char* Msg1, const char* Msg2,
                       const char* Msg3);
// Shows notice n ("Mission Start", "Mission Failure", ...).
void NoticeUI_TextSetting(MainSystem* pMainSystemST, int n);
// The message window of the battle frame (radio messages), drawn once per drawn frame.
void render_communication(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                          twodimpic* ptwodimpicstRHW);
// Draws built-in message CommTextNo into the current render target (the message window's).
void render_communication_msg(nowarea* pareast);
// Draws the notice while it runs and counts it down.
void Render_NoticeUI(gfx::Device* pDevice, MainSystem* pMainSystemST);
