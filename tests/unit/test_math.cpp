// Unit tests of the dx maths: rotations, yaw-pitch-roll, look-at, perspective, projection,
// ray-triangle, normalisation, colour packing, the deterministic trigonometry, and the gfx
// helpers FvfStride and PrimitiveVertexCount.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dx.h"
#include "gfx.h"

namespace {

using dx::Matrix;
using dx::Vec3;

// Default absolute tolerance. Just above 1 a float step is about 1.2e-7, so this allows some eight
// steps; near 11 one step is already about 9.5e-7, which is why checks on larger values pass a
// wider eps.
constexpr float kEps = 1e-6f;
// The nearest float lies about 4.4e-8 above the true π/2, so its cosine is a tiny negative number
// and not 0. Rotations by it therefore need a tolerance.
constexpr float k90 = 1.5707964f;  // π/2 as a float

// memcpy reads the representation without breaking the aliasing rules. Comparing bits tells +0
// from −0, which == on floats does not.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
// Inverse of Bits. Tables can name an exact float this way, −0 included, with no rounding from a
// decimal literal.
float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The tolerance is absolute, and each component is an EXPECT, so one bad component does not hide
// the others. A −0 passes where 0 is expected.
void ExpectVec(const Vec3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Bit for bit: even a zero of the other sign fails. Use it only where both sides come from the
// same operations in the same order, or from constants.
void ExpectMatrixEq(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(Bits(a.m[i][j]), Bits(b.m[i][j])) << i << "," << j;
}

// For matrices reached by different arithmetic, where the last bits may differ. The streamed row
// and column name the entry that failed.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, float eps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << i << "," << j;
}

// ---------------------------------------------------------------------------------------------
// Rotations

TEST(MathRotation, XTurnsFrontTowardMinusY) {
    // Vectors are rows multiplied from the left, so the image of +z is row 2 of the matrix: (0,
    // −sin, cos) gives (0, −1, 0) at 90°.
    ExpectVec(dx::Vec3TransformNormal({0, 0, 1}, dx::MatrixRotationX(k90)), 0, -1, 0);
    // The image of +y is row 1, (0, cos, sin), which gives (0, 0, 1).
    ExpectVec(dx::Vec3TransformNormal({0, 1, 0}, dx::MatrixRotationX(k90)), 0, 0, 1);
    ExpectVec(dx::Vec3TransformNormal({1, 0, 0}, dx::MatrixRotationX(k90)), 1, 0, 0);
}

TEST(MathRotation, YTurnsFrontTowardPlusX) {
    // Row 2 is (sin, 0, cos) here, so the front goes to +x.
    ExpectVec(dx::Vec3TransformNormal({0, 0, 1}, dx::MatrixRotationY(k90)), 1, 0, 0);
    // Row 0 is (cos, 0, −sin), so right goes to −z; together with the line above this fixes the
    // sense of the turn.
    ExpectVec(dx::Vec3TransformNormal({1, 0, 0}, dx::MatrixRotationY(k90)), 0, 0, -1);
    ExpectVec(dx::Vec3TransformNormal({0, 1, 0}, dx::MatrixRotationY(k90)), 0, 1, 0);
}

TEST(MathRotation, ZTurnsRightTowardPlusY) {
    // Row 0 is (cos, sin, 0), so right goes to +y, and +y in turn goes to −x.
    ExpectVec(dx::Vec3TransformNormal({1, 0, 0}, dx::MatrixRotationZ(k90)), 0, 1, 0);
    ExpectVec(dx::Vec3TransformNormal({0, 1, 0}, dx::MatrixRotationZ(k90)), -1, 0, 0);
    ExpectVec(dx::Vec3TransformNormal({0, 0, 1}, dx::MatrixRotationZ(k90)), 0, 0, 1);
}

TEST(MathRotation, GeneralAngleEntries) {
    // At this angle sine and cosine are both nonzero and differ, so a swapped entry or a lost sign
    // shows, which the 90° tests could miss within their tolerance.
    const float a = 0.3f;
    const Matrix x = dx::MatrixRotationX(a);
    // Exact equality: the entries have to be the plain results of dx::Cos and dx::Sin, with no
    // further rounding and no other sine routine behind them.
    EXPECT_EQ(x.m[1][1], dx::Cos(a));
    EXPECT_EQ(x.m[1][2], dx::Sin(a));
    EXPECT_EQ(x.m[2][1], -dx::Sin(a));
    EXPECT_EQ(x.m[3][3], 1.0f);
    const Matrix y = dx::MatrixRotationY(a);
    // About Y the minus sign stands above the diagonal, in row 0, while about X and Z it stands
    // below.
    EXPECT_EQ(y.m[0][2], -dx::Sin(a));
    EXPECT_EQ(y.m[2][0], dx::Sin(a));
    const Matrix z = dx::MatrixRotationZ(a);
    EXPECT_EQ(z.m[0][1], dx::Sin(a));
    EXPECT_EQ(z.m[1][0], -dx::Sin(a));
}

TEST(MathRotation, YawPitchRollIsRollThenPitchThenYaw) {
    const float yaw = 0.7f, pitch = -0.4f, roll = 1.9f;
    // The grouping matters as well as the order. Float matrix products are not associative in
    // their last bits, and the comparison that follows is by bits, so roll × pitch has to be
    // formed first.
    const Matrix product = dx::MatrixMultiply(
        dx::MatrixMultiply(dx::MatrixRotationZ(roll), dx::MatrixRotationX(pitch)),
        dx::MatrixRotationY(yaw));
    // The arguments are listed yaw, pitch, roll, the reverse of the order in which the turns act
    // on a vector.
    ExpectMatrixEq(dx::MatrixRotationYawPitchRoll(yaw, pitch, roll), product);

    // Single angles match the single rotations.
    ExpectMatrixNear(dx::MatrixRotationYawPitchRoll(0.5f, 0, 0), dx::MatrixRotationY(0.5f), kEps);
    // The other two turns are by angle 0 and drop out. The tolerance also accepts a zero entry of
    // either sign, which a bit comparison would not.
    ExpectMatrixNear(dx::MatrixRotationYawPitchRoll(0, 0.5f, 0), dx::MatrixRotationX(0.5f), kEps);
    ExpectMatrixNear(dx::MatrixRotationYawPitchRoll(0, 0, 0.5f), dx::MatrixRotationZ(0.5f), kEps);

    // Order: pitch 90° applies before yaw 90°, so the front goes down and stays down; the
    // other order would give +x.
    ExpectVec(dx::Vec3TransformNormal({0, 0, 1}, dx::MatrixRotationYawPitchRoll(k90, k90, 0)), 0,
              -1, 0);
    // Roll before yaw: right → up (roll), up stays up under yaw.
    ExpectVec(dx::Vec3TransformNormal({1, 0, 0}, dx::MatrixRotationYawPitchRoll(k90, 0, k90)), 0,
              1, 0);
    // Roll before pitch: right → up (roll), then up → +z (pitch).
    ExpectVec(dx::Vec3TransformNormal({1, 0, 0}, dx::MatrixRotationYawPitchRoll(0, k90, k90)), 0,
              0, 1);
}

// ---------------------------------------------------------------------------------------------
// Matrices and vectors

TEST(MathMatrix, IdentityTranslationScaling) {
    const Matrix i = dx::MatrixIdentity();
    // Exact comparison is right here, since the entries are constants and not results of rounding.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(i.m[r][c], r == c ? 1.0f : 0.0f);
    const Matrix t = dx::MatrixTranslation(1, 2, 3);
    // Vec3TransformCoord takes the point with w = 1, so row 3, the translation, is added: 1+1,
    // 1+2, 1+3. Small integers are exact in float, so == can be used.
    EXPECT_TRUE(dx::Vec3TransformCoord({1, 1, 1}, t) == (Vec3{2, 3, 4}));
    // Vec3TransformNormal leaves row 3 out, so a direction is not moved by a translation.
    EXPECT_TRUE(dx::Vec3TransformNormal({1, 1, 1}, t) == (Vec3{1, 1, 1}));
    // Vec3Transform returns all four components without dividing by w. Under a translation w stays
    // 1.
    const dx::Vec4 h = dx::Vec3Transform({1, 1, 1}, t);
    EXPECT_EQ(h.x, 2);
    EXPECT_EQ(h.w, 1);
    const Matrix s = dx::MatrixScaling(2, 3, 4);
    EXPECT_TRUE(dx::Vec3TransformCoord({1, 1, 1}, s) == (Vec3{2, 3, 4}));
}

TEST(MathMatrix, MultiplyAppliesLeftFirst) {
    // Rotate then translate: (1,0,0) → (0,1,0) → (10,1,0).
    const Matrix m = dx::MatrixMultiply(dx::MatrixRotationZ(k90), dx::MatrixTranslation(10, 0, 0));
    ExpectVec(dx::Vec3TransformCoord({1, 0, 0}, m), 10, 1, 0);
    // Translate then rotate: (1,0,0) → (11,0,0) → (0,11,0).
    const Matrix n = dx::MatrixMultiply(dx::MatrixTranslation(10, 0, 0), dx::MatrixRotationZ(k90));
    // The 11 is multiplied by the cosine of k90, about −4.4e-8, and a float step near 11 is about
    // 1e-6, so the default tolerance would be too tight.
    ExpectVec(dx::Vec3TransformCoord({1, 0, 0}, n), 0, 11, 0, 1e-5f);
}

TEST(MathMatrix, TransposeAndInverse) {
    Matrix a;
    // Entries run from 0 to 15. Each row is the one above plus 4 everywhere, so the rows are
    // linearly dependent and the determinant is 0; the matrix serves again below as the singular
    // case.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a.m[r][c] = float(r * 4 + c);
    const Matrix t = dx::MatrixTranspose(a);
    // Both read the entry 9 of row 2, column 1; the next line does the same for the 3 in the top
    // right corner.
    EXPECT_EQ(t.m[1][2], a.m[2][1]);
    EXPECT_EQ(t.m[3][0], a.m[0][3]);

    // Scale, then rotate, then translate, so that the inverse has to undo an uneven scale, all
    // three turns and an offset together.
    const Matrix m = dx::MatrixMultiply(
        dx::MatrixMultiply(dx::MatrixScaling(2, 3, 0.5f), dx::MatrixRotationYawPitchRoll(0.3f, 1.1f, -0.6f)),
        dx::MatrixTranslation(5, -7, 11));
    float det = 0;
    const Matrix inv = dx::MatrixInverse(m, &det);
    // A rotation and a translation each have determinant 1, so only the scale counts: 2 · 3 · 0.5
    // = 3.
    EXPECT_NEAR(det, 3.0f, 1e-5f);
    // Both orders are tried, because rounding enters them differently even though in exact
    // arithmetic one follows from the other.
    ExpectMatrixNear(dx::MatrixMultiply(m, inv), dx::MatrixIdentity(), 1e-5f);
    ExpectMatrixNear(dx::MatrixMultiply(inv, m), dx::MatrixIdentity(), 1e-5f);

    // Singular: identity, determinant 0.
    det = 5;
    // det was set to 5 just before, so the check for 0 proves that the singular path writes the
    // determinant as well as returning the identity.
    ExpectMatrixEq(dx::MatrixInverse(a, &det), dx::MatrixIdentity());
    EXPECT_EQ(det, 0.0f);
    // The determinant argument may be left out, and the singular case still gives the identity.
    ExpectMatrixEq(dx::MatrixInverse(Matrix{}), dx::MatrixIdentity());
}

TEST(MathVector, LengthDotCrossNormalize) {
    // 9 + 16 + 144 = 169, whose root is exactly 13, so no tolerance is needed.
    EXPECT_EQ(dx::Vec3Length({3, 4, 12}), 13.0f);
    // 4 − 10 + 18 = 12.
    EXPECT_EQ(dx::Vec3Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    // The unit axes fix the sign convention: x × y = z, and in the same cycle y × z = x. Swapped
    // operands would give the negative.
    EXPECT_TRUE(dx::Vec3Cross({1, 0, 0}, {0, 1, 0}) == (Vec3{0, 0, 1}));
    EXPECT_TRUE(dx::Vec3Cross({0, 1, 0}, {0, 0, 1}) == (Vec3{1, 0, 0}));
    // By components: 3·7 − 4·6 = −3, 4·5 − 2·7 = 6, 2·6 − 3·5 = −3.
    EXPECT_TRUE(dx::Vec3Cross({2, 3, 4}, {5, 6, 7}) == (Vec3{-3, 6, -3}));
    // The length is 5. Neither 0.6 nor 0.8 is exact in binary, hence the tolerance.
    ExpectVec(dx::Vec3Normalize({3, 0, 4}), 0.6f, 0, 0.8f);
    ExpectVec(dx::Vec3Normalize({0, -2, 0}), 0, -1, 0);
}

TEST(MathVector, NormalizeZeroGivesZero) {
    // Dividing by the length would be 0/0 here, which is NaN and would spread through later
    // arithmetic. The rule is that a zero vector comes back as zero.
    const Vec3 n = dx::Vec3Normalize({0, 0, 0});
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
}

// ---------------------------------------------------------------------------------------------
// Camera: look-at, perspective, projection

TEST(MathCamera, LookAtFromPlusXTowardOrigin) {
    // The last row holds minus the dot product of the eye with each axis. Under the z column that
    // is −(10 · −1) = 10, the distance from the eye to the world origin.
    const Matrix v = dx::MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    // Axes: z = (−1,0,0), x = up × z = (0,0,1), y = z × x = (0,1,0), in the columns.
    ExpectMatrixNear(v, Matrix{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}}}, kEps);
    ExpectVec(dx::Vec3TransformCoord({10, 0, 0}, v), 0, 0, 0);    // the eye
    ExpectVec(dx::Vec3TransformCoord({0, 0, 0}, v), 0, 0, 10);    // the target, 10 ahead
    ExpectVec(dx::Vec3TransformCoord({0, 0, 5}, v), 5, 0, 10);    // to the right
    ExpectVec(dx::Vec3TransformCoord({10, 3, 0}, v), 0, 3, 0);    // above the eye
}

