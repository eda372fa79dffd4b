// Effects of the battle: bullets, clouds, explosions and blasts.
#pragma once
#include "core/records.h"

void Release_MachineGunBullet_All(nowarea* pareast);
void Release_SmokeExplosion_All(nowarea* pareast);
void Release_Cloud_All(nowarea* pareast);

// One step of each list.
void movement_MachineGunBullet(MainSystem* pMainSystemST, nowarea* pareast);
void movement_Cloud(MainSystem* pMainSystemST, nowarea* pareast);
void movement_explosion(nowarea* pareast);
void movement_Blast(nowarea* pareast);
// One cloud near the viewed plane, unless 31 exist.
void CloudSettings(MainSystem* pMainSystemST, nowarea* pareast);
