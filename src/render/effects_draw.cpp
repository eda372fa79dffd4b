// Drawing of the battle's effects: each bullet, explosion, blast ring and cloud is one textured
// square of four vertices drawn from client memory as a two-triangle fan, most of them turned
// to face the camera.
#include "render/effects_draw.h"

#include "battle/effects.h"
#include "core/objects.h"
#include "render/render_states.h"

namespace {

// Battle textures of the effects.
constexpr int kTexExplosion = 4;
constexpr int kTexHud = 5;
constexpr int kTexCloud = 14;
constexpr int kTexSmokeExplosion = 15;

constexpr float kFarEffects = 9999000.0f;
constexpr float kFarBlast = 9999999.0f;
// Bullets further from the eye than this plus the viewed plane's height are not drawn;
// explosions further than this from the viewed plane.
constexpr float kBulletRange = 4000.0f;
constexpr float kExplosionRange = 8000.0f;

dx::Vec3 Xyz(const dx::Vec4& v) { return dx::Vec3{v.x, v.y, v.z}; }

dx::Vec3 ViewPlanePos(const MainSystem* p) {
    if (!p || !p->pViewPlane) return dx::Vec3{};
    const dx::Matrix& m = p->pViewPlane->WorldMatrix;
    return dx::Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

dx::Matrix Projection(const nowarea* a, float zf) {
    return dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, zf);
}

// A square drawn in the quad's own x–y plane, corners in fan order.
void DrawQuad(gfx::Device* d, const VERTEX2 v[4]) {
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

VERTEX2 Vertex(float x, float y, float z, uint32_t color, float u, float v) {
    return VERTEX2{x, y, z, color, u, v};
}

// The flat effects carry their own colours: they are drawn unlit, whatever the pass around
// them has lighting set to (a lit square without normals would show the last mesh's ambient
// colour instead), and the lighting is given back afterwards.
struct Unlit {
    gfx::Device* d;
    uint32_t was;
    explicit Unlit(gfx::Device* dev) : d(dev), was(dev->GetRenderState(gfx::RS::Lighting)) {
        d->SetRenderState(gfx::RS::Lighting, 0);
    }
    ~Unlit() { d->SetRenderState(gfx::RS::Lighting, was); }
};

}  // namespace

void ExplosionFrameCell(float AnimFrame, int* column, int* row) {
    int f = static_cast<int>(AnimFrame);  // toward zero
    if (f < 0) f = 0;
    if (f > 63) f = 63;  // the sheet has 8 × 8 cells
    *column = f % 8;
    *row = f / 8;
}

void Render_MachineGunBullet(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    Unlit unlit(d);
    AdditiveBlend(d);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[kTexHud]);
    const float range = kBulletRange + ViewPlanePos(p).y;
    const uint32_t color = dx::ColorValue(1.0f, 1.0f, 0.5f, 1.0f);
    const float u0 = 110.0f / 1024.0f, u1 = 157.0f / 1024.0f;
    const float v0 = 430.0f / 1024.0f, v1 = 477.0f / 1024.0f;
    const VERTEX2 quad[4] = {Vertex(-5, 5, 0, color, u0, v0), Vertex(5, 5, 0, color, u1, v0),
                             Vertex(5, -5, 0, color, u1, v1), Vertex(-5, -5, 0, color, u0, v1)};
    for (const MachineGunBulletState* b = a->pMachineGunBulletList; b; b = b->pNext) {
        const dx::Vec3 pos = Xyz(b->Pos);
        if (dx::Vec3Length(pos - a->CameraEye) > range) continue;
        d->SetTransform(gfx::TransformType::World, CameraFacingMatrix(*matView, pos));
        d->SetTransform(gfx::TransformType::View, *matView);
        d->SetTransform(gfx::TransformType::Projection, Projection(a, kFarEffects));
        DrawQuad(d, quad);
    }
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    NormalBlend(d);
}

