// Debriefing capture: no replay records exist yet, so there is nothing to release.
#include "screens/debriefing.h"

void Debriefing_Pos_Release(nowarea*) {}

// Not built yet: no result is computed and no sample is kept.
void DebriefingStatus_Initialize(MainSystem*, nowarea*, DB_Status*) {}
void Debriefing_inPosOfPlane_ClassVer(CPlane*) {}
void Debriefing_inPosOfOnObject(OnObjectEachState*) {}
void Debriefing_Score_Release(DB_Status*) {}
