// Login screen.
#include "network/login.h"

#include <cstring>

#include "core/graphics.h"
#include "core/sound.h"
#include "files.h"
#include "network/chat.h"
#include "network/network.h"
#include "network/sockets.h"
#include "render/draw2d.h"
#include "sys.h"
#include "ui.h"

namespace {

constexpr const char* kDefaultAddress = "127.0.0.1";
const Color4 kGreen{0.2f, 0.6f, 0.2f, 0.9f};

// Draws a w by h rectangle at (x, y) from texel corners (u0, v0) to (u1, v1). Texels are divided
// by 512, so the sheet passed in has to be 512 by 512, as LoginTexture is loaded.
void Quad(gfx::Device* d, float x, float y, float w, float h, float u0, float v0, float u1, float v1, Color4 c,
          gfx::Texture* t) {
    Render_RHW_Full(d, {x, y}, {x + w, y + h}, {u0 / 512.0f, v0 / 512.0f}, {u1 / 512.0f, v1 / 512.0f}, c, t);
}

// A key word that is pressed and not yet acted on: consumed.
bool Take(int* word) {
    if (*word != 1) return false;
    *word = 2;
    return true;
}

// Maps an input line to its static: 1 address, 2 port, anything else the name. Callers check the
// result for null.
ui::Static* Field(ST_Login& l, int line) {
    const int id = line == 1 ? l.AddressStaticId : line == 2 ? l.PortStaticId : l.NameStaticId;
    return l.LoginDialog.GetStatic(id);
}

}  // namespace

// Cuts at a character boundary by stepping two bytes for a lead byte and one otherwise. With
// maxBytes 2, a one-byte character followed by a two-byte one yields 1 byte, since 1 + 2 exceeds
// 2. A lead byte at the very end without its partner is dropped too.
std::string Login_CutCp932(const std::string& cp932, size_t maxBytes) {
    size_t take = 0;
    while (take < cp932.size()) {
        const size_t step = files::IsCp932Lead(static_cast<uint8_t>(cp932[take])) ? 2 : 1;
        if (take + step > maxBytes || take + step > cp932.size()) break;
        take += step;
    }
    return cp932.substr(0, take);
}

void Login_Init(gfx::Device* pDevice, MainSystem* p) {
    CNW_NetWork& c = p->NetWork_TirvaneST.CNW_NetWorkST;
    std::memset(c.ServerAddress, 0, sizeof c.ServerAddress);
    std::memcpy(c.ServerAddress, kDefaultAddress, std::strlen(kDefaultAddress));
    std::memset(c.PortText, 0, sizeof c.PortText);
    // Copies the four digits without a terminator; the memset before it supplies the zero.
    std::memcpy(c.PortText, "2005", 4);
    ST_Login& l = p->ChatMessageST.LoginST;
    ui::Dialog& d = l.LoginDialog;
    // Clearing first keeps a repeated call from adding the same controls twice.
    d.RemoveAllControls();
    d.Init(pDevice);
    d.SetCallback(OnGUIEvent, p);
    d.SetFont(1, "Comic Sans MS", 32, 400);
    d.SetLocation(0, 0);
    d.SetSize(640, 480);
    // A single edit box serves all three lines. It starts disabled and hidden, and
    // NetWorkMain_MovementCase10 moves it over the chosen line and shows it.
    if (ui::EditBox* b = d.AddEditBox(NW_LOGIN_EDIT_ID, "", 250, 445, 300, 40)) {
        b->SetFont(1);
        b->SetBackColor(0xDC37379Bu);
        b->SetDisabledBackColor(0xC8808080u);
        b->SetBorderWidth(0);
        b->SetTextColor(0xFFFFFFFFu);
        b->SetCaretColor(0xFFFF4040u);
        b->SetEnabled(false);
        b->SetVisible(false);
    }
    const struct {
        int id;
        const char* text;
        int y;
    } fields[] = {{l.AddressStaticId, kDefaultAddress, 150}, {l.PortStaticId, "2005", 200}, {l.NameStaticId, "適当な名前", 250}};
    for (const auto& f : fields) {
        if (ui::Static* s = d.AddStatic(f.id, f.text, 250, f.y, 260, 50)) {
            s->SetTextColor(0xFFFFFFFFu);
            s->SetFont(1);
            s->SetTextFormat(ui::DT_SINGLELINE);  // one line, top left
        }
    }
}

void Login_Release(gfx::Device*, MainSystem* p) { p->ChatMessageST.LoginST.LoginDialog.RemoveAllControls(); }

