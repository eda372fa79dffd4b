// dx seam, textures from image files: decode (stb_image) to RGBA8, then A8R8G8B8 words; fit to
// the asked size (crop or pad without a filter, scale with one); colour key on the whole ARGB
// word; box-filtered mip chain built after keying; upload through the device.
#include "dx_texture.h"

#include <cstdio>
#include <cstring>

#include "files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace dx {

namespace {

// Largest side accepted from a file or a request (16384² words is already 1 GiB).
constexpr uint32_t kMaxSide = 16384;

// Takes bytes in the R, G, B, A order stb_image writes and puts alpha in the top byte. Built by
// shifts, so the result doesn't depend on the machine's byte order: 11 22 33 FF (hex) becomes
// 0xFF112233.
inline uint32_t PackArgb(const uint8_t* rgba) {
    return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) |
           uint32_t(rgba[2]);
}

// The exact inverse of PackArgb. FitImage needs it because the resizer works on separate bytes
// with alpha as channel 3.
inline void UnpackArgb(uint32_t c, uint8_t* rgba) {
    rgba[0] = uint8_t(c >> 16);
    rgba[1] = uint8_t(c >> 8);
    rgba[2] = uint8_t(c);
    rgba[3] = uint8_t(c >> 24);
}

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 gives 1. The test against
// 1u << 31 ends the loop for larger values; one more shift would make p zero and it would never
// end.
inline uint32_t RoundUpPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < (1u << 31)) p <<= 1;
    return p;
}

// Largest side of a picture file the game loads: every picture it uses is at most 1024 a
// side; the margin leaves room for finer art. A larger file is refused from its header,
// before it is decoded.
constexpr uint32_t kMaxFileSide = 4096;

// On failure the reason goes to why, if given, and out is untouched; its fields are written only
// once the decoded pixels have passed every check.
bool DecodeMemory(const std::vector<uint8_t>& bytes, Image* out, std::string* why) {
    auto fail = [why](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (bytes.empty()) return fail("the file is empty");
    // stb_image takes the length as an int, so the size must fit in 31 bits before the casts
    // below.
    if (bytes.size() > 0x7FFFFFFFu) return fail("the file is larger than 2 GiB");
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0)
        return fail("not a picture the game reads (PNG or JPEG)");
    if (uint32_t(w) > kMaxFileSide || uint32_t(h) > kMaxFileSide) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%dx%d pixels is larger than the game can use (at most %u a side)",
                      w, h, kMaxFileSide);
        return fail(buf);
    }
    // The last argument makes stb_image deliver four channels whatever the file holds, with alpha
    // 255 where it has none. The stride of 4 in the packing loop depends on that, not on n, which
    // receives the file's own channel count.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!px) return fail(std::string("the picture is damaged (") + stbi_failure_reason() + ")");
    // The decode writes w and h again, and these values size the pixel vector, so the limits are
    // checked a second time. The buffer belongs to stb_image and has to be freed on this path too.
    if (w <= 0 || h <= 0 || uint32_t(w) > kMaxFileSide || uint32_t(h) > kMaxFileSide) {
        stbi_image_free(px);
        return fail("the picture's size differs from its header");
    }
    out->Width = uint32_t(w);
    out->Height = uint32_t(h);
    out->Pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < out->Pixels.size(); ++i) out->Pixels[i] = PackArgb(px + i * 4);
    stbi_image_free(px);
    return true;
}

