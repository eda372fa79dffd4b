// The terrain: the tile files, the shading, the tile buffers and the drawing.
#include "render/terrain.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "core/mission_files.h"
#include "records/vertex_formats.h"

namespace {

constexpr int kTiles = 160;
constexpr int kGrid = 321;
constexpr int kTileRecords = kTiles * kTiles;
// Bad values are listed one by one up to this many per file, then only counted.
constexpr int kListedBadValues = 5;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Quarter turns of a MapTexNo value: the whole part of value / 1000 − 10 in single precision.
int RawTurns(int value) {
    const float t = static_cast<float>(value) / 1000.0f - 10.0f;
    return t >= 1.0f ? static_cast<int>(t) : 0;
}

// Console report of the bad values of one file: the first few in full, then a count.
class BadValues {
public:
    explicit BadValues(const std::string& path) : path_(path) {}
    void Add(int record, int x, int z, const char* what) {
        if (++count_ <= kListedBadValues)
            std::printf("%s: record %d (tile x %d, z %d): %s\n", path_.c_str(), record, x, z, what);
    }
    ~BadValues() {
        if (count_ > kListedBadValues)
            std::printf("%s: %d bad values in all (the first %d are listed)\n", path_.c_str(), count_,
                        kListedBadValues);
    }

private:
    std::string path_;
    int count_ = 0;
};

// A MapTexNo value as stored: unchanged when its cell is 0..15, else re-made with the cell
// clamped (and its turns kept).
int SafeMapTexNo(int value, int record, int x, int z, BadValues* bad) {
    const int cell = value % 100;
    if (cell >= 0 && cell <= 15) return value;
    const MapTexCell d = MapTexNo_Decode(value);
    char buf[160];
    std::snprintf(buf, sizeof buf, "atlas cell of %d is not 0 to 15; cell %d is used", value, d.Cell);
    bad->Add(record, x, z, buf);
    return d.Turns > 0 ? 10000 + 1000 * d.Turns + d.Cell : d.Cell;
}

// A MapTexSetNo value as stored: unchanged when its texture numbers are 0..4, else re-made
// with them clamped.
int SafeMapTexSetNo(int value, int record, int x, int z, BadValues* bad) {
    const bool two = value / 10000 == 1;
    const int first = value % 100;
    const int second = (value / 100) % 100;
    const bool ok = first >= 0 && first <= 4 && (!two || (second >= 0 && second <= 4));
    if (ok) return value;
    const MapTexLayers d = MapTexSetNo_Decode(value);
    char buf[160];
    if (two)
        std::snprintf(buf, sizeof buf, "texture numbers of %d are not 0 to 4; textures %d and %d are used",
                      value, d.First, d.Second);
    else
        std::snprintf(buf, sizeof buf, "texture number of %d is not 0 to 4; texture %d is used", value,
                      d.First);
    bad->Add(record, x, z, buf);
    return two ? 10000 + 100 * d.Second + d.First : d.First;
}

// Reads one record per tile, rows of z, x fastest. A short file keeps the old values of the
// tiles it does not reach; a bad record stops the reading there.
template <class ReadTile>
void ReadTileFile(MainSystem* p, const char* name, ReadTile readTile) {
    MissionFile f;
    if (!f.OpenMission(p->MissionNo, name)) return;
    BadValues bad(f.Path());
    for (int z = 0; z < kTiles; ++z)
        for (int x = 0; x < kTiles; ++x) {
            const int record = z * kTiles + x + 1;
            if (f.AtEnd()) {
                std::printf("%s: %d of %d tiles; the others keep their old values\n",
                            f.Path().c_str(), record - 1, kTileRecords);
                return;
            }
            const int line = f.Line();
            if (!readTile(f, record, x, z, &bad)) {
                f.ReportBadRecord(record, line, "tile");
                return;
            }
        }
}

void LoadMapTexNo(MainSystem* p) {
    ReadTileFile(p, "MapTexNo.txt", [p](MissionFile& f, int record, int x, int z, BadValues* bad) {
        int a = 0, b = 0;
        if (!f.Int(&a, "atlas cell of set 0") || !f.Int(&b, "atlas cell of set 1")) return false;
        p->MapTexNo[x][z] = SafeMapTexNo(a, record, x, z, bad);
        p->MapTexNo2[x][z] = SafeMapTexNo(b, record, x, z, bad);
        return true;
    });
}

void LoadMapTexSetNo(MainSystem* p) {
    ReadTileFile(p, "MapTexSetNo.txt", [p](MissionFile& f, int record, int x, int z, BadValues* bad) {
        int s = 0;
        if (!f.Int(&s, "texture set")) return false;
        p->MapTexSetNo[x][z] = SafeMapTexSetNo(s, record, x, z, bad);
        return true;
    });
}

inline dx::Vec3 GridPoint(const MainSystem* p, int i, int j) {
    return dx::Vec3{500.0f * static_cast<float>(i), p->HeightGrid[i][j], 500.0f * static_cast<float>(j)};
}

struct Uv {
    float u, v;
};
Uv Mid(Uv a, Uv b) { return Uv{(a.u + b.u) / 2.0f, (a.v + b.v) / 2.0f}; }

// The texture coordinates of the nine distinct fan vertices for one atlas value, in fan order
// 0..8 (vertex 9 repeats vertex 1).
void FanUv(int value, Uv out[9]) {
    const MapTexCell d = MapTexNo_Decode(value);
    const int col = d.Cell % 4, row = d.Cell / 4;
    const float u0 = static_cast<float>(128 * col + 1) / 512.0f;
    const float u1 = static_cast<float>(128 * (col + 1) - 1) / 512.0f;
    const float v0 = static_cast<float>(128 * row + 1) / 512.0f;
    const float v1 = static_cast<float>(128 * (row + 1) - 1) / 512.0f;
    Uv c[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};  // A, B, C, D
    for (int t = 0; t < d.Turns; ++t) {
        // Each corner takes what its predecessor in A, B, C, D order had.
        const Uv last = c[3];
        c[3] = c[2];
        c[2] = c[1];
        c[1] = c[0];
        c[0] = last;
    }
    const Uv &A = c[0], &B = c[1], &C = c[2], &D = c[3];
    out[0] = Mid(A, C);
    out[1] = A;
    out[2] = Mid(A, B);
    out[3] = B;
    out[4] = Mid(B, C);
    out[5] = C;
    out[6] = Mid(C, D);
    out[7] = D;
    out[8] = Mid(D, A);
}

// (dx, dz) of the ten fan vertices from the tile's first height vertex (2x, 2z).
constexpr int kFan[10][2] = {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 2},
                             {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};

constexpr int kMapTextures = 5;  // MapTexture's entries: layer numbers 0..4

// The tiles of one pair of texture layers drawn in a frame: their vertices and the indices of
// their triangles. At most 18 × 18 tiles of ten vertices: 16-bit indices suffice.
struct TerrainBatch {
    std::vector<VERTEX_TEX2> vertices;
    std::vector<uint16_t> indices;
};
struct TerrainBatches {
    // Indexed by first layer × (kMapTextures + 1) + second layer + 1 (0: no second).
    TerrainBatch byLayers[kMapTextures * (kMapTextures + 1)];
    std::vector<int> order;  // the pairs in the order their first tile was met
};
TerrainBatches g_batches;  // kept between frames, so that its storage is reused

constexpr uint16_t kTileVertexCount = 10;

// Angle test of one tile against the view direction b (normalised).
bool TileInView(const MainSystem* p, const MapTileWindow& w, const dx::Vec3& eye, const dx::Vec3& b,
                int x, int z) {
    const dx::Vec3 centre = GridPoint(p, 2 * x + 1, 2 * z + 1);
    const dx::Vec3 a = dx::Vec3Normalize(centre - eye);
    // More than 60 degrees off the view: the dot product below the cosine of 60 degrees (the
    // arccosine falls as the dot product grows, so comparing the dot product decides the same).
    const bool outside = dx::Vec3Dot(a, b) < MapTileCos60;
    // Tiles within two tiles of the camera's are always drawn, whatever the view (the grid
    // distance squared is a whole number, so it is compared with 2 squared).
    const int gx = w.CX - x, gz = w.CZ - z;
    return !(outside && gx * gx + gz * gz > 4);
}

}  // namespace

