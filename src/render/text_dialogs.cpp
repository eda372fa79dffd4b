// Text dialogs: not built yet; no dialog exists, so none takes a message.
#include "render/text_dialogs.h"

void Dialog_Initialize(gfx::Device*, MainSystem*, nowarea*) {}
void Dialog_Release(gfx::Device*, MainSystem*, nowarea*) {}
int64_t DXUTStaticWndProc(uint32_t, uint64_t, int64_t) { return 0; }

// Not built yet: no dialog, no notice.
void GameTextUI_Render(nowarea*, int, const char*, const char*, const char*) {}
void NoticeUI_TextSetting(MainSystem*, int) {}
// Not built yet: the message window.
void render_communication(gfx::Device*, MainSystem*, nowarea*, twodimpic*) {}
// Not built yet: the notice text.
void Render_NoticeUI(gfx::Device*, MainSystem*) {}
