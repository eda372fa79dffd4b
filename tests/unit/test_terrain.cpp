// The terrain: the tile files and their bad input, the shading, the tile vertices, the tile
// window and view cone, the drawing's stage set-ups, and our generated designs read back
// through the game's readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "dx_texture.h"
#include "core/mission_files.h"
#include "files.h"
#include "platform/null/null_backend.h"
#include "render/terrain.h"
#include "records/vertex_formats.h"
#include "spy_device.h"

// The asset generator's terrain designs, compiled into the tests so that what it writes can be
// read back by the game's own readers.
#include "terrain_design.h"

namespace {

struct Terrain : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    std::string temp;
    char saved[4096] = {};

    void SetUp() override {
        nullgfx::FailBufferCreationAfter(-1);
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        areasettings(a);
    }
    void TearDown() override {
        for (auto& row : p->TileVertexBuffers)
            for (auto& vb : row)
                if (vb) {
                    vb->Release();
                    vb = nullptr;
                }
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
        if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
    }
    void MakeBuffers() {
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z)
                p->TileVertexBuffers[x][z] = device->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2);
    }
    // An empty data root of our own with DataFile/Mission<no>.
    void UseTemp(int no) {
        char tmpl[] = "/tmp/tirvane-terrain-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        temp = tmpl;
        ASSERT_EQ(chdir(temp.c_str()), 0);
        p->MissionNo = no;
        ASSERT_TRUE(files::MakeDirs(MissionFilePath(no, "")));
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream o(MissionFilePath(p->MissionNo, name), std::ios::binary);
        o << text;
    }
    void FillTiles(int texNo, int texSetNo) {
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z) {
                p->MapTexNo[x][z] = p->MapTexNo2[x][z] = texNo;
                p->MapTexSetNo[x][z] = texSetNo;
            }
    }
    const VERTEX_TEX2* Tile(int x, int z) {
        return static_cast<const VERTEX_TEX2*>(p->TileVertexBuffers[x][z]->Lock());
    }
};

// Repeats a record n times.
std::string Records(const std::string& record, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += record;
    return s;
}

TEST(TerrainCodes, MapTexNo) {
    struct Case {
        int value, cell, turns;
    } cases[] = {
        {10003, 3, 0}, {12003, 3, 2}, {3, 3, 0}, {14003, 3, 0},  // four turns are none
        {11012, 12, 1}, {13015, 15, 3}, {10999, 15, 0},           // 10.999 − 10 truncates to 0
        {9999, 15, 0},                                             // below 10000: never turned
        {15, 15, 0}, {0, 0, 0},
        // Out of the atlas: clamped (cell 50 → 15, a negative remainder → 0).
        {50, 15, 0}, {12050, 15, 2}, {-3, 0, 0}, {-12003, 0, 0},
    };
    for (const Case& c : cases) {
        const MapTexCell d = MapTexNo_Decode(c.value);
        EXPECT_EQ(d.Cell, c.cell) << c.value;
        EXPECT_EQ(d.Turns, c.turns) << c.value;
    }
}

TEST(TerrainCodes, MapTexSetNo) {
    struct Case {
        int value, first, second;
    } cases[] = {
        {10102, 2, 1},  // Sand_Base under Green_Base
        {2, 2, -1},
        {20102, 2, -1},  // not 1 in the ten-thousands: one texture
        {19999, 4, 4},   // 99 and 99, clamped
        {10000, 0, 0},
        {7, 4, -1},      // out of range: clamped
        {-1, 0, -1},
        {104, 4, -1},    // 104 mod 100
    };
    for (const Case& c : cases) {
        const MapTexLayers d = MapTexSetNo_Decode(c.value);
        EXPECT_EQ(d.First, c.first) << c.value;
        EXPECT_EQ(d.Second, c.second) << c.value;
    }
}

