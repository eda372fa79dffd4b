// The graphics device on OpenGL 2.1 (compatibility context from SDL), emulating the
// fixed-function pipeline the game is written against.
//
// Conventions kept here:
//  - every render-target texture, and the 640×480 back buffer when the window is of another
//    size, is an FBO drawn with y flipped, so it is stored top row first: GL's window y equals
//    the game's y, render targets sample right way up, and glReadPixels returns rows top first;
//  - when the window's drawable is exactly 640×480 (its pixel format the back buffer's, and
//    clip control at hand), the back buffer is the window's own framebuffer and the
//    presentation only swaps (no copy). The window's rows are bottom first: its clip origin is
//    set to the upper left, which turns the picture over exactly as the stored-top-first FBO
//    does (the same coordinates, front faces and fill rule reach the rasteriser, so the
//    pixels are the same); viewports, scissors and read-backs are turned over for it;
//  - native GL pixel centres (no half-pixel shift): integer-aligned quads cover the same
//    pixels as in Direct3D 9; fractional edges may differ by one column or row;
//  - the back buffer is GL_RGB8 (or the window's RGB8 without alpha), so destination alpha
//    reads as 1 there;
//  - depth test LEQUAL always; clears force the depth and colour masks on;
//  - sampler state belongs to the stage and is applied at draw time to the bound texture;
//  - vertex and index buffers are CPU arrays drawn as client-side arrays.
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <new>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gfx.h"
#include "gl_debug.h"
#include "gl_funcs.h"
#include "gl_png.h"
#include "gl_shaders.h"
#include "sdl_backend.h"

namespace {

using namespace gfx;

constexpr uint32_t kBackW = 640, kBackH = 480;
// glClipControl's arguments (GL 4.5 names; SDL's GL 2.1 header lacks them).
constexpr GLenum kLowerLeft = 0x8CA1, kUpperLeft = 0x8CA2, kNegativeOneToOne = 0x935E;
constexpr int kMaxStages = 4;
int g_failBeginScene = -1;

// ---------------------------------------------------------------------------------------
// Vertex formats

struct Layout {
    bool valid = false;
    bool rhw = false;
    bool normal = false, diffuse = false;
    uint32_t normalOff = 0, diffuseOff = 0;
    uint32_t texSets = 0;
    uint32_t texOff[8] = {};
    uint32_t texDim[8] = {};
    uint32_t stride = 0;
};

Layout DecodeFvf(uint32_t fvf) {
    Layout L;
    uint32_t off = 0;
    const uint32_t pos = fvf & 0x400E;
    if (pos == 0x002) {
        off = 12;
    } else if (pos == 0x004) {
        L.rhw = true;
        off = 16;
    } else {
        return L;  // no position, or blend weights: not a format the game uses
    }
    if (fvf & 0x010) {
        L.normal = true;
        L.normalOff = off;
        off += 12;
    }
    if (fvf & 0x020) off += 4;  // point size
    if (fvf & 0x040) {
        L.diffuse = true;
        L.diffuseOff = off;
        off += 4;
    }
    if (fvf & 0x080) off += 4;  // specular colour (no format of the game has one)
    L.texSets = (fvf >> 8) & 0xF;
    if (L.texSets > 8) return Layout{};
    for (uint32_t i = 0; i < L.texSets; ++i) {
        static const uint32_t dims[4] = {2, 3, 4, 1};
        L.texDim[i] = dims[(fvf >> (16 + 2 * i)) & 3];
        L.texOff[i] = off;
        off += 4 * L.texDim[i];
    }
    L.stride = off;
    L.valid = true;
    return L;
}

uint32_t VertexCount(Primitive p, uint32_t n) {
    switch (p) {
        case Primitive::PointList: return n;
        case Primitive::LineList: return 2 * n;
        case Primitive::LineStrip: return n ? n + 1 : 0;
        case Primitive::TriangleList: return 3 * n;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan: return n ? n + 2 : 0;
    }
    return 0;
}

GLenum GlPrimitive(Primitive p) {
    switch (p) {
        case Primitive::PointList: return GL_POINTS;
        case Primitive::LineList: return GL_LINES;
        case Primitive::LineStrip: return GL_LINE_STRIP;
        case Primitive::TriangleList: return GL_TRIANGLES;
        case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// A8R8G8B8 to four floats.
void Unpack(uint32_t c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float((c >> 24) & 0xFF) / 255.0f;
}

dx::Matrix Mul(const dx::Matrix& a, const dx::Matrix& b) {
    dx::Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

dx::Matrix Identity() {
    dx::Matrix m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

GLenum BlendFactor(uint32_t b, bool targetHasAlpha) {
    switch (b) {
        case BLEND_ZERO: return GL_ZERO;
        case BLEND_ONE: return GL_ONE;
        case BLEND_SRCCOLOR: return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA: return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        // The back buffer has no alpha (X8R8G8B8): its destination alpha is 1.
        case BLEND_DESTALPHA: return targetHasAlpha ? GL_DST_ALPHA : GL_ONE;
        case BLEND_INVDESTALPHA: return targetHasAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

GLint AddressMode(uint32_t a) {
    switch (a) {
        case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case 4: return GL_CLAMP_TO_EDGE;       // border: not used by the game
        case 5: return GL_MIRRORED_REPEAT;     // mirror once: not used by the game
        default: return GL_REPEAT;
    }
}

// Clears GL's error flags, so that a check after a call sees only that call's errors.
void ClearGlErrors() {
    for (int i = 0; i < 16 && glf::GetError() != GL_NO_ERROR; ++i) {
    }
}

std::string GlErrorText() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

// True when the A8R8G8B8 colour at `offset` of each of `count` vertices has alpha 255.
bool AlphaAllOne(const uint8_t* base, size_t count, uint32_t offset, uint32_t stride) {
    for (size_t i = 0; i < count; ++i)
        if (base[i * stride + offset + 3] != 0xFF) return false;
    return true;
}

class GlDevice;

// ---------------------------------------------------------------------------------------
// Resources

struct SamplerParams {
    GLint minF = -1, magF = -1, wrapS = -1, wrapT = -1;
    bool operator==(const SamplerParams& o) const {
        return minF == o.minF && magF == o.magF && wrapS == o.wrapS && wrapT == o.wrapT;
    }
};

class GlTexture;

class GlSurface : public Surface {
public:
    enum Kind { BackColor, BackDepth, TargetColor, Depth };
    GlSurface(GlDevice* dev, Kind kind, uint32_t w, uint32_t h) : dev_(dev), kind_(kind), w_(w), h_(h) {}
    ~GlSurface() override;
    void Release() override;
    uint32_t Width() const override { return w_; }
    uint32_t Height() const override { return h_; }

    GlDevice* dev_;
    Kind kind_;
    uint32_t w_, h_;
    GLuint renderbuffer = 0;        // depth surfaces
    GlTexture* texture = nullptr;   // TargetColor: its texture; BackColor: none
    GLuint colorTex = 0;            // colour texture of a colour surface
    bool IsColor() const { return kind_ == BackColor || kind_ == TargetColor; }
    bool IsDepth() const { return kind_ == BackDepth || kind_ == Depth; }
};

class GlTexture : public Texture {
public:
    GlTexture(GlDevice* dev, uint32_t w, uint32_t h, uint32_t levels, bool rt, uint32_t id)
        : dev_(dev), w_(w), h_(h), levels_(levels), rt_(rt), id_(id) {}
    ~GlTexture() override;
    void AddRef() override { ++holders_; }
    void Release() override;
    uint32_t Width() const override { return w_; }
    uint32_t Height() const override { return h_; }
    uint32_t Levels() const override { return levels_; }
    bool IsRenderTarget() const override { return rt_; }
    Surface* GetSurfaceLevel0() override { return surface_.get(); }
    uint32_t Id() const override { return id_; }

    GlDevice* dev_;
    uint32_t w_, h_, levels_;
    bool rt_;
    uint32_t id_;
    GLuint tex = 0;
    SamplerParams applied;
    bool opaque = false;  // every texel of every level has alpha 255 (never a render target)
    std::unique_ptr<GlSurface> surface_;
    uint32_t holders_ = 1;
};

// The vertices are drawn from client memory. A buffer and its vertices are one allocation:
// a battle's terrain alone holds 25,600 small buffers.
class GlVertexBuffer : public VertexBuffer {
public:
    static GlVertexBuffer* Create(uint32_t bytes, uint32_t fvf) {
        void* mem = ::operator new(sizeof(GlVertexBuffer) + bytes);
        auto* vb = new (mem) GlVertexBuffer(bytes, fvf);
        std::memset(vb->Bytes(), 0, bytes);
        return vb;
    }
    void Release() override { delete this; }
    // Frees the whole allocation, whatever its size.
    static void operator delete(void* p) { ::operator delete(p); }
    void* Lock() override {
        alphaKnown_ = false;
        return Bytes();
    }
    void Unlock() override {}
    uint32_t Size() const override { return bytes_; }
    // True when the diffuse colour at `offset` of every `stride`-byte vertex has alpha 255;
    // kept until the buffer is locked again.
    bool DiffuseOpaque(uint32_t offset, uint32_t stride) {
        if (!alphaKnown_ || alphaOffset_ != offset || alphaStride_ != stride) {
            alphaOne_ = AlphaAllOne(Data(), bytes_ / stride, offset, stride);
            alphaKnown_ = true;
            alphaOffset_ = offset;
            alphaStride_ = stride;
        }
        return alphaOne_;
    }
    uint32_t Fvf() const override { return fvf_; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1); }

private:
    GlVertexBuffer(uint32_t bytes, uint32_t fvf) : bytes_(bytes), fvf_(fvf) {}
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }

    uint32_t bytes_;
    uint32_t fvf_;
    bool alphaKnown_ = false, alphaOne_ = false;
    uint32_t alphaOffset_ = 0, alphaStride_ = 0;
};
static_assert(sizeof(GlVertexBuffer) % alignof(std::max_align_t) == 0, "vertices follow the buffer aligned");

class GlIndexBuffer : public IndexBuffer {
public:
    explicit GlIndexBuffer(uint32_t count) : data_(count) {}
    void Release() override { delete this; }
    uint16_t* Lock() override { return data_.data(); }
    void Unlock() override {}
    uint32_t Count() const override { return uint32_t(data_.size()); }
    const uint16_t* Data() const { return data_.data(); }

private:
    std::vector<uint16_t> data_;
};

// One linked program with its uniform locations and the versions of the uniform groups it
// last received.
struct Program {
    GLuint id = 0;
    glsh::Key key;
    GLint uWVP = -1, uWV = -1, uRhw = -1;
    GLint uMatDiffuse = -1, uMatAmbient = -1, uMatSpecular = -1, uMatEmissive = -1, uPower = -1;
    GLint uAmbient = -1, uLightDir = -1, uLightDiffuse = -1, uLightSpecular = -1,
          uLightAmbient = -1;
    GLint uFog = -1, uFogColor = -1, uAlphaRef = -1;
    bool samples[kMaxStages] = {};
    uint64_t verXform = ~0ull, verLighting = ~0ull, verFog = ~0ull, verVp = ~0ull;
};

GLuint CompileShader(GLenum type, const std::string& src, std::string* log) {
    GLuint s = glf::CreateShader(type);
    const char* p = src.c_str();
    glf::ShaderSource(s, 1, &p, nullptr);
    glf::CompileShader(s);
    GLint ok = 0;
    glf::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096] = {};
        glf::GetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        *log = buf;
        glf::DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const std::string& vs, const std::string& fs, std::string* log) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, log);
    if (!v) return 0;
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, log);
    if (!f) {
        glf::DeleteShader(v);
        return 0;
    }
    GLuint p = glf::CreateProgram();
    glf::AttachShader(p, v);
    glf::AttachShader(p, f);
    glf::BindAttribLocation(p, glsh::A_POS, "aPos");
    glf::BindAttribLocation(p, glsh::A_NORMAL, "aNormal");
    glf::BindAttribLocation(p, glsh::A_COLOR, "aColor");
    for (int i = 0; i < glsh::kTexSets; ++i)
        glf::BindAttribLocation(p, glsh::A_UV0 + i, ("aUV" + std::to_string(i)).c_str());
    glf::LinkProgram(p);
    glf::DeleteShader(v);
    glf::DeleteShader(f);
    GLint ok = 0;
    glf::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096] = {};
        glf::GetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
        *log = buf;
        glf::DeleteProgram(p);
        return 0;
    }
    return p;
}

