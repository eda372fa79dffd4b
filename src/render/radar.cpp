// The radar.
#include "render/radar.h"

#include <cstdint>

#include "battle/lock_on.h"
#include "core/objects.h"
#include "records/mission_records.h"
#include "render/draw2d.h"
#include "sys.h"

namespace {

constexpr float kAtlas = 1024.0f;
constexpr float kTarget = 256.0f;

// Blip colours, the same in both modes.
constexpr Color4 kFriend{0.4f, 0.8f, 1.0f, 1.0f};
constexpr Color4 kOther{1.0f, 1.0f, 1.0f, 0.7f};
constexpr Color4 kOwn{0.0f, 1.0f, 0.0f, 1.0f};

// An icon cell of the HUD atlas, in texels.
struct Cell {
    float x0, y0, x1, y1;
};
constexpr Cell kGroundTarget{5, 552, 48, 598};
constexpr Cell kGroundOther{50, 552, 93, 598};
constexpr Cell kPlaneTarget{50, 600, 93, 646};
constexpr Cell kPlaneOther{5, 600, 46, 640};

// Target kinds 11 and 21 (the mission's marked objects and its targets) have icons of their
// own.
bool Marked(int TargetKind) { return TargetKind == 11 || TargetKind == 21; }
const Cell& GroundIcon(int TargetKind) { return Marked(TargetKind) ? kGroundTarget : kGroundOther; }
const Cell& PlaneIcon(int TargetKind) { return Marked(TargetKind) ? kPlaneTarget : kPlaneOther; }

dx::Vec3 PositionOf(const CMatrix* m) {
    return {m->WorldMatrix.m[3][0], m->WorldMatrix.m[3][1], m->WorldMatrix.m[3][2]};
}

// Heading in degrees: 0 along +z (north on the area map), 90 along +x.
float Heading(const CMatrix* m) {
    return dx::Atan2(m->WorldMatrix.m[2][0], m->WorldMatrix.m[2][2]) * dx::RadToDeg;
}

uint32_t Pack(Color4 c) { return dx::ColorValue(c.r, c.g, c.b, c.a); }

// The blips being written this frame: the buffer's quads, the next free one and the colour
// of the first seeker's target.
struct BlipWriter {
    VERTEXRHW* quads;
    int capacity;
    int* num;
    const nowarea* a;
    const CPlane* view;
    Color4 held;

    Color4 ColourOf(int Belong, bool heldBySeeker0) const {
        if (!TeamIsHostile(a, view->Belong, Belong)) return kFriend;
        if (heldBySeeker0) return held;
        return kOther;
    }

