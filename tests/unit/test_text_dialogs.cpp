// The battle's text overlays on the headless backend: which texts are drawn where, in which
// face and colour and into which target; the notice's run and fade on drawn frames; the
// message window's render target and its time on the fake clock; and the edit box's events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "battle/battle_messages.h"
#include "core/graphics.h"
#include "records/mission_records.h"
#include "files.h"
#include "platform/null/null_backend.h"
#include "platform/null/ui_null.h"
#include "render/text_dialogs.h"
#include "sys.h"
#include "ui.h"

namespace {

using nullgfx::Record;
using nullui::DrawnText;

// Source literals here are UTF-8, while the game's record texts are CP932, so Japanese text is
// converted before it goes in and compared in UTF-8 when it comes out. Plain ASCII is the same
// bytes in both and is passed unconverted.
std::string Sjis(const char* utf8) { return files::Utf8ToCp932(utf8); }

// Holds the device and the two state objects the dialogs work on. p and a are made by the member
// initialisers, so they exist before SetUp runs; the device is made in SetUp, after the headless
// platform has been reset.
struct TextDialogs : ::testing::Test {
    std::unique_ptr<gfx::Device> device;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    void SetUp() override {
        nullsys::ResetAll();
        device = gfx::CreateDevice({}, nullptr);
        Dialog_Initialize(device.get(), p, a);
        nullui::ClearDrawn();
    }
    // The dialogs are released while the device and both state objects still exist. Recording, the
    // log and the drawn texts belong to the headless backend rather than to the fixture, so they
    // are put back here or the next test would start with them.
    void TearDown() override {
        Dialog_Release(device.get(), p, a);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        device.reset();
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        nullui::ClearDrawn();
    }
    // Copies the list before clearing it, so a call returns just the texts drawn since the last
    // take. Tests that render in a loop rely on this to see one frame at a time.
    std::vector<DrawnText> TakeDrawn() {
        std::vector<DrawnText> d = nullui::Drawn();
        nullui::ClearDrawn();
        return d;
    }
};

TEST_F(TextDialogs, FacesStandInForTheGameFaceNames) {
    struct Case {
        const char* face;
        int weight;
        const char* family;
    } cases[] = {
        {"MS UI Gothic", 600, "IPAPGothic"},  {"MS UI Gothic", 500, "IPAPGothic"},
        {"Arial Black", 600, "DejaVu Sans"},  {"Arial", 600, "DejaVu Sans"},
        {"Comic Sans MS", 400, "DejaVu Sans"}, {"Courier New", 400, "DejaVu Sans Mono"},
        {"No Such Face", 400, "IPAPGothic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::FontFamily(ui::GetFont(c.face, 20, c.weight)), c.family) << c.face;
    // The same face, height and weight must give back the same font pointer, while one pixel of
    // height is enough to give another.
    EXPECT_EQ(ui::GetFont("Arial", 20, 400), ui::GetFont("Arial", 20, 400));
    EXPECT_NE(ui::GetFont("Arial", 20, 400), ui::GetFont("Arial", 21, 400));
}

// Each layout shows its lines at its places; the hidden ones draw nothing.
TEST_F(TextDialogs, LayoutsPlaceTheirLines) {
    struct Line {
        const char* text;
        int x, y, height;
    };
    // In this table a second digit of 2 adds the second line and a first digit of 2 adds the
    // third, so 11 shows one line and 22 all three. The first line also moves from x 25 to 26, and
    // the second from 30 to 46, when the third is shown.
    struct Case {
        int flag;
        std::vector<Line> want;
    } cases[] = {
        {11, {{"one", 25, 8, 18}}},
        {12, {{"one", 25, 8, 18}, {"two", 30, 30, 18}}},
        {21, {{"one", 26, 8, 18}, {"three", 230, 62, 17}}},
        {22, {{"one", 26, 8, 18}, {"two", 46, 30, 18}, {"three", 230, 62, 17}}},
    };
    // The dialog is not reset between cases, so each layout must also undo the one before it: 21
    // comes straight after 12 and has to hide the second line again.
    for (const Case& c : cases) {
        GameTextUI_Render(a, c.flag, "one", "two", "three");
        const auto d = TakeDrawn();
        ASSERT_EQ(d.size(), c.want.size()) << "layout " << c.flag;
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].text, c.want[i].text) << "layout " << c.flag;
            EXPECT_EQ(d[i].x, c.want[i].x) << "layout " << c.flag << " " << d[i].text;
            EXPECT_EQ(d[i].y, c.want[i].y) << "layout " << c.flag << " " << d[i].text;
            EXPECT_EQ(d[i].height, c.want[i].height);
            EXPECT_EQ(d[i].family, "IPAPGothic");
            EXPECT_EQ(d[i].colour, GameTextColor);
        }
    }
}

