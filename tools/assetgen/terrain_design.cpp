// Our terrain designs (see terrain_design.h). Everything here is plain arithmetic on our own
// noise, so the same design gives the same bytes on every run.
#include "terrain_design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen {

namespace {

constexpr int kGrid = 321;
constexpr int kTiles = 160;

// --- noise ---

uint32_t Hash(int x, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
               static_cast<uint32_t>(z) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Rand01(int x, int z, uint32_t seed) { return static_cast<float>(Hash(x, z, seed) >> 8) / 16777216.0f; }

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return Smooth(t);
}

float ValueNoise(float x, float z, uint32_t seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  const float tx = Smooth(x - fx), tz = Smooth(z - fz);
  const float a = Rand01(ix, iz, seed), b = Rand01(ix + 1, iz, seed);
  const float c = Rand01(ix, iz + 1, seed), d = Rand01(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) * (1.0f - tz) + (c + (d - c) * tx) * tz;
}

// Fractal noise, 0..1.
float Fbm(float x, float z, uint32_t seed, int octaves) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, z, seed + 31u * static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    z *= 2.03f;
  }
  return sum / norm;
}

// --- designs ---

struct Mass {
  float x, z, r, peak;  // centre, radius of the coast, height the hills reach
};

struct Area {
  float x0, z0, x1, z1;
  bool Contains(float x, float z) const { return x >= x0 && x < x1 && z >= z0 && z < z1; }
};

struct Design {
  uint32_t seed = 1;
  std::vector<Mass> masses;
  bool mainland = false;  // a coast across the south of the map with a bay
  float mainlandPeak = 0;
  Area city{0, 0, 0, 0};  // empty: no city
  float cityLevel = 0;
  int runwayX = -1, runwayZ0 = 0, runwayZ1 = 0;  // airfield tiles x, z0..z1−1 (runway along z)
};

Design MakeDesign(int design) {
  if (design < 0 || design == 999) design = 1;
  if (design != 0) design = (design - 1) % 3 + 1;
  Design d;
  switch (design) {
    case 0:
      break;
    case 1:
      d.seed = 101;
      d.masses = {{80000, 48000, 12000, 700}, {94500, 56000, 2400, 180}, {67500, 38000, 2000, 120}};
      d.city = Area{76000, 39000, 83000, 42000};
      d.cityLevel = 40;
      d.runwayX = 81;
      d.runwayZ0 = 39;
      d.runwayZ1 = 42;
      break;
    case 2:
      d.seed = 202;
      d.mainland = true;
      d.mainlandPeak = 700;
      d.masses = {{62000, 78000, 3800, 260}, {104000, 84000, 5200, 420}};
      d.city = Area{74000, 32000, 86000, 37000};
      d.cityLevel = 35;
      d.runwayX = 88;
      d.runwayZ0 = 30;
      d.runwayZ1 = 34;
      break;
    default:
      d.seed = 303;
      for (int i = 0; i < 11; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 11.0f + Rand01(i, 0, 7) * 0.5f;
        const float dist = 12000.0f + 26000.0f * Rand01(i, 1, 7);
        d.masses.push_back({80000 + dist * std::cos(a), 80000 + dist * std::sin(a),
                            2200.0f + 3800.0f * Rand01(i, 2, 7), 200.0f + 500.0f * Rand01(i, 3, 7)});
      }
      d.masses.push_back({80000, 80000, 8000, 560});
      d.city = Area{78000, 75000, 83000, 78000};
      d.cityLevel = 30;
      break;
  }
  return d;
}

// How far inside land a point is: ≤ 0 sea, 0..1 from the coast inward (beyond 1 deep inland);
// *peak receives the hill height of the land mass it belongs to.
float Landness(const Design& d, float x, float z, float* peak) {
  float s = -1e9f;
  *peak = 0;
  // An irregular coast: distances stretched by noise.
  const float wobble = 1.0f + 0.45f * (Fbm(x / 4200.0f, z / 4200.0f, d.seed + 1, 4) - 0.5f);
  for (const Mass& m : d.masses) {
    const float dx = x - m.x, dz = z - m.z;
    const float si = 1.0f - std::sqrt(dx * dx + dz * dz) * wobble / m.r;
    if (si > s) {
      s = si;
      *peak = m.peak;
    }
  }
  if (d.mainland) {
    const float bx = (x - 80000.0f) / 10000.0f;
    const float coastZ = 58000.0f + 7000.0f * std::sin(x / 19000.0f) - 16000.0f * std::exp(-bx * bx) +
                         6000.0f * (Fbm(x / 6000.0f, 3.5f, d.seed + 2, 3) - 0.5f);
    const float si = (coastZ - z) / 26000.0f * wobble;
    if (si > s) {
      s = si;
      *peak = d.mainlandPeak;
    }
  }
  return s;
}

