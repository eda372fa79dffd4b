#include "autopilot.h"

#include <cstdio>

#include "battle/lock_on.h"
#include "battle/objects.h"
#include "core/main_loop.h"
#include "core/records.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace autopilot {
namespace {

// The keys the pilot uses, and whether it holds each down.
enum Key { kUp, kDown, kLeft, kRight, kThrottleUp, kRudderLeft, kRudderRight, kTarget, kFire, kKeyCount };
constexpr uint32_t kVk[kKeyCount] = {sys::VK_UP, sys::VK_DOWN, sys::VK_LEFT, sys::VK_RIGHT, 'A',
                                     'F',        'V',          'D',         'S'};

struct Pilot {
    bool held[kKeyCount] = {};
    uint32_t lastTarget = 0;  // frame of the last selection press
    uint32_t lastFire = 0;    // frame of the last fire press
    uint32_t battleFrames = 0;
    bool extending = false;  // flying away from a target too close to turn onto
    dx::Vec3 extendDir;
};

Pilot& P() {
    static Pilot pilot;
    return pilot;
}

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

void Set(bool want[kKeyCount]) {
    Pilot& s = P();
    for (int k = 0; k < kKeyCount; ++k) {
        if (want[k] == s.held[k]) continue;
        nullsys::PushKey(kVk[k], want[k]);
        s.held[k] = want[k];
    }
}

void ReleaseAll() {
    bool none[kKeyCount] = {};
    Set(none);
}

bool Alive(const CPlane* q) { return q && q->Damage < 100.0f; }

// The plane to fly at: the nearest attacker (the mission's targets), else the nearest hostile.
const CPlane* ChooseTarget(const MainSystem* p, const nowarea* a, const CPlane* me) {
    const dx::Vec3 pos = Row(me->WorldMatrix, 3);
    const CPlane* best = nullptr;
    float bestScore = 0.0f;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (q == me || !Alive(q) || !TeamIsHostile(a, me->Belong, q->Belong)) continue;
        float d = dx::Vec3Length(Row(q->WorldMatrix, 3) - pos);
        // The escorts are faster than the player's plane: chasing them is hopeless, and the
        // pilot breaks away from their missiles instead.
        if (q->TargetKind != 21) d += 1.0e6f;
        if (!best || d < bestScore) {
            best = q;
            bestScore = d;
        }
    }
    return best;
}

}  // namespace

