// Streamed music: one track at a time plays from its WAV file through a two-second looping
// stream buffer, which a thread of its own refills behind the play position each time
// playback passes the buffer's start or middle. At the end of the file reading goes on from
// its start, so the music loops. Volumes are hundredths of a decibel: -1200 battle, -1800
// menu, -2500 network lobby, -10000 silent.
#pragma once
#include <cstdint>

#include "records/records.h"

// Track kinds.
constexpr int SoundBGM_Menu = 100;     // "se/MenuBGM001.wav"
constexpr int SoundBGM_Battle = 1000;  // "se/stage01.wav" (and any other kind)

// The file of a track kind.
const char* Sound_BGM_FileName(int Kind);
// Opens the track, makes the stream and starts the thread, which starts the music. Any stream
// still playing is stopped first. 1 on success, 0 on a failure (after its message).
long Sound_BGM_CreateSoundData_BGM(ST_SoundBGM* pSoundBGMST, int Kind);
void Sound_BGM_SetVolume(ST_SoundBGM* pSoundBGMST, long Volume);
// Plays the stream from its current position, looping.
void Sound_BGM_Play(ST_SoundBGM* pSoundBGMST);
// Ends the stream: wakes the thread and waits for it to end, then releases the stream and
// closes the file.
void Sound_BGM_StopAndRelease(ST_SoundBGM* pSoundBGMST);
// The streaming thread's body, with the record as its argument.
uint32_t Sound_BGM_SoundBGMThread(void* pSoundBGMST_Void);
// One refill of the stream from the file, from where the last one ended up to the write
// position (the second argument makes no difference).
void Sound_BGM_Block_Copy(ST_SoundBGM* pSoundBGMST, int i);
// The record's start-up reset (no stream, no thread); keeps nothing of an earlier stream.
void Sound_BGM_Reset(ST_SoundBGM* pSoundBGMST);
