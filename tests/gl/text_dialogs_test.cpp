// The battle's text overlays through the real device: FreeType text in the message window's
// render target and on the screen where the window is shown, the centre notice across the
// middle of the screen, a Japanese line drawn with real glyphs, and the device state left as
// it was found.
#include <unistd.h>

#include <algorithm>

#include "core/graphics.h"
#include "files.h"
#include "gl_fixture.h"
#include "render/text_dialogs.h"
#include "ui.h"

namespace {

// A half-open rectangle: x1 and y1 lie just outside. A box from y 190 to 254 holds rows 190 to
// 253.
struct Box {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The base fixture supplies the device through D(), which may be null; each test then returns at
// once.
class TextDialogsGl : public gltest::GlTest {
protected:
    void TearDown() override {
        // The text textures belong to this test's device.
        ui::ReleaseDeviceObjects();
        GlTest::TearDown();
    }

    // Pixels of the back buffer (or the current target) matching a test, inside and outside
    // a box.
    template <class Pred>
    void Count(bool backBuffer, const Box& box, Pred pred, int* inside, int* outside) {
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        // If the read fails, the ASSERT leaves only this function and the caller's counts keep
        // their earlier values.
        ASSERT_TRUE(gldebug::ReadPixels(D(), backBuffer, &px, &w, &h));
        *inside = *outside = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // Four bytes per pixel, red first, with no padding between rows. At width 640 the
                // pixel (2, 1) starts at byte (640 + 2) * 4 = 2568.
                const uint8_t* q = &px[(size_t(y) * w + x) * 4];
                if (!pred(q[0], q[1], q[2])) continue;
                if (box.Contains(int(x), int(y)))
                    ++*inside;
                else
                    ++*outside;
            }
    }
};

bool Near(int v, int want, int tol) { return std::abs(v - want) <= tol; }

// With TIRVANE_SHOT_DIR set, the frames checked here are saved there for review.
void SaveShot(gfx::Device* d, const char* name) {
    if (const char* dir = std::getenv("TIRVANE_SHOT_DIR"))
        gldebug::SaveBackBuffer(d, std::string(dir) + "/" + name);
}

TEST_F(TextDialogsGl, MessageWindowTextInItsTargetAndOnTheScreen) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    DB_Status db{};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    // InitFVF takes no device argument, so the global has to be set before it is called.
    pDevice = D();
    ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
    // A result of 0 from InitFVF does not by itself show that this picture was loaded.
    ASSERT_NE(a->BattleTexture[5], nullptr);
    a->CommRenderTarget = D()->CreateRenderTarget(461, 83);
    a->CommRenderSurface = a->CommRenderTarget->GetSurfaceLevel0();
    // The depth surface is larger than the 461 by 83 target; one smaller than its colour target
    // could not be used with it.
    a->CommDepthSurface = D()->CreateDepthStencilSurface(512, 128);
    Dialog_Initialize(D(), p, a);

    // The overlay state of the battle frame: depth on, normal blending.
    Baseline2D();
    D()->SetRenderState(gfx::RS::ZEnable, 1);
    // On opaque black, a lit pixel can only come from the overlay, and a half-strength colour is
    // simply half its value.
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    a->CommTextNo = 1;
    a->CommState = 1;
    render_communication(D(), p, a, rhw);
    D()->EndScene();
    // One call takes CommState from 1 to 777, so the target and the screen can both be checked
    // after this single scene.
    EXPECT_EQ(a->CommState, 777);
    SaveShot(D(), "text_message_window.png");

    // On the screen: the window covers (177, 2)–(638, 86) and nothing else is lit; the text
    // shows at half strength, green, where its lines are.
    const Box window{177, 2, 638, 86};
    int in = 0, out = 0;
    // The threshold of 15 lets near-black pixels count as unlit.
    Count(true, window, [](int r, int g, int b) { return r + g + b > 15; }, &in, &out);
    EXPECT_GT(in, 461 * 83 / 2) << "the window's frame is shown";
    EXPECT_EQ(out, 0) << "nothing outside the window";
    // The window's corner plus the line's place in the target: x 203 to 349, y 10 to 28. The width
    // allows 20 pixels for each of the seven characters and 6 to spare.
    const Box line1Screen{177 + 26, 2 + 8, 177 + 26 + 7 * 20 + 6, 2 + 8 + 18};
    // Half of (155, 255, 155) over black is about (77, 127, 77). The outside count is not checked,
    // because the speaker's name has the same colour.
    Count(true, line1Screen,
          [](int r, int g, int b) { return Near(r, 77, 8) && Near(g, 127, 8) && Near(b, 77, 8); },
          &in, &out);
    EXPECT_GT(in, 60) << "the first line's letters at half strength";
    const Box speakerScreen{177 + 230, 2 + 62, 177 + 461, 2 + 62 + 17};
    Count(true, speakerScreen,
          [](int r, int g, int b) { return Near(r, 77, 8) && Near(g, 127, 8) && Near(b, 77, 8); },
          &in, &out);
    EXPECT_GT(in, 30) << "the speaker's letters";

