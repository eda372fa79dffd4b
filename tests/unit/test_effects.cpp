// Bullets, clouds, explosions and blasts: what each creation draws from the generator and in
// which order, the lifetimes, the cloud fade by distance, and the list walks that release
// records while they step. Then their drawing on the headless device: which bullets and
// explosions are near enough to be drawn, the squares each pass builds (corners, texture
// cells, colours), and the states each pass draws with and leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/effects.h"
#include "combat_world.h"
#include "platform/null/null_backend.h"
#include "render/effects_draw.h"
#include "records/vertex_formats.h"
#include "spy_device.h"

namespace {

using combat::Count;
using combat::ValueAfterSeed;
using flightworld::Advanced;

using World = combat::World;

// Drops w, so that a record's four-part position can be compared with a plain Vec3; the bullet
// test checks w on its own.
dx::Vec3 Xyz(const dx::Vec4& v) { return {v.x, v.y, v.z}; }

TEST(Bullets, FlyFallAndExpireAfter72Frames) {
    World w;
    w.p->BattleFrame = 100;
    MachineGunBulletSettings(w.p, w.a, {10, 20, 30}, {0, 0, 1}, 70, 1, 60);
    MachineGunBulletState* b = w.a->pMachineGunBulletList;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Vec.z, 1100.0f);  // 1030 + the extra speed
    EXPECT_EQ(b->Pos.w, 1.0f);
    EXPECT_EQ(b->Belong, 1);
    EXPECT_EQ(b->FireFrame, 100);

    w.p->BattleFrame = 101;
    // The fall is added to the speed before the speed moves the bullet. After one step Vec.y is
    // -1/6 and Pos.y is already 20 - 1/360; if the position moved first, y would still be 20 here.
    movement_MachineGunBullet(w.p, w.a);
    EXPECT_FLOAT_EQ(b->Vec.y, -1.0f / 6.0f);
    EXPECT_FLOAT_EQ(b->Pos.y, 20.0f - 1.0f / 6.0f / 60.0f);
    EXPECT_FLOAT_EQ(b->Pos.z, 30.0f + 1100.0f / 60.0f);
    // Age is the battle frame less FireFrame: 172 - 100 = 72 is still alive and 173 - 100 = 73 is
    // released, so the limit itself belongs to the lifetime. The assertion ends the test at the
    // first frame on which the bullet is missing.
    for (uint32_t f = 102; f <= 172; ++f) {
        w.p->BattleFrame = f;
        movement_MachineGunBullet(w.p, w.a);
        ASSERT_EQ(Count(w.a->pMachineGunBulletList), 1) << f;
    }
    w.p->BattleFrame = 173;
    // After this step b points at a released record, so the check reads the head of the list and
    // not b.
    movement_MachineGunBullet(w.p, w.a);
    EXPECT_EQ(w.a->pMachineGunBulletList, nullptr);
}

