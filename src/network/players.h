// Players and the network session record.
#pragma once
#include "core/records.h"

void NW_NetWork_Tirvane_Initalize(NetWork_Tirvane* pNetWork_TirvaneST);
