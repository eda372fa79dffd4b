// The flight model. Every peer of a network battle runs these steps in the same order on the
// same floats, so each formula keeps its written order of operations and all trigonometry is
// the game's own (dx::).
#include "battle/flight.h"

#include "battle/lock_on.h"
#include "core/terrain_hit.h"
#include "battle/weapons.h"
#include "core/kinds.h"
#include "snd.h"

namespace {

constexpr float kFrame = 0.016666668f;  // 1/60

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

void SetRow(dx::Matrix* m, int r, const dx::Vec3& v) {
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Moves v toward target by step without passing it.
float Toward(float v, float target, float step) {
    if (v > target) {
        v -= step;
        if (v < target) v = target;
    } else if (v < target) {
        v += step;
        if (v > target) v = target;
    }
    return v;
}

// A warning level from a distance in hundreds of units, truncated toward zero; negative
// (beyond the edge) and not-a-number give 0, and nothing can overflow the integer.
int WarningLevel(float hundreds) {
    if (!(hundreds > 0.0f)) return 0;
    if (hundreds >= static_cast<float>(AreaWarningLevel_None)) return AreaWarningLevel_None;
    return static_cast<int>(hundreds);
}

// A sound frequency within what a sound buffer accepts.
uint32_t Frequency(float hz) {
    if (!(hz >= 100.0f)) return 100u;
    if (hz > 200000.0f) return 200000u;
    return static_cast<uint32_t>(hz);
}

void Servo(float* aileron, float command) {
    const double target = 0.2 * (static_cast<double>(command) / 1000.0);
    if (static_cast<double>(*aileron) > target) *aileron -= 0.0054166666f;
    if (static_cast<double>(*aileron) < target) *aileron += 0.0054166666f;
}

// Recentring of one aileron in a frame without roll input.
float Recentre(float v) {
    if (v > 0.0f) v -= 0.0012500001f;
    else if (v < 0.0f) v += 0.0012500001f;
    if (v > -0.001f && v < 0.001f) v = 0.0f;
    return v;
}

}  // namespace

void LeftAileronctl_Class(nowarea*, CPlane* c, float airplaneaileronleft) {
    Servo(&c->AileronLeft, airplaneaileronleft);
}

void RightAileronctl_Class(nowarea*, CPlane* c, float airplaneaileronright) {
    Servo(&c->AileronRight, airplaneaileronright);
}

void CPlane::KeyFlagOperateVecMove(gfx::Device* d, MainSystem* p, nowarea* a,
                                   const KeyFlagOperateAll* k) {
    if (!pKind || !k) return;  // a plane without a kind cannot fly
    const float roolpar = pKind->Roolpar, pitchpar = pKind->Pitchpar;

    Elevator += k->PitchInput * pitchpar * kFrame * 2.0f;
    Elevator = Clamp(Elevator, -100.0f * pitchpar, 100.0f * pitchpar);

    const float rollLimit = 1000.0f * (0.5f * roolpar + 0.5f);
    const float R = Clamp(k->RollInput * roolpar, -rollLimit, rollLimit);
    const float L = Clamp(-k->RollInput * roolpar, -rollLimit, rollLimit);
    if (k->RollInput == 0.0f) {
        AileronLeft = Recentre(AileronLeft);
        AileronRight = Recentre(AileronRight);
    }

    Throttle = Clamp(Throttle + k->ThrottleInput * 400.0f * kFrame, 0.0f, 100.0f);
    Rudder = Clamp(Rudder + k->RudderInput * kFrame, -0.15f, 0.15f);

    if (k->TargetCommand) Movement_WeaponTarget_Plane_Main(p, a, this);
    // The set selected before this frame's toggle fires.
    if (k->FireCommand) Movement_CWeaponFire(p, this);
    if (k->WeaponSetCommand) {
        WeaponSetNo = WeaponSetNo == 0 ? 1 : 0;
        for (Plane_MissileSeekerST& s : MissileSeeker) {
            s.SeekerKind = Target_None;
            s.pLockCPlane = nullptr;
            s.pLockOnObject = nullptr;
            s.LockState = LockState_None;
        }
    }

    Identity();
    VecMove(d, p, a, R, L);
    WorkMatrix = dx::MatrixMultiply(WorkMatrix, WorldMatrix);
    SetTransform(d);
}

void CPlane::VecMove(gfx::Device* d, MainSystem* p, nowarea* a, float R, float L) {
    if (!pKind) return;
    const STPlaneKindDiffSt& kind = *pKind;

    // This frame's lock-on and missile steps set these again.
    LockedWarning = 0;
    MissileWarning = 0;
    LockHeld = 0;

    const dx::Vec3 front = Row(WorldMatrix, 2);
    const dx::Vec3 right = Row(WorldMatrix, 0);
    const dx::Vec3 up = Row(WorldMatrix, 1);

    // Thrust, drag and the turn of the velocity toward the nose.
    float thrust = kind.Output * EngineOutput * 0.01f / kind.Weight;
    if (!(Throttle > 95.0f)) thrust *= 0.6f;
    const dx::Vec3 T = front * thrust;
    const dx::Vec3 heading = dx::Vec3Normalize(Velocity);
    dx::Vec3 D = -(heading * Speed * 0.055f);
    if (Throttle < 5.0f) D = D * 1.988f;
    const dx::Vec3 A = (T * 0.8f + D * 0.8f) * kFrame;
    const dx::Vec3 K = dx::Vec3Normalize(heading + front * 10.0f) * dx::Vec3Length(Velocity) * 0.75f;
    Velocity = A + (Velocity + dx::Vec3{0.0f, -0.0108888885f, 0.0f}) * 0.25f + K;
    Speed = dx::Vec3Length(Velocity);

    // Attitude angles of the committed placement.
    const float h = dx::Atan2(front.x, front.z) * 57.295776f;
    const float pitch = dx::Atan2(front.y, dx::Sqrt(front.x * front.x + front.z * front.z)) * 57.295776f;
    const float bank = dx::Atan2(right.y, up.y);

    // Climbing costs speed (Speed itself is not recomputed).
    Velocity = Velocity - front * dx::Sin(pitch * dx::DegToRad) * 0.006f;

    const float v = Speed * 60.0f;
    const float y = WorldMatrix.m[3][1];
    float c = 0.0f;  // nose-down correction, degrees
    if (v <= 120.0f) {
        // Stall: the nose falls until the plane dives.
        c = (pitch + 90.0f) * 0.01f * (120.0f - v) * ((120.0f - v) * 0.1f) * kFrame;
    } else if (ID == ID_Player && y > 20000.0f) {
        // Ceiling of the human planes.
        const float k = (20000.0f - y) / 100.0f;
        c = (pitch + 90.0f) * 0.01f * k * (k * 0.1f) * kFrame;
    } else {
        // Lift.
        if (v < 360.0f) RotateX(-10.0f * (v - 119.9f) / 240.0f * kFrame);
        else RotateX(-0.16666667f);
        const float cp = dx::Cos(pitch * dx::DegToRad);
        c = pitch > 0.0f ? 0.16666667f * (2.0f - cp) : 0.16666667f * cp;
    }

    // Rebuild the axes from the angles: removes drift and applies the correction.
    const dx::Matrix M = dx::MatrixRotationYawPitchRoll(h * dx::DegToRad, (-pitch + c) * dx::DegToRad, bank);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) WorldMatrix.m[r][col] = M.m[r][col];

