// A device that forwards every call to the headless device and keeps, for each clear, scene
// call, present and draw, the states in force at that moment: what a pass saw, in the order
// the passes ran. The headless device's own log has no texture-stage or sampler states.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx.h"

namespace spy {

// Turns the calls of a frame into a list of snapshots that can be read after the frame has run.
// Each recording call takes a snapshot through Snap, adds its own arguments and appends it to the
// event list; state setters record nothing and only change what the next snapshot holds. Most
// states are read back from the wrapped device, while the stream and light 0 are remembered from
// the setter calls made here. Calls made straight on the wrapped device therefore leave no event,
// though states they set can show up in later ones.
struct Event {
    enum Kind { Clear, BeginScene, EndScene, Present, Draw, DrawIndexed } kind = Draw;
    // Arguments of the call itself: a kind that has no such argument leaves them at their
    // defaults, so clearFlags is 0 on a draw.
    uint32_t clearFlags = 0, clearColor = 0;
    gfx::Primitive prim = gfx::Primitive::TriangleList;
    uint32_t primCount = 0, numVertices = 0, startVertex = 0;
    // Borrowed pointer, like the textures below: good for comparing identities, but it does not
    // keep the buffer alive.
    gfx::VertexBuffer* stream = nullptr;
    uint32_t stride = 0, fvf = 0;
    uint32_t rs[static_cast<int>(gfx::RS::Count)] = {};
    // Stages 0 to 2 only, so the stage given to TSS() must stay below 3, although textures are
    // kept for four stages.
    uint32_t tss[3][static_cast<int>(gfx::TSS::Count)] = {};
    uint32_t ss0[static_cast<int>(gfx::SS::Count)] = {};
    gfx::Texture* texture[4] = {};
    dx::Matrix world, view, projection;
    dx::Viewport viewport;
    // An indexed user-pointer draw: its vertices (numVertices × stride bytes) and indices.
    std::vector<uint8_t> upVertices;
    std::vector<uint16_t> upIndices;
    bool lightEnabled = false;
    gfx::Light light;  // the last SetLight(0)

    uint32_t RS(gfx::RS s) const { return rs[static_cast<int>(s)]; }
    uint32_t TSS(int stage, gfx::TSS s) const { return tss[stage][static_cast<int>(s)]; }
    uint32_t SS0(gfx::SS s) const { return ss0[static_cast<int>(s)]; }
    std::string Name() const {
        switch (kind) {
            // Only a clear of depth alone is "ClearZ"; any other flags, even the colour target
            // alone, give "ClearAll".
            case Clear: return clearFlags == gfx::CLEAR_ZBUFFER ? "ClearZ" : "ClearAll";
            case BeginScene: return "Begin";
            case EndScene: return "End";
            case Present: return "Present";
            case DrawIndexed: return "DrawIndexed";
            default: return "Draw";
        }
    }
};

// Borrows the wrapped device, which must outlive this one. It forwards each call with its
// arguments unchanged, so the wrapped device behaves as if it were called directly.
class Device : public gfx::Device {
public:
    explicit Device(gfx::Device* inner) : in_(inner) {}
    // Only grows: a second frame through the same device is appended to the first, and a reference
    // to an element may dangle after the next recorded call.
    std::vector<Event> events;

    // Event names with runs of plain draws folded into one "Draw×n".
    std::vector<std::string> Sequence() const {
        // Clear, Begin, two plain draws, one indexed draw and one plain draw give "ClearAll",
        // "Begin", "Draw*", "DrawIndexed", "Draw*". A single draw also becomes "Draw*", and
        // indexed draws are not folded.
        std::vector<std::string> out;
        int run = 0;
        for (const Event& e : events) {
            if (e.kind == Event::Draw) {
                ++run;
                continue;
            }
            if (run) out.push_back("Draw*"), run = 0;
            out.push_back(e.Name());
        }
        // A run that reaches the end of the list has no later event to flush it.
        if (run) out.push_back("Draw*");
        return out;
    }

