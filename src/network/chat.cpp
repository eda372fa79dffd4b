// Chat log, message window and dialog events.
#include "network/chat.h"

#include <cstring>

#include "core/graphics.h"
#include "core/sound.h"
#include "files.h"
#include "network/lobby.h"
#include "network/login.h"
#include "network/network.h"
#include "network/players.h"
#include "render/draw2d.h"
#include "ui.h"

namespace {

// Both box limits count code points, not bytes; CutChars applies them.
constexpr size_t kChatBoxChars = 34;
constexpr size_t kLoginBoxChars = 15;
// MessageUI_AddText shifts the log by 16 texels with literal numbers, so a new line height has to
// be changed there too.
constexpr int kLineHeight = 16;
// At 5 lines the window has no height: the log texture ends at y 512, the window at 432, and the
// 80 pixels between are 5 lines.
constexpr int kMinLines = 5;
constexpr int kMaxLines = 23;

// A quad at screen (x0, y0)-(x1, y1) from texels (u0, v0)-(u1, v1) of a picture of w x h.
void Quad(gfx::Device* d, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
          float w, float h, Color4 c, gfx::Texture* t) {
    Render_RHW_Full(d, {x0, y0}, {x1, y1}, {u0 / w, v0 / h}, {u1 / w, v1 / h}, c, t);
}

// Cutting in UTF-32 keeps a multi-byte UTF-8 sequence from being split.
std::string CutChars(const std::string& utf8, size_t n) {
    std::u32string t = ui::Utf8ToUtf32(utf8);
    if (t.size() <= n) return utf8;
    t.resize(n);
    return ui::Utf32ToUtf8(t);
}

void ReleaseSurface(gfx::Surface** s) {
    if (*s) (*s)->Release();
    *s = nullptr;
}

}  // namespace

// Counts lines in a one-second window that opens with the first line taken. A refused line changes
// neither count nor start, so a flooding player can speak again one second after the window
// opened.
bool Chat_TakeLineFrom(NW_Player* p, std::chrono::steady_clock::time_point now) {
    if (p->ChatLinesThisSecond == 0 || now - p->ChatSecondStart >= std::chrono::seconds(1)) {
        p->ChatSecondStart = now;
        p->ChatLinesThisSecond = 0;
    }
    if (p->ChatLinesThisSecond >= NW_CHAT_LINES_PER_SECOND) return false;
    ++p->ChatLinesThisSecond;
    return true;
}

// Reads up to size bytes or the first zero, so the text needs no terminator; empty text passes.
bool Chat_TextIsCp932(const uint8_t* t, int size) {
    for (int i = 0; i < size && t[i] != 0; ++i) {
        const uint8_t b = t[i];
        if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) continue;
        // A byte outside the single-byte ranges must begin a pair. 0x82 0xA0 passes and both bytes
        // are skipped, while 0x82 as the last byte within size fails.
        if (!files::IsCp932Lead(b) || i + 1 >= size || !files::IsCp932Trail(t[i + 1])) return false;
        ++i;
    }
    return true;
}

// Frees the queued lines only; the frame and background textures are released by
// ChatMessage_Release.
ChatMessage::~ChatMessage() {
    while (pChatListHead) ChatMessageList_Release(this);
}

// Can run again: the dialogs are built only while f_DialogsBuilt is unset, old textures are
// released before loading, and lines still queued are dropped. Without a device the state is reset
// but no chat picture is loaded.
void ChatMessage_Initialize(gfx::Device* pDevice, MainSystem* p) {
    ChatMessage& c = p->ChatMessageST;
    if (!c.f_DialogsBuilt) NW_Dialogs_Initialize(pDevice, p);
    c.ImeOpenStatus = 0;
    c.ChatLineCount = 7;
    // With zero here the first Chat_Timer call already closes one line, from 7 to 6.
    c.ChatCountdown = 0;
    c.ChatScroll = 0.0f;
    ReleaseTexture(&c.ChatFrameTexture);
    ReleaseTexture(&c.ChatBackTexture);
    if (pDevice) {
        c.ChatFrameTexture = LoadTexture(pDevice, "picture/Chat.png", 512, 512);
        c.ChatBackTexture = LoadTexture(pDevice, "picture/Chat2.png", 1, 32);
    }
    while (c.pChatListHead) ChatMessageList_Release(&c);
    Login_Init_Tex(pDevice, p);
    MessageUI_Init_Tex(pDevice, p);
}

