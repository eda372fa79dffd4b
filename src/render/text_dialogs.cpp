// Text dialogs of the battle: the message window's lines, drawn once per message into the
// window's render target and shown from it every frame, and the centre notice, drawn onto
// the back buffer every frame while it runs, fading out at its end.
#include "render/text_dialogs.h"

#include <string>

#include "battle/battle_messages.h"
#include "core/hooks.h"
#include "files.h"
#include "sys.h"
#include "ui.h"

namespace {

// Texts are handed to the dialogs in a buffer of 256 characters with its terminator.
constexpr size_t kTextChars = 255;

// Face and layout of the message window's statics.
constexpr int kLineFont = 1;
constexpr int kSpeakerFont = 2;
// Single-line formats never wrap, so each text has to fit on its own row of the window.
constexpr uint32_t kSingleLineLeftTop = ui::DT_SINGLELINE | ui::DT_LEFT | ui::DT_TOP;
constexpr uint32_t kSingleLineCentred = ui::DT_SINGLELINE | ui::DT_CENTER | ui::DT_TOP;

// The notice fades out over its last drawn frames.
constexpr int kNoticeFadeFrames = 60;

// Takes CP932 and returns UTF-8, cut to 255 characters. The cut is made on UTF-32 code points, not
// on bytes, so a Japanese character of several bytes is never split. Null gives an empty string.
std::string ToDialogText(const char* cp932) {
    if (!cp932) return {};
    std::u32string t = ui::Utf8ToUtf32(files::Cp932ToUtf8(cp932));
    if (t.size() > kTextChars) t.resize(kTextChars);
    return ui::Utf32ToUtf8(t);
}

// Text, place and visibility are set together because the layouts of GameTextUI_Render put the
// same static at different spots. An id without a static is passed over.
void ShowLine(ui::Dialog& dlg, int id, const char* text, int x, int y) {
    ui::Static* s = dlg.GetStatic(id);
    if (!s) return;
    s->SetText(ToDialogText(text));
    s->SetLocation(x, y);
    s->SetVisible(true);
}

void HideLine(ui::Dialog& dlg, int id) {
    if (ui::Static* s = dlg.GetStatic(id)) s->SetVisible(false);
}

// The 230 is 0xE6, the alpha of NoticeColor, so the fade starts from full strength without a jump:
// counter 59 gives 226, 30 gives 115, 1 gives 3. Multiplying before dividing keeps the integer
// steps fine. Render_NoticeUI calls this with positive counters only.
uint32_t NoticeColorAt(int counter) {
    if (counter >= kNoticeFadeFrames) return NoticeColor;
    const uint32_t alpha = static_cast<uint32_t>(230 * counter / kNoticeFadeFrames);
    return (alpha << 24) | (NoticeColor & 0x00FFFFFFu);
}

// The built-in message's texts, in the records' code page.
const std::string& MissionStartText() {
    // Converted once and kept for the program's run, so the c_str() handed on stays valid. It is
    // in CP932 because ToDialogText converts from that code page.
    static const std::string t = files::Utf8ToCp932("ミッション開始");
    return t;
}

// Draws two triangles from four vertices. Base vertex 0 selects the quad drawn into the message
// target, 4 the quad that shows the target on screen; both use the same indices.
void DrawWindowQuad(gfx::Device* d, twodimpic* quads, int baseVertex) {
    d->SetFVF(gfx::FVF_VERTEXRHW);
    d->SetStreamSource(quads->pVB, sizeof(VERTEXRHW));
    d->SetIndices(quads->pIB);
    d->DrawIndexedPrimitive(gfx::Primitive::TriangleList, baseVertex, 0, 4, 0, 2);
}

}  // namespace

