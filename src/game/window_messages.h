// The window procedure of the game window: key messages become the key words of KeyFlagst;
// while an edit box is open every message goes to the text dialogs instead.
#pragma once
#include <cstdint>

int64_t WndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam);
