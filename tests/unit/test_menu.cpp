// The main menu: its keys as a table (level, cursor, key → level, cursors, the state chosen,
// sounds), a save and a load carried out through the menu, a save that fails shown as failed,
// the panels' opening, and the drawing of the slots and the digits on the recording device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "records/records.h"
#include "core/save_data.h"
#include "game/screen_states.h"
#include "platform/null/null_backend.h"
#include "save_root.h"
#include "screens/menu.h"

namespace {

// The test framework builds a new fixture for each test, so device, game state and keys start
// fresh every time.
struct Menu : ::testing::Test {
    // Destroyed with the fixture, after TearDown, so the textures can still be released there. p
    // is a plain pointer and is freed by hand.
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    // A key is 0 when up, 1 when pressed and 2 once the menu has acted on it.
    keyflag k{};
    // A second copy of the texture pointers, so that they can still be released after the menu's
    // own have been cleared.
    gfx::Texture* pictures[3] = {};

    void SetUp() override {
        MainSystem_Initialize(nullptr, p);
        Menu_Initialize(nullptr, p, nullptr);
        // Set after both initialisers, so the test starts in the menu whatever state they leave.
        p->MainFlag = MainFlag_Menu;
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        gfx::TextureData one{1, 1, 1, levels};
        for (int i = 0; i < 3; ++i) p->MenuTexture[i] = pictures[i] = device->CreateTexture(one);
    }
    void TearDown() override {
        // The log and the recording switch belong to the null backend and not to the fixture, so
        // they would carry over into the next test.
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        // Cleared before the textures are released and before MainSystem_Destroy, so p does not
        // hold a pointer to a released texture.
        for (auto*& t : p->MenuTexture) t = nullptr;
        for (gfx::Texture* t : pictures) t->Release();
        MainSystem_Destroy(p);
    }

