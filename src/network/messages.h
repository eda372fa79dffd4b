// Builders of the messages of the LAN protocol.
#pragma once
#include <cstdint>

#include "core/records.h"

// Login (kind 0) or logout (kind 1): 21 bytes, byte 4 zero, then the 16 bytes of OwnPlayerName.
void NW_DataQueueSend_Create_LoginLogout(NetWork_Tirvane* pNetWork_TirvaneST, int16_t Kind_LoginLogout);
