// dx seam: textures loaded from image files (PNG, JPG) the way the game loads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx.h"

namespace dx {

constexpr uint32_t COLORKEY_BLACK = 0xFF000000u;
constexpr uint32_t COLORKEY_MAGENTA = 0xFFFF00FFu;
constexpr uint32_t COLORKEY_NONE = 0;

struct TextureLoad {
    uint32_t Width = 0, Height = 0;  // 0: the file's size
    uint32_t Levels = 0;             // 0: the full chain down to 1×1
    uint32_t ColorKey = COLORKEY_BLACK;  // texels equal to it (alpha included) become 0x00000000
    // No image filter: a file of another size is cropped or padded with transparent black
    // (and reported on the console). With a filter it is scaled to the size.
    bool Filter = false;
    // Round a size taken from the file up to a power of two (the plain loader).
    bool PowerOfTwo = false;
};

// Decodes the file (through files::Resolve), keys it, fits it to the size and builds the mip
// chain after keying. Null when the file cannot be read or decoded, is larger than the game
// can use (read from its header, before decoding), or the device fails; each failure prints
// one console line "picture not loaded: <file> (<why>)".
gfx::Texture* CreateTextureFromFile(gfx::Device* device, const std::string& path,
                                    const TextureLoad& options);

// Width and height of an image file without decoding it; false when unreadable (*why says why).
bool GetImageInfoFromFile(const std::string& path, uint32_t* width, uint32_t* height,
                          std::string* why = nullptr);
// The console line of a picture that was not loaded.
void PrintPictureNotLoaded(const std::string& path, const std::string& why);

// The same pipeline on decoded pixels (A8R8G8B8, rows top first), for tests and the tools.
struct Image {
    uint32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};
bool LoadImageFile(const std::string& path, Image* out, std::string* why = nullptr);
Image FitImage(const Image& src, uint32_t width, uint32_t height, bool filter);
void ApplyColorKey(Image* image, uint32_t key);
std::vector<Image> BuildMipChain(const Image& level0, uint32_t levels);

}  // namespace dx
