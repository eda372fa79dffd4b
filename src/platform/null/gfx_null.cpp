// Headless graphics device: keeps the whole device state as the real one does, records the
// calls (draws with their vertices, textures and states) for golden tests, and draws nothing.
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "gfx.h"
#include "null_backend.h"

namespace {

using namespace gfx;

// Stands in for a graphics device without drawing: it stores the states set on it, hands them back
// on request, and turns calls into log records that tests can read. One process-wide state object
// is shared by the device, its textures and the control functions at the end, which switch
// recording on, inject failures and read the results. Drawing entry points first check and flatten
// their vertices, then meet in one private routine that counts the draw and, while recording,
// copies vertices and states into a record. A test therefore turns recording on before the calls
// it wants to see. Counters run whether or not recording is on.
struct NullState {
    bool recording = false;
    std::vector<nullgfx::Record> log;
    uint32_t presents = 0, draws = 0;
    bool failBegin = false;
    int failBuffersAfter = -1;
    bool failCreate = false;
    uint32_t nextTextureId = 1;
    // Holds bare pointers that own nothing: a texture enters itself when constructed and removes
    // itself when destroyed, so the map lists exactly the live ones.
    std::map<uint32_t, Texture*> textures;
    Device* device = nullptr;
};

// A function-local static is built on first use, so the state exists whichever caller comes first.
NullState& N() {
    static NullState s;
    return s;
}

// A countdown shared by vertex and index buffers. Negative means no failures; with 2, the first
// two creations succeed and bring it to 0, and from then on each one fails until the count is set
// again.
bool BufferCreationFails() {
    int& n = N().failBuffersAfter;
    if (n < 0) return false;
    if (n == 0) return true;
    --n;
    return false;
}

// The flag decides what Release does. A surface made on the heap for a caller deletes itself; one
// embedded in the device or held by a texture ignores Release, because its owner destroys it.
class NullSurface : public Surface {
public:
    NullSurface(uint32_t w, uint32_t h, bool owned) : w_(w), h_(h), owned_(owned) {}
    void Release() override {
        if (owned_) delete this;
    }
    uint32_t Width() const override { return w_; }
    uint32_t Height() const override { return h_; }

private:
    uint32_t w_, h_;
    bool owned_;
};

// Counts its holders, starting at 1 for the creator, and deletes itself when the last one releases
// it. It must therefore be made with new.
class NullTexture : public Texture {
public:
    NullTexture(uint32_t w, uint32_t h, uint32_t levels, bool rt)
        : w_(w), h_(h), levels_(levels), rt_(rt), id_(N().nextTextureId++) {
        // Only render targets get a surface, so GetSurfaceLevel0 returns null for an ordinary
        // texture.
        if (rt_) surface_ = std::make_unique<NullSurface>(w, h, false);
        N().textures[id_] = this;
    }
    ~NullTexture() override { N().textures.erase(id_); }
    void AddRef() override { ++holders_; }
    void Release() override {
        if (--holders_ == 0) delete this;
    }
    uint32_t Width() const override { return w_; }
    uint32_t Height() const override { return h_; }
    uint32_t Levels() const override { return levels_; }
    bool IsRenderTarget() const override { return rt_; }
    Surface* GetSurfaceLevel0() override { return surface_.get(); }
    uint32_t Id() const override { return id_; }
    // The top level only, Width times Height values in row order; stays empty for a render target.
    std::vector<uint32_t> pixels;

private:
    uint32_t w_, h_, levels_;
    bool rt_;
    uint32_t id_;
    std::unique_ptr<NullSurface> surface_;
    uint32_t holders_ = 1;
};

class NullVertexBuffer : public VertexBuffer {
public:
    // The storage starts zeroed and is never resized, so a pointer from Lock stays valid until
    // Release, and Unlock has nothing to do.
    NullVertexBuffer(uint32_t bytes, uint32_t fvf) : data_(bytes), fvf_(fvf) {}
    void Release() override { delete this; }
    void* Lock() override { return data_.data(); }
    void Unlock() override {}
    uint32_t Size() const override { return static_cast<uint32_t>(data_.size()); }
    uint32_t Fvf() const override { return fvf_; }
    const uint8_t* Data() const { return data_.data(); }

private:
    std::vector<uint8_t> data_;
    uint32_t fvf_;
};

class NullIndexBuffer : public IndexBuffer {
public:
    explicit NullIndexBuffer(uint32_t count) : data_(count) {}
    void Release() override { delete this; }
    uint16_t* Lock() override { return data_.data(); }
    void Unlock() override {}
    uint32_t Count() const override { return static_cast<uint32_t>(data_.size()); }
    const uint16_t* Data() const { return data_.data(); }

private:
    std::vector<uint16_t> data_;
};

class NullDevice : public Device {
public:
    NullDevice() : backBuffer_(640, 480, false), backDepth_(640, 480, false) {
        rs_[int(RS::ZEnable)] = 1;
        rs_[int(RS::ZWriteEnable)] = 1;
        rs_[int(RS::Lighting)] = 1;
        rs_[int(RS::SrcBlend)] = BLEND_ONE;
        rs_[int(RS::DestBlend)] = BLEND_ZERO;
        rs_[int(RS::CullMode)] = CULL_CCW;
        rs_[int(RS::FogEnd)] = FtoDW(1.0f);
        rs_[int(RS::AlphaFunc)] = CMP_ALWAYS;
        // Only stage 0 starts active; stages 1 to 3 are disabled but still get their arguments,
        // and each stage reads the texture coordinate set of its own number.
        for (uint32_t s = 0; s < 4; ++s) {
            tss_[s][int(TSS::ColorOp)] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
            tss_[s][int(TSS::AlphaOp)] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
            tss_[s][int(TSS::ColorArg1)] = TA_TEXTURE;
            tss_[s][int(TSS::AlphaArg1)] = TA_TEXTURE;
            tss_[s][int(TSS::ColorArg2)] = TA_CURRENT;
            tss_[s][int(TSS::AlphaArg2)] = TA_CURRENT;
            tss_[s][int(TSS::TexCoordIndex)] = s;
            ss_[s][int(SS::AddressU)] = TADDRESS_WRAP;
            ss_[s][int(SS::AddressV)] = TADDRESS_WRAP;
            ss_[s][int(SS::MagFilter)] = TEXF_POINT;
            ss_[s][int(SS::MinFilter)] = TEXF_POINT;
            ss_[s][int(SS::MipFilter)] = TEXF_NONE;
        }
        for (auto& m : transforms_) m = dx::MatrixIdentity();
        target_ = &backBuffer_;
        N().device = this;
    }
    ~NullDevice() override {
        // If a second device was created before this one is destroyed, the shared pointer already
        // names the newer device and must be left alone.
        if (N().device == this) N().device = nullptr;
    }

