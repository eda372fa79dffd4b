// Text of the generated pictures: FreeType glyphs of the faces fontconfig finds on the machine
// (IPAGothic for Japanese, DejaVu Sans for Latin captions). Characters a Latin face lacks are
// taken from IPAGothic.
#pragma once
#include <string>

#include "image.h"

namespace assetgen {

// Ink box and advance of a line of text, relative to the pen's start on the baseline
// (x to the right, y downwards).
struct TextInk {
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Finds and opens the faces. False, with a message that names the missing font and its Debian
// package, when one is not installed.
bool InitFonts(std::string* error);
void ShutdownFonts();

TextInk MeasureText(const std::string& utf8, const TextStyle& st);
// Draws one line; (x, y) is the baseline point of the left edge, centre or right edge of the
// advance, as st.align says.
void DrawText(Canvas& c, float x, float y, const std::string& utf8, const TextStyle& st);

}  // namespace assetgen
