// Debris: the fragments' creation from the shared generator, their ballistic flight and fixed
// life, the fire and smoke they shed and how those fade, the list releases, the camera-facing
// squares they are drawn with, and their place in the battle frame (moved once per drawn
// frame, with the frame's blending).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "battle/debris.h"
#include "core/objects.h"
#include "battle_frame_world.h"
#include "combat_world.h"
#include "core/graphics.h"
#include "records/records.h"
#include "platform/null/null_backend.h"
#include "render/battle_frame.h"
#include "render/terrain.h"
#include "vertex2_draws.h"

namespace {

using combat::NextValue;
using flightworld::Advanced;

struct Lists {
    MainSystem* p = MainSystem_Create();
    ~Lists() {
        Release_Fragment_Fire_Smoke_All(p);
        MainSystem_Destroy(p);
    }
};

template <typename T>
int Count(const T* head) {
    int n = 0;
    for (; head; head = head->pNext) ++n;
    return n;
}

// The list read forwards, checking every back link on the way.
template <typename T>
std::vector<const T*> Walk(const T* head) {
    std::vector<const T*> out;
    const T* prev = nullptr;
    for (const T* r = head; r; prev = r, r = r->pNext) {
        EXPECT_EQ(r->pPrev, prev);
        out.push_back(r);
    }
    return out;
}

float Spread(int value) { return static_cast<float>(value % 20000) / 10000.0f - 1.0f; }

TEST(DebrisCreate, SpreadAndLifeTakeFourDrawsInOrder) {
    const struct {
        dx::Vec3 vec;
        float val;
        uint32_t seed;
    } cases[] = {
        {{0, 1.7f, 0}, 0.0f, 5},   // no spread: the velocity as given
        {{0, 1.7f, 0}, 30.1f, 77},  // a ground object's pieces
        {{1.5f, -0.5f, 2.0f}, 10.1f, 123456},
    };
    for (const auto& c : cases) {
        Lists l;
        Random_Seed(c.seed);
        Initialize_Fragment(l.p, {10, 20, 30}, c.vec, c.val);
        uint32_t s = c.seed;
        const float rx = Spread(NextValue(&s)), ry = Spread(NextValue(&s)), rz = Spread(NextValue(&s));
        const int life = NextValue(&s) % 60 + 240;
        const float k = c.val * (1.0f / 60.0f);
        const Fragment* f = l.p->pFragmentList;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Random_State(), Advanced(c.seed, 4)) << c.seed;
        EXPECT_TRUE(f->Pos == (dx::Vec3{10, 20, 30}));
        EXPECT_FLOAT_EQ(f->Vec.x, c.vec.x + rx * k) << c.seed;
        EXPECT_FLOAT_EQ(f->Vec.y, c.vec.y + ry * k) << c.seed;
        EXPECT_FLOAT_EQ(f->Vec.z, c.vec.z + rz * k) << c.seed;
        // The spread stays within Val per second on each axis.
        EXPECT_LE(std::fabs(f->Vec.x - c.vec.x), k + 1e-6f);
        EXPECT_EQ(f->Life, life);
        EXPECT_GE(f->Life, 240);
        EXPECT_LE(f->Life, 299);
    }
}

TEST(DebrisCreate, NewFragmentsGoToTheHead) {
    Lists l;
    Initialize_Fragment(l.p, {1, 0, 0}, {}, 0);
    Initialize_Fragment(l.p, {2, 0, 0}, {}, 0);
    Initialize_Fragment(l.p, {3, 0, 0}, {}, 0);
    const std::vector<const Fragment*> order = Walk(l.p->pFragmentList);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->Pos.x, 3);
    EXPECT_EQ(order[2]->Pos.x, 1);
}

