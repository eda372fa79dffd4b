/*
 * Lets the player step through one of two plane lists and draws the plane under the cursor. Main
 * turns keys into a list, a cursor and a slide, advances the slide, then renders. The cursor moves
 * at once on a key press and the slide only lets the picture catch up, so the drawing code works
 * out from slide position and direction which plane is the old one. Direction 1 runs the slide
 * from 0 up to 300, direction 2 from 300 down to 0, and 0 means at rest with the slide at 0.
 */
#include "screens/plane_select.h"

#include "core/kinds.h"
#include "core/random.h"
#include "sys.h"

namespace {

// The screen's pictures, in the order of the briefing texture set.
enum {
    TexPortraits01 = 0,
    TexPortraits02 = 1,
    TexObjects = 2,
    TexPlaneNames = 3,
    TexTabOwned = 4,
    TexTabProvided = 5,
    TexHintText = 6,
    TexHintPointer = 7,
};

constexpr Color4 kGreen{0.2f, 0.6f, 0.2f, 0.9f};
constexpr float kAtlas = 1024.0f;

// Only for the 1024-texel pictures; the tabs and hints are given as fractions of their own sizes.
Pos2 Tx(float x, float y) { return {x / kAtlas, y / kAtlas}; }

// Entries are 1-based because element 0 holds the count. An index outside the list wraps to the
// other end: with three planes, 0 gives entry 3 and 4 gives entry 1.
int KindAt(const int* list, int index) {
    const int count = PlaneSelect_ListCount(list);
    if (count == 0) return NONE_777;
    if (index < 1) index = count;
    if (index > count) index = 1;
    return list[index];
}

// The five ratings of a kind; zero for a kind the table does not hold.
void Ratings(MainSystem* p, int kind, int out[5]) {
    // Zeroed first so that the early return for an empty list or an unknown kind still leaves five
    // usable values.
    for (int n = 0; n < 5; ++n) out[n] = 0;
    const STPlaneKindDiffSt* k = kind >= 0 ? STPlaneKindDiffSt_Find(p, kind) : nullptr;
    if (!k) return;
    out[0] = k->PlaneSelect_Speed;
    out[1] = k->PlaneSelect_Mob;
    out[2] = k->PlaneSelect_toA;
    out[3] = k->PlaneSelect_toG;
    out[4] = k->PlaneSelect_Def;
}

// One half of the portrait window: screen x x0..x1 showing texel columns c0..c1 of the kind's
// portrait. A kind without a portrait leaves its half of the window dark.
void PortraitQuad(gfx::Device* d, MainSystem* p, int kind, float x0, float x1, float c0, float c1,
                  float rows) {
    PlaneSelect_PortraitCell cell;
    // The cell is filled only when this returns true, so it must not be read before the check.
    if (!PlaneSelect_Portrait(kind, &cell)) return;
    Render_RHW_Full(d, {x0, 90.0f}, {x1, 390.0f}, Tx(cell.TexelX + c0, cell.TexelY),
                    Tx(cell.TexelX + c1, cell.TexelY + rows), {1, 1, 1, 1},
                    p->PlaneSelectTexture[cell.File == 0 ? TexPortraits01 : TexPortraits02]);
}

}  // namespace

const int* PlaneSelect_ShownList(const MainSystem* p) {
    return p->PlaneSelectList == 0 ? p->OwnedPlaneList : p->ProvidedPlaneList;
}

int PlaneSelect_ListCount(const int* list) {
    int count = list[0];
    if (count < 0) count = 0;
    // One slot of the array is taken by the count, so the highest usable index is the size minus
    // one; a larger stored count would make KindAt read past the end.
    if (count > PLANE_KIND_LIST_SIZE - 1) count = PLANE_KIND_LIST_SIZE - 1;
    return count;
}

int PlaneSelect_CurrentKind(const MainSystem* p) {
    return KindAt(PlaneSelect_ShownList(p), p->PlaneSelectCursor);
}
int PlaneSelect_PreviousKind(const MainSystem* p) {
    return KindAt(PlaneSelect_ShownList(p), p->PlaneSelectCursor - 1);
}
int PlaneSelect_NextKind(const MainSystem* p) {
    return KindAt(PlaneSelect_ShownList(p), p->PlaneSelectCursor + 1);
}

bool PlaneSelect_Portrait(int kind, PlaneSelect_PortraitCell* cell) {
    // There are two pictures of nine portraits each, three to a row and 330 texels apart. Kind 13
    // is in the second picture at column 1, row 1, texel (360, 360). On false the cell is left
    // untouched.
    if (kind < 0 || kind >= 18) return false;
    const int column = kind % 3;
    const int row = (kind % 9) / 3;
    cell->File = kind < 9 ? 0 : 1;
    cell->TexelX = 30.0f + 330.0f * static_cast<float>(column);
    cell->TexelY = 30.0f + 330.0f * static_cast<float>(row);
    return true;
}

