// Missile smoke trails: creation by the flying missile, the fading step of the battle and the
// ribbon drawing of the trail pass.
#include "battle/missile_smoke.h"

#include "core/objects.h"
#include "core/random.h"
#include "records/vertex_formats.h"

namespace {

constexpr float kFade = 0.01f;  // opacity lost by every point of a trail per step
constexpr float kTrailGrey = 0.6f;
constexpr float kTrailFarPlane = 8500.0f;
// The viewed plane overtakes every puff its own missile drops, a pylon's length from the eye,
// and a ribbon segment that passes the eye so closely fills the screen with a bright wedge.
// Segments that come within kEyeClear units of the eye are not drawn visibly; from there they
// fade in, and stand at their full opacity kEyeFull units away and beyond.
constexpr float kEyeClear = 10.0f;
constexpr float kEyeFull = 60.0f;

void Fade(CMsslSmoke* s) {
    s->Alpha -= kFade;
    if (s->Alpha < 0.0f) s->Alpha = 0.0f;
}

// Side direction of the ribbon at a point: across the line of sight to it, in the plane that
// faces the camera.
dx::Vec3 SideAt(const nowarea* a, dx::Vec3 CamZPos, dx::Vec3 pos) {
    return dx::Vec3Normalize(dx::Vec3Cross(CamZPos, dx::Vec3Normalize(pos - a->CameraEye)));
}

void DeletePuffs(CMsslSmokeParent* h) {
    for (CMsslSmoke* s = h->pOlder; s;) {
        CMsslSmoke* older = s->pOlder;
        delete s;
        s = older;
    }
    h->pOlder = nullptr;
}

// Deletes a trail with its puffs: no missile keeps it, then it leaves the list.
void DeleteTrail(MainSystem* p, CMsslSmokeParent* h) {
    for (CWeapon* w = p->pWeaponList; w; w = w->pNext)
        if (w->pCMsslSmokeParent == h) w->pCMsslSmokeParent = nullptr;
    DeletePuffs(h);
    if (p->pMsslSmokeParentList == h) p->pMsslSmokeParentList = h->pNext;
    if (h->pNext) h->pNext->pPrev = h->pPrev;
    if (h->pPrev) h->pPrev->pNext = h->pNext;
    delete h;
}

}  // namespace

