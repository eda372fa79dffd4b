// gfx seam: the one graphics device of the game, with the operations the screens and the battle
// call, in the meaning the game gives them:
//  - matrices are row vectors, left-handed, depth 0..1 after projection;
//  - pre-transformed (RHW) vertices are pixels of the current target, y downwards, z as depth;
//  - the back buffer is 640×480 and has no alpha: destination alpha reads as 1;
//  - colours are A8R8G8B8 words (0xAARRGGBB);
//  - the depth test passes on less-or-equal; clears ignore the depth-write state;
//  - setting a render target resets the viewport to the whole target;
//  - an empty texture on stage 0 draws in the vertex colour (the texel reads as opaque white).
// Device state persists from call to call and frame to frame, starting from the device
// defaults listed with each state below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dx.h"

namespace gfx {

constexpr long OK = 0;
constexpr long E_FAIL = static_cast<long>(0x80004005L);

// Vertex formats (flexible-vertex-format codes).
constexpr uint32_t FVF_VERTEX2 = 0x142;     // x y z, diffuse, u v                (24 bytes)
constexpr uint32_t FVF_VERTEXRHW = 0x144;   // x y z rhw, diffuse, u v            (28 bytes)
constexpr uint32_t FVF_SKYVERTEX = 0x152;   // x y z, nx ny nz, diffuse, u v      (36 bytes)
constexpr uint32_t FVF_VERTEX_TEX2 = 0x252; // x y z, nx ny nz, diffuse, u0 v0 u1 v1 (44 bytes)
constexpr uint32_t FVF_MESH = 0x112;        // x y z, nx ny nz, u v               (32 bytes)
// Size in bytes of one vertex of a format above (0 for an unknown code).
uint32_t FvfStride(uint32_t fvf);

enum class Primitive : uint32_t { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4,
                                  TriangleStrip = 5, TriangleFan = 6 };
// Number of vertices that primCount primitives of a kind use.
uint32_t PrimitiveVertexCount(Primitive p, uint32_t primCount);

enum class TransformType : uint32_t { World = 0, View = 1, Projection = 2 };

// Render states. Defaults: ZEnable 1, ZWriteEnable 1, Lighting 1, SpecularEnable 0,
// AlphaBlendEnable 0, SrcBlend One, DestBlend Zero, CullMode CCW, FogEnable 0, FogColor 0,
// FogStart 0.0, FogEnd 1.0, RangeFogEnable 0, Ambient 0, AlphaTestEnable 0, AlphaRef 0,
// AlphaFunc Always. Float states (FogStart, FogEnd) carry the float's bits.
enum class RS : uint32_t {
    ZEnable, ZWriteEnable, Lighting, SpecularEnable, AlphaBlendEnable, SrcBlend, DestBlend,
    CullMode, FogEnable, FogColor, FogStart, FogEnd, FogVertexMode, RangeFogEnable, Ambient,
    AlphaTestEnable, AlphaRef, AlphaFunc, Count
};
enum Blend : uint32_t { BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4,
                        BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7,
                        BLEND_INVDESTALPHA = 8 };
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum Cmp : uint32_t { CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4,
                      CMP_GREATER = 5, CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8 };
enum FogMode : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };
inline uint32_t FtoDW(float f) { uint32_t u; __builtin_memcpy(&u, &f, 4); return u; }
inline float DWtoF(uint32_t u) { float f; __builtin_memcpy(&f, &u, 4); return f; }

// Texture stage states. Defaults: stage 0 ColorOp Modulate, AlphaOp SelectArg1; stages 1..3
// ColorOp and AlphaOp Disable; ColorArg1/AlphaArg1 Texture, ColorArg2/AlphaArg2 Current;
// TexCoordIndex = stage number.
enum class TSS : uint32_t { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2,
                            TexCoordIndex, Count };
enum TOp : uint32_t { TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4,
                      TOP_MODULATE2X = 5, TOP_ADD = 7, TOP_BLENDTEXTUREALPHA = 13 };
enum TArg : uint32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };

// Sampler states. Defaults: AddressU/V Wrap, Mag/Min Point, Mip None.
enum class SS : uint32_t { AddressU, AddressV, MagFilter, MinFilter, MipFilter, Count };
enum TAddress : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
enum TFilter : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2 };

constexpr uint32_t CLEAR_TARGET = 1;
constexpr uint32_t CLEAR_ZBUFFER = 2;
constexpr uint32_t CLEAR_STENCIL = 4;

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

// One directional light (the only kind the game uses).
struct Light {
    ColorValue Diffuse, Specular, Ambient;
    dx::Vec3 Direction{0, 0, 1};  // the direction the light travels
};

