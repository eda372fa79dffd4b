// Briefing: not built yet (no map, no pages); decide goes on to plane selection.
#include "screens/briefing.h"

#include "core/sound.h"

void Briefing_Initialize(gfx::Device*, MainSystem*, nowarea*, int) {}

void Briefing_Main(gfx::Device*, MainSystem* p, nowarea*, keyflag* k, int) {
    if (k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        p->MainFlag = 490;
        k->KeyDecide = 2;
    }
}
