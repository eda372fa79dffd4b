// A battle frame's world for the benchmarks: the records, the start-up buffers and textures of
// the data tree, a generated terrain (design 1, the first mission's island) and the player's
// plane at the first mission's start, level, heading north toward the island.
#pragma once
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/objects.h"
#include "core/graphics.h"
#include "render/battle_frame.h"
#include "render/terrain.h"

// Our generator's terrain designs.
#include "terrain_design.h"

namespace benchworld {

// The data tree: $TIRVANE_DATA, else build/data next to the benchmark's bin/ folder.
inline std::string DataRoot() {
    if (const char* d = std::getenv("TIRVANE_DATA")) return d;
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string s = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(".");
    s = s.substr(0, s.find_last_of('/'));  // bin
    return s.substr(0, s.find_last_of('/')) + "/data";
}

struct World {
    gfx::Device* device = nullptr;
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    DB_Status db{};
    OnObject onObjects[4] = {};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    keyflag keys{};
    CPlane plane;
    std::string error;

    bool Build(gfx::Device* d) {
        device = d;
        pDevice = d;
        const std::string root = DataRoot();
        if (chdir(root.c_str()) != 0) {
            error = "no data tree at " + root;
            return false;
        }
        p = MainSystem_Create();
        a = nowarea_Create();
        areasettings(a);
        if (InitFVF(p, a, &db, sky, rhw) != 0) {
            error = "start-up buffers could not be made";
            return false;
        }
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z)
                p->TileVertexBuffers[x][z] = d->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2);
        const assetgen::TerrainFiles t = assetgen::DesignTerrain(1);
        for (int z = 0; z < 321; ++z)
            for (int x = 0; x < 321; ++x) p->HeightGrid[x][z] = t.H(x, z);
        for (int z = 0; z < 160; ++z)
            for (int x = 0; x < 160; ++x) {
                p->MapTexNo[x][z] = t.TexNo[z * 160 + x];
                p->MapTexNo2[x][z] = t.TexNo2[z * 160 + x];
                p->MapTexSetNo[x][z] = t.TexSetNo[z * 160 + x];
            }
        MapRelation_SetTerrainShade(p, a);
        MapRelation_SetVertexBufferAll(d, p, a);
        Movement_SkyColor(a, sky);
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {80000, 2500, 42000});
        p->pViewPlane = &plane;
        a->CameraEye = dx::Vec3{80000, 2500, 42000};
        a->CameraTarget = dx::Vec3{80000, 2500, 43000};
        a->CameraUp = dx::Vec3{0, 1, 0};
        p->MainFlag = 1000;
        return true;
    }
    void Frame() { Render(device, p, a, onObjects, sky, rhw, &keys); }
    ~World() {
        if (!p) return;
        p->pViewPlane = nullptr;
        FreeDx(p, a, sky, rhw);
        ReleaseRunBuffers(p, a, sky, rhw);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        pDevice = nullptr;
    }
};

}  // namespace benchworld