// One box-filtered halving: each texel is the rounded mean (sum + n/2) / n, per channel, of
// its 2×2 block (2×1 or 1×2 once a side is 1). The channels are summed two at a time in
// 16-bit lanes (A·G and R·B), which cannot overflow for four texels.
Image Halve(const Image& s) {
    Image d;
    // Odd sides round down: a level 5 wide gives 2 texels made from columns 0 to 3, and column 4
    // is not read.
    d.Width = s.Width > 1 ? s.Width / 2 : 1;
    d.Height = s.Height > 1 ? s.Height / 2 : 1;
    d.Pixels.resize(size_t(d.Width) * d.Height);
    constexpr uint32_t kLanes = 0x00FF00FFu;
    if (s.Width > 1 && s.Height > 1) {
        for (uint32_t y = 0; y < d.Height; ++y) {
            // Rows 2y and 2y + 1 of the source; since d.Height is half of s.Height rounded down,
            // the second one always exists.
            const uint32_t* r0 = &s.Pixels[size_t(2 * y) * s.Width];
            const uint32_t* r1 = r0 + s.Width;
            uint32_t* out = &d.Pixels[size_t(y) * d.Width];
            for (uint32_t x = 0; x < d.Width; ++x) {
                const uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], e = r1[2 * x + 1];
                // The added 2 in each lane does the rounding: 10, 11, 11, 11 sum to 43, and 45 >>
                // 2 gives 11. The largest lane value is 4 * 255 + 2 = 1022.
                const uint32_t rb = (a & kLanes) + (b & kLanes) + (c & kLanes) + (e & kLanes) +
                                    0x00020002u;
                const uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) +
                                    ((c >> 8) & kLanes) + ((e >> 8) & kLanes) + 0x00020002u;
                // The shift pushes the low bits of the upper lane into the top of the lower one;
                // the mask drops them before the two halves are joined.
                out[x] = ((rb >> 2) & kLanes) | (((ag >> 2) & kLanes) << 8);
            }
        }
        return d;
    }
    // One side is 1: pairs along the other side (a 1×1 source stays as it is).
    const size_t n = d.Pixels.size();
    // Texels of a single row or a single column both lie next to each other in memory, so one
    // index serves both shapes. A step of 0 makes a and b the same texel, whose mean is itself.
    const size_t step = (s.Width > 1 || s.Height > 1) ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = s.Pixels[2 * i * step], b = s.Pixels[2 * i * step + step];
        const uint32_t rb = (a & kLanes) + (b & kLanes) + 0x00010001u;
        const uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + 0x00010001u;
        d.Pixels[i] = ((rb >> 1) & kLanes) | (((ag >> 1) & kLanes) << 8);
    }
    return d;
}

// Counts the levels down to 1x1 with the same rounding as Halve, so the two must change together.
// 256x64 gives 9; 5x3 gives 3 (5x3, 2x1, 1x1).
uint32_t FullChainLength(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

}  // namespace

// Decodes into a local image first, so *out keeps its old content when anything fails. A null out
// returns false without setting why.
bool LoadImageFile(const std::string& path, Image* out, std::string* why) {
    if (!out) return false;
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, &bytes)) {
        if (why) *why = "cannot be opened";
        return false;
    }
    Image img;
    if (!DecodeMemory(bytes, &img, why)) return false;
    *out = std::move(img);
    return true;
}

void PrintPictureNotLoaded(const std::string& path, const std::string& why) {
    std::printf("picture not loaded: %s (%s)\n", path.c_str(), why.c_str());
}

// The result has the asked size in every case. If the source is empty or holds fewer pixels than
// its sides claim, or the resizer fails, it comes back wholly transparent black.
Image FitImage(const Image& src, uint32_t width, uint32_t height, bool filter) {
    if (src.Width == width && src.Height == height) return src;
    Image d;
    d.Width = width;
    d.Height = height;
    d.Pixels.assign(size_t(width) * height, 0u);
    if (width == 0 || height == 0 || src.Width == 0 || src.Height == 0 ||
        src.Pixels.size() < size_t(src.Width) * src.Height)
        return d;
    if (!filter) {
        // Top-left part of the file; the rest transparent black.
        const uint32_t w = src.Width < width ? src.Width : width;
        const uint32_t h = src.Height < height ? src.Height : height;
        // Copied row by row because the two images have different strides: a 300x200 file put into
        // 512x256 copies 300 words to the start of each of the first 200 rows.
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&d.Pixels[size_t(y) * width], &src.Pixels[size_t(y) * src.Width],
                        size_t(w) * 4);
        return d;
    }
    std::vector<uint8_t> in(src.Pixels.size() * 4), out(d.Pixels.size() * 4);
    for (size_t i = 0; i < src.Pixels.size(); ++i) UnpackArgb(src.Pixels[i], &in[i * 4]);
    // Strides of 0 mean tightly packed rows. With 4 channels, alpha at index 3 and no flags, the
    // resizer weights colour by alpha, so transparent texels don't bleed into their neighbours.
    // The linear colour space filters the byte values as they stand, without sRGB conversion.
    const int ok = stbir_resize_uint8_generic(
        in.data(), int(src.Width), int(src.Height), 0, out.data(), int(width), int(height), 0, 4,
        3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
    if (!ok) return d;
    for (size_t i = 0; i < d.Pixels.size(); ++i) d.Pixels[i] = PackArgb(&out[i * 4]);
    return d;
}

