// The battle frame: fog, light, camera, the 3-D passes in their order with the states they
// need between them, the overlays, and the present.
#include "render/battle_frame.h"

#include "battle/debris.h"
#include "battle/missile_smoke.h"
#include "core/hooks.h"
#include "core/objects.h"
#include "render/effects_draw.h"
#include "render/hud.h"
#include "render/lights_draw.h"
#include "render/objects_draw.h"
#include "render/panels.h"
#include "render/radar.h"
#include "render/render_states.h"
#include "render/target_boxes.h"
#include "render/terrain.h"
#include "render/text_dialogs.h"

namespace {

void ClearDepth(gfx::Device* d) { d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0); }

void ClearAll(gfx::Device* d) {
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, BattleClearColor, 1.0f, 0);
}

// The sky dome at depth 1 (the viewport's depth range pinned to its far end): with the depth
// test it shows only where the depth buffer still holds the clear value.
void SkyBehind(gfx::Device* d, const dx::Matrix* view, nowarea* a, twodimpic* t) {
    const dx::Viewport vp = d->GetViewport();
    dx::Viewport far = vp;
    far.MinZ = 1.0f;
    far.MaxZ = 1.0f;
    d->SetViewport(far);
    render_sky(d, view, a, t);
    d->SetViewport(vp);
}

}  // namespace

gfx::Light SunLight(const nowarea* a) {
    gfx::Light l;
    const float r = (a->SkyHorizonColor[0] + a->SkyZenithColor[0]) / 2.0f;
    const float g = (a->SkyHorizonColor[1] + a->SkyZenithColor[1]) / 2.0f;
    const float b = (a->SkyHorizonColor[2] + a->SkyZenithColor[2]) / 2.0f;
    l.Diffuse = gfx::ColorValue{r, g, b, 0.0f};
    l.Specular = l.Diffuse;
    l.Ambient = gfx::ColorValue{0.0f, 0.0f, 0.0f, 0.0f};
    l.Direction = a->LightDirection;
    return l;
}

float BattleFogEnd(const MainSystem* p) {
    // The viewed plane is always set while a battle is drawn; without one the fog is that of
    // sea level.
    const float height = p->pViewPlane ? p->pViewPlane->WorldMatrix.m[3][1] : 0.0f;
    return height * 0.4f + 7300.0f;
}

void BattleFog(gfx::Device* d, const MainSystem* p, const nowarea* a) {
    const float* H = a->SkyHorizonColor;
    d->SetRenderState(gfx::RS::FogColor, dx::ColorValue(H[0], H[1], H[2], 1.0f));
    d->SetRenderState(gfx::RS::FogStart, FtoDW(1.0f));
    d->SetRenderState(gfx::RS::FogEnd, FtoDW(BattleFogEnd(p)));
    d->SetRenderState(gfx::RS::FogVertexMode, gfx::FOG_LINEAR);
    d->SetRenderState(gfx::RS::FogEnable, 1);
    d->SetRenderState(gfx::RS::RangeFogEnable, 1);
}

void Render(gfx::Device* d, MainSystem* p, nowarea* a, OnObject* pOnObjectST, twodimpic* t,
            twodimpicRHW* rhw, keyflag* k) {
    a->f_MapViewNow = k->f_MapView;
    ClearAll(d);

    BattleFog(d, p, a);

    // A scene that cannot begin skips the frame: nothing drawn or presented, no debris
    // movement, no phase step.
    if (d->BeginScene() != gfx::OK) return;

    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    SetFilters0(d, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS::Lighting, 0);
    // (The target and depth were cleared above; a second clear here would change nothing.)

    d->SetRenderState(gfx::RS::ZEnable, 1);
    d->SetRenderState(gfx::RS::Ambient, 0xFF646464u);
    d->SetRenderState(gfx::RS::SpecularEnable, 1);
    d->SetLight(0, SunLight(a));
    d->LightEnable(0, true);
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);

    // The terrain, unlit (its colours were fixed when the tiles were filled), with the
    // nearest mip level of its textures.
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_CLAMP);
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_POINT);
    MapRelation_Render_Map(d, &view, p, a);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_WRAP);

    // The sky, always the background: drawn after the terrain at the far end of the depth
    // range, so that it fills only what the terrain left (the terrain is opaque) and the
    // pixels the terrain covers are not shaded twice. Its picture is never minified: no mips.
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_NONE);
    SkyBehind(d, &view, a, t);
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS::Lighting, 1);
    // The terrain never hides what comes after it: a plane behind a hill stays visible.
    ClearDepth(d);

    // Objects and the effects drawn with them, still fogged.
    Render_PlaneShadow(d, &view, p, a);
    Render_CPlane(d, p, a);
    render_OnObject(d, &view, p, a, pOnObjectST, rhw, nullptr);
    Render_MachineGunBullet(d, &view, p, a);
    Render_CWeapon(d, p, a);
    Render_BurnerAll(d, &view, p, a);
    Render_PlaneLight_All(d, &view, p, a);
    Render_PlaneCloud(d, &view, p, a);
    Render_Blast(d, &view, a);

    // Debris: unfogged, unlit, without depth writes, additive with the cloud texture.
    d->SetRenderState(gfx::RS::FogEnable, 0);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::ZWriteEnable, 0);
    AdditiveBlend(d);
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, a->BattleTexture[14]);
    Movement_Fragment(p);
    Render_Fragment(d, &view, p);
    Movement_Fragment_Fire(p);
    Render_Fragment_Fire(d, &view, p);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    Movement_Fragment_Smoke(p);
    Render_Fragment_Smoke(d, &view, p);

    NormalBlend(d);
    render_smoke_explosion(d, &view, p, a, t);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
    Render_MsslSmoke(d, &view, p, a);
    Render_Cloud(d, &view, a);

    // The overlays draw over everything.
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    NormalBlend(d);
    ClearDepth(d);

    // In network play the head-up group belongs to the battle state, the results draw instead.
    const bool hud = p->GameMode == 10 ? p->NetWork_TirvaneST.NetworkState == 10000 : p->MainFlag < 1700;
    if (hud) {
        render_communication(d, p, a, rhw);
        if (a->PhaseNo == 30100) {
            p->MainFlag = 1700;  // the game-over camera
            a->PhaseNo = 30101;
        }
        SetFilters0(d, gfx::TEXF_NONE);
        if (a->PhaseNo < 30000 && a->CameraMode != 2) {
            render_Hud_Main(d, &view, p, a);
            Render_HudWeapon(d, p, a);
            Render_ContainerAndName_Main(d, &view, p, a);
            Render_BombFellPos(d, &view, p, a);
            int num = 2;
            movement_radar_target(p, a, rhw, k, &num);
            render_rader(d, p, a, rhw, num - 1, k->f_MapView);
            Render_Notice(d, p, a);
        }
    } else {
        SetFilters0(d, gfx::TEXF_NONE);
    }

    Render_NoticeUI(d, p);
    if (p->GameMode == 10) {
        // Network play: the results dialog and the chat window; no pause or game-over panel.
        if (pNW_Battle_FrameOverlay) pNW_Battle_FrameOverlay(d, p);
        d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
        d->EndScene();
        d->Present();
        return;
    }
    if (a->f_Pause) {
        Render_Pause(d, a);
        if (p->OptionOpen && pOption_Render) pOption_Render(d, p);
    }
    if (p->MainFlag == 1710) Render_Gameover(d, a);

    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
    d->EndScene();
    d->Present();
}
