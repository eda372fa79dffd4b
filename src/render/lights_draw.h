// Drawing of the planes' lights, afterburner flames and vapour trails.
#pragma once
#include "core/records.h"
#include "dx.h"
#include "gfx.h"

void Render_BurnerAll(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                      nowarea* pareast);
void Render_PlaneLight_All(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                           nowarea* pareast);
void Render_PlaneCloud(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                       nowarea* pareast);