MapTexCell MapTexNo_Decode(int value) {
    const int turns = RawTurns(value);
    return MapTexCell{Clamp(value % 100, 0, 15), turns % 4};
}

MapTexLayers MapTexSetNo_Decode(int value) {
    if (value / 10000 == 1) return MapTexLayers{Clamp(value % 100, 0, 4), Clamp((value / 100) % 100, 0, 4)};
    return MapTexLayers{Clamp(value % 100, 0, 4), -1};
}

void MapRelation_LoadFile_MapTextureNo_Load(MainSystem* p) {
    LoadMapTexNo(p);
    LoadMapTexSetNo(p);
}

void MapRelation_SetTerrainShade(MainSystem* p, const nowarea* a) {
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const dx::Vec3 P = GridPoint(p, i, j);
            dx::Vec3 L{}, R{}, D{}, U{};
            if (i > 0) L = dx::Vec3Normalize(GridPoint(p, i - 1, j) - P);
            if (i < kGrid - 1) R = dx::Vec3Normalize(GridPoint(p, i + 1, j) - P);
            if (j > 0) D = dx::Vec3Normalize(GridPoint(p, i, j - 1) - P);
            if (j < kGrid - 1) U = dx::Vec3Normalize(GridPoint(p, i, j + 1) - P);
            dx::Vec3 n{0.0f, 0.0f, 0.0f};
            if (i > 0 && j > 0) n = n + dx::Vec3Cross(D, L);
            if (i < kGrid - 1 && j > 0) n = n + dx::Vec3Cross(R, D);
            if (i > 0 && j < kGrid - 1) n = n + dx::Vec3Cross(L, U);
            if (i < kGrid - 1 && j < kGrid - 1) n = n + dx::Vec3Cross(U, R);
            n = dx::Vec3Normalize(n);
            // Acos clamps the dot, so rounding past ±1 cannot make the shade NaN.
            float s = dx::Acos(dx::Vec3Dot(n, a->LightDirection)) * 57.295776f / 100.0f - 0.6f;
            if (s > 1.0f) s = 1.0f;
            if (!(s > 0.0f)) s = 0.0f;
            p->TerrainShade[i][j] = s;
        }
}

