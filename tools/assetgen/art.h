// Drawing pieces that several pictures share: panels, digit strips, plane outlines, glows, and
// the names of the plane kinds.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

// Text styles of the pictures: a bold Latin face, and the Japanese face slightly emboldened.
inline TextStyle Bold(float px, Align align = Align::kCenter, Rgba color = kWhite) {
  TextStyle st;
  st.face = Face::kSansBold;
  st.px = px;
  st.align = align;
  st.color = color;
  return st;
}

inline TextStyle Gothic(float px, Align align = Align::kCenter, Rgba color = kWhite) {
  TextStyle st = Bold(px, align, color);
  st.face = Face::kGothic;
  st.embolden = 0.5f;
  return st;
}

constexpr int kPlaneKindCount = 12;

// Name of plane kind 0..11 as the captions and name plates show it.
const char* PlaneName(int kind);
// A short role line for the plane kind ("FIGHTER", "ATTACKER", ...).
const char* PlaneRole(int kind);

// Top view of plane kind 0..11, nose towards -y, as polygons in a box of half-size 1
// (x -1..1 across the wings, y -1..1 from nose to tail).
std::vector<Poly> PlaneOutline(int kind);
// The outline placed on a picture: centre, half-length in texels, turn in degrees clockwise
// (0 = nose up).
std::vector<Poly> PlaceOutline(const std::vector<Poly>& outline, float cx, float cy, float half,
                               float deg);

// A panel: rounded fill and a border inside r.
void Panel(Canvas& c, Rect r, Rgba fill, Rgba border, float radius = 4, float thickness = 2);
// Corner brackets inside r, each arm `len` long.
void CornerBrackets(Canvas& c, Rect r, int len, int thickness, Rgba color);

// Digits 0..count-1 drawn with a font, digit d fitted into cell(d); digit 10 (when count is 11)
// is the separator `sep`.
void FontDigits(Canvas& c, const std::function<Rect(int)>& cell, int count, TextStyle st,
                const char* sep = ":");
// A blocky seven-segment digit on whole texels, for the point-sampled HUD.
void SegmentDigit(Canvas& c, Rect cell, int digit, Rgba color);

// A soft round glow: alpha = a * (1 - d / r) ^ power.
void Glow(Canvas& c, float cx, float cy, float r, Rgba color, float power);

}  // namespace assetgen
