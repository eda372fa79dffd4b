// The head-up display on the recording device: the places and atlas cells of its pieces for
// the cases that pin the formulas down, and a golden draw list of one whole frame.
// TIRVANE_RECORD_GOLDEN=1 writes tests/golden/hud_frame.txt anew instead of comparing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flight_world.h"
#include "platform/null/null_backend.h"
#include "render/hud.h"

namespace {

using nullgfx::Record;

// One recorded quad: its four corners and the texture it used.
struct Quad {
    // Corner 0 is the upper-left of the atlas cell, 0 to 1 its top edge and 2 the opposite corner;
    // a turned quad keeps this order, so corner 0 need not be the upper-left one on the screen.
    std::vector<nullgfx::RhwVertex> v;
    uint32_t texture;
};

// Puts one player plane into a flight world and draws through the recording device, so a test sets
// fields of the plane or the battle, calls a drawing function and reads the quads back from the
// log.
struct Hud : ::testing::Test {
    flightworld::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    CPlane* c = nullptr;
    // A recorded draw holds just the texture's id. Mapping it to the slot keeps the expectations
    // and the golden text free of ids, which depend on the order of creation.
    std::map<uint32_t, std::string> names;  // texture id → slot name
    dx::Matrix view = dx::MatrixIdentity();

    void SetUp() override {
        // One white texel is enough: the tests look at vertices and texture ids, not at pixels.
        // Each slot still gets a texture of its own, so that the ids tell the slots apart.
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        gfx::TextureData one{1, 1, 1, levels};
        for (int slot : {5, 9, 10, 11, 12, 13}) {
            w.a->BattleTexture[slot] = device->CreateTexture(one);
            names[w.a->BattleTexture[slot]->Id()] = "BattleTexture" + std::to_string(slot);
        }
        w.a->FieldOfView = dx::Pi / 4.0f;
        c = w.Player(2, {80000, 1000, 60000}, {0, 0, 1}, 10.0f);
        // Emptied and switched on last, after the world and the textures are set up, so that the
        // log starts with the test's own draws.
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        // The log belongs to the backend and not to the fixture; without this the next test would
        // begin with these records.
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        for (int slot : {5, 9, 10, 11, 12, 13}) w.a->BattleTexture[slot]->Release();
    }
    // Writes the three axes into rows 0 to 2 and leaves row 3, the position, alone, so Pose and
    // Height can be called in either order.
    void Pose(dx::Vec3 right, dx::Vec3 up, dx::Vec3 front) {
        const dx::Vec3 rows[3] = {right, up, front};
        for (int i = 0; i < 3; ++i) {
            c->WorldMatrix.m[i][0] = rows[i].x;
            c->WorldMatrix.m[i][1] = rows[i].y;
            c->WorldMatrix.m[i][2] = rows[i].z;
        }
    }
    void Height(float y) { c->WorldMatrix.m[3][1] = y; }
    // Takes the draws out of the log: a second call returns nothing until something new is drawn.
    // Tests that draw several times rely on this to see one call's quads at a time.
    std::vector<Quad> Quads() {
        std::vector<Quad> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back({nullgfx::RhwVertices(r), r.texture[0]});
        nullgfx::ClearLog();
        return out;
    }
    // The result also holds whatever was drawn since the log was last emptied, so a test that
    // calls another drawing function first must take its quads beforehand.
    std::vector<Quad> Main() {
        render_Hud_Main(device.get(), &view, w.p, w.a);
        return Quads();
    }
};

// The quad whose upper-left corner stands at (x, y), or null.
const Quad* At(const std::vector<Quad>& q, float x, float y) {
    // The first match in draw order wins. The pointer leads into q, so the list has to outlive it;
    // a temporary list will do only for a comparison with null in the same expression.
    for (const Quad& k : q)
        if (std::fabs(k.v[0].x - x) < 0.01f && std::fabs(k.v[0].y - y) < 0.01f) return &k;
    return nullptr;
}

// The digits a Render_Number at Pos wrote, read back from their atlas columns.
std::string Digits(const std::vector<Quad>& q, float x, float y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The first digit stands 30 right of and 5 below the number's position, and the next ones
        // follow every 9 pixels.
        const Quad* k = At(q, x + 30.0f + 9.0f * static_cast<float>(i), y + 5.0f);
        // A missing digit ends the string with a question mark, so the comparison fails and shows
        // how far the number got.
        if (!k) return s + "?";
        // Digit d has its left edge at texel 10d + 1 of a 1024 texel atlas: 71 gives (71 - 1) / 10
        // = 7. Rounding takes up the float error of u.
        s += static_cast<char>('0' + std::lround((k->v[0].u * 1024.0f - 1.0f) / 10.0f));
    }
    return s;
}

