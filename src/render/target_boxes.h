// Target boxes, name plates and lock circles: every other plane and every ground object that
// can be destroyed gets a box coloured by team and by the viewed plane's lock-on state, with
// its name beside it; the targets held by the viewed plane's seekers also get their distance,
// an arrow from the screen centre and a lock circle travelling onto them; a held target behind
// the camera gets an arrow showing which way to turn.
#pragma once
#include "records/records.h"
#include "dx.h"
#include "gfx.h"
#include "render/draw2d.h"

void Render_ContainerAndName_Main(gfx::Device* pDevice, const dx::Matrix* matView,
                                  MainSystem* pMainSystemST, nowarea* pareast);
// One 33×33 box around CenterPos: ContainerNoLock for a friend or a target the selected
// weapon cannot lock on, Container otherwise.
void Render_Container_Plane(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                            CPlane* pCPlane, Pos2 CenterPos, Color4 Color);
void Render_Container_OnObject(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                               OnObjectEachState* pOnObjectEachStateNow, Pos2 CenterPos,
                               Color4 Color);
// The name plate of name number Kind (column Kind / 1000, row Kind mod 1000 of ObjectName01),
// up and to the right of CenterPos; none in fly-by view or once the viewed plane is wrecked.
void Render_PlaneOnObjectName2(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                               Pos2 CenterPos, int Kind, Color4 Color);
// One lock circle around CenterPos.
void Render_LockOnContainer(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                            Pos2 CenterPos, Color4 Color);
