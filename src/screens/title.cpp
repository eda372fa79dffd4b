// Title screen: not built yet (no demo battle, nothing drawn); its menu keys work, so the
// game moves on to the main menu or network play.
#include "screens/title.h"

#include "core/keyboard.h"
#include "core/sound.h"

void Opening_Initialize(gfx::Device*, MainSystem* p, nowarea*, DB_Status*, keyflag* k) {
    p->GameMode = 0;
    keyflag_initialize(k);
    k->KeyDecide = 2;  // the decide that led here is not seen again
}

void Opening_Main(gfx::Device*, MainSystem* p, nowarea*, OnObject*, twodimpic*, twodimpicRHW*,
                  keyflag* k, int) {
    // Decide is judged on the item shown before this frame's toggles.
    if (k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        p->MainFlag = p->GameMode == 0 ? 98 : 38;
        k->KeyDecide = 2;
    }
    if (k->KeyDown == 1) {
        SoundPlay_Kursor(p);
        p->GameMode = p->GameMode == 0 ? 1 : 0;
        k->KeyDown = 2;
    }
    if (k->KeyUp == 1) {
        SoundPlay_Kursor(p);
        p->GameMode = p->GameMode == 0 ? 1 : 0;
        k->KeyUp = 2;
    }
}