TEST_F(Terrain, TileVerticesPositionsColoursAndAtlasCells) {
    MakeBuffers();
    for (int i = 6; i <= 8; ++i)
        for (int j = 10; j <= 12; ++j) {
            p->HeightGrid[i][j] = static_cast<float>(100 * i + j);
            p->TerrainShade[i][j] = 0.5f;
        }
    p->TerrainShade[7][11] = 1.0f;  // the centre
    const float H[3] = {0.2f, 0.4f, 0.6f}, Z[3] = {0.6f, 0.8f, 1.0f};  // tint (0.4, 0.6, 0.8)
    for (int c = 0; c < 3; ++c) {
        a->SkyHorizonColor[c] = H[c];
        a->SkyZenithColor[c] = Z[c];
    }
    p->MapTexNo[3][5] = 3;       // set 0: cell 3 (column 3, row 0), unturned
    p->MapTexNo2[3][5] = 12003;  // set 1: the same cell turned twice
    MapRelation_SetVertexBuffer(device.get(), p, a, 3, 5);
    const VERTEX_TEX2* v = Tile(3, 5);

    const int fan[10][2] = {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
    for (int k = 0; k < 10; ++k) {
        const int i = 6 + fan[k][0], j = 10 + fan[k][1];
        EXPECT_EQ(v[k].x, 500.0f * i) << k;
        EXPECT_EQ(v[k].y, p->HeightGrid[i][j]) << k;
        EXPECT_EQ(v[k].z, 500.0f * j) << k;
        EXPECT_EQ(v[k].nx, 0.0f);
        EXPECT_EQ(v[k].ny, 1.0f);
        EXPECT_EQ(v[k].nz, 0.0f);
        const float s = k == 0 ? 1.0f : 0.5f;
        EXPECT_EQ(v[k].color, dx::ColorValue(s * 0.4f, s * 0.6f, s * 0.8f, 1.0f)) << k;
    }
    // Cell 3 inset by one texel: u 385..511, v 1..127 (in 512ths). A (u min, v min),
    // B (u max, v min), C (u max, v max), D (u min, v max) at vertices 1, 3, 5, 7.
    const float uv0[10][2] = {{448, 64}, {385, 1},   {448, 1},  {511, 1},  {511, 64},
                              {511, 127}, {448, 127}, {385, 127}, {385, 64}, {385, 1}};
    // Two turns: A and C swap, B and D swap.
    const float uv1[10][2] = {{448, 64},  {511, 127}, {448, 127}, {385, 127}, {385, 64},
                              {385, 1},   {448, 1},   {511, 1},   {511, 64},  {511, 127}};
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(v[k].u0 * 512, uv0[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].v0 * 512, uv0[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].u1 * 512, uv1[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].v1 * 512, uv1[k][1]) << k;
    }

    // One turn of cell 13 (column 1, row 3): each corner takes its predecessor's coordinates,
    // so A shows D's (u min, v max), B A's, C B's, D C's.
    p->MapTexNo[3][5] = 11013;
    MapRelation_SetVertexBuffer(device.get(), p, a, 3, 5);
    v = Tile(3, 5);
    const float corners[4][3] = {{1, 129, 511}, {3, 129, 385}, {5, 255, 385}, {7, 255, 511}};
    for (const auto& c : corners) {
        EXPECT_FLOAT_EQ(v[int(c[0])].u0 * 512, c[1]) << "vertex " << c[0];
        EXPECT_FLOAT_EQ(v[int(c[0])].v0 * 512, c[2]) << "vertex " << c[0];
    }
}