namespace {

// The ten vertices of tile (x, z) from the heights, the shading, the atlas values and the sky
// colours as they are now.
void BuildTileVertices(const MainSystem* p, const nowarea* a, int x, int z, VERTEX_TEX2 v[kTileVertexCount]) {
    float tint[3];
    for (int c = 0; c < 3; ++c) tint[c] = (a->SkyHorizonColor[c] + a->SkyZenithColor[c]) / 2.0f;

    Uv uv1[9], uv0[9];
    FanUv(p->MapTexNo2[x][z], uv1);
    FanUv(p->MapTexNo[x][z], uv0);

    for (int k = 0; k < kTileVertexCount; ++k) {
        const int i = 2 * x + kFan[k][0], j = 2 * z + kFan[k][1];
        const float s = p->TerrainShade[i][j];
        const int n = k == 9 ? 1 : k;
        v[k] = VERTEX_TEX2{500.0f * static_cast<float>(i), p->HeightGrid[i][j], 500.0f * static_cast<float>(j),
                           0.0f, 1.0f, 0.0f,
                           dx::ColorValue(s * tint[0], s * tint[1], s * tint[2], 1.0f),
                           uv0[n].u, uv0[n].v, uv1[n].u, uv1[n].v};
    }
}

// A terrain tile's buffer, held packed: of its ten vertices only what the tile's place does
// not fix is kept (the heights, colours and atlas coordinates of the nine distinct ones). A
// tile's x and z follow from its grid place, its normal is straight up, its tenth vertex
// repeats the second and every atlas coordinate is a whole number of 1024ths, so the 440
// bytes come back bit for bit from about a third of them: 25,600 tiles hold 4.5 MB instead
// of 11.7 MB. Contents that do not have that form (and a tile that was locked) are held
// unpacked instead. Made when the first mission's terrain is filled, in place of the
// device's buffers; lives until the run's buffers are released.
class TileVertexBuffer final : public gfx::VertexBuffer {
public:
    TileVertexBuffer(int x, int z, const VERTEX_TEX2 v[kTileVertexCount])
        : x_(static_cast<uint8_t>(x)), z_(static_cast<uint8_t>(z)) {
        Fill(v);
    }
    void Release() override { delete this; }
    // The unpacked vertices; from then on they are what the tile holds (the pointer stays
    // valid until Release).
    void* Lock() override {
        if (!wide_) {
            VERTEX_TEX2 v[kTileVertexCount];
            Unpack(v);
            wide_.reset(new VERTEX_TEX2[kTileVertexCount]);
            std::memcpy(wide_.get(), v, sizeof v);
        }
        return wide_.get();
    }
    void Unlock() override {}
    uint32_t Size() const override { return kTileVertexCount * sizeof(VERTEX_TEX2); }
    uint32_t Fvf() const override { return gfx::FVF_VERTEX_TEX2; }

