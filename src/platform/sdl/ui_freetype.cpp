// Text layer of the real backend: FreeType glyphs of faces found through fontconfig, each
// line rasterised once into a texture of the device (white, with the coverage as alpha) and
// drawn as a quad in the text's colour. The dialogs and edit boxes are the shared ones.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <strings.h>

#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "../common/ui_dialog_impl.h"
#include "ui.h"

namespace ui {

namespace {

// Turns UTF-8 text into textured quads in stages that each keep their result. GetFont resolves a
// face name, height and weight to a main and a fallback face; GetGlyph rasterises a code point of
// that Font once; GetLine composes the glyphs into one texture; DrawText places it. All caches sit
// in the single FreeTypeUi behind U(). GetFont also starts the libraries, so it comes before
// measuring or drawing, and the Font pointers it returns stay owned by the cache and die in
// Shutdown.
struct FaceFile {
    // Null in a cached entry records that the family was tried and not found.
    FT_Face face = nullptr;
    std::string family;  // the family fontconfig matched
};

struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    int advance = 0;  // whole pixels
    // Rows from top to bottom without padding, one byte per pixel, w * h bytes; empty when nothing
    // was rendered.
    std::vector<uint8_t> coverage;
};

}  // namespace

class Font {
public:
    struct Side {
        FaceFile* file = nullptr;
        long size26 = 0;     // char size in 1/64 px making ascent + descent the cell height
        long embolden = 0;   // 1/64 px
        int ascent = 0;      // whole pixels from the cell's top to the baseline
    };
    Side main, fallback;
    int height = 0;
    // GetGlyph hands out references into this map; they survive later insertions because
    // unordered_map does not move its elements.
    std::unordered_map<char32_t, Glyph> glyphs;
};