TEST(MathCamera, LookAtGeneralEye) {
    const Vec3 eye{3, 4, -5}, at{-1, 2, 7};
    const Matrix v = dx::MatrixLookAtLH(eye, at, {0, 1, 0});
    // at − eye is (−4, −2, 12), of length √164, about 12.81. The target must land straight ahead
    // at just that depth, with no sideways part.
    const Vec3 d = at - eye;
    ExpectVec(dx::Vec3TransformCoord(at, v), 0, 0, dx::Vec3Length(d), 1e-5f);
    ExpectVec(dx::Vec3TransformCoord(eye, v), 0, 0, 0, 1e-5f);
    // The view rotation is orthonormal.
    const Vec3 x{v.m[0][0], v.m[1][0], v.m[2][0]}, y{v.m[0][1], v.m[1][1], v.m[2][1]};
    // The axes are read down the columns, since a row vector's dot product with a column gives the
    // view coordinate.
    EXPECT_NEAR(dx::Vec3Length(x), 1, kEps);
    EXPECT_NEAR(dx::Vec3Length(y), 1, kEps);
    EXPECT_NEAR(dx::Vec3Dot(x, y), 0, kEps);
    // The right axis is up × z, and a cross product with (0, 1, 0) has no y component, whatever
    // the direction of view.
    EXPECT_NEAR(x.y, 0, kEps);  // the right axis stays horizontal
}

