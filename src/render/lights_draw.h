// Drawing of the decorations on the aircraft after their meshes: the navigation lights at the
// wing tips (blue right, red left), the afterburner flames at the nozzles and the vapour
// trails that stream from the wing tips while a plane manoeuvres. All are additive, unlit and
// write no depth. The lights and trails follow the Visible flags the aircraft pass wrote this
// frame, so they run after it.
#pragma once
#include "records/records.h"
#include "dx.h"
#include "gfx.h"

// --- navigation lights ---
// Lighting off, additive, depth writes off; both lights of every plane drawn this frame; then
// depth writes on and normal blending (lighting stays off).
void Render_PlaneLight_All(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                           nowarea* pareast);
// The two lights of one plane, with whatever blending the caller set.
void Render_PlaneLight(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                       nowarea* pareast, CPlane* pCPlane);
// One camera-facing light of half-size `size` at a world position in a colour, with whatever
// blending the caller set.
void Render_Light(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST, nowarea* pareast,
                  dx::Vec3 position, float size, gfx::ColorValue colour);

// --- afterburners ---
// States and loop for the flames of every plane but the viewed one in cockpit view; restores
// depth writes, normal blending and counter-clockwise culling (lighting stays off).
void Render_BurnerAll(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                      nowarea* pareast);
// The flame of one nozzle GushPos (in the plane's own axes; z −777: none) of a plane within
// 3000 units of the viewed plane. Takes one number from the shared generator for its flicker.
void Render_Burner(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlaneNow,
                   dx::Vec3 GushPos);

// --- vapour trails ---
// The ribbons of the last ten frames from both wing tips of every plane drawn this frame.
void Render_PlaneCloud(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                       nowarea* pareast);
// One untextured trail segment from the point `tip` (in the planes' own axes) placed at
// (position1, matrix1) to the same point at (position2, matrix2), half-width `width` along
// each matrix's right axis; additive with depth writes off, restored afterwards.
void Render_Belt(gfx::Device* pDevice, const dx::Matrix* matView, nowarea* pareast, dx::Vec3 position1,
                 const dx::Matrix& matrix1, dx::Vec3 position2, const dx::Matrix& matrix2, dx::Vec3 tip,
                 float width, gfx::ColorValue colour1, gfx::ColorValue colour2);
// The same segment in one colour with far plane 9999000, leaving blending and depth writes as
// the caller set them (the debriefing replay's trails).
void Render_Belt_AllRender(gfx::Device* pDevice, const dx::Matrix* matView, nowarea* pareast,
                           dx::Vec3 position1, const dx::Matrix& matrix1, dx::Vec3 position2,
                           const dx::Matrix& matrix2, dx::Vec3 tip, float width, gfx::ColorValue colour);
