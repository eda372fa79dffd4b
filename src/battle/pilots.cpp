#include "battle/pilots.h"

// Not built yet: the plane flies on with its controls as they are.
int CPlane::MoveCPU(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast) {
    VecMove(pDevice, pMainSystemST, pareast, 0.0f, 0.0f);
    return 0;
}
