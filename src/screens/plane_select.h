// Plane selection.
#pragma once
#include "core/records.h"
#include "render/vertex_formats.h"

void PlaneSelect_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                      twodimpicRHW* pTitle_MenuST, keyflag* pKeyFlagst);
