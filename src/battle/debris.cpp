// Debris particles: creation, flight, drawing and release of the fragments, their burning
// particles and their smoke puffs.
#include "battle/debris.h"

#include "core/random.h"
#include "core/quad_batch.h"
#include "records/vertex_formats.h"

namespace {

constexpr float kGravity = 0.015f;            // per frame, on a fragment's velocity
constexpr float kFireFade = 0.06666667f;      // a burning particle's opacity lost per frame
constexpr float kFireRise = 0.083333336f;     // its rise per frame
constexpr float kSmokeFade = 0.005f;          // a smoke puff's opacity lost per frame
constexpr float kSmokeRise = 0.9166667f;      // its rise per frame
constexpr float kFragmentSize = 2.0f;
constexpr float kFragmentAlpha = 0.6f;
constexpr float kFireSize = 3.0f;
// The debris passes project with a fixed field of view of π/4 and their own far plane.
constexpr float kDebrisFieldOfView = 0.7853982f;
constexpr float kDebrisFarPlane = 8500.0f;

// New records go to the head of their list.
template <typename T>
void PushFront(T** head, T* r) {
    r->pPrev = nullptr;
    r->pNext = *head;
    if (*head) (*head)->pPrev = r;
    *head = r;
}

template <typename T>
void Unlink(T** head, T* r) {
    if (*head == r) {
        *head = r->pNext;
        if (*head) (*head)->pPrev = nullptr;
    }
    if (r->pNext) r->pNext->pPrev = r->pPrev;
    if (r->pPrev) r->pPrev->pNext = r->pNext;
    delete r;
}

// A number in [−1, 1) from one draw.
float SpreadDraw() { return static_cast<float>(Random_Next() % 20000) / 10000.0f - 1.0f; }

void SetDebrisTransforms(gfx::Device* d, const dx::Matrix* matView) {
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(kDebrisFieldOfView, 4.0f / 3.0f, 1.0f, kDebrisFarPlane));
}

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

}  // namespace

// --- creation ---

void Initialize_Fragment(MainSystem* p, dx::Vec3 Pos, dx::Vec3 Vec, float Val) {
    // Three draws for the spread, in the order x, y, z, then one for the life.
    const float rx = SpreadDraw();
    const float ry = SpreadDraw();
    const float rz = SpreadDraw();
    const float perFrame = Val * (1.0f / 60.0f);
    Fragment* f = new Fragment;
    f->Pos = Pos;
    f->Vec = dx::Vec3{Vec.x + rx * perFrame, Vec.y + ry * perFrame, Vec.z + rz * perFrame};
    f->Life = Random_Next() % 60 + 240;
    PushFront(&p->pFragmentList, f);
}

void Initialize_Fragment_Fire(MainSystem* p, dx::Vec3 Pos) {
    Fragment_Fire* f = new Fragment_Fire;
    f->Pos = Pos;
    f->Alpha = static_cast<float>(Random_Next() % 100) / 400.0f + 0.5f;
    f->Col = gfx::ColorValue{1.0f, 0.5f, 0.0f, f->Alpha};
    PushFront(&p->pFragmentFireList, f);
}

void Initialize_Fragment_Smoke(MainSystem* p, dx::Vec3 Pos) {
    Fragment_Smoke* s = new Fragment_Smoke;
    s->Pos = Pos;
    s->Alpha = static_cast<float>(Random_Next() % 100) / 1000.0f + 0.2f;
    s->Grey = static_cast<float>(Random_Next() % 100) / 300.0f;
    PushFront(&p->pFragmentSmokeList, s);
}

// --- movement ---

void Movement_Fragment(MainSystem* p) {
    for (Fragment* f = p->pFragmentList; f;) {
        Fragment* next = f->pNext;
        f->Life -= 1;
        if (f->Life <= 0) {
            Release_Fragment(p, f);
            f = next;
            continue;
        }
        // Two draws a frame, whatever the first gave.
        if (Random_Next() % 3 == 0) Initialize_Fragment_Fire(p, f->Pos);
        if (Random_Next() % 2 == 0) Initialize_Fragment_Smoke(p, f->Pos);
        f->Pos = f->Pos + f->Vec;
        f->Vec.y -= kGravity;
        f = next;
    }
}

void Movement_Fragment_Fire(MainSystem* p) {
    for (Fragment_Fire* f = p->pFragmentFireList; f;) {
        Fragment_Fire* next = f->pNext;
        f->Alpha -= kFireFade;
        if (f->Alpha <= 0.0f) {
            Release_Fragment_Fire(p, f);
        } else {
            f->Col.a = f->Alpha;
            f->Pos.y += kFireRise;
        }
        f = next;
    }
}

void Movement_Fragment_Smoke(MainSystem* p) {
    for (Fragment_Smoke* s = p->pFragmentSmokeList; s;) {
        Fragment_Smoke* next = s->pNext;
        s->Alpha -= kSmokeFade;
        if (s->Alpha <= 0.0f) Release_Fragment_Smoke(p, s);
        else s->Pos.y += kSmokeRise;
        s = next;
    }
}

