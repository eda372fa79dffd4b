// Debriefing capture: no replay records exist yet, so there is nothing to release.
#include "screens/debriefing.h"

#include "battle/objects.h"

void Debriefing_Pos_Release(nowarea*) {}

// Not built yet: no result is computed and no sample is kept.
void DebriefingStatus_Initialize(MainSystem*, nowarea*, DB_Status*) {}
void Debriefing_inPosOfPlane_ClassVer(CPlane*) {}
void Debriefing_inPosOfOnObject(OnObjectEachState*) {}
void Debriefing_Score_Release(DB_Status*) {}

// Not built yet: starting an object's replay samples and turning them into its replay
// record. Doing nothing is safe: an object whose samples were never started leaves no
// replay record behind to free.
void Debriefing_inPosOfPlane_Initialize_ClassVer(CPlane*) {}
void Debriefing_inPosOfOnObject_Initialize(OnObjectEachState*) {}
void Debriefing_PlaneToDBPlane_ClassVer(nowarea*, CPlane*, int) {}
void Debriefing_PlaneToDBOnObject(nowarea*, OnObjectEachState*, int) {}