// Filling every tile trades the device's buffers for packed ones; what they hold is what the
// device's buffers held, bit for bit: real atlas values with their turns, and heights and
// shades of every kind of float (negative zero, not a number, the smallest ones), for which
// the tile keeps its vertices unpacked. A refill of a tile that was locked still lands in it,
// and a tile whose buffer could not be made stays without one.
TEST_F(Terrain, PackedTilesHoldTheDevicesVerticesBitForBit) {
    MakeBuffers();
    p->TileVertexBuffers[7][9]->Release();
    p->TileVertexBuffers[7][9] = nullptr;
    auto fillGrids = [&](float lift) {
        for (int i = 0; i < 321; ++i)
            for (int j = 0; j < 321; ++j) {
                p->HeightGrid[i][j] = lift + static_cast<float>((i * 37 + j * 11) % 900) * 1.37f;
                p->TerrainShade[i][j] = static_cast<float>((i + 3 * j) % 101) / 100.0f;
            }
        p->HeightGrid[41][60] = -0.0f;
        p->HeightGrid[80][80] = std::nanf("");
        p->HeightGrid[301][3] = 1.0e-45f;
        p->TerrainShade[120][121] = -0.0f;
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z) {
                p->MapTexNo[x][z] = (x * 7 + z) % 16 + (z % 3 == 0 ? 0 : 10000 + 1000 * (x % 5));
                p->MapTexNo2[x][z] = (x + z * 5) % 16 + (x % 2 ? 10000 + 1000 * (z % 4) : 0);
            }
    };
    auto reference = [&]() {
        // The same fill into the device's own buffers.
        std::vector<uint8_t> bytes(160 * 160 * 440);
        MainSystem* q = MainSystem_Create();
        std::memcpy(q->HeightGrid, p->HeightGrid, sizeof p->HeightGrid);
        std::memcpy(q->TerrainShade, p->TerrainShade, sizeof p->TerrainShade);
        std::memcpy(q->MapTexNo, p->MapTexNo, sizeof p->MapTexNo);
        std::memcpy(q->MapTexNo2, p->MapTexNo2, sizeof p->MapTexNo2);
        gfx::VertexBuffer* vb = device->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2);
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z) {
                q->TileVertexBuffers[x][z] = vb;
                MapRelation_SetVertexBuffer(device.get(), q, a, x, z);
                std::memcpy(&bytes[(x * 160 + z) * 440], vb->Lock(), 440);
                vb->Unlock();
            }
        vb->Release();
        std::memset(q->TileVertexBuffers, 0, sizeof q->TileVertexBuffers);
        MainSystem_Destroy(q);
        return bytes;
    };
    auto expectSame = [&](const std::vector<uint8_t>& want) {
        int differ = 0;
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z) {
                if (x == 7 && z == 9) continue;
                gfx::VertexBuffer* vb = p->TileVertexBuffers[x][z];
                ASSERT_NE(vb, nullptr);
                EXPECT_EQ(vb->Size(), 440u);
                EXPECT_EQ(vb->Fvf(), gfx::FVF_VERTEX_TEX2);
                differ += std::memcmp(vb->Lock(), &want[(x * 160 + z) * 440], 440) != 0;
                vb->Unlock();
            }
        EXPECT_EQ(differ, 0);
    };
    fillGrids(0.0f);
    const std::vector<uint8_t> first = reference();
    MapRelation_SetVertexBufferAll(device.get(), p, a);
    EXPECT_EQ(p->TileVertexBuffers[7][9], nullptr);
    // The draw reads the packed tiles without locking them: the same vertices as the device's.
    {
        VERTEX_TEX2 drawn[10];
        spy::Device d(device.get());
        a->CameraEye = dx::Vec3{500, 3000, 500};
        a->CameraTarget = dx::Vec3{1500, 2000, 1500};
        const dx::Matrix view = dx::MatrixIdentity();
        MapRelation_Render_Map(&d, &view, p, a);
        int tiles = 0, differ = 0;
        for (const spy::Event& e : d.events)
            for (uint32_t k = 0; k < e.numVertices / 10; ++k, ++tiles) {
                std::memcpy(drawn, e.upVertices.data() + 440 * k, 440);
                const int x = static_cast<int>(drawn[0].x) / 1000, z = static_cast<int>(drawn[0].z) / 1000;
                differ += std::memcmp(drawn, &first[(x * 160 + z) * 440], 440) != 0;
            }
        EXPECT_EQ(tiles, 81);
        EXPECT_EQ(differ, 0);
    }
    expectSame(first);  // (locks every tile: from here on they hold their vertices unpacked)
    fillGrids(250.0f);
    const std::vector<uint8_t> second = reference();
    MapRelation_SetVertexBufferAll(device.get(), p, a);
    expectSame(second);
}

TEST_F(Terrain, ShadeFromTheNormalAndTheLight) {
    // Flat ground under the usual light normalise(0.3, −1, 0.3): acos(−1/√1.18) = 157.0°.
    MapRelation_SetTerrainShade(p, a);
    const float flat = static_cast<float>(std::acos(-1.0 / std::sqrt(1.18)) * 180.0 / M_PI / 100.0 - 0.6);
    EXPECT_NEAR(flat, 0.9699f, 1e-3f);
    for (int i : {0, 1, 160, 319, 320})
        for (int j : {0, 5, 320}) EXPECT_NEAR(p->TerrainShade[i][j], flat, 1e-5f) << i << "," << j;

    // A plane rising toward +x: its normal leans toward −x, against the light's travel, so it
    // faces the light (clamped to 1); falling toward +x it faces away and is darker. On a plane
    // the map's edges and corners, with only some neighbour pairs, read the same shade.
    // Facing away: n = (0.5, 1, 0)/√1.25, n·l = −0.7016 → 134.56° → 0.7456.
    const float away = static_cast<float>(
        std::acos((0.5 * 0.3 - 1.0) / std::sqrt(1.25) / std::sqrt(1.18)) * 180.0 / M_PI / 100.0 - 0.6);
    struct Case {
        float slope;  // height per unit of x
        float shade;
    } cases[] = {{0.5f, 1.0f}, {-0.5f, away}};
    for (const Case& c : cases) {
        for (int i = 0; i < 321; ++i)
            for (int j = 0; j < 321; ++j) p->HeightGrid[i][j] = 1000.0f + c.slope * 500.0f * i;
        MapRelation_SetTerrainShade(p, a);
        for (int i : {0, 1, 160, 320})
            for (int j : {0, 160, 320}) EXPECT_NEAR(p->TerrainShade[i][j], c.shade, 1e-4f) << c.slope << " " << i << "," << j;
    }
    EXPECT_LT(cases[1].shade, flat);
}

