// The sky dome: 42 vertices round the eye (a bottom point, five rings of eight from the horizon
// upwards, a top point), drawn first in every 3-D frame so that it is always the background,
// and tinted by the mission's horizon and zenith colours.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "gfx.h"
#include "records/vertex_formats.h"

// Draws the dome (element 0 of the twodimpic array) centred on CameraEye with the Sky01
// texture, under the frame's view matrix and a projection of its own (far plane 4266.6665).
void render_sky(gfx::Device* pDevice, const dx::Matrix* matView, nowarea* pareast, twodimpic* ptwodimpicst);
// Rewrites the colours of the dome's vertices from SkyHorizonColor and SkyZenithColor:
// the bottom point and the horizon ring the horizon colour, the rings above blending toward
// the zenith colour, the top point the zenith colour.
void Movement_SkyColor(nowarea* pareast, twodimpic* ptwodimpicst);

// The float's bits, for the render states that take floats (fog start and end).
inline uint32_t FtoDW(float f) { return gfx::FtoDW(f); }
