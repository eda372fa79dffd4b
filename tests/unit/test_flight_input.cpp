// Flight input: the KeyFlagOperateAll record (and its 24 wire bytes) made from the keyboard
// words and the pad, the command latches, the camera, map-view, look and pause inputs, and a
// pad taken up again after it was unplugged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "core/joystick.h"
#include "game/main_loop.h"
#include "flight_world.h"
#include "sys.h"

namespace {

struct Frame {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag k{};
    Frame() {
        MainSystem_Initialize(nullptr, p);
        areasettings(a);
        p->MainFlag = 1000;
    }
    ~Frame() {
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    const KeyFlagOperateAll& Run(const input::JoyState& js, int pad) {
        GameLoop_MainFlag1000_PlayerOperate(nullptr, p, a, nullptr, &k, js, pad, 0);
        return p->KeyFlagOperateAllST;
    }
};

std::vector<uint8_t> Bytes(const KeyFlagOperateAll& r) {
    std::vector<uint8_t> b(KEYFLAG_OPERATE_ALL_BYTES);
    KeyFlagOperateAll_ToBytes(r, b.data());
    return b;
}

// The four floats of the wire record at 4, 8, 12, 16 (little-endian) and the commands.
std::vector<uint8_t> Wire(float pitch, float roll, float rudder, float throttle, uint8_t target = 0,
                          uint8_t weaponSet = 0, uint8_t fire = 0) {
    std::vector<uint8_t> b(24, 0);
    const float f[4] = {pitch, roll, rudder, throttle};
    for (int i = 0; i < 4; ++i) {
        const uint32_t u = flightworld::Bits(f[i]);
        for (int j = 0; j < 4; ++j) b[4 + 4 * i + j] = static_cast<uint8_t>(u >> (8 * j));
    }
    b[20] = target;
    b[21] = weaponSet;
    b[22] = fire;
    return b;
}

TEST(FlightInput, KeysAndStickGiveTheseWireBytes) {
    struct Case {
        const char* what;
        int pad;
        std::vector<int keyflag::*> keys;  // held (word 1)
        int32_t lX, lY;
        std::vector<int> buttons;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"nothing", 0, {}, 0, 0, {}, Wire(0, 0, 0, 0)},
        {"down: pitch 100", 0, {&keyflag::Key_ArrowDown}, 0, 0, {}, Wire(100, 0, 0, 0)},
        {"up and down: up wins", 0, {&keyflag::Key_ArrowDown, &keyflag::Key_ArrowUp}, 0, 0, {}, Wire(-100, 0, 0, 0)},
        {"right: roll 1000", 0, {&keyflag::Key_ArrowRight}, 0, 0, {}, Wire(0, 1000, 0, 0)},
        {"left and right: left wins", 0, {&keyflag::Key_ArrowRight, &keyflag::Key_ArrowLeft}, 0, 0, {}, Wire(0, -1000, 0, 0)},
        {"A and Z: throttle -1", 0, {&keyflag::Key_A, &keyflag::Key_Z}, 0, 0, {}, Wire(0, 0, 0, -1)},
        {"F and V: rudder +1", 0, {&keyflag::Key_F, &keyflag::Key_V}, 0, 0, {}, Wire(0, 0, 1, 0)},
        {"D, Q, S: the three commands", 0, {&keyflag::Key_D, &keyflag::Key_Q, &keyflag::Key_S}, 0, 0, {}, Wire(0, 0, 0, 0, 1, 1, 1)},
        {"pad centred: nothing", 1, {}, 0, 0, {}, Wire(0, 0, 0, 0)},
        {"stick 249 down: inside the dead zone", 1, {}, 0, 249, {}, Wire(0, 0, 0, 0)},
        {"stick 250 down: pitch 0", 1, {}, 0, 250, {}, Wire(0, 0, 0, 0)},
        {"stick full down: pitch 100", 1, {}, 0, 1000, {}, Wire(100, 0, 0, 0)},
        {"stick full up: pitch -100", 1, {}, 0, -1000, {}, Wire(-100, 0, 0, 0)},
        {"stick -250: pitch 0 (inclusive)", 1, {}, 0, -250, {}, Wire(0, 0, 0, 0)},
        {"stick 249 with the down key: the key", 1, {&keyflag::Key_ArrowDown}, 0, 249, {}, Wire(100, 0, 0, 0)},
        {"stick up past 250 with the up key: the stick", 1, {&keyflag::Key_ArrowUp}, 0, -625, {}, Wire(-50, 0, 0, 0)},
        {"stick full right: roll 666.66666", 1, {}, 1000, 0, {}, Wire(0, 1000.0f - 333.33334f, 0, 0)},
        {"stick 300 right: roll -33.33334", 1, {}, 300, 0, {}, Wire(0, 300.0f - 333.33334f, 0, 0)},
        {"stick 250 right: roll -83.33334", 1, {}, 250, 0, {}, Wire(0, 250.0f - 333.33334f, 0, 0)},
        {"stick full left: roll -666.66666", 1, {}, -1000, 0, {}, Wire(0, -1000.0f + 333.33334f, 0, 0)},
        {"stick -249 left with the right key: the key", 1, {&keyflag::Key_ArrowRight}, -249, 0, {}, Wire(0, 1000, 0, 0)},
        {"buttons 7 and 6: throttle down wins", 1, {}, 0, 0, {7, 6}, Wire(0, 0, 0, -1)},
        {"buttons 4 and 5: rudder right wins", 1, {}, 0, 0, {4, 5}, Wire(0, 0, 1, 0)},
        {"buttons 0, 1, 2: the three commands", 1, {}, 0, 0, {0, 1, 2}, Wire(0, 0, 0, 0, 1, 1, 1)},
        {"keys with the pad", 1, {&keyflag::Key_A, &keyflag::Key_F, &keyflag::Key_S}, 0, 0, {}, Wire(0, 0, -1, 1, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        Frame f;
        for (int keyflag::*key : c.keys) f.k.*key = 1;
        input::JoyState js;
        js.lX = c.lX;
        js.lY = c.lY;
        for (int b : c.buttons) js.rgbButtons[b] = 0x80;
        EXPECT_EQ(Bytes(f.Run(js, c.pad)), c.want) << c.what;
    }
}

TEST(FlightInput, TheRecordIsRebuiltFromZeroWithItsPaddingZero) {
    Frame f;
    std::memset(&f.p->KeyFlagOperateAllST, 0xA5, sizeof f.p->KeyFlagOperateAllST);
    const KeyFlagOperateAll& r = f.Run(input::JoyState{}, 0);
    const uint8_t zero[24] = {};
    EXPECT_EQ(std::memcmp(&r, zero, 24), 0);
}

TEST(FlightInput, WireBytesRoundTripAndIgnoreTheirPadding) {
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = -37.5f;
    k.RollInput = 666.66666f;
    k.RudderInput = 1;
    k.ThrottleInput = -1;
    k.FireCommand = 1;
    std::vector<uint8_t> b = Bytes(k);
    EXPECT_EQ(b, Wire(-37.5f, 666.66666f, 1, -1, 0, 0, 1));
    b[0] = b[1] = b[2] = b[3] = b[23] = 0xFF;  // a peer's padding is not read
    const KeyFlagOperateAll back = KeyFlagOperateAll_FromBytes(b.data());
    EXPECT_EQ(std::memcmp(&back, &k, sizeof k), 0);
}

// One command per press: held for several frames it is given once; released and pressed
// again it is given again. The latch frees only when key and button are both up.
TEST(FlightInput, HeldCommandsActOncePerPress) {
    struct Case {
        const char* what;
        int keyflag::*key;
        int button;
        uint8_t KeyFlagOperateAll::*command;
    };
    const Case cases[] = {
        {"fire", &keyflag::Key_S, 1, &KeyFlagOperateAll::FireCommand},
        {"target", &keyflag::Key_D, 0, &KeyFlagOperateAll::TargetCommand},
        {"weapon set", &keyflag::Key_Q, 2, &KeyFlagOperateAll::WeaponSetCommand},
    };
    for (const Case& c : cases) {
        for (int pad = 0; pad <= 1; ++pad) {
            Frame f;
            std::vector<int> got;
            // Key held 3 frames, released, pressed again; then the button holds the latch
            // while the key is pressed once more; all released; pressed again.
            const struct { int key; bool button; } script[] = {
                {1, false}, {1, false}, {1, false}, {0, false}, {1, false},
                {0, true},  {1, true},  {0, false}, {1, false}};
            for (const auto& s : script) {
                f.k.*(c.key) = s.key;
                input::JoyState js;
                if (s.button && pad) js.rgbButtons[c.button] = 0x80;
                got.push_back(f.Run(js, pad).*(c.command));
            }
            const std::vector<int> want = pad ? std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}
                                              : std::vector<int>{1, 0, 0, 0, 1, 0, 1, 0, 1};
            EXPECT_EQ(got, want) << c.what << (pad ? " with the pad" : "");
        }
    }
}

// The decide of a pad in the menu leaves FireLatch at 2: the press that starts the battle
// does not fire.
TEST(FlightInput, TheMenuDecideStillHeldDoesNotFire) {
    Frame f;
    f.k.FireLatch = 2;
    input::JoyState js;
    js.rgbButtons[1] = 0x80;
    EXPECT_EQ(f.Run(js, 1).FireCommand, 0);
    EXPECT_EQ(f.Run(input::JoyState{}, 1).FireCommand, 0);
    js.rgbButtons[1] = 0x80;
    EXPECT_EQ(f.Run(js, 1).FireCommand, 1);
}

TEST(FlightInput, HoldingTheCameraKeyOrButtonAdvancesTheCameraOnce) {
    Frame f;
    std::vector<int> modes;
    // L pressed (the window procedure writes 1) and held.
    f.k.Key_L = 1;
    for (int i = 0; i < 3; ++i) {
        f.Run(input::JoyState{}, 0);
        modes.push_back(f.a->CameraMode);
    }
    f.k.Key_L = 0;  // released
    f.Run(input::JoyState{}, 0);
    // The pad's button 11 held for three frames, released, pressed again.
    input::JoyState held;
    held.rgbButtons[PadButtonCamera] = 0x80;
    for (int i = 0; i < 3; ++i) {
        f.Run(held, 1);
        modes.push_back(f.a->CameraMode);
    }
    f.Run(input::JoyState{}, 1);
    f.Run(held, 1);
    modes.push_back(f.a->CameraMode);
    EXPECT_EQ(modes, (std::vector<int>{1, 1, 1, 2, 2, 2, 0}));
}

TEST(FlightInput, MapViewWhileHeld) {
    Frame f;
    f.k.Key_C = 1;
    f.Run(input::JoyState{}, 0);
    EXPECT_EQ(f.k.f_MapView, 1);
    f.k.Key_C = 0;
    f.Run(input::JoyState{}, 0);
    EXPECT_EQ(f.k.f_MapView, 0);
    // With the pad: its map button, and on release the key word is cleared too.
    input::JoyState js;
    js.rgbButtons[3] = 0x80;
    f.Run(js, 1);
    EXPECT_EQ(f.k.f_MapView, 1);
    f.k.Key_C = 2;
    f.Run(input::JoyState{}, 1);  // Key_C still set: map view stays
    EXPECT_EQ(f.k.f_MapView, 1);
    f.k.Key_C = 0;
    f.Run(input::JoyState{}, 1);
    EXPECT_EQ(f.k.f_MapView, 0);
}

TEST(FlightInput, CockpitLookFromTheThrottleAndTwistAxes) {
    const struct {
        int32_t lZ, lRz;
        float yaw, pitch;
    } cases[] = {
        {0, 0, 0, 0},       {499, -499, 0, 0},  {500, 500, 0, -0.0f}, {750, 750, 90, -45},
        {1000, 1000, 180, -90}, {-1000, -1000, -180, 90}, {-750, 0, -90, 0},
    };
    for (const auto& c : cases) {
        Frame f;
        input::JoyState js;
        js.lZ = c.lZ;
        js.lRz = c.lRz;
        f.Run(js, 1);
        EXPECT_FLOAT_EQ(f.a->LookYaw, c.yaw) << c.lZ;
        EXPECT_FLOAT_EQ(f.a->LookPitch, c.pitch) << c.lRz;
    }
}

TEST(FlightInput, PauseOncePerPress) {
    for (int pad = 0; pad <= 1; ++pad) {
        Frame f;
        input::JoyState js;
        if (pad) js.rgbButtons[8] = 0x80;
        else f.k.Key_W = 1;
        f.Run(js, pad);
        EXPECT_EQ(f.p->MainFlag, 1050);
        EXPECT_EQ(f.a->f_Pause, 1);
        f.p->MainFlag = 1000;  // resumed while still held: no second pause
        f.Run(js, pad);
        EXPECT_EQ(f.p->MainFlag, 1000);
    }
}

// The real main loop with the scripted pad: unplugged for a while, the pad's frames are not
// valid; plugged in again, it is taken up without a restart.
TEST(Joystick, APadUnpluggedAndPluggedInAgainIsTakenUp) {
    nullsys::ResetAll();
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    nullsys::SetJoystickPresent(true);
    std::vector<int> valid;
    nullsys::SetFrameHook([&](uint32_t f) {
        valid.push_back(MainLoop_Current()->f_Joystick);
        if (f == 10) nullsys::SetJoystickPresent(false);
        if (f == 20) nullsys::SetJoystickPresent(true);
        if (f == 30) sys::PostQuitMessage(0);
    });
    EXPECT_EQ(WinMain(), 0);
    nullsys::ResetAll();
    ASSERT_GE(valid.size(), 30u);
    EXPECT_EQ(valid[5], 1);
    EXPECT_EQ(valid[15], 0);
    EXPECT_EQ(valid[25], 1);
}

}  // namespace