TEST(TerrainWindow, AroundTheEye) {
    const float nan = std::nanf("");
    struct Case {
        dx::Vec3 eye;
        int x0, x1, z0, z1;
    } cases[] = {
        {{500, 300, 500}, 0, 9, 0, 9},                  // 81 tiles before the cone test
        {{159900, 300, 80000}, 150, 160, 71, 89},       // the end lowered to the map
        {{150999, 300, 80000}, 141, 159, 71, 89},       // cx 150: 159·1000 does not exceed
        {{151000, 300, 80000}, 142, 160, 71, 89},       // cx 151: exactly 160,000, not lowered
        {{-9000, 300, 80000}, 0, 0, 71, 89},            // west of the map: nothing
        {{-8500, 300, 80000}, 0, 1, 71, 89},            // cx truncates to −8: tile 0 only
        {{175000, 300, 80000}, 160, 160, 71, 89},       // east of the map: nothing
        {{1e30f, 300, 80000}, 0, 0, 71, 89},            // no integer tile
        {{nan, 300, 80000}, 0, 0, 71, 89},
    };
    for (const Case& c : cases) {
        const MapTileWindow w = MapRelation_TileWindow(c.eye);
        if (c.x1 <= c.x0) {
            EXPECT_LE(w.X1, w.X0) << c.eye.x << ": no tile";
        } else {
            EXPECT_EQ(w.X0, c.x0) << c.eye.x;
            EXPECT_EQ(w.X1, c.x1) << c.eye.x;
            EXPECT_EQ(w.Z0, c.z0) << c.eye.x;
            EXPECT_EQ(w.Z1, c.z1) << c.eye.x;
        }
    }
}

TEST_F(Terrain, ViewCone) {
    // The eye over the middle of tile (50, 50), looking along +x.
    const dx::Vec3 eye{50500, 100, 50500}, target{60000, 100, 50500};
    const MapTileWindow w = MapRelation_TileWindow(eye);
    struct Case {
        int x, z;
        bool drawn;
    } cases[] = {
        {55, 50, true},   // ahead
        {48, 50, true},   // straight behind but two tiles away: always drawn
        {47, 50, false},  // three behind
        {50, 50, true},   // under the eye
        {50, 58, false},  // square to the side, far
        {58, 53, true},   // ahead, 20° off
        {58, 58, true},   // 45° off
        {42, 41, false},  // behind, far
        {59, 50, false},  // beyond the window (cx + 9 is excluded)
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapRelation_TileVisible(p, w, eye, target, c.x, c.z), c.drawn) << c.x << "," << c.z;
}

// The view test compares the dot product with MapTileCos60; it must decide every direction as
// the angle in degrees compared with 60 did: every float dot product near the boundary, and a
// sweep of the rest of [-1, 1].
TEST(TerrainViewTest, CosineDecidesAsTheAngleDid) {
    auto byAngle = [](float dot) { return dx::Acos(dot) * 57.295776f > 60.0f; };
    auto byCosine = [](float dot) { return dot < MapTileCos60; };
    int checked = 0;
    for (float d = 0.49f; d <= 0.51f; d = std::nextafter(d, 1.0f), ++checked)
        ASSERT_EQ(byCosine(d), byAngle(d)) << d;
    for (int i = 0; i <= 200000; ++i) {
        const float d = -1.0f + 2.0f * static_cast<float>(i) / 200000.0f;
        ASSERT_EQ(byCosine(d), byAngle(d)) << d;
    }
    EXPECT_GT(checked, 400000);
    EXPECT_TRUE(byCosine(std::nextafter(MapTileCos60, 0.0f)));
    EXPECT_FALSE(byCosine(MapTileCos60));
}

