// Mission release: no mission objects are created yet, so there is nothing to release.
#include "core/mission_load.h"

void All_Release_NotSE(MainSystem*, nowarea*, DB_Status*) {}
