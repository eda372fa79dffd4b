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
    const CPlane* lastFiredAt = nullptr;
    uint32_t battleFrames = 0;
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
        if (q->TargetKind != 21) d += 1.0e6f;  // escorts only when no attacker is left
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

    // Where to go: at the target (a little ahead of it), or straight on when there is none.
    dx::Vec3 to = F;
    float dist = 0.0f;
    if (target) {
        const dx::Vec3 tp = Row(target->WorldMatrix, 3);
        dist = dx::Vec3Length(tp - pos);
        const float lead = Clamp(dist / 12.0f, 0.0f, 90.0f);
        to = tp + target->Velocity * lead - pos;
    }
    const float horiz = dx::Sqrt(to.x * to.x + to.z * to.z);
    float climb = dx::Atan2(to.y, horiz) * dx::RadToDeg;  // wanted path angle
    climb = Clamp(climb, -15.0f, 20.0f);
    const float y = pos.y;
    if (y < 900.0f) climb = Clamp(climb, 5.0f + (900.0f - y) * 0.02f, 25.0f);
    if (y > 5000.0f) climb = Clamp(climb, -15.0f, 0.0f);

    // Attitude of the plane.
    const float fh = dx::Sqrt(F.x * F.x + F.z * F.z);
    const float pitch = dx::Atan2(F.y, fh) * dx::RadToDeg;
    const float heading = dx::Atan2(F.x, F.z) * dx::RadToDeg;
    const float bankRight = -dx::Atan2(R.y, U.y) * dx::RadToDeg;  // right wing down positive
    float wantHeading = dx::Atan2(to.x, to.z) * dx::RadToDeg;
    float he = wantHeading - heading;
    while (he > 180.0f) he -= 360.0f;
    while (he < -180.0f) he += 360.0f;

    // Bank into the turn, level the wings when the target is ahead.
    const float wantBank = Clamp(he * 1.5f, -60.0f, 60.0f);
    const float roolpar = me->pKind->Roolpar, pitchpar = me->pKind->Pitchpar;
    const float rollRate = (me->AileronRight - me->AileronLeft) * (0.5f * roolpar + 0.5f) * 1.4f * 4.1666665f;
    const float wantRate = Clamp((wantBank - bankRight) * 0.08f, -2.0f, 2.0f);
    if (rollRate < wantRate - 0.05f) want[kRight] = true;
    else if (rollRate > wantRate + 0.05f) want[kLeft] = true;

    // Pitch: the nose-up rate that brings the path to the wanted angle, corrected for the
    // bank (a banked plane's pull turns it more than it lifts the nose).
    const float cb = dx::Cos(bankRight * dx::DegToRad);
    const float wantWorldRate = Clamp((climb - pitch) * 0.05f, -0.6f, 0.6f);
    const float liftShare = me->Speed * 60.0f >= 360.0f ? 0.16666667f
                                                         : 10.0f * (me->Speed * 60.0f - 119.9f) / 240.0f / 60.0f;
    float bodyRate = (wantWorldRate + 0.16666667f) / (cb > 0.3f ? cb : 0.3f) - liftShare;
    bodyRate = Clamp(bodyRate, -1.0f, 1.1f);
    const float wantElevator = bodyRate / (pitchpar * 40.0f * 0.017453292f / 60.0f);
    const float band = 3.4f * pitchpar;
    if (me->Elevator < wantElevator - band * 0.5f) want[kDown] = true;
    else if (me->Elevator > wantElevator + band * 1.5f) want[kUp] = true;

    // Far off the nose: put the target over the canopy and pull (altitude permitting).
    const dx::Vec3 d = dx::Vec3Normalize(to);
    const float dr = dx::Vec3Dot(d, R), du = dx::Vec3Dot(d, U), df = dx::Vec3Dot(d, F);
    const float off = dx::Acos(df) * dx::RadToDeg;
    if (target && off > 12.0f && y > 1100.0f && y < 6000.0f) {
        const float rollErr = dx::Atan2(dr, du) * dx::RadToDeg;
        const float rate = Clamp(rollErr * 0.08f, -2.3f, 2.3f);
        want[kRight] = want[kLeft] = false;
        if (rollRate < rate - 0.05f) want[kRight] = true;
        else if (rollRate > rate + 0.05f) want[kLeft] = true;
        if (rollErr > -60.0f && rollErr < 60.0f && bankRight > -100.0f && bankRight < 100.0f) {
            const float pull = Clamp(dx::Atan2(du, df) * dx::RadToDeg * 3.0f, 0.0f, 100.0f * pitchpar);
            want[kUp] = want[kDown] = false;
            if (me->Elevator < pull - band * 0.5f) want[kDown] = true;
        }
    }

    // Rudder for the last few degrees.
    if (he > 0.7f && he < 10.0f) want[kRudderRight] = true;
    else if (he < -0.7f && he > -10.0f) want[kRudderLeft] = true;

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
    if (locked && frame >= s.lastFire + wait && !s.held[kFire]) {
        want[kFire] = true;
        s.lastFire = frame;
        s.lastFiredAt = held;
    }
    Set(want);

    int hostiles = 0;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
        if (q != me && Alive(q) && TeamIsHostile(a, me->Belong, q->Belong)) ++hostiles;
    if (trace && s.battleFrames % 60 == 1) {
        std::fprintf(stderr,
                     "autopilot frame=%u pos=%.0f,%.0f,%.0f speed=%.2f thr=%.0f pitch=%.1f bank=%.1f he=%.1f "
                     "climb=%.1f elev=%.1f dist=%.0f lock=%d held=%d w1=%d w2=%d set=%d dmg=%.0f hostiles=%d mw=%d lw=%d\n",
                     frame, pos.x, pos.y, pos.z, me->Speed, me->Throttle, pitch, bankRight, he, climb,
                     me->Elevator, dist, s0.LockState, held ? held->ID : 0, me->Weapon1_Number,
                     me->Weapon2_Number, me->WeaponSetNo, me->Damage, hostiles, me->MissileWarning, me->LockedWarning);
    }
}

}  // namespace autopilot
