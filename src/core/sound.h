// Sound effects: the sound device and its 3-D listener, every effect buffer loaded from the
// WAV files in se/, and the menu cursor sound. A failure shows its message and leaves that
// holder empty; an empty holder plays, stops and moves as silence.
#pragma once
#include "records/records.h"
#include "snd.h"

// The device and its listener; null when the machine has no sound output.
extern snd::Device* pDSound;
extern snd::Listener* pDSListener;

// Opens the device and sets the listener up. Always 0; failures show their message.
long InitDSound();
// The plain buffers of MainSystem. Always 1.
long InitSoundBuffer_SE(MainSystem* pMainSystemST, nowarea* pareast);
// The five bomb and five missile 3-D buffers. 1, or 0 at the first failure.
long InitSoundBuffer_BombSE(nowarea* pareast);
// A plane's engine and air loops, started looping 5 units behind it and far below the
// ground until the flight model moves them; 1, or 0 at the first failure.
long InitSoundBuffer_CPlane(CPlane* pCPlane);
long InitSoundBuffer_PlaneLoops(snd::Buffer** pSE_Engine, snd::Buffer3D** pSE3D_Engine,
                                snd::Buffer** pSE_Air, snd::Buffer3D** pSE3D_Air,
                                const dx::Vec3& position, const dx::Vec3& front);
// Stops and releases a plane's two loops (with the plane).
void Release_SoundBuffer_CPlane(CPlane* pCPlane);

// One plain buffer from a file (its message on failure).
void SoundBuffer_Init_SE_One(snd::Buffer** pDirectSoundBuffer, const char* FileName);
// One file into a new plain (or 3-D) buffer; 1 on success, 0 on failure after its message.
long CreateSoundData(const char* pName, snd::Buffer** pDSData);
long CreateSoundData3D(const char* pName, snd::Buffer** pDSData, snd::Buffer3D** pDS3DData);

// The cursor sound: the three copies in turn, so quick moves overlap.
void SoundPlay_Kursor(MainSystem* pMainSystemST);
// Plays the silent buffer looping for the whole run.
void SoundPlay_NoSoundLoop(MainSystem* pMainSystemST);

// Holders that may be empty.
void SoundBuffer_Play(snd::Buffer* buffer, bool looping);
void SoundBuffer_Stop(snd::Buffer* buffer);
void SoundBuffer_Release(snd::Buffer** buffer, snd::Buffer3D** buffer3D = nullptr);

// The 3-D listener: deferred settings, committed once a frame.
void Sound_Listener_SetPosition(const dx::Vec3& position);
void Sound_Listener_SetVelocity(const dx::Vec3& velocity);
void Sound_Listener_SetOrientation(const dx::Vec3& front, const dx::Vec3& top);
void Sound_Listener_CommitDeferredSettings();

// The shutdown release of the sound buffers that FreeDx releases: the five bomb buffers with
// their 3-D interfaces and the three cursor buffers.
void SoundBuffer_Release_FreeDx(MainSystem* pMainSystemST, nowarea* pareast);
// The last of shutdown: every effect buffer still held, then the device.
void ReleaseDSound(MainSystem* pMainSystemST, nowarea* pareast);