TEST_F(TextDialogs, AHiddenLineKeepsItsTextForALaterLayout) {
    // Layout 22 fills all three lines. Layout 21 then replaces the first and hides the second,
    // whose new text \"ignored\" must not be stored.
    GameTextUI_Render(a, 22, "first", "second", "who");
    GameTextUI_Render(a, 21, "again", "ignored", "who");
    nullui::ClearDrawn();
    // A layout not in the table draws what the lines hold: line 2 stays hidden.
    GameTextUI_Render(a, 5, "x", "y", "z");
    // Only the unknown layout's own drawing is left to take, since the earlier draws were cleared.
    // Its arguments x, y and z must not appear.
    auto d = TakeDrawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "again");
    EXPECT_EQ(d[1].text, "who");
    const ui::Static* line2 = a->GameTextUIST.TextDialog.GetStatic(6612);
    ASSERT_NE(line2, nullptr);
    EXPECT_EQ(line2->Text(), "second");
    EXPECT_FALSE(line2->Visible());
}

TEST_F(TextDialogs, RecordTextsAreConvertedFromCp932AndBounded) {
    const std::string jp = Sjis("敵機接近、迎撃せよ");
    GameTextUI_Render(a, 22, jp.c_str(), nullptr, Sjis("管制塔").c_str());
    auto d = TakeDrawn();
    ASSERT_EQ(d.size(), 2u);  // a missing line draws nothing
    EXPECT_EQ(d[0].text, "敵機接近、迎撃せよ");
    EXPECT_EQ(d[1].text, "管制塔");

    // The dialog's buffer holds 255 characters; a longer text is cut, not overrun.
    const std::string longLine(400, 'W');
    // W is one byte in CP932 and one character after conversion, so the 255 that remain measure
    // the buffer limit and not an effect of the conversion.
    GameTextUI_Render(a, 11, longLine.c_str(), "", "");
    d = TakeDrawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].text, std::string(255, 'W'));
}