    // Presses one key for one frame of key handling; returns the cursor sounds it made.
    int Press(int keyflag::*key) {
        // Setting the key back to 1 makes it a new press, even if the last frame marked it as
        // seen.
        k.*key = 1;
        const int before = p->KursorNext;
        Menu_KeyMovement(p, &k);
        // KursorNext runs in a cycle of three, so the difference is taken modulo 3: from 2 to 0 is
        // −2, which becomes 1. Three sounds in one press would read as none.
        return ((p->KursorNext - before) % 3 + 3) % 3;
    }
};

// Pointers to members let a table or a list name the key to press.
constexpr int keyflag::*kUp = &keyflag::KeyUp;
constexpr int keyflag::*kDown = &keyflag::KeyDown;
constexpr int keyflag::*kLeft = &keyflag::KeyLeft;
constexpr int keyflag::*kRight = &keyflag::KeyRight;
constexpr int keyflag::*kDecide = &keyflag::KeyDecide;
constexpr int keyflag::*kCancel = &keyflag::KeyCancel;

TEST_F(Menu, KeyTable) {
    saveroot::Root root;
    ASSERT_TRUE(root.ok());
    const struct {
        const char* what;
        // The state before the key: level, item cursor, slot or caption cursor, and the choice on
        // the confirmation.
        int level, item, sub, confirm;
        // slotSaved marks only the slot under the cursor as saved.
        bool slotSaved, stockEmpty;
        int keyflag::*key;
        int wantLevel, wantItem, wantSub, wantConfirm, wantFlag, sounds;
    } cases[] = {
        {"up from the first item wraps", 0, 0, 0, 0, false, false, kUp, 0, 4, 0, 0, MainFlag_Menu, 1},
        {"down from the last item wraps", 0, 4, 0, 0, false, false, kDown, 0, 0, 0, 0, MainFlag_Menu, 1},
        {"left on the item list does nothing", 0, 2, 0, 0, false, false, kLeft, 0, 2, 0, 0, MainFlag_Menu, 0},
        {"cancel on the item list does nothing", 0, 2, 0, 0, false, false, kCancel, 0, 2, 0, 0, MainFlag_Menu, 0},
        {"right opens the panel", 0, 3, 0, 0, false, false, kRight, 1, 3, 0, 0, MainFlag_Menu, 1},
        {"decide opens the panel", 0, 0, 0, 0, false, false, kDecide, 1, 0, 0, 0, MainFlag_Menu, 1},
        {"mission: go ahead", 1, 0, 0, 0, false, false, kDecide, 1, 0, 0, 0, MainFlag_MissionNameInit, 1},
        {"mission: the second caption goes back", 1, 0, 1, 0, false, false, kDecide, 0, 0, 0, 0, MainFlag_Menu, 1},
        {"mission panel: up switches the caption", 1, 0, 0, 0, false, false, kUp, 1, 0, 1, 0, MainFlag_Menu, 1},
        {"shop with stock", 1, 1, 0, 0, false, false, kRight, 1, 1, 0, 0, MainFlag_ShopInit, 1},
        {"shop with nothing left keeps the panel", 1, 1, 0, 0, false, true, kDecide, 1, 1, 0, 0, MainFlag_Menu, 1},
        {"title", 1, 4, 0, 0, false, false, kDecide, 1, 4, 0, 0, MainFlag_OpeningInit, 1},
        {"left closes a panel", 1, 4, 1, 0, false, false, kLeft, 0, 4, 0, 0, MainFlag_Menu, 1},
        {"cancel closes a panel", 1, 2, 3, 0, false, false, kCancel, 0, 2, 0, 0, MainFlag_Menu, 1},
        {"up from the first slot wraps", 1, 2, 0, 0, false, false, kUp, 1, 2, 4, 0, MainFlag_Menu, 1},
        {"down from the last slot wraps", 1, 3, 4, 0, false, false, kDown, 1, 3, 0, 0, MainFlag_Menu, 1},
        {"save on an empty slot asks", 1, 2, 2, 0, false, false, kDecide, 2, 2, 2, 0, MainFlag_Menu, 1},
        {"load of an empty slot is refused", 1, 3, 2, 0, false, false, kDecide, 1, 3, 2, 0, MainFlag_Menu, 1},
        {"load of a saved slot asks", 1, 3, 2, 0, true, false, kRight, 2, 3, 2, 0, MainFlag_Menu, 1},
        {"confirmation: down switches", 2, 2, 1, 0, false, false, kDown, 2, 2, 1, 1, MainFlag_Menu, 1},
        {"confirmation: left keeps the slot", 2, 2, 3, 1, false, false, kLeft, 1, 2, 3, 0, MainFlag_Menu, 1},
        {"confirmation: the second caption goes back", 2, 3, 3, 1, true, false, kDecide, 1, 3, 3, 0, MainFlag_Menu, 1},
        {"result box: up only sounds", 3, 2, 3, 0, false, false, kUp, 3, 2, 3, 0, MainFlag_Menu, 1},
        {"result box: right back to the items", 3, 3, 3, 1, false, false, kRight, 0, 3, 0, 0, MainFlag_Menu, 1},
        {"result box: cancel back to the items", 3, 2, 4, 0, false, false, kCancel, 0, 2, 0, 0, MainFlag_Menu, 1},
    };
    for (const auto& c : cases) {
        // All cases share one p, so everything a case can change is set again. A chosen mission,
        // for one, leaves MainFlag outside the menu.
        SCOPED_TRACE(c.what);
        k = keyflag{};
        p->MainFlag = MainFlag_Menu;
        p->MenuLevel = c.level, p->MenuItem = c.item, p->MenuSub = c.sub, p->MenuConfirm = c.confirm;
        for (auto& h : p->SaveSlotHeaders) h.SlotState = SlotState_NoFile, h.Money = -777.0;
        if (c.slotSaved) p->SaveSlotHeaders[c.sub].SlotState = SlotState_Saved;
        // Entry 1 decides whether the shop has stock: NONE_777 there keeps the menu on its panel.
        p->ShopStockList[1] = c.stockEmpty ? NONE_777 : 1;
        const int sounds = Press(c.key);
        EXPECT_EQ(p->MenuLevel, c.wantLevel);
        EXPECT_EQ(p->MenuItem, c.wantItem);
        EXPECT_EQ(p->MenuSub, c.wantSub);
        EXPECT_EQ(p->MenuConfirm, c.wantConfirm);
        EXPECT_EQ(p->MainFlag, c.wantFlag);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(k.*c.key, c.sounds ? 2 : 1) << "a key that acts is marked seen, another left alone";
    }
}

// Save the campaign in slot 2, spend the money, load slot 2: the money is back. The panel shows
// the save the next time it opens.
TEST_F(Menu, ASaveAndALoadThroughTheMenu) {
    saveroot::Root root;
    ASSERT_TRUE(root.ok());
    p->Money = 4321.0;
    // Two downs reach the save item, right opens its panel, two more downs reach slot 2, and
    // decide asks for confirmation.
    for (auto key : {kDown, kDown, kRight, kDown, kDown, kDecide}) Press(key);
    ASSERT_EQ(p->MenuLevel, MenuLevel_Confirm);
    // Asking alone writes nothing; the slot is still empty until the next key.
    EXPECT_EQ(p->SaveSlotHeaders[2].SlotState, SlotState_NoFile);
    Press(kDecide);
    EXPECT_EQ(p->MenuLevel, MenuLevel_Result);
    // 0 means success; a failed save gives 1.
    EXPECT_EQ(p->MenuResult, 0);
    EXPECT_EQ(saveroot::Root::Read("DataFile/SaveData02.dat").size(), size_t(SAVE_FILE_BYTES));
    Press(kDecide);
    EXPECT_EQ(p->MenuLevel, MenuLevel_Items);
    EXPECT_EQ(p->MenuItem, MenuItem_Save);

    // A different amount, so that a load which does nothing cannot pass.
    p->Money = 10.0;
    // Down moves from save to load, and opening that panel brings in the header of the file just
    // written.
    for (auto key : {kDown, kRight}) Press(key);
    EXPECT_EQ(p->SaveSlotHeaders[2].SlotState, SlotState_Saved);
    EXPECT_EQ(p->SaveSlotHeaders[2].Money, 4321.0);
    // Slot 2, ask, move to the second caption, decide. The cursor stays on slot 2, so the two
    // decides further down load it without moving again.
    for (auto key : {kDown, kDown, kDecide, kDown, kDecide}) Press(key);  // "back" on the confirmation
    EXPECT_EQ(p->MenuLevel, MenuLevel_Panel);
    EXPECT_EQ(p->Money, 10.0) << "going back loads nothing";
    for (auto key : {kDecide, kDecide}) Press(key);
    EXPECT_EQ(p->MenuLevel, MenuLevel_Result);
    EXPECT_EQ(p->MenuResult, 0);
    EXPECT_EQ(p->Money, 4321.0);
}

// The quads of one recorded frame: screen top-left and bottom-right, texture rectangle in
// texels of a 512 picture, the colour.
struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
    uint32_t color;
};
// Reads the whole log in drawing order, so it is one frame only if recording began just before
// that frame was rendered.
std::vector<Quad> Frame() {
    std::vector<Quad> out;
    for (const nullgfx::Record& r : nullgfx::Log()) {
        if (r.kind != nullgfx::Record::Draw) continue;
        const auto v = nullgfx::RhwVertices(r);
        // Fewer than four vertices cannot be a quad.
        if (v.size() < 4) continue;
        // Corners 0 and 2 lie opposite each other and so give the whole rectangle. The colour is
        // taken from the first corner alone.
        out.push_back({v[0].x, v[0].y, v[2].x, v[2].y, v[0].u * 512, v[0].v * 512, v[2].u * 512, v[2].v * 512, v[0].color});
    }
    return out;
}
// Matches the top-left corner on screen and in the texture; size and colour are not compared.
// Returning a count lets a test demand exactly one, which also catches a quad drawn twice.
int Count(const std::vector<Quad>& q, float x0, float y0, float u0, float v0) {
    int n = 0;
    for (const Quad& a : q)
        if (std::fabs(a.x0 - x0) < 0.01f && std::fabs(a.y0 - y0) < 0.01f && std::fabs(a.u0 - u0) < 0.01f &&
            std::fabs(a.v0 - v0) < 0.01f)
            ++n;
    return n;
}