    // One icon: the cell's corners at the given screen corners (upper-left, upper-right,
    // lower-left, lower-right in the buffer's order).
    void Put(const Pos2 (&corner)[4], const Cell& cell, Color4 colour) {
        if (*num < 0 || *num >= capacity) return;  // the buffer is full: left out
        VERTEXRHW* q = quads + 4 * *num;
        const uint32_t c = Pack(colour);
        const float u0 = cell.x0 / kAtlas, v0 = cell.y0 / kAtlas;
        const float u1 = cell.x1 / kAtlas, v1 = cell.y1 / kAtlas;
        q[0] = {corner[0].x, corner[0].y, 0.5f, 1.0f, c, u0, v0};
        q[1] = {corner[1].x, corner[1].y, 0.5f, 1.0f, c, u1, v0};
        q[2] = {corner[2].x, corner[2].y, 0.5f, 1.0f, c, u0, v1};
        q[3] = {corner[3].x, corner[3].y, 0.5f, 1.0f, c, u1, v1};
        *num += 1;
    }
};

// Area map: north up, an icon's top along its heading, clockwise from north.
void MapIcon(BlipWriter& w, float x, float z, float rho, float q, const Cell& cell, Color4 colour) {
    const Pos2 C{5.0f + (x - 20000.0f) / 480.0f, 5.0f + (140000.0f - z) / 480.0f};
    const float at[4] = {rho - 45.0f, rho + 45.0f, rho + 225.0f, rho + 135.0f};
    Pos2 corner[4];
    for (int i = 0; i < 4; ++i) {
        const float t = at[i] * dx::DegToRad;
        corner[i] = {C.x + q * dx::Sin(t), C.y - q * dx::Cos(t)};
    }
    w.Put(corner, cell, colour);
}

// Heading-up radar: the viewed plane in the centre (75, 75), its heading straight up.
void RadarIcon(BlipWriter& w, const dx::Vec3& from, float hd, float x, float z, float rho,
               const Cell& cell, Color4 colour, float sx = 1.0f, float sy = 1.0f) {
    const float dxv = x - from.x, dzv = z - from.z;
    const float d = 0.022f * dx::Sqrt(dxv * dxv + dzv * dzv);
    const float sigma = (hd - dx::Atan2(dxv, dzv) * dx::RadToDeg) * dx::DegToRad;
    const Pos2 C{75.0f + d * dx::Sin(sigma), 75.0f + d * dx::Cos(sigma)};
    const float q = dx::Sqrt(50.0f);
    const float at[4] = {rho + 45.0f, rho - 45.0f, rho + 135.0f, rho + 225.0f};
    Pos2 corner[4];
    for (int i = 0; i < 4; ++i) {
        const float t = at[i] * dx::DegToRad;
        corner[i] = {C.x + sx * q * dx::Sin(t), C.y + sy * q * dx::Cos(t)};
    }
    w.Put(corner, cell, colour);
}

void SetQuad0(VERTEXRHW* q, float x0, float y0, float x1, float y1, float t0, float t1) {
    const uint32_t white = dx::ColorValue(1.0f, 1.0f, 1.0f, 1.0f);
    q[0] = {x0, y0, 0.5f, 1.0f, white, t0, t0};
    q[1] = {x1, y0, 0.5f, 1.0f, white, t1, t0};
    q[2] = {x0, y1, 0.5f, 1.0f, white, t0, t1};
    q[3] = {x1, y1, 0.5f, 1.0f, white, t1, t1};
}

void Fan(gfx::Device* d, const Pos2 (&pos)[4], Pos2 uv0, Pos2 uv1, Color4 c) {
    const uint32_t color = Pack(c);
    const VERTEXRHW v[4] = {
        {pos[0].x, pos[0].y, 0.5f, 1.0f, color, uv0.x, uv0.y},
        {pos[1].x, pos[1].y, 0.5f, 1.0f, color, uv1.x, uv0.y},
        {pos[2].x, pos[2].y, 0.5f, 1.0f, color, uv1.x, uv1.y},
        {pos[3].x, pos[3].y, 0.5f, 1.0f, color, uv0.x, uv1.y},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

// Quads the radar buffer really holds (the buffer is made for RadarQuadCount).
int BufferQuads(const twodimpicRHW* b) {
    if (!b || !b->pVB || !b->pIB) return 0;
    const uint32_t byVertices = b->pVB->Size() / (4 * sizeof(VERTEXRHW));
    const uint32_t byIndices = b->pIB->Count() / 6;
    const uint32_t n = byVertices < byIndices ? byVertices : byIndices;
    return n < static_cast<uint32_t>(RadarQuadCount) ? static_cast<int>(n) : RadarQuadCount;
}

}  // namespace

void movement_radar_target(MainSystem* p, nowarea* a, twodimpicRHW* rhw, keyflag* k, int* num) {
    twodimpicRHW* b = &rhw[4];
    const int capacity = BufferQuads(b);
    if (capacity == 0) return;
    auto* quads = static_cast<VERTEXRHW*>(b->pVB->Lock());
    if (!quads) return;
    const bool map = k->f_MapView != 0;

    if (map)
        SetQuad0(quads, 10.0f, 210.0f, 260.0f, 460.0f, 5.0f / kTarget, 251.0f / kTarget);
    else
        SetQuad0(quads, 10.0f, 310.0f, 160.0f, 460.0f, 5.0f / kTarget, 146.0f / kTarget);

    const CPlane* view = p->pViewPlane;
    if (!view) {
        b->pVB->Unlock();
        return;
    }
    // The first seeker's target blinks: bright for the second half of every second.
    const float blink = sys::timeGetTime() % 1000u > 500u ? 1.0f : 0.2f;
    BlipWriter w{quads, capacity, num, a, view, {1.0f, 1.0f, 0.0f, blink}};
    const Plane_MissileSeekerST& s0 = view->MissileSeeker[0];
    const dx::Vec3 me = PositionOf(view);
    const float hd = Heading(view) + 180.0f;

    for (const OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
        if (!o->f_Destroy) continue;
        const Color4 c = w.ColourOf(o->Belong, s0.pLockOnObject == o);
        if (map)
            MapIcon(w, o->Pos.x, o->Pos.z, 10.0f, dx::Sqrt(50.0f), GroundIcon(o->TargetKind), c);
        else
            RadarIcon(w, me, hd, o->Pos.x, o->Pos.z, 0.0f, GroundIcon(o->TargetKind), c);
    }
    for (const CPlane* c = p->pPlaneList; c; c = c->pNext) {
        const dx::Vec3 pos = PositionOf(c);
        if (map) {
            const Color4 col = c == view ? kFriend : w.ColourOf(c->Belong, s0.pLockCPlane == c);
            MapIcon(w, pos.x, pos.z, Heading(c), dx::Sqrt(50.0f), PlaneIcon(c->TargetKind), col);
        } else if (c != view) {
            RadarIcon(w, me, hd, pos.x, pos.z, hd - Heading(c), PlaneIcon(c->TargetKind),
                      w.ColourOf(c->Belong, s0.pLockCPlane == c));
        }
    }
    // The viewed plane's own marker, last, over everything.
    if (map)
        MapIcon(w, me.x, me.z, Heading(view), dx::Sqrt(128.0f), PlaneIcon(view->TargetKind), kOwn);
    else
        RadarIcon(w, me, hd, me.x, me.z, 180.0f, PlaneIcon(view->TargetKind), kOwn, 1.5f, 1.8f);
    b->pVB->Unlock();
}

void render_rader(gfx::Device* d, MainSystem* p, nowarea* a, twodimpicRHW* rhw, int num, int CKey) {
    twodimpicRHW* b = &rhw[4];
    const int capacity = BufferQuads(b);
    gfx::Texture* hud = a->BattleTexture[5];
    // Without its target and buffer the radar has nothing to show: the panel is left out
    // rather than drawn as a blank square.
    const bool target = capacity > 0 && a->RadarRenderTarget && a->RadarRenderSurface &&
                        a->RadarDepthSurface;
    if (target) {
        p->SavedRenderTarget = d->GetRenderTarget();
        p->SavedDepthStencil = d->GetDepthStencilSurface();
        d->SetRenderTarget(a->RadarRenderSurface);
        d->SetDepthStencilSurface(a->RadarDepthSurface);
        d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);

        if (CKey) {
            // The area map's backdrop fills the whole target.
            const Pos2 whole[4] = {{0, 0}, {kTarget, 0}, {kTarget, kTarget}, {0, kTarget}};
            d->SetTexture(0, hud);
            d->SetFVF(gfx::FVF_VERTEXRHW);
            Fan(d, whole, {478.0f / kAtlas, 693.0f / kAtlas}, {728.0f / kAtlas, 942.0f / kAtlas},
                {0.2f, 0.6f, 0.2f, 0.9f});
            d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
        }

        // The backdrop square and the blips: quads 1..num.
        d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
        d->SetTexture(0, hud);
        d->SetStreamSource(b->pVB, sizeof(VERTEXRHW));
        d->SetFVF(gfx::FVF_VERTEXRHW);
        d->SetIndices(b->pIB);
        if (num > capacity - 1) num = capacity - 1;
        if (num > 0)
            d->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 4, 0,
                                    static_cast<uint32_t>(num) * 4, 0,
                                    static_cast<uint32_t>(num) * 2);

        d->SetRenderTarget(p->SavedRenderTarget);
        d->SetDepthStencilSurface(p->SavedDepthStencil);

        // The panel: the target on the screen.
        d->SetTexture(0, a->RadarRenderTarget);
        d->SetStreamSource(b->pVB, sizeof(VERTEXRHW));
        d->SetFVF(gfx::FVF_VERTEXRHW);
        d->SetIndices(b->pIB);
        d->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, 4, 0, 2);
    }

    if (!CKey)
        for (CWeapon* w = p->pWeaponList; w; w = w->pNext)
            if (w->WeaponState != WeaponState_Pylon) Render_Rader_CWeapon(d, p, a, w);
}

