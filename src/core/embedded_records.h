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
// Shop screen record.
struct ST_Shop {
    CPlane* ShopPlaneList;  // the shop's display planes (head of their list)
    int ShopCurrentPlane;
    int ShopCursor;
    int ShopButton;
    int ShopField1;
    int ShopField2;
    gfx::Texture* ShopPlaneNameTexture;
};
// Streamed music state (ST_SoundBGM).
#include "core/music.h"
