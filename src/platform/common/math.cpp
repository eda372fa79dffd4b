// dx seam, maths: deterministic scalar functions, vectors, matrices, projection and the
// ray-triangle test, in single precision and the game's conventions (row vectors, left-handed,
// depth 0..1).
//
// Determinism. The scalar functions use no libm: every value is computed with IEEE double
// + − × ÷ (and nothing else) in a fixed order, then rounded once to float. With the build's
// -ffp-contract=off (no fused multiply-add) and SSE2 arithmetic, which every x86-64 machine
// has, the result is the same bits everywhere. Intermediate doubles make the float results
// almost always correctly rounded (well inside one float ulp).
//
// Range reduction of Sin, Cos and Tan is exact for every float: the argument's 24-bit
// significand is multiplied, in integers, by a 96-bit window of the bits of 2/π (the
// Payne-Hanek method), which gives the quadrant and the reduced argument to ~90 bits.
#include <cstdint>
#include <cstring>
#include <limits>
#include <cmath>  // std::sqrt only (IEEE, exact); no other libm function is used

#include "dx.h"

#if defined(__FAST_MATH__)
#error "math.cpp must not be built with -ffast-math: the simulation needs IEEE results"
#endif

namespace dx {

namespace {

// ---------------------------------------------------------------------------------------------
// Scalar cores in double.

constexpr double kPiD = 3.141592653589793;       // 0x1.921fb54442d18p+1
constexpr double kPiOver2D = 1.5707963267948966;  // 0x1.921fb54442d18p+0
constexpr double kPiOver4D = 0.7853981633974483;  // 0x1.921fb54442d18p-1
constexpr double kPiOver6D = 0.5235987755982989;
constexpr double kPiOver12D = 0.26179938779914946;
// π/2 · 2^-63: scales a 63-bit fixed-point fraction of a quadrant to radians.
constexpr double kPiOver2Scaled = 0x1.921fb54442d18p-63;

// Bits of 2/π after the binary point, preceded by one word of zeros (bit i of 2/π, i ≥ 1, is
// bit i + 31 of this sequence counted from the top of the first word).
constexpr uint32_t kTwoOverPi[] = {
    0x00000000u, 0xA2F9836Eu, 0x4E441529u, 0xFC2757D1u, 0xF534DDC0u, 0xDB629599u,
    0x3C439041u, 0xFE5163ABu, 0xDEBBC561u, 0xB7246E3Au, 0x424DD2E0u,
};

// 32 bits of the sequence above starting at bit q (0 = top bit of word 0).
inline uint64_t Bits32(int q) {
    const int w = q >> 5, s = q & 31;
    if (s == 0) return kTwoOverPi[w];
    return ((uint64_t(kTwoOverPi[w]) << s) | (uint64_t(kTwoOverPi[w + 1]) >> (32 - s))) &
           0xFFFFFFFFu;
}

// sin(r) and cos(r) for |r| ≤ ~π/4: Taylor series to r^17 and r^18 (truncation < 1e-17).
inline double SinPoly(double r) {
    const double z = r * r;
    const double p =
        -0.16666666666666666 +
        z * (0.008333333333333333 +
             z * (-0.0001984126984126984 +
                  z * (2.7557319223985893e-06 +
                       z * (-2.505210838544172e-08 +
                            z * (1.6059043836821613e-10 +
                                 z * (-7.647163731819816e-13 + z * 2.8114572543455206e-15))))));
    return r + r * z * p;
}

inline double CosPoly(double r) {
    const double z = r * r;
    const double p =
        0.041666666666666664 +
        z * (-0.001388888888888889 +
             z * (2.48015873015873e-05 +
                  z * (-2.755731922398589e-07 +
                       z * (2.08767569878681e-09 +
                            z * (-1.1470745597729725e-11 +
                                 z * (4.779477332387385e-14 + z * -1.5619206968586225e-16))))));
    return 1.0 - 0.5 * z + z * z * p;
}

// Reduces |a| (finite) to r in [-π/4, π/4] and the quadrant n (0..3): |a| = n·π/2 + r mod 2π.
inline void Reduce(float a, double* r, int* n) {
    uint32_t bits;
    std::memcpy(&bits, &a, 4);
    bits &= 0x7FFFFFFFu;
    float fa;
    std::memcpy(&fa, &bits, 4);
    if (fa <= 0.78539818f) {  // π/4 rounded up: no reduction
        *r = double(fa);
        *n = 0;
        return;
    }
    // fa = M · 2^E, M a 24-bit integer.
    const int E = int(bits >> 23) - 150;
    const uint64_t M = (bits & 0x7FFFFFu) | 0x800000u;
    // Window of 96 bits of 2/π starting at bit i0 = E − 1 (weight 2 after the product);
    // earlier bits only add multiples of 4 quadrants. fa > π/4 gives E ≥ −24, so q0 ≥ 6.
    const int q0 = (E - 1) - 1 + 32;
    const uint64_t wHi = (Bits32(q0) << 32) | Bits32(q0 + 32);
    const uint64_t wLo = Bits32(q0 + 64);
    // P = M · W mod 2^96; fa · 2/π ≡ P · 2^-94 (mod 4).
    unsigned __int128 p = (unsigned __int128)M * wHi;
    p = (p << 32) + (unsigned __int128)(M * wLo);
    p &= (((unsigned __int128)1) << 96) - 1;
    int quadrant = int(uint32_t(p >> 94) & 3u);
    __int128 frac = (__int128)(p & ((((unsigned __int128)1) << 94) - 1));  // 94-bit fraction
    if (frac >= (((__int128)1) << 93)) {  // ≥ half a quadrant: round to the next quadrant
        frac -= ((__int128)1) << 94;
        quadrant = (quadrant + 1) & 3;
    }
    // frac · 2^-94 quadrants, as hi · 2^31 + lo with lo in [0, 2^31).
    const int64_t hi = int64_t(frac >> 31);
    const int64_t lo = int64_t(frac & 0x7FFFFFFF);
    *r = (double(hi) + double(lo) * 0x1p-31) * kPiOver2Scaled;
    *n = quadrant;
}

inline bool IsFinite(float a) {
    uint32_t bits;
    std::memcpy(&bits, &a, 4);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

inline bool IsNan(float a) { return a != a; }

// atan(t) for |t| ≤ ~0.14: the series to t^21 (truncation < 1e-19 relative).
inline double AtanPoly(double t) {
    const double z = t * t;
    const double p =
        -0.3333333333333333 +
        z * (0.2 +
             z * (-0.14285714285714285 +
                  z * (0.1111111111111111 +
                       z * (-0.09090909090909091 +
                            z * (0.07692307692307693 +
                                 z * (-0.06666666666666667 +
                                      z * (0.058823529411764705 +
                                           z * (-0.05263157894736842 +
                                                z * 0.047619047619047616))))))));
    return t + t * z * p;
}

// atan(y) for 0 ≤ y ≤ 1: atan(y) = c + atan((y − tan c)/(1 + y·tan c)) with c one of
// 0, π/12, π/6, π/4, chosen so that the reduced argument stays within tan(π/24).
inline double AtanUnit(double y) {
    constexpr double kTan12 = 0.2679491924311227;  // tan(π/12) = 2 − √3
    constexpr double kTan6 = 0.5773502691896257;   // tan(π/6) = 1/√3
    if (y <= 0.13165249758739583) return AtanPoly(y);  // tan(π/24)
    if (y <= 0.41421356237309503)                      // tan(π/8)
        return kPiOver12D + AtanPoly((y - kTan12) / (1.0 + y * kTan12));
    if (y <= 0.7673269879789604)  // tan(5π/24)
        return kPiOver6D + AtanPoly((y - kTan6) / (1.0 + y * kTan6));
    return kPiOver4D + AtanPoly((y - 1.0) / (1.0 + y));
}

// atan(n/d) for n, d ≥ 0 (not both zero, both finite), in [0, π/2].
inline double AtanRatio(double n, double d) {
    if (n <= d) return AtanUnit(n / d);
    return kPiOver2D - AtanUnit(d / n);
}

// atan2 in double for finite or infinite arguments (no NaN).
double Atan2D(double y, double x, bool yNeg, bool xNeg) {
    const double ay = yNeg ? -y : y, ax = xNeg ? -x : x;
    double a;
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (ay == 0.0 && ax == 0.0) {
        a = 0.0;
    } else if (ay == inf && ax == inf) {
        a = kPiOver4D;
    } else if (ax == inf) {
        a = 0.0;
    } else if (ay == inf) {
        a = kPiOver2D;
    } else {
        a = AtanRatio(ay, ax);
    }
    if (xNeg) a = kPiD - a;
    return yNeg ? -a : a;
}

inline bool SignBit(float a) {
    uint32_t bits;
    std::memcpy(&bits, &a, 4);
    return (bits >> 31) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scalar functions.

float Sin(float a) {
    if (!IsFinite(a)) return a - a;  // NaN
    double r;
    int n;
    Reduce(a, &r, &n);
    double s;
    switch (n) {
        case 0: s = SinPoly(r); break;
        case 1: s = CosPoly(r); break;
        case 2: s = -SinPoly(r); break;
        default: s = -CosPoly(r); break;
    }
    if (SignBit(a)) s = -s;
    return float(s);
}

float Cos(float a) {
    if (!IsFinite(a)) return a - a;
    double r;
    int n;
    Reduce(a, &r, &n);
    double c;
    switch (n) {
        case 0: c = CosPoly(r); break;
        case 1: c = -SinPoly(r); break;
        case 2: c = -CosPoly(r); break;
        default: c = SinPoly(r); break;
    }
    return float(c);
}

float Tan(float a) {
    if (!IsFinite(a)) return a - a;
    double r;
    int n;
    Reduce(a, &r, &n);
    const double s = SinPoly(r), c = CosPoly(r);
    double t = (n & 1) ? -c / s : s / c;
    if (SignBit(a)) t = -t;
    return float(t);
}

float Atan(float x) {
    if (IsNan(x)) return x;
    const bool neg = SignBit(x);
    double ax = neg ? -double(x) : double(x);
    double a;
    if (ax <= 1.0) {
        a = AtanUnit(ax);
    } else if (!IsFinite(x)) {
        a = kPiOver2D;
    } else {
        a = kPiOver2D - AtanUnit(1.0 / ax);
    }
    return float(neg ? -a : a);
}

float Atan2(float y, float x) {
    if (IsNan(x) || IsNan(y)) return x + y;
    return float(Atan2D(double(y), double(x), SignBit(y), SignBit(x)));
}

float Asin(float x) {
    if (IsNan(x)) return x;
    if (x > 1.0f) x = 1.0f;
    if (x < -1.0f) x = -1.0f;
    const double d = double(x);
    // (1 − x)(1 + x) is exact in double for a float x in [−1, 1].
    const double c = std::sqrt((1.0 - d) * (1.0 + d));
    return float(Atan2D(d, c, SignBit(x), false));
}

float Acos(float x) {
    if (IsNan(x)) return x;
    if (x > 1.0f) x = 1.0f;
    if (x < -1.0f) x = -1.0f;
    const double d = double(x);
    const double s = std::sqrt((1.0 - d) * (1.0 + d));
    return float(Atan2D(s, d, false, d < 0.0));
}

float Sqrt(float x) {
    if (x < 0.0f) return 0.0f;
    return std::sqrt(x);
}

// ---------------------------------------------------------------------------------------------
// Vectors.

float Vec3Length(const Vec3& v) { return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Vec3Normalize(const Vec3& v) {
    const float len = Vec3Length(v);
    if (len == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {v.x / len, v.y / len, v.z / len};
}

Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m) {
    const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    return {(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0]) / w,
            (v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1]) / w,
            (v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]) / w};
}

Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Vec4 Vec3Transform(const Vec3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
}

Vec3 Vec3Project(const Vec3& v, const Viewport& vp, const Matrix& projection, const Matrix& view,
                 const Matrix& world) {
    const Matrix m = MatrixMultiply(MatrixMultiply(world, view), projection);
    const Vec3 p = Vec3TransformCoord(v, m);
    const float w = float(vp.Width), h = float(vp.Height);
    return {float(vp.X) + (1.0f + p.x) * w / 2.0f, float(vp.Y) + (1.0f - p.y) * h / 2.0f,
            vp.MinZ + p.z * (vp.MaxZ - vp.MinZ)};
}

// ---------------------------------------------------------------------------------------------
// Matrices.

Matrix MatrixIdentity() {
    Matrix r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

Matrix MatrixTranspose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

Matrix MatrixInverse(const Matrix& a, float* determinant) {
    // Cofactor expansion through the 2×2 sub-determinants of the top and bottom row pairs.
    const float(&m)[4][4] = a.m;
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant) *determinant = det;
    if (det == 0.0f || !IsFinite(det)) return MatrixIdentity();
    const float inv = 1.0f / det;
    Matrix r;
    r.m[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * inv;
    r.m[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * inv;
    r.m[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * inv;
    r.m[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * inv;
    r.m[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * inv;
    r.m[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * inv;
    r.m[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * inv;
    r.m[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * inv;
    r.m[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * inv;
    r.m[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * inv;
    r.m[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * inv;
    r.m[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * inv;
    r.m[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * inv;
    r.m[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * inv;
    r.m[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * inv;
    r.m[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * inv;
    return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixScaling(float x, float y, float z) {
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix MatrixRotationX(float angle) {
    const float s = Sin(angle), c = Cos(angle);
    Matrix r = MatrixIdentity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationY(float angle) {
    const float s = Sin(angle), c = Cos(angle);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationZ(float angle) {
    const float s = Sin(angle), c = Cos(angle);
    Matrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Literally the product Rz(roll) · Rx(pitch) · Ry(yaw), so that it equals the product the
    // game would form from the three rotations.
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                          MatrixRotationY(yaw));
}

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    const Vec3 z = Vec3Normalize(at - eye);
    const Vec3 x = Vec3Normalize(Vec3Cross(up, z));
    const Vec3 y = Vec3Cross(z, x);
    Matrix r;
    r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x; r.m[0][3] = 0.0f;
    r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y; r.m[1][3] = 0.0f;
    r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z; r.m[2][3] = 0.0f;
    r.m[3][0] = -Vec3Dot(x, eye);
    r.m[3][1] = -Vec3Dot(y, eye);
    r.m[3][2] = -Vec3Dot(z, eye);
    r.m[3][3] = 1.0f;
    return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float half = fovY / 2.0f;
    const float yScale = Cos(half) / Sin(half);
    const float xScale = yScale / aspect;
    Matrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zn * zf / (zf - zn);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Ray against triangle (Möller–Trumbore, both faces, t ≥ 0, inclusive edges).

bool IntersectTri(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& orig,
                  const Vec3& dir, float* u, float* v, float* dist) {
    const Vec3 e1 = v1 - v0;
    const Vec3 e2 = v2 - v0;
    const Vec3 p = Vec3Cross(dir, e2);
    const float det = Vec3Dot(e1, p);
    if (det == 0.0f || !IsFinite(det)) return false;  // ray parallel to the plane (or junk)
    const Vec3 t = orig - v0;
    const float bu = Vec3Dot(t, p) / det;
    if (!(bu >= 0.0f && bu <= 1.0f)) return false;
    const Vec3 q = Vec3Cross(t, e1);
    const float bv = Vec3Dot(dir, q) / det;
    if (!(bv >= 0.0f && bu + bv <= 1.0f)) return false;
    const float d = Vec3Dot(e2, q) / det;
    if (!(d >= 0.0f)) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    if (dist) *dist = d;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Colour packing.

namespace {
inline uint32_t Channel(float c) {
    if (!(c > 0.0f)) return 0;  // also NaN
    if (c >= 1.0f) return 255;
    return uint32_t(c * 255.0f + 0.5f);
}
}  // namespace

uint32_t ColorValue(float r, float g, float b, float a) {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

}  // namespace dx