// Straight up at 1.7 a frame with no spread: it climbs for 114 movements, then falls, and goes
// when its life is out wherever it is (there is no ground).
TEST(DebrisFlight, ABallisticPathAndAFixedLife) {
    Lists l;
    Initialize_Fragment(l.p, {100, 50, 200}, {0, 1.7f, 0}, 0);
    Fragment* f = l.p->pFragmentList;
    f->Life = 240;
    std::vector<float> heights;
    int moves = 0;
    while (l.p->pFragmentList && moves < 1000) {
        Movement_Fragment(l.p);
        ++moves;
        if (l.p->pFragmentList) {
            heights.push_back(f->Pos.y);
            EXPECT_EQ(f->Pos.x, 100);
            EXPECT_EQ(f->Pos.z, 200);
        }
    }
    EXPECT_EQ(moves, 240) << "released by the movement that brings its life to 0";
    ASSERT_EQ(heights.size(), 239u) << "moved and drawn in 239 frames";
    const size_t apex = std::max_element(heights.begin(), heights.end()) - heights.begin();
    EXPECT_EQ(apex + 1, 114u) << "the highest point after 114 movements";
    EXPECT_FLOAT_EQ(heights[0], 51.7f);
    EXPECT_LT(heights.back(), 50.0f) << "falls on below where it started";
}

// Every fragment draws twice a frame (fire, then smoke, the second whatever the first gave); a
// new fire particle takes one more number, a new smoke puff two; the new particles are not
// moved in that frame.
TEST(DebrisFlight, DrawsOfAFrameOfFragmentsAndWhatTheyShed) {
    int fires = 0, smokes = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        Lists l;
        for (int i = 0; i < 3; ++i) Initialize_Fragment(l.p, {float(i) * 100, 500, 0}, {1, 0, 0}, 0);
        std::vector<dx::Vec3> before;
        for (Fragment* f = l.p->pFragmentList; f; f = f->pNext) before.push_back(f->Pos);

        Random_Seed(seed);
        Movement_Fragment(l.p);

        // The same frame worked out from the generator's formula: fragments from the head;
        // the newest particle of each kind is at the head of its list.
        uint32_t s = seed;
        std::vector<float> fireAlpha, smokeAlpha, smokeGrey;
        std::vector<dx::Vec3> firePos, smokePos;
        for (const dx::Vec3& pos : before) {
            if (NextValue(&s) % 3 == 0) {
                fireAlpha.insert(fireAlpha.begin(), static_cast<float>(NextValue(&s) % 100) / 400.0f + 0.5f);
                firePos.insert(firePos.begin(), pos);
            }
            if (NextValue(&s) % 2 == 0) {
                const float a = static_cast<float>(NextValue(&s) % 100) / 1000.0f + 0.2f;
                smokeAlpha.insert(smokeAlpha.begin(), a);
                smokeGrey.insert(smokeGrey.begin(), static_cast<float>(NextValue(&s) % 100) / 300.0f);
                smokePos.insert(smokePos.begin(), pos);
            }
        }
        EXPECT_EQ(Random_State(), s) << "seed " << seed;
        const std::vector<const Fragment_Fire*> fire = Walk(l.p->pFragmentFireList);
        const std::vector<const Fragment_Smoke*> smoke = Walk(l.p->pFragmentSmokeList);
        ASSERT_EQ(fire.size(), fireAlpha.size()) << "seed " << seed;
        ASSERT_EQ(smoke.size(), smokeAlpha.size()) << "seed " << seed;
        for (size_t i = 0; i < fire.size(); ++i) {
            EXPECT_EQ(fire[i]->Alpha, fireAlpha[i]);
            EXPECT_EQ(fire[i]->Col.r, 1.0f);
            EXPECT_EQ(fire[i]->Col.g, 0.5f);
            EXPECT_EQ(fire[i]->Col.b, 0.0f);
            EXPECT_EQ(fire[i]->Col.a, fireAlpha[i]);
            EXPECT_TRUE(fire[i]->Pos == firePos[i]) << "shed where the fragment was, not moved yet";
        }
        for (size_t i = 0; i < smoke.size(); ++i) {
            EXPECT_EQ(smoke[i]->Alpha, smokeAlpha[i]);
            EXPECT_EQ(smoke[i]->Grey, smokeGrey[i]);
            EXPECT_TRUE(smoke[i]->Pos == smokePos[i]);
        }
        // The fragments themselves moved by their velocity, which then fell by gravity.
        size_t i = 0;
        for (Fragment* f = l.p->pFragmentList; f; f = f->pNext, ++i) {
            EXPECT_FLOAT_EQ(f->Pos.x, before[i].x + 1.0f);
            EXPECT_FLOAT_EQ(f->Vec.y, -0.015f);
        }
        fires += int(fire.size());
        smokes += int(smoke.size());
    }
    EXPECT_GT(fires, 0);
    EXPECT_GT(smokes, 0);
    EXPECT_LT(fires, 72);
    EXPECT_LT(smokes, 72);
}

