// Network session record: not built yet; the record has nothing to reset.
#include "network/players.h"

void NW_NetWork_Tirvane_Initalize(NetWork_Tirvane*) {}
