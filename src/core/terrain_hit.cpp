// Vertical rays against the terrain's triangles, and the angle between two directions.
#include "core/terrain_hit.h"

namespace {

inline bool Finite(float v) { return v - v == 0.0f; }

inline dx::Vec3 GridPoint(const MainSystem* p, int i, int j) {
    return dx::Vec3{500.0f * static_cast<float>(i), p->HeightGrid[i][j], 500.0f * static_cast<float>(j)};
}

// Far-above rule of the two tests: how far above the centre vertex counts as far, what is
// written then, and whether that is a hit.
struct FarAbove {
    float Margin;
    float Written;
    int Result;
};

int Judge(MainSystem* p, const dx::Vec3& Point, float* pDest, int Lay_DownOrUp,
          const FarAbove& far) {
    // A point that is not a number lies nowhere on the map (and its cell could not even be
    // computed).
    if (!Finite(Point.x) || !Finite(Point.y) || !Finite(Point.z)) return 0;

    // Cell by truncation toward zero: x in (−1000, 0) still falls in cell 0. The quotient is
    // checked before it becomes an integer, so a far-away point cannot overflow.
    const float qx = Point.x / 1000.0f;
    const float qz = Point.z / 1000.0f;
    if (!(qx > -1.0f && qx < 160.0f) || !(qz > -1.0f && qz < 160.0f)) return 0;
    const int cx = static_cast<int>(qx);
    const int cz = static_cast<int>(qz);
    // Remainders keep the sign of the dividend (negative just west or south of the map).
    const int rx = static_cast<int>(Point.x) % 1000;
    const int rz = static_cast<int>(Point.z) % 1000;

    const int ci = 2 * cx + 1, cj = 2 * cz + 1;
    if (Point.y > p->HeightGrid[ci][cj] + far.Margin) {
        *pDest = far.Written;
        return far.Result;
    }

    const bool highX = !(rx < 500);
    const bool highZ = !(rz < 500);
    // Edge midpoint A, outer corner K and edge midpoint B of the quadrant, as grid offsets
    // from the cell's first vertex (2cx, 2cz).
    int a[2], k[2], b[2];
    if (!highX && !highZ) {
        a[0] = 0; a[1] = 1; k[0] = 0; k[1] = 0; b[0] = 1; b[1] = 0;
    } else if (!highX && highZ) {
        a[0] = 1; a[1] = 2; k[0] = 0; k[1] = 2; b[0] = 0; b[1] = 1;
    } else if (highX && !highZ) {
        a[0] = 1; a[1] = 0; k[0] = 2; k[1] = 0; b[0] = 2; b[1] = 1;
    } else {
        a[0] = 2; a[1] = 1; k[0] = 2; k[1] = 2; b[0] = 1; b[1] = 2;
    }
    const int i0 = 2 * cx, j0 = 2 * cz;
    const dx::Vec3 A = GridPoint(p, i0 + a[0], j0 + a[1]);
    const dx::Vec3 K = GridPoint(p, i0 + k[0], j0 + k[1]);
    const dx::Vec3 B = GridPoint(p, i0 + b[0], j0 + b[1]);
    const dx::Vec3 C = GridPoint(p, ci, cj);
    const dx::Vec3 dir{0.0f, static_cast<float>(Lay_DownOrUp), 0.0f};

    float u, v, dist;
    if (dx::IntersectTri(A, K, C, Point, dir, &u, &v, &dist) ||
        dx::IntersectTri(K, B, C, Point, dir, &u, &v, &dist)) {
        *pDest = dist;
        return 1;
    }
    return 0;
}

}  // namespace

int HitJudge_PointToMapV(MainSystem* p, dx::Vec3 Point, float* pDest, int Lay_DownOrUp) {
    return Judge(p, Point, pDest, Lay_DownOrUp, FarAbove{1000.0f, 10000.0f, 1});
}

int HitJudge_PointToMapV_TouchDown(MainSystem* p, dx::Vec3 Point, float* pDest, int Lay_DownOrUp) {
    return Judge(p, Point, pDest, Lay_DownOrUp, FarAbove{100.0f, 0.0f, 0});
}

float veca_vecb_angleall(dx::Vec3 veca, dx::Vec3 vecb) {
    const dx::Vec3 a = dx::Vec3Normalize(veca);
    const dx::Vec3 b = dx::Vec3Normalize(vecb);
    const float d = dx::Vec3Length(a - b);
    // The chord of opposite directions can exceed 2 by rounding; Asin clamps its argument.
    return 2.0f * dx::Asin(d / 2.0f) * 57.295776f;
}