TEST_F(TextDialogs, NoticeCodes) {
    struct Case {
        int code;
        const char* text;
        int counter;
    } cases[] = {
        {Notice_MissionStart, "Mission Start", 300},
        {Notice_MissionFailure, "Mission Failure", 360},
        {Notice_MissionComplete, "Mission Complete", 360},
        {Notice_Demolished, "Completely Demolished", 360},
    };
    for (const Case& c : cases) {
        NoticeUI_TextSetting(p, c.code);
        // The counter is read before the first render, because each drawn frame takes one off it.
        EXPECT_EQ(p->NoticeUIST.NoticeCounter, c.counter) << c.text;
        Render_NoticeUI(device.get(), p);
        const auto d = TakeDrawn();
        ASSERT_EQ(d.size(), 1u) << c.text;
        EXPECT_EQ(d[0].text, c.text);
        EXPECT_EQ(d[0].family, "DejaVu Sans");
        EXPECT_EQ(d[0].height, 60);
        EXPECT_EQ(d[0].colour, NoticeColor);
        EXPECT_EQ(d[0].y, 190);
        // Centred across the 640 pixels (the headless face advances 30 pixels a letter).
        EXPECT_EQ(d[0].x, (640 - 30 * int(std::string(c.text).size())) / 2);
        EXPECT_EQ(d[0].targetWidth, 640u);
    }
    // Any other code changes nothing; 999 clears the text and stops the notice at once.
    NoticeUI_TextSetting(p, 5);
    // The last table case set 360 and was rendered once, which leaves 359. An unknown code must
    // neither restart nor stop that notice.
    EXPECT_EQ(p->NoticeUIST.NoticeCounter, 359);
    NoticeUI_TextSetting(p, Notice_Clear);
    EXPECT_EQ(p->NoticeUIST.NoticeCounter, 0);
    Render_NoticeUI(device.get(), p);
    EXPECT_TRUE(TakeDrawn().empty());
    EXPECT_EQ(p->NoticeUIST.NoticeDialog.GetStatic(6701)->Text(), "");
}

TEST_F(TextDialogs, ThePlaceholderNoticeIsNeverDrawn) {
    for (int i = 0; i < 5; ++i) Render_NoticeUI(device.get(), p);
    EXPECT_TRUE(TakeDrawn().empty());
}

// "Mission Start" stays 300 drawn frames: full strength while the counter is 60 or more
// (241 frames), then fading over the last 59, whatever the clock does.
TEST_F(TextDialogs, MissionStartRunsAndFadesOnDrawnFrames) {
    NoticeUI_TextSetting(p, Notice_MissionStart);
    std::vector<uint32_t> alpha;
    // Runs 20 frames past the notice's 300, so a notice that stayed too long would make the alpha
    // list too long as well.
    for (int i = 0; i < 320; ++i) {
        // Read before rendering, since the render both uses this value for the fade and counts it
        // down.
        const int counter = p->NoticeUIST.NoticeCounter;
        Render_NoticeUI(device.get(), p);
        const auto d = TakeDrawn();
        if (d.empty()) continue;
        ASSERT_EQ(d.size(), 1u);
        alpha.push_back(d[0].colour >> 24);
        EXPECT_EQ(d[0].colour & 0x00FFFFFFu, 0x009B9BFFu);
        // Halfway through the fade the alpha is 230 * 30 / 60 = 115.
        if (counter == 30) {
            EXPECT_EQ(d[0].colour >> 24, 115u);
        }
        sys::Sleep(1000);  // the clock plays no part
    }
    ASSERT_EQ(alpha.size(), 300u);
    // Frame i is drawn with the counter at 300 - i, so frame 240 is the last one at 60 and still
    // has the full alpha of 230.
    for (size_t i = 0; i < 241; ++i) EXPECT_EQ(alpha[i], 230u) << i;
    // Frame 241 has the counter at 59, giving 226 in integer division; frame 299 has it at 1,
    // giving 3. The notice therefore ends faint but not at zero.
    EXPECT_EQ(alpha[241], 230u * 59 / 60);
    EXPECT_EQ(alpha[299], 230u / 60);
    for (size_t i = 242; i < 300; ++i) EXPECT_LE(alpha[i], alpha[i - 1]);
    // A new notice starts at full strength again.
    NoticeUI_TextSetting(p, Notice_MissionComplete);
    Render_NoticeUI(device.get(), p);
    // Compares the whole colour word, so an alpha left over from the end of the fade would be
    // caught.
    EXPECT_EQ(TakeDrawn().at(0).colour, NoticeColor);
}