// A spent record at the head of a list goes, and the records after it are still stepped in
// the same walk.
TEST(EffectLists, ReleasingTheHeadDuringAStepStillStepsTheRest) {
    World w;
    w.p->BattleFrame = 10;
    MachineGunBulletSettings(w.p, w.a, {0, 0, 0}, {1, 0, 0}, 0, 1, 60);
    w.p->BattleFrame = 50;
    MachineGunBulletSettings(w.p, w.a, {0, 0, 0}, {1, 0, 0}, 0, 1, 60);
    // At frame 83 the two bullets are 73 and 33 frames old. No step ran before this one, so the
    // age must come from the stamped FireFrame and not from a count of steps.
    w.p->BattleFrame = 83;  // the first is spent
    movement_MachineGunBullet(w.p, w.a);
    ASSERT_EQ(Count(w.a->pMachineGunBulletList), 1);
    EXPECT_EQ(w.a->pMachineGunBulletList->FireFrame, 50);
    EXPECT_EQ(w.a->pMachineGunBulletList->pPrev, nullptr);
    // One step at 1030 a second gives 1030 / 60, about 17.17. A position of 0 would mean that the
    // walk ended when it released the head, and twice the value that the second bullet was stepped
    // twice.
    EXPECT_FLOAT_EQ(w.a->pMachineGunBulletList->Pos.x, 1030.0f / 60.0f);

    explosionsettings(w.a, {0, 0, 0}, 20);
    explosionsettings(w.a, {0, 0, 0}, 20);
    ST_explosion* first = w.a->pExplosionList;
    ST_explosion* second = first->pNext;
    // The slowest drawn speed, 0.5, already takes 51.9 to 52.4, past the 52 at which an explosion
    // goes, so the head is spent whatever speed it drew. The second gets a known speed instead: 10
    // + 1 = 11.
    first->AnimFrame = 51.9f;
    second->AnimFrame = 10;
    second->AnimSpeed = 1;
    const dx::Vec3 before = Xyz(second->Pos);
    movement_explosion(w.a);
    // The walk has released first, so from here on only second may be read; its pPrev must be
    // cleared, or it would still point at the released record.
    ASSERT_EQ(w.a->pExplosionList, second);
    EXPECT_EQ(second->pPrev, nullptr);
    EXPECT_EQ(second->AnimFrame, 11.0f);
    EXPECT_EQ(Xyz(second->Pos), before + second->Drift);

    BlastSettings(w.a, {0, 0, 0}, 10);
    BlastSettings(w.a, {0, 0, 0}, 10);
    // A blast loses at least 0.6 of opacity a second, which is 0.01 a step, so 0.001 is used up in
    // one step. The blast behind it starts at 0.9 or more and must come out merely fainter.
    w.a->pBlastList->Alpha = 0.001f;
    const float alpha = w.a->pBlastList->pNext->Alpha;
    movement_Blast(w.a);
    ASSERT_EQ(Count(w.a->pBlastList), 1);
    EXPECT_LT(w.a->pBlastList->Alpha, alpha);
}

// Nine draws, in the order of the record: drift x, y, z, the size remainder, the turn, the
// opacity, its step, the animation speed, the drawn square's angle.
TEST(Explosions, DrawNineNumbersInTheRecordsOrder) {
    World w;
    Random_Seed(4242);
    explosionsettings(w.a, {100, 200, 300}, 16);
    const ST_explosion* e = w.a->pExplosionList;
    ASSERT_NE(e, nullptr);
    int v[9];
    // Index 0 is the first number drawn after seeding. The generator's state is compared only
    // after these calls, so the test relies on ValueAfterSeed leaving that state as
    // explosionsettings left it.
    for (int i = 0; i < 9; ++i) v[i] = ValueAfterSeed(4242, i);
    EXPECT_EQ(Random_State(), Advanced(4242, 9));
    // Each part of the drift lies from -0.2 to 0.19. Creation already adds it to the position
    // once, so a new explosion stands one drift away from the point it was given.
    const dx::Vec3 drift{(v[0] % 40) * 0.01f - 0.2f, (v[1] % 40) * 0.01f - 0.2f, (v[2] % 40) * 0.01f - 0.2f};
    EXPECT_EQ(e->Drift, drift);
    EXPECT_EQ(Xyz(e->Pos), (dx::Vec3{100, 200, 300} + drift));
    // The remainder by 16 runs from 0 to 15, which spreads the size from 16 - 8 × 0.8 = 9.6 to 16
    // + 7 × 0.8 = 21.6, or roughly 60 to 140 percent of the size asked for.
    EXPECT_FLOAT_EQ(e->Size, 16 + (std::fmod(static_cast<float>(v[3]), 16.0f) - 8) * 0.8f);
    // The turn goes up to 999 degrees, more than two full circles. Comparing its cosine and sine
    // with the matrix makes the whole turns drop out.
    const float turn = (v[4] % 1000) * dx::DegToRad;
    EXPECT_NEAR(e->RotMatrix.m[0][0], std::cos(turn), 1e-5);
    EXPECT_NEAR(e->RotMatrix.m[0][1], std::sin(turn), 1e-5);
    EXPECT_FLOAT_EQ(e->Alpha, (v[5] % 200) * 0.003f + 0.3f);
    // The opacity step is stored per frame, hence the division by 60. A blast keeps its step per
    // second in the same field, as its own test shows.
    EXPECT_FLOAT_EQ(e->AlphaStep, ((v[6] % 100) * 0.002f + 0.4f) / 60);
    EXPECT_FLOAT_EQ(e->AnimSpeed, (v[7] % 10) / 10.0f + 0.5f);  // real division: 0.5 .. 1.4
    EXPECT_FLOAT_EQ(e->RotAngle, (v[8] % 3600) / 10.0f);
    EXPECT_EQ(e->AnimFrame, 0.0f);
    EXPECT_EQ(e->pSelf, e);
}

