// Effects of the battle: machine-gun bullets, clouds, explosions and blasts. Each kind lives in
// a list of nowarea (one mission): records are appended at the tail, stepped once per battle
// step, and freed by their own step when they are spent or by the release of the mission.
// Bullets are only seen, never tested against anything; explosions and blasts are made from
// shared stages of the step, so the random numbers they draw are part of the shared sequence;
// clouds follow the viewed plane and so differ from machine to machine.
#pragma once
#include "records/records.h"
#include "dx.h"

// A machine-gun bullet (one mission, until 72 frames after it was fired).
struct MachineGunBulletState {
    MachineGunBulletState* pPrev;
    dx::Vec4 Pos;    // w = 1
    dx::Vec3 Vec;    // units per second
    int Belong;      // team of the shooter
    int FireFrame;   // BattleFrame when fired
    MachineGunBulletState* pNext;
};

// A cloud near the viewed plane (one mission, until the plane leaves it behind).
struct ST_Cloud {
    dx::Vec3 Pos;
    float Size;         // half-width of the billboard
    float Alpha;        // current opacity
    float TargetAlpha;  // full opacity, reached within 1500 of the viewed plane
    ST_Cloud* pNext;
};

// An explosion (a drifting animated fireball) or a blast (a ring spreading on the ground); one
// mission, until its animation ends or it has faded out.
struct ST_explosion {
    ST_explosion* pPrev;
    ST_explosion* pSelf;
    dx::Vec4 Pos;          // centre (x, y, z used)
    dx::Matrix RotMatrix;  // explosion: a turn about z; blast: identity
    float Alpha;           // explosion: set once; blast: falling
    float AlphaStep;       // blast: opacity lost per second (an explosion keeps but does not use it)
    float AnimFrame;       // explosion: frame 0..52 of the 8 × 8 sheet
    float AnimSpeed;       // explosion: frames added per step
    float RotAngle;        // explosion: degrees the drawn square is turned by
    dx::Vec3 Drift;        // explosion: movement per step; blast: z holds the size it grows to
    float Size;            // radius
    ST_explosion* pNext;
};

constexpr int CloudCountMax = 31;
constexpr int BulletLifeFrames = 72;
constexpr float ExplosionLastFrame = 52.0f;

// Creation.
// One bullet at Position flying along Vector at 1030 + Speed units a second (Framerate unused).
void MachineGunBulletSettings(MainSystem* pMainSystemST, nowarea* pareast, dx::Vec3 Position,
                              dx::Vec3 Vector, float Speed, int Belong, int Framerate);
// One cloud near the viewed plane, unless 31 exist (then no random number is drawn).
void CloudSettings(MainSystem* pMainSystemST, nowarea* pareast);
// One explosion of about the given radius at pos; one blast ring of the given size at pos.
void explosionsettings(nowarea* pareast, dx::Vec3 pos, float Size);
void BlastSettings(nowarea* pareast, dx::Vec3 pos, float Size);

// One step of each list.
void movement_MachineGunBullet(MainSystem* pMainSystemST, nowarea* pareast);
void movement_Cloud(MainSystem* pMainSystemST, nowarea* pareast);
void movement_explosion(nowarea* pareast);
void movement_Blast(nowarea* pareast);

// Release.
void Release_MachineGunBullet(nowarea* pareast, MachineGunBulletState* pMachineGunBulletState);
void Release_MachineGunBullet_All(nowarea* pareast);
void Release_Cloud(nowarea* pareast, ST_Cloud* pCloud);
void Release_Cloud_All(nowarea* pareast);
// Every explosion and every blast.
void Release_SmokeExplosion_All(nowarea* pareast);

// "n rem s": the real remainder of a drawn number n divided by s (exact, as the remainder of a
// division always is); 0 when s is not positive.
float RandomRemainder(int n, float s);
