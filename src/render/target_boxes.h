// Target boxes, name plates and lock circles.
#pragma once
#include "core/records.h"
#include "dx.h"
#include "gfx.h"

void Render_ContainerAndName_Main(gfx::Device* pDevice, const dx::Matrix* matView,
                                  MainSystem* pMainSystemST, nowarea* pareast);