// ---------------------------------------------------------------------------------------
// The device

class GlDevice : public Device {
public:
    GlDevice(SDL_Window* window, SDL_GLContext context)
        : window_(window), windowGeneration_(sdlb::GameWindowGeneration()), context_(context),
          backColor_(this, GlSurface::BackColor, kBackW, kBackH),
          backDepth_(this, GlSurface::BackDepth, kBackW, kBackH) {}
    ~GlDevice() override;

    bool Init(std::string* error);

    // --- frame ---
    long Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    long BeginScene() override {
        int mode = g_failBeginScene;
        if (mode < 0) {
            const char* e = std::getenv("TIRVANE_FAIL_BEGINSCENE");
            mode = (e && *e && std::strcmp(e, "0") != 0) ? 1 : 0;
        }
        return mode ? E_FAIL : OK;
    }
    long EndScene() override { return OK; }
    long Present() override;

    // --- state ---
    void SetTransform(TransformType t, const dx::Matrix& m) override {
        const int i = int(t);
        if (i < 0 || i > 2) return;
        transforms_[i] = m;
        ++verXform_;
        if (t == TransformType::View) ++verLighting_;  // the light direction is in eye space
    }
    dx::Matrix GetTransform(TransformType t) const override {
        const int i = int(t);
        return (i >= 0 && i <= 2) ? transforms_[i] : Identity();
    }
    void SetRenderState(RS s, uint32_t v) override;
    uint32_t GetRenderState(RS s) const override { return s < RS::Count ? rs_[int(s)] : 0; }
    void SetTextureStageState(uint32_t st, TSS s, uint32_t v) override {
        if (st >= kMaxStages || s >= TSS::Count) return;
        if (tss_[st][int(s)] != v) keyDirty_ = true;
        tss_[st][int(s)] = v;
    }
    uint32_t GetTextureStageState(uint32_t st, TSS s) const override {
        return (st < kMaxStages && s < TSS::Count) ? tss_[st][int(s)] : 0;
    }
    void SetSamplerState(uint32_t st, SS s, uint32_t v) override {
        if (st >= kMaxStages || s >= SS::Count) return;
        ss_[st][int(s)] = v;
    }
    uint32_t GetSamplerState(uint32_t st, SS s) const override {
        return (st < kMaxStages && s < SS::Count) ? ss_[st][int(s)] : 0;
    }
    void SetLight(uint32_t index, const Light& light) override {
        if (index >= 8) return;
        lights_[index] = light;
        ++verLighting_;
    }
    void LightEnable(uint32_t index, bool enable) override {
        if (index >= 8) return;
        if (lightOn_[index] != enable) keyDirty_ = true;
        lightOn_[index] = enable;
        ++verLighting_;
    }
    void SetMaterial(const Material& m) override {
        material_ = m;
        ++verLighting_;
    }
    void SetTexture(uint32_t st, Texture* t) override {
        if (st < kMaxStages) tex_[st] = static_cast<GlTexture*>(t);
    }
    Texture* GetTexture(uint32_t st) const override { return st < kMaxStages ? tex_[st] : nullptr; }
    void SetFVF(uint32_t fvf) override {
        if (fvf == fvf_) return;
        fvf_ = fvf;
        layout_ = DecodeFvf(fvf);
        keyDirty_ = true;
    }
    uint32_t GetFVF() const override { return fvf_; }

    // --- resources ---
    VertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t fvf) override {
        if (bytes == 0) return nullptr;
        return GlVertexBuffer::Create(bytes, fvf);
    }
    IndexBuffer* CreateIndexBuffer(uint32_t count) override {
        if (count == 0) return nullptr;
        return new GlIndexBuffer(count);
    }
    Texture* CreateTexture(const TextureData& data) override;
    Texture* CreateRenderTarget(uint32_t width, uint32_t height) override;
    Surface* CreateDepthStencilSurface(uint32_t width, uint32_t height) override;

    // --- drawing ---
    void SetStreamSource(VertexBuffer* vb, uint32_t stride) override {
        stream_ = static_cast<GlVertexBuffer*>(vb);
        streamStride_ = stride;
    }
    void SetIndices(IndexBuffer* ib) override { indices_ = static_cast<GlIndexBuffer*>(ib); }
    void DrawPrimitive(Primitive p, uint32_t startVertex, uint32_t primCount) override;
    void DrawIndexedPrimitive(Primitive p, int32_t baseVertex, uint32_t minIndex,
                              uint32_t numVertices, uint32_t startIndex,
                              uint32_t primCount) override;
    void DrawPrimitiveUP(Primitive p, uint32_t primCount, const void* vertices,
                         uint32_t stride) override;
    void DrawIndexedPrimitiveUP(Primitive p, uint32_t minIndex, uint32_t numVertices,
                                uint32_t primCount, const uint16_t* indices,
                                const void* vertices, uint32_t stride) override;

    // --- targets ---
    Surface* GetBackBuffer() override { return &backColor_; }
    void SetRenderTarget(Surface* colour) override;
    Surface* GetRenderTarget() const override { return target_; }
    void SetDepthStencilSurface(Surface* depth) override {
        auto* d = static_cast<GlSurface*>(depth);
        if (d && !d->IsDepth()) return;
        depth_ = d ? d : &backDepth_;
        targetDirty_ = true;
    }
    Surface* GetDepthStencilSurface() const override { return depth_; }
    dx::Viewport GetViewport() const override { return viewport_; }
    void SetViewport(const dx::Viewport& vp) override {
        viewport_ = vp;
        ++verVp_;
        viewportDirty_ = true;
    }

    // --- used by the resources and the debug hooks ---
    void OnTextureDestroyed(GlTexture* t);
    void OnSurfaceDestroyed(GlSurface* s);
    bool ReadTarget(bool backBuffer, std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h);
    bool ReadWindow(std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h);
    uint32_t Presents() const { return presents_; }
    bool BackBufferIsWindow() const { return direct_; }
    std::string Renderer() const { return renderer_; }
    // The window is destroyed by sys::DestroyGameWindow, possibly before the device.
    bool WindowAlive() const { return sdlb::GameWindowGeneration() == windowGeneration_; }

