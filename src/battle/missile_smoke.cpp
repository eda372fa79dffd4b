// Missile smoke trails: not built yet; no trail or puff is ever made, so there is nothing to
// free.
#include "battle/missile_smoke.h"

void Release_CMsslSmoke_All(MainSystem*) {}
void Release_CMsslSmokeParent_All(MainSystem*) {}
// Not built yet: there are no trails to move.
void Movement_CMsslSmoke_All(gfx::Device*, MainSystem*, nowarea*) {}
