// dx seam: the vector and matrix maths, projection and ray tests the game expects of its
// maths library, in single precision and in the game's conventions: row vectors (v' = v·M),
// left-handed axes, depth 0..1. Angles passed here are radians; the game keeps degrees in its
// fields and converts at the call (× 0.017453292).
//
// The simulation must compute the same bits on every peer, so the trigonometric functions
// below are our own (no libm), and the build never contracts a·b + c into a fused operation.
#pragma once
#include <cstdint>

namespace dx {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Row-major 4×4: m[row][col]; rows of a world matrix are right, up, front, position.
struct Matrix {
    float m[4][4] = {};
};

// A viewport in pixels of the current render target, with its depth range.
struct Viewport {
    uint32_t X = 0, Y = 0, Width = 640, Height = 480;
    float MinZ = 0.0f, MaxZ = 1.0f;
};

// --- deterministic scalar functions (radians) ---
float Sin(float a);
float Cos(float a);
float Tan(float a);
float Asin(float x);    // argument clamped to [-1, 1]
float Acos(float x);    // argument clamped to [-1, 1]
float Atan(float x);
float Atan2(float y, float x);
float Sqrt(float x);    // IEEE square root (exact, identical everywhere); negative gives 0

constexpr float DegToRad = 0.017453292f;
constexpr float RadToDeg = 57.295776f;
constexpr float Pi = 3.14159265f;

// --- vectors ---
float Vec3Length(const Vec3& v);
float Vec3Dot(const Vec3& a, const Vec3& b);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
Vec3 Vec3Normalize(const Vec3& v);  // the zero vector normalises to the zero vector
// v·M with w = 1, divided by the resulting w (a point).
Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m);
// v·M with w = 0 (a direction; no translation).
Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m);
// v·M with w = 1, not divided: the full 4-vector.
Vec4 Vec3Transform(const Vec3& v, const Matrix& m);
// World point to viewport pixels and depth: v·world·view·projection, divided by w, mapped to
// the viewport. No clipping: a point behind the camera comes out mirrored with depth > 1.
Vec3 Vec3Project(const Vec3& v, const Viewport& vp, const Matrix& projection,
                 const Matrix& view, const Matrix& world);

// --- matrices ---
Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);  // a·b: a is applied first
Matrix MatrixTranspose(const Matrix& a);
Matrix MatrixInverse(const Matrix& a, float* determinant = nullptr);  // singular: identity
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);  // positive turns +z (front) toward -y
Matrix MatrixRotationY(float angle);  // positive turns +z toward +x
Matrix MatrixRotationZ(float angle);  // positive turns +x (right) toward +y
// Roll about z first, then pitch about x, then yaw about y: Rz·Rx·Ry.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);

// --- ray against triangle ---
// Both faces count. On a hit, *dist is the distance along dir (in units of |dir|) and u, v the
// barycentric coordinates of the hit relative to v1 (v0 + u(v1 - v0) + v(v2 - v0)).
bool IntersectTri(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& orig,
                  const Vec3& dir, float* u, float* v, float* dist);

// Four floats (red, green, blue, alpha, 0..1) to A8R8G8B8: each channel clamped to 0..1,
// × 255 + 0.5 and truncated.
uint32_t ColorValue(float r, float g, float b, float a);

}  // namespace dx
