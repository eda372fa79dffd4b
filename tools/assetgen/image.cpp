/*
 * Draws pictures into an array of RGBA texels in memory, encodes them as PNG or JPG bytes, and
 * supplies repeatable noise. Drawing calls take coordinates relative to the origin (ox_, oy_),
 * shift them, and cut them to clip_, which is kept in absolute texels. Round shapes and gradients
 * run through Shade, lines and polygons through FillCoverage, and both end in Blend; Fill, SetRect
 * and Copy overwrite instead. Finish replaces transparency with a key colour, so it belongs after
 * the last drawing call and before encoding. The noise functions keep no state: equal arguments
 * give equal values.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

#include "fonts.h"

// The writer is compiled here, with internal linkage so it cannot clash with another copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetgen {

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Clamping comes before the cast, so values out of range saturate instead of wrapping; halves
// round up, 127.5 to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// PNG settings, fixed before any encoding starts (pictures are encoded on several threads).
// Rows are written unfiltered: the game then decodes each row by copying it, which halves the
// time its start-up spends decoding pictures, for about five per cent more bytes.
const bool kPngSettings = [] {
  // With STB_IMAGE_WRITE_STATIC these are variables of this source file alone, so a copy of the
  // writer compiled elsewhere does not see them.
  stbi_write_png_compression_level = 6;
  stbi_write_force_png_filter = 0;
  return true;
}();

// Write callback for stb. The encoder may hand over a file in several pieces, so each is appended
// to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

// Alpha is interpolated like the colours, without premultiplying. A t outside 0..1 gives one of
// the end colours; 100 and 200 at t = 0.25 give 125.
Rgba Mix(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  auto m = [t](uint8_t x, uint8_t y) { return ToByte(x + (static_cast<float>(y) - x) * t); };
  return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {
  clip_ = Rect{0, 0, w, h};
}

// Takes absolute texels, not shifted by the origin. The far edges are clamped to no less than the
// near ones, so a reversed or outside rectangle becomes an empty clip: on a canvas 100 wide, x0 =
// 120 gives 100..100.
void Canvas::SetClip(Rect r) {
  clip_.x0 = std::clamp(r.x0, 0, w_);
  clip_.y0 = std::clamp(r.y0, 0, h_);
  clip_.x1 = std::clamp(r.x1, clip_.x0, w_);
  clip_.y1 = std::clamp(r.y1, clip_.y0, h_);
}

void Canvas::ResetView() {
  ox_ = oy_ = 0;
  clip_ = Rect{0, 0, w_, h_};
}

// Source-over blending with straight alpha, at absolute coordinates. Coverage scales the source
// alpha: alpha 128 over alpha 128 gives 192, and over an empty texel the source colour stays as it
// is.
void Canvas::Blend(int ax, int ay, Rgba c, float coverage) {
  if (ax < clip_.x0 || ax >= clip_.x1 || ay < clip_.y0 || ay >= clip_.y1) return;
  float a = (c.a / 255.0f) * Clamp01(coverage);
  if (a <= 0) return;
  Rgba& d = px_[static_cast<size_t>(ay) * w_ + ax];
  if (a >= 1) {
    d = Rgba{c.r, c.g, c.b, 255};
    return;
  }
  float da = d.a / 255.0f;
  float oa = a + da * (1 - a);
  // Colours are weighted by their alpha and divided by the result's alpha. oa is at least a, which
  // is above 0 here, so the division is defined.
  auto ch = [&](uint8_t s, uint8_t t) { return ToByte((s * a + t * da * (1 - a)) / oa); };
  d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), ToByte(oa * 255)};
}

void Canvas::Plot(int x, int y, Rgba c, float coverage) { Blend(x + ox_, y + oy_, c, coverage); }

// Replaces texels, alpha included, within the clip only, so a transparent colour erases.
void Canvas::Fill(Rgba c) {
  for (int y = clip_.y0; y < clip_.y1; ++y)
    for (int x = clip_.x0; x < clip_.x1; ++x) Put(x, y, c);
}

// Overwrites where FillRect blends: a translucent c is stored as given, whatever lay beneath.
void Canvas::SetRect(Rect r, Rgba c) {
  int x0 = std::max(r.x0 + ox_, clip_.x0), x1 = std::min(r.x1 + ox_, clip_.x1);
  int y0 = std::max(r.y0 + oy_, clip_.y0), y1 = std::min(r.y1 + oy_, clip_.y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(x, y, c);
}

void Canvas::FillRect(Rect r, Rgba c) {
  int x0 = std::max(r.x0 + ox_, clip_.x0), x1 = std::min(r.x1 + ox_, clip_.x1);
  int y0 = std::max(r.y0 + oy_, clip_.y0), y1 = std::min(r.y1 + oy_, clip_.y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(x, y, c, 1);
}

void Canvas::FrameRect(Rect r, int t, Rgba c) {
  FillRect(Rect{r.x0, r.y0, r.x1, r.y0 + t}, c);
  FillRect(Rect{r.x0, r.y1 - t, r.x1, r.y1}, c);
  // The side strips leave out the rows of the top and bottom strips, so a translucent colour is
  // not blended twice at the corners. This holds while r is at least 2t high and wide.
  FillRect(Rect{r.x0, r.y0 + t, r.x0 + t, r.y1 - t}, c);
  FillRect(Rect{r.x1 - t, r.y0 + t, r.x1, r.y1 - t}, c);
}

namespace {

// Signed distance from a point to a rounded rectangle (negative inside).
float RoundRectDistance(float px, float py, Rect r, float radius) {
  float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
  float hw = r.w() * 0.5f, hh = r.h() * 0.5f;
  // Capped at half the shorter side, so an oversized radius gives a capsule or a circle.
  radius = std::min({radius, hw, hh});
  float qx = std::fabs(px - cx) - (hw - radius);
  float qy = std::fabs(py - cy) - (hh - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The root measures outside the corner centres, the min term inside. For a 20 x 10 rectangle
  // with radius 4, the centre has q = (-6, -1) and gives 0 - 1 - 4 = -5, the distance to the
  // nearest edge.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

void Canvas::FillRoundRect(Rect r, float radius, Rgba c) {
  Shade(r, [&](float x, float y) {
    float d = RoundRectDistance(x, y, r, radius);
    // The edge fades over one texel. Straight sides stay sharp, because texel centres lie half a
    // texel from them: d = -0.5 gives full coverage, d = 0.5 none.
    return WithAlpha(c, ToByte(c.a * Clamp01(0.5f - d)));
  });
}

void Canvas::FrameRoundRect(Rect r, float radius, float t, Rgba c) {
  Shade(r, [&](float x, float y) {
    float d = RoundRectDistance(x, y, r, radius);
    // The first factor cuts at the outer edge, the second at depth t. With t = 1 the centre at d =
    // -0.5 is covered fully and the one at d = -1.5 not at all.
    float cov = Clamp01(0.5f - d) * Clamp01(d + t + 0.5f);
    return WithAlpha(c, ToByte(c.a * cov));
  });
}

// Draws a quad centred on the segment, with flat ends at the end points; a segment of no length
// draws nothing. A horizontal line of width 2 at y = 10 fills rows 9 and 10, while width 1 there
// half covers both.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Canvas::Polygon(const Poly& p, Rgba c) { FillCoverage({p}, c); }

void Canvas::Polygons(const std::vector<Poly>& ps, Rgba c) { FillCoverage(ps, c); }

// Scan conversion with four sub-scanlines per texel row and exact horizontal coverage; the
// winding of all polygons is counted together, so overlapping parts of a union are blended
// once. Polygons of either orientation are made positive first.
void Canvas::FillCoverage(const std::vector<Poly>& input, Rgba c) {
  std::vector<Poly> ps;
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
  for (const Poly& p : input) {
    if (p.size() < 3) continue;
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const Pt& a = p[i];
      const Pt& b = p[(i + 1) % p.size()];
      // Sums twice the signed area; only its sign is used.
      area += a.x * b.y - b.x * a.y;
    }
    Poly q;
    q.reserve(p.size());
    for (const Pt& v : p) q.push_back(Pt{v.x + ox_, v.y + oy_});
    // Without this, overlapping polygons of opposite direction would sum to winding 0 and leave a
    // hole. It also means a hole cannot be cut by reversing an inner polygon.
    if (area < 0) std::reverse(q.begin(), q.end());
    for (const Pt& v : q) {
      minx = std::min(minx, v.x);
      maxx = std::max(maxx, v.x);
      miny = std::min(miny, v.y);
      maxy = std::max(maxy, v.y);
    }
    ps.push_back(std::move(q));
  }
  if (ps.empty()) return;
  int bx0 = std::max(clip_.x0, static_cast<int>(std::floor(minx)));
  int bx1 = std::min(clip_.x1, static_cast<int>(std::ceil(maxx)) + 1);
  int by0 = std::max(clip_.y0, static_cast<int>(std::floor(miny)));
  int by1 = std::min(clip_.y1, static_cast<int>(std::ceil(maxy)) + 1);
  if (bx0 >= bx1 || by0 >= by1) return;
  constexpr int kSub = 4;
  std::vector<float> acc(static_cast<size_t>(bx1 - bx0));
  struct Cross {
    float x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = by0; y < by1; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int s = 0; s < kSub; ++s) {
      // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the row.
      float sy = y + (s + 0.5f) / kSub;
      xs.clear();
      for (const Poly& p : ps) {
        for (size_t i = 0; i < p.size(); ++i) {
          const Pt& a = p[i];
          const Pt& b = p[(i + 1) % p.size()];
          // Horizontal edges never cross a sub-scanline, and the slope below would divide by zero.
          if (a.y == b.y) continue;
          bool down = b.y > a.y;
          float ylo = down ? a.y : b.y, yhi = down ? b.y : a.y;
          // The half-open range counts a vertex shared by two edges once, so the windings along a
          // sub-scanline return to zero.
          if (sy < ylo || sy >= yhi) continue;
          float x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
          xs.push_back(Cross{x, down ? 1 : -1});
        }
      }
      std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].dir;
        if (wind == 0) continue;
        float xa = std::max(xs[i].x, static_cast<float>(bx0));
        float xb = std::min(xs[i + 1].x, static_cast<float>(bx1));
        if (xb <= xa) continue;
        for (int px = static_cast<int>(std::floor(xa)); px < xb && px < bx1; ++px) {
          // Each sub-scanline adds up to a quarter. A span from 2.25 to 4.5 adds 0.1875 to texel
          // 2, 0.25 to texel 3 and 0.125 to texel 4.
          float ov = std::min(xb, px + 1.0f) - std::max(xa, static_cast<float>(px));
          if (ov > 0) acc[px - bx0] += ov / kSub;
        }
      }
    }
    // Blending waits until all four sub-scanlines are summed, so each texel is blended once per
    // call.
    for (int x = bx0; x < bx1; ++x)
      if (acc[x - bx0] > 0) Blend(x, y, c, acc[x - bx0]);
  }
}

void Canvas::Circle(float cx, float cy, float r, Rgba c) {
  // One texel of margin leaves room for the soft edge; Shade cuts the box to the clip.
  Rect box{static_cast<int>(std::floor(cx - r - 1)), static_cast<int>(std::floor(cy - r - 1)),
           static_cast<int>(std::ceil(cx + r + 1)), static_cast<int>(std::ceil(cy + r + 1))};
  Shade(box, [&](float x, float y) {
    float d = std::hypot(x - cx, y - cy);
    return WithAlpha(c, ToByte(c.a * Clamp01(r - d + 0.5f)));
  });
}

void Canvas::Ring(float cx, float cy, float r_in, float r_out, Rgba c) {
  Rect box{static_cast<int>(std::floor(cx - r_out - 1)), static_cast<int>(std::floor(cy - r_out - 1)),
           static_cast<int>(std::ceil(cx + r_out + 1)), static_cast<int>(std::ceil(cy + r_out + 1))};
  Shade(box, [&](float x, float y) {
    float d = std::hypot(x - cx, y - cy);
    float cov = std::min(Clamp01(r_out - d + 0.5f), Clamp01(d - r_in + 0.5f));
    return WithAlpha(c, ToByte(c.a * cov));
  });
}

void Canvas::VGradient(Rect r, Rgba top, Rgba bottom) {
  // Dividing by rows minus one makes the first row exactly top and the last exactly bottom: with
  // 11 rows, row 5 gets t = 0.5. The max keeps a single row from dividing by zero.
  float h = static_cast<float>(std::max(1, r.h() - 1));
  Shade(r, [&](float, float y) { return Mix(top, bottom, (y - 0.5f - r.y0) / h); });
}

void Canvas::HGradient(Rect r, Rgba left, Rgba right) {
  float w = static_cast<float>(std::max(1, r.w() - 1));
  Shade(r, [&](float x, float) { return Mix(left, right, (x - 0.5f - r.x0) / w); });
}

void Canvas::Shade(Rect r, const std::function<Rgba(float, float)>& f) {
  int x0 = std::max(r.x0 + ox_, clip_.x0), x1 = std::min(r.x1 + ox_, clip_.x1);
  int y0 = std::max(r.y0 + oy_, clip_.y0), y1 = std::min(r.y1 + oy_, clip_.y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // f receives the texel's centre in the caller's coordinates, with the origin taken off
      // again, and runs only for texels inside the clip.
      Rgba c = f(x - ox_ + 0.5f, y - oy_ + 0.5f);
      if (c.a) Blend(x, y, c, 1);
    }
}

void Canvas::Blit(const Canvas& src, int x, int y, bool flip_x, bool flip_y) {
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx) {
      // Flipping mirrors the texel read, not the place written; both flips together turn the
      // picture by half a turn.
      Rgba c = src.Get(flip_x ? src.width() - 1 - sx : sx, flip_y ? src.height() - 1 - sy : sy);
      if (c.a) Blend(x + sx + ox_, y + sy + oy_, c, 1);
    }
}

// Unlike Blit, this carries transparent texels over too, replacing what was there.
void Canvas::Copy(const Canvas& src, Rect from, int x, int y) {
  for (int sy = from.y0; sy < from.y1; ++sy)
    for (int sx = from.x0; sx < from.x1; ++sx) {
      int ax = x + (sx - from.x0) + ox_, ay = y + (sy - from.y0) + oy_;
      if (ax < clip_.x0 || ax >= clip_.x1 || ay < clip_.y0 || ay >= clip_.y1) continue;
      Put(ax, ay, src.Get(sx, sy));
    }
}

void Canvas::Text(float x, float y, const std::string& utf8, const TextStyle& st) {
  DrawText(*this, x, y, utf8, st);
}

void Canvas::TextBox(Rect r, const std::string& utf8, TextStyle st, int pad) {
  // Fitting and placing use the ink box, not the advance, so side bearings do not push the text
  // off centre.
  TextInk ink = MeasureText(utf8, st);
  float avail = static_cast<float>(r.w() - 2 * pad);
  float availh = static_cast<float>(r.h() - 2 * pad);
  // Shrink until both the width and the ink height fit.
  for (int i = 0; i < 40 && (ink.x1 - ink.x0 > avail || ink.y1 - ink.y0 > availh) && st.px > 4;
       ++i) {
    float k = std::min(avail / std::max(1.0f, ink.x1 - ink.x0),
                       availh / std::max(1.0f, ink.y1 - ink.y0));
    // The factor of at most 0.97 and the floor make the size fall every round: ink 100 wide in a
    // space of 80 takes 13 px to 10. At 4 px shrinking stops, and the text is drawn even if it
    // still does not fit.
    st.px = std::max(4.0f, std::floor(st.px * std::min(k, 0.97f)));
    ink = MeasureText(utf8, st);
  }
  float w = ink.x1 - ink.x0;
  float pen;
  switch (st.align) {
    case Align::kLeft: pen = r.x0 + pad - ink.x0; break;
    case Align::kRight: pen = r.x1 - pad - ink.x1; break;
    default: pen = (r.x0 + r.x1) * 0.5f - w * 0.5f - ink.x0; break;
  }
  // Centres the ink vertically: in rows 0..20, ink from -9 to 1 puts the baseline at 14, so the
  // ink covers 5..15.
  float base = (r.y0 + r.y1) * 0.5f - (ink.y0 + ink.y1) * 0.5f;
  TextStyle left = st;
  // The alignment is already in pen; passing it on would apply it twice.
  left.align = Align::kLeft;
  DrawText(*this, std::round(pen), std::round(base), utf8, left);
}

// Run it once per picture: key texels come out opaque, so a second run would take them for drawn
// colour and change black to (1, 1, 1) or magenta to (254, 0, 254).
void Canvas::Finish(KeyMode mode) {
  if (mode == KeyMode::kNone) return;
  for (Rgba& p : px_) {
    if (p.a > 0) {
      // Drawn texels that happen to equal a key colour move one step away from it, so they are not
      // keyed out. Black is moved in magenta mode too.
      if (p.r == 0 && p.g == 0 && p.b == 0) p = Rgba{1, 1, 1, p.a};
      if (mode == KeyMode::kMagenta && p.r == 255 && p.g == 0 && p.b == 255) p.r = p.b = 254;
    } else if (mode == KeyMode::kBlack) {
      p = RGBA(0, 0, 0, 255);
    } else if (mode == KeyMode::kMagenta) {
      p = RGBA(255, 0, 255, 255);
    }
  }
}

std::vector<uint8_t> Canvas::EncodePng() const {
  std::vector<uint8_t> out;
  // Passes the texels as they lie in memory, which needs Rgba to be four packed bytes in the order
  // r, g, b, a.
  stbi_write_png_to_func(AppendBytes, &out, w_, h_, 4, px_.data(), w_ * 4);
  return out;
}

std::vector<uint8_t> Canvas::EncodeJpg(int quality) const {
  // Alpha is dropped, not blended against a background: a transparent texel shows its stored
  // colour.
  std::vector<uint8_t> rgb(static_cast<size_t>(w_) * h_ * 3);
  for (size_t i = 0; i < px_.size(); ++i) {
    rgb[i * 3] = px_[i].r;
    rgb[i * 3 + 1] = px_[i].g;
    rgb[i * 3 + 2] = px_[i].b;
  }
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(AppendBytes, &out, w_, h_, 3, rgb.data(), quality);
  return out;
}

// --- noise ---

namespace {

// Every step can be undone (xor-shifts and odd multipliers), so different inputs never share a
// result.
uint32_t Mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float Hash01(int x, int y, uint32_t seed) {
  // y is mixed with the seed before x joins, so swapping x and y gives a different value. Unsigned
  // arithmetic lets negative coordinates wrap.
  uint32_t h = Mix32(static_cast<uint32_t>(x) * 0x9E3779B1U ^ Mix32(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
  // The upper 24 bits fit a float exactly, so the result stays below 1.
  return (h >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, uint32_t seed) {
  // floor, unlike a plain cast, keeps cells even across zero: x = -0.25 lies in cell -1 at 0.75.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = Smooth(x - ix), fy = Smooth(y - iy);
  float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave has its own seed, so the lattices do not line up at the origin.
    sum += amp * ValueNoise(x, y, seed + i * 101);
    norm += amp;
    x *= 2;
    y *= 2;
    amp *= 0.5f;
  }
  // Dividing by the summed amplitudes (0.875 for three octaves) keeps the range of one octave.
  // octaves must be at least 1, or this is 0 / 0.
  return sum / norm;
}

float TileNoise(float x, float y, int period, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = Smooth(x - ix), fy = Smooth(y - iy);
  // The second modulo brings negative cells into range: with period 4, -1 becomes 3 and 4 becomes
  // 0, so the last cell blends into the first and the edges meet.
  auto w = [period](int v) { return ((v % period) + period) % period; };
  float a = Hash01(w(ix), w(iy), seed), b = Hash01(w(ix + 1), w(iy), seed);
  float c = Hash01(w(ix), w(iy + 1), seed), d = Hash01(w(ix + 1), w(iy + 1), seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float TileFbm(float x, float y, int period, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * TileNoise(x, y, period, seed + i * 101);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so every octave repeats over the same distance:
    // with period 4, a step of 4 is 8 in the second octave, whose period is 8.
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

}  // namespace assetgen