    long Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override {
        Event e = Snap(Event::Clear);
        e.clearFlags = flags;
        e.clearColor = color;
        events.push_back(e);
        return in_->Clear(flags, color, z, stencil);
    }
    // Forwarded before recording, unlike the other recorded calls, because the result decides
    // whether there is an event: a scene that fails to begin leaves none.
    long BeginScene() override {
        const long r = in_->BeginScene();
        if (r == gfx::OK) events.push_back(Snap(Event::BeginScene));
        return r;
    }
    // Recorded whatever the wrapped device returns, as are Clear and Present.
    long EndScene() override {
        events.push_back(Snap(Event::EndScene));
        return in_->EndScene();
    }
    long Present() override {
        events.push_back(Snap(Event::Present));
        return in_->Present();
    }
    void SetTransform(gfx::TransformType t, const dx::Matrix& m) override { in_->SetTransform(t, m); }
    dx::Matrix GetTransform(gfx::TransformType t) const override { return in_->GetTransform(t); }
    void SetRenderState(gfx::RS s, uint32_t v) override { in_->SetRenderState(s, v); }
    uint32_t GetRenderState(gfx::RS s) const override { return in_->GetRenderState(s); }
    void SetTextureStageState(uint32_t st, gfx::TSS s, uint32_t v) override { in_->SetTextureStageState(st, s, v); }
    uint32_t GetTextureStageState(uint32_t st, gfx::TSS s) const override { return in_->GetTextureStageState(st, s); }
    void SetSamplerState(uint32_t st, gfx::SS s, uint32_t v) override { in_->SetSamplerState(st, s, v); }
    uint32_t GetSamplerState(uint32_t st, gfx::SS s) const override { return in_->GetSamplerState(st, s); }
    // Snap has no getter to read a light back with, so light 0 is copied here; other lights are
    // forwarded without a trace.
    void SetLight(uint32_t i, const gfx::Light& l) override {
        if (i == 0) light_ = l;
        in_->SetLight(i, l);
    }
    void LightEnable(uint32_t i, bool on) override {
        if (i == 0) lightOn_ = on;
        in_->LightEnable(i, on);
    }
    void SetMaterial(const gfx::Material& m) override { in_->SetMaterial(m); }
    void SetTexture(uint32_t st, gfx::Texture* t) override { in_->SetTexture(st, t); }
    gfx::Texture* GetTexture(uint32_t st) const override { return in_->GetTexture(st); }
    void SetFVF(uint32_t f) override { in_->SetFVF(f); }
    uint32_t GetFVF() const override { return in_->GetFVF(); }
    gfx::VertexBuffer* CreateVertexBuffer(uint32_t b, uint32_t f) override { return in_->CreateVertexBuffer(b, f); }
    gfx::IndexBuffer* CreateIndexBuffer(uint32_t c) override { return in_->CreateIndexBuffer(c); }
    gfx::Texture* CreateTexture(const gfx::TextureData& d) override { return in_->CreateTexture(d); }
    gfx::Texture* CreateRenderTarget(uint32_t w, uint32_t h) override { return in_->CreateRenderTarget(w, h); }
    gfx::Surface* CreateDepthStencilSurface(uint32_t w, uint32_t h) override {
        return in_->CreateDepthStencilSurface(w, h);
    }
    // Remembered for the same reason as the light. The values stay in force for later snapshots
    // until the next call.
    void SetStreamSource(gfx::VertexBuffer* vb, uint32_t stride) override {
        stream_ = vb;
        stride_ = stride;
        in_->SetStreamSource(vb, stride);
    }
    void SetIndices(gfx::IndexBuffer* ib) override { in_->SetIndices(ib); }
    void DrawPrimitive(gfx::Primitive p, uint32_t start, uint32_t n) override {
        Event e = Snap(Event::Draw);
        e.prim = p;
        e.primCount = n;
        e.startVertex = start;
        events.push_back(e);
        in_->DrawPrimitive(p, start, n);
    }
    // Of the index range only the vertex and primitive counts are kept; base, minIndex and
    // startIndex are just forwarded, and startVertex stays 0.
    void DrawIndexedPrimitive(gfx::Primitive p, int32_t base, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t n) override {
        Event e = Snap(Event::DrawIndexed);
        e.prim = p;
        e.primCount = n;
        e.numVertices = numVertices;
        events.push_back(e);
        in_->DrawIndexedPrimitive(p, base, minIndex, numVertices, startIndex, n);
    }
    void DrawPrimitiveUP(gfx::Primitive p, uint32_t n, const void* v, uint32_t stride) override {
        Event e = Snap(Event::Draw);
        e.prim = p;
        e.primCount = n;
        events.push_back(e);
        in_->DrawPrimitiveUP(p, n, v, stride);
    }
    void DrawIndexedPrimitiveUP(gfx::Primitive p, uint32_t minIndex, uint32_t numVertices, uint32_t n,
                                const uint16_t* idx, const void* v, uint32_t stride) override {
        Event e = Snap(Event::DrawIndexed);
        e.prim = p;
        e.primCount = n;
        e.numVertices = numVertices;
        // Replaces the stride Snap took from the last stream, since these vertices come from the
        // caller's memory.
        e.stride = stride;
        if (v) {
            const auto* bytes = static_cast<const uint8_t*>(v);
            // Copied because the caller may reuse its memory after the draw. The copy starts at
            // vertex 0, not at minIndex, so the recorded indices still fit it: minIndex 2,
            // numVertices 4 and stride 20 copy 120 bytes, all of which must be readable.
            e.upVertices.assign(bytes, bytes + size_t(minIndex + numVertices) * stride);
        }
        // Three indices per primitive holds only for a triangle list, so 2 triangles copy 6; other
        // primitive types leave upIndices empty.
        if (idx && p == gfx::Primitive::TriangleList) e.upIndices.assign(idx, idx + size_t(n) * 3);
        events.push_back(e);
        in_->DrawIndexedPrimitiveUP(p, minIndex, numVertices, n, idx, v, stride);
    }
    gfx::Surface* GetBackBuffer() override { return in_->GetBackBuffer(); }
    void SetRenderTarget(gfx::Surface* c) override { in_->SetRenderTarget(c); }
    gfx::Surface* GetRenderTarget() const override { return in_->GetRenderTarget(); }
    void SetDepthStencilSurface(gfx::Surface* d) override { in_->SetDepthStencilSurface(d); }
    gfx::Surface* GetDepthStencilSurface() const override { return in_->GetDepthStencilSurface(); }
    dx::Viewport GetViewport() const override { return in_->GetViewport(); }
    void SetViewport(const dx::Viewport& vp) override { in_->SetViewport(vp); }

private:
    // Reads the states at the moment of the call, so a recording method must call it before
    // anything changes them. The caller fills in the arguments.
    Event Snap(Event::Kind k) const {
        Event e;
        e.kind = k;
        // Walks the values from 0 up to Count, which also sizes the array, so each state lands at
        // the index that RS() looks up.
        for (int s = 0; s < static_cast<int>(gfx::RS::Count); ++s)
            e.rs[s] = in_->GetRenderState(static_cast<gfx::RS>(s));
        for (int st = 0; st < 3; ++st)
            for (int s = 0; s < static_cast<int>(gfx::TSS::Count); ++s)
                e.tss[st][s] = in_->GetTextureStageState(st, static_cast<gfx::TSS>(s));
        // Sampler states are kept for stage 0 alone.
        for (int s = 0; s < static_cast<int>(gfx::SS::Count); ++s)
            e.ss0[s] = in_->GetSamplerState(0, static_cast<gfx::SS>(s));
        for (int st = 0; st < 4; ++st) e.texture[st] = in_->GetTexture(st);
        e.world = in_->GetTransform(gfx::TransformType::World);
        e.view = in_->GetTransform(gfx::TransformType::View);
        e.projection = in_->GetTransform(gfx::TransformType::Projection);
        e.viewport = in_->GetViewport();
        e.stream = stream_;
        e.stride = stride_;
        e.fvf = in_->GetFVF();
        e.lightEnabled = lightOn_;
        e.light = light_;
        return e;
    }

    gfx::Device* in_;
    // Null, like the zero stride and the disabled light below, until set through this device;
    // anything set earlier on the wrapped device is not picked up.
    gfx::VertexBuffer* stream_ = nullptr;
    uint32_t stride_ = 0;
    gfx::Light light_;
    bool lightOn_ = false;
};

}  // namespace spy