// Fire fades by 1/15 a frame while it rises; smoke by 0.005 while it rises faster. Neither
// draws a number.
TEST(DebrisParticles, FireAndSmokeFadeRiseAndGo) {
    const struct {
        bool fire;
        float alpha;
        int survives;  // movements it lives through; the next one releases it
    } cases[] = {
        {true, 0.5f, 7},
        {true, 0.7475f, 11},
        {false, 0.2f, 40},
        {false, 0.299f, 59},
    };
    for (const auto& c : cases) {
        Lists l;
        if (c.fire) {
            Initialize_Fragment_Fire(l.p, {0, 100, 0});
            l.p->pFragmentFireList->Alpha = c.alpha;
        } else {
            Initialize_Fragment_Smoke(l.p, {0, 100, 0});
            l.p->pFragmentSmokeList->Alpha = c.alpha;
        }
        Random_Seed(9);
        for (int m = 1; m <= c.survives + 1; ++m) {
            if (c.fire) {
                Movement_Fragment_Fire(l.p);
                const Fragment_Fire* f = l.p->pFragmentFireList;
                if (m <= c.survives) {
                    ASSERT_NE(f, nullptr) << c.alpha << " movement " << m;
                    EXPECT_EQ(f->Col.a, f->Alpha);
                    EXPECT_NEAR(f->Pos.y, 100 + m * 0.083333336f, 1e-3f);
                } else {
                    EXPECT_EQ(f, nullptr) << c.alpha << " released by movement " << m;
                }
            } else {
                Movement_Fragment_Smoke(l.p);
                const Fragment_Smoke* s = l.p->pFragmentSmokeList;
                if (m <= c.survives) {
                    ASSERT_NE(s, nullptr) << c.alpha << " movement " << m;
                    EXPECT_NEAR(s->Pos.y, 100 + m * 0.9166667f, 1e-3f);
                } else {
                    EXPECT_EQ(s, nullptr) << c.alpha << " released by movement " << m;
                }
            }
        }
        EXPECT_EQ(Random_State(), 9u);
    }
}

TEST(DebrisRelease, UnlinksAtTheHeadInTheMiddleAndAtTheTail) {
    const struct {
        int count, release;  // list length, index released (0 = head)
    } cases[] = {{1, 0}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto& c : cases) {
        Lists l;
        std::vector<Fragment*> all;
        for (int i = 0; i < c.count; ++i) Initialize_Fragment(l.p, {float(i), 0, 0}, {}, 0);
        for (Fragment* f = l.p->pFragmentList; f; f = f->pNext) all.push_back(f);
        Release_Fragment(l.p, all[c.release]);
        all.erase(all.begin() + c.release);
        const std::vector<const Fragment*> left = Walk(l.p->pFragmentList);
        ASSERT_EQ(left.size(), all.size()) << c.count << " " << c.release;
        for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], all[i]);
        if (c.count == 1) {
            EXPECT_EQ(l.p->pFragmentList, nullptr);
        }
    }
    // The fire and smoke lists unlink the same way.
    Lists l;
    Initialize_Fragment_Fire(l.p, {});
    Initialize_Fragment_Fire(l.p, {});
    Initialize_Fragment_Smoke(l.p, {});
    Release_Fragment_Fire(l.p, l.p->pFragmentFireList);
    ASSERT_NE(l.p->pFragmentFireList, nullptr);
    EXPECT_EQ(l.p->pFragmentFireList->pPrev, nullptr);
    Release_Fragment_Smoke(l.p, l.p->pFragmentSmokeList);
    EXPECT_EQ(l.p->pFragmentSmokeList, nullptr);
}

TEST(DebrisRelease, ReleasingEverythingEmptiesTheThreeLists) {
    Lists l;
    Release_Fragment_Fire_Smoke_All(l.p);  // empty lists: nothing to do
    EXPECT_EQ(l.p->pFragmentList, nullptr);
    for (int i = 0; i < 4; ++i) Initialize_Fragment(l.p, {}, {0, 1, 0}, 10.1f);
    for (int i = 0; i < 30; ++i) Movement_Fragment(l.p);
    ASSERT_NE(l.p->pFragmentFireList, nullptr);
    ASSERT_NE(l.p->pFragmentSmokeList, nullptr);
    Release_Fragment_Fire_Smoke_All(l.p);
    EXPECT_EQ(l.p->pFragmentList, nullptr);
    EXPECT_EQ(l.p->pFragmentFireList, nullptr);
    EXPECT_EQ(l.p->pFragmentSmokeList, nullptr);
}

