/*
 * Runs the plane shop: keys move a cursor over the stock list, and a purchase takes the money,
 * files the kind among the owned planes and drops the entry from the stock. ShopBuy_Initialize
 * comes first, as it builds the planes and stands that the rest walks; ShopBuy_Main then handles a
 * frame and normally ends by drawing it, and ShopBuy_Release frees the scene. The stock list, the
 * linked list of display planes and ShopCursor, a 1-based stock index, must stay in step. A
 * plane's place in its list can differ from its stock index, because unknown kinds get no plane.
 */
#include "screens/shop.h"

#include <cstdio>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "core/sound.h"
#include "render/lights_draw.h"
#include "render/objects_draw.h"
#include "records/vertex_formats.h"
#include "sys.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kPicture = 512.0f;  // Shop01.PNG
constexpr Color4 kGreen{0.2f, 0.6f, 0.2f, 0.9f};
constexpr Color4 kRed{0.6f, 0.2f, 0.2f, 0.9f};

// Turns texel positions of the 512-texel picture into texture coordinates, so Tx(256, 128) gives
// (0.5, 0.25).
Pos2 Tx(float x, float y) { return {x / kPicture, y / kPicture}; }

// Number of kinds in a plane-kind list, kept within the 39 entries it holds.
int ListCount(const int* list) {
    // Slot 0 holds the count and the kinds start at slot 1, so a count outside the array is
    // clamped before it serves as a loop bound.
    int n = list[0];
    if (n < 0) n = 0;
    if (n > PLANE_KIND_LIST_SIZE - 1) n = PLANE_KIND_LIST_SIZE - 1;
    return n;
}

// Stock entries up to the first -777.
int StockCount(const MainSystem* p) {
    // Slot 0 is not consulted: the marker alone ends the list, or the end of the array when every
    // slot is filled.
    int n = 0;
    while (n + 1 < PLANE_KIND_LIST_SIZE && p->ShopStockList[n + 1] != NONE_777) ++n;
    return n;
}

int StockKindAtCursor(const MainSystem* p) {
    // A cursor outside the slots 1 to PLANE_KIND_LIST_SIZE - 1 yields the marker, which callers
    // shut out by testing for kind >= 0.
    const int c = p->ShopST.ShopCursor;
    return c >= 1 && c < PLANE_KIND_LIST_SIZE ? p->ShopStockList[c] : NONE_777;
}

dx::Vec3 PositionOf(const CMatrix* m) {
    // The translation sits in the fourth row, as usual for Direct3D's row-vector matrices.
    return {m->WorldMatrix.m[3][0], m->WorldMatrix.m[3][1], m->WorldMatrix.m[3][2]};
}

float WrapDegrees(float a) {
    // One correction is enough, because callers move an angle by less than a degree at a time:
    // -0.25 becomes 359.75.
    if (a > 360.0f) a -= 360.0f;
    if (a < 0.0f) a += 360.0f;
    return a;
}

void Ratings(const CPlane* c, float out[5]) {
    // Without a plane or a kind all five ratings are 0, so the chart shrinks to nothing instead of
    // reading through a null pointer.
    const STPlaneKindDiffSt* k = c ? c->pKind : nullptr;
    const int r[5] = {k ? k->PlaneSelect_Speed : 0, k ? k->PlaneSelect_Mob : 0,
                      k ? k->PlaneSelect_toA : 0, k ? k->PlaneSelect_toG : 0,
                      k ? k->PlaneSelect_Def : 0};
    for (int i = 0; i < 5; ++i) out[i] = static_cast<float>(r[i]);
}

// Cuts towards zero, so 1234.9 becomes 1234 and -1.5 becomes -1.
int64_t Truncated(double v) { return static_cast<int64_t>(v); }