namespace {

constexpr size_t kMaxCachedLines = 256;
constexpr int kPad = 2;  // texels around a line for glyphs that reach past their advance

struct Line {
    gfx::Texture* texture = nullptr;
    int width = 0, height = 0;  // texture size
    // This line's own entry in FreeTypeUi::lru, so a hit can be moved to the front without a
    // search.
    std::list<std::pair<const Font*, std::string>>::iterator lru;
};

struct FreeTypeUi {
    bool triedInit = false;
    FT_Library lib = nullptr;
    // Fonts hold raw pointers to these FaceFiles, and several Fonts may share one; the entries
    // must outlive the Fonts.
    std::map<std::pair<std::string, bool>, std::unique_ptr<FaceFile>> files;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<Font>> fonts;
    // Line textures, most recently used first in the list.
    gfx::Device* device = nullptr;
    // The colour is not part of the key, since it is applied when the quad is drawn: one texture
    // serves a text in all its colours.
    std::map<std::pair<const Font*, std::string>, Line> lines;
    std::list<std::pair<const Font*, std::string>> lru;
};

FreeTypeUi& U() {
    static FreeTypeUi u;
    return u;
}

bool EnsureLibrary() {
    FreeTypeUi& u = U();
    if (u.triedInit) return u.lib != nullptr;
    // Set before the attempts, so a failure is reported once and not retried until Shutdown clears
    // the flag.
    u.triedInit = true;
    if (!FcInit()) {
        std::fprintf(stderr, "text: fontconfig could not be initialised; no text is drawn\n");
        return false;
    }
    if (FT_Init_FreeType(&u.lib) != 0) {
        u.lib = nullptr;
        std::fprintf(stderr, "text: FreeType could not be initialised; no text is drawn\n");
        return false;
    }
    return true;
}

// The file fontconfig gives for a family (and bold); empty when its match is another family.
bool FindFile(const std::string& family, bool bold, std::string* path, int* index,
              std::string* matched) {
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match) return false;
    bool ok = false;
    FcChar8* fam = nullptr;
    // fontconfig offers its nearest font even when the family is not installed, so the match
    // counts only if one of its family names equals the request, ignoring case.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0) ok = true;
    FcChar8* file = nullptr;
    // The string belongs to the match pattern and is copied before that is destroyed.
    if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        *path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        *matched = family;
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

FaceFile* OpenFace(const std::string& family, bool bold) {
    FreeTypeUi& u = U();
    auto& slot = u.files[{family, bold}];
    // A known failure returns null here without asking fontconfig again.
    if (slot) return slot->face ? slot.get() : nullptr;
    slot = std::make_unique<FaceFile>();
    std::string path, matched;
    int index = 0;
    if (FindFile(family, bold, &path, &index, &matched) &&
        FT_New_Face(u.lib, path.c_str(), index, &slot->face) == 0) {
        slot->family = matched;
        return slot.get();
    }
    slot->face = nullptr;
    return nullptr;
}

// The face of a choice, else the Japanese Gothics, else nothing.
FaceFile* OpenChoice(const detail::FaceChoice& c) {
    if (FaceFile* f = OpenFace(c.family, c.boldFile)) return f;
    if (c.boldFile)
        if (FaceFile* f = OpenFace(c.family, false)) return f;
    if (FaceFile* f = OpenFace("IPAPGothic", false)) return f;
    return OpenFace("IPAGothic", false);
}

Font::Side MakeSide(FaceFile* file, int height, bool synthBold) {
    Font::Side s;
    s.file = file;
    if (!file) return s;
    FT_Face f = file->face;
    const double cell = double(f->ascender) - double(f->descender);  // descender is negative
    const double upem = f->units_per_EM ? double(f->units_per_EM) : 1000.0;
    // Scales the em so that ascent plus descent fill the cell. With ascender 1900, descender -500,
    // 2048 units per em and height 24, em is 24 * 2048 / 2400 = 20.48 px, size26 is 1311 and
    // ascent is 19.
    const double em = cell > 0 ? height * upem / cell : height;
    s.size26 = std::lround(em * 64.0);
    s.ascent = int(std::lround(double(f->ascender) * em / upem));
    // Bold for faces without a bold file: the outlines grow by about a twentieth of the em.
    s.embolden = synthBold ? std::max(32L, std::lround(em * 64.0 / 20.0)) : 0;
    return s;
}

const Glyph& GetGlyph(Font* font, char32_t cp) {
    auto it = font->glyphs.find(cp);
    if (it != font->glyphs.end()) return it->second;
    Glyph g;
    const Font::Side* side = &font->main;
    FT_UInt gi = side->file ? FT_Get_Char_Index(side->file->face, cp) : 0;
    // Index 0 means the face lacks the character. If the fallback lacks it too, the main face's
    // own missing-glyph shape is used.
    if (gi == 0 && font->fallback.file) {
        const FT_UInt fgi = FT_Get_Char_Index(font->fallback.file->face, cp);
        if (fgi != 0) {
            side = &font->fallback;
            gi = fgi;
        }
    }
    if (side->file) {
        FT_Face f = side->file->face;
        // The size is state of the FT_Face, which Fonts of other heights share, so it is set
        // before each load. At 72 dpi a point equals a pixel.
        FT_Set_Char_Size(f, 0, side->size26, 72, 72);
        // Embedded bitmaps are refused so that there is an outline to embolden.
        if (FT_Load_Glyph(f, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
            FT_GlyphSlot slot = f->glyph;
            long adv = slot->advance.x;
            if (side->embolden > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Embolden(&slot->outline, side->embolden);
                adv += side->embolden;
            }
            // Rounds 1/64 px to the nearest pixel: 650 gives 10, 672 gives 11.
            g.advance = int((adv + 32) >> 6);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.w = int(bm.width);
                g.h = int(bm.rows);
                g.left = slot->bitmap_left;
                // Glyphs of the fallback face sit on the main face's baseline.
                g.top = slot->bitmap_top;
                // The slot's bitmap is overwritten by the face's next load, so the coverage is
                // copied out, row by row because pitch may differ from the width.
                g.coverage.resize(size_t(g.w) * size_t(g.h));
                for (int y = 0; y < g.h; ++y)
                    for (int x = 0; x < g.w; ++x)
                        g.coverage[size_t(y) * size_t(g.w) + size_t(x)] =
                            bm.buffer[long(y) * bm.pitch + x];
            }
        }
    }
    return font->glyphs.emplace(cp, std::move(g)).first->second;
}

void ReleaseLines() {
    FreeTypeUi& u = U();
    for (auto& e : u.lines)
        if (e.second.texture) e.second.texture->Release();
    u.lines.clear();
    u.lru.clear();
}

// The texture of a line, made on first use.
Line* GetLine(gfx::Device* d, Font* font, const std::string& utf8) {
    FreeTypeUi& u = U();
    // Textures belong to the device that made them, so a change of device empties the line cache.
    if (u.device != d) {
        ReleaseLines();
        u.device = d;
    }
    const auto key = std::make_pair(static_cast<const Font*>(font), utf8);
    auto it = u.lines.find(key);
    if (it != u.lines.end()) {
        u.lru.splice(u.lru.begin(), u.lru, it->second.lru);
        return &it->second;
    }
    // Evicts from the least recently used end until 255 lines remain, leaving room for the new
    // one.
    while (u.lines.size() >= kMaxCachedLines && !u.lru.empty()) {
        auto old = u.lines.find(u.lru.back());
        if (old != u.lines.end()) {
            if (old->second.texture) old->second.texture->Release();
            u.lines.erase(old);
        }
        u.lru.pop_back();
    }

    const std::u32string text = Utf8ToUtf32(utf8);
    int advance = 0;
    for (char32_t c : text) advance += GetGlyph(font, c).advance;
    const int ascent = font->main.file ? font->main.ascent : font->fallback.ascent;
    Line line;
    // An advance of 100 gives a texture 104 wide; whatever lies beyond 4096 is clipped by the tx
    // test below.
    line.width = std::min(advance + 2 * kPad, 4096);
    line.height = font->height + 2 * kPad;
    std::vector<uint32_t> px(size_t(line.width) * size_t(line.height), 0x00FFFFFFu);
    int pen = kPad;
    for (char32_t c : text) {
        const Glyph& g = GetGlyph(font, c);
        // A glyph's top row lies g.top above the baseline: with ascent 19 and top 15 it starts at
        // row 2 + 19 - 15 = 6.
        const int gx0 = pen + g.left, gy0 = kPad + ascent - g.top;
        for (int y = 0; y < g.h; ++y) {
            const int ty = gy0 + y;
            if (ty < 0 || ty >= line.height) continue;
            for (int x = 0; x < g.w; ++x) {
                const int tx = gx0 + x;
                if (tx < 0 || tx >= line.width) continue;
                const uint32_t a = g.coverage[size_t(y) * size_t(g.w) + size_t(x)];
                uint32_t& t = px[size_t(ty) * size_t(line.width) + size_t(tx)];
                const uint32_t old = t >> 24;
                // Overlapping glyphs keep the stronger coverage, so 0x40 over 0xC0 stays 0xC0; a
                // sum could overflow the alpha byte.
                t = (std::max(old, a) << 24) | 0x00FFFFFFu;
            }
        }
        pen += g.advance;
    }
    const uint32_t* levels[1] = {px.data()};
    gfx::TextureData data;
    data.Width = uint32_t(line.width);
    data.Height = uint32_t(line.height);
    data.Levels = 1;
    data.Pixels = levels;
    line.texture = d->CreateTexture(data);
    // A failed texture is not cached, so the next draw tries again.
    if (!line.texture) return nullptr;
    u.lru.push_front(key);
    line.lru = u.lru.begin();
    return &u.lines.emplace(key, line).first->second;
}

}  // namespace