TEST(MathCamera, PerspectiveDepthZeroAtNearOneAtFar) {
    const float zn = 1, zf = 100;
    // With a 90° vertical field of view the y scale is cot 45° = 1, which keeps the numbers below
    // easy to follow by hand.
    const Matrix p = dx::MatrixPerspectiveFovLH(k90, 4.0f / 3.0f, zn, zf);
    EXPECT_NEAR(p.m[1][1], 1.0f, kEps);    // cot 45°
    EXPECT_NEAR(p.m[0][0], 0.75f, kEps);   // ÷ aspect
    // zf / (zf − zn) = 100/99. The entry below it in row 3 is −zn times this, and the pair maps
    // near to 0 and far to 1.
    EXPECT_NEAR(p.m[2][2], 100.0f / 99.0f, kEps);
    // This 1 copies the view depth into w, so the later division by w makes the perspective. With
    // 0 in m[3][3], w is the depth and nothing else.
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -100.0f / 99.0f, kEps);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_NEAR(dx::Vec3TransformCoord({0, 0, zn}, p).z, 0.0f, kEps);
    EXPECT_NEAR(dx::Vec3TransformCoord({0, 0, zf}, p).z, 1.0f, kEps);
    // (100/99) · (10 − 1) / 10 = 0.90909. Depth is far from linear: a tenth of the way out, nine
    // tenths of the range is already used.
    EXPECT_NEAR(dx::Vec3TransformCoord({0, 0, 10}, p).z, (100.0f / 99.0f) * 0.9f, kEps);
    // No division by w here: x = 2 · 0.75 = 1.5, y = 3, and w = 10 is the depth.
    const dx::Vec4 h = dx::Vec3Transform({2, 3, 10}, p);
    EXPECT_NEAR(h.x, 1.5f, kEps);
    EXPECT_NEAR(h.y, 3.0f, kEps);
    EXPECT_NEAR(h.w, 10.0f, kEps);
    // Edge of the view: (tan 45° · z · aspect, tan 45° · z) maps to (1, 1).
    const Vec3 e = dx::Vec3TransformCoord({40.0f / 3.0f, 10, 10}, p);
    // 40/3 · 0.75 = 10, and divided by w = 10 that is 1.
    EXPECT_NEAR(e.x, 1, kEps);
    EXPECT_NEAR(e.y, 1, kEps);
}