TEST(Explosions, LiveUntilTheirAnimationReachesFrame52) {
    // The counts are 52 / speed, rounded up. At 1.4, 37 steps reach 51.8 and the 38th passes 52;
    // at 0.5 the 104th step lands on exactly 52 and removes the record, so reaching the limit is
    // enough. 0.5 and 1.4 are also the ends of the range that creation can draw.
    const struct {
        float speed;
        int lastStep;  // the step that removes it
    } cases[] = {{1.4f, 38}, {0.5f, 104}, {1.0f, 52}};
    for (const auto& c : cases) {
        World w;
        explosionsettings(w.a, {0, 0, 0}, 20);
        w.a->pExplosionList->AnimSpeed = c.speed;
        int steps = 0;
        // The cap of 500 turns an explosion that is not released into a failed comparison instead
        // of an endless loop.
        while (w.a->pExplosionList && steps < 500) {
            movement_explosion(w.a);
            ++steps;
        }
        EXPECT_EQ(steps, c.lastStep) << c.speed;
    }
}

TEST(Blasts, GrowTowardFiveTimesTheirSizeAndFadeWithinSeventeenTenthsOfASecond) {
    World w;
    Random_Seed(99);
    BlastSettings(w.a, {500, 40, 700}, 50);
    EXPECT_EQ(Random_State(), Advanced(99, 3));
    ST_explosion* b = w.a->pBlastList;
    ASSERT_NE(b, nullptr);
    const int v0 = ValueAfterSeed(99, 0), v1 = ValueAfterSeed(99, 1), v2 = ValueAfterSeed(99, 2);
    // The ring is lifted by a fixed 5, not by a share of its size: the drawing test gives size 10
    // at the same height of 40 and also gets 45.
    EXPECT_EQ(Xyz(b->Pos), (dx::Vec3{500, 45, 700}));
    // A blast does not use Drift.z as a drift: it holds the size the ring grows toward, 5 × 50 =
    // 250, and the loop below checks that the size stays within it.
    EXPECT_EQ(b->Drift.z, 250.0f);
    // The ring starts at a tenth of the varied size. The remainder runs from 0 to 49, so the
    // varied size lies from 40 to 59.6 and the first ring from 4 to 5.96.
    EXPECT_FLOAT_EQ(b->Size, (50 + (std::fmod(static_cast<float>(v0), 50.0f) - 25) * 0.4f) * 0.1f);
    EXPECT_FLOAT_EQ(b->Alpha, (v1 % 200) * 0.0005f + 0.9f);
    EXPECT_FLOAT_EQ(b->AlphaStep, (v2 % 100) * 0.002f + 0.6f);
    int steps = 0;
    float size = b->Size, alpha = b->Alpha;
    while (w.a->pBlastList && steps < 1000) {
        movement_Blast(w.a);
        ++steps;
        // The step that removes the blast also releases the record b points at, so the loop must
        // leave before it reads b again.
        if (!w.a->pBlastList) break;
        EXPECT_GT(b->Size, size);
        EXPECT_LE(b->Size, 250.0f);
        EXPECT_LT(b->Alpha, alpha);
        size = b->Size;
        alpha = b->Alpha;
    }
    // Opacity starts between 0.9 and 0.9995 and falls by 0.6 to 0.798 a second. The longest life
    // is 0.9995 / 0.6 = 1.67 s, about 100 steps, and the shortest 0.9 / 0.798 = 1.13 s, about 68,
    // so both bounds leave a little room for rounding and hold for any seed.
    EXPECT_LE(steps, 102);  // 1.7 s
    EXPECT_GE(steps, 66);   // 1.1 s
}