    void Fill(const VERTEX_TEX2 v[kTileVertexCount]) {
        if (!wide_) {
            Pack(v);
            VERTEX_TEX2 back[kTileVertexCount];
            Unpack(back);
            if (std::memcmp(back, v, sizeof back) == 0) return;
            wide_.reset(new VERTEX_TEX2[kTileVertexCount]);
        }
        std::memcpy(wide_.get(), v, kTileVertexCount * sizeof(VERTEX_TEX2));
    }
    void Unpack(VERTEX_TEX2 out[kTileVertexCount]) const {
        if (wide_) {
            std::memcpy(out, wide_.get(), kTileVertexCount * sizeof(VERTEX_TEX2));
            return;
        }
        for (int k = 0; k < kTileVertexCount; ++k) {
            const int n = k == 9 ? 1 : k;
            const int i = 2 * x_ + kFan[k][0], j = 2 * z_ + kFan[k][1];
            out[k] = VERTEX_TEX2{500.0f * static_cast<float>(i), y_[n], 500.0f * static_cast<float>(j),
                                 0.0f, 1.0f, 0.0f, color_[n],
                                 Coordinate(uv_[n][0]), Coordinate(uv_[n][1]),
                                 Coordinate(uv_[n][2]), Coordinate(uv_[n][3])};
        }
    }

private:
    static float Coordinate(uint16_t m) { return static_cast<float>(m) / 1024.0f; }
    // The nearest whole number of 1024ths (whether it is exact, Fill finds by unpacking).
    static uint16_t Quantise(float f) {
        const float m = f * 1024.0f + 0.5f;
        return m >= 0.0f && m < 65535.0f ? static_cast<uint16_t>(m) : 0;
    }
    void Pack(const VERTEX_TEX2 v[kTileVertexCount]) {
        for (int k = 0; k < 9; ++k) {
            y_[k] = v[k].y;
            color_[k] = v[k].color;
            uv_[k][0] = Quantise(v[k].u0);
            uv_[k][1] = Quantise(v[k].v0);
            uv_[k][2] = Quantise(v[k].u1);
            uv_[k][3] = Quantise(v[k].v1);
        }
    }

    float y_[9];
    uint32_t color_[9];
    uint16_t uv_[9][4];
    uint8_t x_, z_;
    std::unique_ptr<VERTEX_TEX2[]> wide_;
};

}  // namespace

