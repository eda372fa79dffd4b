// Players and the network session record: entering and leaving network mode, the participant
// records and their list, player ids, and chat text sent to every other machine.
//
// Only the main thread touches the player list. On the server, connections accepted by the
// connection thread wait in the session until the next send pass takes them in
// (NW_Player_TakeAccepted). A client connection counts as logged in (f_Active, so that it
// receives broadcasts and direct replies) only once its login has been taken
// (NW_Player_SetLoggedIn); the client's record for the server is logged in from the start.
#pragma once
#include <chrono>
#include <string>

#include "records/records.h"

// At most this many client connections are listed on the server (ten players with it).
constexpr int NW_PLAYER_MAX_CLIENTS = 9;

// Entering network mode: resets the record (ending whatever an earlier session left running)
// and loads the connection badge's two textures.
void NW_NetWork_Tirvane_Initalize(gfx::Device* pDevice, NetWork_Tirvane* pNetWork_TirvaneST);
// Leaving network mode: stops the connection thread, closes and frees every record and queue,
// resets the record and releases the badge textures.
void NW_NetWork_Tirvane_Release(NetWork_Tirvane* pNetWork_TirvaneST);
// The release without the reset and the textures: every thread woken and joined, every socket
// closed, every record and queue freed (also run when the record itself is destroyed).
void NW_Session_Close(NetWork_Tirvane* pNetWork_TirvaneST);

// Appends a fresh record at the tail of the player list and returns it.
NW_Player* NW_Player_Create(NetWork_Tirvane* pNetWork_TirvaneST);
// Creates the server's own record in pOwnNW_Player (outside the list).
void NW_Player_Create_Server(NetWork_Tirvane* pNetWork_TirvaneST);
// A record's initial values.
void NW_PlayerInitialize(NW_Player* pNW_PlayerST);
// Ends the connection (its receive thread is woken and joined), closes its socket, unlinks the
// record and frees it with both of its queues.
void NW_Player_Release(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);
void NW_Player_Release_All(NetWork_Tirvane* pNetWork_TirvaneST);
// Drops every listed record whose receive thread has ended; for a participant that had logged
// in, the logout notice goes to every other machine and to the own chat log.
void NW_Player_Release_AllSearch(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// Queues a chat message (kind 1000, 100 bytes) of the CP932 text in Msg: at most its first 96
// bytes, never ending in half a double-byte character.
void NW_SendChatMessage(NetWork_Tirvane* pNetWork_TirvaneST, const char* Msg);

// (server) Takes the connections accepted since the last call into the player list, each with
// its receive thread; a connection beyond the ninth is closed.
void NW_Player_TakeAccepted(NetWork_Tirvane* pNetWork_TirvaneST);
// (server) Closes every connection that has not logged in within the login time-out of its
// being taken in: an idle connection must not hold one of the nine places.
void NW_Player_CloseUnloggedIn(NetWork_Tirvane* pNetWork_TirvaneST, std::chrono::steady_clock::time_point now);
// Ends a participant's connection from the main thread (a send failed, a time-out): its flags
// clear as its receive thread ends, and what was waiting to be sent to it is dropped.
void NW_Player_Disconnect(NW_Player* pNW_PlayerST, const char* reason);
// The participant's login has been taken: it now receives broadcasts and direct replies.
void NW_Player_SetLoggedIn(NW_Player* pNW_PlayerST);
// The player id of a participant: the lowest id from 1 up that no other listed record holds,
// kept in PlayerID. A participant that already has an id keeps it.
int8_t NW_Player_ChooseID(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);
// Number of records in the player list.
int NW_Player_Count(const NetWork_Tirvane* pNetWork_TirvaneST);
// A 16-byte CP932 name field (terminated or not) as UTF-8, for console lines.
std::string NW_PlayerNameText(const char* name16);
