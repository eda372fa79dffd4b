// The generators of the data tree and what they share: where the tree goes, where our own
// sources are, and a writer that leaves a file alone when its bytes are already right (so a
// rebuild touches nothing and stays quiet).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image.h"

namespace assetgen {

class Context {
 public:
  Context(std::filesystem::path out, std::filesystem::path src);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const std::filesystem::path& out() const { return out_; }
  const std::filesystem::path& src() const { return src_; }

  // Writes `bytes` to out/rel (rel uses '/'), creating directories; unchanged files are not
  // rewritten. Safe to call from several threads.
  void WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes);
  // Finishes the picture for its colour key (see Canvas::Finish) and writes it as PNG. The
  // encoding runs on a worker thread; Wait() waits for every pending write.
  void WritePng(const std::string& rel, Canvas c, KeyMode mode);
  // Writes a picture without transparency as JPG (pure black is still avoided).
  void WriteJpg(const std::string& rel, Canvas c, int quality);
  // Runs a job on a worker thread (for drawing that needs no text: the font cache is not
  // shared between threads).
  void Async(std::function<void()> job) { Submit(std::move(job)); }
  void Wait();
  // Records an error; assetgen exits non-zero after the generators have run.
  void Fail(const std::string& message);

  int written() const { return written_; }
  int unchanged() const { return unchanged_; }
  bool failed() const { return failed_; }

 private:
  void Submit(std::function<void()> job);

  std::filesystem::path out_, src_;
  std::mutex mu_;
  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> jobs_;
  std::condition_variable wake_, idle_;
  int busy_ = 0;
  bool stopping_ = false;
  int written_ = 0, unchanged_ = 0;
  bool failed_ = false;
};

// One generator per area of the tree; main.cpp runs them in the order of its list.
void GenerateHudAtlas(Context& ctx);   // hud_atlas.cpp: picture/hud1.PNG
void GenerateTextures(Context& ctx);   // textures.cpp: terrain and the start-up battle pictures
void GenerateScreenPictures(Context& ctx);  // screen_pictures.cpp: the front-end screens' pictures
void GenerateMeshes(Context& ctx);     // meshes.cpp: XFile/ meshes and their skins
void GenerateMissions(Context& ctx);   // missions.cpp: DataFile/MissionNNN from data/missions
void GenerateSounds(Context& ctx);     // sounds.cpp: se/, every effect and both music tracks

// terrain.cpp: MapAlt.txt, MapTexNo.txt and MapTexSetNo.txt of one mission directory (relative
// to the tree, e.g. "DataFile/Mission001") from terrain design `design` (terrain_design.h).
void WriteMissionTerrain(Context& ctx, const std::string& missionDir, int design);

}  // namespace assetgen
