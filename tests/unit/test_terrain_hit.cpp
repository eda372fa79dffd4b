// Vertical rays against the terrain and the angle helper, with hand-computed cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/terrain_hit.h"

namespace {

struct TerrainHit : ::testing::Test {
    MainSystem* p = MainSystem_Create();
    ~TerrainHit() override { MainSystem_Destroy(p); }
};

constexpr float kUnset = -123.0f;  // what *pDest holds before a call that must not write it

struct RayCase {
    const char* what;
    dx::Vec3 point;
    int dir;
    int hit;
    float dist;  // kUnset: left unwritten
};

void CheckTable(MainSystem* p, const RayCase* cases, size_t n, bool touchDown) {
    for (size_t i = 0; i < n; ++i) {
        const RayCase& c = cases[i];
        float d = kUnset;
        const int r = touchDown ? HitJudge_PointToMapV_TouchDown(p, c.point, &d, c.dir)
                                : HitJudge_PointToMapV(p, c.point, &d, c.dir);
        EXPECT_EQ(r, c.hit) << c.what;
        EXPECT_NEAR(d, c.dist, 1e-3f) << c.what;
    }
}

TEST_F(TerrainHit, FlatGroundAtZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RayCase cases[] = {
        {"above, looking down: the height", {250, 100, 250}, -1, 1, 100},
        {"below, looking up: the depth", {250, -5, 250}, 1, 1, 5},
        {"below, looking down: nothing", {250, -5, 250}, -1, 0, kUnset},
        {"above, looking up: nothing", {250, 100, 250}, 1, 0, kUnset},
        {"on the ground", {700, 0, 300}, -1, 1, 0},
        {"1500 above: far, without a ray", {250, 1500, 250}, -1, 1, 10000},
        {"far above counts looking up too", {250, 1500, 250}, 1, 1, 10000},
        {"exactly 1000 above is not far", {250, 1000, 250}, -1, 1, 1000},
        {"west of the map", {-1500, 100, 250}, -1, 0, kUnset},
        {"the east edge is outside", {160000, 100, 250}, -1, 0, kUnset},
        {"north of the map", {250, 100, 160000}, -1, 0, kUnset},
        {"the last cell", {159999, 100, 159999}, -1, 1, 100},
        {"x in (-1000, 0) is cell 0 but off its triangles", {-500, 100, 250}, -1, 0, kUnset},
        {"... unless far above cell 0's centre", {-500, 1500, 250}, -1, 1, 10000},
        {"not a number", {nan, 100, 250}, -1, 0, kUnset},
        {"height not a number", {250, nan, 250}, -1, 0, kUnset},
        {"far beyond the integers", {1e30f, 100, 250}, -1, 0, kUnset},
        {"far beyond the integers, negative", {250, 100, -1e30f}, -1, 0, kUnset},
    };
    CheckTable(p, cases, std::size(cases), false);

    const RayCase touch[] = {
        {"close above: the height", {250, 50, 250}, -1, 1, 50},
        {"exactly 100 above is still tested", {250, 100, 250}, -1, 1, 100},
        {"150 above: no hit, 0 written", {250, 150, 250}, -1, 0, 0},
        {"1500 above: no hit, 0 written", {250, 1500, 250}, -1, 0, 0},
        {"below, looking up", {250, -5, 250}, 1, 1, 5},
        {"outside: nothing written", {-1500, 50, 250}, -1, 0, kUnset},
    };
    CheckTable(p, touch, std::size(touch), true);
}

// Ground sloping up along x by 0.1 (50 per grid step), shifted by 100: h = 100 + 0.1·x.
TEST_F(TerrainHit, SlopeAlongX) {
    for (int i = 0; i < 321; ++i)
        for (int j = 0; j < 321; ++j) p->HeightGrid[i][j] = 100.0f + 50.0f * static_cast<float>(i);
    const RayCase cases[] = {
        {"ground 225 under 600", {1250, 600, 2250}, -1, 1, 375},
        {"ground 225 over -75", {1250, -75, 2250}, 1, 1, 300},
        {"high x quadrant, ground 275", {1750, 400, 2750}, -1, 1, 125},
        // The far-above rule reads the centre vertex (x 1500: 250), not the ground below.
        {"1001 above the centre", {1100, 1251.5f, 1100}, -1, 1, 10000},
        {"just under that: the ray", {1100, 1249.5f, 1100}, -1, 1, 1249.5f - 210.0f},
    };
    CheckTable(p, cases, std::size(cases), false);
}

// One cell with nine different heights: each point must read the plane of the triangle the
// quadrant rule gives it; any other cut of the quadrant reads another height.
TEST_F(TerrainHit, TrianglesOfANonPlanarCell) {
    // Cell (3, 4): grid vertices 6..8 along x and 8..10 along z, heights [dx][dz].
    const float h[3][3] = {{10, 40, 20}, {70, 0, 90}, {30, 60, 50}};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) p->HeightGrid[6 + a][8 + b] = h[a][b];
    // Points as offsets (x, z) from the cell's corner (3000, 4000); the centre C is (500, 500)
    // at height 0. Each plane h = a + b·x + c·z is solved through the triangle's corners.
    struct Case {
        const char* what;
        float x, z, ground;
    } cases[] = {
        // (A, K, C) = (0,500) 40, (0,0) 10, C: h = 10 − 0.08x + 0.06z.
        {"low x, low z, first triangle", 100, 300, 20},
        // (K, B, C) = (0,0) 10, (500,0) 70, C: h = 10 + 0.12x − 0.14z.
        {"low x, low z, second triangle", 300, 100, 32},
        // (A, K, C) = (500,1000) 90, (0,1000) 20, C: h = −160 + 0.14x + 0.18z.
        {"low x, high z, first triangle", 200, 900, 30},
        // (K, B, C) = (0,1000) 20, (0,500) 40, C: h = 60 − 0.08x − 0.04z.
        {"low x, high z, second triangle", 100, 600, 28},
        // (A, K, C) = (500,0) 70, (1000,0) 30, C: h = 110 − 0.08x − 0.14z.
        {"high x, low z, first triangle", 700, 100, 40},
        // (K, B, C) = (1000,0) 30, (1000,500) 60, C: h = −90 + 0.12x + 0.06z.
        {"high x, low z, second triangle", 900, 400, 42},
        // (A, K, C) = (1000,500) 60, (1000,1000) 50, C: h = −50 + 0.12x − 0.02z.
        {"high x, high z, first triangle", 900, 700, 44},
        // (K, B, C) = (1000,1000) 50, (500,1000) 90, C: h = −50 − 0.08x + 0.18z.
        {"high x, high z, second triangle", 700, 900, 56},
    };
    for (const Case& c : cases) {
        const dx::Vec3 above{3000 + c.x, 500, 4000 + c.z}, below{3000 + c.x, -100, 4000 + c.z};
        float d = kUnset;
        ASSERT_EQ(HitJudge_PointToMapV(p, above, &d, -1), 1) << c.what;
        EXPECT_NEAR(500.0f - d, c.ground, 1e-3f) << c.what;
        d = kUnset;
        ASSERT_EQ(HitJudge_PointToMapV(p, below, &d, 1), 1) << c.what << " (from below)";
        EXPECT_NEAR(d - 100.0f, c.ground, 1e-3f) << c.what << " (from below)";
    }
}