struct Material {
    ColorValue Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

// A texture: loaded from pixels, or a render target. It starts with one holder; AddRef() adds
// one, Release() gives one up and frees the texture with the last, after which that holder
// must not use the handle. Handles are plain pointers, null meaning none.
class Surface;
class Texture {
public:
    virtual ~Texture() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    virtual uint32_t Levels() const = 0;
    virtual bool IsRenderTarget() const = 0;
    // Level 0 surface of a render-target texture (owned by the texture; null otherwise).
    virtual Surface* GetSurfaceLevel0() = 0;
    // A number unique among the live textures of a device (for recordings and tests).
    virtual uint32_t Id() const = 0;
};

// A colour surface (level 0 of a render-target texture, or the back buffer) or a depth surface.
class Surface {
public:
    virtual ~Surface() = default;
    virtual void Release() = 0;  // depth surfaces only; others belong to their owner
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual void Release() = 0;
    // Whole buffer; the pointer stays valid until Release (the game keeps it).
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
    virtual uint32_t Size() const = 0;
    virtual uint32_t Fvf() const = 0;
};

class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    virtual void Release() = 0;
    virtual uint16_t* Lock() = 0;
    virtual void Unlock() = 0;
    virtual uint32_t Count() const = 0;  // number of 16-bit indices
};

// A texture's pixels for creation: Width×Height words of A8R8G8B8 per level, level 0 first,
// rows top first. Levels after the first are the box-filtered halvings.
struct TextureData {
    uint32_t Width = 0, Height = 0, Levels = 1;
    const uint32_t* const* Pixels = nullptr;  // Levels pointers
};

class Device {
public:
    virtual ~Device() = default;

    virtual long Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual long BeginScene() = 0;  // fails (non-zero) only when a test asks for it
    virtual long EndScene() = 0;
    virtual long Present() = 0;

    virtual void SetTransform(TransformType t, const dx::Matrix& m) = 0;
    virtual dx::Matrix GetTransform(TransformType t) const = 0;
    virtual void SetRenderState(RS s, uint32_t value) = 0;
    virtual uint32_t GetRenderState(RS s) const = 0;
    virtual void SetTextureStageState(uint32_t stage, TSS s, uint32_t value) = 0;
    virtual uint32_t GetTextureStageState(uint32_t stage, TSS s) const = 0;
    virtual void SetSamplerState(uint32_t stage, SS s, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t stage, SS s) const = 0;
    virtual void SetLight(uint32_t index, const Light& light) = 0;
    virtual void LightEnable(uint32_t index, bool enable) = 0;
    virtual void SetMaterial(const Material& m) = 0;
    virtual void SetTexture(uint32_t stage, Texture* t) = 0;  // stages 0..3
    virtual Texture* GetTexture(uint32_t stage) const = 0;
    virtual void SetFVF(uint32_t fvf) = 0;
    virtual uint32_t GetFVF() const = 0;

    virtual VertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t fvf) = 0;  // null: failure
    virtual IndexBuffer* CreateIndexBuffer(uint32_t count) = 0;                   // null: failure
    virtual Texture* CreateTexture(const TextureData& data) = 0;                  // null: failure
    virtual Texture* CreateRenderTarget(uint32_t width, uint32_t height) = 0;     // A8R8G8B8
    virtual Surface* CreateDepthStencilSurface(uint32_t width, uint32_t height) = 0;  // D16

    virtual void SetStreamSource(VertexBuffer* vb, uint32_t stride) = 0;
    virtual void SetIndices(IndexBuffer* ib) = 0;
    virtual void DrawPrimitive(Primitive p, uint32_t startVertex, uint32_t primCount) = 0;
    virtual void DrawIndexedPrimitive(Primitive p, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t numVertices, uint32_t startIndex,
                                      uint32_t primCount) = 0;
    virtual void DrawPrimitiveUP(Primitive p, uint32_t primCount, const void* vertices,
                                 uint32_t stride) = 0;
    virtual void DrawIndexedPrimitiveUP(Primitive p, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t primCount, const uint16_t* indices,
                                        const void* vertices, uint32_t stride) = 0;

    // The back buffer's surface is owned by the device.
    virtual Surface* GetBackBuffer() = 0;
    virtual void SetRenderTarget(Surface* colour) = 0;  // resets the viewport to the target
    virtual Surface* GetRenderTarget() const = 0;
    virtual void SetDepthStencilSurface(Surface* depth) = 0;  // null: the back buffer's own
    virtual Surface* GetDepthStencilSurface() const = 0;
    virtual dx::Viewport GetViewport() const = 0;
    virtual void SetViewport(const dx::Viewport& vp) = 0;
};

// Presentation of the device's 640×480 back buffer.
struct DeviceParams {
    bool FullScreen = false;  // scaled to the screen with its aspect kept
};

// Creates the backend's device on the game window (sys::CreateGameWindow first).
// Null with a console message when no device can be made; *usedFallback is set when the
// device is a software fallback rather than the preferred one.
std::unique_ptr<Device> CreateDevice(const DeviceParams& params, bool* usedFallback);

}  // namespace gfx