float MsslSmokeNearEyeFade(dx::Vec3 eye, dx::Vec3 from, dx::Vec3 to) {
    const dx::Vec3 d = to - from;
    const float len2 = dx::Vec3Dot(d, d);
    float t = len2 > 0.0f ? dx::Vec3Dot(eye - from, d) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float nearest = dx::Vec3Length(from + d * t - eye);
    const float f = (nearest - kEyeClear) / (kEyeFull - kEyeClear);
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

CMsslSmokeParent::CMsslSmokeParent() : RandomValue(Random_Next() % 1000) {}

// --- creation ---

void Initialize_CMsslSmokeParent(MainSystem* p, CWeapon* w) {
    if (!w) return;
    CMsslSmokeParent* h = new CMsslSmokeParent;
    CMsslSmokeParent* last = p->pMsslSmokeParentList;
    while (last && last->pNext) last = last->pNext;
    h->pPrev = last;
    if (last) last->pNext = h;
    else p->pMsslSmokeParentList = h;
    w->pCMsslSmokeParent = h;
    h->Pos = dx::Vec3{w->WorldMatrix.m[3][0], w->WorldMatrix.m[3][1], w->WorldMatrix.m[3][2]};
    Initialize_CMsslSmoke(p, h);
}

void Initialize_CMsslSmoke(MainSystem*, CMsslSmokeParent* h) {
    if (!h) return;
    CMsslSmoke* s = new CMsslSmoke;
    s->Pos = h->Pos;
    s->pOlder = h->pOlder;
    h->pOlder = s;
}

// --- the step ---

void CMsslSmoke::Movement_CMsslSmoke() {
    for (CMsslSmoke* s = this; s;) {
        Fade(s);
        CMsslSmoke* older = s->pOlder;
        if (!older) return;
        if (s->Alpha == 0.0f && older->Alpha == 0.0f && !older->pOlder) {
            delete older;
            s->pOlder = nullptr;
            return;
        }
        s = older;
    }
}

void CMsslSmokeParent::Movement_CMsslSmokeParent() {
    Fade(this);
    if (pOlder) pOlder->Movement_CMsslSmoke();
}

void Movement_CMsslSmoke_All(gfx::Device*, MainSystem* p, nowarea*) {
    for (CMsslSmokeParent* h = p->pMsslSmokeParentList; h;) {
        CMsslSmokeParent* next = h->pNext;
        h->Movement_CMsslSmokeParent();
        const CMsslSmoke* newest = h->pOlder;
        // A trail whose head and last puff have faded out is gone (so is one that has lost
        // its puffs).
        if (h->Alpha == 0.0f && (!newest || (!newest->pOlder && newest->Alpha == 0.0f))) DeleteTrail(p, h);
        h = next;
    }
}

// --- drawing ---

void CMsslSmoke::Render_CMsslSmoke(gfx::Device* d, nowarea* a, dx::Vec3 CamZPos, dx::Vec3 BeforePosition,
                                   dx::Vec3 PosP, float BfAlpha) {
    for (CMsslSmoke* P = this; P; P = P->pOlder) {
        const dx::Vec3 side = SideAt(a, CamZPos, P->Pos);
        const dx::Vec3 wb = PosP * MsslSmokeWidth(BfAlpha);
        const dx::Vec3 wp = side * MsslSmokeWidth(P->Alpha);
        const dx::Vec3 q[4] = {BeforePosition - wb, BeforePosition + wb, P->Pos + wp, P->Pos - wp};
        const float fade = MsslSmokeNearEyeFade(a->CameraEye, BeforePosition, P->Pos);
        const uint32_t cb = dx::ColorValue(kTrailGrey, kTrailGrey, kTrailGrey, BfAlpha * fade);
        const uint32_t cp = dx::ColorValue(kTrailGrey, kTrailGrey, kTrailGrey, P->Alpha * fade);
        const VERTEX2 v[4] = {
            {q[0].x, q[0].y, q[0].z, cb, 0.0f, 0.2f},
            {q[1].x, q[1].y, q[1].z, cb, 1.0f, 0.2f},
            {q[2].x, q[2].y, q[2].z, cp, 1.0f, 0.8f},
            {q[3].x, q[3].y, q[3].z, cp, 0.0f, 0.8f},
        };
        d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
        // The next segment runs from this point to the older one.
        BeforePosition = P->Pos;
        PosP = side;
        BfAlpha = P->Alpha;
    }
}

void CMsslSmokeParent::Render_CMsslSmokeParent(gfx::Device* d, nowarea* a, dx::Vec3 CamZPos) {
    // The head is the ribbon's first point: its own segment has both ends on it (nothing
    // visible); the ribbon proper starts with the segment to the newest puff.
    Render_CMsslSmoke(d, a, CamZPos, Pos, SideAt(a, CamZPos, Pos), Alpha);
}

void Render_MsslSmoke(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, kTrailFarPlane));
    d->SetTexture(0, a->BattleTexture[14]);  // Cloud
    d->SetFVF(gfx::FVF_VERTEX2);
    const dx::Vec3 CamZPos = dx::Vec3Normalize(a->CameraTarget - a->CameraEye);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    for (CMsslSmokeParent* h = p->pMsslSmokeParentList; h; h = h->pNext) h->Render_CMsslSmokeParent(d, a, CamZPos);
}

// --- release ---

void Release_CMsslSmoke_All(MainSystem* p) {
    for (CMsslSmokeParent* h = p->pMsslSmokeParentList; h; h = h->pNext) DeletePuffs(h);
}

void Release_CMsslSmokeParent_All(MainSystem* p) {
    while (p->pMsslSmokeParentList) DeleteTrail(p, p->pMsslSmokeParentList);
}
