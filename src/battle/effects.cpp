// Effects: not built yet; no bullet, cloud, explosion or blast is ever made, so there is
// nothing to release.
#include "battle/effects.h"

void Release_MachineGunBullet_All(nowarea*) {}
void Release_SmokeExplosion_All(nowarea*) {}
void Release_Cloud_All(nowarea*) {}

// Not built yet: there are no bullets to move.
void movement_MachineGunBullet(MainSystem*, nowarea*) {}
// Not built yet: there are no clouds to move.
void movement_Cloud(MainSystem*, nowarea*) {}
// Not built yet: there are no explosions to move.
void movement_explosion(nowarea*) {}
// Not built yet: there are no blasts to move.
void movement_Blast(nowarea*) {}
// Not built yet: no explosion is made (and no random number drawn).
void explosionsettings(nowarea*, dx::Vec3, float) {}
// Not built yet: no blast is made (and no random number drawn).
void BlastSettings(nowarea*, dx::Vec3, float) {}
// Not built yet: no cloud is made (and no random number drawn).
void CloudSettings(MainSystem*, nowarea*) {}
