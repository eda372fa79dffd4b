// Sound effects: the device, the listener, the effect buffers and the cursor sound.
#include "core/sound.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/objects.h"
#include "sys.h"
#include "wave.h"

// The device is owned here, and null means the game runs silently. The listener is only borrowed
// from the device: it is set to null but never deleted.
snd::Device* pDSound = nullptr;
snd::Listener* pDSListener = nullptr;

namespace {

void ErrorBox(const char* text) { sys::MessageBox(text, "Error"); }

// Loads a whole file into a new buffer. `openFailure` is the message of a file that cannot
// be opened or read.
snd::Buffer* LoadBuffer(const char* name, bool control3D, const char* openFailure) {
    wave::Format format;
    std::vector<uint8_t> data;
    std::string why;
    if (!wave::LoadAll(name, &format, &data, &why)) {
        std::fprintf(stderr, "sound: %s\n", why.c_str());
        ErrorBox(openFailure);
        return nullptr;
    }
    // The device must exist; both callers test pDSound first. The buffer returned belongs to the
    // caller.
    snd::Buffer* b = pDSound->CreateBuffer(format, static_cast<uint32_t>(data.size()), control3D, name);
    if (!b) {
        if (control3D && format.channels != 1)
            std::fprintf(stderr, "sound: %s is not mono; a 3-D sound must be\n", name);
        ErrorBox("バッファの作成に失敗");
        return nullptr;
    }
    // A buffer that cannot take its data plays silence, as a failed lock would.
    b->Write(0, data.data(), static_cast<uint32_t>(data.size()));
    return b;
}

// The 3-D settings of an explosion or a plane loop: volume, distances, velocity and position,
// all at once. A new buffer already plays at its file's own rate.
void Setup3D(snd::Buffer* b, snd::Buffer3D* b3, long volume, float maxDistance,
             const dx::Vec3& velocity, const dx::Vec3& position) {
    b->SetVolume(volume);
    b3->SetMinDistance(20.0f, snd::Apply::Immediate);
    b3->SetMaxDistance(maxDistance, snd::Apply::Immediate);
    b3->SetVelocity(velocity, snd::Apply::Immediate);
    b3->SetPosition(position, snd::Apply::Immediate);
}

// Loads the file once per holder, giving each its own buffer so that the copies can sound at the
// same time. It stops at the first failure; the entries loaded before it stay valid and are still
// freed by the normal release.
long Load3DSet(const char* name, snd::Buffer** holders, snd::Buffer3D** holders3D, int count,
               long volume) {
    for (int i = 0; i < count; ++i) {
        if (CreateSoundData3D(name, &holders[i], &holders3D[i]) == 0) {
            ErrorBox("セカンダリ・バッファの作成に失敗");
            return 0;
        }
        Setup3D(holders[i], holders3D[i], volume, 10000.0f, dx::Vec3{0, 0, 0}, dx::Vec3{0, 0, 0});
    }
    return 1;
}

}  // namespace

// The result is 0 on every path, so whether there is sound has to be read from pDSound.
long InitDSound() {
    // A device left from an earlier run in the same process (tests) goes first.
    delete pDSound;
    pDSound = nullptr;
    pDSListener = nullptr;

    std::string why;
    pDSound = snd::CreateDevice(&why);
    if (!pDSound) {
        std::fprintf(stderr, "sound: %s; the game runs without sound\n", why.c_str());
        ErrorBox("IDirectSound8インターフェイスの取得に失敗");
        return 0;
    }
    pDSListener = pDSound->GetListener();
    // The device is kept without a listener: sounds can still be loaded, and the Sound_Listener
    // functions do nothing.
    if (!pDSListener) {
        ErrorBox("リスナーの作成に失敗");
        return 0;
    }
    // Deferred settings wait for the commit below, so the listener changes once instead of passing
    // through half-set states.
    const snd::Apply d = snd::Apply::Deferred;
    pDSListener->SetDistanceFactor(1.0f, d);
    pDSListener->SetDopplerFactor(1.2f, d);
    pDSListener->SetRolloffFactor(0.15f, d);
    pDSListener->SetPosition(dx::Vec3{0, 0, 0}, d);
    pDSListener->SetVelocity(dx::Vec3{0, 0, 1}, d);
    pDSListener->SetOrientation(dx::Vec3{0, 0, 1}, dx::Vec3{0, 1, 0}, d);
    pDSListener->CommitDeferredSettings();
    return 0;
}

