// Shop: not built yet (no stands, nothing to buy); cancel or decide leaves it.
#include "screens/shop.h"

#include "core/sound.h"

void ShopBuy_Initialize(gfx::Device*, MainSystem*, nowarea*) {}

void ShopBuy_Main(gfx::Device*, MainSystem* p, nowarea*, keyflag* k) {
    if (k->KeyCancel == 1 || k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        k->KeyCancel = k->KeyCancel ? 2 : 0;
        k->KeyDecide = k->KeyDecide ? 2 : 0;
        p->MainFlag = 201;
    }
}

void ShopBuy_Release(MainSystem*, nowarea*) {}
