// Chat log, message window and dialog events of network play.
//
// Lines are queued (CP932, zero-terminated) by many parts; the message window takes one queued
// line per frame and writes it into a log kept in two render targets: A holds the log as
// shown, B is the scratch target of the scroll. The panel grows by one 16-pixel line per new
// line and shrinks again line by line when nothing new comes.
#pragma once
#include <chrono>
#include <string>

#include "records/records.h"

// The chat line queue holds at most this many lines: a new line beyond them drops the oldest.
// (The window takes one line a frame; this is over a second of lines.)
constexpr int NW_CHAT_QUEUE_MAX = 64;
// Chat lines the server takes from one client in one second; more are dropped.
constexpr int NW_CHAT_LINES_PER_SECOND = 4;

// On entry to network mode: counters reset, the two chat pictures loaded, the queue emptied,
// then the login screen's reset and the log targets.
void ChatMessage_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);
// When network mode ends: the two chat pictures and every queued line.
void ChatMessage_Release(MainSystem* pMainSystemST);
// Queues a line: the CP932 text of Msg, at most 255 bytes and a terminator.
void ChatMessage_Create(ChatMessage* pChatMessageST, const char* Msg);
// Appends a node holding the text of Msg (at most 255 bytes and a terminator) at the tail; a
// full queue first drops its oldest line.
void ChatMessageList_Create(ChatMessage* pChatMessageST, const char* Msg);
// Removes and frees the head line (nothing when empty).
void ChatMessageList_Release(ChatMessage* pChatMessageST);

// (server) Counts a chat line from a client against its lines of the current second: false,
// with the line not to be taken, when it is past NW_CHAT_LINES_PER_SECOND.
bool Chat_TakeLineFrom(NW_Player* pNW_PlayerST, std::chrono::steady_clock::time_point now);
// The text of a chat field, up to its first zero byte within size bytes, is valid CP932 of
// printable characters: single bytes 0x20..0x7E and 0xA1..0xDF, or a lead byte 0x81..0x9F or
// 0xE0..0xFC followed by a trail byte 0x40..0x7E or 0x80..0xFC.
bool Chat_TextIsCp932(const uint8_t* text, int size);

// The two dialogs of the window (once at start-up) and their release at shutdown.
void MessageUI_Init(gfx::Device* pDevice, MainSystem* pMainSystemST);
void MessageUI_Release(MainSystem* pMainSystemST);
// The log targets: created and cleared on entry to network mode, released when it ends.
void MessageUI_Init_Tex(gfx::Device* pDevice, MainSystem* pMainSystemST);
void MessageUI_Release_Tex(MainSystem* pMainSystemST);
// Writes the head line into the log (the old log moves up one line).
void MessageUI_AddText(gfx::Device* pDevice, MainSystem* pMainSystemST);
// Takes at most one queued line and draws the window into the current scene.
void MessageUI_RenderUI(gfx::Device* pDevice, MainSystem* pMainSystemST);

// The window's timers of one frame: the lobby's (a line goes every 300 frames) or the
// battle's (every 201 frames).
void Chat_Timer(ChatMessage* pChatMessageST, bool battle);
// A whole lobby frame: timers, window, lobby panels, connection badge, present.
void Chat_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
// The window inside the network battle frame.
void Chat_Render_Main(gfx::Device* pDevice, MainSystem* pMainSystemST);

// Opens the chat box (Space in the lobby and the battle); closes an edit box.
void Chat_OpenBox(MainSystem* pMainSystemST);
void Chat_CloseBox(MainSystem* pMainSystemST, int controlId);

// Events of the two edit boxes (login 5557, chat 5558); other controls' events are ignored.
void OnGUIEvent(uint32_t nEvent, int nControlID, ui::Control* pControl, void* pUserContext);
// Routes a window message to the dialogs of the current screen (the focused edit box takes
// the keyboard); the result is always 0.
long MsgProc(uint32_t uMsg, uint64_t wParam, int64_t lParam, bool* pbNoFurtherProcessing);

// A chat line as it goes out: "( name ) text " in CP932, from the UTF-8 text of the box.
std::string Chat_LineFromEntry(const char* OwnPlayerName16, const std::string& utf8);
