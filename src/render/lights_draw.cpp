// Drawing of the planes' navigation lights, afterburner flames and vapour trails.
#include "render/lights_draw.h"

#include "core/objects.h"
#include "core/kinds.h"
#include "core/random.h"
#include "render/render_states.h"
#include "records/vertex_formats.h"

namespace {

// Draws the wing-tip lights, engine flames and vapour ribbons of the planes as small triangle fans
// from client memory. Three passes walk pPlaneList and place their points in each plane's own
// axes, using its current WorldMatrix or, for ribbons, its stored postures. Lights are squares
// turned to the camera through the world transform, while flames and ribbons are built in world
// coordinates under an identity transform. The light and flame passes set blending and depth
// writing once for the whole list, and their per-plane functions rely on that; Render_Belt
// switches both for each segment. Depth writing, blending and culling end at fixed values, not at
// what the caller had.
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNearPlane = 1.0f;
constexpr float kLightFarPlane = 9999000.0f;
constexpr float kBurnerFarPlane = 5000.0f;
constexpr float kBeltFarPlane = 5000.0f;
constexpr float kReplayBeltFarPlane = 9999000.0f;
// Half the side of the square: a light is 1.4 units across.
constexpr float kLightSize = 0.7f;
// Flames are drawn for planes within this distance of the viewed plane.
constexpr float kBurnerDistance = 3000.0f;
// Measured from the ribbon's middle line to its edge, so the ribbon is 0.4 units wide.
constexpr float kVapourWidth = 0.2f;
// Vapour ribbons span the newest eleven postures (ten segments).
constexpr int kVapourSegments = 10;

// Battle textures these passes draw with.
constexpr int kLightCTexture = 1;
constexpr int kBurnerTexture = 17;

const gfx::ColorValue kRightLight{0.1f, 0.1f, 1.0f, 1.0f};  // blue, right wing
const gfx::ColorValue kLeftLight{1.0f, 0.1f, 0.1f, 1.0f};   // red, left wing

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// A point given in the axes of a placement (rows right, up, front, position) in the world.
dx::Vec3 WorldPoint(const dx::Matrix& m, dx::Vec3 q) {
    // The q components count along right, up and front, so a negative z lies behind the plane and
    // negating x mirrors a point to the other wing.
    return Row(m, 3) + Row(m, 0) * q.x + Row(m, 1) * q.y + Row(m, 2) * q.z;
}

// The same point relative to the placement's position (its three axes only).
dx::Vec3 AxesOffset(const dx::Matrix& m, dx::Vec3 q) { return Row(m, 0) * q.x + Row(m, 1) * q.y + Row(m, 2) * q.z; }

uint32_t Packed(gfx::ColorValue c) { return dx::ColorValue(c.r, c.g, c.b, c.a); }

dx::Matrix Projection(const nowarea* a, float farPlane) {
    return dx::MatrixPerspectiveFovLH(a->FieldOfView, kAspect, kNearPlane, farPlane);
}

// The quad of one trail segment, newer end (position1) first.
void BeltQuad(VERTEX2 v[4], dx::Vec3 position1, const dx::Matrix& matrix1, dx::Vec3 position2,
              const dx::Matrix& matrix2, dx::Vec3 tip, float width, uint32_t colour1, uint32_t colour2) {
    // Each end is widened along the right axis of its own posture, so the ribbon twists with the
    // plane's roll. The older end of one segment is computed from the same posture as the newer
    // end of the next, which leaves no gap between them.
    const dx::Vec3 w1 = Row(matrix1, 0) * width;
    const dx::Vec3 w2 = Row(matrix2, 0) * width;
    const dx::Vec3 e1 = position1 + AxesOffset(matrix1, tip);
    const dx::Vec3 e2 = position2 + AxesOffset(matrix2, tip);
    // The corners go round the outline, as a fan needs; swapping the last two would fold the quad
    // over itself. Corners 0 and 3 belong to the newer end and carry colour1, so the colour blends
    // along the segment towards colour2.
    const dx::Vec3 q[4] = {e1 + w1, e2 + w2, e2 - w2, e1 - w1};
    v[0] = {q[0].x, q[0].y, q[0].z, colour1, 0.0f, 0.0f};
    v[1] = {q[1].x, q[1].y, q[1].z, colour2, 1.0f, 0.0f};
    v[2] = {q[2].x, q[2].y, q[2].z, colour2, 1.0f, 1.0f};
    v[3] = {q[3].x, q[3].y, q[3].z, colour1, 0.0f, 1.0f};
}

void BeltTransforms(gfx::Device* d, const dx::Matrix* matView, const nowarea* a, float farPlane) {
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, Projection(a, farPlane));
    d->SetFVF(gfx::FVF_VERTEX2);
}

}  // namespace

