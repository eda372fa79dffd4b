// Benchmarks of the mission load: the whole load of mission 1 (release of the previous one,
// resets, terrain, routes, planes, ground objects, music, messages, end conditions, scenes)
// without its 3-second start pause, and the terrain's share of it. The game runs from
// start-up on the headless backend; the loads are timed inside its first title frame, with
// the data tree (TIRVANE_DATA, else ../data next to the executable) as the working directory.
#include <benchmark/benchmark.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "game/main_loop.h"
#include "game/mission_load.h"
#include "game/screen_states.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "render/terrain.h"
#include "sys.h"

namespace {

std::string DataRoot() {
    if (const char* env = std::getenv("TIRVANE_DATA")) return env;
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(".");
    dir = dir.substr(0, dir.find_last_of('/'));
    return dir + "/../data";
}

// Runs the game until its title screen, then `timed` once there, then quits.
void InTheGame(benchmark::State& state, const std::function<void(MainLoopState*)>& timed) {
    const std::string root = DataRoot();
    char saved[PATH_MAX] = {};
    if (!getcwd(saved, sizeof saved) || chdir(root.c_str()) != 0) {
        state.SkipWithError(("no data tree at " + root).c_str());
        return;
    }
    nullsys::ResetAll();
    nullsnd::Reset();
    bool done = false;
    nullsys::SetFrameHook([&](uint32_t frame) {
        MainLoopState* s = MainLoop_Current();
        if (!done && s->pMainSystemST->MainFlag == MainFlag_Opening) {
            s->pMainSystemST->MissionNo = 1;
            s->pMainSystemST->PlaneSelectList = 0;
            s->pMainSystemST->PlaneSelectCursor = 1;
            timed(s);
            done = true;
        }
        if (done || frame > 2000) sys::PostQuitMessage(0);
    });
    WinMain();
    nullsys::SetFrameHook(nullptr);
    nullsys::ResetAll();
    nullsnd::Reset();
    if (chdir(saved) != 0) std::perror("chdir");
    if (!done) state.SkipWithError("the game did not reach its title screen");
}

// Each iteration releases the mission loaded by the one before, as a retry does.
void BM_MissionLoad(benchmark::State& state) {
    InTheGame(state, [&](MainLoopState* s) {
        for (auto _ : state) {
            const bool loaded = MissionLoad_Load(s);
            benchmark::DoNotOptimize(loaded);
        }
    });
}
BENCHMARK(BM_MissionLoad)->Unit(benchmark::kMillisecond)->Iterations(30);

// The terrain alone: heights, the two tile files, shading and the 25,600 tile buffers.
void BM_MissionLoad_Terrain(benchmark::State& state) {
    InTheGame(state, [&](MainLoopState* s) {
        for (auto _ : state) MapRelation_Initialize(s->device, s->pMainSystemST, s->pareast);
    });
}
BENCHMARK(BM_MissionLoad_Terrain)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