// The tape has one texel per degree: each quarter turn moves the window by 90, from 40 to 130, 220
// and 310. The window is 120 wide on the screen and in the atlas, from x 260 to 380, so the
// heading itself is at texel left + 60 under the screen's centre line.
TEST_F(Hud, HeadingTapeWindow) {
    struct Case {
        dx::Vec3 front;
        float left;  // texel of the tape's left edge
    } cases[] = {{{0, 0, 1}, 40}, {{1, 0, 0}, 130}, {{0, 0, -1}, 220}, {{-1, 0, 0}, 310}};
    for (const Case& k : cases) {
        // Up cross front gives the right axis in this left-handed frame: for front +z it is +x.
        Pose(dx::Vec3Cross({0, 1, 0}, k.front), {0, 1, 0}, k.front);
        const auto q = Main();
        const Quad* tape = At(q, 260, 93);
        ASSERT_NE(tape, nullptr);
        EXPECT_NEAR(tape->v[0].u * 1024.0f, k.left, 1e-3f);
        EXPECT_NEAR(tape->v[2].u * 1024.0f, k.left + 120.0f, 1e-3f);
        EXPECT_EQ(tape->v[2].x, 380.0f);
        EXPECT_EQ(tape->v[2].y, 120.0f);
    }
}

TEST_F(Hud, AltitudeTicksNumbersBarsAndClock) {
    Height(1000);
    c->Speed = 10;
    c->Throttle = 100;
    c->EngineOutput = 25;
    // The three counts cover the plain case and both ends of a four-digit field: 1234 is shown as
    // it is, -3 as 0000, and 12345 loses its leading digit and reads 2345.
    c->Machinegun_Number = 1234;
    c->Weapon1_Number = -3;
    c->Weapon2_Number = 12345;
    w.p->BattleFrame = 3725;
    const auto q = Main();
    // Major ticks one per 100 feet at 156.2 + 20i, minor ones 246 feet on.
    for (int i = 0; i < 10; ++i) {
        // 1000 m are 3280.84 feet, and the scale has 5 feet to a pixel. The tick at i = 5 is the
        // 3200 foot one, 80.84 / 5 = 16.17 pixels below the centre at 240; i = 4 is 3300 feet at
        // 236.17, and i = 0 stands at 156.17.
        const float y = 240.0f + 20.0f * static_cast<float>(i - 5) + (3280.8398f - 3200.0f) / 5.0f;
        const Quad* t = At(q, 462, y);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_NEAR(t->v[2].y - t->v[0].y, 2.0f, 1e-4f);
        EXPECT_EQ(t->v[2].x, 477.0f);
        EXPECT_EQ(t->v[0].u * 1024.0f, 0.0f);
        EXPECT_EQ(t->v[0].v * 1024.0f, 175.0f);
    }
    int minor = 0;
    // Minor ticks are told from the rest by their left edge, 472 against 462 for the major ones,
    // so another quad starting at exactly x 472 would be counted too.
    for (const Quad& k : q) minor += k.v[0].x == 472.0f;
    EXPECT_EQ(minor, 10);
    // The number is in metres although the ticks beside it run in feet.
    EXPECT_EQ(Digits(q, 480, 233, 5), "01000");
    // Speed is shown times 60: 10 becomes 0600.
    EXPECT_EQ(Digits(q, 80, 213, 4), "0600");
    EXPECT_EQ(Digits(q, 570, 370, 4), "1234");
    EXPECT_EQ(Digits(q, 570, 410, 4), "0000");
    EXPECT_EQ(Digits(q, 570, 450, 4), "2345");
    // Minutes, seconds and frames at 60 frames a second: 3725 = 62 * 60 + 5, which is 1 minute, 2
    // seconds and 5 frames.
    EXPECT_EQ(Digits(q, 20, 40, 2) + ":" + Digits(q, 50, 40, 2) + ":" + Digits(q, 80, 40, 2),
              "01:02:05");
    // The bar stands on y 350 and grows upwards by 2 pixels per unit: throttle 100 reaches up to
    // 150, and the engine output of 25 beside it has its top at 350 - 50 = 300.
    const Quad* throttle = At(q, 170, 150);
    ASSERT_NE(throttle, nullptr);
    EXPECT_EQ(throttle->v[2].x, 180.5f);
    EXPECT_EQ(throttle->v[2].y, 350.0f);
    ASSERT_NE(At(q, 160, 300), nullptr);
    // Damage 0: a green silhouette at 0.4 alpha.
    const Quad* sil = At(q, 475, 360);
    ASSERT_NE(sil, nullptr);
    EXPECT_EQ(sil->v[0].color, dx::ColorValue(0, 1, 0, 0.4f));
    EXPECT_EQ(names[sil->texture], "BattleTexture5");
    // The radar frame only outside the map view.
    EXPECT_NE(At(q, 10, 310), nullptr);
    w.a->f_MapViewNow = 1;
    EXPECT_EQ(At(Main(), 10, 310), nullptr);
}

