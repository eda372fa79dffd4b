// Effects of the battle: bullets, clouds, explosions and blasts.
#pragma once
#include "core/records.h"
#include "dx.h"

void Release_MachineGunBullet_All(nowarea* pareast);
void Release_SmokeExplosion_All(nowarea* pareast);
void Release_Cloud_All(nowarea* pareast);

// One step of each list.
void movement_MachineGunBullet(MainSystem* pMainSystemST, nowarea* pareast);
void movement_Cloud(MainSystem* pMainSystemST, nowarea* pareast);
void movement_explosion(nowarea* pareast);
void movement_Blast(nowarea* pareast);
// One explosion of about the given radius at pos; one blast ring of the given size at pos.
void explosionsettings(nowarea* pareast, dx::Vec3 pos, float Size);
void BlastSettings(nowarea* pareast, dx::Vec3 pos, float Size);
// One cloud near the viewed plane, unless 31 exist.
void CloudSettings(MainSystem* pMainSystemST, nowarea* pareast);