// Resets the choices on each call, even without a device, but loads textures only while
// LoginTexture is null. That one pointer guards both loads.
void Login_Init_Tex(gfx::Device* pDevice, MainSystem* p) {
    ST_Login& l = p->ChatMessageST.LoginST;
    l.LoginCursor = 0;
    // Mode 2 connects as client and 1 as server; the address static is enabled to match, as it is
    // only in mode 2.
    l.LoginMode = 2;
    l.LoginChoice = 0;
    if (ui::Static* a = l.LoginDialog.GetStatic(l.AddressStaticId)) a->SetEnabled(true);
    if (!pDevice || l.LoginTexture) return;
    l.LoginTexture = LoadTexture(pDevice, "picture/Login.png", 512, 512);
    l.TeamTexture = LoadTexture(pDevice, "picture/NW_Team.PNG", 256, 64);
}

void Login_Release_Tex(gfx::Device*, MainSystem* p) {
    ST_Login& l = p->ChatMessageST.LoginST;
    ReleaseTexture(&l.LoginTexture);
    ReleaseTexture(&l.TeamTexture);
}

// Stores a finished entry for the line being edited, which LoginCursor holds as 101 to 103; with
// other values nothing happens. The cursor is left unchanged here. The name goes only into its
// static and is converted when the connection starts.
void Login_TakeEntry(MainSystem* p, const std::string& utf8) {
    ST_Login& l = p->ChatMessageST.LoginST;
    CNW_NetWork& c = p->NetWork_TirvaneST.CNW_NetWorkST;
    const int line = l.LoginCursor - 100;
    if (line < 1 || line > 3) return;
    if (ui::Static* f = Field(l, line)) f->SetText(utf8);
    if (line == 1) {
        const std::string t = Login_CutCp932(files::Utf8ToCp932(utf8), sizeof c.ServerAddress);
        std::memset(c.ServerAddress, 0, sizeof c.ServerAddress);
        std::memcpy(c.ServerAddress, t.data(), t.size());
    } else if (line == 2) {
        // One byte is held back so the zeroed buffer keeps its terminator.
        const std::string t = Login_CutCp932(files::Utf8ToCp932(utf8), sizeof c.PortText - 1);
        std::memset(c.PortText, 0, sizeof c.PortText);
        std::memcpy(c.PortText, t.data(), t.size());
    }
}

// Handles one step of input. LoginCursor 0 is the mode row, 1 to 3 the input lines and 4 the
// connect or back row; adding 100 marks a line as being edited, which shuts off every branch here
// until the cursor is set back.
void NetWorkMain_MovementCase10(MainSystem* p, keyflag* k) {
    ST_Login& l = p->ChatMessageST.LoginST;
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    if (l.LoginCursor == 0 && (k->KeyLeft == 1 || k->KeyRight == 1)) {
        k->KeyLeft = k->KeyRight = 2;
        l.LoginMode = l.LoginMode == 2 ? 1 : 2;
        if (ui::Static* a = l.LoginDialog.GetStatic(l.AddressStaticId)) a->SetEnabled(l.LoginMode == 2);
        SoundPlay_Kursor(p);
    }
    if (l.LoginCursor == 4 && (k->KeyLeft == 1 || k->KeyRight == 1)) {
        k->KeyLeft = k->KeyRight = 2;
        l.LoginChoice = l.LoginChoice == 0 ? 1 : 0;
        SoundPlay_Kursor(p);
    }
    // The cursor wraps between rows 0 and 4. Each move resets LoginChoice, so row 4 is always
    // entered with connect selected.
    if (l.LoginCursor < 100) {
        if (Take(&k->KeyUp)) {
            l.LoginCursor = l.LoginCursor == 0 ? 4 : l.LoginCursor - 1;
            l.LoginChoice = 0;
            SoundPlay_Kursor(p);
        } else if (Take(&k->KeyDown)) {
            l.LoginCursor = l.LoginCursor == 4 ? 0 : l.LoginCursor + 1;
            l.LoginChoice = 0;
            SoundPlay_Kursor(p);
        }
    }
    if (l.LoginCursor == 4 && k->KeyDecide == 1) {
        if (l.LoginChoice == 0) {
            std::string name;
            // The static holds UTF-8, while OwnPlayerName is kept in CP932, so the 15-byte limit
            // is applied after conversion.
            if (ui::Static* f = l.LoginDialog.GetStatic(l.NameStaticId)) name = files::Utf8ToCp932(f->Text());
            name = Login_CutCp932(name, 15);
            std::memset(s->OwnPlayerName, 0, sizeof s->OwnPlayerName);
            std::memcpy(s->OwnPlayerName, name.data(), name.size());
            SoundPlay_Kursor(p);
            // The name is written before this call so that it is already in place when the
            // connection work begins.
            NW_ConnectThread_Start(s, l.LoginMode == 1 ? Role_Server : Role_Client);
            s->NetworkState = 100;
            k->KeyDecide = 2;
        } else {
            s->NetworkState = 20;
        }
        return;
    }
    if (l.LoginCursor >= 1 && l.LoginCursor <= 3 && (k->KeyDecide == 1 || k->KeyChat == 1)) {
        k->KeyDecide = k->KeyChat = 2;
        SoundPlay_Kursor(p);
        const int line = l.LoginCursor;
        p->TextEntryOpen = 1;
        l.LoginCursor += 100;
        if (ui::EditBox* b = l.LoginDialog.GetEditBox(NW_LOGIN_EDIT_ID)) {
            if (ui::Static* f = Field(l, line)) b->SetText(f->Text());
            b->SetLocation(250, 95 + 50 * line);
            b->SetEnabled(true);
            b->SetVisible(true);
            ui::SetFocus(b);
        }
    }
}

