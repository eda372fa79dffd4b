// The battle frame on the OpenGL device (Mesa's llvmpipe under SDL's offscreen driver when run
// as the tests run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null).
// The CPU column is the whole process's CPU time: llvmpipe rasterises on threads of its own
// (LP_NUM_THREADS=0 keeps it on the calling thread).
//   BM_BattleFrameGl/0   mission 1's battle frame at its start (planes, ground objects, HUD,
//                        radar, message window), present included;
//   BM_BattleFrameGl/1   the same frame in a busy moment (missiles, smoke, explosions, debris);
//   BM_BattleFrameGl/2   the busy frame drawn in the device's framebuffer object and copied to
//                        the window, as at window sizes other than 640×480 (/1 draws straight
//                        into the 640×480 window); all report the resident memory after their
//                        frames (rss_MB);
//   BM_BattleFrameGlLow  the sky and the terrain alone, low over the island's coast;
//   BM_BattleMinuteGl    a minute of game time of mission 1's real frames (step, frame and
//                        present): the share of frames over 20 ms of wall time, and the
//                        resident memory in the battle;
//   BM_StartUpGl         the main function's start-up and the screens up to the first title
//                        frame, in wall time, and the work beside the loading pauses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "battle/weapons.h"
#include "battle_frame_world.h"
#include "mission_gl.h"
#include "sys.h"

namespace {

template <class T>
int Count(const T* head) {
    int n = 0;
    for (const T* x = head; x; x = x->pNext) ++n;
    return n;
}

// A busy moment of mission 1: the player's plane taken to the first wave of its planes, which
// fire their weapons and guns, with explosions, blast rings and debris among them, for two
// seconds of real frames (so that smoke trails and debris have grown).
void MakeBusy(missiongl::Game& g) {
    MainSystem* p = g.s.pMainSystemST;
    nowarea* a = g.s.pareast;
    CPlane* me = a->pPlayerPlane;
    if (!me) return;
    auto pos = [](const CPlane* c) { return dx::Vec3{c->WorldMatrix.m[3][0], c->WorldMatrix.m[3][1], c->WorldMatrix.m[3][2]}; };
    dx::Vec3 centre{0, 0, 0};
    int n = 0;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c != me) {
            centre = centre + pos(c);
            ++n;
        }
    if (n == 0) return;
    centre = centre * (1.0f / static_cast<float>(n));
    // Behind them, flying their way.
    const CPlane* lead = me->pNext ? me->pNext : p->pPlaneList;
    dx::Vec3 ahead{lead->WorldMatrix.m[2][0], 0.0f, lead->WorldMatrix.m[2][2]};
    ahead = dx::Vec3Normalize(ahead);
    me->SetPositionAndPosture(ahead, {0, 1, 0}, centre - ahead * 700.0f + dx::Vec3{0, 60, 0});
    me->Speed = lead->Speed;
    const dx::Vec3 right = dx::Vec3Normalize(dx::Vec3Cross(dx::Vec3{0, 1, 0}, ahead));
    for (int frame = 0; frame < 120; ++frame) {
        for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
            if (c == me) continue;
            if (frame % 30 == 0) Movement_CWeaponFire(p, c);
            if (frame % 4 == 0) MachineGunBulletSettings(p, a, pos(c), right, 6.0f, c->Belong, 60);
        }
        if (frame % 15 == 0) {
            const dx::Vec3 spot = centre - ahead * static_cast<float>(frame % 60 * 5) +
                                  right * (static_cast<float>(frame % 45) * 10.0f - 200.0f);
            for (int k = 0; k < 5; ++k) explosionsettings(a, spot + dx::Vec3{k * 8.0f, k * 5.0f, 0}, 16.0f);
            BlastSettings(a, spot, 40.0f);
            for (int k = 0; k < 3; ++k) Initialize_Fragment(p, spot, dx::Vec3{k - 1.0f, 2.0f, 1.0f}, 10.1f);
        }
        me->Damage = 0.0f;  // the player's plane stays in the fight
        g.Frame();
    }
}