TEST_F(TextDialogs, WordBreakKeepsLinesInsideTheRectangle) {
    ui::Font* f = ui::GetFont("Comic Sans MS", 20, 400);  // 10 pixels a Latin letter here
    // The rectangle is 110 wide and 50 high. \"alpha beta\" takes 100 pixels and \" gamma\" would
    // bring it to 160, so it breaks; \"gamma delta\" takes exactly 110 and still fits. Lines are
    // 20 apart, so a third would run from 90 to 110, past the bottom at 100.
    ui::DrawTextInRect(device.get(), f, "alpha beta gamma delta epsilon zeta", 100, 50, 110, 50,
                       0xFFFFFFFFu, ui::DT_WORDBREAK);
    auto d = TakeDrawn();
    ASSERT_EQ(d.size(), 2u);  // the third line would end below the rectangle
    EXPECT_EQ(d[0].text, "alpha beta");
    EXPECT_EQ(d[1].text, "gamma delta");
    EXPECT_EQ(d[0].y, 50);
    EXPECT_EQ(d[1].y, 70);
    // Japanese breaks between characters.
    ui::DrawTextInRect(device.get(), f, "あいうえおかきくけこ", 0, 0, 100, 100, 0xFFFFFFFFu,
                       ui::DT_WORDBREAK);
    // There are no spaces to break at. Five characters fit in the 100 pixels and a sixth does not,
    // so the expected split needs an advance of more than 16 and at most 20 pixels.
    d = TakeDrawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "あいうえお");
    EXPECT_EQ(d[1].text, "かきくけこ");
}

TEST_F(TextDialogs, DisabledStaticsDrawGrey) {
    ui::Dialog dlg;
    dlg.Init(device.get());
    dlg.SetFont(0, "Comic Sans MS", 16, 400);
    ui::Static* s = dlg.AddStatic(10110, "127.0.0.1", 10, 20, 200, 16);
    ASSERT_NE(s, nullptr);
    // An id can be used once in a dialog: the second add gives null and the first static keeps its
    // text and place.
    EXPECT_EQ(dlg.AddStatic(10110, "again", 0, 0, 1, 1), nullptr);
    s->SetTextColor(0xFFFFFFC8u);
    s->SetTextFormat(ui::DT_SINGLELINE | ui::DT_RIGHT);
    s->SetEnabled(false);
    dlg.OnRender(1.0f);
    auto d = TakeDrawn();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].colour, ui::Static::kDisabledColour);
    // Nine characters of 8 pixels are 72 wide, so the text starts at 210 - 72 = 138. The grey
    // expected above replaces the colour set on the static.
    EXPECT_EQ(d[0].x, 10 + 200 - 9 * 8);  // right-aligned
}

// --- the message window ---

