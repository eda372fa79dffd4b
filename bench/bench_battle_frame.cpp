// The battle frame on the headless device: a whole frame (only the sky and the terrain draw
// anything yet), the terrain pass alone, and the terrain's preparation at mission load.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>

#include "battle_frame_world.h"
#include "core/mission_files.h"
#include "files.h"

namespace {

void BM_BattleFrameNull(benchmark::State& state) {
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice({}, nullptr);
    benchworld::World w;
    if (!w.Build(d.get())) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) w.Frame();
}
BENCHMARK(BM_BattleFrameNull)->Unit(benchmark::kMicrosecond);

void BM_TerrainPassNull(benchmark::State& state) {
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice({}, nullptr);
    benchworld::World w;
    if (!w.Build(d.get())) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    const dx::Matrix view = dx::MatrixLookAtLH(w.a->CameraEye, w.a->CameraTarget, w.a->CameraUp);
    for (auto _ : state) MapRelation_Render_Map(d.get(), &view, w.p, w.a);
}
BENCHMARK(BM_TerrainPassNull)->Unit(benchmark::kMicrosecond);

// Shade of the 103,041 height vertices and the 25,600 tile buffers.
void BM_TerrainShadeAndTiles(benchmark::State& state) {
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice({}, nullptr);
    benchworld::World w;
    if (!w.Build(d.get())) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) {
        MapRelation_SetTerrainShade(w.p, w.a);
        MapRelation_SetVertexBufferAll(d.get(), w.p, w.a);
    }
}
BENCHMARK(BM_TerrainShadeAndTiles)->Unit(benchmark::kMillisecond);

// The whole preparation as a mission load runs it: the three files read, shade, tiles.
void BM_TerrainInitialize(benchmark::State& state) {
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice({}, nullptr);
    benchworld::World w;
    if (!w.Build(d.get())) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    // The scratch directory is left, and removed, afterwards: the benchmarks that follow
    // start where this one started.
    char saved[PATH_MAX] = {};
    char tmpl[] = "/tmp/tirvane-bench-XXXXXX";
    if (!getcwd(saved, sizeof saved) || !mkdtemp(tmpl) || chdir(tmpl) != 0) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string dir = MissionFilePath(1, "");
    files::MakeDirs(dir);
    const assetgen::TerrainFiles t = assetgen::DesignTerrain(1);
    std::ofstream(dir + "MapAlt.txt") << assetgen::MapAltText(t);
    std::ofstream(dir + "MapTexNo.txt") << assetgen::MapTexNoText(t);
    std::ofstream(dir + "MapTexSetNo.txt") << assetgen::MapTexSetNoText(t);
    w.p->MissionNo = 1;
    for (auto _ : state) MapRelation_Initialize(d.get(), w.p, w.a);
    if (chdir(saved) != 0) std::perror("chdir");
    std::system((std::string("rm -rf '") + tmpl + "'").c_str());
}
BENCHMARK(BM_TerrainInitialize)->Unit(benchmark::kMillisecond);

}  // namespace
