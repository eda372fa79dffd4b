// The golden flight: a fixed key and stick script flown from a fixed start through the
// player's input and the whole battle step gives a fixed trajectory, bit for bit. The
// trajectory was recorded once into tests/golden/flight_001.txt; every build (release, debug,
// sanitizers) must reproduce it exactly, as every peer of a network battle must.
// TIRVANE_RECORD_GOLDEN=1 writes the file anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_step.h"
#include "core/joystick.h"
#include "flight_world.h"
#include "sys.h"

namespace {

using flightworld::Bits;
using flightworld::Row;

// Gentle hills well below the flight: 200 to 700 units.
float Hills(int i, int j) { return 450.0f + 150.0f * static_cast<float>((i * 7 + j * 3) % 11) / 10.0f - 75.0f; }

// One line of the script: from frame `from` to frame `to` (inclusive) a key word is held or
// the stick is where it says.
struct Hold {
    uint32_t from, to;
    int keyflag::*key;           // null for a stick line
    int32_t input::JoyState::*axis;  // null for a key line
    int32_t value;
};

const Hold kScript[] = {
    {60, 179, &keyflag::Key_A, nullptr, 1},            // full throttle
    {180, 239, &keyflag::Key_ArrowRight, nullptr, 1},  // roll right
    {200, 299, &keyflag::Key_ArrowDown, nullptr, 1},   // pull
    {300, 359, &keyflag::Key_ArrowLeft, nullptr, 1},   // roll left
    {360, 419, &keyflag::Key_F, nullptr, 1},           // rudder left
    {380, 399, &keyflag::Key_V, nullptr, 1},           // both rudders: right wins
    {420, 599, nullptr, &input::JoyState::lY, 800},    // stick pulled
    {450, 540, nullptr, &input::JoyState::lX, -700},   // stick left
    {600, 719, &keyflag::Key_Z, nullptr, 1},           // throttle back
    {640, 700, &keyflag::Key_ArrowUp, nullptr, 1},     // push
    {720, 899, nullptr, &input::JoyState::lX, 1000},   // stick right, full
};
constexpr uint32_t kFrames = 900;
const uint32_t kRecorded[] = {1, 30, 60, 120, 179, 240, 300, 360, 420, 480, 540, 600, 660, 720, 800, 900};

struct Sample {
    uint32_t frame;
    dx::Vec3 pos, velocity;
    float speed;
};

std::string Line(const Sample& s) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%u %08x %08x %08x %08x %08x %08x %08x  # %.3f %.3f %.3f v=%.5f",
                  s.frame, Bits(s.pos.x), Bits(s.pos.y), Bits(s.pos.z), Bits(s.velocity.x),
                  Bits(s.velocity.y), Bits(s.velocity.z), Bits(s.speed), s.pos.x, s.pos.y, s.pos.z,
                  s.speed);
    return buf;
}

std::vector<std::string> Fly() {
    flightworld::World w(Hills);
    w.Player(2, dx::Vec3{80000, 1500, 60000}, dx::Vec3{0, 0, 1}, 6.0f);
    keyflag k{};
    nullsys::SetTime(0x00100000u);
    Random_Seed(12345);
    std::vector<std::string> lines;
    size_t next = 0;
    for (uint32_t f = 1; f <= kFrames; ++f) {
        input::JoyState js;
        for (int keyflag::*key : {&keyflag::Key_A, &keyflag::Key_Z, &keyflag::Key_F, &keyflag::Key_V,
                                  &keyflag::Key_ArrowUp, &keyflag::Key_ArrowDown,
                                  &keyflag::Key_ArrowLeft, &keyflag::Key_ArrowRight})
            k.*key = 0;
        bool pad = false;
        for (const Hold& h : kScript) {
            if (f < h.from || f > h.to) continue;
            if (h.key) k.*(h.key) = h.value;
            if (h.axis) {
                js.*(h.axis) = h.value;
                pad = true;
            }
        }
        w.p->BattleFrame += 1;
        GameLoop_MainFlag1000_PlayerOperate(nullptr, w.p, w.a, nullptr, &k, js, pad ? 1 : 0, 0);
        w.a->TargetKind21Count = 0;
        MovementMain_Battle(nullptr, w.p, w.a, nullptr, nullptr, &k, 60);
        sys::Sleep(16);
        const CPlane* c = w.a->pPlayerPlane;
        EXPECT_NE(c, nullptr);
        if (!c) break;
        EXPECT_LT(c->Damage, 100.0f) << "the golden flight stays clear of the ground (frame " << f << ")";
        if (next < std::size(kRecorded) && kRecorded[next] == f) {
            lines.push_back(Line({f, Row(c->WorldMatrix, 3), c->Velocity, c->Speed}));
            ++next;
        }
    }
    return lines;
}

}  // namespace

TEST(GoldenFlight, TheScriptedFlightFollowsItsRecordedTrajectoryBitForBit) {
    const std::vector<std::string> got = Fly();
    const std::string path = std::string(TIRVANE_GOLDEN) + "/flight_001.txt";
    if (std::getenv("TIRVANE_RECORD_GOLDEN")) {
        std::ofstream out(path);
        out << "# frame, position x y z, velocity x y z, speed: IEEE float bits (decimal after #)\n";
        for (const std::string& l : got) out << l << "\n";
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden trajectory at " << path;
    std::vector<std::string> want;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') want.push_back(l);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Compare the bits; the decimal comment only helps a reader.
        EXPECT_EQ(got[i].substr(0, got[i].find('#')), want[i].substr(0, want[i].find('#')))
            << "sample " << i << "\n got:  " << got[i] << "\n want: " << want[i];
    }
}

// The same flight twice in one process: nothing outside the recorded state steers it.
TEST(GoldenFlight, TwoFlightsAreIdentical) { EXPECT_EQ(Fly(), Fly()); }
