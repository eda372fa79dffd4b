// The sub-records embedded by value in MainSystem and nowarea. Each area that owns one
// defines it in its own header, included here; until then it stands as an empty record.
#pragma once
#include <cstdint>

#include "gfx.h"

class CPlane;

namespace snd {
class Buffer;
class Buffer3D;
}  // namespace snd

// Chat log (ChatMessage) and network play (NetWork_Tirvane) records.
#include "network/network_records.h"
// Centre-notice and in-battle text dialogs (ST_NoticeUI, GameTextUI).
#include "render/dialog_records.h"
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
// Streamed music state (ST_SoundBGM).
#include "core/music.h"