TEST(Clouds, AppearFarFromTheViewedPlaneAndStopAtThirtyOne) {
    World w;
    w.Player(2, {80000, 3000, 80000}, {0, 0, 1}, 6);
    Random_Seed(7);
    CloudSettings(w.p, w.a);
    EXPECT_EQ(Random_State(), Advanced(7, 5));
    const ST_Cloud* c = w.a->pCloudList;
    ASSERT_NE(c, nullptr);
    // Floats near 80000 are 1/128 apart, so the distance cannot come out as exactly 2600 and needs
    // the tolerance. At 2600 the fade is 0, which agrees with the opacity of 0 a new cloud starts
    // with.
    EXPECT_NEAR(dx::Vec3Length(c->Pos - dx::Vec3{80000, 3000, 80000}), 2600.0f, 0.05f);
    EXPECT_EQ(c->Alpha, 0.0f);
    // The numbers at index 3 and 4 give the full opacity, 0.01 to 0.209, and the size, 100 to
    // 349.75. The three before them are counted by the state check above but not compared one by
    // one.
    EXPECT_FLOAT_EQ(c->TargetAlpha, (ValueAfterSeed(7, 3) % 200) / 1000.0f + 0.01f);
    EXPECT_FLOAT_EQ(c->Size, (ValueAfterSeed(7, 4) % 1000) / 4.0f + 100.0f);

    for (int i = 1; i < 31; ++i) CloudSettings(w.p, w.a);
    ASSERT_EQ(Count(w.a->pCloudList), 31);
    // The limit has to be tested before any number is drawn. Otherwise a call that adds no cloud
    // would still shift the random sequence for everything created after it.
    const uint32_t state = Random_State();
    CloudSettings(w.p, w.a);
    EXPECT_EQ(Count(w.a->pCloudList), 31);
    EXPECT_EQ(Random_State(), state);  // nothing drawn

    // Without a viewed plane there is nowhere to put a cloud, and the clouds stay as they are.
    Release_Cloud_All(w.a);
    w.p->pViewPlane = nullptr;
    CloudSettings(w.p, w.a);
    movement_Cloud(w.p, w.a);
    EXPECT_EQ(w.a->pCloudList, nullptr);
}

TEST(Clouds, FadeWithDistanceAndGoBeyond2700) {
    // Full opacity holds up to 1500 and then falls in a line over 1000 units. At 2000 the fraction
    // is 499.99 / 1000, so a full opacity of 0.2 becomes about 0.1; past the end of the line it is
    // held at 0 and does not go negative. 2700 itself is kept and 2701 is released.
    const struct {
        float d;
        float alpha;  // fraction of the full opacity; -1: released
    } cases[] = {{1000, 1}, {1500, 1}, {2000, (1000 - 500.01f) / 1000}, {2499, (1000 - 999.01f) / 1000},
                 {2600, 0}, {2700, 0}, {2701, -1}};
    World w;
    w.Player(2, {80000, 3000, 80000}, {0, 0, 1}, 6);
    std::vector<ST_Cloud*> clouds;
    for (const auto& c : cases) {
        // Each record is allocated on its own and hung on the tail: the list owns it, and
        // movement_Cloud releases the one at 2701. Appending keeps the list in the order of the
        // cases.
        ST_Cloud* k = new ST_Cloud{};
        k->Pos = {80000, 3000, 80000 + c.d};
        k->TargetAlpha = 0.2f;
        ST_Cloud** tail = &w.a->pCloudList;
        while (*tail) tail = &(*tail)->pNext;
        *tail = k;
        clouds.push_back(k);
    }
    movement_Cloud(w.p, w.a);
    int kept = 0;
    for (const ST_Cloud* k = w.a->pCloudList; k; k = k->pNext) {
        // The count of kept clouds serves as the case index. That works because the one released
        // cloud is the last case; a released case in the middle would shift all that follow.
        const auto& c = cases[kept];
        EXPECT_EQ(k, clouds[kept]);
        EXPECT_NEAR(k->Alpha, 0.2f * c.alpha, 1e-5) << c.d;
        ++kept;
    }
    EXPECT_EQ(kept, 6);
}

