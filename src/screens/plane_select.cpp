// Plane selection: not built yet (nothing drawn, the cursor stays); decide starts the
// mission load with the plane under the cursor.
#include "screens/plane_select.h"

void PlaneSelect_Main(gfx::Device*, MainSystem* p, nowarea*, twodimpicRHW*, keyflag* k) {
    if (k->KeyDecide == 1) {
        p->MainFlag = 990;
        k->KeyDecide = 2;
    }
}