    WorldMatrix.m[3][0] += Velocity.x * 0.5f;
    WorldMatrix.m[3][1] += Velocity.y * 0.5f;
    WorldMatrix.m[3][2] += Velocity.z * 0.5f;

    TouchGround(d, p, a);

    LeftAileronctl_Class(a, this, L * kind.Roolpar);
    RightAileronctl_Class(a, this, R * kind.Roolpar);
    RotateZ((AileronLeft - AileronRight) * (0.5f * kind.Roolpar + 0.5f) * 1.4f * 4.1666665f);
    // The sine of the radian value is taken as degrees: a gentle elevator.
    RotateX(-dx::Sin(Elevator * 40.0f * kind.Pitchpar * 0.017453292f * kFrame));
    RotateY(Rudder * kind.Roolpar);

    // Engine lag and the springs of the controls.
    if (EngineOutput > Throttle) {
        EngineOutput -= 0.41666666f;
        if (EngineOutput < Throttle) EngineOutput = Throttle;
    } else if (EngineOutput < Throttle) {
        EngineOutput += 0.25f;
        if (EngineOutput > Throttle) EngineOutput = Throttle;
    }
    Elevator = Toward(Elevator, 0.0f, 110.0f * kind.Roolpar * kFrame);
    Rudder = Toward(Rudder, 0.0f, 0.008333334f);
    Throttle = Toward(Throttle, 50.0f, 3.3333333f);

    if (TargetKind == 21 && a) a->TargetKind21Count += 1;

