// The pictures loaded at start-up besides the HUD atlas: terrain atlases, the battle textures
// (shadow, lights, sky, explosions, target boxes, weapon icons, clouds, name plates, burner),
// the options panel, the loading caption and the ground objects' skin.
//
// Most of them are drawn light or white, because the game tints them with vertex colours;
// glows and puffs carry their shape in alpha.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art.h"
#include "generators.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float SmoothStep(float a, float b, float x) {
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }
Rgba Scale(Rgba c, float k) { return Rgba{Byte(c.r * k), Byte(c.g * k), Byte(c.b * k), c.a}; }


// ---------------------------------------------------------------------------------------------
// Terrain atlases: 4 x 4 cells of 128 x 128 texels; a tile samples its cell inset by one texel.
//
//   cells 0..3    ground of the kind, four variants of the same brightness (they differ only
//                 in their noise, so neighbouring tiles of different variants show no step),
//                 opaque (base layer or single texture)
//   cells 4..7    the ground with an alpha mask (opaque in the sea's atlas, which is never an
//                 upper layer), for the upper layer of a blended tile:
//                 4 edge (upper half covered), 5 outer corner (upper left), 6 inner corner
//                 (all but the lower right), 7 diagonal (upper left half)
//   cells 8..11   scattered patches with alpha, sparse to dense (8..10), 11 a band across
//   cells 12..15  special grounds of the kind, opaque
//
// Texels under alpha 0 keep the ground's colour, so filtering at a blend edge does not darken.
// Noise repeats every 128 texels, so a cell tiles with itself without a seam.
// ---------------------------------------------------------------------------------------------

constexpr int kCell = 128;

enum Terrain { kSea, kGreen, kSand, kCity, kRock };

Rgba SeaColor(float x, float y, int variant, uint32_t seed) {
  float n = TileFbm(x / 32, y / 32, 4, seed, 4);
  float w = TileFbm(x / 8, y / 16, 16, seed + 7, 2);
  Rgba deep = RGBA(18, 58, 112), mid = RGBA(30, 88, 150);
  switch (variant) {
    case 12: deep = RGBA(30, 120, 150); mid = RGBA(70, 170, 180); break;   // shallows
    case 13: deep = RGBA(40, 110, 130); mid = RGBA(120, 170, 150); break;  // reef
    case 15: deep = RGBA(10, 36, 80); mid = RGBA(18, 56, 110); break;      // deep water
    default: break;
  }
  Rgba c = Mix(deep, mid, n);
  float crest = SmoothStep(0.68f, 0.76f, w);
  if (variant == 14) crest = SmoothStep(0.55f, 0.65f, w);  // whitecaps
  return Mix(c, RGBA(190, 215, 235), crest * (variant == 14 ? 0.75f : 0.18f));
}

Rgba GreenColor(float x, float y, int variant, uint32_t seed) {
  float a = TileFbm(x / 16, y / 16, 8, seed, 4);
  float fine = TileNoise(x / 2, y / 2, 64, seed + 3);
  Rgba c = Mix(RGBA(52, 98, 36), RGBA(96, 142, 58), a);
  c = Scale(c, 0.9f + 0.2f * fine);
  switch (variant) {
    case 12: {  // fields in strips
      int strip = static_cast<int>(y) / 32;
      Rgba f[4] = {RGBA(120, 150, 60), RGBA(150, 140, 70), RGBA(80, 130, 50), RGBA(170, 160, 90)};
      c = Mix(c, f[strip & 3], 0.7f);
      if (static_cast<int>(y) % 32 < 2) c = RGBA(90, 80, 50);
      break;
    }
    case 13: {  // forest
      float t = TileFbm(x / 6, y / 6, 21, seed + 11, 3);
      c = Mix(RGBA(24, 60, 26), RGBA(46, 90, 40), t);
      break;
    }
    case 14: {  // farmland checker
      int cx = static_cast<int>(x) / 32, cy = static_cast<int>(y) / 32;
      float h = Hash01(cx, cy, seed + 5);
      c = Mix(c, h < 0.33f ? RGBA(150, 130, 70) : (h < 0.66f ? RGBA(110, 150, 60) : RGBA(70, 110, 40)), 0.6f);
      if (static_cast<int>(x) % 32 < 1 || static_cast<int>(y) % 32 < 1) c = RGBA(120, 110, 80);
      break;
    }
    case 15: c = Mix(c, RGBA(140, 170, 80), 0.4f); break;  // meadow
    default: break;
  }
  return c;
}