void Step(uint32_t frame, bool trace) {
    const MainSystem* p = pTempMainSystemST;
    const MainLoopState* ls = MainLoop_Current();
    const nowarea* a = ls ? ls->pareast : nullptr;
    const CPlane* me = a ? a->pPlayerPlane : nullptr;
    if (!p || !a || p->MainFlag != 1000 || !Alive(me) || !me->pKind) {
        ReleaseAll();
        return;
    }
    Pilot& s = P();
    ++s.battleFrames;
    bool want[kKeyCount] = {};
    want[kThrottleUp] = true;

    const dx::Vec3 R = Row(me->WorldMatrix, 0), U = Row(me->WorldMatrix, 1), F = Row(me->WorldMatrix, 2);
    const dx::Vec3 pos = Row(me->WorldMatrix, 3);
    const CPlane* target = ChooseTarget(p, a, me);

    // Where to go: round the target's flank to a point behind it, then straight at it (a
    // missile from behind runs a slow bomber down; head-on it overshoots). Straight on when
    // there is nothing left to fight. The aim point never lies low.
    dx::Vec3 aim = pos + F * 1000.0f;
    float dist = 0.0f;
    if (target) {
        const dx::Vec3 tp = Row(target->WorldMatrix, 3);
        const dx::Vec3 tf = Row(target->WorldMatrix, 2), tr = Row(target->WorldMatrix, 0);
        dist = dx::Vec3Length(tp - pos);
        const dx::Vec3 rel = pos - tp;
        const float along = dx::Vec3Dot(rel, tf);
        const bool behind = target->TargetKind != 21 || along < -600.0f || (along < 0.0f && dist < 2500.0f);
        if (behind) {
            aim = tp;
        } else {
            const float side = dx::Vec3Dot(rel, tr) >= 0.0f ? 1.0f : -1.0f;
            aim = tp - tf * 2000.0f + tr * (side * 2500.0f);
            aim.y = tp.y + 150.0f;
        }
    }
    // Too close to bring the nose round: fly straight away and come back from further out.
    if (target) {
        const float offTarget =
            dx::Acos(Clamp(dx::Vec3Dot(dx::Vec3Normalize(Row(target->WorldMatrix, 3) - pos), F), -1.0f, 1.0f)) *
            dx::RadToDeg;
        if (!s.extending && dist < 1300.0f && offTarget > 50.0f) {
            s.extending = true;
            s.extendDir = dx::Vec3Normalize(dx::Vec3{F.x, 0.0f, F.z});
        } else if (s.extending && dist > 3800.0f) {
            s.extending = false;
        }
        if (s.extending) {
            aim = pos + s.extendDir * 3000.0f;
            aim.y = Row(target->WorldMatrix, 3).y;
        }
    } else {
        s.extending = false;
    }
    if (aim.y < 1500.0f) aim.y = 1500.0f;
    const float y = pos.y;
    if (y > 6000.0f && aim.y > y) aim.y = y - 500.0f;

    // Attitude of the plane, and where the aim point lies around its nose.
    const float bankRight = -dx::Atan2(R.y, U.y) * dx::RadToDeg;  // right wing down positive
    const float pitch = dx::Atan2(F.y, dx::Sqrt(F.x * F.x + F.z * F.z)) * dx::RadToDeg;
    const dx::Vec3 d = dx::Vec3Normalize(aim - pos);
    const float dr = dx::Vec3Dot(d, R), du = dx::Vec3Dot(d, U), df = dx::Vec3Dot(d, F);
    const float off = dx::Acos(Clamp(df, -1.0f, 1.0f)) * dx::RadToDeg;
    const float clock = dx::Atan2(dr, du) * dx::RadToDeg;  // 0: overhead, 90: off the right wing

    // The ailerons are a double integrator (a held key speeds the roll up): the roll rate that
    // still stops on the wanted angle, and the key that brings the rate there.
    const float roolpar = me->pKind->Roolpar, pitchpar = me->pKind->Pitchpar;
    const float rollRate = (me->AileronRight - me->AileronLeft) * (0.5f * roolpar + 0.5f) * 1.4f * 4.1666665f;
    const float rollAccel = 0.0054166666f * 2.0f * (0.5f * roolpar + 0.5f) * 1.4f * 4.1666665f;
    auto rollBy = [&](float err) {  // err: degrees to roll right
        const float mag = dx::Sqrt(2.0f * rollAccel * (err < 0.0f ? -err : err)) * 0.7f;
        const float rate = Clamp(err < 0.0f ? -mag : mag, -2.5f, 2.5f);
        if (rollRate < rate - 0.04f) want[kRight] = true;
        else if (rollRate > rate + 0.04f) want[kLeft] = true;
    };
    const float band = 1.5f * pitchpar;
    auto elevatorTo = [&](float e) {
        e = Clamp(e, -100.0f * pitchpar, 100.0f * pitchpar);
        if (me->Elevator < e - band) want[kDown] = true;
        else if (me->Elevator > e + band) want[kUp] = true;
    };

    // The nearest guided missile coming at this plane.
    const CWeapon* threat = nullptr;
    float threatDist = 0.0f;
    for (const CWeapon* w = p->pWeaponList; w; w = w->pNext) {
        if (w->WeaponState == WeaponState_Pylon || w->pCPlane_Target != me || !w->Guided) continue;
        const float l = dx::Vec3Length(Row(w->WorldMatrix, 3) - pos);
        if (!threat || l < threatDist) {
            threat = w;
            threatDist = l;
        }
    }

    // Too low, or diving toward the ground with too little height to pull out of it.
    const bool sinking = (y < 800.0f && pitch < 15.0f) || (pitch < -10.0f && y < 1500.0f - 40.0f * pitch);
    if (sinking) {
        // Wings level first (a pull while banked over only digs the nose in), then climb.
        rollBy(-bankRight);
        elevatorTo(bankRight > -45.0f && bankRight < 45.0f ? 70.0f : 0.0f);
    } else if (threat && threatDist < 1400.0f) {
        // Break: the missile on a wing tip and a full pull across its path (it turns no
        // faster than the plane and is going faster, so it overshoots).
        const dx::Vec3 m = dx::Vec3Normalize(Row(threat->WorldMatrix, 3) - pos);
        const float mclock = dx::Atan2(dx::Vec3Dot(m, R), dx::Vec3Dot(m, U)) * dx::RadToDeg;
        float err = mclock > 0.0f ? mclock - 90.0f : mclock + 90.0f;
        if (y < 1500.0f) err = -bankRight;  // low: no rolling over into the ground
        rollBy(err);
        elevatorTo(100.0f);
    } else if (off > 4.0f) {
        // Put the aim point over the canopy and pull toward it.
        rollBy(clock);
        const bool aligned = clock > -40.0f && clock < 40.0f;
        elevatorTo(aligned ? Clamp(off * 4.0f, 10.0f, 80.0f) : 0.0f);
    } else {
        // Nearly there: the wings toward level while the nose tracks with elevator and rudder.
        rollBy(Clamp(dr * 600.0f, -20.0f, 20.0f) - bankRight);
        elevatorTo(du * 1500.0f);
        if (dr > 0.003f) want[kRudderRight] = true;
        else if (dr < -0.003f) want[kRudderLeft] = true;
    }

    // Select the target when none (or another plane) is held; fire when a seeker holds a lock.
    const Plane_MissileSeekerST& s0 = me->MissileSeeker[0];
    const CPlane* held = s0.SeekerKind == Target_Plane ? s0.pLockCPlane : nullptr;
    const bool heldAlive = held && Alive(held);
    if (target && dist < LockSelectRange && (!heldAlive || (held != target && held->TargetKind != 21)) &&
        frame >= s.lastTarget + 8 && !s.held[kTarget]) {
        want[kTarget] = true;
        s.lastTarget = frame;
    }
    bool locked = false;
    for (const Plane_MissileSeekerST& k : me->MissileSeeker)
        if (k.LockState == LockState_Locked && k.SeekerKind == Target_Plane && Alive(k.pLockCPlane)) locked = true;
    const uint32_t wait = 12u;
    const dx::Vec3 toHeld = heldAlive ? dx::Vec3Normalize(Row(held->WorldMatrix, 3) - pos) : F;
    const bool onNose = dx::Vec3Dot(toHeld, F) > 0.996f;  // within about 5 degrees
    if (locked && onNose && frame >= s.lastFire + wait && !s.held[kFire]) {
        want[kFire] = true;
        s.lastFire = frame;
    }
    Set(want);

    int hostiles = 0;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
        if (q != me && Alive(q) && TeamIsHostile(a, me->Belong, q->Belong)) ++hostiles;
    if (trace && s.battleFrames % 60 == 1) {
        std::fprintf(stderr,
                     "autopilot frame=%u pos=%.0f,%.0f,%.0f speed=%.2f thr=%.0f pitch=%.1f bank=%.1f off=%.1f "
                     "clock=%.1f elev=%.1f dist=%.0f lock=%d held=%d w1=%d w2=%d set=%d dmg=%.0f hostiles=%d mw=%d lw=%d ext=%d tpos=%.0f,%.0f,%.0f tspeed=%.2f\n",
                     frame, pos.x, pos.y, pos.z, me->Speed, me->Throttle, pitch, bankRight, off, clock,
                     me->Elevator, dist, s0.LockState, held ? held->ID : 0, me->Weapon1_Number,
                     me->Weapon2_Number, me->WeaponSetNo, me->Damage, hostiles, me->MissileWarning, me->LockedWarning, s.extending,
                     target ? target->WorldMatrix.m[3][0] : 0.0f, target ? target->WorldMatrix.m[3][1] : 0.0f,
                     target ? target->WorldMatrix.m[3][2] : 0.0f, target ? target->Speed : 0.0f);
    }
}

}  // namespace autopilot