void MapRelation_SetVertexBuffer(gfx::Device*, MainSystem* p, nowarea* a, int x, int z) {
    if (x < 0 || x >= kTiles || z < 0 || z >= kTiles) return;
    gfx::VertexBuffer* vb = p->TileVertexBuffers[x][z];
    if (!vb) return;  // the buffer could not be made at start-up: the tile is not drawn

    VERTEX_TEX2 v[kTileVertexCount];
    BuildTileVertices(p, a, x, z, v);
    if (auto* tile = dynamic_cast<TileVertexBuffer*>(vb)) {
        tile->Fill(v);
        return;
    }
    void* dst = vb->Lock();
    if (dst && vb->Size() >= sizeof v) std::memcpy(dst, v, sizeof v);
    vb->Unlock();
}

void MapRelation_SetVertexBufferAll(gfx::Device* d, MainSystem* p, nowarea* a) {
    // The first fill trades the device's buffers for packed ones (all released before any is
    // made, so that the packed ones take the start of the memory the others leave). A tile
    // whose buffer could not be made keeps none.
    std::vector<uint8_t> traded;
    for (int x = 0; x < kTiles; ++x)
        for (int z = 0; z < kTiles; ++z) {
            gfx::VertexBuffer*& vb = p->TileVertexBuffers[x][z];
            if (vb && !dynamic_cast<TileVertexBuffer*>(vb) && vb->Size() == kTileVertexCount * sizeof(VERTEX_TEX2)) {
                if (traded.empty()) traded.assign(kTileRecords, 0);
                vb->Release();
                vb = nullptr;
                traded[x * kTiles + z] = 1;
            }
        }
    for (int x = 0; x < kTiles; ++x)
        for (int z = 0; z < kTiles; ++z) {
            if (!traded.empty() && traded[x * kTiles + z]) {
                VERTEX_TEX2 v[kTileVertexCount];
                BuildTileVertices(p, a, x, z, v);
                p->TileVertexBuffers[x][z] = new TileVertexBuffer(x, z, v);
                continue;
            }
            MapRelation_SetVertexBuffer(d, p, a, x, z);
        }
}

void MapRelation_Initialize(gfx::Device* d, MainSystem* p, nowarea* a) {
    LoadFile_MapData_Second(p);
    MapRelation_LoadFile_MapTextureNo_Load(p);
    MapRelation_SetTerrainShade(p, a);
    MapRelation_SetVertexBufferAll(d, p, a);
}

MapTileWindow MapRelation_TileWindow(const dx::Vec3& eye) {
    MapTileWindow w{0, 0, 0, 0, 0, 0};
    const float qx = eye.x / 500.0f / 2.0f;
    const float qz = eye.z / 500.0f / 2.0f;
    // An eye that is not a number, or so far off that its tile has no integer, sees nothing.
    if (!(qx > -1.0e6f && qx < 1.0e6f) || !(qz > -1.0e6f && qz < 1.0e6f)) return w;
    w.CX = static_cast<int>(qx);
    w.CZ = static_cast<int>(qz);
    auto range = [](int c, int* lo, int* hi) {
        *lo = c - 9 > 0 ? c - 9 : 0;
        *hi = c + 9;
        if ((c + 9) * 1000 > 160000) *hi = kTiles;
        if (*hi < *lo) *hi = *lo;
    };
    range(w.CX, &w.X0, &w.X1);
    range(w.CZ, &w.Z0, &w.Z1);
    return w;
}

bool MapRelation_TileVisible(const MainSystem* p, const MapTileWindow& w, const dx::Vec3& eye,
                             const dx::Vec3& target, int x, int z) {
    if (x < w.X0 || x >= w.X1 || z < w.Z0 || z >= w.Z1) return false;
    return TileInView(p, w, eye, dx::Vec3Normalize(target - eye), x, z);
}