    // In the target itself the letters are the text colour (155, 255, 155), at their places.
    D()->SetRenderTarget(a->CommRenderSurface);
    auto textColour = [](int r, int g, int b) {
        return Near(r, 155, 4) && Near(g, 255, 4) && Near(b, 155, 4);
    };
    const Box line1{26, 8, 26 + 7 * 20 + 6, 8 + 18};
    int inLine1 = 0, all = 0;
    Count(false, line1, textColour, &inLine1, &out);
    // Inside plus outside gives every text-coloured pixel in the target, whichever box was used
    // for counting.
    all = inLine1 + out;
    EXPECT_GT(inLine1, 120) << "ミッション開始 in the text colour";
    const Box speaker{230, 62, 461, 62 + 17};
    int inSpeaker = 0;
    Count(false, speaker, textColour, &inSpeaker, &out);
    EXPECT_GT(inSpeaker, 60) << "Tester.Tirvane in the text colour";
    // The boxes cover rows 8 to 25 and 62 to 78 and cannot share a pixel, so the sums agree only
    // if no such pixel lies elsewhere.
    EXPECT_EQ(inLine1 + inSpeaker, all) << "text-coloured pixels only on the two lines";
    D()->SetRenderTarget(D()->GetBackBuffer());

    // The records are destroyed last, because the release calls before them still take p and a.
    Dialog_Release(D(), p, a);
    FreeDx(p, a, sky, rhw);
    ReleaseRunBuffers(p, a, sky, rhw);  // the render targets too
    pDevice = nullptr;
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

TEST_F(TextDialogsGl, NoticeAcrossTheMiddleOfTheScreen) {
    if (!D()) return;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    Dialog_Initialize(D(), p, a);
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    NoticeUI_TextSetting(p, Notice_MissionComplete);
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    Render_NoticeUI(D(), p);
    D()->EndScene();
    SaveShot(D(), "text_notice.png");

    // (155, 155, 255) at alpha 230 over black.
    const Box band{0, 190, 640, 190 + 64};
    int in = 0, out = 0;
    // Alpha 230 of 255 over black turns 155 into about 140 and 255 into 230.
    Count(true, band,
          [](int r, int g, int b) { return Near(r, 140, 6) && Near(g, 140, 6) && Near(b, 230, 6); },
          &in, &out);
    EXPECT_GT(in, 2000) << "the notice's letters";
    EXPECT_EQ(out, 0);
    int lit = 0, litOut = 0;
    // A looser test than the one above: it also catches the faint edges of letters, which the
    // exact colour would miss.
    Count(true, band, [](int r, int g, int b) { return r + g + b > 30; }, &lit, &litOut);
    EXPECT_EQ(litOut, 0) << "nothing outside the notice's band";
    // Centred: the ink's left and right margins are about equal.
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    // The starting values lie outside the screen on the wrong sides, so a band without ink leaves
    // maxX at -1 and stops at the ASSERT below.
    int minX = 640, maxX = -1;
    for (int y = 190; y < 254; ++y)
        for (int x = 0; x < 640; ++x)
            if (px[(size_t(y) * w + x) * 4 + 2] > 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    // 639 - maxX is the right margin: ink from 100 to 539 has 100 columns free on each side.
    EXPECT_NEAR(minX, 639 - maxX, 8) << "ink from " << minX << " to " << maxX;
    EXPECT_GT(maxX - minX, 300) << "large letters";

    Dialog_Release(D(), p, a);
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

TEST_F(TextDialogsGl, JapaneseLineWithRealGlyphs) {
    if (!D()) return;
    ui::Font* f = ui::GetFont("MS UI Gothic", 18, 600);
    // The requested face resolves to this family, and the width and ink limits below depend on its
    // glyphs.
    ASSERT_EQ(ui::FontFamily(f), "IPAPGothic") << "install fonts-ipafont-gothic";
    // The line passes through CP932 and back, so the checks also depend on both conversions
    // keeping its ten characters.
    const std::string line = files::Cp932ToUtf8(files::Utf8ToCp932("敵編隊、北より接近中"));
    const int width = ui::TextWidth(f, line);
    // The ten characters must average between 14 and 22 pixels each.
    EXPECT_GT(width, 10 * 14);
    EXPECT_LT(width, 10 * 22);

    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    ui::DrawText(D(), f, line, 100, 200, 0xFFFFFFFFu);
    D()->EndScene();
    SaveShot(D(), "text_japanese_line.png");
    // The cell is the measured width by the font height, with 2 or 3 pixels around it for soft
    // edges.
    const Box cell{100 - 2, 200 - 2, 100 + width + 3, 200 + 18 + 3};
    int in = 0, out = 0;
    Count(true, cell, [](int r, int g, int b) { return r + g + b > 90; }, &in, &out);
    EXPECT_GT(in, 10 * 40) << "ten kanji and kana have ink";
    EXPECT_EQ(out, 0) << "ink stays in the line's cell";
    // Each character has ink in its own column band.
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    int bands = 0;
    // The measured width is cut into ten equal bands: at width 180, character 3 has columns 154 to
    // 171. Multiplying before dividing keeps the bands adjoining, and the last ends exactly at 100
    // + width.
    for (int c = 0; c < 10; ++c) {
        int ink = 0;
        for (int y = 198; y < 222; ++y)
            for (int x = 100 + c * width / 10; x < 100 + (c + 1) * width / 10; ++x)
                ink += px[(size_t(y) * w + x) * 4] > 90 ? 1 : 0;
        // A band counts only with more than 8 lit pixels, so a stray edge from a neighbour is not
        // enough. Red alone is read because the text is white.
        bands += ink > 8 ? 1 : 0;
    }
    EXPECT_EQ(bands, 10);
}

TEST_F(TextDialogsGl, TextLeavesTheDeviceStateAsFound) {
    if (!D()) return;
    Baseline2D();
    // If these states matched what the text drawing sets for itself, a missing restore would go
    // unnoticed.
    D()->SetRenderState(gfx::RS::ZEnable, 1);
    D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
    D()->SetRenderState(gfx::RS::FogEnable, 1);
    D()->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_SELECTARG2);
    D()->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_LINEAR);
    const std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    gfx::Texture* t = MakeTexture(2, 2, white);
    D()->SetTexture(0, t);
    D()->SetFVF(gfx::FVF_VERTEX2);
    // The getters supply the expected values, so the comparison is with what the device really
    // held before drawing.
    const uint32_t before[] = {D()->GetRenderState(gfx::RS::ZEnable),
                               D()->GetRenderState(gfx::RS::DestBlend),
                               D()->GetRenderState(gfx::RS::FogEnable),
                               D()->GetTextureStageState(0, gfx::TSS::ColorOp),
                               D()->GetSamplerState(0, gfx::SS::MagFilter),
                               D()->GetFVF()};
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    ui::DrawText(D(), ui::GetFont("Arial", 20, 400), "Altitude", 10, 10, 0xFFFF0000u);
    ui::FillRect(D(), 10, 40, 20, 20, 0xFF00FF00u);
    D()->EndScene();
    const uint32_t after[] = {D()->GetRenderState(gfx::RS::ZEnable),
                              D()->GetRenderState(gfx::RS::DestBlend),
                              D()->GetRenderState(gfx::RS::FogEnable),
                              D()->GetTextureStageState(0, gfx::TSS::ColorOp),
                              D()->GetSamplerState(0, gfx::SS::MagFilter),
                              D()->GetFVF()};
    // The printed index names the state that changed, in the order of the lists: 0 is ZEnable, 3
    // is ColorOp.
    for (size_t i = 0; i < sizeof before / sizeof before[0]; ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(D()->GetTexture(0), t);
    // This shows that drawing took place, so the state was not kept merely by doing nothing. The
    // region lies 2 pixels inside the rectangle from (10, 40) to (30, 60), away from its edges.
    EXPECT_TRUE(Region(12, 42, 28, 58, {0, 255, 0}, 2)) << "the filled rectangle";
    t->Release();
}

}  // namespace
