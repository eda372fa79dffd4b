/*
 * Runs the title screen: a demo mission flies in the background while the player picks one of two
 * game modes. Opening_Initialize loads that mission, and Opening_Main then does each frame in a
 * fixed order: move aircraft and weapons, handle keys, set the camera, draw. The order matters,
 * because the camera and the picture use the positions just computed. The choice is kept in
 * GameMode, which both the menu highlight and the jump to the next screen read.
 */
#include "screens/title.h"

#include <cmath>

#include "battle/camera.h"
#include "core/objects.h"
#include "battle/weapons.h"
#include "core/hooks.h"
#include "core/keyboard.h"
#include "core/mission_files.h"
#include "records/main_flags.h"
#include "core/sound.h"
#include "render/battle_frame.h"
#include "render/draw2d.h"
#include "render/lights_draw.h"
#include "render/objects_draw.h"
#include "render/render_states.h"
#include "render/sky.h"
#include "render/terrain.h"
#include "screens/menu.h"
#include "sys.h"

namespace {

constexpr float kTitleTex = 1.0f / 512.0f;  // texels of the title picture
constexpr float kMenuTex = 1.0f / 128.0f;   // texels of the menu picture

// Newest posture first; each older vapour strength fades by 0.07.
void KeepPosture(CPlane* c) {
    // Runs from the oldest slot down, so that each entry is copied before it is overwritten.
    // Strengths are not stopped at zero: 0.1 becomes 0.03, then -0.04.
    for (int k = POSTURE_HISTORY_COUNT - 2; k >= 0; --k) {
        c->PostureHistory[k + 1] = c->PostureHistory[k];
        c->PlaneCloudAlpha[k + 1] = c->PlaneCloudAlpha[k] - 0.07f;
    }
    c->PostureHistory[0] = c->WorkMatrix;
    // Vapour grows with control deflection. Ailerons of 0.1 each and an elevator of 10 give 0.8 ×
    // (0.5 + 0.2) = 0.56, stored as 0.36. The result lies between -0.2 in straight flight and 0.8.
    float s = 0.8f * (2.5f * (std::fabs(c->AileronLeft) + std::fabs(c->AileronRight)) + std::fabs(c->Elevator) / 50.0f);
    if (s > 1.0f) s = 1.0f;
    c->PlaneCloudAlpha[0] = s - 0.2f;
}

// Without a plane to follow (mission 999 gave none), the camera looks along +z from above the
// terrain's corner, so that the title still shows its sky and ground.
void StillCamera(nowarea* a) {
    a->CameraEye = dx::Vec3{2000.0f, 1500.0f, 2000.0f};
    a->CameraTarget = dx::Vec3{2000.0f, 1400.0f, 3000.0f};
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
}

void Toggle(MainSystem* p) { p->GameMode = p->GameMode == 0 ? 1 : 0; }

}  // namespace

void Opening_Initialize(gfx::Device* d, MainSystem* p, nowarea* a, DB_Status* db, keyflag* k) {
    p->GameMode = GameMode_Single;
    // The hook may be unset. It runs before the loads below, so that what it releases is not the
    // new mission.
    if (pAll_Release_NotSE) pAll_Release_NotSE(p, a, db);
    MainSystem_Menu_Initialize(p);
    areasettings(a);
    MapRelation_Initialize(d, p, a);
    LoadFile_Pattern_Main(a, TitleDemoMissionNo);
    LoadFile_AreaSetting_MyPosition(p, a, TitleDemoMissionNo, 2);
    keyflag_initialize(k);
    // Has to follow keyflag_initialize, which works on the same flags.
    k->KeyDecide = 2;  // the decide that led here is not seen again
    // Done before LoadFile_PlaneList, so nothing that call adds to the list can decide where the
    // camera starts.
    if (p->pPlaneList) a->CameraMatrix = p->pPlaneList->WorldMatrix;
    else StillCamera(a);
    LoadFile_PlaneList(p, a, TitleDemoMissionNo);
    a->CameraMode = CameraMode_FlyBy;
}

