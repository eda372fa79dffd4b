// Unit tests of the texture pipeline: decode to A8R8G8B8, colour key on the whole word, fit
// by crop or pad (or scale with a filter), box-filtered mip chain after keying, and the load
// through the headless device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dx_texture.h"
#include "gfx.h"
#include "platform/null/null_backend.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using dx::Image;

// Channels in the byte order the image writers take. The decoded words have alpha in the top byte
// instead, so {1, 2, 3, 4} here is read back as 0x04010203.
struct Rgba {
    uint8_t r, g, b, a;
};

// Gives each test a fresh directory of its own, so equal file names in different tests cannot
// meet, and removes it with everything in it afterwards.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tirvane_texture_XXXXXX";
        // mkdtemp writes the chosen name over the X letters, which is why the template is a local
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Writes a PNG of the given RGBA pixels (rows top first) with `comp` channels (3 drops alpha).
    std::string WritePng(const std::string& name, int w, int h, const std::vector<Rgba>& px,
                         int comp = 4) {
        // Expects w * h pixels in px; the count is not checked against the size. A row is w * comp
        // bytes with no padding.
        std::vector<uint8_t> bytes;
        for (const Rgba& p : px) {
            bytes.push_back(p.r);
            bytes.push_back(p.g);
            bytes.push_back(p.b);
            if (comp == 4) bytes.push_back(p.a);
        }
        const std::string path = dir_ + "/" + name;
        // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns the path.
        EXPECT_NE(stbi_write_png(path.c_str(), w, h, comp, bytes.data(), w * comp), 0);
        return path;
    }

    // JPEG has no alpha, so the colour's a is not written. The format is lossy too, so a test
    // should not count on getting the exact colour back.
    std::string WriteJpg(const std::string& name, int w, int h, Rgba colour) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < w * h; ++i) {
            bytes.push_back(colour.r);
            bytes.push_back(colour.g);
            bytes.push_back(colour.b);
        }
        const std::string path = dir_ + "/" + name;
        EXPECT_NE(stbi_write_jpg(path.c_str(), w, h, 3, bytes.data(), 95), 0);
        return path;
    }

    std::string dir_;
};

// Wraps the words as they are, row by row from the top. The caller must give w * h of them, since
// nothing here checks it.
Image Make(uint32_t w, uint32_t h, std::vector<uint32_t> px) {
    Image i;
    i.Width = w;
    i.Height = h;
    i.Pixels = std::move(px);
    return i;
}

// ---------------------------------------------------------------------------------------------
// Decode and colour key

TEST_F(TextureTest, DecodesToArgbWords) {
    const std::string p = WritePng("a.png", 2, 2,
                                   {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}});
    Image img;
    ASSERT_TRUE(dx::LoadImageFile(p, &img));
    EXPECT_EQ(img.Width, 2u);
    EXPECT_EQ(img.Height, 2u);
    // The third pixel has alpha 0 and still keeps its blue: decoding does not clear or scale
    // colours by alpha.
    EXPECT_EQ(img.Pixels, (std::vector<uint32_t>{0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x04010203u}));
}

TEST_F(TextureTest, ImagesWithoutAlphaReadOpaque) {
    // Both pixels are given alpha 0, but three channels drop it from the file, so the 0xFF read
    // back must come from the decoder.
    const std::string p = WritePng("rgb.png", 2, 1, {{10, 20, 30, 0}, {0, 0, 0, 0}}, 3);
    Image img;
    ASSERT_TRUE(dx::LoadImageFile(p, &img));
    EXPECT_EQ(img.Pixels, (std::vector<uint32_t>{0xFF0A141Eu, 0xFF000000u}));
    // So opaque black in a 24-bit image is keyed.
    dx::ApplyColorKey(&img, dx::COLORKEY_BLACK);
    EXPECT_EQ(img.Pixels, (std::vector<uint32_t>{0xFF0A141Eu, 0x00000000u}));

    const std::string j = WriteJpg("sky.jpg", 8, 8, {100, 150, 200, 0});
    Image jpg;
    ASSERT_TRUE(dx::LoadImageFile(j, &jpg));
    EXPECT_EQ(jpg.Width, 8u);
    // Only the alpha is compared, since compression may shift the colours.
    for (uint32_t c : jpg.Pixels) EXPECT_EQ(c >> 24, 0xFFu);
}

