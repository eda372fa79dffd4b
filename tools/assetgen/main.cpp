// assetgen: generates the game's whole data tree at build time.
//
//   assetgen --out build/data --src data/
//
// Lays out the tree (DataFile/, XFile/, picture/, MapTexture/, se/) and runs every generator.
// The output is the same bytes on every run, and files whose bytes are already right are not
// rewritten, so a rebuild that changes nothing prints nothing. Saves that the game wrote into
// DataFile/ are never touched.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fonts.h"
#include "generators.h"

namespace fs = std::filesystem;

namespace assetgen {

void Context::WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
  fs::path path = out_ / fs::path(rel);
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) {
        std::lock_guard<std::mutex> lock(mu_);
        ++unchanged_;
        return;
      }
    }
  }
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!o) {
      Fail("cannot write " + tmp.string());
      return;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    Fail("cannot rename " + tmp.string() + ": " + ec.message());
    return;
  }
  std::lock_guard<std::mutex> lock(mu_);
  ++written_;
}

void Context::WritePng(const std::string& rel, Canvas& c, KeyMode mode) {
  c.ResetView();
  c.Finish(mode);
  WriteFile(rel, c.EncodePng());
}

void Context::WriteJpg(const std::string& rel, Canvas& c, int quality) {
  c.ResetView();
  c.Finish(KeyMode::kKeep);
  WriteFile(rel, c.EncodeJpg(quality));
}

void Context::Fail(const std::string& message) {
  std::fprintf(stderr, "assetgen: %s\n", message.c_str());
  std::lock_guard<std::mutex> lock(mu_);
  failed_ = true;
}

namespace {

// The folders of the data tree, below --out. The game never creates DataFile/ itself.
const char* const kTreeDirs[] = {"DataFile", "XFile", "picture", "MapTexture", "se"};

struct Generator {
  const char* name;
  void (*run)(Context&);
};

// Every generator, in the order they run. Add one line per new area of the tree.
const Generator kGenerators[] = {
    {"hud atlas", GenerateHudAtlas},
    {"textures", GenerateTextures},
};

void Usage() { std::fprintf(stderr, "usage: assetgen --out DIR --src DIR [--verbose]\n"); }

}  // namespace

}  // namespace assetgen

int main(int argc, char** argv) {
  using namespace assetgen;
  std::string out, src;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--src") == 0 && i + 1 < argc) {
      src = argv[++i];
    } else if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else {
      Usage();
      return 2;
    }
  }
  if (out.empty() || src.empty()) {
    Usage();
    return 2;
  }

  for (const char* d : kTreeDirs) {
    std::error_code ec;
    fs::create_directories(fs::path(out) / d, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s/%s: %s\n", out.c_str(), d, ec.message().c_str());
      return 1;
    }
  }

  std::string error;
  if (!InitFonts(&error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }

  Context ctx{fs::path(out), fs::path(src)};
  auto t0 = std::chrono::steady_clock::now();
  for (const Generator& g : kGenerators) {
    auto g0 = std::chrono::steady_clock::now();
    g.run(ctx);
    if (verbose) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g0).count();
      std::printf("assetgen: %-12s %7.1f ms\n", g.name, ms);
    }
  }
  ShutdownFonts();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (ctx.written() > 0 || verbose)
    std::printf("assetgen: %d files written, %d unchanged (%.0f ms)\n", ctx.written(), ctx.unchanged(), ms);
  return ctx.failed() ? 1 : 0;
}
