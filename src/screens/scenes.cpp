// Scripted scenes: not built yet (nothing is played or drawn); a scene that is started ends
// at once and the battle begins.
#include "screens/scenes.h"

void Scene_StartCheck(gfx::Device*, MainSystem* p, nowarea*) {
    if (p->SceneNo < 0 || p->SceneNo > 2) return;
    if (p->SceneEnabled[p->SceneNo] != 0) {
        p->SceneFrame = static_cast<uint32_t>(p->SceneStartFrame[p->SceneNo]);
        p->MainFlag = 1010;
    }
}

void Scene_Main(gfx::Device*, MainSystem* p, nowarea*, OnObject*, twodimpic*, twodimpicRHW*,
                keyflag*) {
    p->MainFlag = 1000;
}
