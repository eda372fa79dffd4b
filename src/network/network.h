// Network mode: the socket library and the network state machine.
#pragma once
#include "core/records.h"

struct MainLoopState;

// Starts the socket library (POSIX sockets need no start; kept for the start-up order).
long CNW_NetWork_Initialize(MainSystem* pMainSystemST);
// One frame of network mode (GameMode 10).
void NetWorkMain(MainLoopState* s);
