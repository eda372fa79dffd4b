// assetgen: generates the game's whole data tree at build time.
//
//   assetgen --out build/data --src data/
//
// Lays out the tree (DataFile/, XFile/, picture/, MapTexture/, se/) and runs every generator.
// The output is the same bytes on every run, and files whose bytes are already right are not
// rewritten, so a rebuild that changes nothing prints nothing. Saves that the game wrote into
// DataFile/ are never touched.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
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

void Context::WritePng(const std::string& rel, Canvas c, KeyMode mode) {
  auto pic = std::make_shared<Canvas>(std::move(c));
  Submit([this, rel, pic, mode] {
    pic->ResetView();
    pic->Finish(mode);
    WriteFile(rel, pic->EncodePng());
  });
}

void Context::WriteJpg(const std::string& rel, Canvas c, int quality) {
  auto pic = std::make_shared<Canvas>(std::move(c));
  Submit([this, rel, pic, quality] {
    pic->ResetView();
    pic->Finish(KeyMode::kKeep);
    WriteFile(rel, pic->EncodeJpg(quality));
  });
}

// Encoding is most of the work, so pictures are encoded and written by a few worker threads
// while the generators (which share the font cache) draw on the main thread.
Context::Context(fs::path out, fs::path src) : out_(std::move(out)), src_(std::move(src)) {
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned i = 0; i < n; ++i)
    workers_.emplace_back([this] {
      std::unique_lock<std::mutex> lock(mu_);
      for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        job();
        lock.lock();
        --busy_;
        if (jobs_.empty() && busy_ == 0) idle_.notify_all();
      }
    });
}

Context::~Context() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void Context::Submit(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Context::Wait() {
  std::unique_lock<std::mutex> lock(mu_);
  idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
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
    {"screens", GenerateScreenPictures},
    {"meshes", GenerateMeshes},
    {"missions", GenerateMissions},
    {"sounds", GenerateSounds},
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
  ctx.Wait();
  ShutdownFonts();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (ctx.written() > 0 || verbose)
    std::printf("assetgen: %d files written, %d unchanged (%.0f ms)\n", ctx.written(), ctx.unchanged(), ms);
  return ctx.failed() ? 1 : 0;
}
