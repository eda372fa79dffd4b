// Computer pilots: CPlane::MoveCPU (declared with the plane in battle/objects.h).
#pragma once
#include "battle/objects.h"
