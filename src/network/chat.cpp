// Chat log: the queue of lines waiting for the message window (the window itself is not built
// yet; its lines wait in the queue until network mode ends).
#include "network/chat.h"

#include <cstring>

ChatMessage::~ChatMessage() {
    while (pChatListHead) ChatMessageList_Release(this);
}

void ChatMessage_Initialize(gfx::Device*, MainSystem* p) {
    while (p->ChatMessageST.pChatListHead) ChatMessageList_Release(&p->ChatMessageST);
}

void ChatMessage_Release(MainSystem* p) {
    while (p->ChatMessageST.pChatListHead) ChatMessageList_Release(&p->ChatMessageST);
}

void ChatMessage_Create(ChatMessage* c, const char* Msg) {
    char text[256] = {};
    std::memcpy(text, Msg, strnlen(Msg, sizeof text - 1));
    ChatMessageList_Create(c, text);
}

void ChatMessageList_Create(ChatMessage* c, const char* Msg) {
    ChatMessageList* n = new ChatMessageList();
    n->pNext = nullptr;
    std::memcpy(n->Msg, Msg, strnlen(Msg, sizeof n->Msg - 1));
    if (c->pChatListTail) {
        c->pChatListTail->pNext = n;
    } else {
        c->pChatListHead = n;
    }
    c->pChatListTail = n;
}

void ChatMessageList_Release(ChatMessage* c) {
    ChatMessageList* h = c->pChatListHead;
    if (!h) return;
    c->pChatListHead = h->pNext;
    if (!c->pChatListHead) c->pChatListTail = nullptr;
    delete h;
}
