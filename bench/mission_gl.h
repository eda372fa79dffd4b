// The game on the OpenGL device, started as the main function starts it (window, device,
// sound, buffers and textures, meshes, kind tables, dialogs) and then put into mission 1's
// battle by the real mission load, for the benchmarks of whole battle frames. Run as the
// tests run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null, in the data
// tree (TIRVANE_DATA, else build/data next to the benchmark's bin/ folder).
#pragma once
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/battle_step.h"
#include "battle/camera.h"
#include "battle/end_judgement.h"
#include "battle/object_release.h"
#include "core/graphics.h"
#include "core/keyboard.h"
#include "game/hooks.h"
#include "game/main_loop.h"
#include "game/mission_load.h"
#include "core/music.h"
#include "core/random.h"
#include "game/screen_states.h"
#include "game/window_messages.h"
#include "core/sound.h"
#include "network/network.h"
#include "render/battle_frame.h"
#include "render/draw2d.h"
#include "render/text_dialogs.h"
#include "battle_frame_world.h"  // DataRoot
#include "sys.h"

namespace missiongl {

// Resident memory of this process in megabytes (VmRSS), 0 when it cannot be read.
inline double ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

class Game {
public:
    std::string error;
    MainLoopState s;

    // Start-up as the main function does it, up to its first state; false with `error` set.
    bool StartUp() {
        char cwd[PATH_MAX] = {};
        if (getcwd(cwd, sizeof cwd)) saved_ = cwd;
        const std::string root = benchworld::DataRoot();
        if (chdir(root.c_str()) != 0) {
            error = "no data tree at " + root;
            return false;
        }
        Game_ConnectHooks();
        Random_Seed(1);  // the same battle every run
        s.pareast = nowarea_Create();
        s.pMainSystemST = MainSystem_Create();
        s.pDB_StatusST = new DB_Status();
        pTempMainSystemST = s.pMainSystemST;
        MainSystem* p = s.pMainSystemST;
        nowarea* a = s.pareast;
        if (!sys::CreateGameWindow("benchmark", WndProc, false)) {
            error = "no OpenGL window can be made here";
            return false;
        }
        window_ = true;
        keyflag_initialize(&KeyFlagst);
        if (InitD3d(a, s.pOnObjectST) != gfx::OK) {
            error = "no graphics device";
            return false;
        }
        device_ = true;
        s.device = pDevice;
        InitDSound();
        MainSystem_Initialize(pDevice, p);
        p->SoundBGMST.pDirectSound = pDSound;
        p->MissionNo = 1;
        p->NextMissionNo = 1;
        areasettings(a);
        if (InitFVF(p, a, s.pDB_StatusST, s.ptwodimpicst, s.ptwodimpicstRHW) != 0) {
            error = "start-up buffers could not be made";
            return false;
        }
        InitSoundBuffer_SE(p, a);
        InitSoundBuffer_BombSE(a);
        CXFile_Initialize(pDevice, p);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
        sys::ShowGameWindow();
        const uint32_t now = sys::timeGetTime();
        s.LimiterPrevious = now - 1000;
        AfterFrameTime = now;
        a->CommTextNo = 1;
        a->CommState = 1;
        a->PhaseNo = 1;
        Render_NowLoadingMain(pDevice, p);
        Dialog_Initialize(pDevice, p, a);
        p->MainFlag = MainFlag_StartUp;
        return true;
    }

    // Mission 1 loaded as the plane selection leaves it, and its battle begun.
    bool LoadMission1() {
        MainSystem* p = s.pMainSystemST;
        p->MissionNo = 1;
        p->PlaneSelectList = 0;
        p->PlaneSelectCursor = 1;
        if (!MissionLoad_Load(&s)) {
            error = "mission 1 did not load";
            return false;
        }
        p->MainFlag = MainFlag_Battle;
        return true;
    }

    // One main-loop frame of the current state: the battle's step, its frame and present;
    // paced, it waits as the main loop's frame limiter does.
    void Frame(bool paced = false) {
        if (paced) FrameLimiter_Reading(&s);
        Framerate = 60;
        s.pareast->LookYaw = 0.0f;
        s.pareast->LookPitch = 0.0f;
        GameLoop_MainFlagSwitch(&s);
        Sound_Listener_CommitDeferredSettings();
        if (paced) FrameLimiter_Wait(&s);
        sys::Msg m;
        while (sys::PeekMessage(&m))
            if (m.message != sys::WM_QUIT) sys::DispatchMessage(m);
    }

    // The battle's simulation alone for one frame (no drawing: the debris stands still).
    void StepOnly() {
        MainSystem* p = s.pMainSystemST;
        nowarea* a = s.pareast;
        p->BattleFrame += 1;
        MovementMain_Battle(s.device, p, a, s.pOnObjectST, s.ptwodimpicstRHW, &KeyFlagst, 60);
        CameraSetting_Battle(p, a);
        EndJadge(p, a);
        WaitPlanePopJadge(p, a);
    }

    // The battle frame alone, as the battle state draws it (the debris moves in it).
    void Draw() {
        Render(s.device, s.pMainSystemST, s.pareast, s.pOnObjectST, s.ptwodimpicst, s.ptwodimpicstRHW,
               &KeyFlagst);
    }

    ~Game() {
        MainSystem* p = s.pMainSystemST;
        nowarea* a = s.pareast;
        if (p && device_) {
            Sound_BGM_StopAndRelease(&p->SoundBGMST);
            All_Release_NotSE(p, a, s.pDB_StatusST);
            ScreenStates_Release(&s);
            FreeDx(p, a, s.ptwodimpicst, s.ptwodimpicstRHW);
            Debriefing_Pos_Release(a);
            Release_STPlaneKindDiffSt(p);
            Release_STWeaponKindDiffSt(p);
            Release_CXFile(p);
            Release_STOnObjectNMKindDiffSt(p);
            for (OnObject& kind : s.pOnObjectST) OnObject_Release(&kind);
            Dialog_Release(pDevice, p, a);
            ReleaseDSound(p, a);
            ReleaseRunBuffers(p, a, s.ptwodimpicst, s.ptwodimpicstRHW);
            ReleaseD3d();
        }
        if (window_) sys::DestroyGameWindow();
        MainSystem_Destroy(s.pMainSystemST);
        nowarea_Destroy(s.pareast);
        delete s.pDB_StatusST;
        pTempMainSystemST = nullptr;
        if (!saved_.empty() && chdir(saved_.c_str()) != 0) std::perror("chdir");
    }

private:
    bool window_ = false;
    bool device_ = false;
    std::string saved_;
};

}  // namespace missiongl