TEST_F(Hud, TheNetworkClockCountsDownFromTheBattleLengthChosenInTheLobby) {
    w.p->GameMode = 10;
    w.p->BattleFrame = 3725;  // not what a network battle shows
    // The battle lasts (index + 5) * 3600 frames. Index 3 gives 28800; less 100 that is 28700
    // frames, or 478 seconds and 20 frames, shown as 07:58:20. Index 1 gives 21600, which frame
    // 25000 has passed, so the clock stays at zero.
    struct Case {
        int16_t missionTime;  // the lobby's index: the battle lasts index + 5 minutes
        uint32_t lockstep;
        const char* shown;
    } cases[] = {
        {0, 0, "05:00:00"}, {15, 60, "19:59:00"}, {3, 100, "07:58:20"}, {0, 17999, "00:00:01"}, {1, 25000, "00:00:00"},
    };
    for (const Case& k : cases) {
        w.p->NetWork_TirvaneST.NW_MissionCreate_BriefingST.Settings[NW_Set_MissionTime].Value = k.missionTime;
        w.p->NetWork_TirvaneST.LockstepFrame = k.lockstep;
        const auto q = Main();
        EXPECT_EQ(Digits(q, 20, 40, 2) + ":" + Digits(q, 50, 40, 2) + ":" + Digits(q, 80, 40, 2), k.shown)
            << "index " << k.missionTime << ", lockstep frame " << k.lockstep;
    }
}

// The same rule without any drawing. Mode 1 returns the battle frame and ignores the lockstep
// frame of 99; mode 10 ignores the battle frame. The result is unsigned, so the time left must be
// held at 0 once the lockstep frame passes 18000: a plain subtraction for 20000 would wrap to a
// huge count.
TEST(HudClock, NetworkTimeLeftAndSinglePlayElapsed) {
    struct Case {
        int mode;
        uint32_t battleFrame;
        int missionTime;
        uint32_t lockstep;
        uint32_t want;
    } cases[] = {
        {1, 3725, 0, 99, 3725},     {10, 3725, 0, 17999, 1}, {10, 0, 0, 18000, 0},
        {10, 0, 0, 20000, 0},       {10, 0, 15, 0, 72000},   {10, 0, 3, 100, 28700},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HudClockFrames(k.mode, k.battleFrame, k.missionTime, k.lockstep), k.want)
            << k.mode << " " << k.lockstep;
}

