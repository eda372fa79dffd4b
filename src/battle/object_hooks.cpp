// Stand-ins for the services that creating and releasing objects call in other areas: the
// planes' engine and air loops (sound) and the debriefing replay samples. Each is a weak
// definition that does nothing; the area that owns the service defines the real one, which
// the linker then takes instead. Doing nothing is safe: a plane without loops flies silently
// and an object without samples leaves no replay record behind to free.
#include "battle/objects.h"

#define TIRVANE_DEFAULT_SERVICE __attribute__((weak))

TIRVANE_DEFAULT_SERVICE long InitSoundBuffer_CPlane(CPlane*) { return 0; }

TIRVANE_DEFAULT_SERVICE void Release_SoundBuffer_CPlane(CPlane* pCPlane) {
    pCPlane->pSE_Engine = nullptr;
    pCPlane->pSE3D_Engine = nullptr;
    pCPlane->pSE_Air = nullptr;
    pCPlane->pSE3D_Air = nullptr;
}

TIRVANE_DEFAULT_SERVICE void Debriefing_inPosOfPlane_Initialize_ClassVer(CPlane*) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_inPosOfOnObject_Initialize(OnObjectEachState*) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_PlaneToDBPlane_ClassVer(nowarea*, CPlane*, int) {}

TIRVANE_DEFAULT_SERVICE void Debriefing_PlaneToDBOnObject(nowarea*, OnObjectEachState*, int) {}
