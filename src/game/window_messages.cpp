/*
 * Turns key messages into words that are set on press and cleared on release, and starts the
 * dialogs when the window is created. Closing the window or pressing Escape asks the program to
 * quit.
 */
#include "game/window_messages.h"

#include "core/keyboard.h"
#include "render/text_dialogs.h"
#include "sys.h"

int64_t WndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam) {
    const uint32_t vk = static_cast<uint32_t>(wParam & 0xFF);

    // While an edit box has the keyboard, messages go to the dialogs and no key word changes;
    // Escape still ends the program.
    if (pTempMainSystemST && pTempMainSystemST->TextEntryOpen) {
        // Mouse, size and move-loop messages stop here, so the dialogs don't get them either.
        if ((iMsg >= sys::WM_MOUSEFIRST && iMsg <= sys::WM_MOUSELAST) || iMsg == sys::WM_SIZE ||
            iMsg == sys::WM_ENTERSIZEMOVE || iMsg == sys::WM_EXITSIZEMOVE)
            return 0;
        if (iMsg == sys::WM_KEYDOWN && vk == sys::VK_ESCAPE) sys::PostQuitMessage(0);
        return DXUTStaticWndProc(iMsg, wParam, lParam);
    }

    switch (iMsg) {
    case sys::WM_CREATE:
        StartDialogProc();
        break;
    case sys::WM_DESTROY:
        sys::PostQuitMessage(0);
        break;
    case sys::WM_KEYDOWN: {
        bool repeats = false;
        if (int* word = keyflag_RawWord(&KeyFlagst, vk, &repeats)) {
            // When repeats is false, a nonzero word is kept until key-up clears it, so auto-repeat
            // can't set it again.
            if (repeats || *word == 0) *word = 1;
        }
        if (vk == sys::VK_ESCAPE) sys::PostQuitMessage(0);
        break;
    }
    case sys::WM_KEYUP: {
        bool repeats = false;
        if (int* word = keyflag_RawWord(&KeyFlagst, vk, &repeats)) *word = 0;
        break;
    }
    default:
        break;
    }
    return 0;
}
