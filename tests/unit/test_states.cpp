// The screen state machine run by the real main loop on the headless backend: the walk of
// the campaign's states with every loading pause on the fake clock (also with a clock that
// wraps during a pause), the pause menu and its latch, the game-over camera and menu, the way
// into and out of the debriefing, the shop's entry, the lock tones, and the music's tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/graphics.h"
#include "game/main_loop.h"
#include "core/music.h"
#include "game/screen_states.h"
#include "core/sound.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "sys.h"

namespace {

// One step of a walk: once MainFlag is `state` (for at least two frames), do `act`.
struct Step {
    int state;
    std::function<void()> act;
};

struct Visit {
    int state;
    uint32_t firstFrame;
    uint32_t frames;        // how long it lasted
    uint32_t setUpTime;     // clock seen by the handler of the frame that entered it
    uint32_t loadingEnd;    // LoadingEndTime while in it
    uint32_t leaveTime;     // clock seen by the handler of the frame that left it
    uint32_t lastWaitTime;  // clock seen by the handler of its last frame before leaving
};

class States : public ::testing::Test {
public:
    void SetUp() override {
        nullsys::ResetAll();
        nullsnd::Reset();
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    void TearDown() override {
        nullsys::ResetAll();
        nullsnd::Reset();
    }

    MainSystem* P() { return pTempMainSystemST; }
    nowarea* A() { return MainLoop_Current()->pareast; }

    // Holds a key down for one frame.
    void Press(uint32_t vk) {
        nullsys::PushKey(vk, true);
        releases_.push_back(vk);
    }

    // Runs the main loop until the steps are done and `tail` more frames have run (or
    // `limit` frames), recording every state entered.
    void Walk(std::vector<Step> steps, uint32_t tail = 5, uint32_t limit = 6000) {
        size_t next = 0;
        uint32_t inState = 0, doneAt = 0;
        uint32_t prevTime = nullsys::Time();  // the clock the next frame's handler sees
        nullsys::SetFrameHook([&](uint32_t f) {
            for (uint32_t vk : releases_) nullsys::PushKey(vk, false);
            releases_.clear();
            MainSystem* p = P();
            const int flag = p->MainFlag;
            if (visits_.empty() || visits_.back().state != flag) {
                if (!visits_.empty()) {
                    visits_.back().frames = f - visits_.back().firstFrame;
                    visits_.back().leaveTime = prevTime;
                }
                visits_.push_back({flag, f, 0, prevTime, p->LoadingEndTime, 0, 0});
                inState = 0;
            } else {
                visits_.back().loadingEnd = p->LoadingEndTime;
                visits_.back().lastWaitTime = prevTime;
            }
            ++inState;
            if (each_) each_(f);
            if (next < steps.size() && flag == steps[next].state && inState >= 2) {
                if (steps[next].act) steps[next].act();
                ++next;
                inState = 0;
                if (next == steps.size()) doneAt = f;
            }
            prevTime = nullsys::Time();
            if ((doneAt && f >= doneAt + tail) || f >= limit) sys::PostQuitMessage(0);
        });
        EXPECT_EQ(WinMain(), 0);
        EXPECT_EQ(next, steps.size()) << "the walk stopped at step " << next << " in state "
                                      << (visits_.empty() ? -1 : visits_.back().state);
    }

    std::vector<int> Order() const {
        std::vector<int> v;
        for (const Visit& x : visits_) v.push_back(x.state);
        return v;
    }
    std::vector<Visit> Of(int state) const {
        std::vector<Visit> v;
        for (const Visit& x : visits_)
            if (x.state == state) v.push_back(x);
        return v;
    }

    std::vector<uint32_t> releases_;
    std::vector<Visit> visits_;
    std::function<void(uint32_t)> each_;
};

// Pages of mission 1's briefing: one decide for each of the first four turns the page, the
// fifth (on the last page) starts.
constexpr int kMission1BriefingPages = 5;

// Enters the battle from the main menu: mission item, card (decide), briefing (its pages),
// plane selection, mission load and its start pause, and the opening scene (decide skips it).
std::vector<Step> MenuToBattle(States* t, std::function<void(uint32_t)> press) {
    std::vector<Step> steps = {
        {MainFlag_Menu, [=] { press(sys::VK_RETURN); }},
        {MainFlag_Menu, [=] { press(sys::VK_RETURN); }},
        {MainFlag_MissionName, [=] { press(sys::VK_RETURN); }},
    };
    for (int i = 0; i < kMission1BriefingPages; ++i)
        steps.push_back({MainFlag_Briefing, [=] { press(sys::VK_RETURN); }});
    steps.push_back({MainFlag_PlaneSelect, [=] { press(sys::VK_RETURN); }});
    steps.push_back({MainFlag_Scene, [=] { press(sys::VK_RETURN); }});
    return steps;
}

// The whole campaign loop, from start-up with the clock at `start`: title, menu, the battle,
// the pause menu back to the menu, the battle again to the debriefing and back to the menu.
// Each loading pause lasts its time, and leaves in the first frame after its deadline.
class StateWalk : public States, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(StateWalk, EveryLoadingPauseLastsItsTime) {
    nullsys::SetTime(GetParam());
    auto press = [this](uint32_t vk) { Press(vk); };
    std::vector<Step> steps = {{MainFlag_Opening, [=] { press(sys::VK_RETURN); }}};
    for (const Step& s : MenuToBattle(this, press)) steps.push_back(s);
    steps.push_back({MainFlag_Battle, [=] { press('W'); }});
    steps.push_back({MainFlag_Pause, [=] { press(sys::VK_UP); }});  // cursor 3: back to the menu
    steps.push_back({MainFlag_Pause, [=] { press(sys::VK_RETURN); }});
    for (const Step& s : MenuToBattle(this, press)) steps.push_back(s);
    steps.push_back({MainFlag_Battle, [this] { A()->PhaseNo = 31000; }});
    steps.push_back({MainFlag_Debriefing, [=] { press(sys::VK_RETURN); }});
    steps.push_back({MainFlag_Menu, nullptr});
    Walk(steps);