void BM_BattleFrameGl(benchmark::State& state) {
    missiongl::Game g;
    const bool copied = state.range(0) == 2;
    if (copied) setenv("TIRVANE_GL_NO_DIRECT", "1", 1);  // read when the device is made
    const bool started = g.StartUp();
    unsetenv("TIRVANE_GL_NO_DIRECT");
    if (!started || !g.LoadMission1()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    const bool busy = state.range(0) >= 1;
    if (busy) {
        MakeBusy(g);
    } else {
        g.Frame();  // the first battle frame: shaders and textures in use
    }
    if (g.s.pMainSystemST->MainFlag != MainFlag_Battle) {
        state.SkipWithError("the battle ended before the frame to measure");
        return;
    }
    const MainSystem* p = g.s.pMainSystemST;
    const nowarea* a = g.s.pareast;
    state.counters["planes"] = Count(p->pPlaneList);
    state.counters["weapons"] = Count(p->pWeaponList);
    state.counters["ground"] = Count(a->pOnObjectList);
    state.counters["effects"] = Count(a->pExplosionList) + Count(a->pBlastList) + Count(a->pMachineGunBulletList) +
                                Count(p->pMsslSmokeParentList);
    state.counters["debris"] = Count(p->pFragmentList) + Count(p->pFragmentFireList) + Count(p->pFragmentSmokeList);
    for (auto _ : state) g.Draw();
    state.counters["rss_MB"] = missiongl::ResidentMegabytes();
}
BENCHMARK(BM_BattleFrameGl)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The sky and the terrain alone, low over the island, looking down at the coast: the terrain
// fills the view.
void BM_BattleFrameGlLow(benchmark::State& state) {
    if (!sys::CreateGameWindow("benchmark", nullptr, false)) {
        state.SkipWithError("no OpenGL window can be made here");
        return;
    }
    bool fallback = false;
    {
        std::unique_ptr<gfx::Device> device = gfx::CreateDevice(gfx::DeviceParams{}, &fallback);
        benchworld::World w;
        if (!w.Build(device.get())) {
            state.SkipWithError(w.error.c_str());
        } else {
            w.plane.SetPositionAndPosture({0, -0.5f, 1}, {0, 1, 0.5f}, {79000, 1200, 32000});
            w.a->CameraEye = dx::Vec3{79000, 1200, 32000};
            w.a->CameraTarget = dx::Vec3{79000, 800, 33000};
            w.Frame();
            for (auto _ : state) w.Frame();
        }
    }
    sys::DestroyGameWindow();
}
BENCHMARK(BM_BattleFrameGlLow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

void BM_BattleMinuteGl(benchmark::State& state) {
    for (auto _ : state) {
        missiongl::Game g;
        if (!g.StartUp() || !g.LoadMission1()) {
            state.SkipWithError(g.error.c_str());
            return;
        }
        std::vector<double> ms;
        double peak = 0.0;
        for (int f = 0; f < 3600; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            g.Frame();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (f % 60 == 0) peak = std::max(peak, missiongl::ResidentMegabytes());
        }
        const auto over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 20.0; });
        std::sort(ms.begin(), ms.end());
        state.counters["over20ms_pct"] = 100.0 * static_cast<double>(over) / static_cast<double>(ms.size());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters["rss_MB"] = peak;
        state.counters["MainFlag"] = g.s.pMainSystemST->MainFlag;
    }
}
BENCHMARK(BM_BattleMinuteGl)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime();

// From nothing to the first title frame: the main function's start-up, then the screen states
// (the 100 ms start-up pause, the 800 ms title loading pause) until the title has drawn once.
void BM_StartUpGl(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        missiongl::Game g;
        if (!g.StartUp()) {
            state.SkipWithError(g.error.c_str());
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        int frames = 0;
        while (g.s.pMainSystemST->MainFlag != MainFlag_Opening && frames < 10000) {
            g.Frame(true);
            ++frames;
        }
        g.Frame(true);  // the first title frame
        const auto t2 = std::chrono::steady_clock::now();
        const double total = std::chrono::duration<double, std::milli>(t2 - t0).count();
        state.counters["startup_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.counters["to_title_ms"] = total;
        state.counters["beside_pauses_ms"] = total - 900.0;
        state.counters["rss_MB"] = missiongl::ResidentMegabytes();
    }
}
BENCHMARK(BM_StartUpGl)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
