// Main menu and save slots: keys, the opening of the panels, and the drawing.
#include "screens/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/mission_files.h"
#include "core/random.h"
#include "core/save_data.h"
#include "records/main_flags.h"
#include "core/sound.h"
#include "sys.h"

namespace {

// Runs the main menu as a small state machine over MenuLevel: items, panel, confirmation, result
// box. Each frame Menu_Main handles the keys, updates how far panel and confirmation have opened,
// and draws, so a key shows its effect in the same frame. MenuItem, MenuSub and MenuConfirm hold
// the cursor of the first three levels, and both keys and drawing work from them. Menu_Initialize
// must run first, as it sets the opening steps; a choice of mission, shop or title leaves through
// Menu_MoveFrag, which sets MainFlag.
constexpr float kTex = 1.0f / 512.0f;  // texels of the 512×512 menu picture

constexpr Color4 Green(float a) { return {0.2f, 0.6f, 0.2f, a}; }
constexpr Color4 kRed{0.9f, 0.2f, 0.2f, 0.9f};

// A key acts when its edge word is 1: cursor sound, and the word is marked seen.
bool Take(MainSystem* p, int* key) {
    // Marking the word 2 keeps one press from acting twice, even when several handlers ask for the
    // same key.
    if (*key != 1) return false;
    SoundPlay_Kursor(p);
    *key = 2;
    return true;
}

bool IsSlotItem(int item) { return item == MenuItem_Save || item == MenuItem_Load; }

void BackToItems(MainSystem* p) {
    p->MenuLevel = MenuLevel_Items;
    p->MenuSub = 0;
}

// MenuSub stays on the chosen slot; MenuConfirm must be 0 so that the next confirmation starts on
// its first caption.
void BackToPanel(MainSystem* p) {
    p->MenuLevel = MenuLevel_Panel;
    p->MenuConfirm = 0;
}

void OpenPanel(MainSystem* p) {
    p->MenuLevel = MenuLevel_Panel;
    LoadFile_SaveData_Load_inST2_Main(p);
}

// Right or decide on the panel of mission, shop or title: the first caption carries out the
// choice (the menu stays at this level until the state machine leaves), the second goes back.
void ChoicePanelDecide(MainSystem* p) {
    if (p->MenuSub != 0) {
        BackToItems(p);
        return;
    }
    // Menu_MoveFrag may refuse, for a missing mission or an unset shop entry; MainFlag then stays
    // as it was and the panel remains open.
    Menu_MoveFrag(p, p->MenuItem == MenuItem_Mission ? 0 : p->MenuItem == MenuItem_Shop ? 1 : 2);
}

// Right or decide on a slot: on to the confirmation, except that a slot without a usable save
// cannot be loaded.
void SlotPanelDecide(MainSystem* p) {
    const int s = std::clamp(p->MenuSub, 0, SAVE_SLOT_COUNT - 1);
    // Only loading needs a saved slot; saving into an empty one goes on to the confirmation.
    if (p->MenuItem == MenuItem_Load && p->SaveSlotHeaders[s].SlotState != SlotState_Saved) return;
    p->MenuLevel = MenuLevel_Confirm;
}

// Right or decide on the confirmation: the first caption saves or loads and shows the result
// box, the second goes back to the slots.
void ConfirmDecide(MainSystem* p) {
    if (p->MenuConfirm != 0) {
        BackToPanel(p);
        return;
    }
    // The level changes before the work, so the result box appears on success and failure alike.
    // MenuResult is 0 only for a completed save or load.
    p->MenuLevel = MenuLevel_Result;
    if (p->MenuItem == MenuItem_Save)
        p->MenuResult = LoadFile_SaveData_Save2(p, p->MenuSub) == 0 ? 0 : 1;
    else
        p->MenuResult = LoadFile_SaveData_Load2(p, p->MenuSub) == SaveLoad_Done ? 0 : 1;
}

// --- drawing ---

Pos2 P2(float x, float y) { return {x, y}; }

// A quad of the menu picture: screen top-left and size, texture rectangle in texels.
void Quad(gfx::Device* d, const MainSystem* p, float x, float y, float w, float h, float u0, float v0,
          float u1, float v1, Color4 c) {
    Render_RHW_Full(d, P2(x, y), P2(x + w, y + h), P2(u0 * kTex, v0 * kTex), P2(u1 * kTex, v1 * kTex), c,
                    p->MenuTexture[0]);
}

// A solid quad: one texel of the picture's white corner.
void Solid(gfx::Device* d, const MainSystem* p, float x, float y, float w, float h, Color4 c) {
    // Connector lines have length 0 while a panel is closed, and this drops them.
    if (w <= 0.0f || h <= 0.0f) return;
    // Both texture corners are the same point, the middle of texel 1, so the whole quad takes one
    // texel tinted by c.
    Render_RHW_Full(d, P2(x, y), P2(x + w, y + h), P2(1.5f * kTex, 1.5f * kTex), P2(1.5f * kTex, 1.5f * kTex),
                    c, p->MenuTexture[0]);
}

void HLine(gfx::Device* d, const MainSystem* p, float x, float y, float length) {
    Solid(d, p, x, y, length, 1.0f, Green(0.9f));
}
void VLine(gfx::Device* d, const MainSystem* p, float x, float y, float length) {
    Solid(d, p, x, y, 1.0f, length, Green(0.9f));
}

// The money and the date on a panel at (x, y), when it shows them.
void PanelNumbers(gfx::Device* d, MainSystem* p, float x, float y, Color4 c, const ST_DatePoint& when,
                  double money, bool withDate) {
    if (withDate) {
        bool negative = false;
        const int64_t shown = Menu_MoneyShown(money, &negative);
        // The digits carry no minus sign, so a debt shows as red; the caller's alpha is kept so
        // that the number fades with its panel.
        const Color4 mc = negative ? Color4{kRed.r, kRed.g, kRed.b, c.a} : c;
        Menu_Render_Num(d, p, P2(x + 188, y + 18), mc, shown, 7);
        Menu_Render_Num(d, p, P2(x + 64, y + 31), c, when.Year, 4);
        Menu_Render_Num(d, p, P2(x + 88, y + 31), c, when.Month, 2);
        Menu_Render_Num(d, p, P2(x + 112, y + 31), c, when.Day, 2);
        Menu_Render_Num(d, p, P2(x + 148, y + 31), c, when.Hour, 2);
        Menu_Render_Num(d, p, P2(x + 176, y + 31), c, when.Minute, 2);
    }
}

void ItemCaptions(gfx::Device* d, MainSystem* p) {
    const float P = p->MenuPanelOpen;
    for (int n = 0; n < 5; ++n) {
        // Captions beside the chosen one dim as the panel opens: 0.9 at P 0, 0.65 at 0.5, 0.4 at
        // 1.
        const float a = (n == p->MenuItem || p->MenuLevel == MenuLevel_Items) ? 0.9f : 0.4f + 0.5f * (1.0f - P);
        Quad(d, p, 20, 20 + 30.0f * n, 131, 22, 16, 5 + 27.0f * n, 147, 27 + 27.0f * n, Green(a));
    }
}

void TwoCaptions(gfx::Device* d, MainSystem* p, float x, float y, float alpha) {
    Quad(d, p, x, y, 131, 22, 16, 140, 147, 162, Green(alpha));
    Quad(d, p, x, y + 30, 131, 22, 16, 167, 147, 189, Green(alpha));
}

void ItemPanel(gfx::Device* d, MainSystem* p) {
    const float P = p->MenuPanelOpen, C = p->MenuConfirmOpen;
    const int i = p->MenuItem;
    if (!IsSlotItem(i)) {
        TwoCaptions(d, p, 220, 20 + 30.0f * i, 0.9f * P);
        return;
    }
    // The current state: money now and the date the panel opened.
    const float cy = 30.0f * i - 40;
    Quad(d, p, 220, cy, 204, 49, 154, 113, 358, 162, Green(0.9f * P));
    PanelNumbers(d, p, 220, cy, Green(0.9f * P), p->NowDatePoint, p->Money, true);
    for (int n = 0; n < SAVE_SLOT_COUNT; ++n) {
        // The dimming applies only at the confirmation level; in the result box the slots are
        // bright again.
        const float a = (n == p->MenuSub || p->MenuLevel != MenuLevel_Confirm) ? 0.9f : 0.4f + 0.5f * (1.0f - C);
        const Color4 c = Green(a * P);
        const float y = 20 + 30.0f * i + 60.0f * n;
        const ST_DatePoint& h = p->SaveSlotHeaders[n];
        const bool saved = h.SlotState == SlotState_Saved;
        if (saved) Quad(d, p, 220, y, 204, 49, 154, 5, 358, 54, c);
        else Quad(d, p, 220, y, 204, 49, 154, 59, 358, 108, c);
        Menu_Render_Num(d, p, P2(220 + 40, y + 6), c, n + 1, 1);
        // saved decides whether money and date are printed, so header values of an unsaved slot do
        // not show.
        PanelNumbers(d, p, 220, y, c, h, h.Money, saved);
    }
}

void Cursor(gfx::Device* d, MainSystem* p) {
    const int i = p->MenuItem, s = p->MenuSub, k = p->MenuConfirm;
    float x, y;
    switch (p->MenuLevel) {
    case MenuLevel_Items: x = 17; y = 17 + 30.0f * i; break;
    case MenuLevel_Panel:
        x = 217;
        y = 17 + 30.0f * i + (IsSlotItem(i) ? 60.0f : 30.0f) * s;
        break;
    case MenuLevel_Confirm: x = 490; y = 17 + 30.0f * i + 60.0f * s + 30.0f * k; break;
    // Returning here also keeps the unset x and y from reaching Quad.
    default: return;  // none in the result box
    }
    Quad(d, p, x, y, 138, 28, 16, 276, 154, 304, {0.2f, 0.2f, 0.6f, Menu_BlinkAlpha(sys::timeGetTime())});
}

// A branch of connector lines at x from y: down 60 × (open − 0.5) while below 0.75, then 30
// down and across 100 × (open − 0.75).
void ShortBranch(gfx::Device* d, MainSystem* p, float x, float y, float open) {
    // Nothing until half open, so that the level line from Connectors leads. At 0.6 the branch is
    // 6 down; fully open it is 30 down and 25 across.
    if (open < 0.5f) return;
    if (open < 0.75f) {
        VLine(d, p, x, y, 60.0f * (open - 0.5f));
    } else {
        VLine(d, p, x, y, 30);
        HLine(d, p, x, y + 30, 100.0f * (open - 0.75f));
    }
}

void Connectors(gfx::Device* d, MainSystem* p) {
    const float P = p->MenuPanelOpen, C = p->MenuConfirmOpen;
    const int i = p->MenuItem, s = p->MenuSub;
    const float y = 31 + 30.0f * i;
    // 50 long when open, ending at x 210; the branches start at 185 and run 25, to end at the same
    // x.
    HLine(d, p, 160, y, 50.0f * P);
    if (!IsSlotItem(i)) {
        ShortBranch(d, p, 185, y, P);
    } else if (P >= 0.5f) {
        if (P < 0.75f) {
            // At P 0.6 the line is 48 down; from 0.75 on it has its full 240, enough for the four
            // slots below the first, whose own link is the level line above.
            VLine(d, p, 185, y, 480.0f * (P - 0.5f));
        } else {
            VLine(d, p, 185, y, 240);
            for (int m = 0; m < 4; ++m) HLine(d, p, 185, 91 + 30.0f * i + 60.0f * m, 100.0f * (P - 0.75f));
        }
    }
    const float cy = 31 + 30.0f * i + 60.0f * s;
    HLine(d, p, 433, cy, 50.0f * C);
    ShortBranch(d, p, 458, cy, C);
}

void ResultBox(gfx::Device* d, MainSystem* p) {
    Solid(d, p, 0, 0, 640, 480, {0, 0, 0, 0.8f});
    const float bx = 254.5f, by = 215.5f;
    Quad(d, p, bx, by, 131, 49, 154, 167, 285, 216, Green(0.9f));
    if (p->MenuItem == MenuItem_Save) Quad(d, p, bx + 18, by + 31, 30, 10, 294, 171, 324, 181, Green(0.9f));
    else Quad(d, p, bx + 18, by + 31, 30, 10, 332, 171, 363, 181, Green(0.9f));
    if (p->MenuResult == 0) Quad(d, p, bx + 53, by + 31, 60, 10, 294, 201, 354, 211, {0.2f, 0.2f, 0.9f, 0.9f});
    else Quad(d, p, bx + 61, by + 30, 36, 10, 294, 185, 332, 195, kRed);
}

// The drifting grid and the scan line over everything.
void ScreenLines(gfx::Device* d, MainSystem* p) {
    float u = static_cast<float>(sys::timeGetTime() % 10000u) / 10000.0f;
    // The picture slides 7 repeats across and 5 down in 10 seconds. Whole numbers hide the jump of
    // u from 1 back to 0, as long as the texture repeats.
    Render_RHW_Full(d, P2(0, 0), P2(640, 480), P2(-7.0f * u, 5.0f * u), P2(25.6f - 7.0f * u, 19.2f + 5.0f * u),
                    {0.2f, 0.2f, 0.99f, 0.2f}, p->MenuTexture[1]);
    u = static_cast<float>(sys::timeGetTime() % 10000u) / 10000.0f;
    // A band 40 high travels from above the screen until its lower edge nears y 600, so it is out
    // of sight at the end of each 10 seconds.
    Render_RHW_Full(d, P2(0, -40 + 600 * u), P2(640, 600 * u), P2(0, 0), P2(1, 1), {0.5f, 0.5f, 0.99f, 0.15f},
                    p->MenuTexture[2]);
    // One number is taken from Random_Next every frame, whether or not the extra band follows; a 0
    // adds a fainter one, 55 high, which therefore flickers.
    const int draw = Random_Next() % 3;
    if (draw == 0)
        Render_RHW_Full(d, P2(0, -55 + 600 * u), P2(640, 600 * u), P2(0, 0), P2(1, 1), {0.2f, 0.2f, 0.99f, 0.1f},
                        p->MenuTexture[2]);
}

}  // namespace