void GameTextUI_Initialize(gfx::Device* pDevice, nowarea* a) {
    GameTextUI& g = a->GameTextUIST;
    ui::Dialog& dlg = g.TextDialog;
    // The statics outlive GameTextUI_Release, so a repeated set-up must drop them first or the
    // same ids would be added twice.
    dlg.RemoveAllControls();
    dlg.Init(pDevice);
    dlg.SetCallback(nullptr, nullptr);
    dlg.SetFont(kLineFont, "MS UI Gothic", 18, 600);
    dlg.SetFont(kSpeakerFont, "MS UI Gothic", 17, 500);
    dlg.SetLocation(0, 0);
    dlg.SetSize(640, 480);
    g.TextStaticId[0] = 6611;
    g.TextStaticId[1] = 6612;
    g.TextStaticId[2] = 6613;
    // Starting places only: ShowLine moves a line whenever a layout shows it. The third static is
    // the speaker's name and has its own font.
    const int x[3] = {0, 0, 230}, y[3] = {0, 0, 65};
    const int font[3] = {kLineFont, kLineFont, kSpeakerFont};
    for (int i = 0; i < 3; ++i) {
        ui::Static* s = dlg.AddStatic(g.TextStaticId[i], "", x[i], y[i], 640, 64);
        if (!s) continue;
        s->SetTextColor(GameTextColor);
        s->SetTextFormat(kSingleLineLeftTop);
        s->SetFont(font[i]);
        s->SetVisible(false);
    }
}

void GameTextUI_Release(nowarea* a) {
    // The texts' textures go with the device's other objects; the statics stay for a later
    // device.
    (void)a;
    ui::ReleaseDeviceObjects();
}

void NoticeUI_Initialize(gfx::Device* pDevice, MainSystem* p) {
    ST_NoticeUI& n = p->NoticeUIST;
    ui::Dialog& dlg = n.NoticeDialog;
    dlg.RemoveAllControls();
    dlg.Init(pDevice);
    dlg.SetCallback(nullptr, nullptr);
    dlg.SetFont(1, "Arial Black", 60, 600);
    dlg.SetLocation(0, 0);
    dlg.SetSize(640, 480);
    n.NoticeStaticId = 6701;
    // The static is as wide as the dialog, 640, so the centred format puts the notice in the
    // middle.
    if (ui::Static* s = dlg.AddStatic(n.NoticeStaticId, "aaa", 0, 190, 640, 64)) {
        s->SetTextColor(NoticeColor);
        s->SetTextFormat(kSingleLineCentred);
        s->SetFont(1);
    }
    n.NoticeCounter = 0;  // the placeholder is never drawn
}

void Dialog_Initialize(gfx::Device* device, MainSystem* p, nowarea* a) {
    GameTextUI_Initialize(device, a);
    NoticeUI_Initialize(device, p);
}

void Dialog_Release(gfx::Device* device, MainSystem* p, nowarea* a) {
    // The focus is dropped before the device objects go, so that no control holds it across the
    // release.
    ui::SetFocus(nullptr);
    GameTextUI_Release(a);
    if (pNW_Dialogs_Release) pNW_Dialogs_Release(device, p);
}

int64_t DXUTStaticWndProc(uint32_t iMsg, uint64_t wParam, int64_t lParam) {
    ui::HandleMessage(iMsg, wParam, lParam);
    return 0;
}

// The tens digit of Flag chooses whether the speaker line is shown (2) or hidden (1), the units
// digit how many message lines there are. A message whose line is hidden is ignored: with Flag 21,
// Msg2 is never read.
void GameTextUI_Render(nowarea* a, int Flag, const char* Msg1, const char* Msg2,
                       const char* Msg3) {
    GameTextUI& g = a->GameTextUIST;
    ui::Dialog& dlg = g.TextDialog;
    const int l1 = g.TextStaticId[0], l2 = g.TextStaticId[1], l3 = g.TextStaticId[2];
    switch (Flag) {
    case 11:
        ShowLine(dlg, l1, Msg1, 25, 8);
        HideLine(dlg, l2);
        HideLine(dlg, l3);
        break;
    case 12:
        ShowLine(dlg, l1, Msg1, 25, 8);
        ShowLine(dlg, l2, Msg2, 30, 30);
        HideLine(dlg, l3);
        break;
    case 21:
        ShowLine(dlg, l1, Msg1, 26, 8);
        HideLine(dlg, l2);
        ShowLine(dlg, l3, Msg3, 230, 62);
        break;
    case 22:
        ShowLine(dlg, l1, Msg1, 26, 8);
        ShowLine(dlg, l2, Msg2, 46, 30);
        ShowLine(dlg, l3, Msg3, 230, 62);
        break;
    default:
        break;  // the lines keep what they held
    }
    dlg.OnRender(1.0f);
}

