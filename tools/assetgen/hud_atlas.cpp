// picture/hud1.PNG: the HUD atlas. Everything here is drawn white or light: the HUD tints each
// quad with its own vertex colour (HUD green, radar blip colours, damage colour), so the
// picture gives shape and the vertex colour gives colour. Only the notice plates and the
// message-window frame, which are drawn in white, carry colours of their own.
//
// The HUD samples the atlas with point filtering at about one texel per pixel, so lines are
// whole texels wide and the radar icons, shrunk about 4:1, are bold solid shapes.
#include "hud_atlas.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "art.h"
#include "generators.h"

namespace assetgen {

namespace {

constexpr Rgba kLine = kWhite;
constexpr Rgba kDim = RGBA(255, 255, 255, 150);

TextStyle Caption(float px, Align align = Align::kCenter) {
  TextStyle st;
  st.face = Face::kSansBold;
  st.px = px;
  st.align = align;
  return st;
}

TextStyle Japanese(float px, Align align = Align::kLeft) {
  TextStyle st;
  st.face = Face::kGothic;
  st.px = px;
  st.align = align;
  st.embolden = 0.6f;
  return st;
}

// --- plain areas ---

// The solid texel (0, 175) and its neighbours: bars, ticks and backdrops sample one texel
// here, and filtering or the wrap to the right edge may reach the next ones.
void DrawSolid(Canvas& c, int w, int h) { c.SetRect({0, 0, w, h}, kWhite); }

// --- instruments ---

void DrawDamageSilhouette(Canvas& c, int w, int h) {
  auto outline = PlaceOutline(PlaneOutline(2), w * 0.5f, h * 0.5f, h * 0.48f, 0);
  c.Polygons(outline, kWhite);
  // Panel lines, so the tint reads as a plane and not a blot.
  c.Line(w * 0.5f, h * 0.12f, w * 0.5f, h * 0.9f, 1, RGBA(170, 170, 170));
  c.Line(w * 0.2f, h * 0.62f, w * 0.8f, h * 0.62f, 1, RGBA(200, 200, 200));
}

// The top edge of the cell faces the target.
void DrawTargetArrow(Canvas& c, int w, int h) {
  float cx = w * 0.5f;
  c.Polygon({{cx, 1}, {w - 1.0f, h * 0.55f}, {cx + 6, h * 0.42f}, {cx + 6, h - 2.0f},
             {cx - 6, h - 2.0f}, {cx - 6, h * 0.42f}, {1, h * 0.55f}},
            kWhite);
}

void DrawRadarFrame(Canvas& c, int w, int h) {
  float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f - 1.5f;
  c.Ring(cx, cy, r - 2, r, kLine);
  c.Ring(cx, cy, r * 0.66f - 0.5f, r * 0.66f + 0.5f, kDim);
  c.Ring(cx, cy, r * 0.33f - 0.5f, r * 0.33f + 0.5f, kDim);
  c.FillRect({static_cast<int>(cx), 4, static_cast<int>(cx) + 1, h - 4}, RGBA(255, 255, 255, 110));
  c.FillRect({4, static_cast<int>(cy), w - 4, static_cast<int>(cy) + 1}, RGBA(255, 255, 255, 110));
  for (int k = 0; k < 12; ++k) {
    float a = k * 30 * 3.14159265f / 180;
    float s = std::sin(a), co = -std::cos(a);
    float inner = (k % 3 == 0) ? r - 9 : r - 6;
    c.Line(cx + s * inner, cy + co * inner, cx + s * (r - 2), cy + co * (r - 2), 2, kLine);
  }
  // Nose mark at the top: the radar turns with the plane.
  c.Polygon({{cx, 3}, {cx + 5, 12}, {cx - 5, 12}}, kLine);
}

void DrawBullet(Canvas& c, int w, int h) {
  Glow(c, w * 0.5f, h * 0.5f, std::min(w, h) * 0.5f, kWhite, 1.6f);
  c.Circle(w * 0.5f, h * 0.5f, std::min(w, h) * 0.12f, kWhite);
}

template <int D>
void DrawDigit(Canvas& c, int w, int h) {
  SegmentDigit(c, {0, 0, w, h}, D, kWhite);
}

void DrawColon(Canvas& c, int w, int h) {
  c.SetRect({1, 2, 3, 4}, kWhite);
  c.SetRect({1, h - 4, 3, h - 2}, kWhite);
}

// --- pause and game-over panels ---

void PanelBackdrop(Canvas& c, int w, int h, const char* title, const char* title_jp) {
  Panel(c, {0, 0, w, h}, RGBA(110, 110, 110, 190), kWhite, 5, 2);
  c.TextBox({8, 4, w - 8, 24}, title, Caption(15));
  c.TextBox({8, 22, w - 8, 34}, title_jp, Japanese(10, Align::kCenter));
  c.FillRect({10, 35, w - 10, 36}, kDim);
}

void PanelLine(Canvas& c, int x, float cy, int w, const char* jp, const char* en, bool dim) {
  Rgba col = dim ? RGBA(255, 255, 255, 110) : kWhite;
  TextStyle j = Japanese(12);
  j.color = col;
  TextStyle e = Caption(10, Align::kRight);
  e.color = col;
  int y0 = static_cast<int>(std::lround(cy - 8)), y1 = y0 + 16;
  c.TextBox({x, y0, w - 8, y1}, jp, j, 0);
  c.TextBox({x, y0, w - 8, y1}, en, e, 0);
}

// Lines are 24 texels apart; the cursor of line k stands at (39, 45 + 24k).
void DrawPausePanel(Canvas& c, int w, int h) {
  PanelBackdrop(c, w, h, "PAUSE", "一時停止");
  const char* jp[] = {"再開", "やり直し", "オプション", "メニューへ"};
  const char* en[] = {"RESUME", "RETRY", "OPTION", "MENU"};
  for (int k = 0; k < 4; ++k) PanelLine(c, 66, 50.5f + 24 * k, w, jp[k], en[k], false);
}

// The cursor of line k stands at (32, 47 + 24k); the middle line does nothing.
void DrawGameOverPanel(Canvas& c, int w, int h) {
  PanelBackdrop(c, w, h, "GAME OVER", "撃墜されました");
  PanelLine(c, 60, 52.5f, w, "やり直し", "RETRY", false);
  PanelLine(c, 60, 76.5f, w, "G:やり直し H:メニュー", "", true);
  PanelLine(c, 60, 100.5f, w, "メニューへ", "MENU", false);
}

void DrawPanelCursor(Canvas& c, int w, int h) {
  c.Polygon({{1, 0.5f}, {w - 1.0f, h * 0.5f}, {1, h - 0.5f}, {6, h * 0.5f}}, kWhite);
}

// --- radar icons (shown about 10 x 10 pixels) ---

void DrawRadarGroundTarget(Canvas& c, int w, int h) {
  c.SetRect({4, 4, w - 4, h - 4}, kWhite);
}

void DrawRadarGroundOther(Canvas& c, int w, int h) {
  Rect r{4, 4, w - 4, h - 4};
  c.FrameRect(r, 10, kWhite);
}

void DrawRadarPlaneTarget(Canvas& c, int w, int h) {
  c.Polygon({{w * 0.5f, 2}, {w - 3.0f, h - 3.0f}, {3, h - 3.0f}}, kWhite);
}

void DrawRadarPlaneOther(Canvas& c, int w, int h) {
  // A heavy chevron: a triangle with a notch in its base.
  c.Polygon({{w * 0.5f, 2}, {w - 2.0f, h - 2.0f}, {w * 0.5f, h * 0.62f}, {2, h - 2.0f}}, kWhite);
}

// --- captions ---

template <const char* Text>
void DrawCaption(Canvas& c, int w, int h) {
  c.TextBox({0, 0, w, h}, Text, Caption(13), 1);
}
constexpr char kClock[] = "TIME";
constexpr char kSpeed[] = "SPEED";
constexpr char kGun[] = "GUN";
constexpr char kSet0[] = "WPN 1";
constexpr char kSet1[] = "WPN 2";

// --- heading tape: heading h at cell x = 60 + h, for h = -60..420 ---

void DrawHeadingTape(Canvas& c, int w, int h) {
  c.SetRect({0, h - 3, w, h - 2}, kWhite);
  for (int hd = -60; hd <= 420; hd += 5) {
    int x = 60 + hd;
    if (x < 0 || x >= w) continue;
    int len = (hd % 10 == 0) ? 8 : 4;
    if (hd % 30 == 0) len = 11;
    c.SetRect({x, h - 3 - len, x + 1, h - 2}, kWhite);
    if (hd % 30 == 0) {
      int n = ((hd % 360) + 360) % 360;
      std::string label;
      switch (n) {
        case 0: label = "N"; break;
        case 90: label = "E"; break;
        case 180: label = "S"; break;
        case 270: label = "W"; break;
        default: {
          char buf[8];
          std::snprintf(buf, sizeof buf, "%02d", n / 10);
          label = buf;
        }
      }
      c.TextBox({x - 12, 0, x + 13, 12}, label, Caption(11), 0);
    }
  }
}

// --- area-map backdrop (north up, drawn 256 x 256 in the radar target) ---

void DrawAreaMap(Canvas& c, int w, int h) {
  c.FillRect({0, 0, w, h}, RGBA(255, 255, 255, 50));
  for (int i = 1; i < 8; ++i) {
    int x = i * w / 8, y = i * h / 8;
    c.FillRect({x, 2, x + 1, h - 2}, RGBA(255, 255, 255, 90));
    c.FillRect({2, y, w - 2, y + 1}, RGBA(255, 255, 255, 90));
  }
  c.FrameRect({0, 0, w, h}, 2, kWhite);
  c.TextBox({w / 2 - 10, 3, w / 2 + 10, 17}, "N", Caption(12), 0);
}

// --- notice plates, drawn in white at 60 % alpha: their colours are their own ---

template <const char* Text, int R, int G, int B>
void DrawPlate(Canvas& c, int w, int h) {
  Rgba col = RGBA(R, G, B);
  Panel(c, {0, 0, w, h}, RGBA(R / 4 + 10, G / 4 + 10, B / 4 + 10, 170), col, 3, 1.5f);
  TextStyle st = Caption(13);
  st.color = col;
  c.TextBox({2, 0, w - 2, h}, Text, st, 1);
}
constexpr char kLock[] = "LOCKED ON";
constexpr char kMissile[] = "MISSILE";
constexpr char kDamaged[] = "DAMAGED";
constexpr char kAreaEdge[] = "AREA EDGE";
constexpr char kHit[] = "HIT";
constexpr char kKill[] = "DESTROYED";
constexpr char kMiss[] = "MISS";
constexpr char kTime[] = "TIME LIMIT";

// --- pitch ladder strip, x 760..1000, rows 41..962 ---

// The HUD shows a 201-row window of this strip whose middle row is 501.5 + 4 x pitch, and in
// level upright flight that window stands turned by half a turn on the screen (its upper-left
// texel at the lower right). Rung theta lies at row 501.5 + 4 theta, so the rung of the
// plane's own pitch always stands on the screen centre, and the numbers are stored turned by
// half a turn in place, so that on the screen they read upright. Turned, the strip runs up
// the screen: the climb rungs (solid, further down the strip) stand above the horizon and the
// dive rungs (dashed) below it, 4 pixels a degree, and a climb brings the ladder down.
void DrawPitchLadder(Canvas& c, int w, int h) {
  (void)w;
  (void)h;
  // c's cell starts at atlas row 41; PitchLadderRow gives absolute rows.
  auto row = [](int theta) { return PitchLadderRow(static_cast<float>(theta)) - 41.0f; };
  const float cx = 120;
  for (int theta = -90; theta <= 90; theta += 5) {
    const float y = row(theta);
    if (theta == 0) {
      // The horizon, its end ticks pointing down the screen (up the strip).
      c.Line(6, y, 100, y, 2, kWhite);
      c.Line(140, y, 234, y, 2, kWhite);
      c.Line(6.5f, y, 6.5f, y - 6, 2, kWhite);
      c.Line(233.5f, y, 233.5f, y - 6, 2, kWhite);
      continue;
    }
    if (theta % 10 != 0) {
      c.Line(104, y, 114, y, 2, kDim);
      c.Line(126, y, 136, y, 2, kDim);
      continue;
    }
    if (std::abs(theta) == 90) {
      c.Ring(cx, y, 6, 8, kWhite);
    } else {
      // Climb rungs are solid, dive rungs dashed; their end ticks point toward the horizon
      // (up the strip from a climb rung, down it from a dive rung).
      const float tick = theta > 0 ? -6.0f : 6.0f;
      if (theta > 0) {
        c.Line(40, y, 98, y, 2, kWhite);
        c.Line(142, y, 200, y, 2, kWhite);
      } else {
        for (float x = 40; x < 98; x += 16) c.Line(x, y, std::min(x + 10, 98.0f), y, 2, kWhite);
        for (float x = 142; x < 200; x += 16) c.Line(x, y, std::min(x + 10, 200.0f), y, 2, kWhite);
      }
      c.Line(41, y, 41, y + tick, 2, kWhite);
      c.Line(199, y, 199, y + tick, 2, kWhite);
    }
    // The number on each side, drawn upright in a box of its own and put in turned.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", std::abs(theta));
    const int iy = static_cast<int>(std::floor(y));
    for (int x0 : {2, 203}) {
      Canvas label(35, 15);
      label.TextBox({0, 0, 35, 15}, buf, Caption(11, x0 == 2 ? Align::kLeft : Align::kRight), 0);
      c.Blit(label, x0, iy - 7, true, true);
    }
  }
}

// --- message window frame, drawn 459 x 82 into the message render target ---

void DrawMessageFrame(Canvas& c, int w, int h) {
  Panel(c, {0, 0, w, h}, RGBA(14, 46, 18, 205), RGBA(150, 230, 150), 6, 2);
  c.FrameRoundRect({4, 4, w - 4, h - 4}, 4, 1, RGBA(90, 160, 90, 200));
  CornerBrackets(c, {2, 2, w - 2, h - 2}, 14, 2, RGBA(200, 255, 200));
  // The speaker's name sits at the lower right, under this rule.
  c.FillRect({222, 60, w - 12, 61}, RGBA(150, 230, 150, 200));
}

const std::vector<HudCell> kCells = {
    {"solid white", {0, 163, 24, 188}, DrawSolid},
    {"solid white (wrap guard)", {1018, 170, 1024, 181}, DrawSolid},
    {"damage silhouette", {7, 4, 95, 103}, DrawDamageSilhouette},
    {"target arrow", {60, 140, 99, 199}, DrawTargetArrow},
    {"radar frame", {5, 270, 156, 421}, DrawRadarFrame},
    {"bullet", {110, 430, 157, 477}, DrawBullet},
    {"digit 0", {1, 469, 10, 480}, DrawDigit<0>},
    {"digit 1", {11, 469, 20, 480}, DrawDigit<1>},
    {"digit 2", {21, 469, 30, 480}, DrawDigit<2>},
    {"digit 3", {31, 469, 40, 480}, DrawDigit<3>},
    {"digit 4", {41, 469, 50, 480}, DrawDigit<4>},
    {"digit 5", {51, 469, 60, 480}, DrawDigit<5>},
    {"digit 6", {61, 469, 70, 480}, DrawDigit<6>},
    {"digit 7", {71, 469, 80, 480}, DrawDigit<7>},
    {"digit 8", {81, 469, 90, 480}, DrawDigit<8>},
    {"digit 9", {91, 469, 100, 480}, DrawDigit<9>},
    {"clock colon", {104, 470, 108, 479}, DrawColon},
    {"pause panel", {181, 446, 364, 590}, DrawPausePanel},
    {"game-over panel", {406, 446, 589, 577}, DrawGameOverPanel},
    {"panel cursor", {206, 615, 229, 626}, DrawPanelCursor},
    {"radar ground object, target", {5, 552, 48, 598}, DrawRadarGroundTarget},
    {"radar ground object, other", {50, 552, 93, 598}, DrawRadarGroundOther},
    {"radar plane, target", {50, 600, 93, 646}, DrawRadarPlaneTarget},
    {"radar plane, other", {5, 600, 46, 640}, DrawRadarPlaneOther},
    {"caption clock", {116, 557, 155, 573}, DrawCaption<kClock>},
    {"caption speed", {116, 576, 170, 592}, DrawCaption<kSpeed>},
    {"caption gun", {116, 595, 169, 611}, DrawCaption<kGun>},
    {"caption set 0", {116, 613, 169, 629}, DrawCaption<kSet0>},
    {"caption set 1", {116, 631, 169, 647}, DrawCaption<kSet1>},
    {"heading tape", {40, 654, 520, 681}, DrawHeadingTape},
    {"area map backdrop", {478, 693, 728, 942}, DrawAreaMap},
    {"plate locked on", {5, 740, 124, 759}, DrawPlate<kLock, 255, 90, 80>},
    {"plate missile", {5, 765, 124, 784}, DrawPlate<kMissile, 255, 60, 60>},
    {"plate damaged", {5, 790, 124, 809}, DrawPlate<kDamaged, 255, 160, 60>},
    {"plate area edge", {5, 815, 124, 834}, DrawPlate<kAreaEdge, 255, 230, 80>},
    {"plate hit", {5, 840, 124, 859}, DrawPlate<kHit, 120, 255, 120>},
    {"plate kill", {5, 865, 124, 884}, DrawPlate<kKill, 120, 220, 255>},
    {"plate miss", {5, 890, 124, 909}, DrawPlate<kMiss, 200, 200, 200>},
    {"plate time", {132, 740, 251, 759}, DrawPlate<kTime, 255, 230, 80>},
    {"pitch ladder", {760, 41, 1000, 963}, DrawPitchLadder},
    {"message window frame", {5, 936, 464, 1018}, DrawMessageFrame},
};

}  // namespace

float PitchLadderRow(float theta_deg) { return 501.5f + 4.0f * theta_deg; }

const std::vector<HudCell>& HudCells() { return kCells; }

Canvas DrawHudAtlas() {
  Canvas atlas(kHudAtlasSize, kHudAtlasSize);
  for (const HudCell& cell : kCells) {
    CellScope scope(atlas, cell.rect);
    cell.draw(atlas, cell.rect.w(), cell.rect.h());
  }
  return atlas;
}

void GenerateHudAtlas(Context& ctx) {
  Canvas atlas = DrawHudAtlas();
  ctx.WritePng("picture/hud1.PNG", std::move(atlas), KeyMode::kBlack);
}

}  // namespace assetgen