void Opening_Main(gfx::Device* d, MainSystem* p, nowarea* a, OnObject*, twodimpic* t, twodimpicRHW* rhw,
                  keyflag* k, int Framerate) {
    Opening_Movement(d, p, a, Framerate);
    // Decide is handled before up and down, so a press of both in one frame enters the mode that
    // was highlighted until then. Up and down together toggle twice and change nothing.
    if (k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        p->MainFlag = p->GameMode == GameMode_Single ? MainFlag_MenuInit : MainFlag_NetworkInit;
        k->KeyDecide = 2;
    }
    if (k->KeyDown == 1) {
        SoundPlay_Kursor(p);
        Toggle(p);
        k->KeyDown = 2;
    }
    if (k->KeyUp == 1) {
        SoundPlay_Kursor(p);
        Toggle(p);
        k->KeyUp = 2;
    }
    CameraSetting_Battle(p, a);
    // Comes after CameraSetting_Battle so that the fixed view replaces its result when no plane is
    // being viewed.
    if (!p->pViewPlane) StillCamera(a);
    Opening_Render(d, p, a, t, rhw, Framerate);
}

void Opening_Movement(gfx::Device* d, MainSystem* p, nowarea* a, int) {
    for (CPlane* c = p->pPlaneList; c;) {
        CPlane* next = c->pNext;  // MoveCPU releases a plane shot down
        c->Identity();
        // The player's plane takes its own path, and the result of that call is not used, so it
        // continues through the steps below.
        if (c->ID == ID_Player) {
            c->MoveCPU_PointOnly(d, p, a);
        } else if (c->MoveCPU(d, p, a) != 0) {
            c = next;
            continue;
        }
        // Joins the plane's own motion with its world placement. SetTransform and KeepPosture come
        // after it, since the posture history stores this combined matrix.
        c->WorkMatrix = dx::MatrixMultiply(c->WorkMatrix, c->WorldMatrix);
        c->SetTransform(d);
        KeepPosture(c);
        c = next;
    }
    // Follows the clock instead of counting frames, running from 0 to 999 each second.
    p->NetWork_TirvaneST.LockstepFrame = sys::timeGetTime() % 1000u;
    Movement_CWeapon(d, p, a);
}