// The counter is in drawn frames: 300 gives 241 frames at full strength (300 down to 60) and 59
// fading ones. An unknown code returns before anything changes, so a running notice goes on.
void NoticeUI_TextSetting(MainSystem* p, int n) {
    ST_NoticeUI& notice = p->NoticeUIST;
    const char* text = nullptr;
    int counter = 0;
    switch (n) {
    case Notice_MissionStart: text = "Mission Start"; counter = 300; break;
    case Notice_MissionFailure: text = "Mission Failure"; counter = 360; break;
    case Notice_MissionComplete: text = "Mission Complete"; counter = 360; break;
    case Notice_Demolished: text = "Completely Demolished"; counter = 360; break;
    case Notice_Clear: text = ""; counter = 0; break;
    default: return;
    }
    if (ui::Static* s = notice.NoticeDialog.GetStatic(notice.NoticeStaticId)) {
        s->SetText(text);
        // An earlier notice's fade leaves the static nearly transparent, so the full colour is put
        // back here.
        s->SetTextColor(NoticeColor);
    }
    notice.NoticeCounter = counter;
}

void Render_NoticeUI(gfx::Device* pDevice, MainSystem* p) {
    ST_NoticeUI& notice = p->NoticeUIST;
    if (notice.NoticeCounter <= 0) return;
    ui::Dialog& dlg = notice.NoticeDialog;
    if (notice.NoticeCounter < kNoticeFadeFrames)
        if (ui::Static* s = dlg.GetStatic(notice.NoticeStaticId))
            s->SetTextColor(NoticeColorAt(notice.NoticeCounter));
    if (pDevice) dlg.Init(pDevice);
    dlg.OnRender(1.0f);
    // Counting happens only when the notice is drawn, so its length follows the frame rate: 300
    // frames are five seconds at 60 a second.
    --notice.NoticeCounter;
}

void render_communication_msg(nowarea* a) {
    // Any other number draws nothing and leaves CommDeadline as it was.
    if (a->CommTextNo != 1) return;
    GameTextUI_Render(a, 21, MissionStartText().c_str(), "a", "Tester.Tirvane");
    // Eight seconds from the moment of drawing; render_communication compares the clock with it.
    a->CommDeadline = sys::timeGetTime() + 8000;
}

void render_communication(gfx::Device* d, MainSystem* p, nowarea* a, twodimpic* rhw) {
    MsgJudge(a);
    twodimpic* quads = &rhw[2];
    if (a->CommState == CommState_Scripted || a->CommState == CommState_BuiltIn) {
        // The window's frame and text go into its render target once; the target is shown
        // until the message's time is up.
        const bool target = a->CommRenderSurface && a->CommDepthSurface;
        if (target) {
            // The caller's target and depth surface are kept here and put back together below, or
            // the rest of the frame would be drawn into the message texture.
            p->SavedRenderTarget = d->GetRenderTarget();
            p->SavedDepthStencil = d->GetDepthStencilSurface();
            d->SetRenderTarget(a->CommRenderSurface);
            d->SetDepthStencilSurface(a->CommDepthSurface);
            // Removes the previous message, whose frame and text would otherwise remain under the
            // new one.
            d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
            d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
            d->SetTexture(0, a->BattleTexture[5]);
            if (quads->pVB && quads->pIB) DrawWindowQuad(d, quads, 0);
        }
        if (a->CommState == CommState_Scripted) {
            MsgRender(a);
        } else {
            render_communication_msg(a);
        }
        if (target) {
            d->SetRenderTarget(p->SavedRenderTarget);
            d->SetDepthStencilSurface(p->SavedDepthStencil);
        }
        // The showing branch below runs in this same frame, so a message appears without a frame's
        // delay.
        a->CommState = CommState_Showing;
    }
    if (a->CommState == CommState_Showing) {
        // Clears depth only: the picture stays, and nearer scene geometry cannot hide the window.
        d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
        d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
        d->SetTexture(0, a->CommRenderTarget);
        if (quads->pVB && quads->pIB) DrawWindowQuad(d, quads, 4);
        // The window stays in the frame its time runs out in (the clock wraps).
        if (static_cast<int32_t>(sys::timeGetTime() - a->CommDeadline) > 0)
            a->CommState = CommState_Idle;
    }
}