TEST_F(Terrain, DrawingStagesPerTile) {
    MakeBuffers();
    FillTiles(0, 1);
    p->MapTexSetNo[1][0] = 10102;  // Sand_Base with Green_Base over it
    p->MapTexSetNo[2][0] = 2;      // Sand_Base alone
    p->MapTexSetNo[3][0] = 20102;  // Sand_Base alone too
    p->MapTexSetNo[4][0] = 7;      // set behind the reader's back: clamped to Rock_Base
    MapRelation_SetVertexBufferAll(device.get(), p, a);  // the tiles at their places
    uint32_t white = 0xFFFFFFFFu;
    const uint32_t* levels[1] = {&white};
    gfx::TextureData one{1, 1, 1, levels};
    for (auto& t : p->MapTexture) t = device->CreateTexture(one);

    a->CameraEye = dx::Vec3{500, 100, 500};
    a->CameraTarget = dx::Vec3{10000, 100, 10000};
    a->FieldOfView = 0.7853982f;
    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, dx::Vec3{0, 1, 0});
    spy::Device d(device.get());
    d.SetTexture(3, p->MapTexture[0]);
    MapRelation_Render_Map(&d, &view, p, a);

    // One draw for each pair of texture layers: the visible tiles' fans as triangle lists.
    std::map<std::pair<int, int>, const spy::Event*> byTile;  // the draw that holds each tile
    size_t tiles = 0;
    for (const spy::Event& e : d.events) {
        ASSERT_EQ(e.kind, spy::Event::DrawIndexed);
        EXPECT_EQ(e.prim, gfx::Primitive::TriangleList);
        EXPECT_EQ(e.stride, 44u);
        EXPECT_EQ(e.fvf, gfx::FVF_VERTEX_TEX2);
        EXPECT_EQ(e.RS(gfx::RS::Lighting), 0u);
        EXPECT_EQ(e.RS(gfx::RS::SpecularEnable), 0u);
        EXPECT_EQ(e.RS(gfx::RS::Ambient), 0xFF646464u);
        EXPECT_EQ(e.SS0(gfx::SS::AddressU), gfx::TADDRESS_CLAMP);
        EXPECT_EQ(e.texture[3], nullptr);
        EXPECT_EQ(e.TSS(0, gfx::TSS::ColorOp), gfx::TOP_SELECTARG1);
        EXPECT_EQ(e.TSS(0, gfx::TSS::ColorArg1), gfx::TA_TEXTURE);
        const dx::Matrix id = dx::MatrixIdentity();
        EXPECT_EQ(std::memcmp(&e.world, &id, sizeof id), 0);
        EXPECT_EQ(std::memcmp(&e.view, &view, sizeof view), 0);
        const dx::Matrix proj = dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 9999999.0f);
        EXPECT_EQ(std::memcmp(&e.projection, &proj, sizeof proj), 0);
        // Each tile: its ten buffer vertices as they are, its fan's eight triangles in the
        // fan's order and turn (centre, then each pair of rim vertices).
        ASSERT_EQ(e.numVertices % 10, 0u);
        ASSERT_EQ(e.primCount, e.numVertices / 10 * 8);
        ASSERT_EQ(e.upIndices.size(), size_t(e.primCount) * 3);
        const auto* v = reinterpret_cast<const VERTEX_TEX2*>(e.upVertices.data());
        for (uint32_t k = 0; k < e.numVertices / 10; ++k, ++tiles) {
            const int x = static_cast<int>(v[10 * k].x) / 1000, z = static_cast<int>(v[10 * k].z) / 1000;
            ASSERT_TRUE(x >= 0 && x < 160 && z >= 0 && z < 160);
            EXPECT_EQ(std::memcmp(&v[10 * k], p->TileVertexBuffers[x][z]->Lock(), 440), 0) << x << "," << z;
            p->TileVertexBuffers[x][z]->Unlock();
            EXPECT_TRUE(byTile.emplace(std::make_pair(x, z), &e).second) << "tile " << x << "," << z << " twice";
            for (uint16_t t = 0; t < 8; ++t) {
                EXPECT_EQ(e.upIndices[24 * k + 3 * t], 10 * k);
                EXPECT_EQ(e.upIndices[24 * k + 3 * t + 1], 10 * k + 1 + t);
                EXPECT_EQ(e.upIndices[24 * k + 3 * t + 2], 10 * k + 2 + t);
            }
        }
    }
    // From the map's corner looking along the diagonal every tile of the 9 × 9 window is drawn,
    // in one draw per pair of layers: here Sand over Green, Sand, Rock and the rest's Green.
    EXPECT_EQ(tiles, 81u);
    EXPECT_EQ(d.events.size(), 4u);

    auto at = [&](int x, int z) -> const spy::Event& {
        auto it = byTile.find(std::make_pair(x, z));
        EXPECT_NE(it, byTile.end()) << "tile " << x << "," << z << " not drawn";
        return *it->second;
    };
    // Left for the passes after it.
    EXPECT_EQ(d.GetTextureStageState(1, gfx::TSS::ColorOp), gfx::TOP_DISABLE);
    EXPECT_EQ(d.GetTextureStageState(0, gfx::TSS::ColorOp), gfx::TOP_MODULATE);
    for (auto& t : p->MapTexture) {
        t->Release();
        t = nullptr;
    }
}