// The window is 240 by 200 pixels around (320, 240), so its unturned upper-left corner is (200,
// 140) and half a turn puts it at (440, 340). The strip has 4 texel rows per degree of pitch
// around row 401 for level flight: 10 degrees up gives 441, 10 down 361, and 90 up 401 + 360 =
// 761.
TEST(HudLadder, CornersAndTexelsByPitchAndRoll) {
    struct Case {
        const char* what;
        dx::Vec3 right, up, front;
        float ulx, uly;  // screen position of the strip's upper-left texel
        float top;       // its texel row
    };
    const float s10 = std::sin(10.0f * dx::DegToRad), c10 = std::cos(10.0f * dx::DegToRad);
    const Case cases[] = {
        {"level upright: turned by half a turn", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 440, 340, 401},
        {"level inverted: not turned", {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 200, 140, 401},
        {"climbing 10 degrees: the window moves down the strip", {1, 0, 0}, {0, c10, -s10}, {0, s10, c10}, 440, 340, 441},
        {"diving 10 degrees", {1, 0, 0}, {0, c10, s10}, {0, -s10, c10}, 440, 340, 361},
        {"straight up: roll taken as level", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 440, 340, 761},
    };
    for (const Case& k : cases) {
        dx::Matrix m = dx::MatrixIdentity();
        const dx::Vec3 rows[3] = {k.right, k.up, k.front};
        for (int i = 0; i < 3; ++i) {
            m.m[i][0] = rows[i].x;
            m.m[i][1] = rows[i].y;
            m.m[i][2] = rows[i].z;
        }
        const HudLadderQuad q = HudPitchLadderQuad(m);
        EXPECT_NEAR(q.screen[0].x, k.ulx, 0.01f) << k.what;
        EXPECT_NEAR(q.screen[0].y, k.uly, 0.01f) << k.what;
        // Corner 2 is corner 0 mirrored through the screen centre, which holds for any roll.
        EXPECT_NEAR(q.screen[2].x, 640.0f - k.ulx, 0.01f) << k.what;
        EXPECT_NEAR(q.screen[2].y, 480.0f - k.uly, 0.01f) << k.what;
        EXPECT_EQ(q.texel[0].x, 760.0f) << k.what;
        EXPECT_EQ(q.texel[0].y, k.top) << k.what;
        EXPECT_EQ(q.texel[2].x, 1000.0f) << k.what;
        EXPECT_EQ(q.texel[2].y, k.top + 201.0f) << k.what;
    }
    // Rolled right by 30 degrees (right wing down): the window turns counter-clockwise on
    // the screen, by 30 degrees past the half turn.
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    dx::Matrix m = dx::MatrixIdentity();
    // The right axis gets a negative y, which lowers the right wing; the front axis stays +z, so
    // the pitch is still zero.
    m.m[0][0] = c30, m.m[0][1] = -s30;
    m.m[1][0] = s30, m.m[1][1] = c30;
    const HudLadderQuad q = HudPitchLadderQuad(m);
    // The unturned corner lies (-120, -100) from the centre: 156.205 away, at 230.194 degrees when
    // x goes with the sine and y with the cosine. Adding 180 for the half turn and 30 for the roll
    // gives 440.194 degrees, the same as 80.194, and so the point (473.92, 266.60).
    const float t = (210.0f + 230.19443f) * dx::DegToRad;
    EXPECT_NEAR(q.screen[0].x, 320.0f + 156.20499f * std::sin(t), 0.01f);
    EXPECT_NEAR(q.screen[0].y, 240.0f + 156.20499f * std::cos(t), 0.01f);
}

TEST_F(Hud, PylonIconsOfFourPylons) {
    STWeaponKindDiffSt four{};
    four.Simultaneously = 4;
    four.TextureNo = 2;
    // The plane is lent a kind and a weapon that live on this test's stack, so its own pointers
    // are kept to be put back.
    STWeaponKindDiffSt* saved = c->pWeaponKind[0];
    CWeapon* savedSlots[WEAPON_POS_COUNT];
    for (int s = 0; s < WEAPON_POS_COUNT; ++s) savedSlots[s] = c->WeaponSlot[0][s];
    c->pWeaponKind[0] = &four;
    c->WeaponSetNo = 0;
    CWeapon hung;
    for (int s = 0; s < WEAPON_POS_COUNT; ++s) c->WeaponSlot[0][s] = nullptr;
    c->WeaponSlot[0][1] = &hung;  // only pylon 1 still holds a weapon
    Render_HudWeapon(device.get(), w.p, w.a);
    const auto q = Quads();
    // Put back before the first assertion: a failing ASSERT leaves the test at once, and the plane
    // would keep pointers to locals that are gone.
    c->pWeaponKind[0] = saved;
    for (int s = 0; s < WEAPON_POS_COUNT; ++s) c->WeaponSlot[0][s] = savedSlots[s];

    ASSERT_EQ(q.size(), 4u);
    // The icons are 33 wide, so their centres lie 20 and 40 pixels to either side of x 518.5, with
    // the outer pair 5 lower. The pylon that still holds its weapon is drawn at alpha 0.9, the
    // empty ones at 0.4.
    struct Want {
        float x0, y0;
        float alpha;
    } want[] = {{522, 293, 0.9f}, {482, 293, 0.4f}, {542, 298, 0.4f}, {462, 298, 0.4f}};
    // Slot order 1, 2, 3, 4: right, left, further right, further left.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].v[0].x, want[i].x0) << i;
        EXPECT_EQ(q[i].v[0].y, want[i].y0) << i;
        EXPECT_EQ(q[i].v[2].x - q[i].v[0].x, 33.0f) << i;
        EXPECT_EQ(q[i].v[2].y - q[i].v[0].y, 65.0f) << i;
        EXPECT_EQ(names[q[i].texture], "BattleTexture13") << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q[i].v[0].color, dx::ColorValue(0.2f, 0.8f, 0.2f, want[i].alpha)) << i;

    four.TextureNo = 3;  // no such icon picture: nothing drawn
    c->pWeaponKind[0] = &four;
    Render_HudWeapon(device.get(), w.p, w.a);
    c->pWeaponKind[0] = saved;
    EXPECT_TRUE(Quads().empty());
}

