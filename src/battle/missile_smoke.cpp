// Missile smoke trails: not built yet; no trail or puff is ever made, so there is nothing to
// free.
#include "battle/missile_smoke.h"

void Release_CMsslSmoke_All(MainSystem*) {}
void Release_CMsslSmokeParent_All(MainSystem*) {}
// Not built yet: no trail is made (the missile keeps none).
void Initialize_CMsslSmokeParent(MainSystem*, CWeapon*) {}
// Not built yet: no puff is made.
void Initialize_CMsslSmoke(MainSystem*, CMsslSmokeParent*) {}
// Not built yet: there are no trails to move.
void Movement_CMsslSmoke_All(gfx::Device*, MainSystem*, nowarea*) {}