    // Engine and air sound: pitched by speed and engine, placed behind the plane (deferred;
    // the main loop commits them). Sound only reads the plane.
    const dx::Vec3 soundPos = Row(WorldMatrix, 3) - Row(WorldMatrix, 2) * 5.0f;
    if (pSE_Engine) pSE_Engine->SetFrequency(Frequency(Speed * 3800.0f + 10000.0f));
    if (pSE_Air) pSE_Air->SetFrequency(Frequency(EngineOutput * 300.0f + 25000.0f));
    for (snd::Buffer3D* b : {pSE3D_Engine, pSE3D_Air}) {
        if (!b) continue;
        b->SetPosition(soundPos, snd::Apply::Deferred);
        b->SetVelocity(Velocity, snd::Apply::Deferred);
    }
}

void CPlane::TouchGround(gfx::Device*, MainSystem* p, nowarea* a) {
    if (ID != ID_Player || !p) return;

    // Low-speed sink.
    if (Speed * 60.0f < 400.0f) WorldMatrix.m[3][1] -= (400.0f - Speed * 60.0f) * 0.05f * kFrame;

    // Height above the ground for the shadow.
    dx::Vec3 pos = Row(WorldMatrix, 3);
    float dist = 0.0f;
    HitJudge_PointToMapV(p, pos, &dist, -1);
    HeightAboveGround = dist < 1000.0f ? dist - 1.3f : -777.0f;

    // Main wheels below the terrain destroy the plane.
    dx::Vec3 gR = dx::Vec3TransformNormal(GearRight, WorldMatrix);
    dx::Vec3 gL = dx::Vec3TransformNormal(GearLeft, WorldMatrix);
    float hR = 0.0f, hL = 0.0f;
    const bool touchR = HitJudge_PointToMapV_TouchDown(p, pos + gR, &hR, 1) != 0;
    if (touchR) Damage = 100.0f;
    const bool touchL = HitJudge_PointToMapV_TouchDown(p, pos + gL, &hL, 1) != 0;
    if (touchL) Damage = 100.0f;

    if (touchR && touchL) {
        // Set down on both main wheels, then on the nose wheel when it is below too.
        dx::Vec3 C = (gR + gL + dx::Vec3{0.0f, hR + hL, 0.0f}) * 0.5f;
        const dx::Vec3 front = Row(WorldMatrix, 2);
        const dx::Vec3 right = dx::Vec3Normalize(gR + dx::Vec3{0.0f, hR, 0.0f} - C);
        const dx::Vec3 up = -dx::Vec3Normalize(dx::Vec3Cross(right, front));
        SetRow(&WorldMatrix, 0, right);
        SetRow(&WorldMatrix, 1, up);
        WorldMatrix.m[3][1] += (hR + hL) * 0.5f;
        pos = Row(WorldMatrix, 3);
        const dx::Vec3 gN = dx::Vec3TransformNormal(GearNose, WorldMatrix);
        float hN = 0.0f;
        if (HitJudge_PointToMapV_TouchDown(p, pos + gN, &hN, 1)) {
            gR = dx::Vec3TransformNormal(GearRight, WorldMatrix);
            gL = dx::Vec3TransformNormal(GearLeft, WorldMatrix);
            C = (gR + gL) * 0.5f;
            const dx::Vec3 newFront = dx::Vec3Normalize(gN + dx::Vec3{0.0f, hN, 0.0f} - C);
            SetRow(&WorldMatrix, 2, newFront);
            SetRow(&WorldMatrix, 1, dx::Vec3Normalize(dx::Vec3Cross(newFront, right)));
        }
    }

    // The play-area warning belongs to the plane on the screen: with several human planes
    // (network play) each machine warns of its own.
    if (!a || (p->pViewPlane && p->pViewPlane != this)) return;
    const float x = WorldMatrix.m[3][0], z = WorldMatrix.m[3][2];
    int level = AreaWarningLevel_None;
    bool warn = false;
    if (x < 30000.0f) {
        warn = true;
        level = WarningLevel((x - 20000.0f) / 100.0f);
    }
    if (x > 130000.0f) {
        warn = true;
        const int l = WarningLevel((140000.0f - x) / 100.0f);
        if (l < level) level = l;
    }
    if (z < 30000.0f) {
        warn = true;
        const int l = WarningLevel((z - 20000.0f) / 100.0f);
        if (l < level) level = l;
    }
    if (z > 130000.0f) {
        warn = true;
        const int l = WarningLevel((140000.0f - z) / 100.0f);
        if (l < level) level = l;
    }
    a->AreaWarning = warn ? 1 : 0;
    a->AreaWarningLevel = level;
}