// Points on the cell and quadrant borders: the truncated coordinate decides the cell,
// and a point on an edge that triangles share is found (the bounds are inclusive).
TEST_F(TerrainHit, CellAndQuadrantEdges) {
    // A ridge along the cell centres' column: height 100 on odd grid columns, 0 on even.
    for (int i = 0; i < 321; ++i)
        for (int j = 0; j < 321; ++j) p->HeightGrid[i][j] = (i % 2) ? 100.0f : 0.0f;
    const RayCase cases[] = {
        {"x 1000 is the first column of cell 1", {1000, 300, 250}, -1, 1, 300},
        {"x 1500 is the ridge", {1500, 300, 250}, -1, 1, 200},
        {"on a quadrant border along z", {1500, 300, 2500}, -1, 1, 200},
        {"x 1250: halfway up", {1250, 300, 250}, -1, 1, 250},
        {"x 999.5 truncates to cell 0", {999.5f, 300, 250}, -1, 1, 300.0f - 0.1f},
        {"on the diagonal K-C", {1250, 300, 1250}, -1, 1, 250},
        {"the map's south-west corner", {0, 300, 0}, -1, 1, 300},
    };
    CheckTable(p, cases, std::size(cases), false);
}

TEST(AngleBetweenDirections, Table) {
    struct Case {
        dx::Vec3 a, b;
        float deg, tol;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 5}, 90, 2e-3f},
        {{3, 4, 0}, {3, 4, 0}, 0, 2e-3f},
        {{1, 0, 0}, {-1, 0, 0}, 180, 2e-3f},
        // Opposite again, with a chord that rounds to just under (or over) 2: no NaN, and near
        // 180 the chord formula keeps only a few hundredths of a degree in single precision.
        {{0.3f, -1, 0.3f}, {-0.3f, 1, -0.3f}, 180, 0.05f},
        {{1, 1, 0}, {7, 0, 0}, 45, 2e-3f},
        {{0, 2, 0}, {0, 0, -2}, 90, 2e-3f},
        // A zero vector normalises to zero: the chord is 1, which reads as 60.
        {{0, 0, 0}, {1, 0, 0}, 60, 2e-3f},
    };
    for (const Case& c : cases) {
        const float r = veca_vecb_angleall(c.a, c.b);
        EXPECT_FALSE(std::isnan(r));
        EXPECT_NEAR(r, c.deg, c.tol) << c.a.x << "," << c.a.y << "," << c.a.z;
    }
}

}  // namespace
