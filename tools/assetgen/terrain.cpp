// A mission's terrain files from one of our designs (terrain_design.h): MapAlt.txt (heights),
// MapTexNo.txt (atlas cells) and MapTexSetNo.txt (map textures).
#include "generators.h"
#include "terrain_design.h"

namespace assetgen {

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

void WriteMissionTerrain(Context& ctx, const std::string& missionDir, int design) {
  const TerrainFiles t = DesignTerrain(design);
  ctx.WriteFile(missionDir + "/MapAlt.txt", Bytes(MapAltText(t)));
  ctx.WriteFile(missionDir + "/MapTexNo.txt", Bytes(MapTexNoText(t)));
  ctx.WriteFile(missionDir + "/MapTexSetNo.txt", Bytes(MapTexSetNoText(t)));
}

}  // namespace assetgen
