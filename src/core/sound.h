// Sound effects and streamed music.
#pragma once
#include "core/records.h"

long InitDSound();
long InitSoundBuffer_SE(MainSystem* pMainSystemST, nowarea* pareast);
long InitSoundBuffer_BombSE(nowarea* pareast);
void SoundPlay_Kursor(MainSystem* pMainSystemST);
// Plays the silent buffer looping for the whole run.
void SoundPlay_NoSoundLoop(MainSystem* pMainSystemST);
// The 3-D listener: deferred settings, committed once a frame.
void Sound_Listener_SetPosition(const dx::Vec3& position);
void Sound_Listener_CommitDeferredSettings();

long Sound_BGM_CreateSoundData_BGM(ST_SoundBGM* pSoundBGMST, int Kind);
void Sound_BGM_SetVolume(ST_SoundBGM* pSoundBGMST, long Volume);
void Sound_BGM_Play(ST_SoundBGM* pSoundBGMST);
void Sound_BGM_StopAndRelease(ST_SoundBGM* pSoundBGMST);
// The shutdown release of the sound buffers that FreeDx releases: the five bomb buffers with
// their 3-D interfaces and the three cursor buffers.
void SoundBuffer_Release_FreeDx(MainSystem* pMainSystemST, nowarea* pareast);