    long Clear(uint32_t flags, uint32_t color, float z, uint32_t) override {
        if (N().recording) {
            nullgfx::Record r;
            r.kind = nullgfx::Record::Clear;
            r.clearFlags = flags;
            r.clearColor = color;
            r.clearZ = z;
            N().log.push_back(std::move(r));
        }
        return OK;
    }
    long BeginScene() override {
        // The call is logged before the forced failure is returned, so a failed BeginScene still
        // shows up in the log.
        Mark(nullgfx::Record::BeginScene);
        return N().failBegin ? E_FAIL : OK;
    }
    long EndScene() override {
        Mark(nullgfx::Record::EndScene);
        return OK;
    }
    long Present() override {
        ++N().presents;
        Mark(nullgfx::Record::Present);
        return OK;
    }

    void SetTransform(TransformType t, const dx::Matrix& m) override { transforms_[int(t)] = m; }
    dx::Matrix GetTransform(TransformType t) const override { return transforms_[int(t)]; }
    void SetRenderState(RS s, uint32_t v) override {
        // States outside the table are ignored when set and read back as 0; the stage and sampler
        // setters also ignore stages above 3.
        if (s < RS::Count) rs_[int(s)] = v;
    }
    uint32_t GetRenderState(RS s) const override { return s < RS::Count ? rs_[int(s)] : 0; }
    void SetTextureStageState(uint32_t st, TSS s, uint32_t v) override {
        if (st < 4 && s < TSS::Count) tss_[st][int(s)] = v;
    }
    uint32_t GetTextureStageState(uint32_t st, TSS s) const override {
        return st < 4 && s < TSS::Count ? tss_[st][int(s)] : 0;
    }
    void SetSamplerState(uint32_t st, SS s, uint32_t v) override {
        if (st < 4 && s < SS::Count) ss_[st][int(s)] = v;
    }
    uint32_t GetSamplerState(uint32_t st, SS s) const override {
        return st < 4 && s < SS::Count ? ss_[st][int(s)] : 0;
    }
    // The light index is dropped: there is one light slot, and the last light set replaces the one
    // before.
    void SetLight(uint32_t, const Light& l) override { light_ = l; }
    void LightEnable(uint32_t, bool e) override { lightOn_ = e; }
    void SetMaterial(const Material& m) override { material_ = m; }
    void SetTexture(uint32_t st, Texture* t) override {
        // Stores the pointer without adding a holder, so a texture has to be unbound before its
        // last Release if more draws follow.
        if (st < 4) tex_[st] = t;
    }
    Texture* GetTexture(uint32_t st) const override { return st < 4 ? tex_[st] : nullptr; }
    void SetFVF(uint32_t f) override { fvf_ = f; }
    uint32_t GetFVF() const override { return fvf_; }

    VertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t fvf) override {
        if (BufferCreationFails()) return nullptr;
        return new NullVertexBuffer(bytes, fvf);
    }
    IndexBuffer* CreateIndexBuffer(uint32_t count) override {
        if (BufferCreationFails()) return nullptr;
        return new NullIndexBuffer(count);
    }
    Texture* CreateTexture(const TextureData& d) override {
        if (d.Width == 0 || d.Height == 0 || d.Levels == 0 || !d.Pixels) return nullptr;
        auto* t = new NullTexture(d.Width, d.Height, d.Levels, false);
        // Copies the first level out of the caller's memory. Widening to size_t before multiplying
        // keeps the product from wrapping at 32 bits.
        t->pixels.assign(d.Pixels[0], d.Pixels[0] + size_t(d.Width) * d.Height);
        return t;
    }
    Texture* CreateRenderTarget(uint32_t w, uint32_t h) override {
        if (w == 0 || h == 0) return nullptr;
        return new NullTexture(w, h, 1, true);
    }
    Surface* CreateDepthStencilSurface(uint32_t w, uint32_t h) override {
        if (w == 0 || h == 0) return nullptr;
        return new NullSurface(w, h, true);
    }

    void SetStreamSource(VertexBuffer* vb, uint32_t stride) override {
        // The cast is unchecked, so the buffer must be one this backend created.
        stream_ = static_cast<NullVertexBuffer*>(vb);
        streamStride_ = stride;
    }
    void SetIndices(IndexBuffer* ib) override { indices_ = static_cast<NullIndexBuffer*>(ib); }

