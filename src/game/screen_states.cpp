// The screen state machine of single-player play: the handler of each MainFlag value, the
// battle frame, the pause menu, the game-over camera and menu, and the way into and out of
// the debriefing.
#include "game/screen_states.h"

#include "battle/battle_step.h"
#include "battle/camera.h"
#include "battle/effects.h"
#include "battle/end_judgement.h"
#include "battle/force_feedback.h"
#include "battle/object_release.h"
#include "core/objects.h"
#include "core/graphics.h"
#include "core/joystick.h"
#include "core/keyboard.h"
#include "core/mission_files.h"
#include "game/mission_load.h"
#include "records/mission_records.h"
#include "core/music.h"
#include "core/sound.h"
#include "network/chat.h"
#include "network/players.h"
#include "render/battle_frame.h"
#include "render/draw2d.h"
#include "render/text_dialogs.h"
#include "screens/briefing.h"
#include "core/debriefing.h"
#include "screens/debriefing_replay.h"
#include "screens/menu.h"
#include "screens/mission_name.h"
#include "screens/options.h"
#include "screens/plane_select.h"
#include "screens/scenes.h"
#include "screens/shop.h"
#include "screens/title.h"
#include "sys.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// The title textures are loaded on the first frame of the title's loading pause.
bool g_titleLoadPending = false;

// Only sets the deadline; nothing blocks here. The wait states poll it through LoadingPause, so
// call this after slow loading or the load eats up the pause.
void WaitMs(MainSystem* p, uint32_t ms) { p->LoadingEndTime = sys::timeGetTime() + ms; }

// Blocks the main thread for `ms` milliseconds of the clock, drawing nothing.
void BlockMs(uint32_t ms) {
    // The unsigned difference stays right when the 32-bit clock wraps: from 0xFFFFFF00 to
    // 0x00000100 counts as 512 ms.
    const uint32_t start = sys::timeGetTime();
    while (sys::timeGetTime() - start < ms) sys::Sleep(1);
}

// A loading pause: the loading screen every frame; true in the frame that leaves it.
bool LoadingPause(MainLoopState* s) {
    // Drawn before the deadline is tested, so the loading screen appears at least once even when
    // the deadline has already passed.
    Render_NowLoadingMain(s->device, s->pMainSystemST);
    return LoadingPause_Over(s->pMainSystemST);
}

// Skipped when the joystick did not answer this frame. States that stop the flight call this
// because a force once set would otherwise go on being felt.
void ZeroForce(MainLoopState* s) {
    if (s->f_Joystick) Set_JoysticFFMagValue_Direction(0, dx::Vec2{0, 0});
}

void MenuInput(MainLoopState* s) {
    GameLoop_Menu_PlayerOperate(s->pMainSystemST, &KeyFlagst, s->dijs, s->f_Joystick);
}

// The range test comes before the array is read, so a button number of -1 or 128 counts as not
// pressed. The top bit of the button's byte marks it as down.
bool PadButton(const MainLoopState* s, int n) {
    return s->f_Joystick != 0 && n >= 0 && n < 128 && (s->dijs.rgbButtons[n] & 0x80) != 0;
}

// Moves the battle one step and draws nothing. State_GameoverCamera calls it too, while
// State_Pause and State_Gameover leave it out and so show a frozen battle.
void Battle_Step(MainLoopState* s) {
    MovementMain_Battle(s->device, s->pMainSystemST, s->pareast, s->pOnObjectST, s->ptwodimpicstRHW,
                        &KeyFlagst, Framerate);
}

void Battle_Render(MainLoopState* s) {
    Render(s->device, s->pMainSystemST, s->pareast, s->pOnObjectST, s->ptwodimpicst, s->ptwodimpicstRHW,
           &KeyFlagst);
}

// State_Battle starts these two as loops, and the effect buffers survive All_Release_NotSE, so a
// state that leaves the battle has to silence them itself.
void StopLockTones(MainSystem* p) {
    SoundBuffer_Stop(p->pSE_LockOn);
    SoundBuffer_Stop(p->pSE_MeLockOn);
}