Rgba SandColor(float x, float y, int variant, uint32_t seed) {
  float a = TileFbm(x / 16, y / 16, 8, seed, 4);
  float fine = TileNoise(x / 1.5f, y / 1.5f, 85, seed + 3);
  Rgba c = Mix(RGBA(196, 176, 128), RGBA(224, 206, 156), a);
  c = Scale(c, 0.95f + 0.08f * fine);
  switch (variant) {
    case 12: {  // dunes
      float r = std::sin((y + 10 * TileFbm(x / 32, y / 32, 4, seed + 9, 2)) * 2 * kPi / 16);
      c = Scale(c, 0.9f + 0.1f * r);
      break;
    }
    case 13: c = Mix(c, RGBA(150, 130, 96), SmoothStep(20, 120, y)); break;  // wet beach
    case 14: c = Mix(c, RGBA(214, 160, 100), 0.4f); break;                   // dry desert
    case 15: {  // pebbles
      float p = TileNoise(x / 3, y / 3, 42, seed + 13);
      if (p > 0.7f) c = Scale(c, 0.75f);
      break;
    }
    default: break;
  }
  return c;
}

Rgba CityColor(float x, float y, int variant, uint32_t seed) {
  int ix = static_cast<int>(x), iy = static_cast<int>(y);
  float fine = TileNoise(x / 2, y / 2, 64, seed + 3);
  Rgba asphalt = Scale(RGBA(92, 94, 98), 0.92f + 0.1f * fine);
  if (variant == 12) {  // runway along y, with its centre line and edge marks
    if (ix < 24 || ix >= 104) return Mix(RGBA(90, 120, 60), RGBA(110, 140, 70), fine);
    Rgba c = Scale(RGBA(80, 82, 86), 0.95f + 0.08f * fine);
    if (ix >= 62 && ix < 66 && (iy % 32) < 18) c = RGBA(235, 235, 225);
    if (ix < 27 || ix >= 101) c = RGBA(230, 230, 220);
    return c;
  }
  int block = variant == 13 ? 32 : (variant == 14 ? 16 : 32);
  int road = variant == 14 ? 3 : 5;
  int bx = ix / block, by = iy / block, lx = ix % block, ly = iy % block;
  if (lx < road || ly < road) {
    Rgba c = asphalt;
    if (road >= 5 && (lx == 2 || ly == 2) && ((ix + iy) % 8) < 4) c = RGBA(200, 200, 170);
    return c;
  }
  float h = Hash01(bx, by, seed + static_cast<uint32_t>(variant));
  Rgba roof;
  if (variant == 15) roof = Mix(RGBA(150, 140, 120), RGBA(180, 170, 150), h);           // industry
  else if (variant == 14) roof = h < 0.5f ? RGBA(160, 80, 60) : RGBA(120, 110, 100);  // houses
  else roof = Mix(RGBA(120, 124, 130), RGBA(200, 196, 186), h);
  // Buildings cast a dark edge on their lower right.
  int inner = block - road;
  int ex = lx - road, ey = ly - road;
  float k = 1.0f;
  if (ex > inner - 4 || ey > inner - 4) k = 0.7f;
  if (variant == 13 && ((ex / 4 + ey / 4) % 2 == 0)) k *= 0.92f;  // window grid downtown
  if (h < 0.12f && variant != 13) roof = Mix(RGBA(70, 120, 50), RGBA(90, 140, 60), fine);  // park
  return Scale(roof, k * (0.95f + 0.08f * fine));
}

Rgba RockColor(float x, float y, int variant, uint32_t seed) {
  float a = TileFbm(x / 16, y / 16, 8, seed, 5);
  float crack = std::fabs(TileFbm(x / 24, y / 24, 5, seed + 17, 3) - 0.5f);
  Rgba c = Mix(RGBA(96, 88, 78), RGBA(150, 140, 124), a);
  if (crack < 0.02f) c = Scale(c, 0.75f);
  switch (variant) {
    case 12: c = Mix(c, RGBA(236, 240, 246), SmoothStep(0.45f, 0.6f, a)); break;  // snow
    case 13: c = Scale(c, 0.7f); break;                                          // cliffs
    case 14: {  // gravel
      float g = TileNoise(x / 2, y / 2, 64, seed + 21);
      c = Scale(Mix(c, RGBA(130, 126, 120), 0.5f), 0.85f + 0.3f * g);
      break;
    }
    case 15: c = Mix(c, RGBA(120, 96, 70), 0.45f); break;  // scree
    default: break;
  }
  return c;
}