private:
    void InvalidateGlCache();
    GLuint FramebufferFor(GlSurface* colour, GlSurface* depth);
    void BindTarget();
    void ApplyFixed();
    bool SelectProgram();
    void UploadUniforms(Program* p);
    void BindTextures(Program* p);
    bool Prepare(bool vertexOpaque);
    bool BlendKeepsOpaqueSource() const;
    bool FragmentAlphaIsOne(bool vertexOpaque) const;
    // Whether the vertices' diffuse alphas are all 255 (true without diffuse colours), looked
    // at only when blending could be skipped for them.
    bool VerticesOpaque(const uint8_t* base, size_t count, uint32_t stride) const {
        if (!layout_.diffuse) return true;
        return BlendKeepsOpaqueSource() && AlphaAllOne(base, count, layout_.diffuseOff, stride);
    }
    bool StreamOpaque(uint32_t stride) const {
        if (!layout_.diffuse) return true;
        return BlendKeepsOpaqueSource() && stream_->DiffuseOpaque(layout_.diffuseOff, stride);
    }
    void SetAttributes(const uint8_t* base, uint32_t stride);
    void Capture();
    void BindTextureUnit(int unit, GLuint tex);
    void ChooseBackBuffer();
    // The current target is the window's framebuffer, stored bottom row first.
    bool TargetIsWindow() const { return target_ == &backColor_ && direct_; }
    // GL's window y of the top row of a rectangle of the target at game row y, h rows high.
    GLint TargetRow(uint32_t y, uint32_t h) const {
        return TargetIsWindow() ? GLint(kBackH) - GLint(y) - GLint(h) : GLint(y);
    }

    SDL_Window* window_;
    uint64_t windowGeneration_;
    SDL_GLContext context_;
    std::string renderer_;

    // Shadowed Direct3D state.
    uint32_t rs_[int(RS::Count)] = {};
    uint32_t tss_[kMaxStages][int(TSS::Count)] = {};
    uint32_t ss_[kMaxStages][int(SS::Count)] = {};
    dx::Matrix transforms_[3];
    Light lights_[8];
    bool lightOn_[8] = {};
    Material material_;
    GlTexture* tex_[kMaxStages] = {};
    uint32_t fvf_ = 0;
    Layout layout_;
    GlVertexBuffer* stream_ = nullptr;
    uint32_t streamStride_ = 0;
    GlIndexBuffer* indices_ = nullptr;
    GlSurface backColor_, backDepth_;
    GlSurface* target_ = nullptr;
    GlSurface* depth_ = nullptr;
    dx::Viewport viewport_;

    // Dirty flags and versions of the uniform groups.
    bool keyDirty_ = true, fixedDirty_ = true, targetDirty_ = true, viewportDirty_ = true;
    uint64_t verXform_ = 1, verLighting_ = 1, verFog_ = 1, verVp_ = 1;

    // What GL has now (valid until InvalidateGlCache).
    struct GlCache {
        int depthTest = -1, depthMask = -1, blend = -1, cull = -1;
        GLenum src = 0, dst = 0;
        GLuint fbo = ~0u;
        GLuint program = ~0u;
        GLuint unitTex[kMaxStages] = {~0u, ~0u, ~0u, ~0u};
        int activeUnit = -1;
        uint32_t attribMask = ~0u;
        GLenum clipOrigin = 0;
    } gl_;

    // GL objects.
    GLuint white_ = 0;
    GLuint blitProgram_ = 0;
    std::map<std::pair<GlSurface*, GlSurface*>, GLuint> fbos_;
    std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
    Program* program_ = nullptr;
    std::unordered_set<GlTexture*> textures_;
    std::unordered_set<GlSurface*> depthSurfaces_;
    uint32_t nextTextureId_ = 1;
    // Texel bytes uploaded since the heap was last given back (see Present).
    size_t uploadedSinceTrim_ = 0;

    // Matrices derived from the transforms.
    float wvp_[16] = {}, wv_[16] = {};
    uint64_t derivedVer_ = 0;

    // The back buffer: the window's framebuffer when it can be (see the conventions above).
    // directCapable_ is fixed at start-up; direct_ is chosen at the first use of the back
    // buffer after each presentation and holds for that frame.
    bool directCapable_ = false;
    bool direct_ = false;
    bool directChosen_ = false;
    // glClipControl (GL 4.5, ARB_clip_control), null where the driver has none.
    void(APIENTRY* clipControl_)(GLenum, GLenum) = nullptr;

    // Frame capture.
    uint32_t presents_ = 0;
    std::string shotDir_;
    std::set<uint32_t> shotFrames_;
    bool fboWarned_ = false;
};

// --- resources ---

GlSurface::~GlSurface() {
    if (dev_ && (kind_ == Depth)) dev_->OnSurfaceDestroyed(this);
    if (renderbuffer && dev_) glf::DeleteRenderbuffers(1, &renderbuffer);
}

void GlSurface::Release() {
    if (kind_ == Depth) delete this;  // colour surfaces and the back buffer's depth are owned
}

GlTexture::~GlTexture() {
    if (dev_) {
        dev_->OnTextureDestroyed(this);
        if (tex) glf::DeleteTextures(1, &tex);
    }
}

void GlTexture::Release() {
    if (--holders_ == 0) delete this;
}

GlDevice::~GlDevice() {
    for (GlTexture* t : textures_) {
        if (t->surface_) t->surface_->dev_ = nullptr;
        t->dev_ = nullptr;
    }
    for (GlSurface* s : depthSurfaces_) s->dev_ = nullptr;
    backColor_.dev_ = nullptr;
    backDepth_.dev_ = nullptr;
    if (WindowAlive() && SDL_GL_MakeCurrent(window_, context_) == 0) {
        for (auto& f : fbos_) glf::DeleteFramebuffers(1, &f.second);
        for (auto& p : programs_)
            if (p.second->id) glf::DeleteProgram(p.second->id);
        if (blitProgram_) glf::DeleteProgram(blitProgram_);
        if (white_) glf::DeleteTextures(1, &white_);
        if (backColor_.colorTex) glf::DeleteTextures(1, &backColor_.colorTex);
        if (backDepth_.renderbuffer) glf::DeleteRenderbuffers(1, &backDepth_.renderbuffer);
        SDL_GL_MakeCurrent(window_, nullptr);
    }
    // Otherwise the objects go with the context.
    backDepth_.renderbuffer = 0;
    SDL_GL_DeleteContext(context_);
}

void GlDevice::OnTextureDestroyed(GlTexture* t) {
    textures_.erase(t);
    for (auto& s : tex_)
        if (s == t) s = nullptr;
    for (auto& u : gl_.unitTex)
        if (u == t->tex) u = ~0u;
    if (t->surface_) {
        GlSurface* s = t->surface_.get();
        for (auto it = fbos_.begin(); it != fbos_.end();) {
            if (it->first.first == s) {
                glf::DeleteFramebuffers(1, &it->second);
                if (gl_.fbo == it->second) {
                    gl_.fbo = ~0u;
                    targetDirty_ = true;
                }
                it = fbos_.erase(it);
            } else {
                ++it;
            }
        }
        if (target_ == s) SetRenderTarget(&backColor_);
        s->dev_ = nullptr;  // the texture deletes the GL texture itself
    }
}

void GlDevice::OnSurfaceDestroyed(GlSurface* s) {
    depthSurfaces_.erase(s);
    for (auto it = fbos_.begin(); it != fbos_.end();) {
        if (it->first.second == s) {
            glf::DeleteFramebuffers(1, &it->second);
            if (gl_.fbo == it->second) {
                gl_.fbo = ~0u;
                targetDirty_ = true;
            }
            it = fbos_.erase(it);
        } else {
            ++it;
        }
    }
    if (depth_ == s) {
        depth_ = &backDepth_;
        targetDirty_ = true;
    }
}

// --- initialisation ---

