// Chat log: not built yet; there is no log to clear.
#include "network/chat.h"

void ChatMessage_Initialize(gfx::Device*, MainSystem*) {}
