// The head-up display atlas picture/hud1.PNG (1024 x 1024): one table of cells, each with its
// texel rectangle and the function that draws it.
#pragma once
#include <vector>

#include "image.h"

namespace assetgen {

constexpr int kHudAtlasSize = 1024;

struct HudCell {
  const char* name;
  Rect rect;  // texels, half-open: [x0, x1) x [y0, y1)
  // Draws the cell in cell coordinates: (0, 0) is the cell's corner, drawing is clipped to it.
  void (*draw)(Canvas& c, int w, int h);
};

// Every cell of the atlas, in drawing order.
const std::vector<HudCell>& HudCells();
// The finished atlas picture (before the colour key is applied).
Canvas DrawHudAtlas();

// Pitch ladder strip: pitch theta stands at texel row 501.5 + 4 * theta.
float PitchLadderRow(float theta_deg);

}  // namespace assetgen
