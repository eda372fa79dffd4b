// Text dialogs of the battle, the notices, the login screen, the lobby and the message window.
#pragma once
#include <cstdint>

#include "core/records.h"

void Dialog_Initialize(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
void Dialog_Release(gfx::Device* device, MainSystem* pMainSystemST, nowarea* pareast);
// The dialog kit's window procedure, which has the keyboard while an edit box is open.
int64_t DXUTStaticWndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam);