bool GlDevice::Init(std::string* error) {
    // The Direct3D 9 device defaults (gfx.h).
    rs_[int(RS::ZEnable)] = 1;
    rs_[int(RS::ZWriteEnable)] = 1;
    rs_[int(RS::Lighting)] = 1;
    rs_[int(RS::SpecularEnable)] = 0;
    rs_[int(RS::AlphaBlendEnable)] = 0;
    rs_[int(RS::SrcBlend)] = BLEND_ONE;
    rs_[int(RS::DestBlend)] = BLEND_ZERO;
    rs_[int(RS::CullMode)] = CULL_CCW;
    rs_[int(RS::FogEnable)] = 0;
    rs_[int(RS::FogColor)] = 0;
    rs_[int(RS::FogStart)] = FtoDW(0.0f);
    rs_[int(RS::FogEnd)] = FtoDW(1.0f);
    rs_[int(RS::FogVertexMode)] = FOG_NONE;
    rs_[int(RS::RangeFogEnable)] = 0;
    rs_[int(RS::Ambient)] = 0;
    rs_[int(RS::AlphaTestEnable)] = 0;
    rs_[int(RS::AlphaRef)] = 0;
    rs_[int(RS::AlphaFunc)] = CMP_ALWAYS;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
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
    for (auto& m : transforms_) m = Identity();
    target_ = &backColor_;
    depth_ = &backDepth_;
    viewport_ = dx::Viewport{0, 0, kBackW, kBackH, 0.0f, 1.0f};

    const char* rend = reinterpret_cast<const char*>(glf::GetString(GL_RENDERER));
    renderer_ = rend ? rend : "";

    glf::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glf::PixelStorei(GL_PACK_ALIGNMENT, 4);
    glf::BindBuffer(GL_ARRAY_BUFFER, 0);
    glf::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // The empty texture: one opaque white texel.
    const uint32_t white = 0xFFFFFFFFu;
    glf::GenTextures(1, &white_);
    glf::ActiveTexture(GL_TEXTURE0);
    glf::BindTexture(GL_TEXTURE_2D, white_);
    glf::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The back buffer: RGB8 colour (destination alpha reads 1) and D16 depth.
    glf::GenTextures(1, &backColor_.colorTex);
    glf::BindTexture(GL_TEXTURE_2D, backColor_.colorTex);
    glf::TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kBackW, kBackH, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glf::BindTexture(GL_TEXTURE_2D, 0);
    glf::GenRenderbuffers(1, &backDepth_.renderbuffer);
    glf::BindRenderbuffer(GL_RENDERBUFFER, backDepth_.renderbuffer);
    glf::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kBackW, kBackH);
    glf::BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint fbo = FramebufferFor(&backColor_, &backDepth_);
    if (!fbo) {
        *error = "the 640x480 back-buffer framebuffer is incomplete";
        return false;
    }
    // The window's framebuffer can stand for the back buffer when it has the back buffer's
    // format: 8-bit RGB without alpha (destination alpha reads 1), 16-bit depth (so depth
    // tests decide as in the FBO) and no multisampling.
    glf::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint red = 0, green = 0, blue = 0, alphaBits = -1, depthBits = 0, samples = -1;
    glf::GetIntegerv(GL_RED_BITS, &red);
    glf::GetIntegerv(GL_GREEN_BITS, &green);
    glf::GetIntegerv(GL_BLUE_BITS, &blue);
    glf::GetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glf::GetIntegerv(GL_DEPTH_BITS, &depthBits);
    glf::GetIntegerv(GL_SAMPLES, &samples);
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        clipControl_ = reinterpret_cast<void(APIENTRY*)(GLenum, GLenum)>(SDL_GL_GetProcAddress("glClipControl"));
    directCapable_ = red == 8 && green == 8 && blue == 8 && alphaBits == 0 && depthBits == 16 &&
                     samples == 0 && clipControl_ && glf::GetError() == GL_NO_ERROR;
    if (const char* e = std::getenv("TIRVANE_GL_NO_DIRECT"); e && *e && std::strcmp(e, "0") != 0)
        directCapable_ = false;  // the FBO and its copy at every size (comparisons, tests)

    std::string log;
    blitProgram_ = LinkProgram(glsh::BlitVertexSource(), glsh::BlitFragmentSource(), &log);
    if (!blitProgram_) {
        *error = "the GLSL 1.20 presentation program does not build: " + log;
        return false;
    }
    glf::UseProgram(blitProgram_);
    glf::Uniform1i(glf::GetUniformLocation(blitProgram_, "uTex0"), 0);
    glf::UseProgram(0);

    // Fixed for the device's life: Direct3D's LESSEQUAL and front faces.
    glf::DepthFunc(GL_LEQUAL);
    glf::FrontFace(GL_CCW);
    glf::Disable(GL_DITHER);

    // A first draw must build a program: check that the shader set compiles here.
    keyDirty_ = true;
    if (!SelectProgram()) {
        *error = "the GLSL 1.20 shader set does not build on this driver";
        return false;
    }

    // Frame capture.
    if (const char* d = std::getenv("TIRVANE_SHOT_DIR"); d && *d) {
        shotDir_ = d;
        if (const char* f = std::getenv("TIRVANE_SHOT_FRAMES")) {
            std::string s = f;
            size_t pos = 0;
            while (pos < s.size()) {
                size_t end = s.find(',', pos);
                if (end == std::string::npos) end = s.size();
                const std::string item = s.substr(pos, end - pos);
                char* stop = nullptr;
                const unsigned long n = std::strtoul(item.c_str(), &stop, 10);
                if (stop != item.c_str() && n > 0) shotFrames_.insert(uint32_t(n));
                pos = end + 1;
            }
        }
    }

    InvalidateGlCache();
    // Start with a cleared back buffer (black, depth 1), in the FBO and in the window.
    glf::ClearColor(0, 0, 0, 1);
    glf::ClearDepth(1.0);
    glf::DepthMask(GL_TRUE);
    glf::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the window's, still bound
    BindTarget();
    glf::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.depthMask = 1;
    glf::GetError();  // nothing above is allowed to fail the device
    return true;
}

void GlDevice::InvalidateGlCache() {
    gl_ = GlCache{};
    fixedDirty_ = true;
    targetDirty_ = true;
    viewportDirty_ = true;
}

// --- targets ---

GLuint GlDevice::FramebufferFor(GlSurface* colour, GlSurface* depth) {
    auto key = std::make_pair(colour, depth);
    auto it = fbos_.find(key);
    if (it != fbos_.end()) return it->second;
    GLuint fbo = 0;
    glf::GenFramebuffers(1, &fbo);
    glf::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.fbo = fbo;
    glf::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->colorTex, 0);
    if (depth)
        glf::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     depth->renderbuffer);
    GLenum status = glf::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && depth) {
        // A depth surface of another size (only EXT_framebuffer_object refuses it): draw
        // without depth rather than not at all.
        if (!fboWarned_) {
            std::fprintf(stderr, "gfx: a %ux%u depth surface cannot serve a %ux%u target here; "
                                 "drawing without depth\n",
                         depth->w_, depth->h_, colour->w_, colour->h_);
            fboWarned_ = true;
        }
        glf::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        status = glf::CheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glf::BindFramebuffer(GL_FRAMEBUFFER, 0);
        glf::DeleteFramebuffers(1, &fbo);
        gl_.fbo = 0;
        return 0;
    }
    fbos_[key] = fbo;
    return fbo;
}

void GlDevice::SetRenderTarget(Surface* colour) {
    auto* c = static_cast<GlSurface*>(colour);
    if (!c) c = &backColor_;
    if (!c->IsColor()) return;
    target_ = c;
    targetDirty_ = true;
    fixedDirty_ = true;  // destination-alpha factors depend on the target
    viewport_ = dx::Viewport{0, 0, c->w_, c->h_, 0.0f, 1.0f};
    viewportDirty_ = true;
    ++verVp_;
}

// The back buffer of the frame about to be drawn: the window's framebuffer when its drawable
// is exactly 640×480, else the FBO (copied scaled, with bars, at the presentation). Every
// screen clears the back buffer before it draws a frame, so nothing is carried between the
// two from one frame to the next.
void GlDevice::ChooseBackBuffer() {
    directChosen_ = true;
    bool direct = false;
    if (directCapable_ && WindowAlive()) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        direct = dw == int(kBackW) && dh == int(kBackH);
    }
    if (direct == direct_) return;
    direct_ = direct;
    targetDirty_ = true;
    viewportDirty_ = true;
}

void GlDevice::BindTarget() {
    if (!directChosen_ && target_ == &backColor_) ChooseBackBuffer();
    if (targetDirty_) {
        GLuint fbo = 0;
        if (!TargetIsWindow()) {
            fbo = FramebufferFor(target_, depth_);
            if (!fbo) fbo = FramebufferFor(target_, nullptr);
        }
        if (gl_.fbo != fbo) {
            glf::BindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl_.fbo = fbo;
        }
        // The window's rows run the other way: its clip origin at the upper left.
        const GLenum origin = TargetIsWindow() ? kUpperLeft : kLowerLeft;
        if (clipControl_ && gl_.clipOrigin != origin) {
            clipControl_(origin, kNegativeOneToOne);
            gl_.clipOrigin = origin;
        }
        targetDirty_ = false;
    }
    if (viewportDirty_) {
        glf::Viewport(GLint(viewport_.X), TargetRow(viewport_.Y, viewport_.Height),
                      GLsizei(viewport_.Width), GLsizei(viewport_.Height));
        glf::DepthRange(viewport_.MinZ, viewport_.MaxZ);
        viewportDirty_ = false;
    }
}

// --- state ---

void GlDevice::SetRenderState(RS s, uint32_t v) {
    if (s >= RS::Count) return;
    const uint32_t old = rs_[int(s)];
    rs_[int(s)] = v;
    if (old == v) return;
    switch (s) {
        case RS::ZEnable:
        case RS::ZWriteEnable:
        case RS::AlphaBlendEnable:
        case RS::SrcBlend:
        case RS::DestBlend:
        case RS::CullMode: fixedDirty_ = true; break;
        case RS::Lighting:
        case RS::SpecularEnable:
        case RS::FogEnable:
        case RS::FogVertexMode:
        case RS::RangeFogEnable:
        case RS::AlphaTestEnable:
        case RS::AlphaFunc: keyDirty_ = true; break;
        case RS::FogColor:
        case RS::FogStart:
        case RS::FogEnd:
        case RS::AlphaRef: ++verFog_; break;
        case RS::Ambient: ++verLighting_; break;
        default: break;
    }
}