TEST_F(Hud, TargetArrowDistances) {
    struct Case {
        Pos2 target;
        int back;
        bool drawn;
        Pos2 centre;
    } cases[] = {
        {{470, 240}, 0, false, {}},           // 150 px out, in front: the box shows it
        {{620, 240}, 0, true, {470, 240}},    // 300 px: 150 out
        {{320, -360}, 0, true, {320, 40}},    // 600 px: 200 out
        {{470, 240}, 1, true, {120, 240}},    // behind: 200 out, on the far side
    };
    for (const Case& k : cases) {
        Render_TargetAngleTri(device.get(), w.a, k.target, k.back);
        const auto q = Quads();
        ASSERT_EQ(q.size(), k.drawn ? 1u : 0u) << k.target.x << "," << k.target.y;
        if (!k.drawn) continue;
        // The mean of the four corners is the arrow's centre however the quad is turned.
        float cx = 0, cy = 0;
        for (const auto& v : q[0].v) cx += v.x / 4, cy += v.y / 4;
        EXPECT_NEAR(cx, k.centre.x, 0.01f);
        EXPECT_NEAR(cy, k.centre.y, 0.01f);
        // The cell's top edge (texel row 140) faces away from the centre.
        const float tx = (q[0].v[0].x + q[0].v[1].x) / 2, ty = (q[0].v[0].y + q[0].v[1].y) / 2;
        // The middle of the top edge lies further from the screen centre than the quad's centre
        // does, which is what tells an arrow pointing outwards from one pointing inwards.
        EXPECT_GT(std::hypot(tx - 320, ty - 240), std::hypot(cx - 320, cy - 240));
        EXPECT_EQ(q[0].v[0].v * 1024.0f, 140.0f);
    }
}

// The fraction is cut and not rounded, so 999.9 reads 0999. The float nearest to 1e12 is
// 999999995904, whose last digits are 5904: the expected 0000 is therefore not its remainder but
// the result for a distance too large for a 32-bit integer.
TEST_F(Hud, DistanceDigits) {
    struct Case {
        float d;
        const char* want;
    } cases[] = {{-5, "0000"}, {0, "0000"}, {999.9f, "0999"}, {12345, "2345"}, {1e12f, "0000"}};
    for (const Case& k : cases) {
        Render_ToLong_Number4(device.get(), w.p, w.a, {100, 100}, k.d, HudGreen);
        EXPECT_EQ(Digits(Quads(), 100, 100, 4), k.want) << k.d;
    }
}