void ChatMessage_Release(MainSystem* p) {
    ChatMessage& c = p->ChatMessageST;
    ReleaseTexture(&c.ChatFrameTexture);
    ReleaseTexture(&c.ChatBackTexture);
    while (c.pChatListHead) ChatMessageList_Release(&c);
}

void ChatMessage_Create(ChatMessage* c, const char* Msg) {
    char text[256] = {};
    // At most 255 bytes are copied into the zeroed buffer, so a longer Msg is cut and still
    // terminated.
    std::memcpy(text, Msg, strnlen(Msg, sizeof text - 1));
    ChatMessageList_Create(c, text);
}

// Appends at the tail. A full queue first loses its oldest lines; the test of the head ends that
// loop even if the count disagrees with the list.
void ChatMessageList_Create(ChatMessage* c, const char* Msg) {
    while (c->ChatListCount >= NW_CHAT_QUEUE_MAX && c->pChatListHead) ChatMessageList_Release(c);
    ChatMessageList* n = new ChatMessageList();
    n->pNext = nullptr;
    // No terminator is copied, so the string relies on the new node starting out zeroed.
    std::memcpy(n->Msg, Msg, strnlen(Msg, sizeof n->Msg - 1));
    if (c->pChatListTail) {
        c->pChatListTail->pNext = n;
    } else {
        c->pChatListHead = n;
    }
    c->pChatListTail = n;
    ++c->ChatListCount;
}

// Removes the oldest line, or does nothing on an empty queue.
void ChatMessageList_Release(ChatMessage* c) {
    ChatMessageList* h = c->pChatListHead;
    if (!h) return;
    c->pChatListHead = h->pNext;
    // Without this the next ChatMessageList_Create would link its node to the deleted one.
    if (!c->pChatListHead) c->pChatListTail = nullptr;
    if (c->ChatListCount > 0) --c->ChatListCount;
    delete h;
}

// --- the message window ---

void MessageUI_Init(gfx::Device* pDevice, MainSystem* p) {
    ST_MessageUI& m = p->ChatMessageST.MessageUIST;
    m.LogStaticId = 5555;
    ui::Dialog& log = m.ChatLogDialog;
    // Controls are removed first so that a second call doesn't add another static with the same
    // id.
    log.RemoveAllControls();
    log.Init(pDevice);
    log.SetCallback(OnGUIEvent, p);
    log.SetFont(1, "Comic Sans MS", 16, 400);
    // This dialog is drawn into the 512 x 512 log texture, not onto the screen. Its y of 416 is
    // the line that ends at the window's bottom edge, 432.
    if (ui::Static* s = log.AddStatic(m.LogStaticId, "", 15, 416, 600, 100)) {
        s->SetTextColor(0xFFFFFFFFu);
        s->SetFont(1);
        s->SetTextFormat(ui::DT_WORDBREAK);
    }
    ui::Dialog& entry = m.ChatEntryDialog;
    entry.RemoveAllControls();
    entry.Init(pDevice);
    entry.SetCallback(OnGUIEvent, p);
    entry.SetFont(1, "Comic Sans MS", 20, 400);
    entry.SetFont(2, "Courier New", 16, 400);
    if (ui::EditBox* b = entry.AddEditBox(NW_CHAT_EDIT_ID, "", 20, 438, 580, 40)) {
        b->SetFont(1);
        b->SetBackColor(0x80C3C3C3u);
        b->SetDisabledBackColor(0xC8808080u);
        b->SetBorderWidth(7);
        b->SetTextColor(0xFFFFFFFFu);
        b->SetCaretColor(0xFFFF4040u);
        // The box stays off until Chat_OpenBox, and Chat_CloseBox puts it back in this state.
        b->SetEnabled(false);
        b->SetVisible(false);
    }
}

void MessageUI_Release(MainSystem* p) {
    ST_MessageUI& m = p->ChatMessageST.MessageUIST;
    m.ChatLogDialog.RemoveAllControls();
    m.ChatEntryDialog.RemoveAllControls();
}

