#include "battle/lock_on.h"

// Not built yet: the seekers keep their targets.
void Movement_WeaponTarget_Plane_Main(MainSystem*, nowarea*, CPlane*) {}
// Not built yet: the locks stay as they are.
void Movement_LockOnTarget(gfx::Device*, MainSystem*, nowarea*, CPlane*) {}