// --- drawing ---

namespace {

// The corners of a camera-facing square: the camera's right and up directions in the world
// (rows of the inverse view matrix), scaled; clockwise on the screen (upper left, upper right,
// lower right, lower left).
void SquareCorners(const dx::Matrix& viewRev, dx::Vec3 Pos, float Size, gfx::ColorValue Col, VERTEX2 (&v)[4]) {
    const dx::Vec3 R = Row(viewRev, 0) * Size;
    const dx::Vec3 U = Row(viewRev, 1) * Size;
    const uint32_t c = dx::ColorValue(Col.r, Col.g, Col.b, Col.a);
    const dx::Vec3 q[4] = {Pos - R + U, Pos + R + U, Pos + R - U, Pos - R - U};
    v[0] = {q[0].x, q[0].y, q[0].z, c, 0.0f, 0.0f};
    v[1] = {q[1].x, q[1].y, q[1].z, c, 1.0f, 0.0f};
    v[2] = {q[2].x, q[2].y, q[2].z, c, 1.0f, 1.0f};
    v[3] = {q[3].x, q[3].y, q[3].z, c, 0.0f, 1.0f};
}

// A kind's squares go to the device in one draw (a busy battle has hundreds of them).
QuadBatch<VERTEX2> squares;

void AddSquare(const dx::Matrix& viewRev, dx::Vec3 Pos, float Size, gfx::ColorValue Col) {
    VERTEX2 v[4];
    SquareCorners(viewRev, Pos, Size, Col, v);
    squares.Add(v);
}

}  // namespace

void Render_SquareBillboard_SetCol_NoSettings(gfx::Device* d, const dx::Matrix* pMatViewRev, dx::Vec3 Pos,
                                              float Size, gfx::ColorValue Col) {
    VERTEX2 v[4];
    SquareCorners(*pMatViewRev, Pos, Size, Col, v);
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
}

void Render_SquareBillboard_NoSettings(gfx::Device* d, const dx::Matrix* matView, dx::Vec3 Pos, float Size,
                                       float Alpha) {
    SetDebrisTransforms(d, matView);
    const dx::Matrix inverse = dx::MatrixInverse(*matView);
    Render_SquareBillboard_SetCol_NoSettings(d, &inverse, Pos, Size, gfx::ColorValue{0.7f, 0.7f, 1.0f, Alpha});
}

// Each kind draws its squares as the billboard functions would, one after the other, but in
// one draw: the transforms they would set are the same for every square.
void Render_Fragment(gfx::Device* d, const dx::Matrix* matView, MainSystem* p) {
    SetDebrisTransforms(d, matView);
    const dx::Matrix inverse = dx::MatrixInverse(*matView);
    for (Fragment* f = p->pFragmentList; f; f = f->pNext)
        AddSquare(inverse, f->Pos, kFragmentSize, gfx::ColorValue{0.7f, 0.7f, 1.0f, kFragmentAlpha});
    squares.Draw(d);
}

void Render_Fragment_Fire(gfx::Device* d, const dx::Matrix* matView, MainSystem* p) {
    SetDebrisTransforms(d, matView);
    const dx::Matrix inverse = dx::MatrixInverse(*matView);
    for (Fragment_Fire* f = p->pFragmentFireList; f; f = f->pNext) AddSquare(inverse, f->Pos, kFireSize, f->Col);
    squares.Draw(d);
}

void Render_Fragment_Smoke(gfx::Device* d, const dx::Matrix* matView, MainSystem* p) {
    SetDebrisTransforms(d, matView);
    const dx::Matrix inverse = dx::MatrixInverse(*matView);
    for (Fragment_Smoke* s = p->pFragmentSmokeList; s; s = s->pNext) {
        // The puff grows from about 1 to 4 as it fades.
        const float size = (0.4f - s->Alpha) * 10.0f;
        AddSquare(inverse, s->Pos, size, gfx::ColorValue{s->Grey, s->Grey, s->Grey, s->Alpha});
    }
    squares.Draw(d);
}

// --- release ---

void Release_Fragment(MainSystem* p, Fragment* f) {
    if (f) Unlink(&p->pFragmentList, f);
}

void Release_Fragment_Fire(MainSystem* p, Fragment_Fire* f) {
    if (f) Unlink(&p->pFragmentFireList, f);
}

void Release_Fragment_Smoke(MainSystem* p, Fragment_Smoke* s) {
    if (s) Unlink(&p->pFragmentSmokeList, s);
}

void Release_Fragment_Fire_Smoke_All(MainSystem* p) {
    while (p->pFragmentList) Release_Fragment(p, p->pFragmentList);
    while (p->pFragmentFireList) Release_Fragment_Fire(p, p->pFragmentFireList);
    while (p->pFragmentSmokeList) Release_Fragment_Smoke(p, p->pFragmentSmokeList);
}
