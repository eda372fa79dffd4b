// Screen states: the screens are not built yet; every state shows the loading screen.
#include "core/screen_states.h"

#include "render/draw2d.h"

void GameLoop_MainFlagSwitch(MainLoopState* s) {
    Render_NowLoadingMain(s->device, s->pMainSystemST);
}