void Opening_Render(gfx::Device* d, MainSystem* p, nowarea* a, twodimpic* t, twodimpicRHW*, int) {
    using gfx::RS;
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x6E00006Eu, 1.0f, 0);

    const float* H = a->SkyHorizonColor;
    // Fog takes the horizon colour, so distant ground fades into the lower sky.
    d->SetRenderState(RS::FogColor, dx::ColorValue(H[0], H[1], H[2], 1.0f));
    d->SetRenderState(RS::FogVertexMode, gfx::FOG_LINEAR);
    d->SetRenderState(RS::RangeFogEnable, 1);
    // Direct3D takes fog distances as the bits of a float in an integer state, hence FtoDW.
    d->SetRenderState(RS::FogStart, FtoDW(1.0f));
    d->SetRenderState(RS::FogEnd, FtoDW(BattleFogEnd(p)));
    d->SetRenderState(RS::FogEnable, 1);

    // A scene that cannot begin skips the frame's drawing; its keys were handled already.
    if (d->BeginScene() != gfx::OK) return;

    d->SetRenderState(RS::ZWriteEnable, 1);
    NormalBlend(d);
    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    SetFilters0(d, gfx::TEXF_LINEAR);

    d->SetRenderState(RS::Lighting, 0);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, BattleClearColor, 1.0f, 0);
    render_sky(d, &view, a, t);

    // Drops the sky's depth so that it cannot hide the terrain.
    d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::Lighting, 1);
    // Ambient and sun share the mean of horizon and zenith: 0.8 and 0.4 give 0.6.
    const float r = (a->SkyHorizonColor[0] + a->SkyZenithColor[0]) / 2.0f;
    const float g = (a->SkyHorizonColor[1] + a->SkyZenithColor[1]) / 2.0f;
    const float b = (a->SkyHorizonColor[2] + a->SkyZenithColor[2]) / 2.0f;
    d->SetRenderState(RS::Ambient, dx::ColorValue(r, g, b, 1.0f));
    d->SetRenderState(RS::SpecularEnable, 1);
    gfx::Light sun;
    sun.Diffuse = gfx::ColorValue{r, g, b, 0.0f};
    sun.Specular = sun.Diffuse;
    sun.Ambient = gfx::ColorValue{0.0f, 0.0f, 0.0f, 0.0f};
    sun.Direction = dx::Vec3{0.3f, -1.0f, 0.3f};  // not normalised
    d->SetLight(0, sun);
    d->LightEnable(0, true);

    d->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    d->SetRenderState(RS::Lighting, 0);
    // Clamped for the terrain only; the wrap mode is put back for the models that follow.
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_CLAMP);
    MapRelation_Render_Map(d, &view, p, a);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_WRAP);

    d->SetRenderState(RS::Lighting, 1);
    // From here on, terrain depth no longer hides aircraft or weapons.
    d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    Render_CPlane(d, p, a);
    Render_CWeapon(d, p, a);
    Render_BurnerAll(d, &view, p, a);
    Render_PlaneLight_All(d, &view, p, a);
    Render_PlaneCloud(d, &view, p, a);

    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    // The title writes no depth, so it cannot block the menu drawn after it.
    d->SetRenderState(RS::ZWriteEnable, 0);
    NormalBlend(d);
    Opening_Title_Render(d, p);

    SetFilters0(d, gfx::TEXF_NONE);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    Opening_TitleMenu_Render(d, p);

    d->SetRenderState(RS::ZWriteEnable, 0);
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    d->EndScene();
    d->Present();
}

void Opening_Title_Render(gfx::Device* d, MainSystem* p) {
    // Centred on (320, 240) and drawn at one texel per pixel: 502 by 325 on both sides.
    Render_RHW_Full(d, {69.0f, 77.5f}, {571.0f, 402.5f}, {5 * kTitleTex, 5 * kTitleTex},
                    {507 * kTitleTex, 330 * kTitleTex}, {0.99f, 0.99f, 0.99f, 0.79f}, p->TitleTexture);
}

void Opening_TitleMenu_Render(gfx::Device* d, MainSystem* p) {
    // The highlight is 30 high and leaves a 4-pixel margin around its label: 411 to 441 encloses
    // the first at 415 to 437, and 441 to 471 the second. It is drawn first so that the labels lie
    // on top.
    const float y = p->GameMode == GameMode_Single ? 411.0f : 441.0f;
    Render_RHW_Full(d, {259.0f, y}, {381.0f, y + 30.0f}, {3 * kMenuTex, 58 * kMenuTex},
                    {125 * kMenuTex, 88 * kMenuTex}, {0.2f, 0.2f, 0.6f, Menu_BlinkAlpha(sys::timeGetTime())},
                    p->TitleMenuTexture);
    Render_RHW_Full(d, {263.0f, 415.0f}, {377.0f, 437.0f}, {3 * kMenuTex, 3 * kMenuTex},
                    {117 * kMenuTex, 25 * kMenuTex}, {0.2f, 0.6f, 0.2f, 0.9f}, p->TitleMenuTexture);
    Render_RHW_Full(d, {263.0f, 445.0f}, {377.0f, 467.0f}, {3 * kMenuTex, 30 * kMenuTex},
                    {117 * kMenuTex, 52 * kMenuTex}, {0.2f, 0.6f, 0.2f, 0.99f}, p->TitleMenuTexture);
}