TEST_F(TextureTest, ColorKeyComparesTheWholeWord) {
    // Each key colour appears once opaque and once with a lower alpha. Only the opaque one may be
    // cleared: black with alpha 254 and magenta with alpha 200 must come through unchanged.
    const std::string p = WritePng("key.png", 5, 1,
                                   {{0, 0, 0, 255}, {0, 0, 0, 254}, {1, 0, 0, 255}, {255, 0, 255, 255},
                                    {255, 0, 255, 200}});
    Image img;
    ASSERT_TRUE(dx::LoadImageFile(p, &img));
    // The key is applied in place, so each one gets its own copy and img stays as the reference
    // for the no-key case.
    Image black = img, magenta = img, none = img;
    dx::ApplyColorKey(&black, dx::COLORKEY_BLACK);
    EXPECT_EQ(black.Pixels, (std::vector<uint32_t>{0x00000000u, 0xFE000000u, 0xFF010000u,
                                                   0xFFFF00FFu, 0xC8FF00FFu}));
    dx::ApplyColorKey(&magenta, dx::COLORKEY_MAGENTA);
    EXPECT_EQ(magenta.Pixels, (std::vector<uint32_t>{0xFF000000u, 0xFE000000u, 0xFF010000u,
                                                     0x00000000u, 0xC8FF00FFu}));
    dx::ApplyColorKey(&none, dx::COLORKEY_NONE);
    EXPECT_EQ(none.Pixels, img.Pixels);
}

// ---------------------------------------------------------------------------------------------
// Fit

TEST(TextureFit, CropAndPadWithoutFilter) {
    // The texels are numbered 1 to 6, so the results show where each one went. Source rows are 1 2
    // 3 and 4 5 6.
    const Image src = Make(3, 2, {1, 2, 3, 4, 5, 6});
    const Image crop = dx::FitImage(src, 2, 1, false);
    EXPECT_EQ(crop.Width, 2u);
    EXPECT_EQ(crop.Height, 1u);
    EXPECT_EQ(crop.Pixels, (std::vector<uint32_t>{1, 2}));
    const Image pad = dx::FitImage(src, 4, 3, false);
    // The picture stays in the top-left corner; the new right column and bottom row are filled
    // with 0, which is transparent black.
    EXPECT_EQ(pad.Pixels, (std::vector<uint32_t>{1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}));
    const Image mixed = dx::FitImage(src, 2, 3, false);
    // The two directions are handled separately: the width is cropped from 3 to 2 while the height
    // is padded from 2 to 3.
    EXPECT_EQ(mixed.Pixels, (std::vector<uint32_t>{1, 2, 4, 5, 0, 0}));
    const Image same = dx::FitImage(src, 3, 2, false);
    EXPECT_EQ(same.Pixels, src.Pixels);
}

TEST(TextureFit, ScalesWithFilter) {
    // With one colour throughout, any scaling weights must give the same colour back. A change
    // would mean that rounding lost something or that texels from outside the picture were mixed
    // in.
    std::vector<uint32_t> px(4 * 4, 0xFF808080u);
    const Image up = dx::FitImage(Make(4, 4, px), 8, 8, true);
    ASSERT_EQ(up.Width, 8u);
    ASSERT_EQ(up.Height, 8u);
    for (uint32_t c : up.Pixels) EXPECT_EQ(c, 0xFF808080u);
    // A left-black, right-white image keeps its halves when halved.
    std::vector<uint32_t> lr;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lr.push_back(x < 4 ? 0xFF000000u : 0xFFFFFFFFu);
    const Image down = dx::FitImage(Make(8, 8, lr), 4, 4, true);
    ASSERT_EQ(down.Pixels.size(), 16u);
    // Only the outer texels of the first row are compared. Those next to the border between the
    // halves may be mixed, depending on the filter.
    EXPECT_EQ(down.Pixels[0], 0xFF000000u);
    EXPECT_EQ(down.Pixels[3], 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Mip chain

TEST(TextureMips, FullChainOfASquare) {
    // A level count of 0 asks for the full chain, here 4, 2 and 1 texels a side, with the source
    // itself as level 0.
    const auto chain = dx::BuildMipChain(Make(4, 4, std::vector<uint32_t>(16, 0xFF204060u)), 0);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].Width, 2u);
    EXPECT_EQ(chain[2].Width, 1u);
    EXPECT_EQ(chain[2].Pixels, (std::vector<uint32_t>{0xFF204060u}));
}

