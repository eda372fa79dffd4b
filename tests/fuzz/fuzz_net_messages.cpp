// Fuzz target: the network message decoder. The input is a run of frames as a peer's receive
// thread would queue them (each at most 256 bytes, its own length field first); the first
// byte says whether this machine is a client (the frames come from the server) or the server
// (they come from a logged-in client). The dispatcher then checks and handles them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/hooks.h"
#include "core/kinds.h"
#include "records/records.h"
#include "network/chat.h"
#include "network/dispatch.h"
#include "network/lobby.h"
#include "network/players.h"
#include "network/queues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MainSystem* p = [] {
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        Game_ConnectHooks();  // as the main function does first
        MainSystem* m = MainSystem_Create();
        MainSystem_Initialize(nullptr, m);
        STPlaneKindDiffSt_Initialize_Main(m);
        STWeaponKindDiffSt_Initialize_Main(m);
        return m;
    }();
    if (size < 1) return 0;
    const bool server = data[0] & 1;
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    NW_NetWork_Tirvane_Initalize(nullptr, s);
    NW_MissionCreate_Briefing_Initialize(nullptr, s);
    NW_PlayerNameUI_Initialize(nullptr, s);
    s->NetworkRole = server ? Role_Server : Role_Client;
    NW_Player* peer = NW_Player_Create(s);
    peer->f_Connect = 1;
    peer->f_Active = 1;
    peer->f_Login = 1;
    s->OwnPlayerId = server ? 0 : 2;

    size_t at = 1;
    while (at < size) {
        uint8_t frame[256] = {};
        const size_t n = size - at < sizeof frame ? size - at : sizeof frame;
        std::memcpy(frame, data + at, n);
        const int used = NW_DataQueueRecv_Create(peer, frame);
        if (used <= 0) break;
        at += static_cast<size_t>(used);
    }
    if (server)
        NW_DataQueueRecv_Abstract_Server(p, s);
    else
        NW_DataQueueRecv_Abstract_Client(p, s);
    NW_NetWork_Tirvane_Release(s);
    ChatMessage_Release(p);  // the chat log lasts as long as network mode; here, one input
    return 0;
}
