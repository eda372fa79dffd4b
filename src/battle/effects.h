// Effects of the battle: bullets, clouds, explosions and blasts.
#pragma once
#include "core/records.h"

void Release_MachineGunBullet_All(nowarea* pareast);
void Release_SmokeExplosion_All(nowarea* pareast);
void Release_Cloud_All(nowarea* pareast);
