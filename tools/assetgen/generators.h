// The generators of the data tree and what they share: where the tree goes, where our own
// sources are, and a writer that leaves a file alone when its bytes are already right (so a
// rebuild touches nothing and stays quiet).
#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

class Context {
 public:
  Context(std::filesystem::path out, std::filesystem::path src)
      : out_(std::move(out)), src_(std::move(src)) {}

  const std::filesystem::path& out() const { return out_; }
  const std::filesystem::path& src() const { return src_; }

  // Writes `bytes` to out/rel (rel uses '/'), creating directories; unchanged files are not
  // rewritten. Safe to call from several threads.
  void WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes);
  // Finishes the picture for its colour key (see Canvas::Finish) and writes it as PNG.
  void WritePng(const std::string& rel, Canvas& c, KeyMode mode);
  // Writes a picture without transparency as JPG (pure black is still avoided).
  void WriteJpg(const std::string& rel, Canvas& c, int quality);
  // Records an error; assetgen exits non-zero after the generators have run.
  void Fail(const std::string& message);

  int written() const { return written_; }
  int unchanged() const { return unchanged_; }
  bool failed() const { return failed_; }

 private:
  std::filesystem::path out_, src_;
  std::mutex mu_;
  int written_ = 0, unchanged_ = 0;
  bool failed_ = false;
};

// One generator per area of the tree; main.cpp runs them in the order of its list.
void GenerateHudAtlas(Context& ctx);   // hud_atlas.cpp: picture/hud1.PNG
void GenerateTextures(Context& ctx);   // textures.cpp: every other picture and terrain atlas

}  // namespace assetgen
