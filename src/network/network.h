// Network mode: the socket library, the network state machine and the connection badge.
#pragma once
#include "records/records.h"

struct MainLoopState;

// Starts the socket library (POSIX sockets need no start; kept for the start-up order).
long CNW_NetWork_Initialize(MainSystem* pMainSystemST);
// One frame of network mode (GameMode 10): the traffic of the frame, then one step of the
// network state machine (login, lobby, briefing, battle, results, logout, leaving).
void NetWorkMain(MainLoopState* s);
// The step of one network state alone (the traffic is NetWorkMain's).
void NetWorkMain_State(MainLoopState* s);
// The greeting in the chat log once the login is confirmed: as server three lines; as client
// the first line here, the line naming the server's player when the server's own login notice
// arrives, and the two lines on taking part when the player id arrives (a server that sends
// no name still completes the greeting with its id).
void NW_Greeting(MainSystem* pMainSystemST, int role);
void NW_Greeting_ServerName(MainSystem* pMainSystemST, const char* name16);
void NW_Greeting_Recruiting(MainSystem* pMainSystemST);
// The connection badge in the top right corner (login and lobby screens).
void NW_Render_OnlineLogo(gfx::Device* pDevice, NetWork_Tirvane* pNetWork_TirvaneST);
// The dialogs of network play, built once (at the first entry to network mode, so that the
// login fields keep what was entered for the rest of the run) and released at shutdown with
// the pictures and log targets of network mode.
void NW_Dialogs_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);
void NW_Dialogs_Release(gfx::Device* pDevice, MainSystem* pMainSystemST);