TEST(Clouds, ReleasingOneFromTheMiddleKeepsTheOthers) {
    World w;
    w.Player(2, {80000, 3000, 80000}, {0, 0, 1}, 6);
    for (int i = 0; i < 3; ++i) CloudSettings(w.p, w.a);
    ST_Cloud* first = w.a->pCloudList;
    // The third cloud is remembered before the release, because the second may not be read
    // afterwards to find it.
    ST_Cloud* third = first->pNext->pNext;
    Release_Cloud(w.a, first->pNext);
    EXPECT_EQ(first->pNext, third);
    // This record lives on the stack, so Release_Cloud must find a record in the list before it
    // frees anything.
    ST_Cloud stranger{};
    Release_Cloud(w.a, &stranger);  // not in the list: nothing happens
    EXPECT_EQ(Count(w.a->pCloudList), 2);
    Release_Cloud_All(w.a);
    EXPECT_EQ(w.a->pCloudList, nullptr);
}

TEST(EffectLists, ReleaseAllEmptiesEveryList) {
    World w;
    for (int i = 0; i < 3; ++i) {
        MachineGunBulletSettings(w.p, w.a, {0, 0, 0}, {0, 0, 1}, 0, 1, 60);
        explosionsettings(w.a, {0, 0, 0}, 10);
        BlastSettings(w.a, {0, 0, 0}, 10);
    }
    Release_MachineGunBullet_All(w.a);
    // One call empties two lists, the explosions and the blasts.
    Release_SmokeExplosion_All(w.a);
    EXPECT_EQ(w.a->pMachineGunBulletList, nullptr);
    EXPECT_EQ(w.a->pExplosionList, nullptr);
    EXPECT_EQ(w.a->pBlastList, nullptr);
}