// Two textures are needed because shifting the log reads the old picture while writing the new
// one. Both start as transparent black, so unused rows add nothing when blended onto the screen.
void MessageUI_Init_Tex(gfx::Device* d, MainSystem* p) {
    MessageUI_Release_Tex(p);
    if (!d) return;
    ST_MessageUI& m = p->ChatMessageST.MessageUIST;
    m.LogTextureA = d->CreateRenderTarget(512, 512);
    m.LogTextureB = d->CreateRenderTarget(512, 512);
    m.LogDepthA = d->CreateDepthStencilSurface(512, 512);
    m.LogDepthB = d->CreateDepthStencilSurface(512, 512);
    if (m.LogTextureA) m.LogSurfaceA = m.LogTextureA->GetSurfaceLevel0();
    if (m.LogTextureB) m.LogSurfaceB = m.LogTextureB->GetSurfaceLevel0();
    if (!m.LogSurfaceA || !m.LogSurfaceB || !m.LogDepthA || !m.LogDepthB) return;
    if (d->BeginScene() != gfx::OK) return;
    d->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
    p->SavedRenderTarget = d->GetRenderTarget();
    p->SavedDepthStencil = d->GetDepthStencilSurface();
    gfx::Surface* order[3][2] = {{m.LogSurfaceA, m.LogDepthA}, {m.LogSurfaceB, m.LogDepthB}, {m.LogSurfaceA, m.LogDepthA}};
    for (auto& t : order) {
        d->SetRenderTarget(t[0]);
        d->SetDepthStencilSurface(t[1]);
        d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
    }
    d->SetRenderTarget(p->SavedRenderTarget);
    d->SetDepthStencilSurface(p->SavedDepthStencil);
    d->EndScene();
}

// Nulling the surfaces also makes MessageUI_AddText return before it draws into released targets.
void MessageUI_Release_Tex(MainSystem* p) {
    ST_MessageUI& m = p->ChatMessageST.MessageUIST;
    m.LogSurfaceA = m.LogSurfaceB = nullptr;  // level-0 surfaces belong to their textures
    ReleaseTexture(&m.LogTextureA);
    ReleaseTexture(&m.LogTextureB);
    ReleaseSurface(&m.LogDepthA);
    ReleaseSurface(&m.LogDepthB);
}

// Draws the oldest queued line into the log but leaves it queued; MessageUI_RenderUI removes it
// afterwards. It opens no scene itself, so it belongs inside the caller's.
void MessageUI_AddText(gfx::Device* d, MainSystem* p) {
    ChatMessage& c = p->ChatMessageST;
    ST_MessageUI& m = c.MessageUIST;
    if (!c.pChatListHead) return;
    std::u32string line = ui::Utf8ToUtf32(files::Cp932ToUtf8(c.pChatListHead->Msg));
    if (line.size() > 99) line.resize(99);
    if (ui::Static* s = m.ChatLogDialog.GetStatic(m.LogStaticId)) s->SetText(ui::Utf32ToUtf8(line));
    // The caller still removes the line, so missing targets lose text but never block the queue.
    if (!m.LogSurfaceA || !m.LogSurfaceB || !m.LogDepthA || !m.LogDepthB) return;
    p->SavedRenderTarget = d->GetRenderTarget();
    p->SavedDepthStencil = d->GetDepthStencilSurface();
    // B: the old log one line higher, the top line lost, and the new line at y 416.
    d->SetRenderTarget(m.LogSurfaceB);
    d->SetDepthStencilSurface(m.LogDepthB);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
    // The previous line moves from y 416 to 400, just above the new one.
    Quad(d, 0, 0, 512, 496, 0, 16, 512, 512, 512, 512, {1, 1, 1, 1}, m.LogTextureA);
    m.ChatLogDialog.OnRender(2.0f);
    // A := B.
    d->SetRenderTarget(m.LogSurfaceA);
    d->SetDepthStencilSurface(m.LogDepthA);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
    // A must hold the finished log, because the screen is drawn from it and the next shift reads
    // it.
    Quad(d, 0, 0, 512, 512, 0, 0, 512, 512, 512, 512, {1, 1, 1, 1}, m.LogTextureB);
    d->SetRenderTarget(p->SavedRenderTarget);
    d->SetDepthStencilSurface(p->SavedDepthStencil);
}