void MapRelation_Render_Map(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    const dx::Vec3 eye = a->CameraEye;
    const MapTileWindow w = MapRelation_TileWindow(eye);

    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 9999999.0f));
    d->SetFVF(gfx::FVF_VERTEX_TEX2);
    d->SetRenderState(gfx::RS::Ambient, 0xFF646464u);
    d->SetRenderState(gfx::RS::SpecularEnable, 0);
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetSamplerState(0, gfx::SS::AddressU, gfx::TADDRESS_CLAMP);
    d->SetTexture(3, nullptr);

    // The visible tiles, gathered by their texture layers: one draw for each pair, the tiles'
    // fans as lists of their eight triangles. Every tile is opaque and depth-tested, so the
    // order in which they are drawn does not change the picture.
    TerrainBatches& batches = g_batches;
    for (TerrainBatch& t : batches.byLayers) {
        t.vertices.clear();
        t.indices.clear();
    }
    batches.order.clear();
    const dx::Vec3 b = dx::Vec3Normalize(a->CameraTarget - eye);
    for (int z = w.Z0; z < w.Z1; ++z)
        for (int x = w.X0; x < w.X1; ++x) {
            if (!TileInView(p, w, eye, b, x, z)) continue;
            gfx::VertexBuffer* vb = p->TileVertexBuffers[x][z];
            if (!vb || vb->Size() < kTileVertexCount * sizeof(VERTEX_TEX2)) continue;
            const MapTexLayers t = MapTexSetNo_Decode(p->MapTexSetNo[x][z]);
            const int key = t.First * (kMapTextures + 1) + (t.Second + 1);
            TerrainBatch& batch = batches.byLayers[key];
            if (batch.vertices.empty()) batches.order.push_back(key);
            const auto base = static_cast<uint16_t>(batch.vertices.size());
            if (const auto* tile = dynamic_cast<const TileVertexBuffer*>(vb)) {
                batch.vertices.resize(base + kTileVertexCount);
                tile->Unpack(batch.vertices.data() + base);
            } else {
                const auto* v = static_cast<const VERTEX_TEX2*>(vb->Lock());
                if (v) batch.vertices.insert(batch.vertices.end(), v, v + kTileVertexCount);
                vb->Unlock();
                if (!v) continue;
            }
            for (uint16_t i = 1; i + 1 < kTileVertexCount; ++i) {
                batch.indices.push_back(base);
                batch.indices.push_back(static_cast<uint16_t>(base + i));
                batch.indices.push_back(static_cast<uint16_t>(base + i + 1));
            }
        }

    for (const int key : batches.order) {
        const TerrainBatch& batch = batches.byLayers[key];
        const int first = key / (kMapTextures + 1), second = key % (kMapTextures + 1) - 1;
        d->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_SELECTARG1);
        d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
        if (second >= 0) {
            // The upper texture over the lower by its own alpha, then the vertex colour.
            d->SetTextureStageState(1, gfx::TSS::ColorOp, gfx::TOP_BLENDTEXTUREALPHA);
            d->SetTextureStageState(1, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
            d->SetTextureStageState(1, gfx::TSS::ColorArg2, gfx::TA_CURRENT);
            d->SetTextureStageState(2, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
            d->SetTextureStageState(2, gfx::TSS::ColorArg1, gfx::TA_CURRENT);
            d->SetTextureStageState(2, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
            d->SetTexture(0, p->MapTexture[first]);
            d->SetTexture(1, p->MapTexture[second]);
        } else {
            d->SetTextureStageState(1, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
            d->SetTextureStageState(1, gfx::TSS::ColorArg1, gfx::TA_CURRENT);
            d->SetTextureStageState(1, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
            d->SetTextureStageState(2, gfx::TSS::ColorOp, gfx::TOP_DISABLE);
            d->SetTexture(0, p->MapTexture[first]);
            d->SetTexture(1, nullptr);
        }
        d->SetFVF(gfx::FVF_VERTEX_TEX2);
        d->DrawIndexedPrimitiveUP(gfx::Primitive::TriangleList, 0, static_cast<uint32_t>(batch.vertices.size()),
                                  static_cast<uint32_t>(batch.indices.size() / 3), batch.indices.data(),
                                  batch.vertices.data(), sizeof(VERTEX_TEX2));
    }

    d->SetTextureStageState(1, gfx::TSS::ColorOp, gfx::TOP_DISABLE);
    d->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
}