long CreateSoundData(const char* pName, snd::Buffer** pDSData) {
    *pDSData = nullptr;
    if (!pDSound) return 0;  // no device: silence, without a message per sound
    *pDSData = LoadBuffer(pName, false, "Waveファイルのオープンに失敗");
    return *pDSData ? 1 : 0;
}

// Both outputs are null until the buffer and its 3-D control exist, so the caller gets a complete
// pair or nothing.
long CreateSoundData3D(const char* pName, snd::Buffer** pDSData, snd::Buffer3D** pDS3DData) {
    *pDSData = nullptr;
    *pDS3DData = nullptr;
    if (!pDSound) return 0;
    snd::Buffer* b = LoadBuffer(pName, true, "WAVEファイルのオープンに失敗");
    if (!b) return 0;
    snd::Buffer3D* b3 = b->Get3D();
    if (!b3) {
        // The buffer has not been handed out yet, so it must be freed here or it would leak.
        delete b;
        ErrorBox("3Dバッファの作成に失敗");
        return 0;
    }
    *pDSData = b;
    *pDS3DData = b3;
    return 1;
}

// The result is dropped on purpose of the null test: a failed load leaves a null pointer, which
// callers check before using the buffer.
void SoundBuffer_Init_SE_One(snd::Buffer** pDirectSoundBuffer, const char* FileName) {
    CreateSoundData(FileName, pDirectSoundBuffer);
}

// Each sound is optional, so the result is 1 even when some files fail or there is no device.
long InitSoundBuffer_SE(MainSystem* p, nowarea*) {
    if (!pDSound) return 1;
    SoundBuffer_Init_SE_One(&p->pSE_NoSound, "se/NoSound.wav");
    if (p->pSE_NoSound) p->pSE_NoSound->SetVolume(0);
    for (auto& b : p->pSE_Kursor) {
        SoundBuffer_Init_SE_One(&b, "se/Kursor3.wav");
        if (b) b->SetVolume(-1000);
    }
    SoundBuffer_Init_SE_One(&p->pSE_MissionSuccess, "se/MissionSuccess.wav");
    if (p->pSE_MissionSuccess) p->pSE_MissionSuccess->SetVolume(-1200);
    SoundBuffer_Init_SE_One(&p->pSE_MissionFailure, "se/MissionFailure.wav");
    if (p->pSE_MissionFailure) p->pSE_MissionFailure->SetVolume(-1000);
    SoundBuffer_Init_SE_One(&p->pSE_LockOn, "se/lockon4.wav");
    if (p->pSE_LockOn) p->pSE_LockOn->SetVolume(-1500);
    SoundBuffer_Init_SE_One(&p->pSE_MeLockOn, "se/melockon.wav");
    if (p->pSE_MeLockOn) {
        p->pSE_MeLockOn->SetVolume(-1800);
        // Replaces the file's own rate, at which a new buffer would play.
        p->pSE_MeLockOn->SetFrequency(70000);
    }
    return 1;
}

long InitSoundBuffer_BombSE(nowarea* a) {
    if (!pDSound) return 0;
    // The missile sounds are not tried when a bomb sound fails.
    if (Load3DSet("se/bombM3_4.wav", a->pSE_Bomb, a->pSE3D_Bomb, 5, -100) == 0) return 0;
    return Load3DSet("se/mssl3.wav", a->pSE_Missile, a->pSE3D_Missile, 5, 0);
}

// Both loops start five units behind the plane: at x 100, z 200 with front (0, 0, 1) they are
// placed at x 100, z 195. If the second loop fails, the first keeps playing, and the caller still
// has to release it.
long InitSoundBuffer_PlaneLoops(snd::Buffer** engine, snd::Buffer3D** engine3D, snd::Buffer** air,
                                snd::Buffer3D** air3D, const dx::Vec3& position,
                                const dx::Vec3& front) {
    if (!pDSound) return 0;
    // Below the ground, behind the plane, until the flight model moves them.
    const dx::Vec3 start{position.x - 5.0f * front.x, -10000.0f, position.z - 5.0f * front.z};
    struct Loop {
        const char* file;
        snd::Buffer** b;
        snd::Buffer3D** b3;
        long volume;
    } loops[2] = {{"se/se_engine001.wav", engine, engine3D, -1000}, {"se/se_air001.wav", air, air3D, -2000}};
    for (const Loop& l : loops) {
        if (CreateSoundData3D(l.file, l.b, l.b3) == 0) {
            ErrorBox("セカンダリ・バッファの作成に失敗");
            return 0;
        }
        // The settings come before Play, so the loop is never heard from a default position.
        Setup3D(*l.b, *l.b3, l.volume, 30000.0f, dx::Vec3{0, 0, 1}, start);
        (*l.b)->Play(true);
    }
    return 1;
}

