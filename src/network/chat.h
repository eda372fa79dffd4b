// Chat log, message window and dialog events of network play.
#pragma once
#include "core/records.h"

void ChatMessage_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);