void GlDevice::ApplyFixed() {
    const int depthTest = rs_[int(RS::ZEnable)] ? 1 : 0;
    if (gl_.depthTest != depthTest) {
        depthTest ? glf::Enable(GL_DEPTH_TEST) : glf::Disable(GL_DEPTH_TEST);
        gl_.depthTest = depthTest;
    }
    const int depthMask = rs_[int(RS::ZWriteEnable)] ? 1 : 0;
    if (gl_.depthMask != depthMask) {
        glf::DepthMask(depthMask ? GL_TRUE : GL_FALSE);
        gl_.depthMask = depthMask;
    }
    const bool alpha = target_ != &backColor_;
    uint32_t sb = rs_[int(RS::SrcBlend)], db = rs_[int(RS::DestBlend)];
    if (sb == 12) {  // BOTHSRCALPHA
        sb = BLEND_SRCALPHA;
        db = BLEND_INVSRCALPHA;
    } else if (sb == 13) {  // BOTHINVSRCALPHA
        sb = BLEND_INVSRCALPHA;
        db = BLEND_SRCALPHA;
    }
    const GLenum src = BlendFactor(sb, alpha), dst = BlendFactor(db, alpha);
    if (gl_.src != src || gl_.dst != dst) {
        glf::BlendFunc(src, dst);
        gl_.src = src;
        gl_.dst = dst;
    }
    // Targets are drawn y-flipped (the window by its clip origin), which turns Direct3D's
    // clockwise front faces into GL's counter-clockwise ones: CCW culling is GL's back-face
    // culling.
    const uint32_t cm = rs_[int(RS::CullMode)];
    const int cull = cm == CULL_CCW ? 1 : cm == CULL_CW ? 2 : 0;
    if (gl_.cull != cull) {
        if (cull == 0) {
            glf::Disable(GL_CULL_FACE);
        } else {
            glf::Enable(GL_CULL_FACE);
            glf::CullFace(cull == 1 ? GL_BACK : GL_FRONT);
        }
        gl_.cull = cull;
    }
    fixedDirty_ = false;
}

bool GlDevice::SelectProgram() {
    glsh::Key k;
    const Layout& L = layout_;
    k.rhw = L.rhw ? 1 : 0;
    k.hasNormal = L.normal ? 1 : 0;
    k.hasColor = L.diffuse ? 1 : 0;
    k.texSets = uint8_t(std::min<uint32_t>(L.texSets, glsh::kTexSets));
    if (!L.rhw) {
        k.lighting = rs_[int(RS::Lighting)] ? 1 : 0;
        if (k.lighting) {
            for (bool on : lightOn_) k.light |= on ? 1 : 0;
            k.specular = rs_[int(RS::SpecularEnable)] ? 1 : 0;
        }
        if (rs_[int(RS::FogEnable)]) {
            const uint32_t fm = rs_[int(RS::FogVertexMode)];
            k.fogMode = fm <= 3 ? uint8_t(fm) : 0;
            k.rangeFog = (k.fogMode && rs_[int(RS::RangeFogEnable)]) ? 1 : 0;
        }
    }
    if (rs_[int(RS::AlphaTestEnable)]) {
        const uint32_t af = rs_[int(RS::AlphaFunc)];
        k.alphaFunc = (af >= 1 && af <= 7) ? uint8_t(af) : 0;  // ALWAYS: no test
    }
    k.stages = 0;
    for (int s = 0; s < kMaxStages; ++s) {
        if (tss_[s][int(TSS::ColorOp)] == TOP_DISABLE) break;
        glsh::StageOps& o = k.stage[s];
        o.colorOp = uint8_t(tss_[s][int(TSS::ColorOp)]);
        o.colorArg1 = uint8_t(tss_[s][int(TSS::ColorArg1)]);
        o.colorArg2 = uint8_t(tss_[s][int(TSS::ColorArg2)]);
        o.alphaOp = uint8_t(tss_[s][int(TSS::AlphaOp)]);
        o.alphaArg1 = uint8_t(tss_[s][int(TSS::AlphaArg1)]);
        o.alphaArg2 = uint8_t(tss_[s][int(TSS::AlphaArg2)]);
        o.texCoord = uint8_t(tss_[s][int(TSS::TexCoordIndex)] & 0xFFFF);
        k.stages = uint8_t(s + 1);
    }
    const std::string bytes = glsh::KeyBytes(k);
    auto it = programs_.find(bytes);
    if (it == programs_.end()) {
        auto p = std::make_unique<Program>();
        p->key = k;
        std::string log;
        const std::string vs = glsh::VertexSource(k), fs = glsh::FragmentSource(k);
        p->id = LinkProgram(vs, fs, &log);
        if (!p->id) {
            std::fprintf(stderr, "gfx: a GLSL program failed to build: %s\n--- vertex\n%s--- fragment\n%s",
                         log.c_str(), vs.c_str(), fs.c_str());
        } else {
            const GLuint id = p->id;
            auto loc = [id](const char* n) { return glf::GetUniformLocation(id, n); };
            p->uWVP = loc("uWVP");
            p->uWV = loc("uWV");
            p->uRhw = loc("uRhw");
            p->uMatDiffuse = loc("uMatDiffuse");
            p->uMatAmbient = loc("uMatAmbient");
            p->uMatSpecular = loc("uMatSpecular");
            p->uMatEmissive = loc("uMatEmissive");
            p->uPower = loc("uPower");
            p->uAmbient = loc("uAmbient");
            p->uLightDir = loc("uLightDir");
            p->uLightDiffuse = loc("uLightDiffuse");
            p->uLightSpecular = loc("uLightSpecular");
            p->uLightAmbient = loc("uLightAmbient");
            p->uFog = loc("uFog");
            p->uFogColor = loc("uFogColor");
            p->uAlphaRef = loc("uAlphaRef");
            glf::UseProgram(id);
            gl_.program = id;
            for (int s = 0; s < kMaxStages; ++s) {
                p->samples[s] = glsh::StageSamples(k, s);
                const GLint l = loc(("uTex" + std::to_string(s)).c_str());
                if (l >= 0) glf::Uniform1i(l, s);
            }
        }
        it = programs_.emplace(bytes, std::move(p)).first;
    }
    program_ = it->second.get();
    keyDirty_ = false;
    return program_->id != 0;
}