TEST(MathCamera, ProjectKnownPoints) {
    const dx::Viewport vp;  // 640×480, depth 0..1
    // The aspect 4:3 agrees with the 640×480 viewport, so the edges of the view meet the edges of
    // the screen.
    const Matrix proj = dx::MatrixPerspectiveFovLH(k90, 4.0f / 3.0f, 1, 100);
    const Matrix id = dx::MatrixIdentity();
    // The last two arguments are view and world. With both the identity, the points are given
    // directly in camera space. A point on the axis lands in the screen's centre at any depth.
    ExpectVec(dx::Vec3Project({0, 0, 10}, vp, proj, id, id), 320, 240, 0.9090909f, 1e-4f);
    ExpectVec(dx::Vec3Project({0, 0, 1}, vp, proj, id, id), 320, 240, 0, 1e-4f);
    ExpectVec(dx::Vec3Project({0, 0, 100}, vp, proj, id, id), 320, 240, 1, 1e-4f);
    // Top right corner of the view, and a point left and below.
    ExpectVec(dx::Vec3Project({40.0f / 3.0f, 10, 10}, vp, proj, id, id), 640, 0, 0.9090909f, 1e-3f);
    // x is −2 · 0.75 / 4 = −0.375 and y is −1/4, giving the screen point (200, 300). Screen y
    // grows downward, so a point below the axis gets the larger y.
    ExpectVec(dx::Vec3Project({-2, -1, 4}, vp, proj, id, id), 320 - 0.375f * 320, 240 + 0.25f * 240,
              (100.0f / 99.0f) * 0.75f, 1e-3f);
    // Behind the camera: no clipping, mirrored, depth > 1.
    const Vec3 b = dx::Vec3Project({1, 1, -10}, vp, proj, id, id);
    // w is −10, so both signs flip: x = 0.75 / −10 = −0.075 gives 320 − 24, and y = −0.1 gives 240
    // + 24.
    EXPECT_NEAR(b.x, 296, 1e-3f);  // right of centre comes out left
    EXPECT_NEAR(b.y, 264, 1e-3f);  // above comes out below
    EXPECT_NEAR(b.z, 1.1111111f, 1e-4f);
    // The mirrored x and y lie well inside the screen, so the depth is what tells such a point
    // from one in view.
    EXPECT_GT(b.z, 1.0f);
    // Beyond the far plane: depth > 1 too.
    EXPECT_GT(dx::Vec3Project({0, 0, 200}, vp, proj, id, id).z, 1.0f);
}