struct MessageWindow : TextDialogs {
    // Zeroed from the start because googletest runs TearDown even when SetUp skips or fails, so
    // the release calls can be reached before InitFVF has filled any of these.
    DB_Status db{};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    gfx::Texture* atlas = nullptr;
    void SetUp() override {
        TextDialogs::SetUp();
        // The working directory belongs to the whole process and is not changed back afterwards.
        // Without the data tree the tests are skipped, not failed.
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
        // InitFVF is given no device as an argument, so the global is set before the call.
        // TearDown clears it again before the device is destroyed.
        pDevice = device.get();
        ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
        a->CommRenderTarget = device->CreateRenderTarget(461, 83);
        a->CommRenderSurface = a->CommRenderTarget->GetSurfaceLevel0();
        // The depth surface is larger than the 461×83 target in both directions, as Direct3D 9
        // requires of a depth buffer used with a colour target.
        a->CommDepthSurface = device->CreateDepthStencilSurface(512, 128);
        atlas = a->BattleTexture[5];
        ASSERT_NE(atlas, nullptr);
        // A known start time makes the deadlines exact numbers. Recording starts after the
        // textures and targets are made, so the log holds nothing from the set-up.
        nullsys::SetTime(1000);
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        // Frees the messages no frame has taken. The head is moved on before the delete, since the
        // next pointer lives inside the message being freed.
        while (a->pBattleMsgList) {
            ST_BattleCommunicationMsg* m = a->pBattleMsgList;
            a->pBattleMsgList = m->pNext;
            delete m;
        }
        if (a->CommDepthSurface) a->CommDepthSurface->Release();
        if (a->CommRenderTarget) a->CommRenderTarget->Release();
        a->CommDepthSurface = nullptr;
        a->CommRenderSurface = nullptr;
        a->CommRenderTarget = nullptr;
        // These take the same area object, so the window's targets are released and cleared first.
        // The base TearDown comes last because it destroys p, a and the device.
        FreeDx(p, a, sky, rhw);
        ReleaseRunBuffers(p, a, sky, rhw);
        pDevice = nullptr;
        TextDialogs::TearDown();
    }
    std::vector<const Record*> Draws() {
        std::vector<const Record*> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(&r);
        return out;
    }
    // One drawn frame of the window; the draws it made.
    std::vector<Record> Frame() {
        // Clearing first leaves exactly one frame in the log, so a test can also read its target
        // changes from there after the call. The draws are returned as copies because the next
        // call clears the log again.
        nullgfx::ClearLog();
        render_communication(device.get(), p, a, rhw);
        std::vector<Record> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(r);
        return out;
    }
    void AddMessage(int type, int phase, int time, const char* l1, const char* l2,
                    const char* l3) {
        auto* m = new ST_BattleCommunicationMsg();
        m->MsgJudgeType = type;
        m->MsgPhaseNo = phase;
        m->MsgSetPhaseNo = MsgKeepPhase;
        m->MsgTime = time;
        // The texts are stored in CP932 like real records, and snprintf cuts one that is too long
        // for its field. The message is owned by the list from here on.
        snprintf(m->Msg1, sizeof m->Msg1, "%s", Sjis(l1).c_str());
        snprintf(m->Msg2, sizeof m->Msg2, "%s", Sjis(l2).c_str());
        snprintf(m->Msg3, sizeof m->Msg3, "%s", Sjis(l3).c_str());
        // Walks to the link that is still null, which is the list head itself when the list is
        // empty, so messages keep the order they were added in.
        ST_BattleCommunicationMsg** tail = &a->pBattleMsgList;
        while (*tail) tail = &(*tail)->pNext;
        *tail = m;
    }
};

TEST_F(MessageWindow, TheBuiltInMessageIsDrawnOnceIntoTheTargetAndShownFromIt) {
    // The message list stays empty: the state and the text number alone ask for the built-in
    // message.
    a->PhaseNo = 1;
    a->CommTextNo = 1;
    a->CommState = CommState_BuiltIn;
    const auto first = Frame();

    // Into the 461×83 target: the frame cell of the atlas, then the texts.
    std::vector<uint32_t> targets;
    for (const Record& r : nullgfx::Log())
        if (r.kind == Record::SetRenderTarget) targets.push_back(r.targetWidth);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], 461u);
    EXPECT_EQ(targets[1], 640u);  // the back buffer again
    // Texts are recorded by the headless UI and not as draws, so the two draws are the frame cell
    // and the finished window.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].texture[0], atlas->Id());
    EXPECT_EQ(first[0].fvf, gfx::FVF_VERTEXRHW);
    auto v = nullgfx::RhwVertices(first[0]);
    // Six vertices make the two triangles of a rectangle; vertex 0 is its top-left corner and
    // vertex 4 its bottom-right one.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].x, 2.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_EQ(v[4].x, 461.0f);
    EXPECT_EQ(v[4].y, 82.0f);
    const auto texts = TakeDrawn();
    // Two texts at these places match layout 21: the first line and the third, with the second
    // hidden.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ミッション開始");
    EXPECT_EQ(texts[0].x, 26);
    EXPECT_EQ(texts[0].y, 8);
    EXPECT_EQ(texts[1].text, "Tester.Tirvane");
    EXPECT_EQ(texts[1].x, 230);
    EXPECT_EQ(texts[1].y, 62);
    for (const DrawnText& t : texts) {
        // The target size stored with each text shows that it was drawn while the small target was
        // still set, before the switch back to the back buffer.
        EXPECT_EQ(t.targetWidth, 461u);
        EXPECT_EQ(t.targetHeight, 83u);
    }
    // Then shown from the target at (177, 2)–(638, 86), at half opacity.
    EXPECT_EQ(first[1].texture[0], a->CommRenderTarget->Id());
    EXPECT_EQ(first[1].fvf, gfx::FVF_VERTEXRHW);
    v = nullgfx::RhwVertices(first[1]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].x, 177.0f);
    EXPECT_EQ(v[0].y, 2.0f);
    EXPECT_EQ(v[4].x, 638.0f);
    EXPECT_EQ(v[4].y, 86.0f);
    EXPECT_EQ(v[0].color >> 24, 128u);
    EXPECT_EQ(a->CommState, CommState_Showing);
    EXPECT_EQ(a->CommDeadline, 1000u + 8000u);

    // Later frames only show the target; the texts are not drawn again.
    const auto later = Frame();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].texture[0], a->CommRenderTarget->Id());
    EXPECT_TRUE(TakeDrawn().empty());
}