void GlDevice::UploadUniforms(Program* p) {
    if (p->verXform != verXform_) {
        if (derivedVer_ != verXform_) {
            const dx::Matrix wv = Mul(transforms_[0], transforms_[1]);
            const dx::Matrix wvp = Mul(wv, transforms_[2]);
            std::memcpy(wv_, wv.m, sizeof wv_);
            std::memcpy(wvp_, wvp.m, sizeof wvp_);
            derivedVer_ = verXform_;
        }
        if (p->uWVP >= 0) glf::UniformMatrix4fv(p->uWVP, 1, GL_FALSE, wvp_);
        if (p->uWV >= 0) glf::UniformMatrix4fv(p->uWV, 1, GL_FALSE, wv_);
        p->verXform = verXform_;
    }
    if (p->verVp != verVp_) {
        if (p->uRhw >= 0) {
            const float w = float(std::max<uint32_t>(viewport_.Width, 1));
            const float h = float(std::max<uint32_t>(viewport_.Height, 1));
            glf::Uniform4f(p->uRhw, 2.0f / w, 2.0f / h, -2.0f * float(viewport_.X) / w - 1.0f,
                           -2.0f * float(viewport_.Y) / h - 1.0f);
        }
        p->verVp = verVp_;
    }
    if (p->verLighting != verLighting_) {
        if (p->key.lighting) {
            const Material& m = material_;
            glf::Uniform4f(p->uMatDiffuse, m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
            glf::Uniform4f(p->uMatAmbient, m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a);
            glf::Uniform4f(p->uMatSpecular, m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a);
            glf::Uniform4f(p->uMatEmissive, m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a);
            glf::Uniform1f(p->uPower, m.Power);
            float amb[4];
            Unpack(rs_[int(RS::Ambient)], amb);
            glf::Uniform3f(p->uAmbient, amb[0], amb[1], amb[2]);
            int li = -1;
            for (int i = 0; i < 8; ++i)
                if (lightOn_[i]) {
                    li = i;
                    break;
                }
            if (li >= 0) {
                const Light& l = lights_[li];
                // Direction the light travels, in eye space; the shader wants the way to it.
                const dx::Matrix& v = transforms_[1];
                const dx::Vec3 d = l.Direction;
                float e[3];
                for (int j = 0; j < 3; ++j) e[j] = d.x * v.m[0][j] + d.y * v.m[1][j] + d.z * v.m[2][j];
                const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
                if (len > 0) for (float& c : e) c = -c / len;
                glf::Uniform3f(p->uLightDir, e[0], e[1], e[2]);
                glf::Uniform3f(p->uLightDiffuse, l.Diffuse.r, l.Diffuse.g, l.Diffuse.b);
                glf::Uniform3f(p->uLightSpecular, l.Specular.r, l.Specular.g, l.Specular.b);
                glf::Uniform3f(p->uLightAmbient, l.Ambient.r, l.Ambient.g, l.Ambient.b);
            }
        }
        p->verLighting = verLighting_;
    }
    if (p->verFog != verFog_) {
        if (p->uFog >= 0)
            glf::Uniform2f(p->uFog, DWtoF(rs_[int(RS::FogStart)]), DWtoF(rs_[int(RS::FogEnd)]));
        if (p->uFogColor >= 0) {
            float c[4];
            Unpack(rs_[int(RS::FogColor)], c);
            glf::Uniform3f(p->uFogColor, c[0], c[1], c[2]);
        }
        if (p->uAlphaRef >= 0) glf::Uniform1f(p->uAlphaRef, float(rs_[int(RS::AlphaRef)] & 0xFF));
        p->verFog = verFog_;
    }
}

void GlDevice::BindTextureUnit(int unit, GLuint tex) {
    if (gl_.activeUnit != unit) {
        glf::ActiveTexture(GL_TEXTURE0 + unit);
        gl_.activeUnit = unit;
    }
    if (gl_.unitTex[unit] != tex) {
        glf::BindTexture(GL_TEXTURE_2D, tex);
        gl_.unitTex[unit] = tex;
    }
}

void GlDevice::BindTextures(Program* p) {
    for (int s = 0; s < kMaxStages; ++s) {
        if (!p->samples[s]) continue;
        GlTexture* t = tex_[s];
        if (!t || !t->tex) {
            if (gl_.unitTex[s] != white_) BindTextureUnit(s, white_);
            continue;
        }
        // Direct3D's sampler state of stage s, on whatever texture is bound there.
        const uint32_t* ss = ss_[s];
        const bool minLinear = ss[int(SS::MinFilter)] >= TEXF_LINEAR;
        const uint32_t mip = t->levels_ > 1 ? ss[int(SS::MipFilter)] : TEXF_NONE;
        SamplerParams want;
        if (mip == TEXF_NONE)
            want.minF = minLinear ? GL_LINEAR : GL_NEAREST;
        else if (mip == TEXF_POINT)
            want.minF = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            want.minF = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        want.magF = ss[int(SS::MagFilter)] >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        want.wrapS = AddressMode(ss[int(SS::AddressU)]);
        want.wrapT = AddressMode(ss[int(SS::AddressV)]);
        if (gl_.unitTex[s] != t->tex || !(t->applied == want)) BindTextureUnit(s, t->tex);
        if (!(t->applied == want)) {
            if (t->applied.minF != want.minF)
                glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want.minF);
            if (t->applied.magF != want.magF)
                glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want.magF);
            if (t->applied.wrapS != want.wrapS)
                glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, want.wrapS);
            if (t->applied.wrapT != want.wrapT)
                glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, want.wrapT);
            t->applied = want;
        }
    }
}

// Blending that leaves the source colour as it is wherever the source alpha is 1: the usual
// alpha blend, or one and zero.
bool GlDevice::BlendKeepsOpaqueSource() const {
    if (!rs_[int(RS::AlphaBlendEnable)]) return false;
    const uint32_t sb = rs_[int(RS::SrcBlend)], db = rs_[int(RS::DestBlend)];
    return sb == 12 || (sb == BLEND_SRCALPHA && db == BLEND_INVSRCALPHA) ||
           (sb == BLEND_ONE && db == BLEND_ZERO);
}

// True when every fragment of the draw has alpha exactly 1, as the programs compute it: the
// diffuse alpha (the vertices', given as vertexOpaque, or the material's when lit without
// vertex colours) through the stages' select and modulate operations on opaque textures.
bool GlDevice::FragmentAlphaIsOne(bool vertexOpaque) const {
    const Layout& L = layout_;
    bool dif = L.diffuse ? vertexOpaque : true;
    if (!L.rhw && rs_[int(RS::Lighting)] && !L.diffuse) dif = material_.Diffuse.a == 1.0f;
    bool cur = dif;
    for (int s = 0; s < kMaxStages; ++s) {
        if (tss_[s][int(TSS::ColorOp)] == TOP_DISABLE) break;
        const uint32_t op = tss_[s][int(TSS::AlphaOp)];
        if (op == TOP_DISABLE) continue;  // the alpha so far
        auto arg = [&](uint32_t a) {
            if (a == TA_DIFFUSE) return dif;
            if (a == TA_CURRENT) return cur;
            if (a == TA_TEXTURE) return !tex_[s] || tex_[s]->opaque;  // none: the white texel
            return false;  // a factor, the specular colour, or with a modifier
        };
        const bool a1 = arg(tss_[s][int(TSS::AlphaArg1)]), a2 = arg(tss_[s][int(TSS::AlphaArg2)]);
        if (op == TOP_SELECTARG1) cur = a1;
        else if (op == TOP_SELECTARG2) cur = a2;
        else if (op == TOP_MODULATE) cur = a1 && a2;
        else return false;
    }
    return cur;
}

bool GlDevice::Prepare(bool vertexOpaque) {
    if (!layout_.valid) return false;
    BindTarget();
    if (fixedDirty_) ApplyFixed();
    // Blending an opaque source over the target gives the source: skipped, so that the
    // rasteriser neither reads the target nor blends (the same pixels).
    const int blend = rs_[int(RS::AlphaBlendEnable)] &&
                      !(BlendKeepsOpaqueSource() && FragmentAlphaIsOne(vertexOpaque)) ? 1 : 0;
    if (gl_.blend != blend) {
        blend ? glf::Enable(GL_BLEND) : glf::Disable(GL_BLEND);
        gl_.blend = blend;
    }
    if (keyDirty_ || !program_) SelectProgram();
    if (!program_ || !program_->id) return false;
    if (gl_.program != program_->id) {
        glf::UseProgram(program_->id);
        gl_.program = program_->id;
    }
    UploadUniforms(program_);
    BindTextures(program_);
    return true;
}

void GlDevice::SetAttributes(const uint8_t* base, uint32_t stride) {
    const Layout& L = layout_;
    uint32_t mask = 1u << glsh::A_POS;
    glf::VertexAttribPointer(glsh::A_POS, L.rhw ? 4 : 3, GL_FLOAT, GL_FALSE, GLsizei(stride), base);
    if (L.normal) {
        mask |= 1u << glsh::A_NORMAL;
        glf::VertexAttribPointer(glsh::A_NORMAL, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), base + L.normalOff);
    }
    if (L.diffuse) {
        mask |= 1u << glsh::A_COLOR;
        glf::VertexAttribPointer(glsh::A_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride),
                                 base + L.diffuseOff);
    }
    const uint32_t sets = std::min<uint32_t>(L.texSets, glsh::kTexSets);
    for (uint32_t i = 0; i < sets; ++i) {
        mask |= 1u << (glsh::A_UV0 + i);
        glf::VertexAttribPointer(glsh::A_UV0 + i, GLint(std::min<uint32_t>(L.texDim[i], 2)), GL_FLOAT,
                                 GL_FALSE, GLsizei(stride), base + L.texOff[i]);
    }
    if (mask != gl_.attribMask) {
        for (uint32_t a = 0; a < 8; ++a) {
            const bool want = mask & (1u << a);
            const bool have = gl_.attribMask != ~0u && (gl_.attribMask & (1u << a));
            if (want && !have) glf::EnableVertexAttribArray(a);
            if (!want && (have || gl_.attribMask == ~0u)) glf::DisableVertexAttribArray(a);
        }
        gl_.attribMask = mask;
    }
}

// --- drawing ---

void GlDevice::DrawPrimitive(Primitive p, uint32_t startVertex, uint32_t primCount) {
    if (!stream_ || primCount == 0) return;
    const uint32_t n = VertexCount(p, primCount);
    const uint32_t stride = streamStride_;
    if (stride < layout_.stride || stride == 0) return;
    if ((uint64_t(startVertex) + n) * stride > stream_->Size()) return;
    if (!Prepare(StreamOpaque(stride))) return;
    SetAttributes(stream_->Data() + size_t(startVertex) * stride, stride);
    glf::DrawArrays(GlPrimitive(p), 0, GLsizei(n));
}

void GlDevice::DrawIndexedPrimitive(Primitive p, int32_t baseVertex, uint32_t, uint32_t,
                                    uint32_t startIndex, uint32_t primCount) {
    if (!stream_ || !indices_ || primCount == 0) return;
    const uint32_t n = VertexCount(p, primCount);
    const uint32_t stride = streamStride_;
    if (stride < layout_.stride || stride == 0) return;
    if (uint64_t(startIndex) + n > indices_->Count()) return;
    const uint16_t* idx = indices_->Data() + startIndex;
    uint32_t lo = 0xFFFF, hi = 0;
    for (uint32_t i = 0; i < n; ++i) {
        lo = std::min<uint32_t>(lo, idx[i]);
        hi = std::max<uint32_t>(hi, idx[i]);
    }
    const int64_t first = int64_t(baseVertex) + lo, last = int64_t(baseVertex) + hi;
    const int64_t count = stream_->Size() / stride;
    if (first < 0 || last >= count) return;
    if (!Prepare(StreamOpaque(stride))) return;
    // Base vertex: the attribute pointers start baseVertex vertices in (GL 2.1 has no
    // base-vertex draw). Computed as an address so a negative base stays well defined.
    const uintptr_t base = reinterpret_cast<uintptr_t>(stream_->Data()) +
                           uintptr_t(intptr_t(baseVertex) * intptr_t(stride));
    SetAttributes(reinterpret_cast<const uint8_t*>(base), stride);
    glf::DrawElements(GlPrimitive(p), GLsizei(n), GL_UNSIGNED_SHORT, idx);
}

