// Effects of the battle: bullets, clouds, explosions and blasts. Every random number is drawn
// in its own statement, in the order the records list their fields, so that every peer of a
// network battle draws the same sequence; all maths is the game's own (dx::).
#include "battle/effects.h"

#include <cstdint>

#include "core/objects.h"
#include "core/random.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kPerSecond = 1.0f / 60.0f;

// Clouds keep their look within this distance of the viewed plane, fade out beyond it and are
// dropped beyond the second.
constexpr float kCloudFullNear = 1500.0f;
constexpr float kCloudGone = 2700.0f;
constexpr float kCloudSpawnDistance = 2600.0f;

float Drawn(int n) { return static_cast<float>(Random_Next() % n); }

dx::Vec3 ViewPlanePos(const MainSystem* p) {
    const dx::Matrix& m = p->pViewPlane->WorldMatrix;
    return dx::Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Unlinks one record of a doubly linked list (the head moves on when it is the head).
template <class T>
void Unlink(T** head, T* r) {
    if (r->pPrev) r->pPrev->pNext = r->pNext;
    else *head = r->pNext;
    if (r->pNext) r->pNext->pPrev = r->pPrev;
    r->pPrev = r->pNext = nullptr;
}

template <class T>
void AppendTail(T** head, T* r) {
    T* last = *head;
    while (last && last->pNext) last = last->pNext;
    r->pPrev = last;
    r->pNext = nullptr;
    if (last) last->pNext = r;
    else *head = r;
}

void FreeExplosionList(ST_explosion** head) {
    while (ST_explosion* e = *head) {
        *head = e->pNext;
        delete e;
    }
}

}  // namespace

float RandomRemainder(int n, float s) {
    const double x = static_cast<double>(n), d = static_cast<double>(s);
    if (!(s > 0.0f)) return 0.0f;
    if (!(d <= 3.0e38)) return static_cast<float>(x);  // an infinite divisor leaves n
    // Long division in binary: every subtraction below is exact (the remainder lies between
    // the subtrahend and twice it), so the result is the exact remainder whatever s is.
    double t = d;
    while (t * 2.0 <= x) t *= 2.0;
    double r = x;
    for (; t >= d; t *= 0.5)
        if (r >= t) r -= t;
    return static_cast<float>(r);
}

// --- bullets ---

void MachineGunBulletSettings(MainSystem* p, nowarea* a, dx::Vec3 Position, dx::Vec3 Vector,
                              float Speed, int Belong, int) {
    MachineGunBulletState* b = new MachineGunBulletState{};
    b->Pos = dx::Vec4{Position.x, Position.y, Position.z, 1.0f};
    b->Vec = Vector * (1030.0f + Speed);
    b->Belong = Belong;
    b->FireFrame = static_cast<int>(p->BattleFrame);
    AppendTail(&a->pMachineGunBulletList, b);
}

void movement_MachineGunBullet(MainSystem* p, nowarea* a) {
    for (MachineGunBulletState* b = a->pMachineGunBulletList; b;) {
        MachineGunBulletState* next = b->pNext;
        if (static_cast<int64_t>(p->BattleFrame) > static_cast<int64_t>(b->FireFrame) + BulletLifeFrames) {
            Release_MachineGunBullet(a, b);
        } else {
            b->Vec.y -= 1.0f / 6.0f;  // falls with 10 units a second squared
            b->Pos.x += b->Vec.x * kPerSecond;
            b->Pos.y += b->Vec.y * kPerSecond;
            b->Pos.z += b->Vec.z * kPerSecond;
        }
        b = next;
    }
}

void Release_MachineGunBullet(nowarea* a, MachineGunBulletState* b) {
    if (!b) return;
    Unlink(&a->pMachineGunBulletList, b);
    delete b;
}

void Release_MachineGunBullet_All(nowarea* a) {
    while (a->pMachineGunBulletList) Release_MachineGunBullet(a, a->pMachineGunBulletList);
}

// --- clouds ---

void CloudSettings(MainSystem* p, nowarea* a) {
    int count = 0;
    for (ST_Cloud* c = a->pCloudList; c; c = c->pNext) ++count;
    if (count >= CloudCountMax) return;
    // Clouds gather round the viewed plane; with none there is nowhere to put one.
    if (!p->pViewPlane) return;
    const float yaw = Drawn(360);
    const float pitch = Drawn(360);
    const float roll = Drawn(360);
    const dx::Matrix R = dx::MatrixRotationYawPitchRoll(yaw * kDegToRad, pitch * kDegToRad, roll * kDegToRad);
    const dx::Vec3 front{R.m[2][0], R.m[2][1], R.m[2][2]};
    ST_Cloud* c = new ST_Cloud{};
    c->Pos = ViewPlanePos(p) + front * kCloudSpawnDistance;
    c->TargetAlpha = Drawn(200) / 1000.0f + 0.01f;
    c->Alpha = 0.0f;
    c->Size = Drawn(1000) / 4.0f + 100.0f;
    ST_Cloud** tail = &a->pCloudList;
    while (*tail) tail = &(*tail)->pNext;
    *tail = c;
}

