// Battle step: not built yet; nothing moves.
#include "battle/battle_step.h"

void MovementMain_Battle(gfx::Device*, MainSystem*, nowarea*, OnObject*, twodimpicRHW*, keyflag*, int) {}