void GlDevice::DrawPrimitiveUP(Primitive p, uint32_t primCount, const void* vertices,
                               uint32_t stride) {
    if (!vertices || primCount == 0 || stride < layout_.stride || stride == 0) return;
    if (!Prepare(VerticesOpaque(static_cast<const uint8_t*>(vertices), VertexCount(p, primCount), stride)))
        return;
    SetAttributes(static_cast<const uint8_t*>(vertices), stride);
    glf::DrawArrays(GlPrimitive(p), 0, GLsizei(VertexCount(p, primCount)));
}

void GlDevice::DrawIndexedPrimitiveUP(Primitive p, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t primCount, const uint16_t* indices,
                                      const void* vertices, uint32_t stride) {
    if (!vertices || !indices || primCount == 0 || stride < layout_.stride || stride == 0) return;
    const uint32_t n = VertexCount(p, primCount);
    const uint64_t limit = uint64_t(minIndex) + numVertices;
    for (uint32_t i = 0; i < n; ++i)
        if (indices[i] >= limit) return;
    if (!Prepare(VerticesOpaque(static_cast<const uint8_t*>(vertices), size_t(limit), stride))) return;
    SetAttributes(static_cast<const uint8_t*>(vertices), stride);
    glf::DrawElements(GlPrimitive(p), GLsizei(n), GL_UNSIGNED_SHORT, indices);
}

// --- clear and present ---

long GlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    BindTarget();
    GLbitfield bits = 0;
    if (flags & CLEAR_TARGET) {
        float c[4];
        Unpack(color, c);
        glf::ClearColor(c[0], c[1], c[2], c[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glf::ClearDepth(std::clamp(z, 0.0f, 1.0f));
        bits |= GL_DEPTH_BUFFER_BIT;
        // Direct3D's Clear ignores ZWRITEENABLE; glClear honours the depth mask.
        if (gl_.depthMask != 1) {
            glf::DepthMask(GL_TRUE);
            gl_.depthMask = 1;
            fixedDirty_ = true;
        }
    }
    (void)stencil;  // no stencil buffer: the game never uses one
    if (!bits) return OK;
    // The colour mask is always fully on in this device. Direct3D clears the viewport.
    const bool partial = viewport_.X != 0 || viewport_.Y != 0 || viewport_.Width < target_->w_ ||
                         viewport_.Height < target_->h_;
    if (partial) {
        glf::Enable(GL_SCISSOR_TEST);
        glf::Scissor(GLint(viewport_.X), TargetRow(viewport_.Y, viewport_.Height),
                     GLsizei(viewport_.Width), GLsizei(viewport_.Height));
    }
    glf::Clear(bits);
    if (partial) glf::Disable(GL_SCISSOR_TEST);
    return OK;
}

void GlDevice::Capture() {
    char name[32];
    std::snprintf(name, sizeof name, "/shot_%05u.png", presents_);
    const std::string path = shotDir_ + name;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    if (!ReadTarget(true, &rgba, &w, &h) ||
        !glpng::Write(path, w, h, rgba.data()))
        std::fprintf(stderr, "gfx: cannot write %s\n", path.c_str());
}

long GlDevice::Present() {
    ++presents_;
#if defined(__GLIBC__)
    // A loading burst (pictures decoded, resized and keyed, their mips built, then handed to
    // the driver) leaves tens of megabytes of freed heap that the trim threshold set for the
    // software rasteriser keeps; the first frame after it gives that memory back.
    if (uploadedSinceTrim_ >= (4u << 20)) {
        malloc_trim(0);
        uploadedSinceTrim_ = 0;
    }
#endif
    if (!shotDir_.empty() && shotFrames_.count(presents_)) Capture();
    directChosen_ = false;  // the next frame's back buffer follows the window's size then
    if (!WindowAlive()) return OK;  // nothing to show it in
    if (direct_) {
        // The frame is in the window's framebuffer already; the swap changes no GL state.
        // Finished first: the scaled copy of the other path waits for the frame it reads,
        // and without such a wait a software rasteriser lets the game queue frame after frame
        // of binned work (hundreds of megabytes) ahead of its threads.
        glf::Finish();
        SDL_GL_SwapWindow(window_);
        return OK;
    }

    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = int(kBackW);
        dh = int(kBackH);
    }
    const sdlb::Rect r = sdlb::PresentRect(dw, dh);

    glf::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (clipControl_ && gl_.clipOrigin != kLowerLeft) clipControl_(kLowerLeft, kNegativeOneToOne);
    glf::Viewport(0, 0, dw, dh);
    glf::DepthRange(0.0, 1.0);
    glf::Disable(GL_DEPTH_TEST);
    glf::Disable(GL_BLEND);
    glf::Disable(GL_CULL_FACE);
    glf::Disable(GL_SCISSOR_TEST);
    const bool exact = r.w == int(kBackW) && r.h == int(kBackH);
    // Bars beside or above the picture only when the window is not 4:3 or larger than it.
    if (r.x != 0 || r.y != 0 || r.w != dw || r.h != dh) {
        glf::ClearColor(0, 0, 0, 1);
        glf::Clear(GL_COLOR_BUFFER_BIT);
    }
    glf::UseProgram(blitProgram_);
    glf::ActiveTexture(GL_TEXTURE0);
    glf::BindTexture(GL_TEXTURE_2D, backColor_.colorTex);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, exact ? GL_NEAREST : GL_LINEAR);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, exact ? GL_NEAREST : GL_LINEAR);
    // The rectangle in NDC of the window (y up); the back buffer's row 0 is its top row.
    const float x0 = 2.0f * float(r.x) / float(dw) - 1.0f;
    const float x1 = 2.0f * float(r.x + r.w) / float(dw) - 1.0f;
    const float yTop = 1.0f - 2.0f * float(r.y) / float(dh);
    const float yBot = 1.0f - 2.0f * float(r.y + r.h) / float(dh);
    const float quad[4][4] = {
        {x0, yTop, 0, 0}, {x1, yTop, 1, 0}, {x1, yBot, 1, 1}, {x0, yBot, 0, 1}};
    for (uint32_t a = 0; a < 8; ++a) glf::DisableVertexAttribArray(a);
    glf::EnableVertexAttribArray(glsh::A_POS);
    glf::EnableVertexAttribArray(glsh::A_UV0);
    glf::VertexAttribPointer(glsh::A_POS, 2, GL_FLOAT, GL_FALSE, 16, &quad[0][0]);
    glf::VertexAttribPointer(glsh::A_UV0, 2, GL_FLOAT, GL_FALSE, 16, &quad[0][2]);
    glf::DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    SDL_GL_SwapWindow(window_);

    // Everything the presentation touched is taken again from the shadow at the next draw.
    const int depthMask = gl_.depthMask;
    InvalidateGlCache();
    gl_.depthMask = depthMask;
    gl_.attribMask = (1u << glsh::A_POS) | (1u << glsh::A_UV0);
    return OK;
}

// --- resources ---

Texture* GlDevice::CreateTexture(const TextureData& d) {
    ClearGlErrors();
    if (d.Width == 0 || d.Height == 0 || d.Levels == 0 || d.Levels > 16 || !d.Pixels) return nullptr;
    if (d.Width > 8192 || d.Height > 8192) return nullptr;
    for (uint32_t l = 0; l < d.Levels; ++l)
        if (!d.Pixels[l]) return nullptr;
    auto* t = new GlTexture(this, d.Width, d.Height, d.Levels, false, nextTextureId_++);
    glf::GenTextures(1, &t->tex);
    BindTextureUnit(0, t->tex);
    // The level range is set before the pictures go in: the driver then allocates the levels
    // the texture has, where it would otherwise take a full mip chain for a single level.
    // A single-level texture stays complete under a mipmapping filter (Direct3D uses level 0).
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(d.Levels - 1));
    for (uint32_t l = 0; l < d.Levels; ++l) {
        const uint32_t w = std::max<uint32_t>(1, d.Width >> l), h = std::max<uint32_t>(1, d.Height >> l);
        // A8R8G8B8 words are the bytes B, G, R, A; rows top first, so t = 0 is the top row.
        glf::TexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA,
                        GL_UNSIGNED_BYTE, d.Pixels[l]);
        uploadedSinceTrim_ += size_t(w) * h * 4;
    }
    if (glf::GetError() != GL_NO_ERROR) {
        delete t;
        return nullptr;
    }
    t->opaque = true;
    for (uint32_t l = 0; l < d.Levels && t->opaque; ++l) {
        const size_t n = size_t(std::max<uint32_t>(1, d.Width >> l)) * std::max<uint32_t>(1, d.Height >> l);
        t->opaque = AlphaAllOne(reinterpret_cast<const uint8_t*>(d.Pixels[l]), n, 0, 4);
    }
    textures_.insert(t);
    return t;
}

