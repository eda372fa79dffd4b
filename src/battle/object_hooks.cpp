// Stand-ins for the debriefing replay's services that creating and releasing objects call:
// starting an object's position samples and turning them into its replay record. Each is a
// weak definition that does nothing; the debriefing defines the real ones, which the linker
// then takes instead. Doing nothing is safe: an object whose samples were never started
// leaves no replay record behind to free.
#include "battle/objects.h"

#define TIRVANE_DEFAULT_SERVICE __attribute__((weak))

TIRVANE_DEFAULT_SERVICE void Debriefing_inPosOfPlane_Initialize_ClassVer(CPlane*) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_inPosOfOnObject_Initialize(OnObjectEachState*) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_PlaneToDBPlane_ClassVer(nowarea*, CPlane*, int) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_PlaneToDBOnObject(nowarea*, OnObjectEachState*, int) {}
