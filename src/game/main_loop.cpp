#include "game/main_loop.h"

#include <cstdio>

#include "battle/force_feedback.h"
#include "core/graphics.h"
#include "core/joystick.h"
#include "core/keyboard.h"
#include "game/hooks.h"
#include "game/mission_load.h"
#include "core/music.h"
#include "core/random.h"
#include "game/screen_states.h"
#include "game/window_messages.h"
#include "core/sound.h"
#include "network/network.h"
#include "network/players.h"
#include "render/draw2d.h"
#include "render/text_dialogs.h"
#include "sys.h"

namespace {

MainLoopState* g_current = nullptr;

constexpr const char* kWindowTitle = "Tirvane II - Orvanta Lumis -";

// The frame's joystick: read it, else poll it, else take it up again (unplugged and plugged
// in again), restarting the force effect when it answers.
void PollJoystick(MainLoopState* s) {
    s->f_Joystick = 0;
    if (!s->pMainSystemST->pJoystickDevice) return;
    if (input::JoystickRead(&s->dijs)) {
        s->f_Joystick = 1;
    } else if (input::JoystickPoll()) {
        s->f_Joystick = 1;  // the previous frame's state is kept
    } else if (input::JoystickAcquire()) {
        s->f_Joystick = 1;
        input::EffectStart();
    }
}

void DestroyRecords(MainLoopState* s) {
    MainSystem_Destroy(s->pMainSystemST);
    nowarea_Destroy(s->pareast);
    delete s->pDB_StatusST;
    pTempMainSystemST = nullptr;
    s->pMainSystemST = nullptr;
    s->pareast = nullptr;
    s->pDB_StatusST = nullptr;
}

}  // namespace

MainLoopState* MainLoop_Current() { return g_current; }