    // Mission 1 opens with its scene between the start pause and the battle.
    const std::vector<int> campaign = {
        MainFlag_StartUpWait, MainFlag_OpeningInit, MainFlag_OpeningLoad, MainFlag_Opening,
        MainFlag_MenuInit, MainFlag_MenuWait, MainFlag_Menu, MainFlag_MissionNameInit,
        MainFlag_MissionName, MainFlag_BriefingInit, MainFlag_BriefingWait, MainFlag_Briefing,
        MainFlag_PlaneSelectInit, MainFlag_PlaneSelectWait, MainFlag_PlaneSelect, MainFlag_MissionLoad,
        MainFlag_MissionStart, MainFlag_Scene, MainFlag_Battle, MainFlag_Pause, MainFlag_BackToMenu,
        MainFlag_MenuInit, MainFlag_MenuWait, MainFlag_Menu, MainFlag_MissionNameInit,
        MainFlag_MissionName, MainFlag_BriefingInit, MainFlag_BriefingWait, MainFlag_Briefing,
        MainFlag_PlaneSelectInit, MainFlag_PlaneSelectWait, MainFlag_PlaneSelect, MainFlag_MissionLoad,
        MainFlag_MissionStart, MainFlag_Scene, MainFlag_Battle, MainFlag_DebriefingInit,
        MainFlag_DebriefingWait,
        MainFlag_Debriefing, MainFlag_DebriefingRelease, MainFlag_MenuInit, MainFlag_MenuWait,
        MainFlag_Menu};
    ASSERT_EQ(Order(), campaign);