// Vectors are rows here: row 1 of a world matrix is its up axis, row 2 its forward axis and row 3
// its position.
dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// The listener at the camera: position CameraEye, the given velocity, front and top from
// the third and second rows of CameraMatrix, or of the look-at matrix in fly-by mode.
void ListenerFromCamera(nowarea* a, const dx::Vec3& velocity) {
    Sound_Listener_SetPosition(a->CameraEye);
    Sound_Listener_SetVelocity(velocity);
    dx::Matrix m = a->CameraMatrix;
    if (a->CameraMode == 2) m = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    Sound_Listener_SetOrientation(Row(m, 2), Row(m, 1));
}

// The title and the start of a battle: still, committed at once.
void ListenerFromCamera_Now(nowarea* a) {
    ListenerFromCamera(a, dx::Vec3{0, 0, 0});
    Sound_Listener_CommitDeferredSettings();
}

// The battle: in fly-by the listener stands still, otherwise it moves with the viewed plane.
void ListenerFromCamera_Battle(MainSystem* p, nowarea* a) {
    dx::Vec3 velocity{0, 0, 0};
    // Forward axis times speed: facing (0, 0, 1) at speed 200 gives (0, 0, 200). With no viewed
    // plane the velocity stays zero.
    if (a->CameraMode != 2 && p->pViewPlane)
        velocity = Row(p->pViewPlane->WorldMatrix, 2) * p->pViewPlane->Speed;
    // No commit here: the main loop commits the deferred settings after the state's handler
    // returns.
    ListenerFromCamera(a, velocity);
}

// The game-over camera around the viewed plane, at the orbit reached.
void GameoverCameraPlace(MainSystem* p, nowarea* a) {
    const CPlane* v = p->pViewPlane;
    // Without a viewed plane the camera stays where it was.
    if (!v) return;
    const dx::Vec3 P = Row(v->WorldMatrix, 3);
    // A plane without a kind gets -1, which matches neither number below and so takes the small
    // radius of 10.
    const int nameNo = v->pKind ? v->pKind->NameNo : -1;
    const float K = (nameNo == 6 || nameNo == 10) ? 50.0f : 10.0f;
    // OrbitDistance grows from 0 to about 500, so the radius runs from 10 to 510, or from 50 to
    // 550 for the two kinds above.
    const float r = K + a->OrbitDistance;
    const float A = a->OrbitAngle * kDegToRad, E = a->OrbitElevation * kDegToRad;
    // The horizontal distance is r at any elevation and the height r·sin E comes on top: A = 0, E
    // = 30 and r = 20 put the eye 20 along z and 10 up. As the horizontal part never shrinks to
    // zero, the view cannot line up with the fixed up vector.
    a->CameraEye = P + dx::Vec3{dx::Sin(A), dx::Sin(E), dx::Cos(A)} * r;
    a->CameraTarget = P;
    a->CameraUp = dx::Vec3{0, 1, 0};
}

// --- the states with more than a line or two ---

void State_MenuInit(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    TC_Title_Release(s->device, p);
    // Must come before Menu_Initialize, which sets up the menu's own data; a mission or title left
    // behind is cleared first.
    All_Release_NotSE(p, s->pareast, s->pDB_StatusST);
    Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
    Sound_BGM_Play(&p->SoundBGMST);
    // The handler holds the whole loop for a second between turning the old track down and
    // releasing it; no messages are handled meanwhile.
    BlockMs(1000);
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, SoundBGM_Menu);
    Sound_BGM_SetVolume(&p->SoundBGMST, -1800);
    Menu_Initialize(s->device, p, s->pareast);
    // The states that leave the menu (ShopInit, MissionNameInit, OpeningInit) release these
    // textures again, so each pass through here loads them into empty holders.
    TC_GameMenu_Load(s->device, p);
    WaitMs(p, 1000);
    p->MainFlag = MainFlag_MenuWait;
}