TEST(TextureMips, NonSquareDownToOneByOne) {
    const auto chain = dx::BuildMipChain(Make(8, 2, std::vector<uint32_t>(16, 0x10203040u)), 0);
    ASSERT_EQ(chain.size(), 4u);
    // A side that has reached 1 stays there while the other goes on halving, so the longer side
    // sets the length: 8, 4, 2, 1 makes four levels.
    const uint32_t sizes[][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i].Width, sizes[i][0]);
        EXPECT_EQ(chain[i].Height, sizes[i][1]);
        EXPECT_EQ(chain[i].Pixels.size(), size_t(sizes[i][0]) * sizes[i][1]);
    }
    // A count above 0 is an upper limit: 2 and 1 cut the chain short, while 99 still ends at 1×1
    // with four levels. An image without pixels gives an empty chain.
    EXPECT_EQ(dx::BuildMipChain(Make(8, 2, std::vector<uint32_t>(16, 0)), 2).size(), 2u);
    EXPECT_EQ(dx::BuildMipChain(Make(8, 2, std::vector<uint32_t>(16, 0)), 1).size(), 1u);
    EXPECT_EQ(dx::BuildMipChain(Make(8, 2, std::vector<uint32_t>(16, 0)), 99).size(), 4u);
    EXPECT_EQ(dx::BuildMipChain(Make(1, 1, {7}), 0).size(), 1u);
    EXPECT_TRUE(dx::BuildMipChain(Image{}, 0).empty());
}

TEST(TextureMips, BoxFilterRounds) {
    // Channel sums of the 2×2 block, rounded half up: a 1 → (1+2)/4 = 0; r 2 → (2+2)/4 = 1;
    // g 3 → (3+2)/4 = 1; b 765 → (765+2)/4 = 191.
    const Image l0 = Make(2, 2, {0x000000FFu, 0x000001FFu, 0x000101FFu, 0x01010100u});
    const auto chain = dx::BuildMipChain(l0, 0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1].Pixels, (std::vector<uint32_t>{0x000101BFu}));
    // A 2×1 level averages two texels: a (1 + 2 + 1)/2 = 2, g (1 + 0 + 1)/2 = 1.
    const auto row = dx::BuildMipChain(Make(2, 1, {0x01000100u, 0x02000000u}), 0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1].Pixels, (std::vector<uint32_t>{0x02000100u}));
    // A 1×2 level likewise, vertically.
    const auto col = dx::BuildMipChain(Make(1, 2, {0x00000003u, 0x00000000u}), 0);
    ASSERT_EQ(col.size(), 2u);
    // Blue is (3 + 0 + 1) / 2 = 2; without the rounding term it would be 1.
    EXPECT_EQ(col[1].Pixels, (std::vector<uint32_t>{0x00000002u}));
}