    // Each pause's deadline is its wait after the set-up's clock (the menu's set-up first
    // blocks for a second), and the pause ends in the first frame whose clock is past it.
    const std::map<int, uint32_t> waits = {
        {MainFlag_StartUpWait, 100},  {MainFlag_OpeningLoad, 800},     {MainFlag_MenuWait, 1000 + 1000},
        {MainFlag_BriefingWait, 1000}, {MainFlag_PlaneSelectWait, 1000}, {MainFlag_MissionStart, 3000},
        {MainFlag_DebriefingWait, 2000}};
    for (const auto& [state, wait] : waits) {
        for (const Visit& v : Of(state)) {
            SCOPED_TRACE(testing::Message() << "state " << state << " entered at frame " << v.firstFrame);
            EXPECT_EQ(v.loadingEnd - v.setUpTime, wait);
            EXPECT_GT(static_cast<int32_t>(v.leaveTime - v.loadingEnd), 0) << "left only after its deadline";
            if (v.frames > 1) {
                EXPECT_LE(static_cast<int32_t>(v.lastWaitTime - v.loadingEnd), 0) << "not later";
            }
            EXPECT_GE(v.leaveTime - v.setUpTime, wait);
        }
    }
    // The card without decide would last ten seconds; decide ends it at once.
    for (const Visit& v : Of(MainFlag_MissionName)) EXPECT_LE(v.frames, 4u);
}

// Started at the fixed time, then with the clock wrapping during the start-up pause, a little
// later, and during the menu's pause.
INSTANTIATE_TEST_SUITE_P(Clock, StateWalk,
                         ::testing::Values(0x00100000u, 0xFFFFFFFFu - 30u, 0xFFFFFFFFu - 1800u,
                                           0xFFFFFFFFu - 4000u));

TEST(LoadingPause, EndsStrictlyAfterItsDeadlineAcrossTheWrap) {
    const struct {
        uint32_t now, end;
        bool over;
    } cases[] = {{1000, 1000, false}, {1001, 1000, true},       {999, 1000, false},
                 {0xFFFFFFF0u, 0x10u, false}, {0x11u, 0x10u, true}, {0x05u, 0xFFFFFFF0u, true},
                 {0xFFFFFFF0u, 0xFFFFFFF0u, false}};
    MainSystem* p = MainSystem_Create();
    for (const auto& c : cases) {
        nullsys::SetTime(c.now);
        p->LoadingEndTime = c.end;
        EXPECT_EQ(LoadingPause_Over(p), c.over) << std::hex << c.now << " " << c.end;
    }
    MainSystem_Destroy(p);
    nullsys::ResetAll();
}

// Into the battle, then `then` in it.
std::vector<Step> ToBattle(States* t, std::vector<Step> then) {
    auto press = [t](uint32_t vk) { static_cast<States*>(t)->Press(vk); };
    std::vector<Step> steps = {{MainFlag_Opening, [=] { press(sys::VK_RETURN); }}};
    for (const Step& s : MenuToBattle(t, press)) steps.push_back(s);
    for (Step& s : then) steps.push_back(std::move(s));
    return steps;
}

TEST_F(States, AHeldPauseKeyNeitherResumesNorPausesAgainUntilReleased) {
    int flagWhileHeld = -1;
    Walk(ToBattle(this, {
        {MainFlag_Battle, [] { nullsys::PushKey('W', true); }},  // held from here on
        {MainFlag_Pause, nullptr},
        {MainFlag_Pause, nullptr},
        {MainFlag_Pause, [&] {
             flagWhileHeld = P()->MainFlag;
             nullsys::PushKey('W', false);
         }},
        {MainFlag_Pause, [this] { Press('W'); }},
        {MainFlag_Battle, nullptr},
    }));
    EXPECT_EQ(flagWhileHeld, MainFlag_Pause);
    EXPECT_EQ(Of(MainFlag_Pause).size(), 1u);
    EXPECT_GE(Of(MainFlag_Pause)[0].frames, 6u);
}

// The pause menu's four lines: resume, retry, options, back to the menu.
TEST_F(States, PauseMenuLines) {
    const struct {
        std::vector<uint32_t> moves;
        int through;     // the state decide leads to
        int waitFor;     // a state seen after it
        int optionOpen;  // then
    } cases[] = {
        {{}, MainFlag_Battle, MainFlag_Battle, 0},
        {{sys::VK_DOWN}, MainFlag_Retry, MainFlag_MissionStart, 0},
        {{sys::VK_DOWN, sys::VK_DOWN}, MainFlag_Pause, MainFlag_Pause, 1},
        {{sys::VK_UP}, MainFlag_BackToMenu, MainFlag_Menu, 0},
        {{sys::VK_DOWN, sys::VK_DOWN, sys::VK_DOWN, sys::VK_DOWN}, MainFlag_Battle, MainFlag_Battle, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.size());
        nullsys::ResetAll();
        visits_.clear();
        int optionOpen = -1, cursor = -1, fPause = -1;
        std::vector<Step> then = {{MainFlag_Battle, [this] { Press('W'); }}};
        for (uint32_t vk : c.moves) then.push_back({MainFlag_Pause, [this, vk] { Press(vk); }});
        then.push_back({MainFlag_Pause, [this] { Press(sys::VK_RETURN); }});
        then.push_back({c.waitFor, [&] {
                            optionOpen = P()->OptionOpen;
                            cursor = A()->PauseCursor;
                            fPause = A()->f_Pause;
                        }});
        Walk(ToBattle(this, then), 2);
        EXPECT_EQ(optionOpen, c.optionOpen);
        EXPECT_GE(Of(c.through).size(), 1u);
        if (c.through != MainFlag_Pause) {
            EXPECT_EQ(cursor, 0);
            EXPECT_EQ(fPause, 0);
        }
    }
}

// The options panel opened from the pause menu closes when the pause ends, by the pause key
// or by the pad's pause button, so that the next pause opens on the pause menu, not on the
// options panel.
TEST_F(States, EndingThePauseClosesItsOptionsPanel) {
    struct Case {
        const char* what;
        bool pad;
    } cases[] = {{"pause key", false}, {"pad pause button", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nullsys::ResetAll();
        visits_.clear();
        nullsys::SetJoystickPresent(c.pad);
        int openWhilePaused = -1, openAfter = -1, openOnNextPause = -1;
        auto endPause = [this, c] {
            if (!c.pad) {
                Press('W');
                return;
            }
            nullsys::Joystick().rgbButtons[P()->PadButtonPause] = 0x80;
        };
        auto padUp = [this, c] {
            if (c.pad) nullsys::Joystick().rgbButtons[P()->PadButtonPause] = 0;
        };
        Walk(ToBattle(this, {
            {MainFlag_Battle, [this] { Press('W'); }},
            {MainFlag_Pause, [this] { Press(sys::VK_DOWN); }},
            {MainFlag_Pause, [this] { Press(sys::VK_DOWN); }},
            {MainFlag_Pause, [this] { Press(sys::VK_RETURN); }},  // options
            {MainFlag_Pause, [&] {
                 openWhilePaused = P()->OptionOpen;
                 endPause();
             }},
            {MainFlag_Battle, [&] {
                 padUp();
                 openAfter = P()->OptionOpen;
             }},
            {MainFlag_Battle, [this] { Press('W'); }},
            {MainFlag_Pause, [&] { openOnNextPause = P()->OptionOpen; }},
        }), 2);
        EXPECT_EQ(openWhilePaused, 1);
        EXPECT_EQ(openAfter, 0);
        EXPECT_EQ(openOnNextPause, 0);
        EXPECT_EQ(Of(MainFlag_Pause).size(), 2u);
    }
}

TEST_F(States, AScriptLossCirclesTheWreckThenTheGameOverMenuRetriesTheSameMission) {
    CPlane wreck;
    wreck.WorldMatrix = dx::MatrixIdentity();
    int missionAtRetry = -1;
    float distanceAtMenu = 0;
    uint32_t failurePlays = 99;
    Walk(ToBattle(this, {
        {MainFlag_Battle, [&] {
             P()->pViewPlane = &wreck;
             P()->NextMissionNo = 7;
             A()->PhaseNo = 30100;
         }},
        {MainFlag_Gameover, [&] {
             distanceAtMenu = A()->OrbitDistance;
             failurePlays = nullsnd::State(P()->pSE_MissionFailure).playCount;
             Press('G');
         }},
        {MainFlag_MissionStart, [&] { missionAtRetry = P()->MissionNo; }},
    }));
    ASSERT_EQ(Of(MainFlag_GameoverCamera).size(), 1u);
    // 1.6666666 a frame from 0 first exceeds 500 on the 301st frame.
    EXPECT_EQ(Of(MainFlag_GameoverCamera)[0].frames, 301u);
    EXPECT_GT(distanceAtMenu, 500.0f);
    EXPECT_EQ(failurePlays, 1u) << "the camera gives a loss by the script its failure sound once";
    EXPECT_EQ(missionAtRetry, 1) << "retry keeps MissionNo";
    EXPECT_EQ(Of(MainFlag_Retry).size(), 1u);
}

TEST_F(States, ShotDownThePlayerHearsTheFailureOnceAndAPausePressedMeanwhileIsDropped) {
    CPlane me;
    me.WorldMatrix = dx::MatrixIdentity();
    me.Speed = 3.0f;
    int fPause = -1;
    Walk(ToBattle(this, {
        {MainFlag_Battle, [&] {
             P()->pViewPlane = &me;
             A()->pPlayerPlane = &me;
             me.Damage = 100.0f;
             Press('W');  // the pause comes in the same frame
         }},
        {MainFlag_GameoverCamera, [&] {
             fPause = A()->f_Pause;
             EXPECT_EQ(nullsnd::State(P()->pSE_MissionFailure).playCount, 1u);
             EXPECT_FLOAT_EQ(me.Speed, 0.0f);
             EXPECT_FLOAT_EQ(A()->OrbitElevation, 10.0f + 80.0f * 0.1f * 0.016666668f);
             P()->pViewPlane = nullptr;
             A()->pPlayerPlane = nullptr;
         }},
    }));
    EXPECT_EQ(fPause, 0);
    EXPECT_EQ(Of(MainFlag_Pause).size(), 0u);
}

TEST_F(States, LockTonesFollowTheViewedPlane) {
    CPlane v;
    v.WorldMatrix = dx::MatrixIdentity();
    std::vector<std::pair<bool, bool>> heard;
    auto listen = [&] {
        heard.push_back({nullsnd::State(P()->pSE_LockOn).playing, nullsnd::State(P()->pSE_MeLockOn).playing});
    };
    Walk(ToBattle(this, {
        {MainFlag_Battle, [&] { P()->pViewPlane = &v; v.LockHeld = 1; }},
        {MainFlag_Battle, [&] { listen(); v.LockHeld = 0; v.MissileWarning = 1; }},
        {MainFlag_Battle, [&] { listen(); v.MissileWarning = 0; }},
        {MainFlag_Battle, [&] { listen(); P()->pViewPlane = nullptr; }},
    }));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], std::make_pair(true, false));
    EXPECT_EQ(heard[1], std::make_pair(false, true));
    EXPECT_EQ(heard[2], std::make_pair(false, false));
}

TEST_F(States, AHeldEnterDoesNotSkipTheDebriefingANewPressDoes) {
    uint32_t heldFrames = 0;
    int missionNo = -1;
    long volume = 0;
    Walk(ToBattle(this, {
        {MainFlag_Battle, [this] {
             P()->NextMissionNo = 4;
             A()->PhaseNo = 31000;
         }},
        {MainFlag_DebriefingWait, [&] {
             missionNo = P()->MissionNo;
             volume = nullsnd::State(P()->SoundBGMST.pDSData).volume;
         }},
        {MainFlag_Debriefing, [&] { KeyFlagst.Key_Enter = 2; }},
        {MainFlag_Debriefing, nullptr},
        {MainFlag_Debriefing, [&] {
             heldFrames = Of(MainFlag_Debriefing).back().frames;
             KeyFlagst.Key_Enter = 0;
             Press(sys::VK_RETURN);
         }},
        {MainFlag_Menu, nullptr},
    }));
    EXPECT_EQ(missionNo, 4) << "the next mission is the one the end condition named";
    EXPECT_EQ(volume, -1200);
    EXPECT_EQ(Of(MainFlag_Debriefing).size(), 1u);
    EXPECT_GE(Of(MainFlag_Debriefing)[0].frames, 6u);
    EXPECT_EQ(Of(MainFlag_DebriefingRelease).size(), 1u);
    (void)heldFrames;
}

TEST_F(States, TheShopIsReachedOnlyWhileSomethingIsLeftToBuy) {
    for (bool stock : {true, false}) {
        SCOPED_TRACE(stock);
        nullsys::ResetAll();
        visits_.clear();
        std::vector<Step> steps = {
            {MainFlag_Opening, [this] { Press(sys::VK_RETURN); }},
            {MainFlag_Menu, [this, stock] {
                 if (!stock) P()->ShopStockList[1] = NONE_777;
                 Press(sys::VK_DOWN);
             }},
            {MainFlag_Menu, [this] { Press(sys::VK_RETURN); }},
            {MainFlag_Menu, [this] { Press(sys::VK_RETURN); }},
            {MainFlag_Menu, nullptr},
        };
        if (stock) {
            steps.pop_back();
            steps.push_back({MainFlag_Shop, [this] { Press('Z'); }});
            steps.push_back({MainFlag_Menu, nullptr});
        }
        Walk(steps);
        EXPECT_EQ(Of(MainFlag_ShopInit).size(), stock ? 1u : 0u);
        EXPECT_EQ(Of(MainFlag_ShopRelease).size(), stock ? 1u : 0u);
    }
}

TEST_F(States, GoingFromTheMenuToTheTitleAndBackKeepsTheTextureCount) {
    std::vector<uint32_t> textures;
    auto count = [&] { textures.push_back(nullgfx::LiveTextureCount()); };
    Walk({
        {MainFlag_Opening, [this] { Press(sys::VK_RETURN); }},
        {MainFlag_Menu, [&] { count(); Press(sys::VK_UP); }},  // the title item
        {MainFlag_Menu, [this] { Press(sys::VK_RETURN); }},
        {MainFlag_Menu, [this] { Press(sys::VK_RETURN); }},
        {MainFlag_Opening, [this] { Press(sys::VK_RETURN); }},
        {MainFlag_Menu, [&] { count(); }},
    });
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], textures[1]);
    EXPECT_EQ(Of(MainFlag_OpeningInit).size(), 2u);
}

