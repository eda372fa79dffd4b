// Streamed music: the stream, its refill thread and the track changes.
#include "core/music.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "sys.h"

namespace {

void ErrorBox(const char* text) { sys::MessageBox(text, "Error"); }

// Fills one part of the stream from the file. A read that comes up short rewinds the file to
// the start of its sound and goes on, so the music loops inside one refill; so does a read
// that finds the file exactly at its end. A file with no sound at all leaves the rest as it
// was.
void FillPart(wave::File* f, uint8_t* dst, uint32_t bytes) {
    uint32_t got = 0;
    bool justRewound = false;
    while (got < bytes) {
        const uint32_t n = f->Read(dst + got, bytes - got);
        if (n == 0) {
            if (justRewound) return;
            f->ResetFile();
            justRewound = true;
            continue;
        }
        got += n;
        justRewound = false;
        if (got < bytes) {
            f->ResetFile();
            justRewound = true;
        }
    }
}

}  // namespace

const char* Sound_BGM_FileName(int Kind) {
    return Kind == SoundBGM_Menu ? "se/MenuBGM001.wav" : "se/stage01.wav";
}

void Sound_BGM_Reset(ST_SoundBGM* m) {
    Sound_BGM_StopAndRelease(m);
    m->pDirectSound = nullptr;
    m->dwEventNum = 0;
    m->dwBlockSize = 0;
    m->f_ExitThread = 0;
    m->BeforePosition = 0;
}

long Sound_BGM_CreateSoundData_BGM(ST_SoundBGM* m, int Kind) {
    // One stream at a time: a stream still playing ends (and its thread is joined) before
    // the record is used for the next.
    Sound_BGM_StopAndRelease(m);

    const char* file = Sound_BGM_FileName(Kind);
    std::string why;
    if (!m->waveFile.Open(file, &why)) {
        std::fprintf(stderr, "music: %s\n", why.c_str());
        ErrorBox("WAVEファイルを開くのに失敗");
        return 0;
    }
    m->dwEventNum = 3;
    m->dwBlockSize = 2 * m->waveFile.GetFormat().avgBytesPerSec;
    if (!m->pDirectSound) {
        // No sound device: the game runs without music (the device's own message was shown).
        m->waveFile.Close();
        return 0;
    }
    m->pDSData = m->pDirectSound->CreateStreamBuffer(m->waveFile.GetFormat(), m->dwBlockSize, file);
    if (!m->pDSData) {
        m->waveFile.Close();
        ErrorBox("バッファの作成に失敗");
        return 0;
    }
    m->pDSData->SetVolume(-1200);
    m->BeforePosition = 0;
    m->f_ExitThread = 0;
    try {
        m->hThreadHandle = std::thread([m] { Sound_BGM_SoundBGMThread(m); });
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "music: %s\n", e.what());
        delete m->pDSData;
        m->pDSData = nullptr;
        m->waveFile.Close();
        ErrorBox("スレッドの生成に失敗");
        return 0;
    }
    return 1;
}

void Sound_BGM_SetVolume(ST_SoundBGM* m, long Volume) {
    if (m->pDSData) m->pDSData->SetVolume(Volume);
}

void Sound_BGM_Play(ST_SoundBGM* m) {
    if (m->pDSData) m->pDSData->Play(true);
}

void Sound_BGM_StopAndRelease(ST_SoundBGM* m) {
    m->f_ExitThread = 1;
    if (m->pDSData) m->pDSData->Wake();
    if (m->hThreadHandle.joinable()) m->hThreadHandle.join();
    m->f_ExitThread = 0;
    if (m->pDSData) {
        m->pDSData->Stop();
        delete m->pDSData;
        m->pDSData = nullptr;
    }
    m->waveFile.Close();
}

void Sound_BGM_Block_Copy(ST_SoundBGM* m, int) {
    uint32_t play = 0, W = 0;
    if (!m->pDSData || m->dwBlockSize == 0 || !m->pDSData->GetCurrentPosition(&play, &W)) return;
    const uint32_t From = m->BeforePosition;
    m->BeforePosition = W;
    const uint32_t length = W > From ? W - From : m->dwBlockSize - From + W;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (!m->pDSData->Lock(From, length, &p1, &n1, &p2, &n2)) return;
    FillPart(&m->waveFile, static_cast<uint8_t*>(p1), n1);
    if (p2) FillPart(&m->waveFile, static_cast<uint8_t*>(p2), n2);
    m->pDSData->Unlock(p1, n1, p2, n2);
}

uint32_t Sound_BGM_SoundBGMThread(void* pSoundBGMST_Void) {
    auto* m = static_cast<ST_SoundBGM*>(pSoundBGMST_Void);
    uint32_t T = 0;
    // From offset 0 the first refill fills the whole stream.
    Sound_BGM_Block_Copy(m, 0);
    m->pDSData->Play(true);
    for (;;) {
        if (m->f_ExitThread) {
            m->f_ExitThread = 0;
            return 0;
        }
        const int event = m->pDSData->WaitNotification();
        // With the start and the middle one second apart, a wake-up sooner than 800 ms after
        // the last refill is dropped; the next refill then covers the longer region.
        const uint32_t now = sys::timeGetTime();
        if (now - T < 800u) continue;
        T = now;
        if (event == snd::StreamBuffer::kReachedStart || event == snd::StreamBuffer::kReachedMiddle)
            Sound_BGM_Block_Copy(m, 0);
        else
            return 0;  // the stream stopped, or the thread was told to end
    }
}
