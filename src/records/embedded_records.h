// The sub-records embedded by value in MainSystem and nowarea: the network and dialog records
// in headers of their own beside this one, the shop and music records here.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "gfx.h"
#include "snd.h"
#include "wave.h"

class CPlane;

namespace snd {
class Buffer;
class Buffer3D;
}  // namespace snd

// Chat log (ChatMessage) and network play (NetWork_Tirvane) records.
#include "records/network_records.h"
// Centre-notice and in-battle text dialogs (ST_NoticeUI, GameTextUI).
#include "records/dialog_records.h"
// Shop screen record. The display planes and the two pictures live from the shop's set-up to
// its release; cursor, button and the orbit's pitch phase run on for the whole run.
struct ST_Shop {
    CPlane* ShopPlaneList;     // the shop's display planes (head of their list), in stock order
    CPlane* ShopCurrentPlane;  // display plane of the selected stock entry
    float ShopRating[5];       // ratings shown (speed, mobility, air, ground, defence), eased
    int ShopRowCount;          // stock entries + 1 when the shop opened: rows of lights drawn
    float ShopYaw, ShopPitch;  // orbit phases of the camera, degrees 0..360
    int ShopCursor;            // 1-based index into ShopStockList of the selected entry
    int ShopButton;            // 0 buy, 1 quit
    int ShopField1;
    int ShopField2;
    gfx::Texture* ShopTexture;           // picture/Shop01.PNG: panels, buttons, digits
    gfx::Texture* ShopNameFrameTexture;  // picture/ShopPlaneNameFrame.PNG
    gfx::Texture* ShopPlaneNameTexture;
};
// The music stream (MainSystem::SoundBGMST). The stream buffer carries its own three
// notifications (start, middle, stopped), which stand for the notify interface and events.
struct ST_SoundBGM {
    snd::Device* pDirectSound = nullptr;  // the run's sound device, given at start-up
    snd::StreamBuffer* pDSData = nullptr; // the stream; null while no track plays
    wave::File waveFile;                  // the open music file
    uint32_t dwEventNum = 0;              // notifications of the stream: 3
    std::thread hThreadHandle;            // the streaming thread
    uint32_t dwBlockSize = 0;             // stream size: two seconds of the file's sound
    std::atomic<int> f_ExitThread{0};     // stop request polled by the streaming thread
    uint32_t BeforePosition = 0;          // stream offset up to which it was last filled
};