// The comparison includes alpha: key 0xFFFF00FF clears opaque magenta but leaves 0x80FF00FF alone.
void ApplyColorKey(Image* image, uint32_t key) {
    if (!image || key == COLORKEY_NONE) return;
    for (uint32_t& c : image->Pixels)
        if (c == key) c = 0x00000000u;
}

// An empty chain means level0 had no usable pixels; otherwise the first entry is a copy of level0.
std::vector<Image> BuildMipChain(const Image& level0, uint32_t levels) {
    std::vector<Image> chain;
    if (level0.Width == 0 || level0.Height == 0 ||
        level0.Pixels.size() < size_t(level0.Width) * level0.Height)
        return chain;
    const uint32_t full = FullChainLength(level0.Width, level0.Height);
    // Zero asks for the full chain, and a count beyond 1x1 is cut: 64x64 has 7 levels, so a
    // request for 10 gives 7.
    if (levels == 0 || levels > full) levels = full;
    chain.reserve(levels);
    chain.push_back(level0);
    while (chain.size() < levels) chain.push_back(Halve(chain.back()));
    return chain;
}

// Returns nullptr on every failure and prints the reason, except for a null device, which is
// silent.
gfx::Texture* CreateTextureFromFile(gfx::Device* device, const std::string& path,
                                    const TextureLoad& options) {
    if (!device) return nullptr;
    Image img;
    std::string why;
    if (!LoadImageFile(path, &img, &why)) {
        PrintPictureNotLoaded(path, why);
        return nullptr;
    }
    // Each side is settled on its own: an asked value wins, and 0 takes the file's side, rounded
    // up to a power of two if the options say so.
    uint32_t w = options.Width, h = options.Height;
    if (w == 0) w = options.PowerOfTwo ? RoundUpPow2(img.Width) : img.Width;
    if (h == 0) h = options.PowerOfTwo ? RoundUpPow2(img.Height) : img.Height;
    // Checked before FitImage allocates width times height words. File sides are already at most
    // 4096, so only an asked size can exceed this limit.
    if (w > kMaxSide || h > kMaxSide) {
        PrintPictureNotLoaded(path, "asked for at " + std::to_string(w) + "x" + std::to_string(h));
        return nullptr;
    }
    // Reported only when texels are cut off or blank ones added; scaling with a filter stays
    // silent.
    if ((w != img.Width || h != img.Height) && !options.Filter) {
        std::fprintf(stderr, "texture %s: the file is %ux%u, loaded at %ux%u (%s)\n",
                     path.c_str(), img.Width, img.Height, w, h,
                     (w <= img.Width && h <= img.Height)   ? "cropped"
                     : (w >= img.Width && h >= img.Height) ? "padded"
                                                            : "cropped and padded");
    }
    Image level0 = FitImage(img, w, h, options.Filter);
    // Keying sees the fitted texels, so after a filtered resize only those that still equal the
    // key exactly are cleared.
    ApplyColorKey(&level0, options.ColorKey);
    const std::vector<Image> chain = BuildMipChain(level0, options.Levels);
    if (chain.empty()) {
        PrintPictureNotLoaded(path, "asked for at an empty size");
        return nullptr;
    }
    // These pointers lead into chain's pixel vectors, so chain must stay alive and unchanged until
    // CreateTexture returns.
    std::vector<const uint32_t*> ptrs;
    ptrs.reserve(chain.size());
    for (const Image& level : chain) ptrs.push_back(level.Pixels.data());
    gfx::TextureData data;
    data.Width = w;
    data.Height = h;
    data.Levels = uint32_t(chain.size());
    data.Pixels = ptrs.data();
    gfx::Texture* t = device->CreateTexture(data);
    if (!t) PrintPictureNotLoaded(path, "the graphics device refused the texture");
    return t;
}

// Reads only the header, and either size pointer may be null. No side limit applies here, so it
// can report a size that LoadImageFile refuses.
bool GetImageInfoFromFile(const std::string& path, uint32_t* width, uint32_t* height,
                          std::string* why) {
    const std::string resolved = files::Resolve(path);
    if (resolved.empty()) {
        if (why) *why = "cannot be opened";
        return false;
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info(resolved.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        if (why) *why = "not a picture the game reads (PNG or JPEG)";
        return false;
    }
    if (width) *width = uint32_t(w);
    if (height) *height = uint32_t(h);
    return true;
}

}  // namespace dx