void Render_Rader_CWeapon(gfx::Device* d, MainSystem* p, nowarea* a, CWeapon* w) {
    const CPlane* view = p->pViewPlane;
    if (!view || !w) return;
    const dx::Vec3 me = PositionOf(view), pos = PositionOf(w);
    const float dxv = pos.x - me.x, dzv = pos.z - me.z;
    const float r = dx::Sqrt(dxv * dxv + dzv * dzv);
    const float ang = dx::Atan2(dxv, dzv) - Heading(view) * dx::DegToRad;
    // One screen pixel per 40 units.
    const float ox = r * dx::Sin(ang) / 40.0f, oy = r * dx::Cos(ang) / 40.0f;
    if (!(ox > -70.0f && ox < 70.0f && oy > -70.0f && oy < 70.0f)) return;
    const Pos2 C{85.0f + ox, 385.0f - oy};

    // An upright 2.7 × 5.4 rectangle: corners 3 pixels out at ±γ and 180° ± γ.
    const float g = dx::Atan2(3.0f, 6.0f);
    const float at[4] = {-g, g, dx::Pi - g, dx::Pi + g};
    Pos2 corner[4];
    for (int i = 0; i < 4; ++i) corner[i] = {C.x + 3.0f * dx::Sin(at[i]), C.y - 3.0f * dx::Cos(at[i])};
    const Pos2 solid{0.0f, 175.0f / kAtlas};
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Fan(d, corner, solid, solid, {1.0f, 0.0f, 0.0f, 0.9f});
}