TEST_F(Hud, BombMarkerOnlyForABombAndAheadWhenDiving) {
    // A view from just behind the plane along its line of flight.
    auto look = [&](dx::Vec3 front) {
        // The same place the fixture puts the plane at; the camera stands 10 behind it.
        const dx::Vec3 pos{80000, 1000, 60000};
        view = dx::MatrixLookAtLH(pos - front * 10.0f, pos + front, {0, 1, 0});
    };
    c->WeaponSetNo = 0;  // missiles
    look({0, 0, 1});
    Render_BombFellPos(device.get(), &view, w.p, w.a);
    EXPECT_TRUE(Quads().empty());

    c->WeaponSetNo = 1;  // bombs
    // A dive of 40 degrees. The up axis (0, k, s) is square to the front (0, -s, k), since -sk +
    // ks = 0, so the pose stays a pure rotation.
    const float s = std::sin(40.0f * dx::DegToRad), k = std::cos(40.0f * dx::DegToRad);
    const dx::Vec3 front{0, -s, k};
    Pose({1, 0, 0}, {0, k, s}, front);
    look(front);
    Render_BombFellPos(device.get(), &view, w.p, w.a);
    const auto q = Quads();
    // The order counts: the line is drawn first and the circle over it.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(names[q[0].texture], "BattleTexture10");
    EXPECT_EQ(names[q[1].texture], "BattleTexture9");
    // The circle is centred on the impact, which lies ahead and below the line of sight.
    const float x = (q[1].v[0].x + q[1].v[2].x) / 2, y = (q[1].v[0].y + q[1].v[2].y) / 2;
    EXPECT_NEAR(x, 320.0f, 0.5f);
    // The camera looks along the line of flight, and a falling bomb drops away from that line, so
    // the impact appears in the lower half of the screen.
    EXPECT_GT(y, 240.0f);
    EXPECT_NEAR(q[1].v[2].x - q[1].v[0].x, 51.2f, 1e-3f);
    // The line starts at the centre, 8 pixels wide.
    EXPECT_NEAR(std::hypot(q[0].v[0].x - q[0].v[1].x, q[0].v[0].y - q[0].v[1].y), 8.0f, 1e-3f);

    // Flying away from the view: the impact is behind the camera.
    look({0, 0, -1});
    Render_BombFellPos(device.get(), &view, w.p, w.a);
    EXPECT_TRUE(Quads().empty());
}

// The bit pattern in hex makes the golden comparison exact to the last bit, which rounded decimals
// would hide.
std::string Hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", flightworld::Bits(f));
    return b;
}

TEST_F(Hud, GoldenFrame) {
    // Climbing 10 degrees, rolled left 20, some damage, a bomb selected, seen from behind.
    const dx::Matrix m = dx::MatrixMultiply(
        dx::MatrixRotationZ(20.0f * dx::DegToRad), dx::MatrixRotationX(-10.0f * dx::DegToRad));
    Pose({m.m[0][0], m.m[0][1], m.m[0][2]}, {m.m[1][0], m.m[1][1], m.m[1][2]},
         {m.m[2][0], m.m[2][1], m.m[2][2]});
    Height(2345.5f);
    c->Damage = 30;
    c->Speed = 7.25f;
    c->Throttle = 80;
    c->EngineOutput = 64.5f;
    c->Machinegun_Number = 1800;
    // Set 1 holds the bombs; with set 0 the marker would be missing from the frame.
    c->WeaponSetNo = 1;
    w.p->BattleFrame = 12345;
    // Repeats the height given above, so that the camera is placed relative to the plane.
    const dx::Vec3 pos{80000, 2345.5f, 60000};
    view = dx::MatrixLookAtLH(pos + dx::Vec3{0, 20, -60}, pos + dx::Vec3{0, -400, 1000}, {0, 1, 0});

    // The golden file is compared as one text, so the order of these three calls is part of it.
    render_Hud_Main(device.get(), &view, w.p, w.a);
    Render_HudWeapon(device.get(), w.p, w.a);
    Render_BombFellPos(device.get(), &view, w.p, w.a);
    std::ostringstream out;
    for (const Record& r : nullgfx::Log()) {
        if (r.kind != Record::Draw) continue;
        out << "draw fan " << r.primCount << " " << names[r.texture[0]] << "\n";
        for (const auto& v : nullgfx::RhwVertices(r)) {
            char b[160];
            // The values after the # are there for reading a difference, with u and v in texels.
            // They are compared like the rest, so a change of this format needs a new recording.
            std::snprintf(b, sizeof b, "  %s %s %s %s %08x  # %.3f %.3f %.4f %.4f\n",
                          Hex(v.x).c_str(), Hex(v.y).c_str(), Hex(v.u).c_str(), Hex(v.v).c_str(),
                          v.color, v.x, v.y, v.u * 1024, v.v * 1024);
            out << b;
        }
    }
    const std::string path = std::string(TIRVANE_GOLDEN) + "/hud_frame.txt";
    // Any value other than 1 compares as usual. The pointer is tested first because a std::string
    // must not be made from null.
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << out.str();
        // A recording run ends as skipped, so it cannot be taken for a comparison that passed.
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(out.str(), want.str());
}

}  // namespace
