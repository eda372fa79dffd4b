// Render-state settings that several passes share: the two blends of the game and the
// sampler filters of stage 0, and the camera-facing world matrix of its sprites.
#pragma once
#include <cstdint>

#include "dx.h"
#include "gfx.h"

// Source alpha over inverse source alpha.
inline void NormalBlend(gfx::Device* d) {
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
}

// "Additive" in this game: source alpha onto destination alpha (which reads as 1 on the back
// buffer).
inline void AdditiveBlend(gfx::Device* d) {
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
}

// Mip, minification and magnification filters of sampler 0.
inline void SetFilters0(gfx::Device* d, uint32_t f) {
    d->SetSamplerState(0, gfx::SS::MipFilter, f);
    d->SetSamplerState(0, gfx::SS::MinFilter, f);
    d->SetSamplerState(0, gfx::SS::MagFilter, f);
}

// The world matrix that turns a square built in its own x–y plane to face the camera: the
// view's rotation transposed (its inverse), at pos, with local +y up on the screen.
inline dx::Matrix CameraFacingMatrix(const dx::Matrix& view, dx::Vec3 pos) {
    dx::Matrix w = dx::MatrixIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) w.m[r][c] = view.m[c][r];
    w.m[3][0] = pos.x;
    w.m[3][1] = pos.y;
    w.m[3][2] = pos.z;
    return w;
}