// Runs every frame of the start pause, so the camera, field of view and sound flag are simply set
// again until the deadline passes; the part after the return runs once.
void State_MissionStart(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    CameraSetting_Battle(p, a);
    // π/4, a field of view of 45 degrees.
    a->FieldOfView = 0.7853982f;
    p->f_MissionSEPlayed = 0;
    if (!LoadingPause(s)) return;
    ListenerFromCamera_Now(a);
    // Set before the two calls below, so that a state they choose is not overwritten.
    p->MainFlag = MainFlag_Battle;
    Battle_Step(s);
    Scene_StartCheck(s->device, p, a);
}

// One battle frame, in a fixed order: the player's input, the step, the camera, the listener and
// tones, the end checks, the exits and the drawing. The camera needs the moved planes and the
// listener needs the placed camera, so these cannot trade places.
void State_Battle(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    if (s->f_Joystick) Movement_ForceFeedback(p, a);
    p->BattleFrame += 1;

    // A position sample of every plane and ground object for the replay, every 20th frame
    // while the mission runs.
    if (a->PhaseNo < 30000 && ++s->SampleTimer >= 20) {
        // Raised before the samples are taken, so the first round is number 1. At 60 frames a
        // second there are three rounds a second; once PhaseNo reaches 30000 the timer no longer
        // advances.
        a->SampleCount += 1;
        a->SampleCountCopy = a->SampleCount;
        for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
            Debriefing_inPosOfPlane_ClassVer(c);
            // Written after the sample call, so that call is entered with the number of the
            // plane's previous round still in place.
            c->LastSampleNo = a->SampleCount;
        }
        for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
            Debriefing_inPosOfOnObject(o);
            o->LastSampleNo = a->SampleCount;
        }
        s->SampleTimer = 0;
    }

    GameLoop_MainFlag1000_PlayerOperate(s->device, p, a, s->ptwodimpicst, &KeyFlagst, s->dijs,
                                        s->f_Joystick, s->LimiterPrevious);
    // Zeroed right before the step, so a count made during it starts afresh instead of adding to
    // the last frame's.
    a->TargetKind21Count = 0;
    Battle_Step(s);
    CameraSetting_Battle(p, a);

    ListenerFromCamera_Battle(p, a);
    const CPlane* v = p->pViewPlane;
    // Both tones follow the viewed plane, which need not be the player's; with no viewed plane
    // both are stopped.
    if (v && v->LockHeld == 1) SoundBuffer_Play(p->pSE_LockOn, true);
    else SoundBuffer_Stop(p->pSE_LockOn);
    if (v && v->MissileWarning == 1) SoundBuffer_Play(p->pSE_MeLockOn, true);
    else SoundBuffer_Stop(p->pSE_MeLockOn);

    // Ahead of the two exits below, which both depend on PhaseNo.
    EndJadge(p, a);
    WaitPlanePopJadge(p, a);

    CPlane* me = a->pPlayerPlane;
    // From 30000 on the mission has already ended, so losing the plane then no longer leads to the
    // game-over camera.
    if (me && me->Damage >= 100.0f && a->PhaseNo < 30000) {
        // The orbit starts low and at its smallest radius; OrbitAngle is not reset and goes on
        // from the value it has.
        a->OrbitElevation = 10.0f;
        a->OrbitDistance = 0.0f;
        SoundBuffer_Stop(me->pSE_Air);
        SoundBuffer_Stop(me->pSE_Engine);
        StopLockTones(p);
        SoundBuffer_Play(p->pSE_MissionFailure, false);
        // State_GameoverCamera goes on stepping the battle, and the lost plane would carry its
        // speed into those steps.
        me->Speed = 0.0f;
        // A pause asked for in this same frame gives way; its panel must not stay up.
        a->f_Pause = 0;
        p->MainFlag = MainFlag_GameoverCamera;
        NoticeUI_TextSetting(p, 1);
    }
    // Between 30000 and 31000 the battle still moves and draws, but takes no samples and cannot be
    // lost; only 31000 hands over to the debriefing.
    if (a->PhaseNo == 31000) {
        Sound_BGM_SetVolume(&p->SoundBGMST, -1200);
        a->f_Pause = 0;
        p->MainFlag = MainFlag_DebriefingInit;
    }
    // Also drawn in a frame that has just changed MainFlag; the new state's handler first runs on
    // the next frame.
    Battle_Render(s);
}

