// Network mode: not built yet; a frame of network mode returns to the title.
#include "network/network.h"

#include "core/main_loop.h"

long CNW_NetWork_Initialize(MainSystem*) { return 0; }

void NetWorkMain(MainLoopState* s) {
    s->pMainSystemST->GameMode = 0;
    s->pMainSystemST->MainFlag = 0;
}