// --- navigation lights ---

void Render_Light(gfx::Device* d, const dx::Matrix* matView, MainSystem*, nowarea* a, dx::Vec3 position,
                  float size, gfx::ColorValue colour) {
    // The square's corners are given around the origin; this matrix both turns them to the camera
    // and moves them to the position.
    d->SetTransform(gfx::TransformType::World, CameraFacingMatrix(*matView, position));
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, Projection(a, kLightFarPlane));
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[kLightCTexture]);
    const float s = size;
    const uint32_t c = Packed(colour);
    // Clockwise on the screen: kept by the culling of counter-clockwise faces.
    const VERTEX2 v[4] = {
        {-s, s, 0.0f, c, 0.0f, 0.0f},
        {s, s, 0.0f, c, 1.0f, 0.0f},
        {s, -s, 0.0f, c, 1.0f, 1.0f},
        {-s, -s, 0.0f, c, 0.0f, 1.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

// WingTipPos describes the right tip, and the left one is its mirror image with x negated.
// Blending, lighting and depth writing must already be set, as Render_PlaneLight_All does.
void Render_PlaneLight(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a, CPlane* c) {
    if (!c || !c->pKind) return;  // a plane without a kind has no wing tips
    const dx::Vec3 t = c->pKind->WingTipPos;
    Render_Light(d, matView, p, a, WorldPoint(c->WorldMatrix, t), kLightSize, kRightLight);
    Render_Light(d, matView, p, a, WorldPoint(c->WorldMatrix, dx::Vec3{-t.x, t.y, t.z}), kLightSize, kLeftLight);
}

void Render_PlaneLight_All(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    d->SetRenderState(gfx::RS::Lighting, 0);
    AdditiveBlend(d);
    // The glow squares leave the depth buffer unchanged, so one light cannot hide another or
    // anything drawn later behind its square.
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c->Visible == 1) Render_PlaneLight(d, matView, p, a, c);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    NormalBlend(d);
}

// --- afterburners ---

void Render_Burner(gfx::Device* d, MainSystem* p, nowarea*, CPlane* c, dx::Vec3 G) {
    // The z coordinate doubles as the marker, compared exactly. Mirroring a nozzle changes only x,
    // so the marker survives it.
    if (G.z == NO_BURNER) return;  // a kind without an afterburner
    // Without a viewed plane there is no one near enough to see a flame.
    if (!p->pViewPlane) return;
    const dx::Matrix& m = c->WorldMatrix;
    // The distance is taken from the viewed plane, not from the camera.
    if (dx::Vec3Length(Row(m, 3) - Row(p->pViewPlane->WorldMatrix, 3)) > kBurnerDistance) return;

    // Nothing below 60 % output, full size at 100 %.
    float k = c->EngineOutput * 0.01f - 0.6f;
    if (k < 0.0f) k = 0.0f;
    else k = 2.5f * k;
    // At 80 % output k is 0.2 times 2.5, which is 0.5: the half width is 0.75, the length 2.5 and
    // the opacity 0.3.
    const float w = 1.5f * k;    // half width at the nozzle
    const float len = 5.0f * k;  // length
    // Drawn anew for each flame, so the two flames of a mirrored pair flicker independently. A
    // number is taken even when k is 0.
    const float j = static_cast<float>(Random_Next() % 100 - 50) / 400.0f;  // the tip's flicker

    // The tip lies behind the nozzle, against the front axis. The flicker is added after the
    // change to world space, so it shifts the tip along a world diagonal whatever the plane's
    // attitude.
    const dx::Vec3 T = WorldPoint(m, dx::Vec3{G.x, G.y, G.z - len}) + dx::Vec3{j, j, j};
    const uint32_t col = dx::ColorValue(1.0f, 1.0f, 1.0f, 0.6f * k);
    const dx::Vec3 h0 = WorldPoint(m, dx::Vec3{G.x + w, G.y, G.z});
    const dx::Vec3 h1 = WorldPoint(m, dx::Vec3{G.x - w, G.y, G.z});
    const VERTEX2 horizontal[3] = {
        {h0.x, h0.y, h0.z, col, 0.0f, 0.0f},
        {h1.x, h1.y, h1.z, col, 1.0f, 0.0f},
        {T.x, T.y, T.z, col, 0.5f, 1.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 1, horizontal, sizeof(VERTEX2));
    // A second triangle, upright in the plane's axes, crosses the first and shares its tip, so the
    // flame still has area when one of the two is seen edge-on.
    const dx::Vec3 v0 = WorldPoint(m, dx::Vec3{G.x, G.y + w, G.z});
    const dx::Vec3 v1 = WorldPoint(m, dx::Vec3{G.x, G.y - w, G.z});
    const VERTEX2 vertical[3] = {
        {v0.x, v0.y, v0.z, col, 0.0f, 0.0f},
        {v1.x, v1.y, v1.z, col, 1.0f, 0.0f},
        {T.x, T.y, T.z, col, 0.5f, 1.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 1, vertical, sizeof(VERTEX2));
}

void Render_BurnerAll(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    // Render_Burner sets no transform, vertex format, texture or render state of its own;
    // everything from here to the loop must be in place before it is called.
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, Projection(a, kBurnerFarPlane));
    d->SetRenderState(gfx::RS::Lighting, 0);
    AdditiveBlend(d);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    // The flame triangles are flat and are seen from either side as the planes turn, so neither
    // face may be culled.
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[kBurnerTexture]);
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        // No flame in front of the pilot's own eyes, whatever the mission phase.
        if (a->CameraMode == 0 && c == p->pViewPlane) continue;
        if (!c->pKind) continue;
        const dx::Vec3 G = c->pKind->BurnerPos;
        Render_Burner(d, p, a, c, G);
        // A nozzle off the centre line gets a mirrored twin. One at x = 0 would be its own mirror
        // image, and additive blending would show it twice as bright.
        if (G.x != 0.0f) Render_Burner(d, p, a, c, dx::Vec3{-G.x, G.y, G.z});
    }
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    NormalBlend(d);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
}