// Draws the battle without stepping it, so everything stands still. Force and tones are switched
// off each frame because they would last through the pause; State_Battle sets them going again.
void State_Pause(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    keyflag* k = &KeyFlagst;
    ZeroForce(s);
    StopLockTones(p);
    MenuInput(s);

    if (PadButton(s, p->PadButtonPause) || k->Key_W != 0) {
        // The latch makes a held button count once: the press acts only at 0 and sets 1, and
        // letting go of both button and key returns it to 0.
        if (k->PauseLatch == 0) {
            SoundPlay_Kursor(p);
            k->PauseLatch = 1;
            a->f_Pause = 0;
            p->MainFlag = MainFlag_Battle;
            a->PauseCursor = 0;
        }
    } else {
        k->PauseLatch = 0;
    }

    if (p->OptionOpen == 0) {
        // A key word of 1 is a fresh press; writing 2 marks it as handled so a held key moves one
        // entry. The cursor wraps over four entries: up from 0 gives 3, down from 3 gives 0.
        if (k->KeyUp == 1) {
            SoundPlay_Kursor(p);
            if (--a->PauseCursor < 0) a->PauseCursor = 3;
            k->KeyUp = 2;
        }
        if (k->KeyDown == 1) {
            SoundPlay_Kursor(p);
            if (++a->PauseCursor >= 4) a->PauseCursor = 0;
            k->KeyDown = 2;
        }
        if (k->KeyDecide == 1) {
            SoundPlay_Kursor(p);
            switch (a->PauseCursor) {
            case 0: p->MainFlag = MainFlag_Battle; break;
            case 1: p->MainFlag = MainFlag_Retry; break;
            case 2: p->OptionOpen = 1; break;
            default: p->MainFlag = MainFlag_BackToMenu; break;
            }
            // Entry 2 opens the options inside the pause, so the cursor and the pause flag stay;
            // the other entries leave the pause and clear both.
            if (a->PauseCursor != 2) {
                a->PauseCursor = 0;
                a->f_Pause = 0;
            }
            k->KeyDecide = 2;
        }
    } else {
        Option_Key(p, k);
    }
    // The options panel belongs to the pause: however the pause ends, the panel closes with
    // it, so that the next pause opens on the pause menu.
    if (p->MainFlag != MainFlag_Pause && p->OptionOpen != 0) {
        p->OptionOpen = 0;
        p->OptionCursor = OptionCursor_PadAware;
    }
    CameraSetting_Battle(p, a);
    Battle_Render(s);
}

void State_GameoverCamera(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    // 50 degrees a second at 60 frames, a full turn in about 7 seconds. Past 360 one turn is taken
    // off, so 360.5 becomes 0.5.
    a->OrbitAngle += 0.8333333f;
    if (a->OrbitAngle > 360.0f) a->OrbitAngle -= 360.0f;
    // Each frame closes 1/600 of the gap to 90: from 10 the first step is 80/600, about 0.13
    // degrees, and the steps shrink as it nears 90.
    a->OrbitElevation += (90.0f - a->OrbitElevation) * 0.1f * 0.016666668f;
    // 100 units a second, so the limit of 500 is passed after about five seconds; this frame is
    // still stepped and drawn.
    a->OrbitDistance += 1.6666666f;
    if (a->OrbitDistance > 500.0f) p->MainFlag = MainFlag_Gameover;
    GameoverCameraPlace(p, a);
    Battle_Step(s);
    Battle_Render(s);
}

