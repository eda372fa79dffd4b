// Target boxes, name plates and lock circles on the recording device: colours by team and
// lock state, circles at the seekers' markers, which box picture the selected weapon calls
// for, the arrow of a held target behind the camera, the far plane, the name plates, and a
// golden draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat_world.h"
#include "core/kinds.h"
#include "draw_dump.h"
#include "platform/null/null_backend.h"
#include "render/target_boxes.h"

namespace {

using nullgfx::Record;

// One recorded draw with the name of its texture. The tests read v[0] as the upper left corner and
// v[2] as the lower right one, so the size and centre of an upright quad come from these two
// alone.
struct Quad {
    std::vector<nullgfx::RhwVertex> v;
    std::string tex;
    float cx() const { return (v[0].x + v[2].x) / 2; }
    float cy() const { return (v[0].y + v[2].y) / 2; }
    // HUD atlas draws: digits (row 469) and the target arrow (row 140).
    bool Digit() const { return tex == "hud" && std::lround(v[0].v * 1024) == 469; }
    // The coordinate is scaled back to rows of a 1024 high atlas. Rounding absorbs the float error
    // of the division, so 139.9999 still counts as row 140.
    bool Arrow() const { return tex == "hud" && std::lround(v[0].v * 1024) == 140; }
};

// The viewpoint and the player share this position, so a target's offset from it is also its
// offset from the camera: (80300, 1000, 81000) is 300 to the right and 1000 ahead.
const dx::Vec3 kEye{80000, 1000, 80000};

struct Boxes : ::testing::Test {
    combat::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    std::map<uint32_t, std::string> names;
    dx::Matrix view = dx::MatrixLookAtLH(kEye, kEye + dx::Vec3{0, 0, 1}, {0, 1, 0});
    // Takes the place of the player's first weapon kind, so a test can change PssLock and
    // f_LockOnPossible between draws without touching the plane's own data.
    STWeaponKindDiffSt kind{};
    STWeaponKindDiffSt* saved = nullptr;
    CPlane* me = nullptr;

