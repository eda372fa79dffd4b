// The terrain: a square of 160,000 × 160,000 units with a height every 500 units, cut into
// 160 × 160 tiles of 1000 × 1000. Each tile is one ten-vertex triangle fan in its own vertex
// buffer, filled once per mission with positions, fixed colours (shade × sky tint) and two
// sets of texture coordinates into the 4 × 4 atlases of the five map textures; each frame the
// tiles around the eye are drawn with one texture or two blended by the upper one's alpha.
//
// The per-tile files of a mission, "DataFile/Mission%.3d/":
//   MapTexNo.txt     25,600 records "a b", z = 0..159 and x fastest: the atlas cell and the
//                    quarter turns of texture coordinate set 0 (a) and set 1 (b); a value
//                    10000 + 1000·r + c is cell c turned r steps, a value below 10000 cell
//                    value mod 100 unturned.
//   MapTexSetNo.txt  25,600 numbers, same order: 10000 + 100·t1 + t0 blends map texture t1
//                    over t0; any other value s draws map texture s mod 100 alone.
// Bad values are reported on the console (file, record and tile) and made safe: a texture
// number outside 0..4 and an atlas cell outside 0..15 are clamped into their range. A record
// that is not a number stops that file's reading; missing, short or stopped files leave the
// tiles they do not reach with the values they had.
#pragma once
#include "records/records.h"
#include "dx.h"
#include "gfx.h"

// Prepares the terrain of mission MissionNo: the heights (MapAlt.txt), the two tile files,
// the shade of every height vertex and all tile buffers. LightDirection and the two sky
// colours must be set first.
void MapRelation_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Reads MapTexNo.txt and MapTexSetNo.txt of mission MissionNo.
void MapRelation_LoadFile_MapTextureNo_Load(MainSystem* pMainSystemST);
// TerrainShade of every height vertex from its normal and the light direction.
void MapRelation_SetTerrainShade(MainSystem* pMainSystemST, const nowarea* pareast);
void MapRelation_SetVertexBufferAll(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The ten vertices of tile (x, z) into its buffer.
void MapRelation_SetVertexBuffer(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                                 int x, int z);
// Draws the visible tiles around CameraEye. The caller has begun the scene and set fog and
// sampler 0's filters; stage 1 is left disabled and stage 0's colour operation modulate.
void MapRelation_Render_Map(gfx::Device* pDevice, const dx::Matrix* matView,
                            MainSystem* pMainSystemST, nowarea* pareast);

// --- the pieces, for the tools and tests ---

// A MapTexNo value: atlas cell (clamped to 0..15) and quarter turns (0..3).
struct MapTexCell {
    int Cell;
    int Turns;
};
MapTexCell MapTexNo_Decode(int value);
// A MapTexSetNo value: the lower texture, the upper one (−1 when the tile has one texture),
// both clamped to 0..4.
struct MapTexLayers {
    int First;
    int Second;
};
MapTexLayers MapTexSetNo_Decode(int value);

// The tiles considered for drawing: x in [X0, X1), z in [Z0, Z1) (empty when X0 ≥ X1), and
// the camera tile (CX, CZ).
struct MapTileWindow {
    int X0, X1, Z0, Z1;
    int CX, CZ;
};
MapTileWindow MapRelation_TileWindow(const dx::Vec3& eye);
// The view test's cosine of 60 degrees: a tile whose direction from the eye has a smaller
// dot product with the view direction is more than 60 degrees off it. It is the float just
// below 0.5, the smallest dot product whose arccosine in degrees (in floats, as the angle was
// computed) is no more than 60, so that the test decides every tile as the angle did.
constexpr float MapTileCos60 = 0x1.fffffcp-2f;
// True when tile (x, z) is drawn for that eye and target.
bool MapRelation_TileVisible(const MainSystem* pMainSystemST, const MapTileWindow& w,
                             const dx::Vec3& eye, const dx::Vec3& target, int x, int z);