// The stock entry of the display plane at a 1-based position of the list. Entries whose kind
// the table lacks (edited save data) have no plane, so the two are counted apart.
int StockIndexOfPlane(MainSystem* p, int position) {
    // With a stock of known, unknown, known, position 2 gives index 3: the count is 1 after the
    // first entry, stays 1 at the unknown one and reaches 2 at the third. If the stock has too few
    // known kinds, the position itself is returned.
    int seen = 0;
    for (int i = 1; i <= StockCount(p); ++i) {
        const int kind = p->ShopStockList[i];
        if (kind >= 0 && STPlaneKindDiffSt_Find(p, kind)) ++seen;
        if (seen == position) return i;
    }
    return position;
}

void UnlinkShopPlane(MainSystem* p, CPlane* c) {
    // A plane without a predecessor is the head, so the list's start has to move instead. The
    // plane is not deleted, and its own links are cleared, so a caller must save pNext beforehand.
    if (c->pPrev) c->pPrev->pNext = c->pNext;
    else p->ShopST.ShopPlaneList = c->pNext;
    if (c->pNext) c->pNext->pPrev = c->pPrev;
    c->pPrev = c->pNext = nullptr;
}

// A screen-space triangle fan of n corners in one colour, sampling texel (70, 10).
void Fan(gfx::Device* d, const Pos2* pts, int n, Color4 colour) {
    const uint32_t col = dx::ColorValue(colour.r, colour.g, colour.b, colour.a);
    // Room for five corners, so n must lie between 3 and 5; a fan of n corners makes n - 2
    // triangles.
    VERTEXRHW v[5];
    // Every corner samples the same texel, so the picture adds no pattern and the vertex colour
    // sets the look.
    for (int i = 0; i < n; ++i) v[i] = {pts[i].x, pts[i].y, 0.5f, 1.0f, col, 70.0f / kPicture, 10.0f / kPicture};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, static_cast<uint32_t>(n - 2), v, sizeof(VERTEXRHW));
}

}  // namespace

bool ShopBuy_SelectedPrice(MainSystem* p, int64_t* price) {
    // On failure *price is left untouched, so callers have to test the result before using it.
    const int kind = StockKindAtCursor(p);
    const STPlaneKindDiffSt* k = kind >= 0 ? STPlaneKindDiffSt_Find(p, kind) : nullptr;
    if (!k) return false;
    *price = Truncated(k->Price);
    return true;
}

void ShopBuy_Initialize(gfx::Device* d, MainSystem* p, nowarea* a) {
    ST_Shop& s = p->ShopST;
    const dx::Vec3 front{0, 0, 1}, up{0, 1, 0};
    // Five empty stands, at z = -300 to -60, lead up to the first plane at z = 0.
    for (int z = -300; z <= -60; z += 60)
        COnObjectNM_Initialize(p, a, front, up, {0, 0, static_cast<float>(z)}, 0);
    const int count = StockCount(p);
    for (int i = 1; i <= count; ++i) {
        // Stock entry i stands at 60 × (i - 1), so entry 3 is at z = 120. The camera orbit in
        // ShopBuy_Main uses the same spacing; changing one means changing both.
        const float z = 60.0f * static_cast<float>(i - 1);
        // A kind the table lacks (edited save data) gets no plane; its stand stays empty.
        CPlane_Initialize_Shop(p, a, front, up, {0, 2, z}, p->ShopStockList[i]);
        COnObjectNM_Initialize(p, a, front, up, {0, 0, z}, 0);
    }
    // Five more empty stands follow the last plane. With 4 entries the planes end at z = 180 and
    // these run from 240 to 480.
    for (int n = count; n <= count + 4; ++n)
        COnObjectNM_Initialize(p, a, front, up, {0, 0, 60.0f * static_cast<float>(n)}, 0);

    // Read only after the loop above has built the planes; with an empty stock it is null, which
    // the later code allows for. Cursor 1 and the list's head are meant to be the same plane.
    s.ShopCurrentPlane = s.ShopPlaneList;
    s.ShopRowCount = count + 1;
    s.ShopYaw = 0.0f;
    s.ShopCursor = 1;
    s.ShopButton = 0;
    s.ShopTexture = LoadTexture(d, "picture/Shop01.PNG", 512, 512);
    s.ShopNameFrameTexture = LoadTexture(d, "picture/ShopPlaneNameFrame.PNG", 256, 64);

    // An angle of 11.25 degrees, narrow enough to view the row from 270 units away.
    // ShopBuy_Release sets a wider one again.
    a->FieldOfView = kPi / 16.0f;
    a->CameraEye = {20000.0f, 30000.0f, 10000.0f};  // the first frames glide in from afar
    a->CameraTarget = {0.0f, 0.0f, 0.0f};
    a->CameraUp = {0.0f, 1.0f, 0.0f};
    // Starting from zero lets the chart grow to the first plane's ratings.
    for (float& r : s.ShopRating) r = 0.0f;
}