// --- drawing ---

struct DebrisDraw : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    // A camera above and to the side, looking down at the debris.
    const dx::Vec3 eye{60, 90, -70};
    const dx::Vec3 at{0, 10, 0};
    const dx::Matrix view = dx::MatrixLookAtLH(eye, at, dx::Vec3{0, 1, 0});
    const dx::Matrix projection = dx::MatrixPerspectiveFovLH(0.7853982f, 4.0f / 3.0f, 1.0f, 8500.0f);

    dx::Vec3 Screen(const VERTEX2& v) {
        return dx::Vec3Project(v2draws::At(v), dx::Viewport{}, projection, view, dx::MatrixIdentity());
    }
};

// Each record is a square facing the camera, corners upper left, upper right, lower right, lower
// left on the screen with the whole texture, of the kind's size and colour, projected with the
// debris's own π/4 and far plane 8500; the blending and texture are the caller's.
TEST_F(DebrisDraw, SquaresFaceTheCameraWithTheKindsSizeAndColour) {
    const struct {
        const char* what;
        int kind;  // 0 fragment, 1 fire, 2 smoke
        float alpha, grey;
        float size;
        uint32_t colour;
    } cases[] = {
        {"fragment", 0, 0, 0, 2.0f, dx::ColorValue(0.7f, 0.7f, 1.0f, 0.6f)},
        {"fire", 1, 0.55f, 0, 3.0f, dx::ColorValue(1.0f, 0.5f, 0.0f, 0.55f)},
        {"fresh smoke", 2, 0.2f, 0.3f, 2.0f, dx::ColorValue(0.3f, 0.3f, 0.3f, 0.2f)},
        {"fading smoke", 2, 0.1f, 0.1f, 3.0f, dx::ColorValue(0.1f, 0.1f, 0.1f, 0.1f)},
    };
    gfx::Texture* caller = nullptr;
    {
        const uint32_t px[4] = {0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u};
        const uint32_t* lv[1] = {px};
        gfx::TextureData t;
        t.Width = t.Height = 2;
        t.Pixels = lv;
        caller = device->CreateTexture(t);
    }
    const dx::Vec3 pos{5, 12, -3};
    for (const auto& c : cases) {
        Lists l;
        device->SetTexture(0, caller);
        device->SetFVF(gfx::FVF_VERTEX2);
        device->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
        device->SetTransform(gfx::TransformType::World, dx::MatrixTranslation(1, 2, 3));
        v2draws::Recording rec;
        if (c.kind == 0) {
            Initialize_Fragment(l.p, pos, {}, 0);
            Render_Fragment(device.get(), &view, l.p);
        } else if (c.kind == 1) {
            Initialize_Fragment_Fire(l.p, pos);
            l.p->pFragmentFireList->Alpha = c.alpha;
            l.p->pFragmentFireList->Col.a = c.alpha;
            Render_Fragment_Fire(device.get(), &view, l.p);
        } else {
            Initialize_Fragment_Smoke(l.p, pos);
            l.p->pFragmentSmokeList->Alpha = c.alpha;
            l.p->pFragmentSmokeList->Grey = c.grey;
            Render_Fragment_Smoke(device.get(), &view, l.p);
        }
        const std::vector<v2draws::Draw> draws = v2draws::Recorded();
        ASSERT_EQ(draws.size(), 1u) << c.what;
        const v2draws::Draw& d = draws[0];
        // The two triangles of the square's fan (corners 0 1 2, 0 2 3), as a list.
        EXPECT_EQ(d.r->prim, gfx::Primitive::TriangleList) << c.what;
        EXPECT_EQ(d.r->primCount, 2u);
        ASSERT_EQ(d.v.size(), 6u);
        EXPECT_EQ(std::memcmp(&d.v[3], &d.v[0], sizeof(VERTEX2)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&d.v[4], &d.v[2], sizeof(VERTEX2)), 0) << c.what;
        const VERTEX2 corner[4] = {d.v[0], d.v[1], d.v[2], d.v[5]};
        const dx::Matrix identity = dx::MatrixIdentity();
        EXPECT_EQ(std::memcmp(&d.r->world, &identity, sizeof(dx::Matrix)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&d.r->view, &view, sizeof(dx::Matrix)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&d.r->projection, &projection, sizeof(dx::Matrix)), 0) << c.what;
        EXPECT_EQ(d.r->texture[0], caller->Id()) << c.what << ": the caller's texture";
        EXPECT_EQ(d.RS(gfx::RS::DestBlend), gfx::BLEND_DESTALPHA) << c.what << ": the caller's blending";

        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        dx::Vec3 centre{};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(corner[i].color, c.colour) << c.what;
            EXPECT_EQ(corner[i].u, uv[i][0]);
            EXPECT_EQ(corner[i].v, uv[i][1]);
            centre = centre + v2draws::At(corner[i]) * 0.25f;
        }
        EXPECT_NEAR(dx::Vec3Length(centre - pos), 0.0f, 1e-4f) << c.what;
        // Side 2 × size, in the plane facing the camera.
        const dx::Vec3 across = v2draws::At(corner[1]) - v2draws::At(corner[0]);
        const dx::Vec3 down = v2draws::At(corner[3]) - v2draws::At(corner[0]);
        EXPECT_NEAR(dx::Vec3Length(across), 2 * c.size, 1e-4f) << c.what;
        EXPECT_NEAR(dx::Vec3Length(down), 2 * c.size, 1e-4f) << c.what;
        const dx::Vec3 look = dx::Vec3Normalize(at - eye);
        EXPECT_NEAR(dx::Vec3Dot(across, look), 0.0f, 1e-4f);
        EXPECT_NEAR(dx::Vec3Dot(down, look), 0.0f, 1e-4f);
        // Upper left, upper right, lower right, lower left on the screen (y downwards).
        const dx::Vec3 s0 = Screen(corner[0]), s1 = Screen(corner[1]), s2 = Screen(corner[2]), s3 = Screen(corner[3]);
        EXPECT_LT(s0.x, s1.x) << c.what;
        EXPECT_LT(s0.y, s3.y) << c.what;
        EXPECT_NEAR(s1.y, s0.y, 0.01f);
        EXPECT_NEAR(s2.x, s1.x, 0.01f);
        EXPECT_NEAR(s3.x, s0.x, 0.01f);
    }
    caller->Release();
}

