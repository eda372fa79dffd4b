// Mission-name card: not built yet (nothing drawn); it keeps its ten-second deadline, which
// decide cuts short, and then moves on to the briefing.
#include "screens/mission_name.h"

#include <cstdint>

#include "sys.h"

void MissionName_Initialize(gfx::Device*, MainSystem* p, nowarea*) {
    p->MissionCardEndTime = sys::timeGetTime() + 10000;
}

void MissionName_Main(gfx::Device*, MainSystem* p, nowarea*, keyflag* k) {
    if (k->KeyDecide == 1) {
        p->MissionCardEndTime -= 10000;
        k->KeyDecide = 2;
    }
    if (static_cast<int32_t>(sys::timeGetTime() - p->MissionCardEndTime) > 0) p->MainFlag = 290;
}