TEST(TextureMips, BuiltAfterKeying) {
    // Opaque black next to white: keyed first, so the mip has a dark, partly transparent texel.
    Image l0 = Make(2, 2, {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    dx::ApplyColorKey(&l0, dx::COLORKEY_BLACK);
    const auto keyed = dx::BuildMipChain(l0, 0);
    ASSERT_EQ(keyed.size(), 2u);
    EXPECT_EQ(keyed[0].Pixels[0], 0x00000000u);
    // Each channel sums three texels of 255 and one of 0: (765 + 2) / 4 = 191, or 0xBF. Without
    // the key the first texel would keep its alpha of 255 and the mip would stay fully opaque.
    EXPECT_EQ(keyed[1].Pixels, (std::vector<uint32_t>{0xBFBFBFBFu}));
}

// ---------------------------------------------------------------------------------------------
// Files: info, missing and bad files

TEST_F(TextureTest, ImageInfoAndCaseInsensitivePaths) {
    // The file on disk is Title1.PNG and both lookups below spell it differently, which a
    // case-sensitive file system would not find by itself.
    WritePng("Title1.PNG", 6, 3, std::vector<Rgba>(18, {9, 9, 9, 255}));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(dx::GetImageInfoFromFile(dir_ + "/title1.png", &w, &h));
    EXPECT_EQ(w, 6u);
    EXPECT_EQ(h, 3u);
    Image img;
    EXPECT_TRUE(dx::LoadImageFile(dir_ + "/TITLE1.png", &img));
    EXPECT_EQ(img.Width, 6u);
}

TEST_F(TextureTest, MissingOrBadFilesFail) {
    Image img;
    EXPECT_FALSE(dx::LoadImageFile(dir_ + "/none.png", &img));
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(dx::GetImageInfoFromFile(dir_ + "/none.png", &w, &h));
    const std::string bad = dir_ + "/bad.png";
    FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The text begins like a PNG signature but does not complete it, so a check of the first
    // letters alone would be fooled.
    std::fputs("\x89PNG this is not really a picture", f);
    std::fclose(f);
    EXPECT_FALSE(dx::LoadImageFile(bad, &img));
    EXPECT_FALSE(dx::GetImageInfoFromFile(bad, &w, &h));
    const std::string empty = dir_ + "/empty.png";
    // Opening for writing and closing at once leaves a file of zero bytes.
    f = std::fopen(empty.c_str(), "wb");
    std::fclose(f);
    EXPECT_FALSE(dx::LoadImageFile(empty, &img));
}

// ---------------------------------------------------------------------------------------------
// Through the headless device

class TextureDeviceTest : public TextureTest {
protected:
    // The base SetUp makes the directory the pictures are written to. The create-failure switch
    // belongs to the backend and not to this fixture, so it is turned off in case an earlier test
    // left it on.
    void SetUp() override {
        TextureTest::SetUp();
        nullgfx::SetFailCreateDevice(false);
        device_ = gfx::CreateDevice(gfx::DeviceParams{}, nullptr);
        ASSERT_NE(device_, nullptr);
    }
    // The device goes before the directory. The tests release their textures themselves, so none
    // should be left when it is destroyed.
    void TearDown() override {
        device_.reset();
        TextureTest::TearDown();
    }
    std::unique_ptr<gfx::Device> device_;
};

TEST_F(TextureDeviceTest, LoadsKeyedWithFullChain) {
    // Only the first pixel is opaque black. The one with alpha 254 and the one with red 1 are near
    // misses that the default key must leave alone.
    const std::string p = WritePng("k.png", 4, 2,
                                   {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 254}, {1, 0, 0, 255},
                                    {255, 255, 255, 255}, {255, 255, 255, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}});
    dx::TextureLoad opt;  // file size, full chain, black key, no filter
    gfx::Texture* t = dx::CreateTextureFromFile(device_.get(), p, opt);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 4u);
    EXPECT_EQ(t->Height(), 2u);
    EXPECT_EQ(t->Levels(), 3u);  // 4×2, 2×1, 1×1
    // The eight words compared below are the 4×2 top level alone, without the smaller levels.
    const std::vector<uint32_t>* px = nullgfx::TexturePixels(t);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(*px, (std::vector<uint32_t>{0x00000000u, 0xFFFFFFFFu, 0xFE000000u, 0xFF010000u,
                                          0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF090909u, 0xFF090909u}));
    t->Release();

    // The same file without a key keeps its opaque black, which shows that the clearing above came
    // from the load options and not from decoding.
    opt.Levels = 1;
    opt.ColorKey = dx::COLORKEY_NONE;
    t = dx::CreateTextureFromFile(device_.get(), p, opt);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Levels(), 1u);
    EXPECT_EQ((*nullgfx::TexturePixels(t))[0], 0xFF000000u);
    t->Release();
}

TEST_F(TextureDeviceTest, SizeMismatchWithoutFilterCropsOrPadsAndReports) {
    const std::string p = WritePng("Pic.png", 2, 2,
                                   {{10, 10, 10, 255}, {20, 20, 20, 255}, {30, 30, 30, 255}, {40, 40, 40, 255}});
    // A 2×2 picture is asked for as 4×1, so the second row is cropped away and two transparent
    // texels are added to the first.
    dx::TextureLoad opt;
    opt.Width = 4;
    opt.Height = 1;
    opt.Levels = 1;
    ::testing::internal::CaptureStderr();
    gfx::Texture* t = dx::CreateTextureFromFile(device_.get(), p, opt);
    const std::string out = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(t, nullptr);
    // The report must name the file, the size found and the size asked for, but its exact wording
    // is left open.
    EXPECT_NE(out.find("Pic.png"), std::string::npos) << out;
    EXPECT_NE(out.find("2x2"), std::string::npos) << out;
    EXPECT_NE(out.find("4x1"), std::string::npos) << out;
    EXPECT_EQ(t->Width(), 4u);
    EXPECT_EQ(t->Height(), 1u);
    EXPECT_EQ(*nullgfx::TexturePixels(t),
              (std::vector<uint32_t>{0xFF0A0A0Au, 0xFF141414u, 0x00000000u, 0x00000000u}));
    t->Release();

    // The same size: no message.
    opt.Width = opt.Height = 2;
    ::testing::internal::CaptureStderr();
    t = dx::CreateTextureFromFile(device_.get(), p, opt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(t, nullptr);
    t->Release();
}

TEST_F(TextureDeviceTest, FilterScalesAndPowerOfTwoRoundsUp) {
    // 3×5 rounds up to 4×8, and the longer side then gives four levels: 8, 4, 2 and 1.
    const std::string p = WritePng("odd.png", 3, 5, std::vector<Rgba>(15, {50, 60, 70, 255}));
    dx::TextureLoad opt;
    opt.PowerOfTwo = true;
    opt.Filter = true;
    opt.ColorKey = dx::COLORKEY_NONE;
    ::testing::internal::CaptureStderr();
    gfx::Texture* t = dx::CreateTextureFromFile(device_.get(), p, opt);
    // Unlike the crop and pad case, a size change made with the filter is not reported.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 4u);
    EXPECT_EQ(t->Height(), 8u);
    EXPECT_EQ(t->Levels(), 4u);
    for (uint32_t c : *nullgfx::TexturePixels(t)) EXPECT_EQ(c, 0xFF323C46u);
    t->Release();

    // An asked size wins over PowerOfTwo.
    opt.Width = 6;
    // PowerOfTwo is still set here; 6×10 would become 8×16 if it were applied to the asked size.
    opt.Height = 10;
    t = dx::CreateTextureFromFile(device_.get(), p, opt);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 6u);
    EXPECT_EQ(t->Height(), 10u);
    t->Release();
}

