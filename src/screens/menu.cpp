// Main menu: not built yet (nothing drawn, no save slots); the item list and the panels of
// mission, shop and title answer their keys, so the game moves on.
#include "screens/menu.h"

#include <algorithm>

#include "core/sound.h"

void Menu_Initialize(gfx::Device*, MainSystem* p, nowarea*) {
    p->MenuLevel = p->MenuItem = p->MenuSub = p->MenuConfirm = 0;
    p->MenuPanelOpen = p->MenuConfirmOpen = 0.0f;
    p->MenuPanelOpenStep = p->MenuConfirmOpenStep = 0.05f;
}

void Menu_MoveFrag(MainSystem* p, int SelectPoint) {
    if (SelectPoint == 0) p->MainFlag = 279;
    if (SelectPoint == 1 && p->ShopStockList[1] != NONE_777) p->MainFlag = 198;
    if (SelectPoint == 2) p->MainFlag = 18;
}

namespace {

bool Take(MainSystem* p, int* key) {
    if (*key != 1) return false;
    SoundPlay_Kursor(p);
    *key = 2;
    return true;
}

}  // namespace

void Menu_Main(gfx::Device*, MainSystem* p, twodimpicRHW*, keyflag* k) {
    if (p->MenuLevel == 0) {
        if (Take(p, &k->KeyUp) && --p->MenuItem < 0) p->MenuItem = 4;
        if (Take(p, &k->KeyDown) && ++p->MenuItem > 4) p->MenuItem = 0;
        if (Take(p, &k->KeyRight) || Take(p, &k->KeyDecide)) p->MenuLevel = 1;
    } else {
        const bool choice = p->MenuItem == 0 || p->MenuItem == 1 || p->MenuItem == 4;
        if (Take(p, &k->KeyUp) || Take(p, &k->KeyDown)) p->MenuSub = p->MenuSub == 0 ? 1 : 0;
        if (Take(p, &k->KeyLeft) || Take(p, &k->KeyCancel)) p->MenuLevel = p->MenuSub = 0;
        if ((Take(p, &k->KeyRight) || Take(p, &k->KeyDecide)) && choice)
            Menu_MoveFrag(p, p->MenuItem == 0 ? 0 : p->MenuItem == 1 ? 1 : 2);
    }
    p->MenuPanelOpen = p->MenuLevel == 0 ? 0.0f : std::min(1.0f, p->MenuPanelOpen + p->MenuPanelOpenStep);
}