void Shop_ChagePlane(gfx::Device*, MainSystem* p) {
    const int kind = StockKindAtCursor(p);
    // Matches by kind rather than by position, as entries without a plane would shift the
    // positions. If nothing matches, the previous plane stays current.
    for (CPlane* c = p->ShopST.ShopPlaneList; c; c = c->pNext)
        if (c->pKind && c->pKind->NameNo == kind) {
            p->ShopST.ShopCurrentPlane = c;
            return;
        }
}

void ShopBuy_Main(gfx::Device* d, MainSystem* p, nowarea* a, keyflag* k) {
    ST_Shop& s = p->ShopST;
    const int count = StockCount(p);
    // A key acts at value 1 and is set to 2 once used, so the same press does not act again next
    // frame. With two buttons, up and down do the same, and both together still toggle only once.
    if (k->KeyUp == 1 || k->KeyDown == 1) {
        SoundPlay_Kursor(p);
        s.ShopButton = s.ShopButton == 0 ? 1 : 0;
        if (k->KeyUp == 1) k->KeyUp = 2;
        if (k->KeyDown == 1) k->KeyDown = 2;
    }
    if (k->KeyRight == 1) {
        SoundPlay_Kursor(p);
        s.ShopCursor += 1;
        if (s.ShopCursor > count) s.ShopCursor = 1;  // past the last entry
        Shop_ChagePlane(d, p);
        k->KeyRight = 2;
    }
    if (k->KeyLeft == 1) {
        SoundPlay_Kursor(p);
        s.ShopCursor -= 1;
        // Wraps to the last entry; with an empty stock the cursor rests at 1, where
        // StockKindAtCursor finds the marker.
        if (s.ShopCursor < 1) s.ShopCursor = count >= 1 ? count : 1;
        Shop_ChagePlane(d, p);
        k->KeyLeft = 2;
    }
    if (k->KeyCancel == 1) {
        SoundPlay_Kursor(p);
        p->MainFlag = 201;
        k->KeyCancel = 2;
    }
    if (k->KeyDecide == 1) {
        k->KeyDecide = 2;
        if (s.ShopButton == 0) {
            int64_t price = 0;
            const int kind = StockKindAtCursor(p);
            const bool known = ShopBuy_SelectedPrice(p, &price);
            // A kind already owned needs no new slot, so a full list does not stop its purchase;
            // ShopBuy_Buy then charges the price and leaves the owned list as it is.
            const bool alreadyOwned = [&] {
                for (int i = 1; i <= ListCount(p->OwnedPlaneList); ++i)
                    if (p->OwnedPlaneList[i] == kind) return true;
                return false;
            }();
            if (!known) {
                std::printf("shop: stock entry %d (kind %d) is not a plane for sale; not bought\n",
                            s.ShopCursor, kind);
            } else if (!alreadyOwned && ListCount(p->OwnedPlaneList) >= PLANE_KIND_LIST_SIZE - 2) {
                std::printf("shop: the owned-plane list is full; plane kind %d not bought\n", kind);
            } else if (p->Money > static_cast<double>(price)) {
                // The test above is strict: money equal to the price does not buy. Once the stock
                // is empty the frame ends here undrawn, as the screen is being left.
                if (ShopBuy_Buy(p, a) == 1) {
                    // Nothing left to buy: back to the menu at once.
                    k->KeyCancel = 2;
                    p->MainFlag = 201;
                    return;
                }
            }
        } else {
            p->MainFlag = 201;
        }
    }

    // Ratings ease towards the selected kind's and snap when close.
    float r[5];
    Ratings(s.ShopCurrentPlane, r);
    // The first rating alone decides when all five snap. Until then each covers 2.8/60 of its
    // remaining gap per frame, so going from 0 to 50 starts with a step of about 2.3.
    const float gap = s.ShopRating[0] - r[0];
    if ((gap < 0 ? -gap : gap) < 0.02f) {
        for (int i = 0; i < 5; ++i) s.ShopRating[i] = r[i];
    } else {
        for (int i = 0; i < 5; ++i) s.ShopRating[i] += (r[i] - s.ShopRating[i]) * 2.8f / 60.0f;
    }

    // A full turn takes 1440 frames, while the slower pitch angle moves the eye height between 55
    // and 85.
    s.ShopYaw = WrapDegrees(s.ShopYaw - 0.25f);
    s.ShopPitch = WrapDegrees(s.ShopPitch - 0.11666667f);

    // The camera trails its goals: an orbit point around the selected stand and the plane.
    const dx::Vec3 orbit{70.0f * dx::Sin(s.ShopYaw * dx::DegToRad),
                         70.0f + 15.0f * dx::Sin(s.ShopPitch * dx::DegToRad),
                         270.0f * dx::Cos(s.ShopYaw * dx::DegToRad) +
                             60.0f * static_cast<float>(s.ShopCursor) - 60.0f};
    // With no plane left the goal is the present target, so the view direction has nothing to
    // chase.
    const dx::Vec3 goal = s.ShopCurrentPlane ? PositionOf(s.ShopCurrentPlane) : a->CameraTarget;
    // The eye covers 1/60 of its remaining distance per frame and the target 2/60, so the view
    // turns to a new plane before the camera has travelled there. For cursor 3 and yaw 0 the orbit
    // point is z = 270 + 180 - 60 = 390, which is 270 beyond that stand at 120.
    const dx::Vec3 eyeStep = orbit - a->CameraEye;
    a->CameraEye = a->CameraEye + dx::Vec3{eyeStep.x / 60.0f, eyeStep.y / 60.0f, eyeStep.z / 60.0f};
    const dx::Vec3 lookStep = goal - a->CameraTarget;
    a->CameraTarget = a->CameraTarget + dx::Vec3{lookStep.x * 2.0f / 60.0f, lookStep.y * 2.0f / 60.0f,
                                                 lookStep.z * 2.0f / 60.0f};
    a->CameraUp = {0.0f, 1.0f, 0.0f};

    ShopBuy_Render(d, p, a);
}