    void DrawPrimitive(Primitive p, uint32_t start, uint32_t count) override {
        if (!stream_) return;
        const uint32_t n = PrimitiveVertexCount(p, count);
        // The whole range must fit in the buffer or the draw is dropped without being counted.
        // With start 2, 3 vertices and a stride of 20, it needs (2 + 3) * 20 = 100 bytes.
        if ((uint64_t(start) + n) * streamStride_ > stream_->Size()) return;
        Draw(p, count, stream_->Data() + size_t(start) * streamStride_, n, streamStride_, false);
    }
    void DrawIndexedPrimitive(Primitive p, int32_t base, uint32_t, uint32_t, uint32_t startIndex,
                              uint32_t count) override {
        if (!stream_ || !indices_) return;
        const uint32_t n = PrimitiveVertexCount(p, count);
        if (uint64_t(startIndex) + n > indices_->Count()) return;
        // Indexed vertices are expanded in index order, so a record holds a plain vertex list:
        // indices 0, 1, 2, 2, 1, 3 give six vertices, with 1 and 2 stored twice.
        std::vector<uint8_t> v;
        v.reserve(size_t(n) * streamStride_);
        for (uint32_t i = 0; i < n; ++i) {
            const int64_t vi = int64_t(base) + indices_->Data()[startIndex + i];
            // The base may be negative, hence the signed 64-bit sum: base -2 with index 1 gives -1
            // and is refused. One bad index drops the entire draw, not just its primitive.
            if (vi < 0 || (vi + 1) * streamStride_ > stream_->Size()) return;
            const uint8_t* src = stream_->Data() + vi * streamStride_;
            v.insert(v.end(), src, src + streamStride_);
        }
        Draw(p, count, v.data(), n, streamStride_, true);
    }
    void DrawPrimitiveUP(Primitive p, uint32_t count, const void* vertices,
                         uint32_t stride) override {
        // No buffer size is known here, so the caller's memory must hold the full vertex count
        // times the stride.
        Draw(p, count, static_cast<const uint8_t*>(vertices), PrimitiveVertexCount(p, count),
             stride, false);
    }
    void DrawIndexedPrimitiveUP(Primitive p, uint32_t, uint32_t numVertices, uint32_t count,
                                const uint16_t* idx, const void* vertices,
                                uint32_t stride) override {
        const uint32_t n = PrimitiveVertexCount(p, count);
        std::vector<uint8_t> v;
        v.reserve(size_t(n) * stride);
        for (uint32_t i = 0; i < n; ++i) {
            // An index at or beyond the declared vertex count drops the whole draw before anything
            // is read through it.
            if (idx[i] >= numVertices) return;
            const uint8_t* src = static_cast<const uint8_t*>(vertices) + size_t(idx[i]) * stride;
            v.insert(v.end(), src, src + stride);
        }
        Draw(p, count, v.data(), n, stride, true);
    }

    Surface* GetBackBuffer() override { return &backBuffer_; }
    void SetRenderTarget(Surface* colour) override {
        // Null selects the back buffer, so the current target is never null. The viewport is reset
        // to cover the new target, which means a custom viewport has to be set after the target.
        target_ = colour ? colour : &backBuffer_;
        viewport_ = dx::Viewport{0, 0, target_->Width(), target_->Height(), 0.0f, 1.0f};
        if (N().recording) {
            nullgfx::Record r;
            r.kind = nullgfx::Record::SetRenderTarget;
            r.targetWidth = target_->Width();
            r.targetHeight = target_->Height();
            N().log.push_back(std::move(r));
        }
    }
    Surface* GetRenderTarget() const override { return target_; }
    void SetDepthStencilSurface(Surface* d) override { depth_ = d; }
    Surface* GetDepthStencilSurface() const override {
        // Null stands for the device's own depth surface, so callers get a real surface to save
        // and restore. The cast is needed because the method is const but returns a writable
        // surface.
        return depth_ ? depth_ : const_cast<NullSurface*>(&backDepth_);
    }
    dx::Viewport GetViewport() const override { return viewport_; }
    void SetViewport(const dx::Viewport& vp) override { viewport_ = vp; }

private:
    void Mark(nullgfx::Record::Kind k) {
        if (!N().recording) return;
        nullgfx::Record r;
        r.kind = k;
        N().log.push_back(std::move(r));
    }
    // Counts first and records second, so DrawCount works without a log. The vertices are copied
    // because the source may be a temporary or a buffer that is rewritten later.
    void Draw(Primitive p, uint32_t count, const uint8_t* v, uint32_t n, uint32_t stride,
              bool indexed) {
        ++N().draws;
        if (!N().recording) return;
        nullgfx::Record r;
        r.kind = nullgfx::Record::Draw;
        r.prim = p;
        r.primCount = count;
        r.fvf = fvf_;
        r.stride = stride;
        r.indexed = indexed;
        for (int s = 0; s < 4; ++s) r.texture[s] = tex_[s] ? tex_[s]->Id() : 0;
        if (v) r.vertices.assign(v, v + size_t(n) * stride);
        // Copies the whole render-state table, so the record's array must be at least as large.
        // Texture stage and sampler states are not part of a record.
        std::memcpy(r.states, rs_, sizeof rs_);
        // Relies on the transform types being numbered world 0, view 1, projection 2.
        r.world = transforms_[0];
        r.view = transforms_[1];
        r.projection = transforms_[2];
        N().log.push_back(std::move(r));
    }