Font* GetFont(const std::string& face, int height, int weight) {
    // Clamped before the lookup, so heights 0 and 1 share one Font.
    if (height < 1) height = 1;
    if (height > 512) height = 512;
    FreeTypeUi& u = U();
    auto& slot = u.fonts[{face, height, weight}];
    if (slot) return slot.get();
    slot = std::make_unique<Font>();
    slot->height = height;
    if (EnsureLibrary()) {
        const detail::FaceChoice c = detail::ChooseFace(face, weight);
        FaceFile* main = OpenChoice(c);
        slot->main = MakeSide(main, height, c.synthBold);
        FaceFile* gothic = OpenFace("IPAGothic", false);
        if (!gothic) gothic = OpenFace("IPAPGothic", false);
        // Only the regular Gothic file is opened here, so weights from 600 up are always
        // emboldened.
        slot->fallback = MakeSide(gothic, height, weight >= 600);
        if (!main && !gothic)
            std::fprintf(stderr, "text: no face for \"%s\" (install fonts-ipafont-gothic and "
                                 "fonts-dejavu-core)\n", face.c_str());
    }
    return slot.get();
}

std::string FontFamily(const Font* f) {
    if (!f) return {};
    if (f->main.file) return f->main.file->family;
    return f->fallback.file ? f->fallback.file->family : std::string();
}

int FontHeight(const Font* f) { return f ? f->height : 0; }

int TextWidth(Font* f, const std::string& utf8) {
    if (!f) return 0;
    int w = 0;
    // The same whole-pixel advances that move the pen in GetLine, without the padding.
    for (char32_t c : Utf8ToUtf32(utf8)) w += GetGlyph(f, c).advance;
    return w;
}

void DrawText(gfx::Device* d, Font* f, const std::string& utf8, int x, int y, uint32_t colour) {
    if (!d || !f || utf8.empty() || (colour >> 24) == 0) return;
    if (!f->main.file && !f->fallback.file) return;
    Line* line = GetLine(d, f, utf8);
    if (!line) return;
    detail::StateGuard guard(d);
    guard.SetTextState(gfx::TEXF_POINT);
    d->SetTexture(0, line->texture);
    // Shifted back by the padding, so the text's cell, not the texture's edge, starts at (x, y).
    const float x0 = float(x - kPad), y0 = float(y - kPad);
    detail::DrawQuad(d, x0, y0, x0 + float(line->width), y0 + float(line->height), colour);
}

void ReleaseDeviceObjects() {
    ReleaseLines();
    // Fonts and glyphs hold no device objects and stay; the next draw rebuilds its lines.
    U().device = nullptr;
}

void Shutdown() {
    FreeTypeUi& u = U();
    ReleaseDeviceObjects();
    u.fonts.clear();
    // Faces are closed before the library, because FT_Done_FreeType destroys those still open and
    // would leave these pointers dangling.
    for (auto& f : u.files)
        if (f.second->face) FT_Done_Face(f.second->face);
    u.files.clear();
    if (u.lib) FT_Done_FreeType(u.lib);
    u.lib = nullptr;
    u.triedInit = false;
}

}  // namespace ui
