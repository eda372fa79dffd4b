// RGBA canvas of the asset generator: every picture of the data tree is drawn on one of these
// and encoded to PNG or JPG bytes. Colours are straight (not premultiplied) RGBA.
//
// Drawing happens in local coordinates: a canvas has an origin and a clip rectangle, so that
// an atlas cell can be drawn as if it were a picture of its own (see CellScope). Rectangles
// are half-open, [x0, x1) x [y0, y1), the way the game's texel cells read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba RGBA(int r, int g, int b, int a = 255) {
  return Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
              static_cast<uint8_t>(a)};
}
// The same colour with another alpha.
constexpr Rgba WithAlpha(Rgba c, int a) { return RGBA(c.r, c.g, c.b, a); }
// Linear mix of two colours, t = 0 gives a, t = 1 gives b.
Rgba Mix(Rgba a, Rgba b, float t);

constexpr Rgba kWhite = RGBA(255, 255, 255);
constexpr Rgba kTransparent = RGBA(0, 0, 0, 0);

struct Pt {
  float x = 0, y = 0;
};
using Poly = std::vector<Pt>;

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
  Rect Inset(int d) const { return Rect{x0 + d, y0 + d, x1 - d, y1 - d}; }
};

enum class Align { kLeft, kCenter, kRight };

// Which fonts text is drawn with (fonts.h finds them through fontconfig).
enum class Face {
  kGothic,    // IPAGothic: Japanese
  kSans,      // DejaVu Sans
  kSansBold,  // DejaVu Sans Bold
};

struct TextStyle {
  Face face = Face::kSansBold;
  float px = 12;          // em size in pixels
  Rgba color = kWhite;
  Align align = Align::kCenter;
  float embolden = 0;     // extra stroke width in pixels (IPAGothic has no bold face)
  float spacing = 0;      // extra advance between characters in pixels
};

// What the texels that were left fully transparent become when a picture is finished.
enum class KeyMode {
  kBlack,    // opaque black: the colour key of almost every texture
  kMagenta,  // opaque magenta (255, 0, 255): Title1 and Option
  kKeep,     // left as drawn (terrain overlays keep their colour under alpha 0)
  kNone,     // no key at all: nothing is changed, pure black included
};

class Canvas {
 public:
  Canvas(int w, int h, Rgba fill = kTransparent);

  int width() const { return w_; }
  int height() const { return h_; }
  // Absolute texel access, no origin or clip.
  Rgba Get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void Put(int x, int y, Rgba c) { px_[static_cast<size_t>(y) * w_ + x] = c; }
  const std::vector<Rgba>& pixels() const { return px_; }

  // Origin and clip, in absolute texels. The clip is intersected with the canvas.
  void SetOrigin(int x, int y) { ox_ = x; oy_ = y; }
  void SetClip(Rect r);
  void ResetView();
  Rect clip() const { return clip_; }
  int origin_x() const { return ox_; }
  int origin_y() const { return oy_; }

  // --- drawing, local coordinates, source-over blending unless said otherwise ---
  void Plot(int x, int y, Rgba c, float coverage = 1);  // one texel
  void Fill(Rgba c);                                   // replaces every texel of the clip
  void SetRect(Rect r, Rgba c);                        // replaces
  void FillRect(Rect r, Rgba c);                       // blends
  void FrameRect(Rect r, int thickness, Rgba c);       // border inside r
  void FillRoundRect(Rect r, float radius, Rgba c);
  void FrameRoundRect(Rect r, float radius, float thickness, Rgba c);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void Polygon(const Poly& p, Rgba c);                 // antialiased, non-zero winding
  void Polygons(const std::vector<Poly>& ps, Rgba c);  // union of several, drawn once
  void Circle(float cx, float cy, float r, Rgba c);
  void Ring(float cx, float cy, float r_in, float r_out, Rgba c);
  // Vertical gradient (top to bottom) or horizontal gradient (left to right).
  void VGradient(Rect r, Rgba top, Rgba bottom);
  void HGradient(Rect r, Rgba left, Rgba right);
  // Blends f(x + 0.5, y + 0.5) over every texel of r (local coordinates).
  void Shade(Rect r, const std::function<Rgba(float, float)>& f);
  // Blends a whole canvas with its top-left at (x, y); optionally mirrored.
  void Blit(const Canvas& src, int x, int y, bool flip_x = false, bool flip_y = false);
  // Replaces: copies a rectangle of src (absolute) to (x, y).
  void Copy(const Canvas& src, Rect from, int x, int y);

  // Text; (x, y) is the pen position on the baseline for the left edge, centre or right edge.
  void Text(float x, float y, const std::string& utf8, const TextStyle& st);
  // Text fitted into r: centred vertically on its ink, aligned horizontally with `pad` texels
  // of margin, the size shrunk until the text fits the width.
  void TextBox(Rect r, const std::string& utf8, TextStyle st, int pad = 1);

  // Finishing: texels with alpha > 0 that are pure black become (1, 1, 1) (pure black is the
  // colour key) and, under the magenta key, pure magenta becomes (254, 0, 254); texels with
  // alpha 0 become the key colour (opaque) as `mode` says.
  void Finish(KeyMode mode);

  std::vector<uint8_t> EncodePng() const;
  std::vector<uint8_t> EncodeJpg(int quality) const;

 private:
  void Blend(int ax, int ay, Rgba c, float coverage);  // absolute texel, clipped
  void FillCoverage(const std::vector<Poly>& ps, Rgba c);

  int w_, h_;
  std::vector<Rgba> px_;
  int ox_ = 0, oy_ = 0;
  Rect clip_;
};

// Draws an atlas cell in its own coordinates: origin at the cell's corner, clip to the cell.
class CellScope {
 public:
  CellScope(Canvas& c, Rect cell) : c_(c), ox_(c.origin_x()), oy_(c.origin_y()), clip_(c.clip()) {
    c.SetOrigin(cell.x0, cell.y0);
    c.SetClip(cell);
  }
  ~CellScope() {
    c_.SetOrigin(ox_, oy_);
    c_.SetClip(clip_);
  }
  CellScope(const CellScope&) = delete;
  CellScope& operator=(const CellScope&) = delete;

 private:
  Canvas& c_;
  int ox_, oy_;
  Rect clip_;
};

// Deterministic noise for textures (our own hash; never the C library's rand).
float Hash01(int x, int y, uint32_t seed);                   // 0..1
float ValueNoise(float x, float y, uint32_t seed);           // smooth, 0..1
float Fbm(float x, float y, uint32_t seed, int octaves);     // 0..1
// Noise that wraps with the given integer period (for tiling terrain cells).
float TileNoise(float x, float y, int period, uint32_t seed);
float TileFbm(float x, float y, int period, uint32_t seed, int octaves);

}  // namespace assetgen
