// Builders of the messages of the LAN protocol. Each fills a zeroed 256-byte buffer and queues
// it for the next send pass, unless it says it goes out directly (at once, to one participant
// whose connection is up and who is logged in).
#pragma once
#include <cstdint>

#include "records/records.h"

// Login (kind 0) or logout (kind 1): 21 bytes, byte 4 zero, then the 16 bytes of OwnPlayerName.
void NW_DataQueueSend_Create_LoginLogout(NetWork_Tirvane* pNetWork_TirvaneST, int16_t Kind_LoginLogout);
// (server) The connection of this participant was lost: its id and name to every client.
void NW_DataQueueSend_Create_ErrorLogout(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);
// (server) The five mission settings, then the two creation notices to every client.
void NW_DataQueueSend_Create_MissionCreated(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_DataQueueSend_Create_MissionCancel(NetWork_Tirvane* pNetWork_TirvaneST);
// (client) A request to take part; the cancellation of one.
void NW_DataQueueSend_Create_MissionParticipate(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_DataQueueSend_Create_MissionParticipateCancel(NetWork_Tirvane* pNetWork_TirvaneST);
// (server) The mission is full.
void NW_DataQueueSend_Create_MissionParticipateCannot(NetWork_Tirvane* pNetWork_TirvaneST);
// (server) Starts the briefing: the names of everyone taking part, the server first, and the
// human planes. False, with nothing created or sent, when no client takes part.
bool NW_DataQueueSend_Create_GoToBriefing(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (server) Each participant's plane index, direct; the server's own plane is 0.
void NW_DataQueueSend_Create_ViewPlaneNo(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (client) This machine's team choice; (server) every plane's team and ready flag.
void NW_DataQueueSend_Create_BriefingDecisionC(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_DataQueueSend_Create_BriefingDecisionS(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (server) Every plane's start position (shuffled places on the start circle), then kind 220.
void NW_DataQueueSend_Create_GoToMission(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (client) This machine's final choices; (server) every human plane's, each plane re-equipped.
void NW_DataQueueSend_Create_BriefingDataC(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_DataQueueSend_Create_BriefingDataS(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (client) This machine's flight input for lockstep frame LockstepFrame + 8.
void NW_DataQueueSend_Create_KeyDataC(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (server) No message: the server's own record goes to its own key queue for LockstepFrame + 8.
void NW_DataQueueSend_Create_KeyDataS(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);
// (server) No message: a neutral record for frame LockstepFrame to the participant's key queue.
void NW_DataQueueRecv_KeyDataSC(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST,
                                NW_Player* pNW_PlayerST);
// (server) The server's own login notice (kind 10, id 0, OwnPlayerName), direct, to a client
// that has just logged in and has no id yet: the message that tells it the server's name.
void NW_Send_ServerLoginNotice(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);
// (server) The participant's player id, direct.
void NW_Send_ReturnID(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);

// The neutral flight input: everything zero, PitchInput 5.
KeyFlagOperateAll NW_NeutralKeyRecord();
// Number of human planes: the leading planes of the plane list (PlayerNum of them).
int NW_HumanPlaneCount(MainSystem* pMainSystemST);
