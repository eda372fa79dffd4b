// Effects: not built yet; no bullet, cloud, explosion or blast is ever made, so there is
// nothing to release.
#include "battle/effects.h"

void Release_MachineGunBullet_All(nowarea*) {}
void Release_SmokeExplosion_All(nowarea*) {}
void Release_Cloud_All(nowarea*) {}