// The music: the menu track from start-up, restarted at every entry to the menu, the battle
// track from the mission load, each at its volume; one stream at a time; nothing left at the
// end of the run.
TEST_F(States, MusicTracksAndVolumes) {
    std::vector<std::pair<std::string, long>> tracks;
    auto hear = [&] {
        const auto streams = nullsnd::LiveStreams();
        ASSERT_EQ(streams.size(), 1u);
        const nullsnd::StreamState st = nullsnd::State(streams[0]);
        tracks.push_back({st.name, st.volume});
    };
    auto press = [this](uint32_t vk) { Press(vk); };
    std::vector<Step> steps = {{MainFlag_Opening, [&] { hear(); press(sys::VK_RETURN); }}};
    for (const Step& s : MenuToBattle(this, press)) steps.push_back(s);
    steps[1].act = [&] { hear(); press(sys::VK_RETURN); };
    steps.push_back({MainFlag_Battle, [&] { hear(); press('W'); }});
    steps.push_back({MainFlag_Pause, [=] { press(sys::VK_UP); }});
    steps.push_back({MainFlag_Pause, [=] { press(sys::VK_RETURN); }});
    steps.push_back({MainFlag_Menu, [&] { hear(); }});
    Walk(steps);
    const std::vector<std::pair<std::string, long>> expected = {
        {"se/MenuBGM001.wav", -1800}, {"se/MenuBGM001.wav", -1800}, {"se/stage01.wav", -1200},
        {"se/MenuBGM001.wav", -1800}};
    EXPECT_EQ(tracks, expected);
    // Start-up, the menu twice, the mission load.
    EXPECT_EQ(nullsnd::StreamsCreated(), 4u);
    EXPECT_EQ(nullsnd::LiveStreams().size(), 0u) << "shutdown stopped the music";
    EXPECT_EQ(nullsnd::LiveBuffers().size(), 0u);
    EXPECT_EQ(nullsnd::LiveDeviceCount(), 0u);
}

TEST_F(States, WithoutASoundDeviceTheGameRunsSilentlyAfterOneMessage) {
    nullsnd::SetFailCreateDevice(true);
    Walk({{MainFlag_Opening, [this] { Press(sys::VK_RETURN); }},
          {MainFlag_Menu, [this] { Press(sys::VK_DOWN); }},
          {MainFlag_Menu, nullptr}});
    ASSERT_EQ(nullsys::MessageBoxes().size(), 1u);
    EXPECT_EQ(nullsys::MessageBoxes()[0], "IDirectSound8インターフェイスの取得に失敗");
    EXPECT_EQ(nullsnd::StreamsCreated(), 0u);
}

}  // namespace
