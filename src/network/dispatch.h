// The two dispatchers the main thread runs once per frame right after the send pass: each
// drains the receive queues, checks every message (kind, length, counts, indices, ranges and
// texts) and hands it to its handler. A message that fails a check closes the connection it
// came from, with a console line; whatever that connection still has queued is dropped.
#pragma once
#include "records/records.h"

// (server) Every participant's queue in list order.
void NW_DataQueueRecv_Abstract_Server(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (client) The queue of the record for the server.
void NW_DataQueueRecv_Abstract_Client(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);

// Handlers (the message has passed its checks).
void NW_DataQueueRecv_MissionParticipateS(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST,
                                          NW_Player* pNW_PlayerST);
void NW_DataQueueRecv_GoToBriefing(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST,
                                   const uint8_t* Msg);
void NW_DataQueueRecv_BriefingDecisionS(NW_Player* pNW_PlayerST, const uint8_t* Msg);
void NW_DataQueueRecv_BriefingDecisionC(MainSystem* pMainSystemST, const uint8_t* Msg);
void NW_DataQueueRecv_GoToMission(MainSystem* pMainSystemST, const uint8_t* Msg);
void NW_DataQueueRecv_BriefingDataS(NW_Player* pNW_PlayerST, const uint8_t* Msg);
void NW_DataQueueRecv_BriefingDataC(MainSystem* pMainSystemST, const uint8_t* Msg);

// Checks of received parts (exposed for the tests): a 16-byte name field (not empty, printable
// CP932; terminated or filling all 16 bytes), a chat text (printable CP932, Chat_TextIsCp932),
// a 24-byte flight-input record (finite values within the ranges the controls give).
bool NW_NameFieldValid(const uint8_t* name16);
bool NW_ChatTextValid(const uint8_t* text, int size);
bool NW_KeyRecordValid(const uint8_t* record24);
// The longest a participant's key queue may grow before its connection is ended (it floods).
constexpr int NW_KEY_QUEUE_MAX = 600;
