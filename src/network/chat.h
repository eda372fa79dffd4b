// Chat log, message window and dialog events of network play.
#pragma once
#include "core/records.h"

// On entry to network mode: the line queue starts empty.
void ChatMessage_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);
// When network mode ends: every queued line is freed.
void ChatMessage_Release(MainSystem* pMainSystemST);
// Queues a line: the CP932 text of Msg, at most 255 bytes and a terminator.
void ChatMessage_Create(ChatMessage* pChatMessageST, const char* Msg);
// Appends a node holding the text of Msg (at most 255 bytes and a terminator) at the tail.
void ChatMessageList_Create(ChatMessage* pChatMessageST, const char* Msg);
// Removes and frees the head line (nothing when empty).
void ChatMessageList_Release(ChatMessage* pChatMessageST);