int ShopBuy_Buy(MainSystem* p, nowarea*) {
    ST_Shop& s = p->ShopST;
    int64_t price = 0;
    // An entry that cannot be sold costs nothing; the result still tells whether the stock is
    // empty. Whether the money suffices is not tested here: ShopBuy_Main does that before calling.
    if (!ShopBuy_SelectedPrice(p, &price)) return p->ShopStockList[1] == NONE_777 ? 1 : 0;
    p->Money -= static_cast<double>(price);

    // Into the owned planes, keeping the kinds ascending; a kind already owned stays single.
    const int k = StockKindAtCursor(p);
    int* owned = p->OwnedPlaneList;
    const int n = ListCount(owned);
    bool have = false;
    for (int i = 1; i <= n; ++i) have = have || owned[i] == k;
    if (!have && n < PLANE_KIND_LIST_SIZE - 1) {
        // Larger kinds move up one slot until k fits. Into 2, 5, 9 a 7 goes like this: 9 moves to
        // slot 4, 5 is not larger, so 7 lands in slot 3 and the count becomes 4. This relies on
        // the list being ascending already.
        int at = n + 1;
        while (at > 1 && owned[at - 1] > k) {
            owned[at] = owned[at - 1];
            --at;
        }
        owned[at] = k;
        owned[0] = n + 1;
    }

    // The plane leaves its stand and the row behind it closes up.
    int removeAt = s.ShopCursor;
    int position = 1;
    for (CPlane* c = s.ShopPlaneList; c; c = c->pNext, ++position) {
        if (!c->pKind || c->pKind->NameNo != k) continue;
        // Saved first, because unlinking clears the plane's links and the delete ends its life.
        CPlane* next = c->pNext;
        UnlinkShopPlane(p, c);
        delete c;
        for (CPlane* m = next; m; m = m->pNext) {
            // Each later plane moves one stand forward, and both matrices are kept equal.
            m->WorldMatrix.m[3][2] -= 60.0f;
            m->WorkMatrix = m->WorldMatrix;
        }
        // The next plane slides into the freed place, so the cursor can keep its number. After the
        // last plane in the row, the selection returns to the first.
        if (next) {
            s.ShopCurrentPlane = next;
        } else {
            s.ShopCurrentPlane = s.ShopPlaneList;
            s.ShopCursor = 1;
        }
        // Must run before the stock entry is removed below, since the position was counted with
        // the bought plane still in the list.
        removeAt = StockIndexOfPlane(p, position);
        break;
    }

    // The row of stands shortens at its far end.
    COnObject_NoMove* last = p->pOnObjectNMList;
    while (last && last->pNext) last = last->pNext;
    if (last) Release_COnObjectNM(p, last);

    // The stock entry goes; later entries move forward.
    int* stock = p->ShopStockList;
    if (removeAt >= 1 && removeAt < PLANE_KIND_LIST_SIZE) {
        int i = removeAt;
        // Removing slot 2 from 5, 8, 9 copies 9 into slot 2 and the marker into slot 3, then
        // stops. A completely filled list has no marker to copy, so the line after the loop writes
        // one in the last slot.
        for (; i < PLANE_KIND_LIST_SIZE - 1 && stock[i] != NONE_777; ++i) stock[i] = stock[i + 1];
        if (i == PLANE_KIND_LIST_SIZE - 1) stock[i] = NONE_777;
        if (stock[0] > 0) stock[0] -= 1;
    }
    return stock[1] == NONE_777 ? 1 : 0;
}