// Alpha of the overlay cells 4..11 at cell position (x, y), 0..1.
float OverlayAlpha(int cell, float x, float y, uint32_t seed) {
  float wobble = (TileFbm(x / 16, y / 16, 8, seed + 31, 3) - 0.5f) * 18;
  const float soft = 6;
  switch (cell) {
    case 4: return 1 - SmoothStep(-soft, soft, y + wobble - 64);
    case 5: return 1 - SmoothStep(-soft, soft, std::hypot(x, y) + wobble - 72);
    case 6: return SmoothStep(-soft, soft, std::hypot(kCell - x, kCell - y) + wobble - 56);
    case 7: return 1 - SmoothStep(-soft, soft, (x + y - kCell) * 0.7071f + wobble);
    case 8:
    case 9:
    case 10: {
      float threshold = cell == 8 ? 0.62f : (cell == 9 ? 0.52f : 0.42f);
      float p = TileFbm(x / 32, y / 32, 4, seed + 43 + cell, 4);
      return SmoothStep(threshold - 0.03f, threshold + 0.03f, p);
    }
    case 11: return 1 - SmoothStep(-soft, soft, std::fabs(y + wobble * 0.6f - 64) - 18);
    default: return 1;
  }
}

void DrawTerrain(Context& ctx, const char* path, Terrain kind) {
  Canvas c(512, 512);
  uint32_t seed = 1000 + 97 * static_cast<uint32_t>(kind);
  for (int cell = 0; cell < 16; ++cell) {
    int ox = (cell % 4) * kCell, oy = (cell / 4) * kCell;
    int variant = cell;
    uint32_t cseed = seed + (cell < 4 ? static_cast<uint32_t>(cell) * 13 : 0);
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        Rgba col;
        switch (kind) {
          case kSea: col = SeaColor(fx, fy, variant, cseed); break;
          case kGreen: col = GreenColor(fx, fy, variant, cseed); break;
          case kSand: col = SandColor(fx, fy, variant, cseed); break;
          case kCity: col = CityColor(fx, fy, variant, cseed); break;
          default: col = RockColor(fx, fy, variant, cseed); break;
        }
        col.a = 255;
        // The sea is the lowest ground, never laid over another, and the only atlas with a
        // mip chain: kept opaque everywhere so that its smaller levels do not bleed the masks
        // of cells 4..11 into the cells the sea tiles use.
        if (kind != kSea && cell >= 4 && cell <= 11) col.a = Byte(255 * OverlayAlpha(cell, fx, fy, seed));
        c.Put(ox + x, oy + y, col);
      }
  }
  ctx.WritePng(path, std::move(c), KeyMode::kKeep);
}

// ---------------------------------------------------------------------------------------------
// Battle textures
// ---------------------------------------------------------------------------------------------

// A soft oval under a low-flying plane; the shadow square does not turn with the plane, so it
// has no heading of its own.
void DrawShadow(Context& ctx) {
  Canvas c(64, 64);
  c.Shade({0, 0, 64, 64}, [](float x, float y) {
    float dx = (x - 32) / 26, dy = (y - 32) / 22;
    float d = std::sqrt(dx * dx + dy * dy);
    float a = 1 - SmoothStep(0.55f, 1.0f, d);
    return RGBA(20, 20, 24, Byte(230 * a));
  });
  ctx.WritePng("picture/shadow.PNG", std::move(c), KeyMode::kBlack);
}

// Round light: a bright core and a soft halo (drawn additively, tinted by the light colour).
void DrawLightC(Context& ctx) {
  Canvas c(64, 64);
  Glow(c, 32, 32, 31, kWhite, 2.2f);
  Glow(c, 32, 32, 10, kWhite, 0.8f);
  ctx.WritePng("picture/LightC.png", std::move(c), KeyMode::kBlack);
}

