// The OpenGL run of the headless runner: one hidden window, made when the device first asks
// for it and kept for the whole run, since the headless backend's game window is not an SDL
// window; and the device the game gets, the OpenGL device behind a filter that can leave out
// the drawing of frames nobody looks at. The runner's build links every call of
// gfx::CreateDevice to __wrap_ (ld --wrap), which makes the real device and puts the filter
// in front of it.
#include "gl_runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/sdl/gl_debug.h"
#include "platform/sdl/sdl_backend.h"

namespace {

SDL_Window* g_window = nullptr;
bool g_drawing = true;
gfx::Device* g_real = nullptr;  // the OpenGL device behind the filter

// Passes everything to the OpenGL device, but the back buffer's clears, draws and
// presentation only while frames are drawn. Draws into render targets always pass: the game
// keeps what it draws there.
class FilterDevice : public gfx::Device {
public:
    explicit FilterDevice(std::unique_ptr<gfx::Device> real) : d_(std::move(real)) { g_real = d_.get(); }
    ~FilterDevice() override { g_real = nullptr; }

    long Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override {
        return Pass() ? d_->Clear(flags, color, z, stencil) : gfx::OK;
    }
    long BeginScene() override { return d_->BeginScene(); }
    long EndScene() override { return d_->EndScene(); }
    long Present() override { return g_drawing ? d_->Present() : gfx::OK; }

    void SetTransform(gfx::TransformType t, const dx::Matrix& m) override { d_->SetTransform(t, m); }
    dx::Matrix GetTransform(gfx::TransformType t) const override { return d_->GetTransform(t); }
    void SetRenderState(gfx::RS s, uint32_t v) override { d_->SetRenderState(s, v); }
    uint32_t GetRenderState(gfx::RS s) const override { return d_->GetRenderState(s); }
    void SetTextureStageState(uint32_t st, gfx::TSS s, uint32_t v) override { d_->SetTextureStageState(st, s, v); }
    uint32_t GetTextureStageState(uint32_t st, gfx::TSS s) const override { return d_->GetTextureStageState(st, s); }
    void SetSamplerState(uint32_t st, gfx::SS s, uint32_t v) override { d_->SetSamplerState(st, s, v); }
    uint32_t GetSamplerState(uint32_t st, gfx::SS s) const override { return d_->GetSamplerState(st, s); }
    void SetLight(uint32_t i, const gfx::Light& l) override { d_->SetLight(i, l); }
    void LightEnable(uint32_t i, bool e) override { d_->LightEnable(i, e); }
    void SetMaterial(const gfx::Material& m) override { d_->SetMaterial(m); }
    void SetTexture(uint32_t st, gfx::Texture* t) override { d_->SetTexture(st, t); }
    gfx::Texture* GetTexture(uint32_t st) const override { return d_->GetTexture(st); }
    void SetFVF(uint32_t f) override { d_->SetFVF(f); }
    uint32_t GetFVF() const override { return d_->GetFVF(); }

    gfx::VertexBuffer* CreateVertexBuffer(uint32_t b, uint32_t f) override { return d_->CreateVertexBuffer(b, f); }
    gfx::IndexBuffer* CreateIndexBuffer(uint32_t c) override { return d_->CreateIndexBuffer(c); }
    gfx::Texture* CreateTexture(const gfx::TextureData& t) override { return d_->CreateTexture(t); }
    gfx::Texture* CreateRenderTarget(uint32_t w, uint32_t h) override { return d_->CreateRenderTarget(w, h); }
    gfx::Surface* CreateDepthStencilSurface(uint32_t w, uint32_t h) override { return d_->CreateDepthStencilSurface(w, h); }

    void SetStreamSource(gfx::VertexBuffer* vb, uint32_t stride) override { d_->SetStreamSource(vb, stride); }
    void SetIndices(gfx::IndexBuffer* ib) override { d_->SetIndices(ib); }
    void DrawPrimitive(gfx::Primitive p, uint32_t start, uint32_t n) override {
        if (Pass()) d_->DrawPrimitive(p, start, n);
    }
    void DrawIndexedPrimitive(gfx::Primitive p, int32_t base, uint32_t minIndex, uint32_t count,
                              uint32_t start, uint32_t n) override {
        if (Pass()) d_->DrawIndexedPrimitive(p, base, minIndex, count, start, n);
    }
    void DrawPrimitiveUP(gfx::Primitive p, uint32_t n, const void* v, uint32_t stride) override {
        if (Pass()) d_->DrawPrimitiveUP(p, n, v, stride);
    }
    void DrawIndexedPrimitiveUP(gfx::Primitive p, uint32_t minIndex, uint32_t count, uint32_t n,
                                const uint16_t* i, const void* v, uint32_t stride) override {
        if (Pass()) d_->DrawIndexedPrimitiveUP(p, minIndex, count, n, i, v, stride);
    }

    gfx::Surface* GetBackBuffer() override { return d_->GetBackBuffer(); }
    void SetRenderTarget(gfx::Surface* c) override { d_->SetRenderTarget(c); }
    gfx::Surface* GetRenderTarget() const override { return d_->GetRenderTarget(); }
    void SetDepthStencilSurface(gfx::Surface* s) override { d_->SetDepthStencilSurface(s); }
    gfx::Surface* GetDepthStencilSurface() const override { return d_->GetDepthStencilSurface(); }
    dx::Viewport GetViewport() const override { return d_->GetViewport(); }
    void SetViewport(const dx::Viewport& vp) override { d_->SetViewport(vp); }

private:
    bool Pass() { return g_drawing || d_->GetRenderTarget() != d_->GetBackBuffer(); }

    std::unique_ptr<gfx::Device> d_;
};

}  // namespace

// Every gfx::CreateDevice of the game arrives here (ld --wrap of its mangled name);
// __real_ is the OpenGL one. The names are the linker's, hence C linkage.
extern "C" std::unique_ptr<gfx::Device> __real__ZN3gfx12CreateDeviceERKNS_12DeviceParamsEPb(
    const gfx::DeviceParams&, bool*);
extern "C" std::unique_ptr<gfx::Device> __wrap__ZN3gfx12CreateDeviceERKNS_12DeviceParamsEPb(
    const gfx::DeviceParams& params, bool* usedFallback) {
    std::unique_ptr<gfx::Device> real = __real__ZN3gfx12CreateDeviceERKNS_12DeviceParamsEPb(params, usedFallback);
    if (!real) return nullptr;
    return std::make_unique<FilterDevice>(std::move(real));
}

namespace sdlb {

SDL_Window* GameWindow() {
    if (g_window) return g_window;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl run: cannot start SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    g_window = CreateGlWindow("tirvane-headless", false);
    return g_window;
}

bool GameWindowFullScreen() { return false; }

// The window lives as long as the run: its generation never changes.
uint64_t GameWindowGeneration() { return 1; }

}  // namespace sdlb

namespace glrunner {

void UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

void SetDrawing(bool on) { g_drawing = on; }

bool SaveFrame(const std::string& path) { return g_real && gldebug::SaveBackBuffer(g_real, path); }

void Shutdown() {
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_Quit();
}

}  // namespace glrunner
