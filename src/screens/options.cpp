// Options panel: not built yet (no settings); cancel or decide closes it.
#include "screens/options.h"

#include "core/sound.h"

void Option_Key(MainSystem* p, keyflag* k) {
    if (k->KeyCancel == 1 || k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        k->KeyCancel = k->KeyCancel ? 2 : 0;
        k->KeyDecide = k->KeyDecide ? 2 : 0;
        p->OptionOpen = 0;
    }
}

// Not built yet: the panel's drawing.
void Option_Render(gfx::Device*, MainSystem*) {}