// Sky dome: u goes round the horizon, v from the zenith (0.05) down to the nadir (0.95) with the
// horizon ring at v = 5/6. Every row is one colour (the dome's last band wraps from u 0.875
// back to 0), so clouds are bands. Kept light: the dome's vertex colours give the sky colour.
void DrawSky(Context& ctx) {
  Canvas c(512, 512);
  for (int y = 0; y < 512; ++y) {
    float v = (y + 0.5f) / 512;
    Rgba base;
    if (v < 5.0f / 6) base = Mix(RGBA(176, 200, 240), RGBA(244, 248, 253), std::pow(v / (5.0f / 6), 1.6f));
    else base = Mix(RGBA(244, 248, 253), RGBA(206, 212, 222), (v - 5.0f / 6) / (1 - 5.0f / 6));
    // Cloud bands above the horizon.
    float band = Fbm(v * 40, 0.5f, 77, 3);
    float cloud = SmoothStep(0.5f, 0.7f, band) * SmoothStep(0.35f, 0.6f, v) * (1 - SmoothStep(0.8f, 0.84f, v));
    Rgba col = Mix(base, RGBA(252, 252, 252), cloud * 0.8f);
    for (int x = 0; x < 512; ++x) c.Put(x, y, col);
  }
  ctx.WriteJpg("picture/Sky01.jpg", std::move(c), 92);
}

// A grey puff; loaded with the battle textures (no pass draws it).
void DrawSmoke(Context& ctx) {
  Canvas c(64, 64);
  c.Shade({0, 0, 64, 64}, [](float x, float y) {
    float d = std::hypot(x - 32, y - 32) / 30;
    float n = Fbm(x / 10, y / 10, 5, 4);
    float a = Clamp01((1 - d) * 1.4f + (n - 0.5f) * 0.6f);
    return RGBA(150, 150, 150, Byte(200 * a * a));
  });
  ctx.WritePng("picture/Smoke.PNG", std::move(c), KeyMode::kBlack);
}

// Heat colour of a fireball: 0 cold smoke .. 1 white-hot.
Rgba FireRamp(float t) {
  struct Stop {
    float t;
    Rgba c;
  };
  static const Stop kStops[] = {{0.0f, RGBA(80, 74, 70)},   {0.25f, RGBA(150, 60, 24)},
                                {0.5f, RGBA(240, 120, 30)}, {0.75f, RGBA(255, 200, 90)},
                                {1.0f, RGBA(255, 250, 220)}};
  t = Clamp01(t);
  for (int i = 1; i < 5; ++i)
    if (t <= kStops[i].t)
      return Mix(kStops[i - 1].c, kStops[i].c, (t - kStops[i - 1].t) / (kStops[i].t - kStops[i - 1].t));
  return kStops[4].c;
}

// 8 x 8 frames of 64 x 64; frames 0..52 are used: a fireball that grows, cools and turns into
// smoke that fades.
void DrawExplosion(Context& ctx) {
  Canvas c(512, 512);
  constexpr int kFrames = 53;
  for (int f = 0; f < kFrames; ++f) {
    float t = static_cast<float>(f) / (kFrames - 1);
    float radius = 9 + 21 * std::sqrt(t);
    float heat = std::pow(1 - t, 1.3f);
    float fade = t < 0.8f ? 1 : 1 - (t - 0.8f) / 0.2f * 0.85f;
    int ox = (f % 8) * 64, oy = (f / 8) * 64;
    CellScope scope(c, {ox, oy, ox + 64, oy + 64});
    c.Shade({0, 0, 64, 64}, [&](float x, float y) {
      float d = std::hypot(x - 32, y - 32) / radius;
      float n = Fbm(x / 9 + f * 0.21f, y / 9 - f * 0.17f, 31, 4);
      float dens = Clamp01((1 - d) * 1.7f + (n - 0.5f) * 1.1f);
      if (dens <= 0) return kTransparent;
      Rgba col = FireRamp(dens * heat * 1.25f + 0.05f);
      return WithAlpha(col, Byte(255 * Clamp01(dens * 1.5f) * fade));
    });
  }
  ctx.WritePng("picture/Explosion.PNG", std::move(c), KeyMode::kBlack);
}