// --- the tile files ---

TEST_F(Terrain, MissingFilesKeepTheTilesAndAreNamed) {
    UseTemp(7);
    FillTiles(5, 3);
    testing::internal::CaptureStdout();
    MapRelation_LoadFile_MapTextureNo_Load(p);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ファイルが開けませんでした: DataFile/Mission007/MapTexNo.txt"), std::string::npos) << out;
    EXPECT_NE(out.find("ファイルが開けませんでした: DataFile/Mission007/MapTexSetNo.txt"), std::string::npos) << out;
    EXPECT_EQ(p->MapTexNo[159][159], 5);
    EXPECT_EQ(p->MapTexNo2[0][0], 5);
    EXPECT_EQ(p->MapTexSetNo[80][80], 3);

    // One file missing: the other is still read.
    Write("MapTexSetNo.txt", Records("2\n", 25600));
    testing::internal::CaptureStdout();
    MapRelation_LoadFile_MapTextureNo_Load(p);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MapTexNo.txt"), std::string::npos) << out;
    EXPECT_EQ(out.find("MapTexSetNo.txt"), std::string::npos) << out;
    EXPECT_EQ(p->MapTexNo[10][10], 5);
    EXPECT_EQ(p->MapTexSetNo[10][10], 2);
}

TEST_F(Terrain, BadTileFiles) {
    const std::string longDigits(300, '7');
    const std::string longWord(300, 'x');
    struct Case {
        const char* what;
        const char* file;     // the file written; the other one is complete
        std::string text;
        const char* message;  // part of the console line ("" for none)
        // Checks: tile (x, z) of array which (0 MapTexNo, 1 MapTexNo2, 2 MapTexSetNo) holds v.
        struct Check {
            int which, x, z, v;
        } checks[3];
    } cases[] = {
        {"a short file: the rest keep their values", "MapTexNo.txt", "1 2\n3 4\n10005 12006\n",
         "MapTexNo.txt: 3 of 25600 tiles", {{0, 2, 0, 10005}, {1, 2, 0, 12006}, {0, 3, 0, 9}}},
        {"a record cut in half at the end", "MapTexNo.txt", "1 2\n3", "MapTexNo.txt: tile 2",
         {{0, 0, 0, 1}, {0, 1, 0, 9}, {1, 1, 0, 9}}},
        {"texture number 7: clamped to 4", "MapTexSetNo.txt", "1\n7\n",
         "MapTexSetNo.txt: record 2 (tile x 1, z 0): texture number of 7 is not 0 to 4; texture 4 is used",
         {{2, 0, 0, 1}, {2, 1, 0, 4}, {2, 2, 0, 3}}},
        {"a blend with texture 7 over 2", "MapTexSetNo.txt", "10702\n", "textures 2 and 4 are used",
         {{2, 0, 0, 10402}, {2, 1, 0, 3}, {2, 0, 1, 3}}},
        {"a negative texture number", "MapTexSetNo.txt", "-2\n", "texture 0 is used",
         {{2, 0, 0, 0}, {2, 1, 0, 3}, {2, 0, 0, 0}}},
        {"a 300-digit number stops the reading", "MapTexSetNo.txt", "1\n" + longDigits + "\n2\n",
         "MapTexSetNo.txt: tile 2 (line 2)", {{2, 0, 0, 1}, {2, 1, 0, 3}, {2, 2, 0, 3}}},
        {"a 300-character word stops the reading", "MapTexNo.txt", "1 1\n" + longWord + " 2\n",
         "is not a whole number", {{0, 0, 0, 1}, {0, 1, 0, 9}, {1, 1, 0, 9}}},
        {"atlas cell 50: clamped to 15, the turns kept", "MapTexNo.txt", "12050 -3\n",
         "atlas cell of 12050 is not 0 to 15; cell 15 is used", {{0, 0, 0, 12015}, {1, 0, 0, 0}, {0, 1, 0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseTemp(12);
        FillTiles(9, 3);
        const bool texNo = std::string(c.file) == "MapTexNo.txt";
        Write("MapTexNo.txt", texNo ? c.text : Records("9 9\n", 25600));
        Write("MapTexSetNo.txt", texNo ? Records("3\n", 25600) : c.text);
        testing::internal::CaptureStdout();
        MapRelation_LoadFile_MapTextureNo_Load(p);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("DataFile/Mission012/") + c.file), std::string::npos) << out;
        for (const auto& k : c.checks) {
            const int v = k.which == 0 ? p->MapTexNo[k.x][k.z] : k.which == 1 ? p->MapTexNo2[k.x][k.z]
                                                                                  : p->MapTexSetNo[k.x][k.z];
            EXPECT_EQ(v, k.v) << "array " << k.which << " tile " << k.x << "," << k.z;
        }
        ASSERT_EQ(chdir(saved), 0);
        std::system(("rm -rf '" + temp + "'").c_str());
        temp.clear();
    }
}

TEST_F(Terrain, ManyBadValuesAreCountedNotListed) {
    UseTemp(3);
    Write("MapTexNo.txt", Records("1 1\n", 25600));
    Write("MapTexSetNo.txt", Records("9\n", 25600));
    testing::internal::CaptureStdout();
    MapRelation_LoadFile_MapTextureNo_Load(p);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("25600 bad values in all (the first 5 are listed)"), std::string::npos) << out;
    EXPECT_LT(out.size(), 2000u);
    EXPECT_EQ(p->MapTexSetNo[159][159], 4);
}

