// Builders of the messages of the LAN protocol.
#include "network/messages.h"

#include <cstring>

#include "network/queues.h"

void NW_DataQueueSend_Create_LoginLogout(NetWork_Tirvane* s, int16_t Kind_LoginLogout) {
    uint8_t msg[NW_MSG_MAX] = {};
    NW_WriteInt16(msg, 21);
    NW_WriteInt16(msg + 2, Kind_LoginLogout);
    msg[4] = 0;
    std::memcpy(msg + 5, s->OwnPlayerName, sizeof s->OwnPlayerName);
    NW_DataQueueSend_Create(s, msg);
}
