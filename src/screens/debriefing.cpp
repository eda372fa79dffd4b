// Debriefing capture: no replay records exist yet, so there is nothing to release.
#include "screens/debriefing.h"

void Debriefing_Pos_Release(nowarea*) {}