float Menu_BlinkAlpha(uint32_t time) {
    // Rises for 250 ms and falls for 250: 0.5 at 125, 1 at 250, 0.5 at 375.
    const uint32_t t = time % 500u;
    if (t < 250u) return static_cast<float>(time % 250u) / 250.0f;
    return 1.0f - static_cast<float>(t - 250u) / 250.0f;
}

int64_t Menu_MoneyShown(double Money, bool* negative) {
    *negative = Money < 0.0;
    if (!std::isfinite(Money)) return 0;
    double m = std::trunc(std::fabs(Money));
    // Reducing huge amounts first keeps the cast below in range, and the low seven digits come out
    // the same. 12345678.9 shows as 2345678.
    if (m >= 1e15) m = std::fmod(m, 1e7);
    return static_cast<int64_t>(m) % 10000000;
}

void Menu_Initialize(gfx::Device*, MainSystem* p, nowarea*) {
    p->MenuLevel = p->MenuItem = p->MenuSub = p->MenuConfirm = 0;
    p->MenuResult = 0;
    p->MenuPanelOpen = p->MenuConfirmOpen = 0.0f;
    // At 0.05 a frame a panel is fully open after about 20 frames.
    p->MenuPanelOpenStep = p->MenuConfirmOpenStep = 0.05f;
}