long InitSoundBuffer_CPlane(CPlane* pCPlane) {
    // Row 3 of the world matrix is the plane's position and row 2 its front direction.
    const dx::Matrix& w = pCPlane->WorldMatrix;
    return InitSoundBuffer_PlaneLoops(&pCPlane->pSE_Engine, &pCPlane->pSE3D_Engine, &pCPlane->pSE_Air,
                                      &pCPlane->pSE3D_Air, dx::Vec3{w.m[3][0], w.m[3][1], w.m[3][2]},
                                      dx::Vec3{w.m[2][0], w.m[2][1], w.m[2][2]});
}

void Release_SoundBuffer_CPlane(CPlane* pCPlane) {
    SoundBuffer_Release(&pCPlane->pSE_Engine, &pCPlane->pSE3D_Engine);
    SoundBuffer_Release(&pCPlane->pSE_Air, &pCPlane->pSE3D_Air);
}

// Takes the three cursor buffers in turn, 0, 1, 2, then 0 again, so a quick second move does not
// cut off the first sound. An index outside that range restarts at 0, which keeps the array access
// valid.
void SoundPlay_Kursor(MainSystem* p) {
    if (p->KursorNext < 0 || p->KursorNext > 2) p->KursorNext = 0;
    snd::Buffer* b = p->pSE_Kursor[p->KursorNext];
    if (b) {
        // After a full round the buffer may still be sounding; stopping it first makes the sound
        // start anew.
        b->Stop();
        b->Play(false);
    }
    p->KursorNext = (p->KursorNext + 1) % 3;
}

void SoundPlay_NoSoundLoop(MainSystem* p) { SoundBuffer_Play(p->pSE_NoSound, true); }

void SoundBuffer_Play(snd::Buffer* b, bool looping) {
    if (b) b->Play(looping);
}

void SoundBuffer_Stop(snd::Buffer* b) {
    if (b) b->Stop();
}

// The holder's address must be valid, but the buffer in it may be null. Clearing both pointers
// makes a second release harmless, which matters because ReleaseDSound may follow
// SoundBuffer_Release_FreeDx.
void SoundBuffer_Release(snd::Buffer** b, snd::Buffer3D** b3) {
    if (b3) *b3 = nullptr;  // the 3-D control goes with its buffer
    if (*b) {
        (*b)->Stop();
        delete *b;
        *b = nullptr;
    }
}

// This and the next two setters take effect only at Sound_Listener_CommitDeferredSettings, so a
// frame's position, velocity and orientation change together.
void Sound_Listener_SetPosition(const dx::Vec3& position) {
    if (pDSListener) pDSListener->SetPosition(position, snd::Apply::Deferred);
}

void Sound_Listener_SetVelocity(const dx::Vec3& velocity) {
    if (pDSListener) pDSListener->SetVelocity(velocity, snd::Apply::Deferred);
}

void Sound_Listener_SetOrientation(const dx::Vec3& front, const dx::Vec3& top) {
    if (pDSListener) pDSListener->SetOrientation(front, top, snd::Apply::Deferred);
}

void Sound_Listener_CommitDeferredSettings() {
    if (pDSListener) pDSListener->CommitDeferredSettings();
}

// Frees only the bomb and cursor sounds; the others stay loaded until ReleaseDSound.
void SoundBuffer_Release_FreeDx(MainSystem* p, nowarea* a) {
    for (int i = 0; i < 5; ++i) SoundBuffer_Release(&a->pSE_Bomb[i], &a->pSE3D_Bomb[i]);
    for (auto& b : p->pSE_Kursor) SoundBuffer_Release(&b);
}

// The buffers were created by the device, so they go before it. Plane loops are not reached from
// here and need Release_SoundBuffer_CPlane beforehand.
void ReleaseDSound(MainSystem* p, nowarea* a) {
    SoundBuffer_Release_FreeDx(p, a);
    for (int i = 0; i < 5; ++i) SoundBuffer_Release(&a->pSE_Missile[i], &a->pSE3D_Missile[i]);
    SoundBuffer_Release(&p->pSE_NoSound);
    SoundBuffer_Release(&p->pSE_MissionSuccess);
    SoundBuffer_Release(&p->pSE_MissionFailure);
    SoundBuffer_Release(&p->pSE_LockOn);
    SoundBuffer_Release(&p->pSE_MeLockOn);
    // The listener belongs to the device, so its pointer is cleared before the device is deleted
    // and later listener calls do nothing.
    pDSListener = nullptr;
    delete pDSound;
    pDSound = nullptr;
}
