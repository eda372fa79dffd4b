// Scripted scenes: set-up at mission load, the scene clock and camera keys, the picture, and
// the hand-over to the battle.
#include "screens/scenes.h"

#include <cstdint>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "render/battle_frame.h"
#include "render/render_states.h"
#include "render/sky.h"
#include "render/terrain.h"
#include "records/vertex_formats.h"

namespace {

constexpr uint32_t kSceneClearColor = 0xFF966464u;

bool ValidScene(int n) { return n >= 0 && n < 3; }

void SnapTo(nowarea* a, const ST_Scene_Camera* k) {
    a->CameraTarget = k->LookAt;
    a->CameraEye = k->Eye;
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
    a->FieldOfView = dx::Pi / k->FovDivisor;
}

void ClearAll(gfx::Device* d) {
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kSceneClearColor, 1.0f, 0);
}
void ClearDepth(gfx::Device* d) { d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0); }

}  // namespace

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
    if (!ValidScene(p->SceneNo)) return;
    // A scene needs a camera key to look through; the reader enables none without one.
    if (p->SceneEnabled[p->SceneNo] != 0 && p->pSceneCameraNow) {
        p->SceneFrame = static_cast<uint32_t>(p->SceneStartFrame[p->SceneNo]);
        p->MainFlag = 1010;
    }
}

void Scene_Movement(MainSystem* p, nowarea* a) {
    p->SceneFrame += 1;
    Scene_Movement_Camera(p, a);
}

void Scene_Movement_Camera(MainSystem* p, nowarea* a) {
    ST_Scene_Camera* k = p->pSceneCameraNow;
    if (!k) return;  // no key: the camera stays where it is
    // Key frames are compared as signed numbers, so that a key frame below zero in a file
    // is simply in the past.
    const int64_t frame = static_cast<int64_t>(p->SceneFrame);
    for (int pass = 0; pass < 2; ++pass)
        if (k->pNext && frame >= k->pNext->KeyFrame) k = k->pNext;
    p->pSceneCameraNow = k;

    const ST_Scene_Camera* n = k->pNext;
    if (!n) {
        SnapTo(a, k);
        return;
    }
    switch (k->KeyType) {
    case 0:
        SnapTo(a, k);
        break;
    case 1:
    case 2:
    case 3: {
        const int64_t span = static_cast<int64_t>(n->KeyFrame) - k->KeyFrame;
        // Before the key (a scene that starts ahead of its first key), on it, or on a key
        // that shares its frame with the next one, the camera holds the key.
        if (frame <= k->KeyFrame || span <= 0) {
            SnapTo(a, k);
            break;
        }
        float f = static_cast<float>(frame - k->KeyFrame) / static_cast<float>(span);
        if (f > 1.0f) f = 1.0f;  // three keys at one frame: the third waits a frame
        a->CameraTarget = k->LookAt + (n->LookAt - k->LookAt) * f;
        a->CameraEye = k->Eye + (n->Eye - k->Eye) * f;
        a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
        a->FieldOfView = dx::Pi / (k->FovDivisor + (n->FovDivisor - k->FovDivisor) * f);
        break;
    }
    default:
        break;  // the camera keeps the previous frame's values
    }
}

void Scene_Render_Object(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (CSceneObject* s = p->pSceneObjectList; s; s = s->pNext) s->ObjectRender(d, p, a);
}

void Scene_Render(gfx::Device* d, MainSystem* p, nowarea* a, OnObject*, twodimpic* t,
                  twodimpicRHW*, keyflag*) {
    ClearAll(d);
    BattleFog(d, p, a);
    if (d->BeginScene() != gfx::OK) return;

    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    SetFilters0(d, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS::Lighting, 0);

    ClearAll(d);
    render_sky(d, &view, a, t);

    ClearDepth(d);
    d->SetRenderState(gfx::RS::ZEnable, 1);
    d->SetRenderState(gfx::RS::Lighting, 1);
    d->SetRenderState(gfx::RS::Ambient, 0xFF646464u);
    d->SetRenderState(gfx::RS::SpecularEnable, 1);
    d->SetLight(0, SunLight(a));
    d->LightEnable(0, true);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);

    ClearDepth(d);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_CLAMP);
    MapRelation_Render_Map(d, &view, p, a);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_WRAP);

    d->SetRenderState(gfx::RS::Lighting, 1);
    Scene_Render_Object(d, p, a);

    d->EndScene();
    d->Present();
}

void Scene_EndCheck(gfx::Device*, MainSystem* p, nowarea*) {
    if (!ValidScene(p->SceneNo)) {
        p->MainFlag = 1000;
        return;
    }
    // Compared as signed numbers: an end frame below the start ends the scene after its
    // first frame instead of never.
    if (static_cast<int64_t>(p->SceneFrame) >= p->SceneEndFrame[p->SceneNo]) p->MainFlag = 1000;
}

void Scene_Main(gfx::Device* d, MainSystem* p, nowarea* a, OnObject* o, twodimpic* t,
                twodimpicRHW* rhw, keyflag* k) {
    Scene_Movement(p, a);
    Scene_Render(d, p, a, o, t, rhw, k);
    if (k->KeyDecide == 1) {
        if (ValidScene(p->SceneNo)) p->SceneFrame = static_cast<uint32_t>(p->SceneEndFrame[p->SceneNo]);
        k->KeyDecide = 2;
    }
    Scene_EndCheck(d, p, a);
}
