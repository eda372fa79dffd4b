// Battle frame: not built yet; the frame is cleared to the horizon colour and presented, and
// a mission lost by its script still turns to the game-over camera.
#include "render/battle_frame.h"

void Render(gfx::Device* pDevice, MainSystem* p, nowarea* a, OnObject*, twodimpic*, twodimpicRHW*,
            keyflag*) {
    if (pDevice) {
        pDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER,
                       dx::ColorValue(a->SkyHorizonColor[0], a->SkyHorizonColor[1], a->SkyHorizonColor[2], 1.0f),
                       1.0f, 0);
        if (pDevice->BeginScene() == gfx::OK) {
            pDevice->EndScene();
            pDevice->Present();
        }
    }
    if (p->MainFlag < 1700 && a->PhaseNo == 30100) {
        p->MainFlag = 1700;
        a->PhaseNo = 30101;
    }
}

void Movement_SkyColor(nowarea*, twodimpic*) {}