// --- our generated designs, through the game's readers ---

bool Opaque(int cell) { return (cell >= 0 && cell <= 3) || (cell >= 12 && cell <= 15); }

TEST_F(Terrain, GeneratedDesignsReadBackCleanly) {
    for (int design : {0, 1, 2, 3}) {
        SCOPED_TRACE(design);
        const assetgen::TerrainFiles t = assetgen::DesignTerrain(design);
        UseTemp(1);
        MakeBuffers();
        Write("MapAlt.txt", assetgen::MapAltText(t));
        Write("MapTexNo.txt", assetgen::MapTexNoText(t));
        Write("MapTexSetNo.txt", assetgen::MapTexSetNoText(t));
        testing::internal::CaptureStdout();
        MapRelation_Initialize(device.get(), p, a);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "") << "the readers found nothing to complain about";

        int blends = 0, seaVertices = 0;
        for (int z = 0; z < 321; ++z)
            for (int x = 0; x < 321; ++x) {
                ASSERT_EQ(p->HeightGrid[x][z], t.H(x, z));
                ASSERT_GE(p->HeightGrid[x][z], 0.0f);
                ASSERT_LT(p->HeightGrid[x][z], 1200.0f);
                seaVertices += p->HeightGrid[x][z] == 0.0f;
            }
        for (int z = 0; z < 160; ++z)
            for (int x = 0; x < 160; ++x) {
                const int s = p->MapTexSetNo[x][z];
                const MapTexLayers l = MapTexSetNo_Decode(s);
                const int base = MapTexNo_Decode(p->MapTexNo[x][z]).Cell;
                // The lower layer is always opaque: an alpha cell there would show the sky
                // through the ground.
                ASSERT_TRUE(Opaque(base)) << x << "," << z;
                if (l.Second >= 0) {
                    ++blends;
                    ASSERT_NE(l.First, l.Second) << x << "," << z;
                    ASSERT_GE(s, 10000);
                    ASSERT_LE(s, 10404);
                } else {
                    ASSERT_GE(s, 0);
                    ASSERT_LE(s, 4);
                }
            }
        if (design == 0) {
            EXPECT_EQ(blends, 0);
            EXPECT_EQ(p->MapTexSetNo[80][80], 1);  // green everywhere
        } else {
            EXPECT_GT(blends, 100) << "coasts and field edges are blended";
            EXPECT_GT(seaVertices, 321 * 321 / 3) << "there is sea";
            std::set<int> used;
            for (int z = 0; z < 160; ++z)
                for (int x = 0; x < 160; ++x) {
                    const MapTexLayers l = MapTexSetNo_Decode(p->MapTexSetNo[x][z]);
                    used.insert(l.First);
                    if (l.Second >= 0) used.insert(l.Second);
                }
            EXPECT_EQ(used.size(), 5u) << "sea, grass, sand, city and rock all appear";
        }
        ASSERT_EQ(chdir(saved), 0);
        std::system(("rm -rf '" + temp + "'").c_str());
        temp.clear();
        for (auto& row : p->TileVertexBuffers)
            for (auto& vb : row) {
                vb->Release();
                vb = nullptr;
            }
    }
}