// Every failed load gives null and one console line naming the file and why; a picture larger
// than the game can use is refused from its header, before it is decoded.
TEST_F(TextureDeviceTest, EachFailedLoadPrintsOneLine) {
    const std::string ok = WritePng("ok.png", 1, 1, {{1, 1, 1, 255}});
    // Reads a file byte by byte. One that cannot be opened gives an empty vector, which the size
    // check on png below turns into a failure.
    auto bytesOf = [](const std::string& path) {
        std::vector<uint8_t> v;
        FILE* f = std::fopen(path.c_str(), "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) v.push_back(uint8_t(c));
        if (f) std::fclose(f);
        return v;
    };
    auto write = [&](const std::string& name, const std::vector<uint8_t>& v) {
        const std::string path = dir_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector writes nothing but the file is still created, which is what the
        // \"empty\" case needs.
        if (!v.empty()) std::fwrite(v.data(), 1, v.size(), f);
        std::fclose(f);
        return path;
    };
    const std::vector<uint8_t> png = bytesOf(ok);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. Having
    // more than that means the size fields patched below exist and that data follows them.
    ASSERT_GT(png.size(), 33u);
    // The same file with another size in its header (big-endian width and height at 16).
    auto sized = [&png](uint32_t w, uint32_t h) {
        // Works on a copy, so png stays valid for the other cases. A width of 4097 is 0x1001 and
        // is written as the bytes 00 00 10 01. The chunk's checksum keeps its old value.
        std::vector<uint8_t> v = png;
        for (int i = 0; i < 4; ++i) {
            v.at(16 + i) = uint8_t(w >> (24 - 8 * i));
            v.at(20 + i) = uint8_t(h >> (24 - 8 * i));
        }
        return v;
    };
    // The second size is a single texel over the limit of 4096, and in one direction only, so it
    // tests the boundary itself.
    const std::vector<uint8_t> huge = sized(16384, 16384), wide = sized(4097, 1);
    std::vector<uint8_t> cut = png;
    // Forty bytes keep the signature, the whole header chunk and the first seven bytes of the next
    // one. The size can still be read, so the failure is in the picture data and the reason
    // differs from that of the text file.
    cut.resize(40);
    const struct {
        const char* what;
        std::string path;
        const char* why;
    } cases[] = {
        {"missing", dir_ + "/missing.png", "cannot be opened"},
        {"empty", write("empty.png", {}), "the file is empty"},
        {"not a picture", write("text.png", {'h', 'e', 'l', 'l', 'o'}), "not a picture the game reads"},
        {"16384 a side", write("huge.png", huge), "16384x16384 pixels is larger than the game can use (at most 4096 a side)"},
        {"4097 wide", write("wide.png", wide), "4097x1 pixels is larger than the game can use"},
        {"cut inside its data", write("cut.png", cut), "the picture is damaged"},
    };
    for (const auto& c : cases) {
        dx::TextureLoad opt;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(dx::CreateTextureFromFile(device_.get(), c.path, opt), nullptr) << c.what;
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Compares only the start of the line, so why may stop before the end of the reason, as
        // the \"4097 wide\" case does.
        EXPECT_EQ(out.rfind("picture not loaded: " + c.path + " (" + c.why, 0), 0u) << c.what << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        EXPECT_EQ(out.substr(out.size() - 2), ")\n") << c.what;
    }
    // The file is the valid one, so the null result can come only from the missing device.
    EXPECT_EQ(dx::CreateTextureFromFile(nullptr, ok, dx::TextureLoad{}), nullptr);
}

}  // namespace
