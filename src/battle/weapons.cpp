#include "battle/weapons.h"

// Not built yet: nothing is fired.
void Movement_CWeaponFire(MainSystem*, CPlane*) {}
// Not built yet: the weapons stay where they are.
void Movement_CWeapon(gfx::Device*, MainSystem*, nowarea*) {}