TEST(MathCamera, ProjectUsesViewportWorldAndView) {
    // An offset, oblong viewport with half the depth range, so that ignoring the offset, swapping
    // the sides or dropping MinZ changes the result.
    dx::Viewport vp;
    vp.X = 10;
    vp.Y = 20;
    vp.Width = 256;
    vp.Height = 128;
    vp.MinZ = 0.5f;
    vp.MaxZ = 1.0f;
    // The aspect 2 matches 256×128 and makes the x scale 0.5, so x = 20 at depth 10 gives 20 · 0.5
    // / 10 = 1, the right edge.
    const Matrix proj = dx::MatrixPerspectiveFovLH(k90, 2.0f, 1, 100);
    const Matrix view = dx::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // A zero translation, so the world matrix takes part in the first call without moving the
    // point.
    const Matrix world = dx::MatrixTranslation(0, 0, 0.0f);
    // The origin is 10 ahead: centre of the viewport, depth 0.5 + 0.5 · 0.90909.
    ExpectVec(dx::Vec3Project({0, 0, 0}, vp, proj, view, world), 10 + 128, 20 + 64,
              0.5f + 0.5f * 0.9090909f, 1e-4f);
    // The world matrix moves the point to the right edge: x = 2·10·tan45° → ndc 1.
    ExpectVec(dx::Vec3Project({0, 0, 0}, vp, proj, view, dx::MatrixTranslation(20, 0, 0)),
              10 + 256, 20 + 64, 0.5f + 0.5f * 0.9090909f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Ray against triangle

struct RayCase {
    const char* name;
    // dir need not have unit length; the table has lengths of 2 and of 0 as well.
    Vec3 orig, dir;
    bool hit;
    // u and v are the weights of v1 and v2 at the hit point, and dist counts in lengths of dir.
    // They are not compared when a miss is expected.
    float u, v, dist;
};

TEST(MathIntersectTri, Table) {
    // With the corner at the origin and unit legs along x and y, u is the x and v the y of the hit
    // point, so expected values can be read off the ray.
    const Vec3 v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
    // The slanted ray reaches (0,0,−1) + 1 · (0.5, 0.25, 1) = (0.5, 0.25, 0). With dir (0,0,2)
    // five units of length count as 2.5. The borders belong to the triangle: u = v = 0, u + v = 1
    // and distance 0 are hits.
    const RayCase cases[] = {
        {"front face", {0.25f, 0.25f, -5}, {0, 0, 1}, true, 0.25f, 0.25f, 5},
        {"back face", {0.25f, 0.5f, 5}, {0, 0, -1}, true, 0.25f, 0.5f, 5},
        {"distance in |dir| units", {0.25f, 0.25f, -5}, {0, 0, 2}, true, 0.25f, 0.25f, 2.5f},
        {"slanted", {0, 0, -1}, {0.5f, 0.25f, 1}, true, 0.5f, 0.25f, 1},
        {"vertex v0 (inclusive)", {0, 0, -1}, {0, 0, 1}, true, 0, 0, 1},
        {"edge v1-v2 (inclusive)", {0.5f, 0.5f, -1}, {0, 0, 1}, true, 0.5f, 0.5f, 1},
        {"origin on the triangle", {0.2f, 0.2f, 0}, {0, 0, 1}, true, 0.2f, 0.2f, 0},
        {"parallel", {0.25f, 0.25f, 1}, {1, 0, 0}, false, 0, 0, 0},
        {"parallel in the plane", {-1, 0.25f, 0}, {1, 0, 0}, false, 0, 0, 0},
        {"behind the origin", {0.25f, 0.25f, 5}, {0, 0, 1}, false, 0, 0, 0},
        {"outside past the hypotenuse", {0.8f, 0.8f, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"outside u < 0", {-0.1f, 0.5f, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"outside v < 0", {0.5f, -0.1f, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"zero direction", {0.25f, 0.25f, -1}, {0, 0, 0}, false, 0, 0, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected value comes near −9, so a hit that leaves an output unwritten fails.
        float u = -9, v = -9, d = -9;
        const bool hit = dx::IntersectTri(v0, v1, v2, c.orig, c.dir, &u, &v, &d);
        EXPECT_EQ(hit, c.hit);
        // The outputs are looked at only when both sides say hit. A wrong answer is then reported
        // once, without three further failures behind it, and a miss promises nothing about them.
        if (hit && c.hit) {
            EXPECT_NEAR(u, c.u, kEps);
            EXPECT_NEAR(v, c.v, kEps);
            EXPECT_NEAR(d, c.dist, kEps);
        }
    }
}

TEST(MathIntersectTri, VerticalRayOnTerrainTriangle) {
    // A height-field triangle and a downward ray, as the terrain test casts it.
    const Vec3 a{0, 10, 0}, k{100, 20, 0}, c{0, 30, 100};
    float u, v, d;
    // The point at x = 25, z = 25 is a quarter along each edge, so u = v = 0.25. ASSERT is needed
    // because u, v and d have no value until a hit is reported.
    ASSERT_TRUE(dx::IntersectTri(a, k, c, {25, 1000, 25}, {0, -1, 0}, &u, &v, &d));
    EXPECT_NEAR(u, 0.25f, 1e-5f);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    // The height there is 10 + 2.5 + 5 = 17.5, so the ray travels 982.5. Float steps of about 6e-5
    // at that size call for the wider tolerance.
    EXPECT_NEAR(d, 1000 - (10 + 0.25f * 10 + 0.25f * 20), 1e-3f);
    // Upward from below hits the back face.
    ASSERT_TRUE(dx::IntersectTri(a, k, c, {25, -50, 25}, {0, 1, 0}, &u, &v, &d));
    // From −50 up to 17.5 is 67.5.
    EXPECT_NEAR(d, 50 + 17.5f, 1e-3f);
    // Downward from below the triangle: it lies behind the origin.
    EXPECT_FALSE(dx::IntersectTri(a, k, c, {25, -50, 25}, {0, -1, 0}, &u, &v, &d));
}

// ---------------------------------------------------------------------------------------------
// Colour packing

TEST(MathColorValue, Table) {
    struct C {
        float in;
        uint32_t out;
    };
    // Input is clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128,
    // 0.001 gives 0.255 and so 0, 0.002 gives 0.51 and so 1.
    const C table[] = {{1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {-1.0f, 0}, {2.0f, 255},
                       {0.0f, 0},   {0.999f, 255}, {0.001f, 0}, {0.002f, 1}, {0.1f, 26}};
    for (const C& c : table) {
        SCOPED_TRACE(c.in);
        // The same value goes through each channel alone, with the others 0. This fixes the places
        // (alpha on top, then red, green, blue) and shows a channel that spills into its
        // neighbour.
        EXPECT_EQ(dx::ColorValue(c.in, 0, 0, 0), c.out << 16);
        EXPECT_EQ(dx::ColorValue(0, c.in, 0, 0), c.out << 8);
        EXPECT_EQ(dx::ColorValue(0, 0, c.in, 0), c.out);
        EXPECT_EQ(dx::ColorValue(0, 0, 0, c.in), c.out << 24);
    }
    EXPECT_EQ(dx::ColorValue(1.0f, 0.5f, 0.2f, 1.0f), 0xFFFF8033u);
    // A byte divided by 255 comes back as the same byte: 155 is 0x9B and 230 is 0xE6.
    EXPECT_EQ(dx::ColorValue(155 / 255.0f, 155 / 255.0f, 1.0f, 230 / 255.0f), 0xE69B9BFFu);
    // NaN counts as 0. Converting it to an integer directly is undefined in C++, so it has to be
    // caught before the conversion.
    EXPECT_EQ(dx::ColorValue(NAN, 0, 0, 1), 0xFF000000u);
}

// ---------------------------------------------------------------------------------------------
// Deterministic scalar functions

// |got − ref| within `ulps` float ulps of the reference.
::testing::AssertionResult WithinUlps(float got, long double ref, float ulps) {
    // Named separately so that the failure message says NaN instead of printing an error that
    // cannot be measured.
    if (std::isnan(got) || std::isnan(double(ref))) return ::testing::AssertionFailure() << "NaN";
    const float r = float(ref);
    const float a = std::fabs(r);
    // The unit is the gap to the next float above |ref|: for 1 it is 2^−23, about 1.2e-7. It
    // shrinks with the reference, so tiny results are held to the same relative accuracy.
    float ulp = std::nextafter(a, INFINITY) - a;
    // An infinite reference gives inf − inf, which is NaN, and the largest float gives an infinite
    // gap. Either would make the limit useless, so the smallest subnormal stands in.
    if (ulp == 0 || !std::isfinite(ulp)) ulp = std::numeric_limits<float>::denorm_min();
    // Measured against the unrounded reference. A correctly rounded result is off by at most half
    // a unit; a limit of 1 leaves room for the neighbouring float.
    const long double err = std::fabs(static_cast<long double>(got) - ref);
    if (err <= static_cast<long double>(ulps) * ulp) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " ref " << double(ref) << " err "
                                         << double(err / ulp) << " ulp";
}

TEST(MathTrig, SinCosTanAgainstLongDouble) {
    int n = 0;
    // The reference gets the same float x, so rounding in the running sum changes which points are
    // sampled but does not count as error. ASSERT stops at the first bad point and avoids
    // thousands of messages.
    for (float x = -50.0f; x <= 50.0f; x += 0.0137f, ++n) {
        ASSERT_TRUE(WithinUlps(dx::Sin(x), sinl(x), 1)) << "Sin " << x;
        ASSERT_TRUE(WithinUlps(dx::Cos(x), cosl(x), 1)) << "Cos " << x;
        ASSERT_TRUE(WithinUlps(dx::Tan(x), tanl(x), 1)) << "Tan " << x;
    }
    // 100 / 0.0137 is about 7300 steps; the count proves that the loop really covered the range.
    EXPECT_GT(n, 7000);
    // Large arguments: the reduction is exact for every float.
    for (float x = 1.0f; x < 3e38f; x *= 1.37f) {
        // Up here neighbouring floats lie many full turns apart, so a reduction that loses any
        // bits would give an unrelated sine.
        ASSERT_TRUE(WithinUlps(dx::Sin(x), sinl(x), 1)) << "Sin " << x;
        ASSERT_TRUE(WithinUlps(dx::Cos(x), cosl(x), 1)) << "Cos " << x;
        ASSERT_TRUE(WithinUlps(dx::Sin(-x), sinl(-x), 1)) << "Sin " << -x;
    }
    // Near multiples of π/2, where the reduction cancels.
    for (int k = -200; k <= 200; ++k) {
        // Sine or cosine is close to zero here. The float nearest π has a sine of about −8.7e-8,
        // and getting that to one unit needs many more digits of π than a float holds.
        const float x = float(k) * 1.5707964f;
        ASSERT_TRUE(WithinUlps(dx::Sin(x), sinl(x), 1)) << "Sin " << x;
        ASSERT_TRUE(WithinUlps(dx::Cos(x), cosl(x), 1)) << "Cos " << x;
    }
    // Small arguments.
    for (float x = 1e-30f; x < 1.0f; x *= 1.5f) {
        // For tiny x the sine and tangent round to x itself, so neither may lose it or flush it to
        // zero.
        ASSERT_TRUE(WithinUlps(dx::Sin(x), sinl(x), 1)) << "Sin " << x;
        ASSERT_TRUE(WithinUlps(dx::Tan(x), tanl(x), 1)) << "Tan " << x;
        ASSERT_TRUE(WithinUlps(dx::Cos(x), cosl(x), 1)) << "Cos " << x;
    }
}

TEST(MathTrig, DegreesOfTheGame) {
    // The game converts degrees with × 0.017453292.
    for (int deg = -720; deg <= 720; ++deg) {
        // The product is rounded to float before the call, and the reference uses that rounded
        // angle. The range covers two full turns each way.
        const float a = float(deg) * dx::DegToRad;
        ASSERT_TRUE(WithinUlps(dx::Sin(a), sinl(a), 1)) << deg;
        ASSERT_TRUE(WithinUlps(dx::Cos(a), cosl(a), 1)) << deg;
    }
    EXPECT_EQ(dx::Sin(0.0f), 0.0f);
    EXPECT_EQ(dx::Cos(0.0f), 1.0f);
    // The angle is not exactly π/2, but its sine differs from 1 by far less than half a float step
    // and so rounds to exactly 1. The cosine keeps the difference, about 4e-8, and needs a
    // tolerance.
    EXPECT_EQ(dx::Sin(90 * dx::DegToRad), 1.0f);
    EXPECT_NEAR(dx::Cos(90 * dx::DegToRad), 0.0f, 1e-7f);
    EXPECT_EQ(dx::Sin(30 * dx::DegToRad), 0.5f);
}

TEST(MathTrig, ArcFunctionsAgainstLongDouble) {
    // The running sum need not land on 1 exactly; the ends of the range are pinned in EdgeValues.
    for (float x = -1.0f; x <= 1.0f; x += 0.00037f) {
        ASSERT_TRUE(WithinUlps(dx::Asin(x), asinl(x), 1)) << "Asin " << x;
        ASSERT_TRUE(WithinUlps(dx::Acos(x), acosl(x), 1)) << "Acos " << x;
    }
    for (float x = -100.0f; x <= 100.0f; x += 0.0113f)
        ASSERT_TRUE(WithinUlps(dx::Atan(x), atanl(x), 1)) << "Atan " << x;
    // Growing by a factor covers sixty powers of ten in few steps, from where the result equals x
    // to where it settles at π/2.
    for (float x = 1e-30f; x < 1e30f; x *= 1.7f) {
        ASSERT_TRUE(WithinUlps(dx::Atan(x), atanl(x), 1)) << "Atan " << x;
        ASSERT_TRUE(WithinUlps(dx::Atan(-x), atanl(-x), 1)) << "Atan " << -x;
    }
    // The grid covers all four quadrants, and the unequal steps keep most points off the
    // diagonals. y comes first, as in the standard function.
    for (float y = -7.0f; y <= 7.0f; y += 0.37f)
        for (float x = -7.0f; x <= 7.0f; x += 0.29f)
            ASSERT_TRUE(WithinUlps(dx::Atan2(y, x), atan2l(y, x), 1)) << "Atan2 " << y << " " << x;
}

TEST(MathTrig, EdgeValues) {
    EXPECT_EQ(dx::Asin(1.0f), FromBits(0x3FC90FDBu));  // π/2
    // Arguments a little beyond 1, as rounding in a dot product can produce, give the end value;
    // the standard asin would give NaN.
    EXPECT_EQ(dx::Asin(1.5f), dx::Asin(1.0f));         // clamped
    EXPECT_EQ(dx::Asin(-3.0f), -dx::Asin(1.0f));
    EXPECT_EQ(dx::Acos(1.0f), 0.0f);
    EXPECT_EQ(dx::Acos(2.0f), 0.0f);
    EXPECT_EQ(dx::Acos(-1.0f), FromBits(0x40490FDBu));  // π
    EXPECT_EQ(dx::Acos(-1.5f), dx::Acos(-1.0f));
    // Mathematically undefined, fixed at 0 so that a zero vector still has an angle.
    EXPECT_EQ(dx::Atan2(0.0f, 0.0f), 0.0f);
    // A positive zero y over negative x gives +π. The −0 row in DeterminismTable gives −π.
    EXPECT_EQ(dx::Atan2(0.0f, -1.0f), FromBits(0x40490FDBu));
    // With x = 0 there is no usable quotient y/x, so the sign of y alone decides between π/2 and
    // −π/2.
    EXPECT_EQ(dx::Atan2(1.0f, 0.0f), FromBits(0x3FC90FDBu));
    EXPECT_EQ(dx::Atan2(-1.0f, 0.0f), -FromBits(0x3FC90FDBu));
    EXPECT_EQ(dx::Atan2(INFINITY, 1.0f), FromBits(0x3FC90FDBu));
    EXPECT_EQ(dx::Atan2(1.0f, INFINITY), 0.0f);
    EXPECT_EQ(dx::Atan(INFINITY), FromBits(0x3FC90FDBu));
    // Sine has no limit at infinity, so the result is NaN, and a NaN argument stays NaN; neither
    // is turned into a number.
    EXPECT_TRUE(std::isnan(dx::Sin(INFINITY)));
    EXPECT_TRUE(std::isnan(dx::Cos(NAN)));
    EXPECT_TRUE(std::isnan(dx::Atan2(NAN, 1.0f)));
}

TEST(MathTrig, SqrtIsIeeeAndNegativeGivesZero) {
    EXPECT_EQ(dx::Sqrt(4.0f), 2.0f);
    EXPECT_EQ(dx::Sqrt(0.0f), 0.0f);
    // Differs from the standard function, which gives NaN for a negative argument.
    EXPECT_EQ(dx::Sqrt(-1.0f), 0.0f);
    EXPECT_EQ(dx::Sqrt(-1e-30f), 0.0f);
    // IEEE 754 requires a correctly rounded square root, so there is only one right bit pattern
    // and no tolerance.
    for (float x = 0.001f; x < 1e6f; x *= 1.9f) EXPECT_EQ(Bits(dx::Sqrt(x)), Bits(std::sqrt(x)));
}

// Exact bits recorded once from this implementation. The simulation runs on these functions
// on every peer, so a change here means a change of the algorithm (or of the compiler's
// floating-point behaviour), which must be deliberate.
TEST(MathTrig, DeterminismTable) {
    // Columns: argument, sine, cosine, tangent, all as bits. The rows for 1 and −1 show the
    // symmetry: the cosine is identical, and sine and tangent differ only in the sign bit.
    const uint32_t trig[][4] = {
        {0x00000000u, 0x00000000u, 0x3F800000u, 0x00000000u},  // 0
        {0x1E3CE508u, 0x1E3CE508u, 0x3F800000u, 0x1E3CE508u},  // 9.99999968e-21
        {0x3A83126Fu, 0x3A83126Eu, 0x3F7FFFF8u, 0x3A831272u},  // 0.00100000005
        {0x3E99999Au, 0x3E974E6Du, 0x3F7490EFu, 0x3E9E6153u},  // 0.300000012
        {0x3F000000u, 0x3EF57744u, 0x3F60A940u, 0x3F0BDA7Bu},  // 0.5
        {0x3F490FDBu, 0x3F3504F3u, 0x3F3504F3u, 0x3F800000u},  // 0.785398185
        {0x3F800000u, 0x3F576AA4u, 0x3F0A5140u, 0x3FC75923u},  // 1
        {0xBF800000u, 0xBF576AA4u, 0x3F0A5140u, 0xBFC75923u},  // -1
        {0x3FC90FDBu, 0x3F800000u, 0xB33BBD2Eu, 0xCBAE8A4Au},  // 1.57079637
        {0x40000000u, 0x3F68C7B7u, 0xBED51133u, 0xC00BD7B1u},  // 2
        {0x40490FDBu, 0xB3BBBD2Eu, 0xBF800000u, 0x33BBBD2Eu},  // 3.14159274
        {0xC0490FDBu, 0x33BBBD2Eu, 0xBF800000u, 0xB3BBBD2Eu},  // -3.14159274
        {0x4096CBE4u, 0xBF800000u, 0x324CDE2Eu, 0xCC9FF26Du},  // 4.71238899
        {0x40C90FDBu, 0x343BBD2Eu, 0x3F800000u, 0x343BBD2Eu},  // 6.28318548
        {0x41200000u, 0xBF0B44F8u, 0xBF56CD64u, 0x3F25FAFAu},  // 10
        {0xBF25514Du, 0xBF1A108Cu, 0x3F4C7361u, 0xBF40E8EAu},  // -0.645771801
        {0x42C80000u, 0xBF01A12Eu, 0x3F5CC0EEu, 0xBF1653A7u},  // 100
        {0x447A0000u, 0x3F53AE61u, 0x3F0FF813u, 0x3FBC3395u},  // 1000
        {0x4640E6B6u, 0xBF344B08u, 0x3F35BE20u, 0xBF7DF549u},  // 12345.6777
        {0x49742400u, 0xBEB33259u, 0x3F6FCEFDu, 0xBEBF4BB4u},  // 1000000
        {0x4F32D05Eu, 0x3F7CAC5Au, 0xBE248BFCu, 0xC0C48D94u},  // 3e+09
        {0xF149F2CAu, 0x3F4A89B0u, 0xBF1C9222u, 0xBFA5943Bu},  // -1.00000002e+30
        {0x7F7FC99Eu, 0xBE79F163u, 0x3F7841CAu, 0xBE80DE87u},  // 3.39999995e+38
    };
    for (const auto& r : trig) {
        const float x = FromBits(r[0]);
        // EXPECT and not ASSERT, so one run lists every entry that changed.
        EXPECT_EQ(Bits(dx::Sin(x)), r[1]) << "Sin " << x;
        EXPECT_EQ(Bits(dx::Cos(x)), r[2]) << "Cos " << x;
        EXPECT_EQ(Bits(dx::Tan(x)), r[3]) << "Tan " << x;
    }
    // Columns: argument and arctangent. The last row has already reached the float value of π/2,
    // the same that EdgeValues expects for infinity.
    const uint32_t atan[][2] = {
        {0x00000000u, 0x00000000u},  // 0
        {0x3C23D70Au, 0x3C23D5A4u},  // 0.00999999978
        {0x3DCCCCCDu, 0x3DCC1F14u},  // 0.100000001
        {0x3E4CCCCDu, 0x3E4A2210u},  // 0.200000003
        {0x3ED41206u, 0x3EC90E56u},  // 0.414200008
        {0x3F000000u, 0x3EED6338u},  // 0.5
        {0x3F446DC6u, 0x3F278C19u},  // 0.76730001
        {0x3F666666u, 0x3F3B99C5u},  // 0.899999976
        {0x3F800000u, 0x3F490FDBu},  // 1
        {0xBF800000u, 0xBF490FDBu},  // -1
        {0x3FD9999Au, 0x3F850052u},  // 1.70000005
        {0x41200000u, 0x3FBC4DE9u},  // 10
        {0xC37A0000u, 0xBFC88CC8u},  // -250
        {0x501502F9u, 0x3FC90FDBu},  // 1e+10
    };
    for (const auto& r : atan) EXPECT_EQ(Bits(dx::Atan(FromBits(r[0]))), r[1]) << FromBits(r[0]);
    // Columns: argument, arcsine, arccosine. At 0.707106769, just under √½, the two differ by one
    // unit although both are close to π/4.
    const uint32_t arc[][3] = {
        {0x00000000u, 0x00000000u, 0x3FC90FDBu},  // 0
        {0x3DCCCCCDu, 0x3DCD2494u, 0x3FBC3D91u},  // 0.100000001
        {0x3F000000u, 0x3F060A92u, 0x3F860A92u},  // 0.5
        {0xBF000000u, 0xBF060A92u, 0x40060A92u},  // -0.5
        {0x3F3504F3u, 0x3F490FDAu, 0x3F490FDBu},  // 0.707106769
        {0x3F666666u, 0x3F8F549Bu, 0x3EE6ECFEu},  // 0.899999976
        {0x3F7FFF58u, 0x3FC87D36u, 0x3B92A47Eu},  // 0.999989986
        {0x3F800000u, 0x3FC90FDBu, 0x00000000u},  // 1
        {0xBF800000u, 0xBFC90FDBu, 0x40490FDBu},  // -1
    };
    for (const auto& r : arc) {
        EXPECT_EQ(Bits(dx::Asin(FromBits(r[0]))), r[1]) << "Asin " << FromBits(r[0]);
        EXPECT_EQ(Bits(dx::Acos(FromBits(r[0]))), r[2]) << "Acos " << FromBits(r[0]);
    }
    // Columns: y, x, angle. The first four rows take one diagonal through each quadrant.
    const uint32_t atan2[][3] = {
        {0x3F800000u, 0x3F800000u, 0x3F490FDBu},  // (1, 1)
        {0x3F800000u, 0xBF800000u, 0x4016CBE4u},  // (1, -1)
        {0xBF800000u, 0xBF800000u, 0xC016CBE4u},  // (-1, -1)
        {0xBF800000u, 0x3F800000u, 0xBF490FDBu},  // (-1, 1)
        {0x3E99999Au, 0x40000000u, 0x3E18769Cu},  // (0.300000012, 2)
        {0x40000000u, 0x3E99999Au, 0x3FB60107u},  // (2, 0.300000012)
        {0xC0A00000u, 0x3C23D70Au, 0xBFC8CE51u},  // (-5, 0.00999999978)
        {0x00000000u, 0xBF800000u, 0x40490FDBu},  // (0, -1)
        {0x80000000u, 0xBF800000u, 0xC0490FDBu},  // (-0, -1)
        {0x00000000u, 0x00000000u, 0x00000000u},  // (0, 0)
        {0x42F60000u, 0xC3E40000u, 0x40383338u},  // (123, -456)
    };
    for (const auto& r : atan2)
        EXPECT_EQ(Bits(dx::Atan2(FromBits(r[0]), FromBits(r[1]))), r[2])
            << FromBits(r[0]) << ", " << FromBits(r[1]);
}

// ---------------------------------------------------------------------------------------------
// gfx helpers

TEST(MathGfxCommon, FvfStride) {
    // The stride is the number of bytes from one vertex to the next, so a wrong value would
    // misread each vertex after the first.
    EXPECT_EQ(gfx::FvfStride(gfx::FVF_VERTEX2), 24u);
    EXPECT_EQ(gfx::FvfStride(gfx::FVF_VERTEXRHW), 28u);
    EXPECT_EQ(gfx::FvfStride(gfx::FVF_SKYVERTEX), 36u);
    EXPECT_EQ(gfx::FvfStride(gfx::FVF_VERTEX_TEX2), 44u);
    EXPECT_EQ(gfx::FvfStride(gfx::FVF_MESH), 32u);
    // A format the function does not know gives 0, which no real vertex size can be, so a caller
    // can tell it apart.
    EXPECT_EQ(gfx::FvfStride(0x999), 0u);
    EXPECT_EQ(gfx::FvfStride(0), 0u);
}

TEST(MathGfxCommon, PrimitiveVertexCount) {
    using gfx::Primitive;
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::PointList, 5), 5u);
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::LineList, 5), 10u);
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::LineStrip, 5), 6u);
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::TriangleList, 2), 6u);
    // Strips and fans share edges, so n triangles need n + 2 vertices where a list needs 3n.
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::TriangleStrip, 2), 4u);
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::TriangleFan, 2), 4u);
    // The formula n + 2 would give 2 here, and n + 1 on the next line would give 1. No primitives
    // must mean no vertices.
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::TriangleStrip, 0), 0u);
    EXPECT_EQ(gfx::PrimitiveVertexCount(Primitive::LineStrip, 0), 0u);
    // A value outside the enumeration gives 0 as well.
    EXPECT_EQ(gfx::PrimitiveVertexCount(static_cast<Primitive>(99), 3), 0u);
}

}  // namespace