Texture* GlDevice::CreateRenderTarget(uint32_t width, uint32_t height) {
    ClearGlErrors();
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return nullptr;
    auto* t = new GlTexture(this, width, height, 1, true, nextTextureId_++);
    glf::GenTextures(1, &t->tex);
    BindTextureUnit(0, t->tex);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glf::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // one level, allocated alone
    glf::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                    GL_UNSIGNED_BYTE, nullptr);
    t->surface_ = std::make_unique<GlSurface>(this, GlSurface::TargetColor, width, height);
    t->surface_->texture = t;
    t->surface_->colorTex = t->tex;
    textures_.insert(t);
    // Check that it can be drawn into, and start it transparent black.
    const GLuint fbo = FramebufferFor(t->surface_.get(), nullptr);
    if (!fbo || glf::GetError() != GL_NO_ERROR) {
        delete t;
        targetDirty_ = true;
        return nullptr;
    }
    glf::ClearColor(0, 0, 0, 0);
    glf::Clear(GL_COLOR_BUFFER_BIT);
    targetDirty_ = true;  // FramebufferFor left its FBO bound
    return t;
}

Surface* GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height) {
    ClearGlErrors();
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return nullptr;
    auto* s = new GlSurface(this, GlSurface::Depth, width, height);
    glf::GenRenderbuffers(1, &s->renderbuffer);
    glf::BindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    glf::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(width), GLsizei(height));
    glf::BindRenderbuffer(GL_RENDERBUFFER, 0);
    depthSurfaces_.insert(s);
    if (glf::GetError() != GL_NO_ERROR) {
        delete s;
        return nullptr;
    }
    return s;
}

bool GlDevice::ReadTarget(bool backBuffer, std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h) {
    ClearGlErrors();
    GlSurface* s = backBuffer ? &backColor_ : target_;
    const bool window = s == &backColor_ && direct_;
    if (window && !WindowAlive()) return false;
    const GLuint fbo = window ? 0 : FramebufferFor(s, nullptr);
    if (!window && !fbo) return false;
    glf::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_.fbo = fbo;
    targetDirty_ = true;
    rgba->assign(size_t(s->w_) * s->h_ * 4, 0);
    glf::PixelStorei(GL_PACK_ALIGNMENT, 1);
    // A target FBO is stored top row first, so GL's row 0 is the picture's top row; the
    // window's back buffer is stored bottom row first.
    glf::ReadPixels(0, 0, GLsizei(s->w_), GLsizei(s->h_), GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    glf::PixelStorei(GL_PACK_ALIGNMENT, 4);
    if (window) {
        const size_t row = size_t(s->w_) * 4;
        std::vector<uint8_t> tmp(row);
        for (uint32_t y = 0; y < s->h_ / 2; ++y) {
            uint8_t* a = rgba->data() + size_t(y) * row;
            uint8_t* b = rgba->data() + size_t(s->h_ - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    *w = s->w_;
    *h = s->h_;
    return glf::GetError() == GL_NO_ERROR;
}

bool GlDevice::ReadWindow(std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h) {
    if (!WindowAlive()) return false;
    ClearGlErrors();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) return false;
    glf::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.fbo = 0;
    targetDirty_ = true;
    std::vector<uint8_t> raw(size_t(dw) * dh * 4);
    glf::PixelStorei(GL_PACK_ALIGNMENT, 1);
    glf::ReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glf::PixelStorei(GL_PACK_ALIGNMENT, 4);
    // The window's framebuffer is bottom row first.
    rgba->resize(raw.size());
    const size_t row = size_t(dw) * 4;
    for (int y = 0; y < dh; ++y)
        std::memcpy(rgba->data() + size_t(y) * row, raw.data() + size_t(dh - 1 - y) * row, row);
    *w = uint32_t(dw);
    *h = uint32_t(dh);
    return glf::GetError() == GL_NO_ERROR;
}

GlDevice* AsGl(gfx::Device* d) { return dynamic_cast<GlDevice*>(d); }

}  // namespace

namespace sdlb {

Rect PresentRect(int dw, int dh) {
    Rect r;
    if (dw <= 0 || dh <= 0) return r;
    // The largest 4:3 rectangle, centred.
    if (int64_t(dw) * kBackH >= int64_t(dh) * kBackW) {
        r.h = dh;
        r.w = int(int64_t(dh) * kBackW / kBackH);
    } else {
        r.w = dw;
        r.h = int(int64_t(dw) * kBackH / kBackW);
    }
    r.x = (dw - r.w) / 2;
    r.y = (dh - r.h) / 2;
    return r;
}

}  // namespace sdlb

namespace gfx {

std::unique_ptr<Device> CreateDevice(const DeviceParams& params, bool* usedFallback) {
    if (usedFallback) *usedFallback = false;
    (void)params;  // full screen or not is the window's (sys::CreateGameWindow)
    SDL_Window* window = sdlb::GameWindow();
    if (!window) {
        std::fprintf(stderr, "gfx: no game window to draw in (sys::CreateGameWindow first)\n");
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        // Once more with whatever context the driver gives by default.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        ctx = SDL_GL_CreateContext(window);
    }
    if (!ctx) {
        std::fprintf(stderr, "gfx: cannot create an OpenGL 2.1 context: %s\n", GlErrorText().c_str());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window, ctx) != 0) {
        std::fprintf(stderr, "gfx: cannot make the OpenGL context current: %s\n", GlErrorText().c_str());
        SDL_GL_DeleteContext(ctx);
        return nullptr;
    }
    const char* missing = nullptr;
    if (!glf::Load(&missing)) {
        std::fprintf(stderr, "gfx: the OpenGL driver lacks %s (OpenGL 2.1 with framebuffer objects "
                             "is needed)\n", missing);
        SDL_GL_DeleteContext(ctx);
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glf::GetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        std::fprintf(stderr, "gfx: OpenGL 2.1 is needed, the driver gives %s\n",
                     version ? version : "no version");
        SDL_GL_DeleteContext(ctx);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // presentation interval immediate
    auto dev = std::make_unique<GlDevice>(window, ctx);
    std::string error;
    if (!dev->Init(&error)) {
        std::fprintf(stderr, "gfx: cannot set up the OpenGL device: %s\n", error.c_str());
        return nullptr;  // the destructor deletes the context
    }
    const std::string r = dev->Renderer();
    const bool software = r.find("llvmpipe") != std::string::npos ||
                          r.find("softpipe") != std::string::npos ||
                          r.find("Software") != std::string::npos ||
                          r.find("swrast") != std::string::npos;
    if (usedFallback) *usedFallback = software;
#if defined(__GLIBC__)
    // Mesa's software rasteriser allocates and frees large blocks at every state change
    // between draws; with glibc's default trimming each of them comes back as fresh,
    // zero-filled pages. Keeping the heap's top makes such frames about three times faster.
    if (software) {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 1 << 20);
    }
#endif
    return dev;
}

}  // namespace gfx

namespace gldebug {

bool ReadPixels(gfx::Device* device, bool backBuffer, std::vector<uint8_t>* rgba, uint32_t* width,
                uint32_t* height) {
    GlDevice* d = AsGl(device);
    if (!d || !rgba || !width || !height) return false;
    return d->ReadTarget(backBuffer, rgba, width, height);
}

bool ReadWindowPixels(gfx::Device* device, std::vector<uint8_t>* rgba, uint32_t* width,
                      uint32_t* height) {
    GlDevice* d = AsGl(device);
    if (!d || !rgba || !width || !height) return false;
    return d->ReadWindow(rgba, width, height);
}

uint32_t ReadPixel(gfx::Device* device, bool backBuffer, uint32_t x, uint32_t y) {
    std::vector<uint8_t> p;
    uint32_t w = 0, h = 0;
    if (!ReadPixels(device, backBuffer, &p, &w, &h) || x >= w || y >= h) return 0;
    const uint8_t* q = &p[(size_t(y) * w + x) * 4];
    return (uint32_t(q[3]) << 24) | (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
}

bool SaveBackBuffer(gfx::Device* device, const std::string& path) {
    std::vector<uint8_t> p;
    uint32_t w = 0, h = 0;
    if (!ReadPixels(device, true, &p, &w, &h)) return false;
    return glpng::Write(path, w, h, p.data());
}

void SetFailBeginScene(int mode) { g_failBeginScene = mode < 0 ? -1 : (mode ? 1 : 0); }

uint32_t PresentCount(gfx::Device* device) {
    GlDevice* d = AsGl(device);
    return d ? d->Presents() : 0;
}

bool BackBufferIsWindow(gfx::Device* device) {
    GlDevice* d = AsGl(device);
    return d && d->BackBufferIsWindow();
}

std::string Renderer(gfx::Device* device) {
    GlDevice* d = AsGl(device);
    return d ? d->Renderer() : std::string();
}

}  // namespace gldebug