// Target boxes (drawn 33 x 33) and the lock circle, tinted by the caller.
void DrawContainers(Context& ctx) {
  {
    Canvas c(32, 32);
    CornerBrackets(c, {1, 1, 31, 31}, 10, 3, kWhite);
    c.FrameRect({1, 1, 31, 31}, 1, RGBA(255, 255, 255, 150));
    ctx.WritePng("picture/Container.PNG", std::move(c), KeyMode::kBlack);
  }
  {
    Canvas c(32, 32);
    // Dashed square: a box that cannot be locked.
    for (int i = 2; i < 30; i += 6) {
      c.FillRect({i, 2, i + 3, 4}, kWhite);
      c.FillRect({i, 28, i + 3, 30}, kWhite);
      c.FillRect({2, i, 4, i + 3}, kWhite);
      c.FillRect({28, i, 30, i + 3}, kWhite);
    }
    ctx.WritePng("picture/ContainerNoLock.PNG", std::move(c), KeyMode::kBlack);
  }
  {
    Canvas c(32, 32);
    c.Ring(16, 16, 12.5f, 15, kWhite);
    for (int k = 0; k < 4; ++k) {
      float a = k * kPi / 2;
      c.Line(16 + std::sin(a) * 9, 16 - std::cos(a) * 9, 16 + std::sin(a) * 13, 16 - std::cos(a) * 13, 2, kWhite);
    }
    ctx.WritePng("picture/ContainerCircle.PNG", std::move(c), KeyMode::kBlack);
  }
}

// Bomb impact marker: the circle lies in texels 0..51.2 (uv 0..0.8); the line runs from the
// screen centre (v = 0) to the impact (v = 1) with u across its 8 texels.
void DrawFellSpot(Context& ctx) {
  {
    Canvas c(64, 64);
    float m = 25.6f;
    c.Ring(m, m, 20, 23.5f, kWhite);
    c.Ring(m, m, 9, 10.5f, kWhite);
    c.Line(m, 2, m, 14, 2, kWhite);
    c.Line(m, 37, m, 49, 2, kWhite);
    c.Line(2, m, 14, m, 2, kWhite);
    c.Line(37, m, 49, m, 2, kWhite);
    ctx.WritePng("picture/FellSpotCircle.PNG", std::move(c), KeyMode::kBlack);
  }
  {
    Canvas c(8, 128);
    for (int y = 0; y < 128; ++y) {
      bool on = (y % 16) < 10;
      for (int x = 0; x < 8; ++x) {
        float edge = 1 - std::fabs(x + 0.5f - 4) / 4;
        if (on) c.Put(x, y, RGBA(255, 255, 255, Byte(255 * Clamp01(edge * 1.6f))));
      }
    }
    ctx.WritePng("picture/FellSpotLine.PNG", std::move(c), KeyMode::kBlack);
  }
}

// Pylon icons, nose up, drawn 33 x 65 in the set's colour: 0 missile, 1 bomb (R50),
// 2 heavy bomb (R100).
void DrawWeaponIcons(Context& ctx) {
  {
    Canvas c(32, 64);
    c.Polygons({{{16, 2}, {19, 10}, {19, 52}, {16, 56}, {13, 52}, {13, 10}},
                {{13, 14}, {8, 22}, {13, 22}},
                {{19, 14}, {24, 22}, {19, 22}},
                {{13, 44}, {6, 58}, {13, 54}},
                {{19, 44}, {26, 58}, {19, 54}}},
               kWhite);
    c.Line(16, 57, 16, 62, 3, RGBA(255, 255, 255, 160));
    ctx.WritePng("picture/Weapon00.PNG", std::move(c), KeyMode::kBlack);
  }
  for (int heavy = 0; heavy < 2; ++heavy) {
    Canvas c(32, 64);
    float r = heavy ? 11.0f : 8.0f;
    float top = heavy ? 6.0f : 14.0f, bottom = 46.0f;
    std::vector<Poly> body;
    Poly shell;
    for (int i = 0; i <= 12; ++i) {
      float a = kPi + kPi * i / 12;
      shell.push_back({16 + r * std::cos(a), top + r + r * std::sin(a)});
    }
    shell.push_back({16 + r, bottom - 6});
    shell.push_back({16 + 3, bottom + 4});
    shell.push_back({16 - 3, bottom + 4});
    shell.push_back({16 - r, bottom - 6});
    body.push_back(shell);
    body.push_back({{13, bottom}, {19, bottom}, {26, 60}, {6, 60}});
    c.Polygons(body, kWhite);
    c.FillRect({16 - static_cast<int>(r) + 2, static_cast<int>(top + r + 6), 16 + static_cast<int>(r) - 2,
                static_cast<int>(top + r + 8)},
               RGBA(150, 150, 150));
    std::string path = heavy ? "picture/Weapon02.PNG" : "picture/Weapon01.PNG";
    ctx.WritePng(path, std::move(c), KeyMode::kBlack);
  }
}