    uint32_t rs_[int(RS::Count)] = {};
    uint32_t tss_[4][int(TSS::Count)] = {};
    uint32_t ss_[4][int(SS::Count)] = {};
    dx::Matrix transforms_[3];
    Light light_;
    bool lightOn_ = false;
    Material material_;
    Texture* tex_[4] = {};
    uint32_t fvf_ = 0;
    NullVertexBuffer* stream_ = nullptr;
    uint32_t streamStride_ = 0;
    NullIndexBuffer* indices_ = nullptr;
    NullSurface backBuffer_, backDepth_;
    Surface* target_ = nullptr;
    Surface* depth_ = nullptr;
    dx::Viewport viewport_;
};

}  // namespace

namespace gfx {

// Parameters are ignored, and the fallback flag is cleared even when creation is made to fail.
std::unique_ptr<Device> CreateDevice(const DeviceParams&, bool* usedFallback) {
    if (usedFallback) *usedFallback = false;
    if (N().failCreate) return nullptr;
    return std::make_unique<NullDevice>();
}

}  // namespace gfx

namespace nullgfx {

void SetRecording(bool on) { N().recording = on; }
// Refers to the live log: later recorded calls extend it and ClearLog empties it, so copy any
// record that must outlast them.
const std::vector<Record>& Log() { return N().log; }
void ClearLog() { N().log.clear(); }
uint32_t PresentCount() { return N().presents; }
uint32_t DrawCount() { return N().draws; }
void SetFailBeginScene(bool fail) { N().failBegin = fail; }
void FailBufferCreationAfter(int n) { N().failBuffersAfter = n; }
void SetFailCreateDevice(bool fail) { N().failCreate = fail; }
// Includes render targets; comparing the count before and after a piece of work reveals textures
// that were not released.
uint32_t LiveTextureCount() { return static_cast<uint32_t>(N().textures.size()); }
const gfx::Texture* FindTexture(uint32_t id) {
    auto it = N().textures.find(id);
    return it == N().textures.end() ? nullptr : it->second;
}
const std::vector<uint32_t>* TexturePixels(const gfx::Texture* t) {
    // Render targets carry no pixels and give null, as does a null texture. The returned vector
    // belongs to the texture and dies with it.
    if (!t || t->IsRenderTarget()) return nullptr;
    return &static_cast<const NullTexture*>(t)->pixels;
}
gfx::Device* CurrentDevice() { return N().device; }

// Gives an empty list unless both the vertex format and the stride match, since the raw bytes
// could not otherwise be read as this struct.
std::vector<RhwVertex> RhwVertices(const Record& r) {
    std::vector<RhwVertex> out;
    if (r.fvf != gfx::FVF_VERTEXRHW || r.stride != sizeof(RhwVertex)) return out;
    out.resize(r.vertices.size() / sizeof(RhwVertex));
    std::memcpy(out.data(), r.vertices.data(), out.size() * sizeof(RhwVertex));
    return out;
}

}  // namespace nullgfx