void ShopBuy_Render(gfx::Device* d, MainSystem* p, nowarea* a) {
    using gfx::RS;
    ST_Shop& s = p->ShopST;
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (d->BeginScene() != gfx::OK) return;
    // The camera was moved earlier in the same ShopBuy_Main call, so this view is current.
    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    d->SetTransform(gfx::TransformType::View, view);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 9999000.0f));

    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(RS::AlphaBlendEnable, 1);
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_LINEAR);
    d->SetRenderState(RS::Lighting, 1);
    d->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    d->SetRenderState(RS::Ambient, dx::ColorValue(0.2f, 0.2f, 0.2f, 1.0f));
    d->SetRenderState(RS::SpecularEnable, 1);
    gfx::Light light;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    light.Specular = {0.8f, 0.8f, 0.8f, 1.0f};
    light.Direction = {-0.5f, -0.7f, 0.2f};
    d->SetLight(0, light);
    d->LightEnable(0, true);

    for (CPlane* c = s.ShopPlaneList; c; c = c->pNext) {
        c->SetTransform(d);
        c->Draw(d);
        c->Visible = 1;
    }

    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_NONE);
    Render_COnObjectNM(d, p, a);

    // Lights: additive, no depth writes.
    d->SetRenderState(RS::Lighting, 0);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_DESTALPHA);
    d->SetRenderState(RS::ZWriteEnable, 0);
    for (CPlane* c = s.ShopPlaneList; c; c = c->pNext) Render_PlaneLight(d, &view, p, a, c);
    const uint32_t t = sys::timeGetTime() % 1500;
    // Within each period it is lit up to 99 ms and again from 201 to 299 ms: t = 50 and 250 are
    // lit, 150 and 400 are dark.
    const bool flash = t < 100 || (t > 200 && t < 300);  // a double flash every 1.5 s
    for (int n = -5; n <= s.ShopRowCount + 4; ++n) {
        const float z = 60.0f * static_cast<float>(n);
        // The 24 lights, 2.5 apart, fill exactly the 60 units of one row, so the centre line runs
        // on unbroken into the next.
        for (int j = 0; j < 24; ++j)
            Render_Light(d, &view, p, a, {0.0f, 0.6f, z + 30.0f - 2.5f * static_cast<float>(j)}, 0.4f,
                         {0.1f, 0.75f, 0.75f, 1.0f});
        if (flash)
            for (int m = 0; m < 5; ++m)
                for (float x : {26.0f, -26.0f})
                    Render_Light(d, &view, p, a, {x, 1.0f, z + 26.0f - 13.0f * static_cast<float>(m)}, 2.0f,
                                 {1.0f, 1.0f, 1.0f, 1.0f});
        // Offsets from 19.5 down to -19.5 put these steady edge lights midway between the flashing
        // ones at 26 down to -26.
        for (int m = 0; m < 4; ++m)
            for (float x : {26.0f, -26.0f})
                Render_Light(d, &view, p, a, {x, 1.0f, z + 19.5f - 13.0f * static_cast<float>(m)}, 1.5f,
                             {1.0f, 1.0f, 0.3f, 0.9f});
    }

    // The 2-D layer.
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    // Clears the scene's depth so that it cannot hide the panels.
    d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    d->SetRenderState(RS::Lighting, 0);
    // The chart's corners run counter-clockwise on screen, so the culling used for the planes
    // would drop them.
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);

    d->SetTexture(0, s.ShopTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    // Axis 0 points straight up from the centre (150, 408) and the others follow every 72 degrees;
    // corner(0, 60) is (150, 348).
    auto corner = [](int axis, float dist) {
        const float ang = 72.0f * static_cast<float>(axis) * dx::DegToRad;
        return Pos2{150.0f - dist * dx::Sin(ang), 408.0f - dist * dx::Cos(ang)};
    };
    Pos2 pentagon[5];
    // The backdrop's radius of 60 pixels stands for a rating of 100, at 0.6 pixels per point.
    for (int k = 0; k < 5; ++k) pentagon[k] = corner(k, 60.0f);
    Fan(d, pentagon, 5, {0.4f, 0.2f, 0.2f, 0.4f});
    // One triangle per pair of neighbouring axes; the remainder by 5 joins the last axis to the
    // first.
    for (int k = 0; k < 5; ++k) {
        const Pos2 tri[3] = {{150.0f, 408.0f}, corner(k, 0.6f * s.ShopRating[k]),
                             corner((k + 1) % 5, 0.6f * s.ShopRating[(k + 1) % 5])};
        Fan(d, tri, 3, {0.2f, 0.2f, 0.6f, 0.5f});
    }

    Render_RHW_Full(d, {5, 343}, {265, 475}, Tx(5, 27), Tx(265, 159), kGreen, s.ShopTexture);
    Render_RHW_Full(d, {270, 380}, {530, 475}, Tx(5, 165), Tx(265, 260), kGreen, s.ShopTexture);
    // The selected button alternates between bright and faint every 250 ms; the other stays faint.
    const bool blinkOn = sys::timeGetTime() % 500 < 250;
    const Color4 faint{0.2f, 0.6f, 0.2f, 0.2f};
    Render_RHW_Full(d, {540, 390}, {600, 424}, Tx(5, 268), Tx(65, 302),
                    s.ShopButton == 0 && blinkOn ? kGreen : faint, s.ShopTexture);
    Render_RHW_Full(d, {540, 435}, {600, 469}, Tx(72, 268), Tx(132, 302),
                    s.ShopButton == 1 && blinkOn ? kGreen : faint, s.ShopTexture);

    for (int k = 0; k < 5; ++k)
        ShopBuy_Render_Number(d, p, {186.0f, 354.0f + 24.0f * static_cast<float>(k)},
                              static_cast<int>(s.ShopRating[k]));

    // Money, price and balance. The digits have no minus sign: a debt shows in red.
    const int64_t money = Truncated(p->Money);
    const STPlaneKindDiffSt* kind = s.ShopCurrentPlane ? s.ShopCurrentPlane->pKind : nullptr;
    // Taken from the current plane, whereas the purchase reads the kind at the cursor, so
    // Shop_ChagePlane has to follow each cursor move.
    const int64_t price = kind ? Truncated(kind->Price) : 0;
    ShopBuy_Render_NumberLong(d, p, {385, 395}, money < 0 ? -money : money, 10, money < 0 ? 1 : 0);
    ShopBuy_Render_NumberLong(d, p, {385, 420}, price, 10, 0);
    // The same strict test as for buying, so equal amounts show a red 0. With 500 in hand and a
    // price of 800, the balance is 300 in red.
    if (static_cast<double>(price) < p->Money)
        ShopBuy_Render_NumberLong(d, p, {385, 445}, money - price, 10, 0);
    else
        ShopBuy_Render_NumberLong(d, p, {385, 445}, price - money, 10, 1);

    Render_RHW_Full(d, {30, 8}, {286, 72}, {0, 0}, {1, 1}, kGreen, s.ShopNameFrameTexture);
    if (kind) Render_PlaneName_Big(d, p, a, {20, 20}, kind->NameNo, s.ShopPlaneNameTexture);

    d->EndScene();
    d->Present();
}