// A kind's records go in one draw: square k of the draw is, bit for bit, the fan that the
// billboard function draws for record k of the list (fragments: the blue-grey one).
TEST_F(DebrisDraw, AKindsSquaresAreOneDrawInListOrder) {
    Lists l;
    for (int k = 0; k < 5; ++k) {
        const dx::Vec3 at{k * 3.0f, 10.0f - k, k * -2.0f};
        Initialize_Fragment(l.p, at, {}, 0);
        Initialize_Fragment_Fire(l.p, at);
        Initialize_Fragment_Smoke(l.p, at);
    }
    device->SetFVF(gfx::FVF_VERTEX2);
    const dx::Matrix inverse = dx::MatrixInverse(view);
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<VERTEX2> fans;
        {
            v2draws::Recording rec;
            if (kind == 0)
                for (Fragment* f = l.p->pFragmentList; f; f = f->pNext)
                    Render_SquareBillboard_NoSettings(device.get(), &view, f->Pos, 2.0f, 0.6f);
            if (kind == 1)
                for (Fragment_Fire* f = l.p->pFragmentFireList; f; f = f->pNext)
                    Render_SquareBillboard_SetCol_NoSettings(device.get(), &inverse, f->Pos, 3.0f, f->Col);
            if (kind == 2)
                for (Fragment_Smoke* s = l.p->pFragmentSmokeList; s; s = s->pNext)
                    Render_SquareBillboard_SetCol_NoSettings(device.get(), &inverse, s->Pos, (0.4f - s->Alpha) * 10.0f,
                                                             gfx::ColorValue{s->Grey, s->Grey, s->Grey, s->Alpha});
            for (const v2draws::Draw& d : v2draws::Recorded()) fans.insert(fans.end(), d.v.begin(), d.v.end());
        }
        ASSERT_EQ(fans.size(), 20u) << kind;
        v2draws::Recording rec;
        if (kind == 0) Render_Fragment(device.get(), &view, l.p);
        if (kind == 1) Render_Fragment_Fire(device.get(), &view, l.p);
        if (kind == 2) Render_Fragment_Smoke(device.get(), &view, l.p);
        const std::vector<v2draws::Draw> draws = v2draws::Recorded();
        ASSERT_EQ(draws.size(), 1u) << kind;
        EXPECT_EQ(draws[0].r->primCount, 10u) << kind;
        ASSERT_EQ(draws[0].v.size(), 30u) << kind;
        for (int q = 0; q < 5; ++q) {
            const int fan[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(std::memcmp(&draws[0].v[q * 6 + i], &fans[q * 4 + fan[i]], sizeof(VERTEX2)), 0)
                    << "kind " << kind << " square " << q << " corner " << fan[i];
        }
    }
}