void Login_Render(gfx::Device* d, MainSystem* p) {
    ST_Login& l = p->ChatMessageST.LoginST;
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // If the scene can't begin, the frame is dropped without EndScene or Present.
    if (d->BeginScene() != gfx::OK) return;
    d->SetRenderState(gfx::RS::FogEnable, 0);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    d->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    gfx::Texture* t = l.LoginTexture;
    Quad(d, 215, 30, 210, 54, 116, 6, 326, 60, {1, 1, 1, 0.85f}, t);
    const uint32_t ms = sys::timeGetTime() % 500;
    // Triangle wave over 500 ms: alpha rises from 0 to 1 in the first half and falls back in the
    // second, so 125 ms and 375 ms both give 0.5.
    const float blink = ms < 250 ? static_cast<float>(ms % 250) / 250.0f : 1.0f - static_cast<float>(ms - 250) / 250.0f;
    float cx = 105.0f;
    // The second option of rows 0 and 4 sits 140 to the right of the first, so the highlight moves
    // from x 105 to 245, 5 left of the caption at 250.
    if ((l.LoginCursor == 0 && l.LoginMode == 1) || (l.LoginCursor == 4 && l.LoginChoice == 1)) cx += 140.0f;
    // Row 4 gives y 295. During editing the cursor is at least 101, which puts the highlight at
    // 5145 or lower, outside the 480-high screen.
    Quad(d, cx, static_cast<float>(95 + 50 * l.LoginCursor), 107, 36, 6, 272, 113, 308, {0.2f, 0.2f, 0.6f, blink}, t);
    const Color4 dim{0.2f, 0.6f, 0.2f, 0.5f};
    Quad(d, 110, 100, 96, 26, 6, 6, 102, 32, l.LoginMode == 2 ? kGreen : dim, t);
    Quad(d, 250, 100, 96, 26, 6, 44, 102, 70, l.LoginMode == 1 ? kGreen : dim, t);
    Quad(d, 110, 150, 96, 26, 6, 82, 102, 108, kGreen, t);
    Quad(d, 110, 200, 96, 26, 6, 120, 102, 146, kGreen, t);
    Quad(d, 110, 250, 96, 26, 6, 158, 102, 184, kGreen, t);
    Quad(d, 110, 300, 96, 26, 6, 196, 102, 222, kGreen, t);
    Quad(d, 250, 300, 96, 26, 6, 234, 102, 260, kGreen, t);
    const Color4 field{0.99f, 0.99f, 0.9f, 0.3478f};
    const Color4 grey{0.2475f, 0.2475f, 0.2475f, 0.3478f};
    const float fy[3] = {145, 195, 245};
    for (int line = 1; line <= 3; ++line) {
        // No texture is bound, so the zero coordinates don't matter and the backing is plain
        // colour. The address backing turns grey in server mode, where no address is needed.
        Render_RHW_Full(d, {250, fy[line - 1]}, {524, fy[line - 1] + 40}, {0, 0}, {0, 0},
                        line == 1 && l.LoginMode == 1 ? grey : field, nullptr);
        if (l.LoginCursor != 100 + line) l.LoginDialog.OnRender(0.01f);
    }
    l.LoginDialog.OnRender(100.0f);
    NW_Render_OnlineLogo(d, &p->NetWork_TirvaneST);
    d->EndScene();
    d->Present();
}
