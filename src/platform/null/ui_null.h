// Controls of the headless text layer: every line of text drawn is recorded (string, face,
// place, colour and the size of the target it went into) instead of being rasterised.
//
// Text metrics are fixed so that layouts are exact in tests: a font's line is its cell height;
// a code point below U+0100 advances height / 2 pixels (rounded down), any other advances the
// whole height.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nullui {

struct DrawnText {
    std::string text;    // UTF-8
    std::string family;  // the face the game's face name stands for
    int height = 0, weight = 0;
    int x = 0, y = 0;    // upper-left corner of the line's cell in the target
    uint32_t colour = 0;
    uint32_t targetWidth = 0, targetHeight = 0;  // the render target current at the draw
};

const std::vector<DrawnText>& Drawn();
void ClearDrawn();

}  // namespace nullui
