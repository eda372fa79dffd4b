// Scripted scenes: the set-up at mission load and the release are built; playing is not yet
// (nothing is played or drawn): a scene that is started ends at once and the battle begins.
#include "screens/scenes.h"

#include "battle/object_release.h"
#include "core/mission_files.h"

void Scene_Initialize(gfx::Device*, MainSystem* p, nowarea* a) {
    p->SceneNo = 0;
    Scene_Release(p, a);
    LoadFile_SceneSettingAndCamera(p, a);
    LoadFile_SceneObject(p, a);
}

void Scene_Release(MainSystem* p, nowarea*) {
    Release_CSceneObject_All(p);
    Release_Scene_Camera_All(p);
}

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
