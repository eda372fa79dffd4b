// The graphics device and everything graphical that lives for the whole run: the overlay
// render targets, the global render states, the buffers built at start-up, the terrain and
// battle textures; the per-screen texture sets; the shutdown release.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "records/vertex_formats.h"
#include "records/debriefing_records.h"

#include <memory>

// Creates the device (into pDevice), the four ground-object kinds and the two render
// targets. 0 on success, E_FAIL on any failure.
long InitD3d(nowarea* pareast, OnObject* pOnObjectST);
// Global render states, the sky dome and the battle quad buffers, the terrain, battle,
// options and loading-screen textures. 0 on success, E_FAIL when a buffer cannot be made.
int InitFVF(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST,
            twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW);
void FreeDx(MainSystem* pMainSystemST, nowarea* pareast, twodimpic* ptwodimpicst,
            twodimpicRHW* ptwodimpicstRHW);
// Releases what lives until the process ends (the buffers of the two arrays, the terrain tile
// buffers, the render targets), so that shutdown leaves nothing behind.
void ReleaseRunBuffers(MainSystem* pMainSystemST, nowarea* pareast, twodimpic* ptwodimpicst,
                       twodimpicRHW* ptwodimpicstRHW);
// Releases the device created by InitD3d (after FreeDx, at the very end).
void ReleaseD3d();

void TC_Title_Load(gfx::Device* device, MainSystem* pMainSystemST);
void TC_Title_Release(gfx::Device* device, MainSystem* pMainSystemST);
void TC_GameMenu_Load(gfx::Device* device, MainSystem* pMainSystemST);
void TC_GameMenu_Release(gfx::Device* device, MainSystem* pMainSystemST);
void TC_Briefing_Load(gfx::Device* device, MainSystem* pMainSystemST);
void TC_Briefing_Release(gfx::Device* device, MainSystem* pMainSystemST);
void TC_Debriefing_Load(gfx::Device* device, MainSystem* pMainSystemST, DB_Status* pDB_StatusST);
void TC_Debriefing_Release(gfx::Device* device, MainSystem* pMainSystemST, DB_Status* pDB_StatusST);
void TC_Shop_Load(gfx::Device* device, MainSystem* pMainSystemST);
void TC_Shop_Release(gfx::Device* device, MainSystem* pMainSystemST);

// Loads a texture the way the game loads its pictures: at the given size, full mip chain
// unless levels says otherwise, no image filter, colour key opaque black unless given.
gfx::Texture* LoadTexture(gfx::Device* device, const char* path, uint32_t width, uint32_t height,
                          uint32_t levels = 0, uint32_t colorKey = 0xFF000000u);
// Releases a texture handle that is set and clears it.
void ReleaseTexture(gfx::Texture** t);

// Builds a quad buffer holder of `quads` VERTEXRHW quads with its index buffer.
bool BuildQuadBuffer(gfx::Device* device, twodimpicRHW* holder, int quads);
