// The battle frame on the OpenGL device (Mesa's llvmpipe under SDL's offscreen driver when run
// as the tests run: SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1): a whole frame with its
// present, and the terrain pass alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle_frame_world.h"
#include "sys.h"

namespace {

struct GlDevice {
    std::unique_ptr<gfx::Device> device;
    bool window = false;
    GlDevice() {
        window = sys::CreateGameWindow("benchmark", nullptr, false);
        bool fallback = false;
        if (window) device = gfx::CreateDevice(gfx::DeviceParams{}, &fallback);
    }
    ~GlDevice() {
        device.reset();
        if (window) sys::DestroyGameWindow();
    }
};

void BM_BattleFrameGl(benchmark::State& state) {
    GlDevice gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL window can be made here");
        return;
    }
    {
        benchworld::World w;
        if (!w.Build(gl.device.get())) {
            state.SkipWithError(w.error.c_str());
            return;
        }
        w.Frame();  // shaders compiled and textures uploaded outside the timing
        for (auto _ : state) w.Frame();
    }
}
BENCHMARK(BM_BattleFrameGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame low over the island, looking down at the coast: the terrain fills the view.
void BM_BattleFrameGlLow(benchmark::State& state) {
    GlDevice gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL window can be made here");
        return;
    }
    {
        benchworld::World w;
        if (!w.Build(gl.device.get())) {
            state.SkipWithError(w.error.c_str());
            return;
        }
        w.plane.SetPositionAndPosture({0, -0.5f, 1}, {0, 1, 0.5f}, {79000, 1200, 32000});
        w.a->CameraEye = dx::Vec3{79000, 1200, 32000};
        w.a->CameraTarget = dx::Vec3{79000, 800, 33000};
        w.Frame();
        for (auto _ : state) w.Frame();
    }
}
BENCHMARK(BM_BattleFrameGlLow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