int WinMain() {
    MainLoopState state;
    MainLoopState* s = &state;
    g_current = s;
    Game_ConnectHooks();

    // 1–2: seed, records.
    Random_Seed(static_cast<uint32_t>(sys::TimeSeconds()));
    s->pareast = nowarea_Create();
    s->pMainSystemST = MainSystem_Create();
    s->pDB_StatusST = new DB_Status();
    pTempMainSystemST = s->pMainSystemST;
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;

    // 3–5: the window; the start dialog runs while it is created.
    if (!sys::CreateGameWindow(kWindowTitle, WndProc, false)) {
        sys::MessageBox("ウインドウを作成できませんでした", "Error");
        DestroyRecords(s);
        g_current = nullptr;
        return 1;
    }
    if (I_WindowMode == 1) sys::ShowCursor(false);

    // 6–7: input words, device.
    keyflag_initialize(&KeyFlagst);
    if (InitD3d(a, s->pOnObjectST) != gfx::OK) {
        for (OnObject& kind : s->pOnObjectST) OnObject_Release(&kind);
        ReleaseRunBuffers(p, a, s->ptwodimpicst, s->ptwodimpicstRHW);
        ReleaseD3d();
        sys::DestroyGameWindow();
        DestroyRecords(s);
        g_current = nullptr;
        return 1;  // start-up failed
    }
    s->device = pDevice;

    // 8–9: sound, resets.
    InitDSound();
    MainSystem_Initialize(pDevice, p);
    p->SoundBGMST.pDirectSound = pDSound;
    p->MissionNo = 1;
    p->NextMissionNo = 1;
    areasettings(a);

    // 10: buffers and textures.
    if (InitFVF(p, a, s->pDB_StatusST, s->ptwodimpicst, s->ptwodimpicstRHW) != 0) {
        std::fprintf(stderr, "start-up failed: a vertex or index buffer could not be made\n");
        FreeDx(p, a, s->ptwodimpicst, s->ptwodimpicstRHW);
        for (OnObject& kind : s->pOnObjectST) OnObject_Release(&kind);
        ReleaseRunBuffers(p, a, s->ptwodimpicst, s->ptwodimpicstRHW);
        ReleaseD3d();
        sys::DestroyGameWindow();
        DestroyRecords(s);
        g_current = nullptr;
        return static_cast<int>(gfx::E_FAIL);
    }

    // 11–13: effect sounds, meshes and kind tables, joystick.
    InitSoundBuffer_SE(p, a);
    InitSoundBuffer_BombSE(a);
    CXFile_Initialize(pDevice, p);
    STPlaneKindDiffSt_Initialize_Main(p);
    STWeaponKindDiffSt_Initialize_Main(p);
    STOnObjectNMKindDiffSt_Initialize_Main(p);
    if (InitD3irectInput(p) != 0) {
        if (input::EffectCreate()) {
            Set_JoysticFFMagValue_Direction(0, dx::Vec2{0, 0});
            input::EffectStart();
        }
    }

    // 14–17: show the window, start the limiter, first message, loading screen.
    sys::ShowGameWindow();
    const uint32_t now = sys::timeGetTime();
    s->LimiterPrevious = now - 1000;
    s->LimiterSum = 0;
    s->LimiterCount = 0;
    AfterFrameTime = now;
    if (a->PhaseNo == 0 && a->CommState == 0) {
        a->CommTextNo = 1;
        a->CommState = 1;
        a->PhaseNo = 1;
    }
    Render_NowLoadingMain(pDevice, p);

    // 18–21: dialogs, sockets, menu music, first state.
    Dialog_Initialize(pDevice, p, a);
    CNW_NetWork_Initialize(p);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, 100);
    SoundPlay_NoSoundLoop(p);
    Sound_BGM_SetVolume(&p->SoundBGMST, -1800);
    p->MainFlag = 0;

    // The main loop: one window message per pass, or else one frame.
    //   input:  the frame's joystick state and the key words the messages wrote;
    //   state:  the current screen's handler (or network mode) moves the game one step;
    //   output: the handler draws and presents; the listener is committed; the limiter waits.
    sys::Msg msg;
    int exitCode = 0;
    for (;;) {
        if (sys::PeekMessage(&msg)) {
            if (msg.message == sys::WM_QUIT) {
                exitCode = static_cast<int>(msg.wParam);
                break;
            }
            sys::DispatchMessage(msg);
            continue;
        }
        FrameLimiter_Reading(s);
        Framerate = 60;
        PollJoystick(s);
        a->LookYaw = 0.0f;
        a->LookPitch = 0.0f;
        if (p->GameMode == 10) {
            NetWorkMain(s);
            Sound_Listener_SetPosition(a->CameraEye);
        } else {
            GameLoop_MainFlagSwitch(s);
        }
        Sound_Listener_CommitDeferredSettings();
        FrameLimiter_Wait(s);
        sys::EndOfFrame();
    }

    // Shutdown. The music is stopped and its thread joined before the records go.
    if (p->pJoystickDevice) input::JoystickUnacquire();
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    All_Release_NotSE(p, a, s->pDB_StatusST);
    NW_NetWork_Tirvane_Release(&p->NetWork_TirvaneST);  // a window closed during network play
    ScreenStates_Release(s);
    FreeDx(p, a, s->ptwodimpicst, s->ptwodimpicstRHW);
    Debriefing_Pos_Release(a);
    Release_STPlaneKindDiffSt(p);
    Release_STWeaponKindDiffSt(p);
    Release_CXFile(p);
    Release_STOnObjectNMKindDiffSt(p);
    for (OnObject& kind : s->pOnObjectST) OnObject_Release(&kind);
    Dialog_Release(pDevice, p, a);
    input::EffectRelease();
    input::JoystickClose();
    ReleaseDSound(p, a);
    ReleaseRunBuffers(p, a, s->ptwodimpicst, s->ptwodimpicstRHW);
    ReleaseD3d();
    sys::DestroyGameWindow();
    DestroyRecords(s);
    g_current = nullptr;
    return exitCode;
}