// The real remainder of a drawn number: exact, as the C library's would be; a size that is
// not positive gives 0 rather than a value that is not a number.
TEST(Effects, RandomRemainderIsTheExactRealRemainder) {
    // The small sizes are the hard cases: 12345 by 0.1 has a quotient near 123450, and a remainder
    // worked out as n - quotient × s in floats would be rounded. The comparison is therefore
    // exact, without a tolerance.
    const struct {
        int n;
        float s;
    } cases[] = {{7, 20}, {45, 20}, {32767, 16}, {10, 2.5f}, {32767, 3.3f}, {12345, 0.1f}, {1, 1e-6f}, {0, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(RandomRemainder(c.n, c.s), std::fmod(static_cast<float>(c.n), c.s)) << c.n << " rem " << c.s;
    EXPECT_EQ(RandomRemainder(5, 0.0f), 0.0f);
    // fmod(5, -3) would be 2, so for a negative size the function departs from the C library on
    // purpose and gives 0.
    EXPECT_EQ(RandomRemainder(5, -3.0f), 0.0f);
    // A zero-sized explosion is still a number.
    World w;
    explosionsettings(w.a, {0, 0, 0}, 0);
    EXPECT_EQ(w.a->pExplosionList->Size, 0.0f);
}

}  // namespace

namespace {

// The log keeps vertices as raw bytes, so they are copied into real VERTEX2 objects. The caller
// must know that the draw used that format; a different one would be read as nonsense.
std::vector<VERTEX2> Vertices(const nullgfx::Record& r) {
    std::vector<VERTEX2> v(r.vertices.size() / sizeof(VERTEX2));
    std::memcpy(v.data(), r.vertices.data(), v.size() * sizeof(VERTEX2));
    return v;
}

// Each pass draws through the spy d, which stands before the headless device; the tests then read
// the draws from the device's log and the states left behind from d. The device is declared before
// d because d is built from its pointer. The system and the area are raw pointers that TearDown
// destroys.
struct EffectsDraw : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    spy::Device d{device.get()};
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    CPlane viewed;
    gfx::Texture* tex[4] = {};
    dx::Matrix view;
    const dx::Vec3 eye{1000, 500, 1000};

    // The picture is plain grey because no test looks at pixels. The textures matter only for
    // their Ids, which show in the log which sheet a pass has bound.
    gfx::Texture* MakeTexture() {
        static const uint32_t pixels[4] = {0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u};
        const uint32_t* levels[1] = {pixels};
        gfx::TextureData t;
        t.Width = t.Height = 2;
        t.Pixels = levels;
        return device->CreateTexture(t);
    }

    void SetUp() override {
        areasettings(a);
        a->FieldOfView = 0.785f;
        a->CameraEye = eye;
        a->CameraTarget = eye + dx::Vec3{0, 0, 1000};
        a->CameraUp = dx::Vec3{0, 1, 0};
        view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
        for (auto& t : tex) t = MakeTexture();
        // Slot 4 is the sheet of the explosions, 5 of the bullets, 14 of the clouds and 15 of the
        // blast rings. Each slot gets a texture of its own, so a pass that binds a wrong slot
        // shows up by its Id.
        a->BattleTexture[4] = tex[0];
        a->BattleTexture[5] = tex[1];
        a->BattleTexture[14] = tex[2];
        a->BattleTexture[15] = tex[3];
        viewed.WorldMatrix = dx::MatrixIdentity();
        p->pViewPlane = &viewed;
        d.SetRenderState(gfx::RS::Lighting, 1);
        d.SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
        // Recording starts last, so the log holds nothing from the preparation.
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        Release_MachineGunBullet_All(a);
        Release_SmokeExplosion_All(a);
        Release_Cloud_All(a);
        for (auto& t : tex) t->Release();
        // The viewed plane is a member of the fixture and not one the system owns, so it is
        // detached before the system is destroyed.
        p->pViewPlane = nullptr;
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    void ViewedAt(dx::Vec3 pos) {
        viewed.WorldMatrix.m[3][0] = pos.x;
        viewed.WorldMatrix.m[3][1] = pos.y;
        viewed.WorldMatrix.m[3][2] = pos.z;
    }
    // The pointers lead into the device's log and hold only until the log is cleared or grows.
    std::vector<const nullgfx::Record*> Draws() const {
        std::vector<const nullgfx::Record*> out;
        for (const nullgfx::Record& r : nullgfx::Log())
            if (r.kind == nullgfx::Record::Draw) out.push_back(&r);
        return out;
    }
};

// A bullet is drawn within 4000 of the eye plus the viewed plane's height.
TEST_F(EffectsDraw, BulletsWithinRangeOfTheEye) {
    // The bullet is 4100 ahead of the eye. A height of 100 gives a range of exactly 4100, which
    // still counts as inside, and 99 gives 4099, just too short. The last case must be one that is
    // drawn, because the checks after the loop read its record.
    const struct {
        float height;
        bool drawn;
    } cases[] = {{100, true}, {99, false}, {3000, true}};
    for (const auto& c : cases) {
        nullgfx::ClearLog();
        Release_MachineGunBullet_All(a);
        ViewedAt({0, c.height, 0});
        MachineGunBulletSettings(p, a, eye + dx::Vec3{0, 0, 4100}, {0, 0, 1}, 0, 1, 60);
        Render_MachineGunBullet(&d, &view, p, a);
        ASSERT_EQ(Draws().size(), c.drawn ? 1u : 0u) << c.height;
    }
    const nullgfx::Record& r = *Draws()[0];
    EXPECT_EQ(r.prim, gfx::Primitive::TriangleFan);
    EXPECT_EQ(r.primCount, 2u);
    EXPECT_EQ(r.fvf, gfx::FVF_VERTEX2);
    EXPECT_EQ(r.texture[0], tex[1]->Id());
    const auto v = Vertices(r);
    ASSERT_EQ(v.size(), 4u);
    // Each row is x, y and the texel position on a sheet 1024 wide: a cell of 47 × 47 texels. v
    // grows downward, so the upper corners at y = 5 take the smaller value, 430.
    const float corners[4][4] = {{-5, 5, 110, 430}, {5, 5, 157, 430}, {5, -5, 157, 477}, {-5, -5, 110, 477}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].x, corners[k][0]);
        EXPECT_EQ(v[k].y, corners[k][1]);
        EXPECT_FLOAT_EQ(v[k].u, corners[k][2] / 1024);
        EXPECT_FLOAT_EQ(v[k].v, corners[k][3] / 1024);
        EXPECT_EQ(v[k].color, dx::ColorValue(1, 1, 0.5f, 1));
    }
    // Additive, unlit (the square has no normals), without depth writes, facing the camera.
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::DestBlend)], gfx::BLEND_DESTALPHA);
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::Lighting)], 0u);
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::ZWriteEnable)], 0u);
    EXPECT_FLOAT_EQ(r.world.m[3][2], eye.z + 4100);
    // Afterwards: depth writes, normal blending and the lighting as they were.
    EXPECT_EQ(d.GetRenderState(gfx::RS::ZWriteEnable), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
    EXPECT_EQ(d.GetRenderState(gfx::RS::Lighting), 1u);
}

