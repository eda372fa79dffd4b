// Sound: no sound device is opened yet; every call is silent.
#include "core/sound.h"

long InitDSound() { return 0; }
long InitSoundBuffer_SE(MainSystem*, nowarea*) { return 1; }
long InitSoundBuffer_BombSE(nowarea*) { return 1; }
void SoundPlay_Kursor(MainSystem*) {}
void SoundPlay_NoSoundLoop(MainSystem*) {}
void Sound_Listener_SetPosition(const dx::Vec3&) {}
void Sound_Listener_CommitDeferredSettings() {}
long Sound_BGM_CreateSoundData_BGM(ST_SoundBGM*, int) { return 0; }
void Sound_BGM_SetVolume(ST_SoundBGM*, long) {}
void Sound_BGM_Play(ST_SoundBGM*) {}
void Sound_BGM_StopAndRelease(ST_SoundBGM*) {}
void SoundBuffer_Release_FreeDx(MainSystem*, nowarea*) {}