// --- in the battle frame ---

struct DebrisInFrame : BattleFrameWorld {
    void TearDown() override {
        Release_Fragment_Fire_Smoke_All(p);
        BattleFrameWorld::TearDown();
    }
    void Frame() { BattleFrameWorld::Frame(device.get()); }
};

TEST_F(DebrisInFrame, MovesOncePerDrawnFrameAlsoPausedButNotWhenTheSceneFails) {
    Initialize_Fragment(p, {80000, 2500, 42300}, {0, 1, 0}, 10.1f);
    const int life = p->pFragmentList->Life;
    const struct {
        int mainFlag, pause;
        bool failBegin;
        int moved;  // movements after the frame
    } frames[] = {
        {1000, 0, false, 1},
        {1000, 0, true, 1},   // a frame that is not drawn does not move it
        {1050, 1, false, 2},  // behind the pause panel it moves on
        {1710, 0, false, 3},  // and behind the game-over menu
    };
    for (const auto& f : frames) {
        p->MainFlag = f.mainFlag;
        a->f_Pause = f.pause;
        nullgfx::SetFailBeginScene(f.failBegin);
        Frame();
        ASSERT_NE(p->pFragmentList, nullptr);
        EXPECT_EQ(p->pFragmentList->Life, life - f.moved) << f.mainFlag << " " << f.failBegin;
    }
}

// Fragments and fire add light with the cloud texture; smoke is blended normally; all are
// unfogged, unlit and write no depth.
TEST_F(DebrisInFrame, DrawnWithTheFramesBlendingAndTheCloudTexture) {
    Initialize_Fragment(p, {80000, 2500, 42300}, {0, 0, 0}, 0);
    Initialize_Fragment_Fire(p, {80010, 2500, 42300});
    Initialize_Fragment_Smoke(p, {80020, 2500, 42300});
    const dx::Matrix projection = dx::MatrixPerspectiveFovLH(0.7853982f, 4.0f / 3.0f, 1.0f, 8500.0f);
    v2draws::Recording rec;
    Frame();
    int fragments = 0, fire = 0, smoke = 0;
    for (const v2draws::Draw& d : v2draws::Recorded()) {
        if (std::memcmp(&d.r->projection, &projection, sizeof projection) != 0) continue;
        // A draw holds one kind's squares, six corners each.
        const uint32_t c = d.v[0].color;
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        const bool isSmoke = r == g && g == b;
        const int squares = static_cast<int>(d.v.size() / 6);
        if (isSmoke) smoke += squares;
        else if (b == 0) fire += squares;
        else fragments += squares;
        EXPECT_EQ(d.r->texture[0], v2draws::TextureId(a->BattleTexture[14]));
        EXPECT_EQ(d.RS(gfx::RS::FogEnable), 0u);
        EXPECT_EQ(d.RS(gfx::RS::Lighting), 0u);
        EXPECT_EQ(d.RS(gfx::RS::ZWriteEnable), 0u);
        EXPECT_EQ(d.RS(gfx::RS::SrcBlend), gfx::BLEND_SRCALPHA);
        EXPECT_EQ(d.RS(gfx::RS::DestBlend), isSmoke ? gfx::BLEND_INVSRCALPHA : gfx::BLEND_DESTALPHA);
    }
    EXPECT_EQ(fragments, 1);
    EXPECT_EQ(fire, Count(p->pFragmentFireList));
    EXPECT_EQ(smoke, Count(p->pFragmentSmokeList));
    EXPECT_GE(fire, 1);
    EXPECT_GE(smoke, 1);
}

}  // namespace