PlaneSelect_PlateState PlaneSelect_Plate(const MainSystem* p) {
    const float s = p->PlaneSelectSlide;
    PlaneSelect_PlateState st{PlaneSelect_CurrentKind(p), 80.0f, 1.0f};
    if (p->PlaneSelectSlideDir == 0) return st;
    const bool secondHalf = s >= 150.0f;
    // The bars shrink to nothing at slide 150, just where the plate switches kinds, so the change
    // of length is not seen as a jump. At 75 and at 225 the factor is 0.5.
    st.BarFactor = secondHalf ? (s - 150.0f) / 150.0f : (150.0f - s) / 150.0f;
    // The old plate leaves to the left in the first half; the new one comes in from the left.
    st.X = secondHalf ? -370.0f + 1.5f * s : 80.0f - 3.0f * s;
    // The cursor already stands on the new plane, so after a move right the old one is the
    // previous kind, shown below 150. After a move left the slide falls from 300, so the old one
    // is the next kind and is shown first, from 150 up.
    if (p->PlaneSelectSlideDir == 1) {
        if (!secondHalf) st.Kind = PlaneSelect_PreviousKind(p);
    } else {
        if (secondHalf) st.Kind = PlaneSelect_NextKind(p);
    }
    return st;
}

void PlaneSelect_Main(gfx::Device* d, MainSystem* p, nowarea* a, twodimpicRHW* menu, keyflag* k) {
    // No key of this screen plays a sound.
    if (k->KeyDecide == 1) {
        p->MainFlag = 990;  // the mission load flies the plane under the cursor
        k->KeyDecide = 2;
    }
    if (k->KeyListToggle == 1) {
        k->KeyListToggle = 2;
        p->PlaneSelectList = p->PlaneSelectList == 0 ? 1 : 0;
        // The lists have separate lengths, so the old cursor might lie past the end of the new
        // one.
        p->PlaneSelectCursor = 1;
    }
    // Left and right are taken only at rest. During a slide they are not marked as seen here, and
    // a new slide cannot cut off the running one.
    if (p->PlaneSelectSlideDir == 0) {
        // Read after the list toggle, so wrapping uses the length of the list now shown.
        const int count = PlaneSelect_ListCount(PlaneSelect_ShownList(p));
        if (k->KeyLeft == 1) {
            p->PlaneSelectCursor -= 1;
            // An empty list keeps the cursor at 1 rather than 0; the check for moving right ends
            // at 1 as well.
            if (p->PlaneSelectCursor < 1) p->PlaneSelectCursor = count >= 1 ? count : 1;
            // At 300 the right half fills the window with the next kind, which is the plane just
            // left, so the slide starts from the picture already on screen.
            p->PlaneSelectSlide = 300.0f;
            p->PlaneSelectSlideDir = 2;
            k->KeyLeft = 2;
        }
        if (k->KeyRight == 1) {
            p->PlaneSelectCursor += 1;
            if (p->PlaneSelectCursor > count) p->PlaneSelectCursor = 1;  // past the last plane
            p->PlaneSelectSlide = 0.0f;
            p->PlaneSelectSlideDir = 1;
            k->KeyRight = 2;
        }
    }
    // Runs in the same frame as the key, so the first picture of a move is drawn at 10 or 290.
    // After 30 steps the slide is at rest; going from 300 to 0 with direction 0 shows the same
    // plane, so nothing jumps.
    if (p->PlaneSelectSlideDir == 1) {
        p->PlaneSelectSlide += 10.0f;
        if (p->PlaneSelectSlide >= 300.0f) {
            p->PlaneSelectSlide = 0.0f;
            p->PlaneSelectSlideDir = 0;
        }
    } else if (p->PlaneSelectSlideDir == 2) {
        p->PlaneSelectSlide -= 10.0f;
        if (p->PlaneSelectSlide <= 0.0f) {
            p->PlaneSelectSlide = 0.0f;
            p->PlaneSelectSlideDir = 0;
        }
    }
    PlaneSelect_Render(d, p, a, menu);
}

