// Text dialogs of the battle, the notices, the login screen, the lobby and the message window.
#pragma once
#include <cstdint>

#include "core/records.h"

void Dialog_Initialize(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
void Dialog_Release(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
// The dialog kit's window procedure, which has the keyboard while an edit box is open.
int64_t DXUTStaticWndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam);

// Sets the battle text dialog's three lines (CP932) by layout Flag and draws it into the
// current render target.
void GameTextUI_Render(nowarea* pareast, int Flag, const char* Msg1, const char* Msg2,
                       const char* Msg3);
// Shows notice n ("Mission Start", "Mission Failure", ...).
void NoticeUI_TextSetting(MainSystem* pMainSystemST, int n);