void movement_Cloud(MainSystem* p, nowarea* a) {
    if (!p->pViewPlane) return;
    const dx::Vec3 eye = ViewPlanePos(p);
    for (ST_Cloud* c = a->pCloudList; c;) {
        ST_Cloud* next = c->pNext;
        const float d = dx::Vec3Length(c->Pos - eye);
        if (d > kCloudGone) {
            Release_Cloud(a, c);
        } else if (d > kCloudFullNear) {
            float alpha = c->TargetAlpha * (1000.0f - (d - 1499.99f)) / 1000.0f;
            if (alpha < 0.0f) alpha = 0.0f;
            if (alpha > c->TargetAlpha) alpha = c->TargetAlpha;
            c->Alpha = alpha;
        } else {
            c->Alpha = c->TargetAlpha;
        }
        c = next;
    }
}

void Release_Cloud(nowarea* a, ST_Cloud* pCloud) {
    if (!pCloud) return;
    for (ST_Cloud** link = &a->pCloudList; *link; link = &(*link)->pNext) {
        if (*link == pCloud) {
            *link = pCloud->pNext;
            delete pCloud;
            return;
        }
    }
}

void Release_Cloud_All(nowarea* a) {
    while (ST_Cloud* c = a->pCloudList) {
        a->pCloudList = c->pNext;
        delete c;
    }
}

// --- explosions and blasts ---

void explosionsettings(nowarea* a, dx::Vec3 pos, float Size) {
    ST_explosion* e = new ST_explosion{};
    e->pSelf = e;
    e->Drift.x = Drawn(40) * 0.01f - 0.2f;
    e->Drift.y = Drawn(40) * 0.01f - 0.2f;
    e->Drift.z = Drawn(40) * 0.01f - 0.2f;
    const dx::Vec3 centre = pos + e->Drift;
    e->Pos = dx::Vec4{centre.x, centre.y, centre.z, 1.0f};
    const float rem = RandomRemainder(Random_Next(), Size);
    e->Size = Size + (rem - Size / 2.0f) * 0.8f;
    e->RotMatrix = dx::MatrixRotationZ(Drawn(1000) * kDegToRad);
    e->Alpha = Drawn(200) * 0.003f + 0.3f;
    e->AlphaStep = (Drawn(100) * 0.002f + 0.4f) / 60.0f;
    e->AnimFrame = 0.0f;
    e->AnimSpeed = Drawn(10) / 10.0f + 0.5f;
    e->RotAngle = Drawn(3600) / 10.0f;
    AppendTail(&a->pExplosionList, e);
}

void BlastSettings(nowarea* a, dx::Vec3 pos, float Size) {
    ST_explosion* e = new ST_explosion{};
    e->pSelf = e;
    e->Drift = dx::Vec3{0.0f, 0.0f, Size * 5.0f};
    e->Pos = dx::Vec4{pos.x, pos.y + 5.0f, pos.z, 1.0f};
    const float rem = RandomRemainder(Random_Next(), Size);
    e->Size = (Size + (rem - Size / 2.0f) * 0.4f) * 0.1f;
    e->RotMatrix = dx::MatrixIdentity();
    e->Alpha = Drawn(200) * 0.0005f + 0.9f;
    e->AlphaStep = Drawn(100) * 0.002f + 0.6f;
    AppendTail(&a->pBlastList, e);
}

void movement_explosion(nowarea* a) {
    for (ST_explosion* e = a->pExplosionList; e;) {
        ST_explosion* next = e->pNext;
        e->AnimFrame += e->AnimSpeed;
        if (e->AnimFrame >= ExplosionLastFrame) {
            Unlink(&a->pExplosionList, e);
            delete e;
        } else {
            e->Pos.x += e->Drift.x;
            e->Pos.y += e->Drift.y;
            e->Pos.z += e->Drift.z;
        }
        e = next;
    }
}

void movement_Blast(nowarea* a) {
    for (ST_explosion* e = a->pBlastList; e;) {
        ST_explosion* next = e->pNext;
        e->Alpha -= e->AlphaStep * kPerSecond;
        if (e->Alpha <= 0.0f) {
            Unlink(&a->pBlastList, e);
            delete e;
        } else {
            const float target = e->Drift.z;
            e->Size += (target - e->Size) * 0.4f * kPerSecond;
            if (e->Size > target) e->Size = target;
        }
        e = next;
    }
}

void Release_SmokeExplosion_All(nowarea* a) {
    FreeExplosionList(&a->pExplosionList);
    FreeExplosionList(&a->pBlastList);
}