    void SetUp() override {
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        const std::pair<int, const char*> slots[] = {
            {5, "hud"}, {6, "container"}, {7, "nolock"}, {8, "circle"}, {16, "names"}};
        // The textures are single white pixels because only their identity matters: names maps
        // each id to the word by which the tests recognise the draw.
        for (const auto& s : slots) {
            w.a->BattleTexture[s.first] = device->CreateTexture({1, 1, 1, levels});
            names[w.a->BattleTexture[s.first]->Id()] = s.second;
        }
        w.a->FieldOfView = dx::Pi / 4.0f;
        me = w.Player(2, kEye, {0, 0, 1}, 6.0f);
        w.Enemies(0, 1);
        kind.PssLock = 2;
        kind.f_LockOnPossible = 0;
        // The old pointer has to be kept before the next line overwrites it, as TearDown puts it
        // back.
        saved = me->pWeaponKind[0];
        me->pWeaponKind[0] = &kind;
        me->WeaponSetNo = 0;
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        // Members are destroyed in reverse order, so kind goes before w. Restoring the pointer
        // keeps the plane from referring to a dead member. A test that creates the player again
        // must also update me, or this line writes through a stale pointer.
        me->pWeaponKind[0] = saved;
        for (int s : {5, 6, 7, 8, 16}) w.a->BattleTexture[s]->Release();
    }
    // Renders one frame and returns its draws in order. Clearing the log first keeps earlier
    // frames out of the counts, and the log is left filled afterwards, which GoldenFrame relies
    // on.
    std::vector<Quad> Draw() {
        nullgfx::ClearLog();
        Render_ContainerAndName_Main(device.get(), &view, w.p, w.a);
        std::vector<Quad> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back({nullgfx::RhwVertices(r), names[r.texture[0]]});
        return out;
    }
    // Sets a seeker's lock directly instead of playing it through. Pass either a plane or a ground
    // object, or null for both to let go. In the states used here 0 is held, 1 is locking on and 2
    // is locked on; marker is the world position of the circle.
    void Hold(int seeker, CPlane* c, OnObjectEachState* o, int state, dx::Vec3 marker) {
        me->MissileSeeker[seeker].pLockCPlane = c;
        me->MissileSeeker[seeker].pLockOnObject = o;
        me->MissileSeeker[seeker].LockState = state;
        me->MissileSeeker[seeker].LockMarker = marker;
    }
};

// Keeps the drawing order. The pointers lead into q, so q must outlive the result; a temporary is
// fine only where the size is read within the same expression.
std::vector<const Quad*> Of(const std::vector<Quad>& q, const std::string& tex) {
    std::vector<const Quad*> out;
    for (const Quad& k : q)
        if (k.tex == tex) out.push_back(&k);
    return out;
}

TEST_F(Boxes, ColourAndCirclesFollowTheSeekers) {
    const uint32_t green = dx::ColorValue(0, 0.85f, 0, 0.95f), yellow = dx::ColorValue(0.8f, 0.8f, 0, 0.95f),
                   red = dx::ColorValue(0.85f, 0, 0, 0.95f), blue = dx::ColorValue(0, 0, 0.85f, 0.95f);
    // The target 1000 ahead and 300 to the right: on the screen at about (494, 240).
    const dx::Vec3 at{80300, 1000, 81000}, halfway{80100, 1000, 80500};
    struct Case {
        const char* what;
        int belong;
        int state0, state1;  // -1: the seeker holds nothing
        // How many seekers take part: with 1, a lock held by seeker 1 changes neither the colour
        // nor the circles.
        int pssLock;
        uint32_t box;
        std::vector<uint32_t> circles;  // in drawing order
        bool distance;
    } cases[] = {
        {"not held", 1, -1, -1, 2, green, {}, false},
        {"held, not locking", 1, 0, -1, 2, yellow, {}, true},
        {"locking on seeker 0", 1, 1, -1, 2, yellow, {yellow}, true},
        {"locking on 0, locked on 1", 1, 1, 2, 2, red, {yellow, red}, true},
        {"locked on 0 ends the scan", 1, 2, 1, 2, red, {red}, true},
        {"seeker 1 not in use", 1, -1, 2, 1, green, {}, false},
        {"a friend held stays plain blue", 0, 1, 2, 2, blue, {}, false},
    };
    for (const Case& c : cases) {
        CPlane* t = w.Cpu(1, at, {0, 0, 1}, c.belong);
        kind.PssLock = c.pssLock;
        // A state of -1 becomes a null target with LockState 0. Seeker 0's marker is placed short
        // of the target and seeker 1's right on it, so that the two circles can be told apart.
        Hold(0, c.state0 >= 0 ? t : nullptr, nullptr, c.state0 < 0 ? 0 : c.state0, halfway);
        Hold(1, c.state1 >= 0 ? t : nullptr, nullptr, c.state1 < 0 ? 0 : c.state1, at);
        const auto q = Draw();
        const auto box = Of(q, c.belong == 0 ? "nolock" : "container");
        ASSERT_EQ(box.size(), 1u) << c.what;
        EXPECT_EQ(box[0]->v[0].color, c.box) << c.what;
        // With a field of view of 45 degrees the scale is 240 / tan(22.5°) = 579.4 pixels, so 300
        // / 1000 gives 320 + 173.8 = 493.8. The box starts 16 pixels to the left of that.
        EXPECT_NEAR(box[0]->v[0].x, 493.8f - 16.0f, 0.5f) << c.what;
        EXPECT_NEAR(box[0]->v[2].x - box[0]->v[0].x, 33.0f, 1e-3f) << c.what;
        const auto circles = Of(q, "circle");
        ASSERT_EQ(circles.size(), c.circles.size()) << c.what;
        for (size_t i = 0; i < circles.size(); ++i) EXPECT_EQ(circles[i]->v[0].color, c.circles[i]) << c.what;
        if (c.circles.size() == 2) {
            EXPECT_LT(circles[0]->cx(), circles[1]->cx()) << "the locking marker is on its way";
            EXPECT_NEAR(circles[1]->cx(), box[0]->cx(), 1e-3f) << "the locked marker sits on the box";
        }
        int digits = 0, arrows = 0;
        for (const Quad& k : q) digits += k.Digit(), arrows += k.Arrow();
        EXPECT_EQ(digits, c.distance ? 4 : 0) << c.what;
        // This target is well off the screen's centre and gets an arrow although it is in view;
        // the held one straight ahead at 8000 in BehindTheCameraAndBeyondTheFarPlane gets none.
        EXPECT_EQ(arrows, c.distance ? 1 : 0) << c.what;
        if (c.distance) {
            // 1044 units away, written beside the box below the name plate.
            std::string d;
            // Digit k starts at texel 1 + 10k, so u * 1024 = 41 reads back as 4. The digits are
            // joined in drawing order, which therefore has to run from left to right.
            for (const Quad& k : q)
                if (k.Digit()) d += static_cast<char>('0' + std::lround((k.v[0].u * 1024 - 1) / 10));
            EXPECT_EQ(d, "1044") << c.what;
        }
        EXPECT_EQ(Of(q, "names").size(), 1u) << c.what;
        // Hold writes through me, so both seekers must let go before the planes are released.
        // After that the old me is no longer usable and the player is set up again for the next
        // case.
        Hold(0, nullptr, nullptr, 0, {});
        Hold(1, nullptr, nullptr, 0, {});
        Release_CPlane_All(w.p, w.a);
        me = w.Player(2, kEye, {0, 0, 1}, 6.0f);
        me->pWeaponKind[0] = &kind;
    }
}

TEST_F(Boxes, BoxPictureByWhatTheWeaponCanLockOn) {
    w.Cpu(1, {80000, 1000, 81000}, {0, 0, 1}, 1);
    OnObjectEachState* o = w.Ground(1, {80100, 0, 82000}, 1);
    o->f_Destroy = 1;
    OnObjectEachState* scenery = w.Ground(1, {79900, 0, 82000}, 1);  // not a target: no box
    (void)scenery;
    struct Case {
        int possible;
        const char* plane;
        const char* ground;
    } cases[] = {{0, "container", "container"}, {1, "container", "nolock"},
                 {2, "nolock", "container"}, {100, "nolock", "nolock"}};
    for (const Case& c : cases) {
        // The world stays as it is between cases: the plane points at kind, so the next draw sees
        // the new value.
        kind.f_LockOnPossible = c.possible;
        const auto q = Draw();
        // Both pictures are gathered in one pass because two calls of Of would lose the order
        // between them, and that order tells the plane's box from the ground object's.
        std::vector<std::string> boxes;
        for (const Quad& k : q)
            if (k.tex == "container" || k.tex == "nolock") boxes.push_back(k.tex);
        ASSERT_EQ(boxes.size(), 2u) << c.possible;  // planes first, then ground objects
        EXPECT_EQ(boxes[0], c.plane) << c.possible;
        EXPECT_EQ(boxes[1], c.ground) << c.possible;
    }
}

TEST_F(Boxes, NamePlates) {
    // Straight ahead of the camera, so it projects to the centre (320, 240) and the plate's
    // offsets can be read off directly.
    CPlane* t = w.Cpu(1, {80000, 1000, 81000}, {0, 0, 1}, 1);
    OnObjectEachState* o = w.Ground(2, {80100, 0, 82000}, 1);  // a missile launcher
    o->f_Destroy = 1;
    auto q = Draw();
    const auto plates = Of(q, "names");
    ASSERT_EQ(plates.size(), 2u);
    const int n = t->pKind->NameNo;
    EXPECT_NEAR(plates[0]->v[0].x, 320.0f + 30.0f, 1e-3f);
    EXPECT_NEAR(plates[0]->v[0].y, 240.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(plates[0]->v[2].x, 320.0f + 170.0f, 1e-3f);
    EXPECT_NEAR(plates[0]->v[2].y, 240.0f - 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plates[0]->v[0].u * 512, 6.0f);
    // Rows are 15 texels apart and a plate is 140 by 14, the same size on screen as in the
    // texture. For row 2 this gives 6 + 30 = 36 at the top and 50 at the bottom.
    EXPECT_FLOAT_EQ(plates[0]->v[0].v * 256, 6.0f + 15.0f * n);
    EXPECT_FLOAT_EQ(plates[0]->v[2].u * 512, 146.0f);
    EXPECT_FLOAT_EQ(plates[1]->v[0].u * 512, 156.0f);  // column 1: ground objects
    EXPECT_FLOAT_EQ(plates[1]->v[0].v * 256, 36.0f);   // row 2
    EXPECT_FLOAT_EQ(plates[1]->v[2].v * 256, 50.0f);

    // The limit itself: at exactly 100 the names are still drawn, and they vanish only above it.
    me->Damage = 100;
    EXPECT_EQ(Of(Draw(), "names").size(), 2u);
    me->Damage = 101;  // wrecked: boxes without names
    q = Draw();
    EXPECT_EQ(Of(q, "names").size(), 0u);
    EXPECT_EQ(Of(q, "container").size(), 2u);
    // Repaired first, so that the missing names below can come only from the camera mode.
    me->Damage = 0;
    w.a->CameraMode = 2;
    EXPECT_EQ(Of(Draw(), "names").size(), 0u);
}

TEST_F(Boxes, BehindTheCameraAndBeyondTheFarPlane) {
    struct Case {
        const char* what;
        // Offsets from kEye. The slanted ones are multiples of a 3-4-5 triangle: (-3000, -4000) is
        // 5000 away and (-4200, -5600) is 7000.
        dx::Vec3 offset;
        bool held;
        int boxes, arrows;
        float ax, ay;  // arrow centre
    } cases[] = {
        {"held, 5000 behind and to the left", {-3000, 0, -4000}, true, 0, 1, 120, 240},
        {"held, 7000 behind: nothing", {-4200, 0, -5600}, true, 0, 0, 0, 0},
        {"not held, behind: nothing", {-3000, 0, -4000}, false, 0, 0, 0, 0},
        {"9000 ahead: beyond the far plane", {0, 0, 9000}, false, 0, 0, 0, 0},
        {"held 9000 ahead: no box, no distance", {0, 0, 9000}, true, 0, 0, 0, 0},
        {"held 8000 ahead: box and distance", {0, 0, 8000}, true, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPlane* t = w.Cpu(1, kEye + c.offset, {0, 0, 1}, 1);
        if (c.held) Hold(0, t, nullptr, 0, {});
        const auto q = Draw();
        int arrows = 0, digits = 0;
        const Quad* arrow = nullptr;
        for (const Quad& k : q) {
            if (k.Arrow()) ++arrows, arrow = &k;
            digits += k.Digit();
        }
        EXPECT_EQ(static_cast<int>(Of(q, "container").size()), c.boxes) << c.what;
        EXPECT_EQ(arrows, c.arrows) << c.what;
        EXPECT_EQ(digits, c.boxes && c.held ? 4 : 0) << c.what;
        if (arrow) {
            float cx = 0, cy = 0;
            // The mean of all four corners holds however the arrow is turned. The expected centre
            // (120, 240) lies 200 pixels left of the screen's centre, towards the target.
            for (const auto& v : arrow->v) cx += v.x / 4, cy += v.y / 4;
            EXPECT_NEAR(cx, c.ax, 0.5f) << c.what;
            EXPECT_NEAR(cy, c.ay, 0.5f) << c.what;
        }
        Hold(0, nullptr, nullptr, 0, {});
        Release_CPlane_All(w.p, w.a);
        me = w.Player(2, kEye, {0, 0, 1}, 6.0f);
        me->pWeaponKind[0] = &kind;
    }
}

TEST_F(Boxes, GroundObjectsHeldByTheSeekers) {
    OnObjectEachState* o = w.Ground(0, {80000, 900, 82000}, 1);
    o->f_Destroy = 1;
    // The marker is put at the position read back from the object, so the circle belongs to
    // wherever the object really stands.
    const dx::Vec3 at{o->Pos.x, o->Pos.y, o->Pos.z};
    Hold(0, nullptr, o, 2, at);
    const auto q = Draw();
    const auto box = Of(q, "container");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]->v[0].color, dx::ColorValue(0.85f, 0, 0, 0.95f));
    ASSERT_EQ(Of(q, "circle").size(), 1u);
    int digits = 0;
    for (const Quad& k : q) digits += k.Digit();
    EXPECT_EQ(digits, 4);
}

TEST_F(Boxes, GoldenFrame) {
    view = dx::MatrixLookAtLH(kEye + dx::Vec3{0, 15, -40}, kEye + dx::Vec3{0, 0, 1000}, {0, 1, 0});
    CPlane* a = w.Cpu(1, {80600, 1150, 82400}, {0, 0, 1}, 1);
    CPlane* b = w.Cpu(2, {79300, 900, 81500}, {1, 0, 0}, 1);
    w.Cpu(3, {80200, 1000, 80900}, {0, 0, 1}, 0);
    w.Cpu(4, {78000, 1000, 77000}, {0, 0, 1}, 1);  // behind, held
    OnObjectEachState* o = w.Ground(1, {81500, 0, 84000}, 1);
    o->f_Destroy = 1;
    // The plane created last is found by walking to the end of the list, which relies on new
    // planes being appended; another Cpu call before this would change which one is held.
    CPlane* behind = w.p->pPlaneList;
    while (behind->pNext) behind = behind->pNext;
    // All four seekers are needed here, so that one frame shows a lock in progress, a finished
    // lock, a target held behind the camera and a ground object.
    kind.PssLock = 4;
    Hold(0, a, nullptr, 1, {80300, 1070, 81200});
    Hold(1, b, nullptr, 2, {79300, 900, 81500});
    Hold(2, behind, nullptr, 0, {});
    Hold(3, nullptr, o, 1, {80700, 500, 82000});
    Draw();
    // The dump is taken from the log the Draw above left behind. Textures are written by the words
    // in names, so the golden file does not depend on the ids handed out in a run.
    drawdump::ExpectGolden(drawdump::Dump(names), "target_boxes_frame.txt");
}

}  // namespace