// The orbit values are no longer advanced and the battle is not stepped, so the menu stands over
// the last view of the game-over camera.
void State_Gameover(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    keyflag* k = &KeyFlagst;
    ZeroForce(s);
    MenuInput(s);
    if (k->KeyUp == 1) {
        SoundPlay_Kursor(p);
        k->KeyUp = 2;
        // Three entries here, not four: up from 0 gives -1, then 2.
        if (--a->PauseCursor < 0) a->PauseCursor += 3;
    }
    if (k->KeyDown == 1) {
        SoundPlay_Kursor(p);
        k->KeyDown = 2;
        if (++a->PauseCursor >= 3) a->PauseCursor = 0;
    }
    if (k->KeyDecide == 1) {
        SoundPlay_Kursor(p);
        if (a->PauseCursor == 0) p->MainFlag = MainFlag_Retry;
        if (a->PauseCursor == 2) p->MainFlag = MainFlag_BackToMenu;
        a->PauseCursor = 0;
        a->f_Pause = 0;
        k->KeyDecide = 2;
    }
    // Shortcuts that ignore the cursor. They are tested after the menu, so they override its
    // choice, and Key_H overrides Key_G.
    if (k->Key_G == 1) p->MainFlag = MainFlag_Retry;
    if (k->Key_H == 1) p->MainFlag = MainFlag_BackToMenu;
    GameoverCameraPlace(p, a);
    Battle_Render(s);
}

void State_DebriefingInit(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    ZeroForce(s);
    TC_Debriefing_Load(s->device, p, s->pDB_StatusST);
    // Only the debriefing moves on to the next mission; Retry leaves MissionNo alone.
    // TC_Debriefing_Load above still sees the number of the mission just flown.
    p->MissionNo = p->NextMissionNo;
    Release_CPlane_All(p, a);
    Release_OnObjectAll(p, a);  // the survivors go into the replay
    // Cleared after the planes and ground objects are released, so those releases still see the
    // last round's number; SampleCountCopy keeps it afterwards.
    a->SampleCount = 0;
    StopLockTones(p);
    Release_Patter(a);
    DebriefingStatus_Initialize(p, a, s->pDB_StatusST);
    Release_MachineGunBullet_All(a);
    Release_SmokeExplosion_All(a);
    Release_BMsg_All(a);
    Release_WaitPlane_All(a);
    WaitMs(p, 2000);
    p->MainFlag = MainFlag_DebriefingWait;
}

void State_Debriefing(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    keyflag* k = &KeyFlagst;
    if (s->f_Joystick) {
        // The fire button stands in for Enter when a joystick answers.
        if ((PadButton(s, p->PadButtonFire) && k->Key_Enter == 0) || k->Key_Enter == 1) {
            SoundPlay_Kursor(p);
            k->Key_Enter = 2;
            p->MainFlag = MainFlag_DebriefingRelease;
        } else {
            k->Key_Enter = 0;
        }
        // The button holds Key_C at 2 while it is down, and letting go takes only that 2 back to
        // 0.
        if (PadButton(s, p->PadButtonFastReplay)) k->Key_C = 2;
        else if (k->Key_C == 2) k->Key_C = 0;
    } else {
        if (k->Key_Enter == 1) {
            SoundPlay_Kursor(p);
            k->Key_Enter = 2;
            p->MainFlag = MainFlag_DebriefingRelease;
        }
        if (k->Key_C >= 1) k->Key_C = 2;
    }
    // Runs in the leaving frame too: its data is freed by DebriefingRelease, which comes one frame
    // later.
    Debriefing_Main(s->device, s->pareast, s->pDB_StatusST, k);
}

}  // namespace

// WinMain calls this at shutdown whatever screen was open, before the device goes, so each release
// has to accept a screen that was never loaded. The flag outlives a WinMain call and is cleared
// for the next one.
void ScreenStates_Release(MainLoopState* s) {
    TC_Title_Release(s->device, s->pMainSystemST);
    TC_GameMenu_Release(s->device, s->pMainSystemST);
    TC_Shop_Release(s->device, s->pMainSystemST);
    TC_Briefing_Release(s->device, s->pMainSystemST);
    TC_Debriefing_Release(s->device, s->pMainSystemST, s->pDB_StatusST);
    g_titleLoadPending = false;
}