// --- vapour trails ---

void Render_Belt(gfx::Device* d, const dx::Matrix* matView, nowarea* a, dx::Vec3 position1,
                 const dx::Matrix& matrix1, dx::Vec3 position2, const dx::Matrix& matrix2, dx::Vec3 tip,
                 float width, gfx::ColorValue colour1, gfx::ColorValue colour2) {
    BeltTransforms(d, matView, a, kBeltFarPlane);
    VERTEX2 v[4];
    BeltQuad(v, position1, matrix1, position2, matrix2, tip, width, Packed(colour1), Packed(colour2));
    // Without a texture the ribbon's look comes from its vertex colours.
    d->SetTexture(0, nullptr);
    AdditiveBlend(d);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    NormalBlend(d);
}

// Takes one colour for both ends and uses a much larger far plane than Render_Belt. Blending,
// depth writing and culling are left as the caller set them.
void Render_Belt_AllRender(gfx::Device* d, const dx::Matrix* matView, nowarea* a, dx::Vec3 position1,
                           const dx::Matrix& matrix1, dx::Vec3 position2, const dx::Matrix& matrix2,
                           dx::Vec3 tip, float width, gfx::ColorValue colour) {
    BeltTransforms(d, matView, a, kReplayBeltFarPlane);
    VERTEX2 v[4];
    const uint32_t c = Packed(colour);
    BeltQuad(v, position1, matrix1, position2, matrix2, tip, width, c, c);
    d->SetTexture(0, nullptr);
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

void Render_PlaneCloud(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    // Ribbons are flat and seen from above and below. Render_Belt does not touch the culling, so
    // it is set once for the whole pass.
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->Visible != 1 || !c->pKind) continue;
        const dx::Vec3 t = c->pKind->WingTipPos;
        const dx::Vec3 left{-t.x, t.y, t.z};
        // Index 0 is the newest posture. Each step also reads entry i + 1, so PostureHistory and
        // PlaneCloudAlpha must both hold at least kVapourSegments + 1 entries, here 11.
        for (int i = 0; i < kVapourSegments; ++i) {
            const dx::Matrix& m1 = c->PostureHistory[i];
            const dx::Matrix& m2 = c->PostureHistory[i + 1];
            // Negative strengths pack to opacity 0: nothing is added.
            const gfx::ColorValue c1{1.0f, 1.0f, 1.0f, c->PlaneCloudAlpha[i]};
            const gfx::ColorValue c2{1.0f, 1.0f, 1.0f, c->PlaneCloudAlpha[i + 1]};
            // The opacities of neighbouring postures go to the two ends, so the end of one segment
            // matches the start of the next and the trail fades without steps.
            Render_Belt(d, matView, a, Row(m1, 3), m1, Row(m2, 3), m2, t, kVapourWidth, c1, c2);
            Render_Belt(d, matView, a, Row(m1, 3), m1, Row(m2, 3), m2, left, kVapourWidth, c1, c2);
        }
    }
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
}