void ShopBuy_Render_Number(gfx::Device* d, MainSystem* p, Pos2 pos, int value) {
    ShopBuy_Render_NumberLong(d, p, pos, value, 3, 0);
}

void ShopBuy_Render_NumberLong(gfx::Device* d, MainSystem* p, Pos2 pos, int64_t value, int figure,
                               int f_Color) {
    // Set once for all digits, as the drawing call in the loop is given no texture.
    d->SetTexture(0, p->ShopST.ShopTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    // Negating as unsigned gives the right magnitude even for the lowest 64-bit value, where a
    // signed negation would overflow.
    const uint64_t v = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const Color4 colour = f_Color == 1 ? kRed : kGreen;
    // Most significant at pos.x + 12, ones at pos.x + 12 × figure.
    uint64_t scale = 1;
    // Ends at 10 to the power figure - 1, for example 100 for three digits.
    for (int i = 1; i < figure; ++i) scale *= 10;
    for (int i = 1; i <= figure; ++i, scale /= 10) {
        // Leading zeros are drawn and higher digits are dropped: with three digits, 42 gives 0, 4,
        // 2 and 1234 gives 2, 3, 4.
        const int digit = static_cast<int>(v / scale % 10);
        const float x = pos.x + 12.0f * static_cast<float>(i);
        const float u = 5.0f + 12.0f * static_cast<float>(digit);
        Render_RHW_NoSettings(d, {x, pos.y}, {x + 10.0f, pos.y + 15.0f}, Tx(u, 5), Tx(u + 10, 20), colour);
    }
}

void ShopBuy_Release(MainSystem* p, nowarea* a) {
    Release_CPlane_Shop_All(p);
    // It would otherwise point at a plane just freed.
    p->ShopST.ShopCurrentPlane = nullptr;
    Release_COnObjectNM_All(p);
    ReleaseTexture(&p->ShopST.ShopTexture);
    ReleaseTexture(&p->ShopST.ShopNameFrameTexture);
    // Back to 45 degrees, as ShopBuy_Initialize had narrowed the shared camera.
    a->FieldOfView = 0.7853982f;
}