void Menu_MoveFrag(MainSystem* p, int SelectPoint) {
    // A mission without its directory is refused here, before its card, briefing and plane
    // selection.
    if (SelectPoint == 0 && !MissionLoad_MissionExists(p->MissionNo)) {
        std::printf("DataFile/Mission%.3d: the mission does not exist; the game stays in the main "
                    "menu\n",
                    p->MissionNo);
        return;
    }
    if (SelectPoint == 0) p->MainFlag = MainFlag_MissionNameInit;
    if (SelectPoint == 1 && p->ShopStockList[1] != NONE_777) p->MainFlag = MainFlag_ShopInit;
    if (SelectPoint == 2) p->MainFlag = MainFlag_OpeningInit;
}

void Menu_KeyMovement(MainSystem* p, keyflag* k) {
    // The level is read once, so a whole call follows the rules of the level it began with, even
    // when a key changes MenuLevel on the way.
    switch (p->MenuLevel) {
    case MenuLevel_Items:
        // The && lets the cursor move only when the key was taken; going past either end wraps
        // within 0 to 4.
        if (Take(p, &k->KeyUp) && --p->MenuItem < 0) p->MenuItem = 4;
        if (Take(p, &k->KeyDown) && ++p->MenuItem > 4) p->MenuItem = 0;
        if (Take(p, &k->KeyRight)) OpenPanel(p);
        if (Take(p, &k->KeyDecide)) OpenPanel(p);
        break;
    case MenuLevel_Panel:
        if (!IsSlotItem(p->MenuItem)) {
            if (Take(p, &k->KeyUp)) p->MenuSub = p->MenuSub == 0 ? 1 : 0;
            if (Take(p, &k->KeyDown)) p->MenuSub = p->MenuSub == 0 ? 1 : 0;
            if (Take(p, &k->KeyLeft)) BackToItems(p);
            if (Take(p, &k->KeyRight)) ChoicePanelDecide(p);
            if (Take(p, &k->KeyDecide)) ChoicePanelDecide(p);
        } else {
            if (Take(p, &k->KeyUp) && --p->MenuSub < 0) p->MenuSub = 4;
            if (Take(p, &k->KeyDown) && ++p->MenuSub > 4) p->MenuSub = 0;
            if (Take(p, &k->KeyLeft)) BackToItems(p);
            if (Take(p, &k->KeyRight)) SlotPanelDecide(p);
            if (Take(p, &k->KeyDecide)) SlotPanelDecide(p);
        }
        if (Take(p, &k->KeyCancel)) BackToItems(p);
        break;
    case MenuLevel_Confirm:
        if (Take(p, &k->KeyUp)) p->MenuConfirm = p->MenuConfirm == 0 ? 1 : 0;
        if (Take(p, &k->KeyDown)) p->MenuConfirm = p->MenuConfirm == 0 ? 1 : 0;
        if (Take(p, &k->KeyLeft)) BackToPanel(p);
        if (Take(p, &k->KeyRight)) ConfirmDecide(p);
        if (Take(p, &k->KeyDecide)) ConfirmDecide(p);
        if (Take(p, &k->KeyCancel)) BackToPanel(p);
        break;
    case MenuLevel_Result: {
        Take(p, &k->KeyUp);
        Take(p, &k->KeyDown);
        bool back = Take(p, &k->KeyLeft);
        // Take stands left of the || so that it runs for each key; the other way round, a first
        // hit would leave the remaining presses at 1 for the item list.
        back = Take(p, &k->KeyRight) || back;
        back = Take(p, &k->KeyDecide) || back;
        back = Take(p, &k->KeyCancel) || back;
        if (back) p->MenuLevel = p->MenuSub = p->MenuConfirm = 0;
        break;
    }
    default:
        break;
    }
}

