// Network mode. The state machine (login, lobby, battle, results) is not built yet: a frame of
// network mode leaves it at once, releasing the session and its chat lines, and returns to the
// title.
#include "network/network.h"

#include "core/main_loop.h"
#include "network/chat.h"
#include "network/players.h"

long CNW_NetWork_Initialize(MainSystem* p) { return p->NetWork_TirvaneST.CNW_NetWorkST.Initialize(); }

void NetWorkMain(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    ChatMessage_Release(p);
    NW_NetWork_Tirvane_Release(&p->NetWork_TirvaneST);
    p->GameMode = 0;
    p->MainFlag = 0;
}