// Explosions within 8000 of the viewed plane, wherever the camera is; the sheet's cell of the
// animation frame; both faces drawn.
TEST_F(EffectsDraw, ExplosionsNearTheViewedPlaneShowTheirFrame) {
    // The camera stays near (1000, 500, 1000), tens of thousands of units away, so a range
    // measured from the eye would drop both explosions.
    ViewedAt({50000, 0, 50000});
    // Inside this loop d is the distance and hides the fixture's device of the same name; after
    // the loop d is the device again.
    for (float d : {8000.0f, 8001.0f}) {
        explosionsettings(a, {50000 + d, 0, 50000}, 20);
        ST_explosion* e = a->pExplosionList;
        while (e->pNext) e = e->pNext;
        // Creation moved the explosion by a random drift of up to 0.2, which could push the one at
        // 8000 out of range, so the exact place is put back.
        e->Pos = dx::Vec4{50000 + d, 0, 50000, 1};
        // Drawing does not step the record, so a frame past the release at 52 can be shown. The
        // fraction is cut off and 52 = 6 × 8 + 4 on a sheet of 8 × 8 cells.
        e->AnimFrame = 52.7f;
        e->RotAngle = 0;
        e->Size = 30;
    }
    render_smoke_explosion(&d, &view, p, a, nullptr);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const nullgfx::Record& r = *draws[0];
    EXPECT_EQ(r.texture[0], tex[0]->Id());
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::CullMode)], gfx::CULL_NONE);
    EXPECT_EQ(d.GetRenderState(gfx::RS::CullMode), gfx::CULL_CCW);
    const auto v = Vertices(r);
    ASSERT_EQ(v.size(), 4u);
    // Frame 52: column 4, row 6.
    const float uv[4][2] = {{4 / 8.0f, 6 / 8.0f}, {5 / 8.0f, 6 / 8.0f}, {5 / 8.0f, 7 / 8.0f}, {4 / 8.0f, 7 / 8.0f}};
    // The corners lie at 0, 90, 180 and 270 degrees on a circle of radius Size, which makes a
    // square standing on its tip. Sine and cosine leave tiny remainders where 0 is expected, hence
    // the tolerance.
    const float xy[4][2] = {{30, 0}, {0, 30}, {-30, 0}, {0, -30}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].u, uv[k][0]);
        EXPECT_FLOAT_EQ(v[k].v, uv[k][1]);
        EXPECT_NEAR(v[k].x, xy[k][0], 1e-4);
        EXPECT_NEAR(v[k].y, xy[k][1], 1e-4);
        // The drawn opacity is 0.2 although the record's Alpha starts at 0.3 or more, so it is not
        // taken straight from the record as a blast's is.
        EXPECT_EQ(v[k].color, dx::ColorValue(1, 1, 1, 0.2f));
    }
    int c = 0, row = 0;
    ExplosionFrameCell(63.9f, &c, &row);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(row, 7);
    ExplosionFrameCell(500.0f, &c, &row);  // never beyond the sheet
    EXPECT_EQ(row, 7);
}

