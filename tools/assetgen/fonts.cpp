/*
 * Turns UTF-8 text into antialiased glyphs and either measures it or blends it onto a canvas.
 * InitFonts must succeed first: it finds the font files through fontconfig, opens them with
 * FreeType and keeps them in one global state, which glyph lookup uses directly. MeasureText and
 * DrawText decode the text and fetch each glyph from a cache that renders it on first use; both
 * advance the pen by the same rule, so alignment matches the drawing. ShutdownFonts drops faces
 * and cache together. Nothing here locks.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace assetgen {

namespace {

struct FaceInfo {
  const char* pattern;   // fontconfig pattern
  const char* family;    // the family the match must have
  bool bold;
  const char* package;   // Debian package that installs it
};

// Indexed by Face.
const FaceInfo kFaces[] = {
    {"IPAGothic", "IPAGothic", false, "fonts-ipafont-gothic"},
    {"DejaVu Sans", "DejaVu Sans", false, "fonts-dejavu-core"},
    {"DejaVu Sans:bold", "DejaVu Sans", true, "fonts-dejavu-core"},
};
// Must equal the number of rows in kFaces, since InitFonts opens one face per row.
constexpr int kFaceCount = 3;

// Coverage holds w * h bytes, row after row without padding. Left and top place the bitmap from
// the pen and up from the baseline. A space has no bitmap but still has an advance.
struct Glyph {
  int w = 0, h = 0, left = 0, top = 0;
  float advance = 0;
  std::vector<uint8_t> coverage;
};

struct FontState {
  FT_Library lib = nullptr;
  FT_Face faces[kFaceCount] = {};
  // (face, size in 1/64 px, embolden in 1/64 px, code point) -> glyph
  std::map<std::tuple<int, long, long, char32_t>, Glyph> cache;
};

std::unique_ptr<FontState> g_fonts;

// Expects valid UTF-8. The bytes C3 A9 give 3 from the lead byte, then (3 << 6) | 0x29 = 0xE9.
std::u32string Utf8To32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else { cp = c & 0x07; n = 4; }
    // A sequence cut off by the end of the string is dropped.
    if (i + n > s.size()) break;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

bool HasFamily(FcPattern* p, const char* family) {
  FcChar8* fam = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(fam), family) == 0) return true;
  return false;
}

bool FindFontFile(const FaceInfo& info, std::string* file, int* index) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(info.pattern));
  if (!pat) return false;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) return false;
  // Fontconfig answers with the nearest font when the wanted one is not installed, so a match
  // alone proves nothing.
  bool ok = HasFamily(match, info.family);
  if (ok && info.bold) {
    int weight = 0;
    ok = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_BOLD;
  }
  // The path points into the match, so it is copied out before the match is destroyed.
  FcChar8* path = nullptr;
  if (ok && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  } else {
    ok = false;
  }
  FcPatternDestroy(match);
  return ok;
}

// The returned reference stays valid while other glyphs are added, because map nodes do not move;
// ShutdownFonts ends it.
const Glyph& GetGlyph(Face face, float px, float embolden, char32_t cp) {
  int fi = static_cast<int>(face);
  FT_Face ft = g_fonts->faces[fi];
  FT_UInt gi = FT_Get_Char_Index(ft, cp);
  // Index 0 means the face lacks the character. The Gothic face takes over, and the cache key uses
  // that face's number.
  if (gi == 0 && face != Face::kGothic) {
    fi = static_cast<int>(Face::kGothic);
    ft = g_fonts->faces[fi];
    gi = FT_Get_Char_Index(ft, cp);
  }
  long size = std::lround(px * 64), bold = std::lround(embolden * 64);
  auto key = std::make_tuple(fi, size, bold, cp);
  auto it = g_fonts->cache.find(key);
  if (it != g_fonts->cache.end()) return it->second;
  Glyph g;
  // At 72 dpi a point equals a pixel, so 12.5 px is passed as 800.
  FT_Set_Char_Size(ft, 0, size, 72, 72);
  if (FT_Load_Glyph(ft, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = ft->glyph;
    if (bold > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, bold);
    g.advance = slot->advance.x / 64.0f + embolden;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g.w = static_cast<int>(bm.width);
      g.h = static_cast<int>(bm.rows);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.coverage.resize(static_cast<size_t>(g.w) * g.h);
      // Copied row by row, because FreeType's rows may be longer than the visible width.
      for (int y = 0; y < g.h; ++y)
        std::memcpy(&g.coverage[static_cast<size_t>(y) * g.w], bm.buffer + y * bm.pitch, g.w);
    }
  }
  return g_fonts->cache.emplace(key, std::move(g)).first->second;
}

}  // namespace

bool InitFonts(std::string* error) {
  if (g_fonts) return true;
  // Filled locally and published only at the end, so a failed start leaves g_fonts null and can be
  // repeated.
  auto st = std::make_unique<FontState>();
  if (!FcInit()) {
    *error = "fontconfig could not be initialised (install fontconfig)";
    return false;
  }
  if (FT_Init_FreeType(&st->lib) != 0) {
    *error = "FreeType could not be initialised";
    return false;
  }
  for (int i = 0; i < kFaceCount; ++i) {
    std::string file;
    int index = 0;
    if (!FindFontFile(kFaces[i], &file, &index)) {
      *error = std::string("font \"") + kFaces[i].pattern + "\" not found; install the package " +
               kFaces[i].package;
      // This also closes the faces opened in earlier rounds.
      FT_Done_FreeType(st->lib);
      return false;
    }
    if (FT_New_Face(st->lib, file.c_str(), index, &st->faces[i]) != 0) {
      *error = "cannot open font file " + file + " (package " + kFaces[i].package + ")";
      FT_Done_FreeType(st->lib);
      return false;
    }
  }
  g_fonts = std::move(st);
  return true;
}

void ShutdownFonts() {
  if (!g_fonts) return;
  for (FT_Face f : g_fonts->faces)
    if (f) FT_Done_Face(f);
  FT_Done_FreeType(g_fonts->lib);
  g_fonts.reset();
}

TextInk MeasureText(const std::string& utf8, const TextStyle& st) {
  TextInk ink;
  float pen = 0;
  bool any = false;
  for (char32_t cp : Utf8To32(utf8)) {
    const Glyph& g = GetGlyph(st.face, st.px, st.embolden, cp);
    if (g.w > 0 && g.h > 0) {
      // Rounded as in DrawText, so the box matches the drawn texels.
      float gx = std::round(pen) + g.left;
      float x0 = gx, x1 = gx + g.w, y0 = static_cast<float>(-g.top), y1 = static_cast<float>(g.h - g.top);
      if (!any) {
        ink.x0 = x0; ink.x1 = x1; ink.y0 = y0; ink.y1 = y1;
        any = true;
      } else {
        ink.x0 = std::min(ink.x0, x0); ink.x1 = std::max(ink.x1, x1);
        ink.y0 = std::min(ink.y0, y0); ink.y1 = std::max(ink.y1, y1);
      }
    }
    pen += g.advance + st.spacing;
  }
  // Spacing belongs between glyphs: three advances of 10 with spacing 2 bring the pen to 36, and
  // the width is 34.
  ink.advance = pen - (pen > 0 ? st.spacing : 0);
  return ink;
}

void DrawText(Canvas& c, float x, float y, const std::string& utf8, const TextStyle& st) {
  float start = x;
  if (st.align != Align::kLeft) {
    float adv = MeasureText(utf8, st).advance;
    start = st.align == Align::kCenter ? x - adv * 0.5f : x - adv;
  }
  float pen = std::round(start);
  int by = static_cast<int>(std::lround(y));
  for (char32_t cp : Utf8To32(utf8)) {
    const Glyph& g = GetGlyph(st.face, st.px, st.embolden, cp);
    // Only the position is rounded, not the pen, so fractions of an advance do not add up to
    // drift.
    int gx = static_cast<int>(std::lround(pen)) + g.left;
    int gy = by - g.top;
    for (int yy = 0; yy < g.h; ++yy)
      for (int xx = 0; xx < g.w; ++xx) {
        uint8_t cov = g.coverage[static_cast<size_t>(yy) * g.w + xx];
        if (cov) c.Plot(gx + xx, gy + yy, st.color, cov / 255.0f);
      }
    pen += g.advance + st.spacing;
  }
}

}  // namespace assetgen