float CityWeight(const Design& d, float x, float z) {
  if (d.city.x1 <= d.city.x0) return 0.0f;
  const float ox = std::max({d.city.x0 - x, x - d.city.x1, 0.0f});
  const float oz = std::max({d.city.z0 - z, z - d.city.z1, 0.0f});
  return 1.0f - SmoothStep(0.0f, 1500.0f, std::sqrt(ox * ox + oz * oz));
}

float DesignHeight(const Design& d, float x, float z) {
  if (d.masses.empty() && !d.mainland) return 0.0f;  // the flat plain
  float peak = 0;
  const float s = Landness(d, x, z, &peak);
  if (s <= 0.0f) return 0.0f;  // the sea surface is the ground there
  float h = 3.0f + 25.0f * SmoothStep(0.0f, 0.05f, s);                                      // beach
  h += 90.0f * SmoothStep(0.04f, 0.35f, s) * (0.5f + 0.5f * Fbm(x / 7000, z / 7000, d.seed + 3, 3));  // plains
  // Hills where the noise is high, so that plains and valleys lie between them.
  const float ridge = SmoothStep(0.3f, 0.75f, Fbm(x / 5000, z / 5000, d.seed + 4, 5));
  h += peak * SmoothStep(0.2f, 0.8f, s) * (0.15f + 0.85f * ridge);
  const float w = CityWeight(d, x, z);
  return h * (1.0f - w) + d.cityLevel * w;
}

// Grounds, ordered from the lowest layer up; a blended tile lays a higher ground over a lower.
enum Ground { kSea, kSand, kGreen, kCity, kRock };
constexpr int kTexture[5] = {0, 2, 1, 3, 4};  // map texture of each ground

Ground GroundAt(const Design& d, const TerrainFiles& t, int i, int j) {
  const float h = t.H(i, j);
  const float x = 500.0f * static_cast<float>(i), z = 500.0f * static_cast<float>(j);
  if (d.masses.empty() && !d.mainland) return kGreen;
  if (h <= 0.0f) return kSea;
  if (d.city.Contains(x, z)) return kCity;
  if (h < 20.0f + 12.0f * Fbm(x / 3000, z / 3000, d.seed + 5, 2)) return kSand;
  if (h > 380.0f + 150.0f * Fbm(x / 4000, z / 4000, d.seed + 6, 3)) return kRock;
  return kGreen;
}

int Encode(int cell, int turns) { return turns % 4 ? 10000 + 1000 * (turns % 4) + cell : cell; }

// An opaque cell of one ground for tile (x, z).
int OpaqueCell(const Design& d, const TerrainFiles& t, Ground g, int x, int z) {
  const float tx = static_cast<float>(x), tz = static_cast<float>(z);
  // Variants in patches of a few tiles, so that their borders are few.
  const int variant = std::min(3, static_cast<int>(Fbm(tx / 7, tz / 7, d.seed + 11, 2) * 4.0f));
  float hmin = 1e9f, hmax = -1e9f;
  for (int k = 0; k < 9; ++k) {
    const float h = t.H(2 * x + k % 3, 2 * z + k / 3);
    hmin = std::min(hmin, h);
    hmax = std::max(hmax, h);
  }
  switch (g) {
    case kSand:
      return hmin < 8.0f ? 13 : variant;  // wet beach at the water line
    case kGreen: {
      if (d.masses.empty() && !d.mainland) return variant;  // the plain: grass only
      const float n = Fbm(tx / 5, tz / 5, d.seed + 12, 3);
      if (hmax > 160.0f && n > 0.45f) return 13;  // woods on the hills
      if (hmax < 120.0f) {
        if (n > 0.68f) return 14;  // farmland
        if (n > 0.58f) return 12;  // fields
        if (n < 0.28f) return 15;  // meadow
      }
      return variant;
    }
    case kCity: {
      if (x == d.runwayX && z >= d.runwayZ0 && z < d.runwayZ1) return Encode(12, 1);  // runway along z
      const float cx = (d.city.x0 + d.city.x1) / 2000.0f, cz = (d.city.z0 + d.city.z1) / 2000.0f;
      const float rx = (d.city.x1 - d.city.x0) / 2000.0f, rz = (d.city.z1 - d.city.z0) / 2000.0f;
      const float ex = (tx + 0.5f - cx) / rx, ez = (tz + 0.5f - cz) / rz;
      const float r = std::sqrt(ex * ex + ez * ez);
      if (r < 0.35f) return 13;         // downtown
      if (ex > 0.6f) return 15;         // industry on the east side
      if (r > 0.8f) return 14;          // houses round the edge
      return variant;                   // blocks
    }
    case kRock:
      if (hmax > 620.0f) return 12;           // snow on the peaks
      if (hmax - hmin > 180.0f) return 13;    // cliffs
      return variant;
    default:
      return variant;
  }
}