// A blast ring of size 10 lies flat over a 20 × 20 square at its height, its alpha the
// record's.
TEST_F(EffectsDraw, ABlastRingLiesFlatWithItsAlpha) {
    BlastSettings(a, {300, 40, 700}, 10);
    ST_explosion* b = a->pBlastList;
    // Creation would leave the ring at a tenth of a varied size, so size and opacity are set by
    // hand to get round corners: 300 ± 10 and 700 ± 10.
    b->Size = 10;
    b->Alpha = 0.5f;
    Render_Blast(&d, &view, a);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const nullgfx::Record& r = *draws[0];
    EXPECT_EQ(r.texture[0], tex[3]->Id());
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::DestBlend)], gfx::BLEND_DESTALPHA);
    EXPECT_EQ(r.states[static_cast<int>(gfx::RS::ZWriteEnable)], 0u);
    const auto v = Vertices(r);
    ASSERT_EQ(v.size(), 4u);
    // Each row is x, z, u, v in world coordinates. The picture is the upper right quarter of the
    // sheet, taken 0.01 inside its edges, and v grows as z falls.
    const float corners[4][4] = {{290, 710, 0.51f, 0.01f}, {310, 710, 0.99f, 0.01f}, {310, 690, 0.99f, 0.49f},
                                 {290, 690, 0.51f, 0.49f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, corners[k][0]);
        EXPECT_FLOAT_EQ(v[k].y, 45.0f);
        EXPECT_FLOAT_EQ(v[k].z, corners[k][1]);
        EXPECT_FLOAT_EQ(v[k].u, corners[k][2]);
        EXPECT_FLOAT_EQ(v[k].v, corners[k][3]);
        EXPECT_EQ(v[k].color, dx::ColorValue(1, 1, 1, 0.5f));
    }
    EXPECT_EQ(d.GetRenderState(gfx::RS::ZWriteEnable), 1u);
    EXPECT_EQ(d.GetRenderState(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
}

// Every cloud is drawn, however far and however faint.
TEST_F(EffectsDraw, CloudsAreAllDrawnFacingTheCamera) {
    // Each cloud is put at the head, so the one with opacity 0 ends up second and is the one read
    // from draws[1]. At z = 90000 both are 89000 from the camera, far past the 2700 at which a
    // step would release them.
    for (float alpha : {0.0f, 0.15f}) {
        ST_Cloud* c = new ST_Cloud{};
        c->Pos = {1000, 500, 90000};
        c->Size = 120;
        c->Alpha = alpha;
        c->pNext = a->pCloudList;
        a->pCloudList = c;
    }
    Render_Cloud(&d, &view, a);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const auto v = Vertices(*draws[1]);
    EXPECT_EQ(v[0].x, -120.0f);
    EXPECT_EQ(v[0].y, 120.0f);
    EXPECT_FLOAT_EQ(v[2].u, 0.99f);
    EXPECT_EQ(v[0].color, dx::ColorValue(0.99f, 0.99f, 0.99f, 0.0f));
    EXPECT_EQ(draws[1]->texture[0], tex[2]->Id());
    // The camera-facing matrix undoes the view's turn: a quad corner seen from the camera
    // keeps its own x and y.
    const dx::Matrix look = dx::MatrixLookAtLH({0, 0, 0}, {1, 1, 1}, {0, 1, 0});
    const dx::Matrix w = dx::MatrixMultiply(CameraFacingMatrix(look, {0, 0, 0}), look);
    const dx::Vec3 seen = dx::Vec3TransformCoord({3, 4, 0}, w);
    EXPECT_NEAR(seen.x, 3, 1e-5);
    EXPECT_NEAR(seen.y, 4, 1e-5);
    EXPECT_NEAR(seen.z, 0, 1e-5);
}

}  // namespace