// A mission whose directory is missing is refused when it is chosen, before its card: the
// console says so and the menu stays as it was.
TEST_F(Menu, AMissionWithoutItsDirectoryIsRefusedWhenChosen) {
    // Only mission 1 gets a directory, so mission 7 is the refused one.
    saveroot::Root root({1});
    ASSERT_TRUE(root.ok());
    const struct {
        int mission;
        int flag;  // after the choice
    } cases[] = {{1, MainFlag_MissionNameInit}, {7, MainFlag_Menu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        p->MainFlag = MainFlag_Menu;
        p->MenuItem = MenuItem_Mission;
        p->MenuLevel = MenuLevel_Panel;
        p->MenuSub = 0;
        p->MissionNo = c.mission;
        // Captured around the key press alone, so the text can only come from the choice itself.
        testing::internal::CaptureStdout();
        Press(kDecide);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->MainFlag, c.flag);
        if (c.flag == MainFlag_Menu) {
            // The mission number is padded to three digits in the path: 7 becomes Mission007.
            EXPECT_NE(out.find("DataFile/Mission007: the mission does not exist; the game stays in the main menu"),
                      std::string::npos)
                << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(Menu, AFailedSaveShowsTheFailureCaption) {
    saveroot::Root root;
    ASSERT_TRUE(root.ok());
    // A directory under the temporary file's name cannot be opened for writing, so the save fails.
    // Unlike permission bits, this works for a superuser too.
    ASSERT_EQ(mkdir("DataFile/SaveData00.dat.tmp", 0755), 0);
    testing::internal::CaptureStdout();
    for (auto key : {kDown, kDown, kRight, kDecide, kDecide}) Press(key);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(p->MenuLevel, MenuLevel_Result);
    EXPECT_EQ(p->MenuResult, 1);
    // Turned on only now, so the log holds this one rendering.
    nullgfx::SetRecording(true);
    Menu_Render_Main(device.get(), p, nullptr);
    const auto q = Frame();
    // 254.5, 215.5 is the corner of the result box, and the added numbers place the caption within
    // it.
    EXPECT_EQ(Count(q, 254.5f + 61, 215.5f + 30, 294, 185), 1) << "the failure caption";
    EXPECT_EQ(Count(q, 254.5f + 53, 215.5f + 31, 294, 201), 0) << "no completion caption";
    EXPECT_EQ(Count(q, 254.5f + 18, 215.5f + 31, 294, 171), 1) << "the word save";
}

TEST_F(Menu, PanelsOpenFrameByFrameAndTheConfirmationClosesAtOnce) {
    saveroot::Root root;
    ASSERT_TRUE(root.ok());
    // Unlike Press this runs a whole frame, so the opening panels advance as well. A null key
    // stands for a frame without a new press.
    auto frame = [&](int keyflag::*key) {
        if (key) k.*key = 1;
        Menu_Main(device.get(), p, nullptr, &k);
    };
    for (auto key : {kDown, kDown}) frame(key);
    EXPECT_EQ(p->MenuPanelOpen, 0.0f);
    frame(kRight);
    // The first step is taken in the same frame as the key, so keys are handled before the panels
    // advance.
    EXPECT_FLOAT_EQ(p->MenuPanelOpen, 0.05f);
    // Thirty more steps of 0.05 would reach 1.55; the value has to stop at exactly 1.
    for (int i = 0; i < 30; ++i) frame(nullptr);
    EXPECT_EQ(p->MenuPanelOpen, 1.0f);
    frame(kDecide);
    EXPECT_FLOAT_EQ(p->MenuConfirmOpen, 0.05f);
    for (int i = 0; i < 9; ++i) frame(nullptr);
    // Ten steps of 0.05 in all. The tolerance covers the rounding that the repeated addition
    // collects.
    EXPECT_NEAR(p->MenuConfirmOpen, 0.5f, 1e-5f);
    testing::internal::CaptureStdout();
    // The box is only half open, yet the choice already acts: keys do not wait for the panels.
    frame(kDecide);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->MenuLevel, MenuLevel_Result);
    EXPECT_EQ(p->MenuConfirmOpen, 0.0f);
    EXPECT_EQ(p->MenuPanelOpen, 1.0f) << "the slots stay open behind the result box";
    frame(kCancel);
    EXPECT_EQ(p->MenuPanelOpen, 0.0f);
}

// A frame whose scene cannot begin draws and presents nothing, but its keys still act.
TEST_F(Menu, AFailedBeginSceneStillHandlesTheKeys) {
    nullgfx::SetRecording(true);
    // Set for this one frame and cleared straight after it, because TearDown does not reset it.
    nullgfx::SetFailBeginScene(true);
    // The counter is not reset between tests, so only its change means anything.
    const uint32_t presents = nullgfx::PresentCount();
    k.KeyDown = 1;
    Menu_Main(device.get(), p, nullptr, &k);
    nullgfx::SetFailBeginScene(false);
    EXPECT_EQ(p->MenuItem, MenuItem_Shop);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_TRUE(Frame().empty());
}

// The save panel: the current state above the five slots, a saved slot with its panel, money
// and date, an empty one with the empty panel, each with its number.
TEST_F(Menu, TheSavePanelShowsEachSlot) {
    // Level, cursor and headers are set directly and not by keys, so this test needs no save
    // files.
    p->MenuLevel = MenuLevel_Panel;
    p->MenuItem = MenuItem_Save;
    p->MenuPanelOpen = 1.0f;
    for (auto& h : p->SaveSlotHeaders) h.SlotState = SlotState_NoFile, h.Money = -777.0;
    ST_DatePoint& h = p->SaveSlotHeaders[1];
    // Slot index 1, shown to the player as number 2.
    h = ST_DatePoint{2024, 7, 9, 18, 5, SlotState_Saved, 86745.0};
    nullgfx::SetRecording(true);
    Menu_Render_Main(device.get(), p, nullptr);
    const auto q = Frame();
    EXPECT_EQ(Count(q, 220, 20, 154, 113), 1) << "the current state at (220, 30i - 40)";
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const float y = 80.0f + 60.0f * n;
        // The two panels differ only in their texture row: 5 for a saved slot, 59 for an empty
        // one.
        EXPECT_EQ(Count(q, 220, y, 154, n == 1 ? 5.0f : 59.0f), 1) << "slot or empty panel";
        // Digits are 8 texels wide in row 488, and digit d starts at 8 + 8d; slot 0 shows a 1, at
        // 16.
        EXPECT_EQ(Count(q, 260, y + 6, 8 + 8.0f * (n + 1), 488), 1) << "the slot's number";
    }
    // Slot 2 (n = 1) at y 140: money 0086745 ones at x 408, the year 2024 ones at x 284.
    const float y = 140;
    // Lowest digit first, because the ones stand at x 408 and each further digit lies 8 pixels to
    // the left. Leading zeros are drawn, so 86745 fills seven places.
    const int money[7] = {5, 4, 7, 6, 8, 0, 0};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(Count(q, 408.0f - 8 * j, y + 18, 8 + 8.0f * money[j], 488), 1) << j;
    const int year[4] = {4, 2, 0, 2};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(Count(q, 284.0f - 8 * j, y + 31, 8 + 8.0f * year[j], 488), 1) << j;
    // The tens place is drawn even when it is 0.
    EXPECT_EQ(Count(q, 396 - 8, y + 31, 8 + 8.0f * 0, 488), 1) << "minute 05, tens";
    EXPECT_EQ(Count(q, 396, y + 31, 8 + 8.0f * 5, 488), 1) << "minute 05, ones";
    // The cursor sits 3 pixels up and left of the first slot's panel at (220, 80).
    EXPECT_EQ(Count(q, 217, 17 + 60, 16, 276), 1) << "the cursor on slot 1";
}

TEST(MenuNumbers, MoneyShownAndBlink) {
    const struct {
        // The fraction is cut off, the sign is returned apart, and only the last seven digits
        // remain: 12345678 shows 2345678. 1e20 does not fit an int64_t and NaN has no integer
        // value, so neither may be converted directly; both show 0.
        double money;
        int64_t shown;
        bool negative;
    } cases[] = {
        {0.0, 0, false},
        {1234.9, 1234, false},
        {-2050.5, 2050, true},
        {9999999.0, 9999999, false},
        {12345678.0, 2345678, false},
        {1e20, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a flag that is never written fails.
        bool negative = !c.negative;
        EXPECT_EQ(Menu_MoneyShown(c.money, &negative), c.shown) << c.money;
        EXPECT_EQ(negative, c.negative) << c.money;
    }
    const struct {
        // A triangle wave of period 500: up over 250, then down. 249/250 = 0.996, (500 − 375)/250
        // = 0.5, and 1125 is 125 into the third period.
        uint32_t t;
        float alpha;
    } blink[] = {{0, 0.0f}, {125, 0.5f}, {249, 0.996f}, {250, 1.0f}, {375, 0.5f}, {500, 0.0f}, {1125, 0.5f}};
    for (const auto& b : blink) EXPECT_NEAR(Menu_BlinkAlpha(b.t), b.alpha, 1e-6f) << b.t;
}

}  // namespace