void Render_Blast(gfx::Device* d, const dx::Matrix* matView, nowarea* a) {
    Unlit unlit(d);
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, Projection(a, kFarBlast));
    d->SetFVF(gfx::FVF_VERTEX2);
    for (const ST_explosion* b = a->pBlastList; b; b = b->pNext) {
        d->SetTexture(0, a->BattleTexture[kTexSmokeExplosion]);
        AdditiveBlend(d);
        d->SetRenderState(gfx::RS::ZWriteEnable, 0);
        const float x = b->Pos.x, y = b->Pos.y, z = b->Pos.z;
        const float sx = b->RotMatrix.m[0][0] * b->Size, sz = b->RotMatrix.m[2][2] * b->Size;
        const uint32_t color = dx::ColorValue(1.0f, 1.0f, 1.0f, b->Alpha);
        // The upper-right quarter of the picture, a little inside its edges.
        const VERTEX2 quad[4] = {Vertex(x - sx, y, z + sz, color, 0.51f, 0.01f),
                                 Vertex(x + sx, y, z + sz, color, 0.99f, 0.01f),
                                 Vertex(x + sx, y, z - sz, color, 0.99f, 0.49f),
                                 Vertex(x - sx, y, z - sz, color, 0.51f, 0.49f)};
        DrawQuad(d, quad);
        d->SetRenderState(gfx::RS::ZWriteEnable, 1);
        NormalBlend(d);
    }
}

void render_smoke_explosion(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a,
                            twodimpic*) {
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[kTexExplosion]);
    // The corners run counter-clockwise on screen whatever the turn, so the squares are drawn
    // with both faces; the culling is given back afterwards.
    const uint32_t cull = d->GetRenderState(gfx::RS::CullMode);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    const dx::Vec3 viewed = p && p->pViewPlane ? ViewPlanePos(p) : a->CameraEye;
    const uint32_t color = dx::ColorValue(1.0f, 1.0f, 1.0f, 0.2f);
    for (const ST_explosion* e = a->pExplosionList; e; e = e->pNext) {
        const dx::Vec3 pos = Xyz(e->Pos);
        if (dx::Vec3Length(pos - viewed) > kExplosionRange) continue;
        d->SetTransform(gfx::TransformType::World, CameraFacingMatrix(*matView, pos));
        d->SetTransform(gfx::TransformType::View, *matView);
        d->SetTransform(gfx::TransformType::Projection, Projection(a, kFarEffects));
        int c = 0, r = 0;
        ExplosionFrameCell(e->AnimFrame, &c, &r);
        const float uv[4][2] = {{c / 8.0f, r / 8.0f},
                                {(c + 1) / 8.0f, r / 8.0f},
                                {(c + 1) / 8.0f, (r + 1) / 8.0f},
                                {c / 8.0f, (r + 1) / 8.0f}};
        VERTEX2 quad[4];
        for (int k = 0; k < 4; ++k) {
            const float angle = (e->RotAngle + 90.0f * static_cast<float>(k)) * dx::DegToRad;
            quad[k] = Vertex(dx::Cos(angle) * e->Size, dx::Sin(angle) * e->Size, 0.0f, color, uv[k][0], uv[k][1]);
        }
        DrawQuad(d, quad);
    }
    d->SetRenderState(gfx::RS::CullMode, cull);
}

void Render_Cloud(gfx::Device* d, const dx::Matrix* matView, nowarea* a) {
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, Projection(a, kFarEffects));
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[kTexCloud]);
    for (const ST_Cloud* c = a->pCloudList; c; c = c->pNext) {
        d->SetTransform(gfx::TransformType::World, CameraFacingMatrix(*matView, c->Pos));
        const float s = c->Size;
        const uint32_t color = dx::ColorValue(0.99f, 0.99f, 0.99f, c->Alpha);
        const VERTEX2 quad[4] = {Vertex(-s, s, 0, color, 0.01f, 0.01f), Vertex(s, s, 0, color, 0.99f, 0.01f),
                                 Vertex(s, -s, 0, color, 0.99f, 0.99f), Vertex(-s, -s, 0, color, 0.01f, 0.99f)};
        DrawQuad(d, quad);
    }
}