// A message of 5000 ms stays up to the first frame after its 5000 ms and goes in the next.
TEST_F(MessageWindow, AScriptedMessageStaysItsTimeOnTheClock) {
    a->PhaseNo = 5;
    // The message's phase equals the area's PhaseNo, and the first frame takes it.
    AddMessage(1, 5, 5000, "目標を破壊せよ", "繰り返す", "司令部");
    ASSERT_EQ(Frame().size(), 2u);
    auto texts = TakeDrawn();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "目標を破壊せよ");
    EXPECT_EQ(texts[1].text, "繰り返す");
    EXPECT_EQ(texts[1].x, 46);
    EXPECT_EQ(texts[1].y, 30);
    EXPECT_EQ(texts[2].text, "司令部");
    // The message has left the list as soon as it is shown. Later frames need only the target it
    // was drawn into.
    EXPECT_EQ(a->pBattleMsgList, nullptr);

    // At exactly 6000 the message is still up and at 6001 it ends, so the deadline itself still
    // counts as showing time.
    nullsys::SetTime(1000 + 5000);
    EXPECT_EQ(Frame().size(), 1u);
    EXPECT_EQ(a->CommState, CommState_Showing);
    nullsys::SetTime(1000 + 5001);
    EXPECT_EQ(Frame().size(), 1u);  // still drawn in the frame its time runs out in
    EXPECT_EQ(a->CommState, CommState_Idle);
    EXPECT_TRUE(Frame().empty());
}

// The deadline is compared across the clock's wrap.
TEST_F(MessageWindow, TheDeadlineHoldsAcrossTheClockWrap) {
    nullsys::SetTime(0xFFFFF000u);
    a->CommTextNo = 1;
    a->CommState = CommState_BuiltIn;
    Frame();
    // The clock starts 4096 ms before its wrap, so the deadline of 8000 ms later is 3904.
    EXPECT_EQ(a->CommDeadline, 0xFFFFF000u + 8000u);  // wrapped past zero
    // The clock now reads far above 3904 as a plain number, and a direct comparison would end the
    // message at once. Only the wrapped difference shows 7900 ms left.
    nullsys::SetTime(0xFFFFF000u + 100u);
    Frame();
    EXPECT_EQ(a->CommState, CommState_Showing);
    nullsys::SetTime(0xFFFFF000u + 8001u);
    Frame();
    EXPECT_EQ(a->CommState, CommState_Idle);
}

// --- edit boxes ---

struct EditEvents {
    std::vector<std::pair<uint32_t, std::string>> got;
    // A static function, so it can be handed over as a plain callback; the object it fills comes
    // back through user. The text is copied at the moment of the event, since the box goes on
    // changing.
    static void Callback(uint32_t event, int id, ui::Control* c, void* user) {
        auto* self = static_cast<EditEvents*>(user);
        self->got.emplace_back(event, c ? c->Text() : std::string());
        EXPECT_EQ(id, 5557);
    }
};