void MessageUI_RenderUI(gfx::Device* d, MainSystem* p) {
    ChatMessage& c = p->ChatMessageST;
    ST_MessageUI& m = c.MessageUIST;
    // One line is taken per call, so a burst of three needs three frames.
    if (c.pChatListHead) {
        // Blending would spoil the copies between the log textures: over a cleared target an alpha
        // of 0.5 would come out as 0.25, fading older lines with every shift.
        d->SetRenderState(gfx::RS::AlphaBlendEnable, 0);
        MessageUI_AddText(d, p);
        d->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
        ChatMessageList_Release(&c);
        if (++c.ChatLineCount > kMaxLines) c.ChatLineCount = kMaxLines;
        c.ChatCountdown = 200;
    }
    // ChatScroll hides the jump when a line closes. Going from 7 lines to 6 with scroll 1.0 gives
    // 16 * (1 + 1) = 32, the same height as before, which then shrinks to 16 as the scroll runs
    // out.
    const int h = static_cast<int>(static_cast<float>(kLineHeight) *
                                   (static_cast<float>(c.ChatLineCount - kMinLines) + c.ChatScroll));
    const float px = 10.0f, py = 432.0f - static_cast<float>(h);
    const float hf = static_cast<float>(h);
    // The picture repeats every 8 pixels, counted from the bottom: a height of 32 gives v from -3
    // to 1, which needs wrapping texture addresses.
    Render_RHW_Full(d, {px, py}, {512.0f, 432.0f}, {0.0f, 1.0f - hf / 8.0f}, {1.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.3f},
                    c.ChatBackTexture);
    const Color4 fc{0.5f, 0.5f, 1.0f, 0.5f};
    gfx::Texture* ft = c.ChatFrameTexture;
    // All corners use the same 8 x 8 texels, mirrored by swapping u or v, and the edges stretch a
    // single column or row of them. The top follows py; the bottom pieces stay fixed.
    Quad(d, px - 6, py - 6, px + 2, py + 2, 1, 1, 9, 9, 512, 512, fc, ft);
    Quad(d, px + 2, py - 6, px + 499, py + 2, 9, 1, 9, 9, 512, 512, fc, ft);
    Quad(d, px + 499, py - 6, px + 507, py + 2, 9, 1, 1, 9, 512, 512, fc, ft);
    Quad(d, px - 6, py + 2, px + 2, py + hf - 2, 1, 9, 9, 9, 512, 512, fc, ft);
    Quad(d, px + 499, py + 2, px + 508, py + hf - 2, 9, 9, 1, 9, 512, 512, fc, ft);
    Quad(d, 4, 430, 12, 438, 1, 9, 9, 1, 512, 512, fc, ft);
    Quad(d, 12, 431, 509, 439, 9, 9, 9, 1, 512, 512, fc, ft);
    Quad(d, 509, 430, 517, 438, 9, 9, 1, 1, 512, 512, fc, ft);
    // This gives the same top as the window's: for 7 lines, 512 - 112 = 400 and 432 - 32 = 400.
    // The log is therefore drawn texel for pixel and clipped at the window's upper edge.
    const int k = static_cast<int>(static_cast<float>(kLineHeight) * (static_cast<float>(c.ChatLineCount) + c.ChatScroll));
    const float top = static_cast<float>(512 - k);
    if (m.LogTextureA) Quad(d, 0, top, 512, 512, 0, top, 512, 512, 512, 512, {1, 1, 1, 1}, m.LogTextureA);
    m.ChatEntryDialog.OnRender(1.01f);
}

// Runs once per rendered frame, so its times are in frames. From 200 in battle a line closes on
// the 201st call, from 300 elsewhere on the 300th; the slide takes about 100 calls and ends before
// the next.
void Chat_Timer(ChatMessage* c, bool battle) {
    --c->ChatCountdown;
    if (battle ? c->ChatCountdown < 0 : c->ChatCountdown < 1) {
        if (c->ChatLineCount > kMinLines) {
            --c->ChatLineCount;
            c->ChatScroll = 1.0f;
        }
        c->ChatCountdown = battle ? 200 : 300;
    }
    c->ChatScroll -= 0.01f;
    if (c->ChatScroll < 0.0f) c->ChatScroll = 0.0f;
}

namespace {
// These states are not restored, so whatever is drawn afterwards must set its own.
void WindowStates(gfx::Device* d) {
    d->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_NONE);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
}
}  // namespace

// Draws a complete frame with its own clear, scene and present. If the scene can't begin, nothing
// is presented, though the timer has already advanced.
void Chat_Render(gfx::Device* d, MainSystem* p) {
    Chat_Timer(&p->ChatMessageST, false);
    d->SetRenderState(gfx::RS::ZEnable, 1);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
    if (d->BeginScene() != gfx::OK) return;
    WindowStates(d);
    MessageUI_RenderUI(d, p);
    NW_MissionCreate_Briefing_Render(d, p);
    NW_Render_OnlineLogo(d, &p->NetWork_TirvaneST);
    d->EndScene();
    d->Present();
}

