// Drawing of the aircraft, weapons, ground objects, the shop's stands and the planes' shadows.
#include "render/objects_draw.h"

#include <cmath>

#include "core/objects.h"
#include "records/mission_records.h"

namespace {

constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNearPlane = 1.0f;
// Number of ground-object kinds the frames hand over.
constexpr int kOnObjectKindCount = 4;

dx::Vec3 PositionOf(const CMatrix* m) {
    return dx::Vec3{m->WorldMatrix.m[3][0], m->WorldMatrix.m[3][1], m->WorldMatrix.m[3][2]};
}

float DistanceFromEye(const nowarea* a, dx::Vec3 pos) { return dx::Vec3Length(pos - a->CameraEye); }

// An object is drawn through its own two operations: the placement (which sets the device's
// world transform and commits it), then the mesh with its materials and textures.
void DrawObject(gfx::Device* d, CObject* o) {
    o->SetTransform(d);
    o->Draw(d);
}

// Whether an aircraft is drawn this frame.
bool PlaneDrawn(const MainSystem* p, const nowarea* a, const CPlane* c) {
    if (c->Damage >= 100.0f) return false;
    // The own plane is not drawn around the eye that sits in its cockpit, while the mission
    // runs; once it is over (or in the game-over states) it is seen again.
    if (a->CameraMode == 0 && c == p->pViewPlane && p->MainFlag < 1700 && a->PhaseNo < 30000)
        return false;
    const dx::Vec3 pos = PositionOf(c);
    const float dist = DistanceFromEye(a, pos);
    if (dist > ObjectDrawDistance) return false;
    if (dist > PlaneNearDistance) {
        const dx::Vec3 toPlane = dx::Vec3Normalize(pos - a->CameraEye);
        const dx::Vec3 view = dx::Vec3Normalize(a->CameraTarget - a->CameraEye);
        if (dx::Acos(dx::Vec3Dot(toPlane, view)) * dx::RadToDeg > PlaneViewConeAngle) return false;
    }
    return true;
}

// Draws one ground object of a kind: every subset with its material and texture.
void DrawOnObjectKind(gfx::Device* d, const OnObject& kind) {
    if (!kind.pMesh) return;
    for (uint32_t i = 0; i < kind.dwNumMaterials; ++i) {
        if (kind.pMeshMaterials) d->SetMaterial(kind.pMeshMaterials[i]);
        d->SetTexture(0, kind.pMeshTextures ? kind.pMeshTextures[i] : nullptr);
        kind.pMesh->DrawSubset(d, i);
    }
}

}  // namespace

void Render_PlaneShadow(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, kAspect, kNearPlane, ShadowFarPlane));
    d->SetTexture(0, a->BattleTexture[0]);
    d->SetFVF(gfx::FVF_VERTEX2);

    // The square has no normals: lit, it would take the colour of whatever material was set
    // last. It is drawn unlit in its own colour, and the lighting the meshes after it need is
    // given back.
    const uint32_t lighting = d->GetRenderState(gfx::RS::Lighting);
    d->SetRenderState(gfx::RS::Lighting, 0);

    const uint32_t colour = dx::ColorValue(1.0f, 1.0f, 1.0f, 0.5f);
    const float s = ShadowHalfSize;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->Damage >= 100.0f || c->HeightAboveGround < 0.0f) continue;
        const dx::Vec3 pos = PositionOf(c);
        const float y = pos.y - c->HeightAboveGround;
        // Clockwise seen from above, so that culling of counter-clockwise faces keeps it.
        const VERTEX2 v[4] = {
            {pos.x + s, y, pos.z - s, colour, 1.0f, 0.0f},
            {pos.x - s, y, pos.z - s, colour, 0.0f, 0.0f},
            {pos.x - s, y, pos.z + s, colour, 0.0f, 1.0f},
            {pos.x + s, y, pos.z + s, colour, 1.0f, 1.0f},
        };
        d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
    }

    d->SetRenderState(gfx::RS::Lighting, lighting);
}

void Render_CPlane(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        c->Visible = PlaneDrawn(p, a, c) ? 1 : 0;
        if (c->Visible) DrawObject(d, c);
    }
}

void render_OnObject(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a,
                     OnObject* pOnObjectST, twodimpicRHW*, int*) {
    // The viewed plane is always set while a battle is drawn; without one the far plane is
    // that of sea level.
    const float height = p->pViewPlane ? p->pViewPlane->WorldMatrix.m[3][1] : 0.0f;
    const dx::Matrix projection =
        dx::MatrixPerspectiveFovLH(a->FieldOfView, kAspect, kNearPlane, height * 0.5f + 11000.0f);
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection, projection);
    if (!pOnObjectST) return;

    const dx::Viewport viewport = d->GetViewport();
    const dx::Matrix identity = dx::MatrixIdentity();
    for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
        const dx::Vec3 pos{o->Pos.x, o->Pos.y, o->Pos.z};
        if (DistanceFromEye(a, pos) >= ObjectDrawDistance) continue;
        // Behind the camera (mirrored) or beyond the far plane. A point on the camera's own
        // plane projects to no finite depth (its sign left to the rounding of a zero); it lies
        // beside the eye within 8000 units, so it is kept.
        const dx::Vec3 screen = dx::Vec3Project(pos, viewport, projection, *matView, identity);
        if (std::isfinite(screen.z) && screen.z > 1.0f) continue;
        // A kind outside the four the frame holds has no mesh to draw.
        if (o->OnObjectKind < 0 || o->OnObjectKind >= kOnObjectKindCount) continue;

        dx::Matrix world = dx::MatrixRotationYawPitchRoll(o->WorldAngle[0] * dx::DegToRad,
                                                          -o->WorldAngle[1] * dx::DegToRad,
                                                          o->WorldAngle[2] * dx::DegToRad);
        world.m[3][0] = pos.x;
        world.m[3][1] = pos.y;
        world.m[3][2] = pos.z;
        d->SetTransform(gfx::TransformType::World, world);
        DrawOnObjectKind(d, pOnObjectST[o->OnObjectKind]);
    }
}

void Render_CWeapon(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (CWeapon* w = p->pWeaponList; w; w = w->pNext) {
        if (w->WeaponState == WeaponState_Pylon && w->pCPlane_Launch)
            w->Visible = w->pCPlane_Launch->Visible == 1 ? 1 : 0;
        else
            w->Visible = DistanceFromEye(a, PositionOf(w)) <= ObjectDrawDistance ? 1 : 0;
        if (w->Visible) DrawObject(d, w);
    }
}

void Render_COnObjectNM(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (COnObject_NoMove* s = p->pOnObjectNMList; s; s = s->pNext) {
        s->Visible = DistanceFromEye(a, PositionOf(s)) <= ObjectDrawDistance ? 1 : 0;
        if (s->Visible) DrawObject(d, s);
    }
}