TEST_F(TextDialogs, EditBoxTypingRaisesItsEvents) {
    // Declared before the dialog and therefore destroyed after it, so the callback's target
    // outlives the dialog that calls it.
    EditEvents events;
    ui::Dialog dlg;
    dlg.Init(device.get());
    dlg.SetCallback(&EditEvents::Callback, &events);
    ui::EditBox* box = dlg.AddEditBox(5557, "20", 10, 10, 200, 24);
    ASSERT_NE(box, nullptr);
    // The limit counts characters, not bytes: \"200五\" is full at four characters although it
    // takes six bytes in UTF-8.
    box->SetMaxChars(4);
    // The messages below name no control, so they reach this box only through the focus.
    ui::SetFocus(box);
    ASSERT_TRUE(box->HasFocus());

    // Each step starts from the text and caret the one before it left, so their order matters.
    // After the left arrow the caret stands before 五 and backspace removes the last 0; after Home,
    // delete removes the 2. Return raises an event without changing the text.
    struct Step {
        uint32_t msg;
        uint64_t w;
        const char* text;  // the box's text after the step
        int events;        // events raised by the step
    } steps[] = {
        {sys::WM_CHAR, '0', "200", 1},
        {sys::WM_CHAR, U'五', "200五", 1},
        {sys::WM_CHAR, 'x', "200五", 0},  // full
        {sys::WM_KEYDOWN, sys::VK_LEFT, "200五", 0},
        {sys::WM_KEYDOWN, sys::VK_BACK, "20五", 1},
        {sys::WM_KEYDOWN, sys::VK_HOME, "20五", 0},
        {sys::WM_KEYDOWN, sys::VK_BACK, "20五", 0},  // nothing before the caret
        {sys::WM_KEYDOWN, sys::VK_DELETE, "0五", 1},
        {sys::WM_CHAR, 0x08, "0五", 0},  // control characters come as key-downs
        {sys::WM_KEYDOWN, sys::VK_RETURN, "0五", 1},
    };
    for (const Step& s : steps) {
        const size_t before = events.got.size();
        DXUTStaticWndProc(s.msg, s.w, 0);
        EXPECT_EQ(box->Text(), s.text) << "after message " << s.msg << " " << s.w;
        EXPECT_EQ(events.got.size() - before, size_t(s.events)) << s.msg << " " << s.w;
    }
    ASSERT_FALSE(events.got.empty());
    EXPECT_EQ(events.got.back().first, ui::EVENT_EDITBOX_STRING);
    EXPECT_EQ(events.got.back().second, "0五");
    EXPECT_EQ(events.got.front().first, ui::EVENT_EDITBOX_CHANGE);

    // A disabled box loses the keyboard and takes nothing.
    box->SetEnabled(false);
    EXPECT_EQ(ui::Focus(), nullptr);
    DXUTStaticWndProc(sys::WM_CHAR, 'z', 0);
    EXPECT_EQ(box->Text(), "0五");
}

TEST_F(TextDialogs, AFocusedBoxGoingAwayLeavesNoFocus) {
    {
        // The dialog is destroyed at the end of this block while its box has the focus, so the
        // focus pointer must be cleared with it. The key sent afterwards would otherwise reach a
        // freed control.
        ui::Dialog dlg;
        dlg.Init(device.get());
        ui::SetFocus(dlg.AddEditBox(5558, "", 0, 0, 100, 20));
        ASSERT_NE(ui::Focus(), nullptr);
    }
    EXPECT_EQ(ui::Focus(), nullptr);
    EXPECT_EQ(DXUTStaticWndProc(sys::WM_CHAR, 'a', 0), 0);
}

}  // namespace