// Density of a cloud puff built of overlapping round blobs, 0..1, in a unit square.
float PuffDensity(float u, float v, uint32_t seed) {
  float keep = 1;
  for (int i = 0; i < 14; ++i) {
    float bx = 0.5f + (Hash01(i, 0, seed) - 0.5f) * 0.5f;
    float by = 0.52f + (Hash01(i, 1, seed) - 0.5f) * 0.36f;
    float br = 0.14f + Hash01(i, 2, seed) * 0.14f;
    float d = std::hypot(u - bx, v - by) / br;
    float a = Clamp01(1 - d * d);
    keep *= 1 - a * 0.85f;
  }
  float dens = 1 - keep;
  // Fade to nothing well inside the border (debris uses the whole texture).
  float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  return dens * SmoothStep(0.0f, 0.12f, edge);
}

void DrawCloud(Context& ctx) {
  Canvas c(256, 256);
  c.Shade({0, 0, 256, 256}, [](float x, float y) {
    float u = x / 256, v = y / 256;
    float n = Fbm(x / 20, y / 20, 91, 4);
    float d = Clamp01(PuffDensity(u, v, 19) * (0.75f + 0.5f * n));
    if (d <= 0) return kTransparent;
    float light = 0.86f + 0.14f * (1 - v);
    return RGBA(Byte(255 * light), Byte(255 * light), Byte(255 * light), Byte(255 * d));
  });
  ctx.WritePng("picture/Cloud.PNG", std::move(c), KeyMode::kBlack);
}

// Bomb blast ring in the upper right quarter (uv 0.51..0.99 x 0.01..0.49).
void DrawSmokeExplosion(Context& ctx) {
  Canvas c(512, 512);
  const float cx = 384, cy = 128;
  c.Shade({256, 0, 512, 256}, [&](float x, float y) {
    float dx = x - cx, dy = y - cy;
    float d = std::hypot(dx, dy);
    float ang = std::atan2(dy, dx);
    float n = Fbm(std::cos(ang) * 3 + 10, std::sin(ang) * 3 + d / 24, 57, 4);
    float ring = 1 - std::fabs(d - 92 - (n - 0.5f) * 14) / 26;
    float inner = Clamp01(1 - d / 90) * 0.25f;
    float a = Clamp01(ring) * (0.6f + 0.6f * n) + inner;
    if (d > 120) a *= Clamp01((122 - d) / 4);
    if (a <= 0) return kTransparent;
    return RGBA(Byte(230 + 25 * n), Byte(220 + 25 * n), 205, Byte(255 * Clamp01(a)));
  });
  ctx.WritePng("picture/Smoke_Explosion.PNG", std::move(c), KeyMode::kBlack);
}

// Name plates, 140 x 14 at (6 + 150c, 6 + 15r): column 0 the plane kinds, column 1 the ground
// object kinds.
void DrawObjectNames(Context& ctx) {
  Canvas c(512, 256);
  auto plate = [&](int col, int row, const std::string& text) {
    Rect r{6 + 150 * col, 6 + 15 * row, 146 + 150 * col, 20 + 15 * row};
    c.TextBox(r, text, Bold(11, Align::kLeft), 1);
  };
  for (int k = 0; k < kPlaneKindCount; ++k) plate(0, k, PlaneName(k));
  const char* ground[] = {"SHIP", "GUN BASE", "MISSILE LAUNCHER", "MACHINE GUN"};
  for (int k = 0; k < 4; ++k) plate(1, k, ground[k]);
  ctx.WritePng("picture/ObjectName01.PNG", std::move(c), KeyMode::kBlack);
}

// Afterburner flame: the nozzle along the top edge (v = 0), the tip at the bottom centre.
void DrawBurner(Context& ctx) {
  Canvas c(64, 64);
  c.Shade({0, 0, 64, 64}, [](float x, float y) {
    float v = y / 64;
    float half = 0.5f * (1 - v) + 0.02f;
    float u = std::fabs(x / 64 - 0.5f) / half;
    if (u >= 1) return kTransparent;
    float core = (1 - u) * (1 - v * 0.85f);
    float diamonds = 0.85f + 0.15f * std::cos(v * 6 * kPi);
    Rgba col = Mix(RGBA(255, 150, 60), RGBA(200, 220, 255), Clamp01(core * 1.4f));
    return WithAlpha(col, Byte(255 * Clamp01(core * 1.6f) * diamonds));
  });
  ctx.WritePng("picture/Burner.PNG", std::move(c), KeyMode::kBlack);
}