bool LoadingPause_Over(const MainSystem* p) {
    // The signed difference works across the clock's wrap: now 0xFFFFFFF0 against an end of 0x10
    // gives -32, not over yet. At the exact end it is 0, so the pause lasts one tick more.
    return static_cast<int32_t>(sys::timeGetTime() - p->LoadingEndTime) > 0;
}

// Runs one state per frame; a new MainFlag takes effect on the next call. Most screens go through
// three values: an init that loads and sets a deadline, a wait that shows the loading screen, and
// the screen itself.
void GameLoop_MainFlagSwitch(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    gfx::Device* d = s->device;
    switch (p->MainFlag) {
    case MainFlag_StartUp:
        GameTextUI_Render(a, 21, "a", "a", "a");  // primes the battle text dialog
        TC_GameMenu_Release(d, p);
        WaitMs(p, 100);
        p->MainFlag = MainFlag_StartUpWait;
        break;
    case MainFlag_StartUpWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_OpeningInit;
        break;
    case MainFlag_OpeningInit:
        // The menu's textures go too when the menu leads back here, so that the menu's next
        // set-up does not load them over themselves.
        TC_GameMenu_Release(d, p);
        Opening_Initialize(d, p, a, s->pDB_StatusST, &KeyFlagst);
        a->SkyHorizonColor[0] = a->SkyHorizonColor[1] = a->SkyHorizonColor[2] = 0.64f;
        a->SkyZenithColor[0] = a->SkyZenithColor[1] = a->SkyZenithColor[2] = 0.99f;
        Movement_SkyColor(a, s->ptwodimpicst);
        WaitMs(p, 800);
        g_titleLoadPending = true;
        p->MainFlag = MainFlag_OpeningLoad;
        break;
    case MainFlag_OpeningLoad:
        if (g_titleLoadPending) {
            TC_Title_Load(d, p);
            g_titleLoadPending = false;
        }
        if (LoadingPause(s)) {
            p->MainFlag = MainFlag_Opening;
            // One step before the title's first frame, so that Opening_Main starts from a battle
            // already moved once.
            Battle_Step(s);
        }
        break;
    case MainFlag_Opening:
        ZeroForce(s);
        MenuInput(s);
        Opening_Main(d, p, a, s->pOnObjectST, s->ptwodimpicst, s->ptwodimpicstRHW, &KeyFlagst, Framerate);
        // After Opening_Main, so the listener takes the camera of the frame just drawn.
        ListenerFromCamera_Now(a);
        break;
    case MainFlag_NetworkInit:
        ChatMessage_Initialize(d, p);
        NW_NetWork_Tirvane_Initalize(d, &p->NetWork_TirvaneST);
        TC_Title_Release(d, p);
        All_Release_NotSE(p, a, s->pDB_StatusST);
        WaitMs(p, 1000);
        p->MainFlag = MainFlag_NetworkWait;
        break;
    case MainFlag_NetworkWait:
        if (LoadingPause(s)) {
            p->MainFlag = MainFlag_OpeningLoad;
            // The main loop tests GameMode before it calls this switch, which is how network play
            // takes over the frames.
            p->GameMode = GameMode_Network;
        }
        break;
    case MainFlag_MenuInit:
        State_MenuInit(s);
        break;
    case MainFlag_MenuWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_Menu;
        break;
    case MainFlag_Menu:
        MenuInput(s);
        Menu_Main(d, p, s->pTitle_MenuST, &KeyFlagst);
        break;
    case MainFlag_ShopInit:
        TC_GameMenu_Release(d, p);
        TC_Shop_Load(d, p);
        ShopBuy_Initialize(d, p, a);
        WaitMs(p, 1000);
        p->MainFlag = MainFlag_ShopWait;
        break;
    case MainFlag_ShopWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_Shop;
        break;
    case MainFlag_Shop:
        MenuInput(s);
        ShopBuy_Main(d, p, a, &KeyFlagst);
        break;
    case MainFlag_ShopRelease:
        ShopBuy_Release(p, a);
        TC_Shop_Release(d, p);
        // Back through MenuInit rather than Menu, because ShopInit released the menu's textures.
        p->MainFlag = MainFlag_MenuInit;
        break;
    case MainFlag_MissionNameInit:
        TC_GameMenu_Release(d, p);
        MissionName_Initialize(d, p, a);
        p->MainFlag = MainFlag_MissionName;
        break;
    case MainFlag_MissionName:
        MenuInput(s);
        MissionName_Main(d, p, a, &KeyFlagst);
        break;
    case MainFlag_BriefingInit:
        TC_Briefing_Load(d, p);
        // No plane has been chosen yet, so kind 2 is passed; MissionLoad_Load reads the file again
        // with the chosen kind.
        LoadFile_AreaSetting_MyPosition(p, a, p->MissionNo, 2, false);  // the heights come later
        Briefing_Initialize(d, p, a, p->MissionNo);
        WaitMs(p, 1000);
        p->MainFlag = MainFlag_BriefingWait;
        break;
    case MainFlag_BriefingWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_Briefing;
        break;
    case MainFlag_Briefing:
        MenuInput(s);
        Briefing_Main(d, p, a, &KeyFlagst, Framerate);
        break;
    case MainFlag_PlaneSelectInit:
        // The briefing's textures stay loaded through the plane selection; MissionLoad_Load
        // releases them.
        PlaneSelectSettings(d, p);
        WaitMs(p, 1000);
        p->MainFlag = MainFlag_PlaneSelectWait;
        break;
    case MainFlag_PlaneSelectWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_PlaneSelect;
        break;
    case MainFlag_PlaneSelect:
        MenuInput(s);
        PlaneSelect_Main(d, p, a, s->pTitle_MenuST, &KeyFlagst);
        break;
    case MainFlag_MissionLoad:
        MissionLoad_Main(s);  // ends with its 3000 ms wait and MainFlag 999
        break;
    case MainFlag_MissionStart:
        State_MissionStart(s);
        break;
    case MainFlag_Battle:
        State_Battle(s);
        break;
    case MainFlag_Scene:
        MenuInput(s);
        Scene_Main(d, p, a, s->pOnObjectST, s->ptwodimpicst, s->ptwodimpicstRHW, &KeyFlagst);
        break;
    case MainFlag_Pause:
        State_Pause(s);
        break;
    case MainFlag_GameoverCamera:
        State_GameoverCamera(s);
        break;
    case MainFlag_Gameover:
        State_Gameover(s);
        break;
    case MainFlag_Retry:
        // MissionNo is untouched, so the same mission loads again. MissionLoad_Load makes this
        // release once more, then on emptied lists.
        All_Release_NotSE(p, a, s->pDB_StatusST);
        StopLockTones(p);
        p->MainFlag = MainFlag_MissionLoad;
        break;
    case MainFlag_BackToMenu:
        All_Release_NotSE(p, a, s->pDB_StatusST);
        StopLockTones(p);
        p->MainFlag = MainFlag_MenuInit;
        break;
    case MainFlag_DebriefingInit:
        State_DebriefingInit(s);
        break;
    case MainFlag_DebriefingWait:
        if (LoadingPause(s)) p->MainFlag = MainFlag_Debriefing;
        break;
    case MainFlag_Debriefing:
        State_Debriefing(s);
        break;
    case MainFlag_DebriefingRelease:
        TC_Debriefing_Release(d, p, s->pDB_StatusST);
        // Already includes the four releases below, which therefore run a second time on emptied
        // records and must accept that.
        All_Release_NotSE(p, a, s->pDB_StatusST);
        Release_OnObjectAll(p, a);
        Debriefing_Pos_Release(a);
        Debriefing_Score_Release(s->pDB_StatusST);
        Debriefing_DBStatus_Release(s->pDB_StatusST);
        p->MainFlag = MainFlag_MenuInit;
        break;
    default:
        break;  // any other value does nothing
    }
}