void MakeTile(const Design& d, TerrainFiles* t, int x, int z) {
  // Corners A (0, 0), B (0, 2), C (2, 2), D (2, 0) in grid steps from (2x, 2z): the order in
  // which a quarter turn moves an atlas cell's corners.
  static const int kCorner[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  Ground g[4];
  for (int k = 0; k < 4; ++k) g[k] = GroundAt(d, *t, 2 * x + kCorner[k][0], 2 * z + kCorner[k][1]);
  const Ground centre = GroundAt(d, *t, 2 * x + 1, 2 * z + 1);
  const Ground base = *std::min_element(g, g + 4);

  int upper = -1;
  for (int k = 0; k < 4; ++k)
    if (g[k] > base && (upper < 0 || g[k] < upper)) upper = g[k];

  const size_t at = static_cast<size_t>(z) * kTiles + x;
  if (upper < 0 && centre <= base) {
    const int cell = OpaqueCell(d, *t, base, x, z);
    t->TexNo[at] = cell;
    t->TexNo2[at] = cell;
    t->TexSetNo[at] = kTexture[base];
    return;
  }

  int overlayCell = 8, turns = 0;  // scattered patches: only the middle of the tile is higher
  if (upper < 0) {
    upper = centre;
  } else {
    int mask = 0, count = 0;
    for (int k = 0; k < 4; ++k)
      if (g[k] >= upper) {
        mask |= 1 << k;
        ++count;
      }
    // The cell's upper-left corner lands on tile corner (0 + turns) mod 4, upper-right on
    // (1 + turns), lower-right on (2 + turns), lower-left on (3 + turns).
    auto covered = [&](int k) { return (mask >> (k & 3)) & 1; };
    if (count == 1) {
      overlayCell = 5;  // outer corner: the upper-left
      for (int k = 0; k < 4; ++k)
        if (covered(k)) turns = k;
    } else if (count == 2) {
      overlayCell = 6;  // opposite corners: all but one of the lower corners
      for (int k = 0; k < 4; ++k)
        if (covered(k) && covered(k + 1)) {
          overlayCell = 4;  // an edge: the upper half
          turns = k;
        }
      if (overlayCell == 6)
        for (int k = 0; k < 4; ++k)
          if (!covered(k)) turns = (k + 2) % 4;
    } else {
      overlayCell = 6;  // inner corner: all but the lower-right
      for (int k = 0; k < 4; ++k)
        if (!covered(k)) turns = (k + 2) % 4;
    }
  }
  t->TexNo[at] = OpaqueCell(d, *t, base, x, z);
  t->TexNo2[at] = Encode(overlayCell, turns);
  t->TexSetNo[at] = 10000 + 100 * kTexture[upper] + kTexture[base];
}

}  // namespace

TerrainFiles DesignTerrain(int design) {
  const Design d = MakeDesign(design);
  TerrainFiles t;
  t.Height.resize(static_cast<size_t>(kGrid) * kGrid);
  for (int z = 0; z < kGrid; ++z)
    for (int x = 0; x < kGrid; ++x) {
      const float h = DesignHeight(d, 500.0f * static_cast<float>(x), 500.0f * static_cast<float>(z));
      t.Height[static_cast<size_t>(z) * kGrid + x] = std::round(h * 10.0f) / 10.0f;
    }
  t.TexNo.assign(static_cast<size_t>(kTiles) * kTiles, 0);
  t.TexNo2 = t.TexNo;
  t.TexSetNo = t.TexNo;
  for (int z = 0; z < kTiles; ++z)
    for (int x = 0; x < kTiles; ++x) MakeTile(d, &t, x, z);
  return t;
}

std::string MapAltText(const TerrainFiles& t) {
  std::string s;
  s.reserve(t.Height.size() * 5);
  char buf[32];
  for (float h : t.Height) {
    if (h == 0.0f) {
      s += "0\n";
    } else {
      std::snprintf(buf, sizeof buf, "%.1f\n", static_cast<double>(h));
      s += buf;
    }
  }
  return s;
}

std::string MapTexNoText(const TerrainFiles& t) {
  std::string s;
  char buf[32];
  for (size_t i = 0; i < t.TexNo.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%d %d\n", t.TexNo[i], t.TexNo2[i]);
    s += buf;
  }
  return s;
}

std::string MapTexSetNoText(const TerrainFiles& t) {
  std::string s;
  char buf[16];
  for (int v : t.TexSetNo) {
    std::snprintf(buf, sizeof buf, "%d\n", v);
    s += buf;
  }
  return s;
}

}  // namespace assetgen