void Menu_Main(gfx::Device* d, MainSystem* p, twodimpicRHW* rhw, keyflag* k) {
    Menu_KeyMovement(p, k);
    // Opens by steps but closes at once: the items level sets it to 0, with no closing movement.
    p->MenuPanelOpen =
        p->MenuLevel == MenuLevel_Items ? 0.0f : std::min(1.0f, p->MenuPanelOpen + p->MenuPanelOpenStep);
    // Also 0 in the result box, so the confirmation captions, still drawn there, have alpha 0.
    p->MenuConfirmOpen =
        p->MenuLevel != MenuLevel_Confirm ? 0.0f : std::min(1.0f, p->MenuConfirmOpen + p->MenuConfirmOpenStep);
    Menu_Render_Main(d, p, rhw);
}

void Menu_Render_Main(gfx::Device* d, MainSystem* p, twodimpicRHW*) {
    using gfx::RS;
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (d->BeginScene() != gfx::OK) return;
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    // Depth is not written; what is drawn later lies on top, so the order of the calls below
    // matters.
    d->SetRenderState(RS::ZWriteEnable, 0);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);

    ItemCaptions(d, p);
    // The comparison relies on the levels being numbered in the order they open.
    if (p->MenuLevel >= MenuLevel_Panel) ItemPanel(d, p);
    if (p->MenuLevel >= MenuLevel_Confirm)
        TwoCaptions(d, p, 493, 20 + 30.0f * p->MenuItem + 60.0f * p->MenuSub, 0.9f * p->MenuConfirmOpen);
    Cursor(d, p);
    Connectors(d, p);
    if (p->MenuLevel == MenuLevel_Result) ResultBox(d, p);
    ScreenLines(d, p);

    d->EndScene();
    d->Present();
}

void Menu_Render_Num(gfx::Device* d, MainSystem* p, Pos2 at, Color4 c, int64_t Num, int Figure) {
    d->SetTexture(0, p->MenuTexture[0]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    // Negating in unsigned arithmetic copes with the smallest int64_t; the sign itself is not
    // shown.
    uint64_t v = Num < 0 ? 0 - static_cast<uint64_t>(Num) : static_cast<uint64_t>(Num);
    for (int j = 0; j < Figure; ++j) {
        const float digit = static_cast<float>(v % 10u);
        v /= 10u;
        // at is the place of the ones digit; the others go left, 8 pixels each, and Figure fixes
        // their number: 42 in 4 places gives 0042, and digits beyond Figure are lost.
        const float x = at.x - 8.0f * j;
        Render_RHW_NoSettings(d, P2(x, at.y), P2(x + 8, at.y + 10), P2((8 + 8 * digit) * kTex, 488 * kTex),
                              P2((16 + 8 * digit) * kTex, 498 * kTex), c);
    }
}