// Draws the window over a picture in progress: the caller owns the scene and the present.
void Chat_Render_Main(gfx::Device* d, MainSystem* p) {
    Chat_Timer(&p->ChatMessageST, true);
    WindowStates(d);
    MessageUI_RenderUI(d, p);
}

// --- the edit boxes ---

void Chat_OpenBox(MainSystem* p) {
    ui::EditBox* b = p->ChatMessageST.MessageUIST.ChatEntryDialog.GetEditBox(NW_CHAT_EDIT_ID);
    // From here WndProc passes keys to the dialogs instead of setting key words.
    p->TextEntryOpen = 1;
    if (!b) return;
    b->SetEnabled(true);
    b->SetVisible(true);
    ui::SetFocus(b);
}

// Any id other than the login box's closes the chat box.
void Chat_CloseBox(MainSystem* p, int controlId) {
    ui::EditBox* b = controlId == NW_LOGIN_EDIT_ID
                         ? p->ChatMessageST.LoginST.LoginDialog.GetEditBox(NW_LOGIN_EDIT_ID)
                         : p->ChatMessageST.MessageUIST.ChatEntryDialog.GetEditBox(NW_CHAT_EDIT_ID);
    p->TextEntryOpen = 0;
    // Takes off an offset of 100, so 103 becomes 3; smaller values stay.
    if (controlId == NW_LOGIN_EDIT_ID && p->ChatMessageST.LoginST.LoginCursor >= 100)
        p->ChatMessageST.LoginST.LoginCursor -= 100;
    if (!b) return;
    b->ClearText();
    b->SetEnabled(false);
    b->SetVisible(false);
    // Focus is dropped only if this box holds it, so another control keeps its own.
    if (ui::Focus() == b) ui::SetFocus(nullptr);
}

// The name is joined without conversion, so it must already be CP932, and it may fill all 16 bytes
// without a terminator. "Ann" and "hi" give "( Ann ) hi ".
std::string Chat_LineFromEntry(const char* OwnPlayerName16, const std::string& utf8) {
    const std::string name(OwnPlayerName16, strnlen(OwnPlayerName16, 16));
    return files::Utf8ToCp932("( ") + name + files::Utf8ToCp932(" ) ") + files::Utf8ToCp932(utf8 + " ");
}

void OnGUIEvent(uint32_t nEvent, int nControlID, ui::Control* pControl, void* pUserContext) {
    MainSystem* p = static_cast<MainSystem*>(pUserContext);
    if (!p || !pControl) return;
    if (nControlID == NW_LOGIN_EDIT_ID) {
        if (nEvent == ui::EVENT_EDITBOX_CHANGE) {
            const std::string cut = CutChars(pControl->Text(), kLoginBoxChars);
            // Text is set only when it was too long, so a change event caused by SetText itself
            // would find nothing more to cut.
            if (cut != pControl->Text()) pControl->SetText(cut);
        } else if (nEvent == ui::EVENT_EDITBOX_STRING) {
            // The entry must be taken before the box closes, since closing clears its text.
            Login_TakeEntry(p, CutChars(pControl->Text(), kLoginBoxChars));
            Chat_CloseBox(p, NW_LOGIN_EDIT_ID);
        }
    } else if (nControlID == NW_CHAT_EDIT_ID) {
        if (nEvent == ui::EVENT_EDITBOX_CHANGE) {
            const std::string cut = CutChars(pControl->Text(), kChatBoxChars);
            if (cut != pControl->Text()) pControl->SetText(cut);
        } else if (nEvent == ui::EVENT_EDITBOX_STRING) {
            NetWork_Tirvane* s = &p->NetWork_TirvaneST;
            const std::string line =
                Chat_LineFromEntry(s->OwnPlayerName, CutChars(pControl->Text(), kChatBoxChars));
            // Only the server puts its own line straight into the log; in other roles the line is
            // just sent.
            if (s->NetworkRole == Role_Server) ChatMessageList_Create(&p->ChatMessageST, line.c_str());
            NW_SendChatMessage(s, line.c_str());
            Chat_CloseBox(p, NW_CHAT_EDIT_ID);
        }
    }
}

// The return value is always 0; whether a dialog used the message is told only through the
// optional pointer.
long MsgProc(uint32_t uMsg, uint64_t wParam, int64_t lParam, bool* pbNoFurtherProcessing) {
    const bool used = ui::HandleMessage(uMsg, wParam, lParam);
    if (pbNoFurtherProcessing) *pbNoFurtherProcessing = used;
    return 0;
}