// Design 1 is the island of the first mission and the title's demo: the player starts over
// the island, the enemy ships sail on open sea, and the airfield is flat.
TEST(TerrainDesign, IslandFitsTheFirstMission) {
    const assetgen::TerrainFiles t = assetgen::DesignTerrain(1);
    auto h = [&](float x, float z) { return t.H(static_cast<int>(x / 500), static_cast<int>(z / 500)); };
    EXPECT_GT(h(80000, 42000), 0.0f) << "the start position is over land";
    EXPECT_GT(h(80000, 48000), 0.0f);
    const float ships[2][2] = {{96000, 88000}, {64000, 92000}};
    for (const auto& ship : ships)
        for (float dx : {-2000.0f, 0.0f, 2000.0f})
            EXPECT_EQ(h(ship[0] + dx, ship[1]), 0.0f) << "a ship's sea at " << ship[0] + dx;
    for (float x : {1000.0f, 159000.0f})
        for (float z : {1000.0f, 80000.0f, 159000.0f}) EXPECT_EQ(h(x, z), 0.0f) << "sea to the map's edge";
    // The runway: tiles x 81, z 39..41, flat at the city's level.
    const float level = t.H(2 * 81, 2 * 39);
    for (int i = 2 * 81; i <= 2 * 81 + 2; ++i)
        for (int j = 2 * 39; j <= 2 * 42; ++j) EXPECT_EQ(t.H(i, j), level) << i << "," << j;
    EXPECT_EQ(t.TexNo[39 * 160 + 81], 11012) << "runway cell turned once, along z";
    EXPECT_EQ(t.TexSetNo[39 * 160 + 81], 3);
    // The same bytes every time.
    EXPECT_EQ(assetgen::MapAltText(t), assetgen::MapAltText(assetgen::DesignTerrain(1)));
}

// The five map textures of the data tree: the cells a tile's lower layer may use are opaque
// everywhere and have no texel the colour key would make transparent.
TEST(TerrainTextures, OpaqueCellsHaveNoHoles) {
    const char* files[5] = {"MapTexture/Sea_Base.png", "MapTexture/Green_Base.PNG",
                            "MapTexture/Sand_Base.png", "MapTexture/City_Base.png",
                            "MapTexture/Rock_Base.png"};
    for (const char* f : files) {
        dx::Image img;
        const std::string path = std::string(TIRVANE_DATA) + "/" + f;
        if (!dx::LoadImageFile(path, &img)) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
        ASSERT_EQ(img.Width, 512u);
        ASSERT_EQ(img.Height, 512u);
        int holes = 0, overlayClear = 0;
        for (uint32_t y = 0; y < 512; ++y)
            for (uint32_t x = 0; x < 512; ++x) {
                const int cell = static_cast<int>((y / 128) * 4 + x / 128);
                const uint32_t px = img.Pixels[y * 512 + x];
                if (Opaque(cell))
                    holes += (px >> 24) != 0xFF || (px & 0xFFFFFF) == 0;
                else
                    overlayClear += (px >> 24) == 0;
            }
        EXPECT_EQ(holes, 0) << f;
        if (f == files[0])
            EXPECT_EQ(overlayClear, 0) << f << ": the sea, never an upper layer, is opaque throughout";
        else
            EXPECT_GT(overlayClear, 1000) << f << ": the overlay cells carry their masks in alpha";
    }
}

}  // namespace