void PlaneSelect_Render(gfx::Device* d, MainSystem* p, nowarea* a, twodimpicRHW*) {
    using gfx::RS;
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (d->BeginScene() != gfx::OK) return;
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);

    const float s = p->PlaneSelectSlide;
    const int dir = p->PlaneSelectSlideDir;
    const int current = PlaneSelect_CurrentKind(p);

    // Portrait window x 50..350 in two halves split at 350 - S.
    const int leftKind = dir == 1 ? PlaneSelect_PreviousKind(p) : current;
    const int rightKind = dir == 1 ? current : PlaneSelect_NextKind(p);
    PortraitQuad(d, p, leftKind, 50.0f, 350.0f - s, s, 300.0f, 300.0f);
    PortraitQuad(d, p, rightKind, 350.0f - s, 350.0f, 0.0f, s + 1.0f, 301.0f);

    const PlaneSelect_PlateState plate = PlaneSelect_Plate(p);
    if (plate.Kind >= 0)
        Render_PlaneName_Big(d, p, a, {plate.X, 20.0f}, plate.Kind, p->PlaneSelectTexture[TexPlaneNames]);

    gfx::Texture* objects = p->PlaneSelectTexture[TexObjects];
    // The green pieces come after the portrait and name plate so that they lie on top of them.
    Render_RHW_Full(d, {0, 0}, {406, 78}, Tx(5, 5), Tx(411, 83), kGreen, objects);
    Render_RHW_Full(d, {46, 86}, {354, 394}, Tx(117, 102), Tx(425, 410), kGreen, objects);
    Render_RHW_Full(d, {370, 86}, {630, 218}, Tx(444, 104), Tx(704, 236), kGreen, objects);

    // Rating bars: they shrink away with the old plate and grow with the new one; while the
    // plate changes the values flicker through random numbers.
    int ratings[5];
    Ratings(p, plate.Kind, ratings);
    for (int n = 0; n < 5; ++n) {
        const float y = 24.0f * static_cast<float>(n);
        // A rating of 100 gives 80 pixels, ending at x 560, just short of the first digit at 568.
        const float len = static_cast<float>(ratings[n]) * 0.8f * plate.BarFactor;
        // Both texture corners are the same texel, so the bar is one flat colour at whatever
        // length.
        Render_RHW_Full(d, {480, 96 + y}, {480 + len, 113 + y}, Tx(30, 110), Tx(30, 110),
                        {0.2f, 0.6f, 0.2f, 0.5f}, objects);
        // While sliding this takes five random numbers a frame, and none at rest; the remainder is
        // at most 100.
        const int value = dir == 0 ? ratings[n] : Random_Next() % 101;
        PlaneSelect_Render_Number(d, p, a, {556, 97 + y}, value);
    }

    const uint32_t t = sys::timeGetTime();
    if (t % 1600 < 800) {
        Render_RHW_Full(d, {15, 199}, {76, 280}, Tx(5, 500), Tx(66, 581), {1, 1, 1, 0.9f}, objects);
        // The same 61×81 piece with its u coordinates swapped, which mirrors it for the right
        // side.
        Render_RHW_Full(d, {324, 199}, {385, 280}, Tx(66, 500), Tx(5, 581), {1, 1, 1, 0.9f}, objects);
    }

    const Color4 dim{0.1f, 0.3f, 0.1f, 0.9f};
    const bool owned = p->PlaneSelectList == 0;
    // The tab of the shown list is bright and the other dim; 192 of the picture's 256 columns are
    // used, one texel per pixel.
    Render_RHW_Full(d, {358, 270}, {550, 302}, {0, 0}, {192.0f / 256.0f, 1}, owned ? kGreen : dim,
                    p->PlaneSelectTexture[TexTabOwned]);
    Render_RHW_Full(d, {358, 310}, {550, 342}, {0, 0}, {192.0f / 256.0f, 1}, owned ? dim : kGreen,
                    p->PlaneSelectTexture[TexTabProvided]);

    if (t % 1500 < 750) {
        Render_RHW_Full(d, {560, 286}, {640, 326}, {0, 0}, {80.0f / 128.0f, 40.0f / 64.0f}, kGreen,
                        p->PlaneSelectTexture[TexHintText]);
        // The pointer reaches down to the provided tab; flipped, up to the owned one.
        Render_RHW_Full(d, {518, 274}, {550, 338}, {0, owned ? 1.0f : 0.0f},
                        {1, owned ? 0.0f : 1.0f}, kGreen, p->PlaneSelectTexture[TexHintPointer]);
    }

    d->EndScene();
    d->Present();
}

void PlaneSelect_Render_Number(gfx::Device* d, MainSystem* p, nowarea*, Pos2 pos, int value) {
    // The digit calls below pass no texture, so the picture has to be set here first.
    d->SetTexture(0, p->PlaneSelectTexture[TexObjects]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    // Lowest three digits; a negative value shows the digits of its magnitude.
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const int digits[3] = {static_cast<int>(v / 100 % 10), static_cast<int>(v / 10 % 10),
                           static_cast<int>(v % 10)};
    for (int i = 0; i < 3; ++i) {
        const float x = pos.x + 12.0f * static_cast<float>(i + 1);
        // Digits stand 12 texels apart from column 78, so a 4 is read from 126 to 136. A value of
        // 7 is drawn as 007 and 1234 as 234.
        const float u = 78.0f + 12.0f * static_cast<float>(digits[i]);
        Render_RHW_NoSettings(d, {x, pos.y}, {x + 10.0f, pos.y + 15.0f}, Tx(u, 500), Tx(u + 10, 515),
                              kGreen);
    }
}