// Options panel (magenta key): panel (5, 5)-(266, 116) drawn at (189, 184), lines at panel
// y 25 (re-detect the pad) and y 85 (close); cursor mark (5, 131)-(21, 141).
void DrawOption(Context& ctx) {
  Canvas c(512, 256);
  {
    CellScope s(c, {5, 5, 266, 116});
    Panel(c, {0, 0, 261, 111}, RGBA(20, 60, 24, 215), RGBA(140, 230, 140), 6, 2);
    c.TextBox({8, 2, 253, 20}, "OPTION  オプション", Gothic(13, Align::kLeft, RGBA(200, 255, 200)));
    c.FillRect({8, 20, 253, 21}, RGBA(140, 230, 140, 200));
    c.TextBox({40, 22, 253, 38}, "ゲームパッドを再検出する", Gothic(13, Align::kLeft, RGBA(230, 255, 230)));
    c.TextBox({40, 42, 253, 74}, "接続したパッドを使えるようにします", Gothic(10, Align::kLeft, RGBA(170, 210, 170)));
    c.TextBox({40, 82, 253, 98}, "閉じる  CLOSE", Gothic(13, Align::kLeft, RGBA(230, 255, 230)));
  }
  {
    CellScope s(c, {5, 131, 21, 141});
    c.Polygon({{0.5f, 0.5f}, {15.5f, 5}, {0.5f, 9.5f}}, RGBA(230, 255, 230));
  }
  ctx.WritePng("picture/Option.PNG", std::move(c), KeyMode::kMagenta);
}

// Loading caption at texels (5, 5)-(167, 30): shown by an additive wipe, so it is light on the
// keyed black.
void DrawAccessory(Context& ctx) {
  Canvas c(256, 128);
  TextStyle st = Bold(20);
  st.spacing = 1.5f;
  c.TextBox({5, 5, 167, 30}, "NOW LOADING", st, 2);
  c.TextBox({5, 40, 167, 60}, "読み込み中", Gothic(14));
  ctx.WritePng("picture/Accessory01.PNG", std::move(c), KeyMode::kBlack);
}

// Skin of every ground object's textured subsets: light painted metal with panel seams.
void DrawGlayBody(Context& ctx) {
  Canvas c(256, 256);
  c.Shade({0, 0, 256, 256}, [](float x, float y) {
    float n = Fbm(x / 24, y / 24, 13, 4);
    float g = 150 + 40 * n;
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix % 64 == 0 || iy % 32 == 0) g *= 0.72f;
    if ((ix % 64 == 4 || ix % 64 == 60) && iy % 8 == 4) g *= 0.8f;  // rivets
    return RGBA(Byte(g), Byte(g * 1.01f), Byte(g * 1.04f));
  });
  ctx.WriteJpg("picture/GlayBody.JPG", std::move(c), 90);
}

}  // namespace

void GenerateTextures(Context& ctx) {
  // The terrain, sky and effect sheets need no text, so they are drawn on the workers.
  Context* c = &ctx;
  ctx.Async([c] { DrawTerrain(*c, "MapTexture/Sea_Base.png", kSea); });
  ctx.Async([c] { DrawTerrain(*c, "MapTexture/Green_Base.PNG", kGreen); });
  ctx.Async([c] { DrawTerrain(*c, "MapTexture/Sand_Base.png", kSand); });
  ctx.Async([c] { DrawTerrain(*c, "MapTexture/City_Base.png", kCity); });
  ctx.Async([c] { DrawTerrain(*c, "MapTexture/Rock_Base.png", kRock); });
  ctx.Async([c] { DrawSky(*c); });
  ctx.Async([c] { DrawExplosion(*c); });
  ctx.Async([c] { DrawCloud(*c); });
  ctx.Async([c] { DrawSmokeExplosion(*c); });
  DrawShadow(ctx);
  DrawLightC(ctx);
  DrawSmoke(ctx);
  DrawContainers(ctx);
  DrawFellSpot(ctx);
  DrawWeaponIcons(ctx);
  DrawObjectNames(ctx);
  DrawBurner(ctx);
  DrawOption(ctx);
  DrawAccessory(ctx);
  DrawGlayBody(ctx);
}

}  // namespace assetgen
