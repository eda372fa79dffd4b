// Benchmarks of the texture pipeline: a 512×512 picture decoded, keyed and mipmapped through
// the headless device, and the key and mip steps alone on pixels in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dx_texture.h"
#include "gfx.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kSide = 512;

// A picture with smooth gradients, some noise (so the PNG is not trivially small) and
// opaque-black texels for the key.
std::vector<uint8_t> MakeRgba() {
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 214013u + 2531011u;
            uint8_t* p = &px[(size_t(y) * kSide + x) * 4];
            const bool black = ((x / 16 + y / 16) % 5) == 0;
            p[0] = black ? 0 : uint8_t(x / 2 + ((seed >> 16) & 7));
            p[1] = black ? 0 : uint8_t(y / 2);
            p[2] = black ? 0 : uint8_t((x + y) / 4 + 1);
            p[3] = 255;
        }
    }
    return px;
}

dx::Image MakeImage() {
    const std::vector<uint8_t> rgba = MakeRgba();
    dx::Image img;
    img.Width = img.Height = kSide;
    img.Pixels.resize(size_t(kSide) * kSide);
    for (size_t i = 0; i < img.Pixels.size(); ++i)
        img.Pixels[i] = (uint32_t(rgba[i * 4 + 3]) << 24) | (uint32_t(rgba[i * 4]) << 16) |
                        (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
    return img;
}

// The PNG file, written once per run into a temporary directory and removed at exit (the
// path lives on the heap so that it outlasts the static destructors).
const std::string& PngPath() {
    static const std::string* path = [] {
        char tmpl[] = "/tmp/tirvane_bench_XXXXXX";
        auto* p = new std::string(mkdtemp(tmpl) ? std::string(tmpl) + "/Bench512.png"
                                                : std::string("Bench512.png"));
        const std::vector<uint8_t> rgba = MakeRgba();
        stbi_write_png(p->c_str(), kSide, kSide, 4, rgba.data(), kSide * 4);
        std::atexit([] {
            const std::string& q = PngPath();
            std::remove(q.c_str());
            const size_t slash = q.rfind('/');
            if (slash != std::string::npos) ::rmdir(q.substr(0, slash).c_str());
        });
        return p;
    }();
    return *path;
}

void BM_TextureFromFile512(benchmark::State& state) {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice(gfx::DeviceParams{}, nullptr);
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    const std::string& path = PngPath();
    dx::TextureLoad opt;  // file size, full chain, opaque-black key, no filter
    for (auto _ : state) {
        gfx::Texture* t = dx::CreateTextureFromFile(device.get(), path, opt);
        if (!t) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(t);
        t->Release();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_TextureFromFile512)->Unit(benchmark::kMillisecond);

void BM_DecodePng512(benchmark::State& state) {
    const std::string& path = PngPath();
    for (auto _ : state) {
        dx::Image img;
        if (!dx::LoadImageFile(path, &img)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(img.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DecodePng512)->Unit(benchmark::kMillisecond);

void BM_ColorKeyAndMips512(benchmark::State& state) {
    const dx::Image src = MakeImage();
    for (auto _ : state) {
        dx::Image level0 = src;
        dx::ApplyColorKey(&level0, dx::COLORKEY_BLACK);
        std::vector<dx::Image> chain = dx::BuildMipChain(level0, 0);
        benchmark::DoNotOptimize(chain.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ColorKeyAndMips512)->Unit(benchmark::kMicrosecond);

void BM_FitFiltered512To256(benchmark::State& state) {
    const dx::Image src = MakeImage();
    for (auto _ : state) {
        dx::Image out = dx::FitImage(src, 256, 256, true);
        benchmark::DoNotOptimize(out.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FitFiltered512To256)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmarks executable links benchmark::benchmark without its main; this one is weak, so
// a bench file that defines its own main takes precedence without a clash.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
