// Our terrain designs: the heights and the tile texture numbers of a mission's ground, made
// from a few land masses, a city and an airfield, and the three text files the game reads.
//
// Designs:
//   0  a flat green plain at height 0 (tests and the simplest missions)
//   1  an island in the middle of the sea: beaches, plains, wooded hills rising to about 650,
//      a city with an airfield on its south side, two islets (missions 1 and the title's 999)
//   2  a mainland coast across the south with a bay, a harbour city on the bay, hills inland
//      and two islands off the coast
//   3  an archipelago of hilly islands, a town on the largest
// Any other number gives one of designs 1 to 3 ((design − 1) mod 3 + 1; 999 and negative
// numbers give 1).
//
// Texture numbers follow the atlas of the five map textures (0 sea, 1 green, 2 sand, 3 city,
// 4 rock): a tile of one ground uses an opaque cell (0..3, 12..15); where two grounds meet the
// tile blends the higher ground's alpha cell (4 edge, 5 outer corner, 6 inner corner,
// 8 patches), turned toward the corners it covers, over the lower ground's opaque cell.
#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct TerrainFiles {
  // 321 × 321 heights in file order (index z·321 + x), rounded to what MapAlt.txt holds.
  std::vector<float> Height;
  // 160 × 160 tile values in file order (index z·160 + x).
  std::vector<int> TexNo, TexNo2, TexSetNo;

  float H(int x, int z) const { return Height[static_cast<size_t>(z) * 321 + x]; }
};

TerrainFiles DesignTerrain(int design);

// The three files' text: MapAlt.txt, MapTexNo.txt, MapTexSetNo.txt.
std::string MapAltText(const TerrainFiles& t);
std::string MapTexNoText(const TerrainFiles& t);
std::string MapTexSetNoText(const TerrainFiles& t);

}  // namespace assetgen
