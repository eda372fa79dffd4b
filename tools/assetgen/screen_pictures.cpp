// The front-end screens' pictures: title, main menu, plane selection, debriefing, briefing,
// mission-name caption, shop, and the network screens (login, lobby, team badges, chat frame,
// connection badge).
//
// The screens tint most quads green or blue through the vertex colour, so captions, panels and
// digits are drawn white or light grey; pictures the screens draw in white (title picture,
// portraits, debriefing panel, login title, options) carry their own colours.
#include <cmath>
#include <cstdio>
#include <string>

#include "art.h"
#include "generators.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;


constexpr Rgba kPanelFill = RGBA(200, 200, 200, 70);
constexpr Rgba kSoft = RGBA(255, 255, 255, 150);

// A caption in two languages: Japanese on the left, English on the right, on a faint plate.
void Caption2(Canvas& c, Rect r, const char* jp, const char* en, bool plate = true) {
  if (plate) Panel(c, r, RGBA(255, 255, 255, 40), RGBA(255, 255, 255, 160), 3, 1);
  int split = r.x0 + r.w() * 55 / 100;
  c.TextBox({r.x0 + 3, r.y0, split, r.y1}, jp, Gothic(14, Align::kLeft), 1);
  c.TextBox({split, r.y0, r.x1 - 3, r.y1}, en, Bold(10, Align::kRight, kSoft), 1);
}

// A button: rounded frame and a centred label.
void Button(Canvas& c, Rect r, const char* jp, const char* en) {
  Panel(c, r, RGBA(255, 255, 255, 60), kWhite, 4, 2);
  if (en && *en) {
    int mid = r.y0 + r.h() * 62 / 100;
    c.TextBox({r.x0 + 2, r.y0 + 1, r.x1 - 2, mid}, jp, Gothic(14), 1);
    c.TextBox({r.x0 + 2, mid - 1, r.x1 - 2, r.y1 - 1}, en, Bold(8, Align::kCenter, kSoft), 0);
  } else {
    c.TextBox(r, jp, Gothic(14), 3);
  }
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

// Title picture (5, 5)-(507, 330), drawn in white over the demo flight; magenta is the key.
void DrawTitle(Context& ctx) {
  Canvas c(512, 512);
  {
    CellScope s(c, {5, 5, 507, 330});
    // A jet climbing through the title, with its contrail.
    c.Polygon({{10, 120}, {410, 52}, {412, 58}, {14, 128}}, RGBA(200, 225, 255, 110));
    c.Polygon({{24, 136}, {412, 64}, {413, 67}, {28, 142}}, RGBA(200, 225, 255, 60));
    auto jet = PlaceOutline(PlaneOutline(2), 450, 50, 44, 75);
    c.Polygons(jet, RGBA(225, 232, 240));
    // Title letters with a dark rim so they read over any sky.
    TextStyle rim = Bold(92, Align::kCenter, RGBA(20, 40, 90));
    rim.embolden = 6;
    rim.spacing = 2;
    c.Text(251, 180, "TIRVANE", rim);
    TextStyle face = Bold(92, Align::kCenter, RGBA(230, 240, 255));
    face.spacing = 2;
    face.embolden = 2;
    c.Text(251, 180, "TIRVANE", face);
    c.HGradient({40, 188, 462, 192}, RGBA(120, 180, 255, 0), RGBA(120, 180, 255, 255));
    TextStyle two = Bold(60, Align::kCenter, RGBA(255, 210, 90));
    two.embolden = 2;
    c.Text(251, 258, "II", two);
    TextStyle sub = Bold(24, Align::kCenter, RGBA(220, 235, 255));
    sub.spacing = 3;
    c.Text(251, 300, "- Orvanta Lumis -", sub);
  }
  ctx.WritePng("picture/Title1.PNG", std::move(c), KeyMode::kMagenta);
}

// Title menu: single-player caption (3, 3)-(117, 25), network caption (3, 30)-(117, 52) and
// the highlight (3, 58)-(125, 88).
void DrawTitleMenu(Context& ctx) {
  Canvas c(128, 128);
  // The two item names, in the screens' Japanese.
  TextStyle item = Gothic(15);
  item.embolden = 1;
  c.TextBox({3, 3, 117, 25}, "シングルプレイ", item, 2);
  c.TextBox({3, 30, 117, 52}, "ネットワーク", item, 2);
  {
    CellScope s(c, {3, 58, 125, 88});
    c.FillRoundRect({0, 0, 122, 30}, 6, RGBA(255, 255, 255, 150));
    c.FrameRoundRect({0, 0, 122, 30}, 6, 2, kWhite);
  }
  ctx.WritePng("picture/Title_Menu.PNG", std::move(c), KeyMode::kBlack);
}

// ---------------------------------------------------------------------------------------------
// Main menu
// ---------------------------------------------------------------------------------------------

// Layout of a slot panel (204 x 49) around the numbers the menu writes on it: slot number at
// (40, 6), money (7 digits, ones at 188) at y 18, date at y 31: year at 40..72, month 80..96,
// day 104..120, hour 140..156, minute 168..184 (digits 8 x 10).
void SlotPanel(Canvas& c, Rect cell, const char* label, bool empty) {
  CellScope s(c, cell);
  int w = cell.w(), h = cell.h();
  Panel(c, {0, 0, w, h}, kPanelFill, kWhite, 4, 1.5f);
  c.TextBox({3, 4, 38, 17}, label, Bold(9, Align::kLeft), 0);
  if (empty) {
    c.TextBox({52, 10, w - 8, 28}, "NO DATA", Bold(13), 0);
    c.TextBox({52, 28, w - 8, 44}, "データがありません", Gothic(11), 0);
    return;
  }
  c.TextBox({88, 17, 136, 29}, "MONEY", Bold(8, Align::kRight, kSoft), 0);
  c.TextBox({3, 30, 38, 42}, "DATE", Bold(9, Align::kLeft, kSoft), 0);
  TextStyle sep = Bold(10);
  c.TextBox({72, 30, 80, 42}, "/", sep, 0);
  c.TextBox({96, 30, 104, 42}, "/", sep, 0);
  c.TextBox({157, 30, 167, 42}, ":", sep, 0);
  c.FillRect({40, 43, 185, 44}, RGBA(255, 255, 255, 90));
}

void DrawMainMenu(Context& ctx) {
  Canvas c(512, 512);
  const char* items_jp[] = {"ミッション", "ショップ", "セーブ", "ロード", "タイトル"};
  const char* items_en[] = {"MISSION", "SHOP", "SAVE", "LOAD", "TITLE"};
  for (int n = 0; n < 5; ++n) Caption2(c, {16, 5 + 27 * n, 147, 27 + 27 * n}, items_jp[n], items_en[n]);
  Caption2(c, {16, 140, 147, 162}, "決定", "OK");
  Caption2(c, {16, 167, 147, 189}, "戻る", "CANCEL");
  SlotPanel(c, {154, 5, 358, 54}, "SLOT", false);
  SlotPanel(c, {154, 59, 358, 108}, "SLOT", true);
  SlotPanel(c, {154, 113, 358, 162}, "NOW", false);
  {
    CellScope s(c, {154, 167, 285, 216});
    Panel(c, {0, 0, 131, 49}, RGBA(200, 200, 200, 90), kWhite, 4, 2);
    c.TextBox({4, 3, 127, 22}, "RESULT", Bold(13), 0);
    c.FillRect({8, 23, 123, 24}, kSoft);
  }
  c.TextBox({294, 171, 324, 181}, "SAVE", Bold(9), 0);
  c.TextBox({332, 171, 363, 181}, "LOAD", Bold(9), 0);
  c.TextBox({294, 185, 332, 195}, "FAILED", Bold(9), 0);
  c.TextBox({294, 201, 354, 211}, "COMPLETE", Bold(9), 0);
  {
    CellScope s(c, {16, 276, 154, 304});
    c.FillRoundRect({0, 0, 138, 28}, 5, RGBA(255, 255, 255, 110));
    c.FrameRoundRect({0, 0, 138, 28}, 5, 2, kWhite);
  }
  FontDigits(c, [](int d) { return Rect{8 + 8 * d, 488, 16 + 8 * d, 498}; }, 10, Bold(11));
  // Solid corners: the connector lines sample a single texel at a corner of the picture.
  for (Rect r : {Rect{0, 0, 4, 4}, Rect{508, 0, 512, 4}, Rect{0, 508, 4, 512}, Rect{508, 508, 512, 512}})
    c.SetRect(r, kWhite);
  ctx.WritePng("picture/MainMenu.PNG", std::move(c), KeyMode::kBlack);
}

// Grid overlay tiled over the menu: a line on the top and left edges of each tile. The menu
// stretches a tile over 25 pixels, so a line two texels wide stays one pixel or more on screen
// (a single texel row falls between pixel centres and vanishes on some rows).
void DrawSquareLine(Context& ctx) {
  Canvas c(32, 32);
  c.SetRect({0, 0, 32, 2}, kWhite);
  c.SetRect({0, 2, 2, 32}, kWhite);
  ctx.WritePng("picture/SquareLine.PNG", std::move(c), KeyMode::kBlack);
}

// Scan-line band, stretched over the screen's width: bright in the middle.
void DrawScanLine(Context& ctx) {
  Canvas c(1, 8);
  const int alpha[8] = {40, 100, 170, 255, 255, 170, 100, 40};
  for (int y = 0; y < 8; ++y) c.Put(0, y, RGBA(255, 255, 255, alpha[y]));
  ctx.WritePng("picture/DegitalScreenLine.PNG", std::move(c), KeyMode::kBlack);
}

// ---------------------------------------------------------------------------------------------
// Plane selection
// ---------------------------------------------------------------------------------------------

// One portrait: 300 x 300 at (x, y), drawn a few texels larger because the screen samples up
// to texel 301.
void Portrait(Canvas& c, int x, int y, int kind) {
  CellScope s(c, {x - 2, y - 2, x + 304, y + 304});
  c.SetOrigin(x, y);
  c.VGradient({-2, -2, 304, 304}, RGBA(14, 30, 58), RGBA(46, 84, 128));
  for (int i = 0; i <= 300; i += 30) {
    c.FillRect({i, -2, i + 1, 304}, RGBA(120, 170, 220, 40));
    c.FillRect({-2, i, 304, i + 1}, RGBA(120, 170, 220, 40));
  }
  Glow(c, 150, 160, 170, RGBA(150, 200, 255, 70), 1.5f);
  if (kind >= kPlaneKindCount) {
    c.TextBox({20, 120, 280, 180}, "NO DATA", Bold(30, Align::kCenter, RGBA(150, 180, 210)));
    return;
  }
  auto outline = PlaneOutline(kind);
  auto shadow = PlaceOutline(outline, 162, 176, 118, -35);
  c.Polygons(shadow, RGBA(4, 10, 24, 120));
  auto body = PlaceOutline(outline, 150, 158, 118, -35);
  c.Polygons(body, RGBA(170, 182, 196));
  // Light from the upper left: a lighter inner copy.
  auto lit = PlaceOutline(outline, 148, 155, 110, -35);
  c.Polygons(lit, RGBA(208, 216, 226, 160));
  // Spine line.
  float a = -35 * kPi / 180;
  c.Line(150 + 105 * std::sin(a), 158 - 105 * std::cos(a), 150 - 100 * std::sin(a), 158 + 100 * std::cos(a),
         1.5f, RGBA(110, 120, 135, 200));
  char num[16];
  std::snprintf(num, sizeof num, "No.%02d", kind + 1);
  c.TextBox({8, 6, 110, 26}, num, Bold(14, Align::kLeft, RGBA(170, 210, 255)), 0);
  c.TextBox({8, 272, 292, 294}, PlaneRole(kind), Bold(12, Align::kRight, RGBA(170, 210, 255)), 0);
}

void DrawPortraits(Context& ctx) {
  for (int file = 0; file < 2; ++file) {
    Canvas c(1024, 1024);
    for (int i = 0; i < 9; ++i) {
      int kind = file * 9 + i;
      Portrait(c, 30 + 330 * (i % 3), 30 + 330 * (i / 3), kind);
    }
    ctx.WritePng(file == 0 ? "picture/plane_select01.PNG" : "picture/plane_select02.PNG", std::move(c),
                 KeyMode::kBlack);
  }
}

const char* const kRatingJp[5] = {"速度", "機動性", "対空", "対地", "防御"};
const char* const kRatingEn[5] = {"SPEED", "MOBILITY", "AIR", "GROUND", "DEFENSE"};

void DrawPlaneSelectObjects(Context& ctx) {
  Canvas c(1024, 1024);
  {
    // Title bar, drawn 1:1 at (0, 0)-(406, 78). The name plate of the shown plane lies over
    // it at (80, 20)-(329, 64): the bar leaves that slot empty and frames it.
    CellScope s(c, {5, 5, 411, 83});
    Panel(c, {0, 0, 406, 78}, kPanelFill, kWhite, 6, 2);
    c.TextBox({10, 2, 200, 18}, "PLANE SELECT", Bold(12, Align::kLeft), 0);
    c.TextBox({200, 2, 398, 18}, "出撃する機体を選択してください", Gothic(11, Align::kRight, kSoft), 0);
    c.FillRect({76, 17, 335, 68}, RGBA(255, 255, 255, 30));
    CornerBrackets(c, {76, 17, 335, 68}, 10, 2, kWhite);
    c.TextBox({8, 24, 72, 44}, "機体名", Gothic(13), 0);
    c.TextBox({8, 44, 72, 60}, "NAME", Bold(9, Align::kCenter, kSoft), 0);
    c.FillRect({339, 24, 340, 62}, kSoft);
    c.TextBox({342, 22, 402, 46}, "機体", Gothic(15), 0);
    c.TextBox({342, 44, 402, 66}, "選択", Gothic(15), 0);
  }
  {
    // Frame around the portrait window: the window is the frame inset by 4 texels.
    CellScope s(c, {117, 102, 425, 410});
    c.FrameRect({0, 0, 308, 308}, 4, RGBA(255, 255, 255, 200));
    CornerBrackets(c, {0, 0, 308, 308}, 36, 4, kWhite);
  }
  {
    // Rating panel: bars start at x 110 (80 texels for a rating of 100), values at 198..234.
    CellScope s(c, {444, 104, 704, 236});
    Panel(c, {0, 0, 260, 132}, kPanelFill, kWhite, 5, 2);
    for (int n = 0; n < 5; ++n) {
      int y = 10 + 24 * n;
      c.TextBox({6, y, 56, y + 17}, kRatingJp[n], Gothic(13, Align::kLeft), 0);
      c.TextBox({56, y, 106, y + 17}, kRatingEn[n], Bold(7, Align::kLeft, kSoft), 0);
      c.FillRect({110, y + 2, 190, y + 15}, RGBA(255, 255, 255, 40));
      c.FrameRect({110, y + 2, 190, y + 15}, 1, RGBA(255, 255, 255, 110));
    }
  }
  c.SetRect({22, 102, 40, 118}, kWhite);  // bar texel (30, 110)
  {
    // Arrow pointing left (the right one is drawn mirrored).
    CellScope s(c, {5, 500, 66, 581});
    c.Polygon({{3, 40.5f}, {40, 4}, {40, 24}, {58, 24}, {58, 57}, {40, 57}, {40, 77}}, kWhite);
  }
  FontDigits(c, [](int d) { return Rect{78 + 12 * d, 500, 88 + 12 * d, 515}; }, 10, Bold(15));
  ctx.WritePng("picture/PlaneSelect_Objects.PNG", std::move(c), KeyMode::kBlack);
}

// Big plane-name captions, row n at (5, 5 + 45n)-(254, 48 + 45n).
void DrawPlaneNames(Context& ctx) {
  Canvas c(1024, 1024);
  for (int n = 0; n < kPlaneKindCount; ++n) {
    CellScope s(c, {5, 5 + 45 * n, 254, 48 + 45 * n});
    c.TextBox({2, 1, 247, 29}, PlaneName(n), Bold(22, Align::kLeft), 1);
    c.FillRect({2, 30, 247, 31}, kSoft);
    c.TextBox({2, 31, 247, 43}, PlaneRole(n), Bold(9, Align::kLeft, kSoft), 1);
  }
  ctx.WritePng("picture/PlaneSelect_PlaneName001.PNG", std::move(c), KeyMode::kBlack);
}

void DrawListTab(Context& ctx, const char* path, const char* jp, const char* en) {
  Canvas c(256, 32);
  c.Polygon({{1, 31}, {1, 8}, {9, 1}, {191, 1}, {191, 31}}, RGBA(255, 255, 255, 70));
  c.FrameRect({1, 30, 191, 32}, 2, kWhite);
  c.Line(1.5f, 31, 1.5f, 8, 2, kWhite);
  c.Line(1.5f, 8, 9, 1.5f, 2, kWhite);
  c.Line(9, 1.5f, 191, 1.5f, 2, kWhite);
  c.Line(190.5f, 1.5f, 190.5f, 31, 2, kWhite);
  c.TextBox({10, 2, 110, 30}, jp, Gothic(16, Align::kLeft), 0);
  c.TextBox({110, 2, 186, 30}, en, Bold(10, Align::kRight, kSoft), 0);
  ctx.WritePng(path, std::move(c), KeyMode::kBlack);
}

void DrawHint(Context& ctx) {
  {
    Canvas c(128, 64);
    c.TextBox({0, 0, 80, 20}, "Fキーで", Gothic(15), 0);
    c.TextBox({0, 20, 80, 40}, "リスト切替", Gothic(15), 0);
    ctx.WritePng("picture/PlaneSelect_PSPPText.png", std::move(c), KeyMode::kBlack);
  }
  {
    // Pointer from the hint to the tab below; drawn flipped for the tab above.
    Canvas c(32, 64);
    c.Line(16, 4, 16, 46, 4, kWhite);
    c.Line(16, 5, 28, 5, 4, kWhite);
    c.Polygon({{4, 44}, {28, 44}, {16, 62}}, kWhite);
    ctx.WritePng("picture/PlaneSelect_PSPPPointer.png", std::move(c), KeyMode::kBlack);
  }
}

// ---------------------------------------------------------------------------------------------
// Debriefing
// ---------------------------------------------------------------------------------------------

// Replay ground (0, 0)-(500, 500): a map-like grid of fields.
void DrawDebriefingGround(Context& ctx) {
  Canvas c(512, 512);
  c.Shade({0, 0, 512, 512}, [](float x, float y) {
    int cx = static_cast<int>(x) / 50, cy = static_cast<int>(y) / 50;
    float h = Hash01(cx, cy, 3);
    float n = Fbm(x / 30, y / 30, 9, 3);
    Rgba col = Mix(RGBA(34, 62, 40), RGBA(60, 96, 58), h * 0.6f + n * 0.4f);
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix % 50 == 0 || iy % 50 == 0) col = RGBA(110, 150, 110);
    return col;
  });
  ctx.WritePng("picture/DB_Surfase.PNG", std::move(c), KeyMode::kBlack);
}

void DrawDebriefingPanel(Context& ctx) {
  Canvas c(1024, 1024);
  constexpr Rgba kGreen = RGBA(170, 240, 180);
  c.TextBox({5, 5, 259, 29}, "Enterキーでメニューへ進む", Gothic(17, Align::kCenter, kGreen), 1);
  c.TextBox({5, 490, 324, 514}, "Cキーを押している間は早送り", Gothic(17, Align::kCenter, kGreen), 1);
  {
    // Wreck mark on the replay ground.
    CellScope s(c, {5, 40, 54, 89});
    c.Ring(24.5f, 24.5f, 19, 23, RGBA(255, 130, 90));
    c.Line(11, 11, 38, 38, 5, RGBA(255, 130, 90));
    c.Line(38, 11, 11, 38, 5, RGBA(255, 130, 90));
  }
  {
    // Panel drawn at (41.5, 38): results on the left (captions at x 18, values from x 58),
    // the kill table on the right (names at x 238, counts at 408, scores at 478, rows from 32).
    CellScope s(c, {10, 100, 569, 485});
    Panel(c, {0, 0, 559, 385}, RGBA(10, 44, 22, 225), RGBA(130, 230, 150), 8, 2);
    c.FillRect({228, 10, 230, 375}, RGBA(130, 230, 150, 160));
    for (int y : {58, 118, 178, 238}) c.FillRect({14, y, 220, y + 1}, RGBA(130, 230, 150, 110));
    c.TextBox({238, 8, 400, 28}, "撃墜  DESTROYED", Gothic(13, Align::kLeft, kGreen), 0);
    c.TextBox({400, 8, 470, 28}, "COUNT", Bold(9, Align::kCenter, kGreen), 0);
    c.TextBox({470, 8, 550, 28}, "SCORE", Bold(9, Align::kCenter, kGreen), 0);
    c.FillRect({236, 28, 548, 29}, RGBA(130, 230, 150, 110));
    c.TextBox({14, 300, 220, 330}, "MISSION RESULT", Bold(15, Align::kCenter, RGBA(130, 230, 150, 200)), 0);
    c.TextBox({14, 330, 220, 350}, "作戦結果", Gothic(13, Align::kCenter, RGBA(130, 230, 150, 200)), 0);
  }
  FontDigits(c, [](int d) { return Rect{10 * d + 5, 525, 10 * d + 13, 537}; }, 11, Bold(13));
  // Minus sign after the separator, for a negative reward or money.
  c.FillRect({116, 530, 122, 532}, kWhite);
  c.TextBox({5, 540, 51, 564}, "TIME", Bold(14, Align::kLeft, kGreen), 1);
  c.TextBox({55, 540, 171, 564}, "SCORE", Bold(14, Align::kLeft, kGreen), 1);
  c.TextBox({5, 566, 77, 590}, "REWARD", Bold(14, Align::kLeft, kGreen), 1);
  c.TextBox({81, 566, 166, 590}, "MONEY", Bold(14, Align::kLeft, kGreen), 1);
  ctx.WritePng("picture/DB_Show.PNG", std::move(c), KeyMode::kBlack);
}

// ---------------------------------------------------------------------------------------------
// Briefing
// ---------------------------------------------------------------------------------------------

void DrawBriefing(Context& ctx) {
  Canvas c(1024, 1024);
  {
    CellScope s(c, {5, 5, 268, 83});
    c.TextBox({6, 2, 257, 50}, "BRIEFING", Bold(40, Align::kLeft), 0);
    c.FillRect({6, 52, 257, 54}, kWhite);
    c.TextBox({6, 56, 257, 76}, "ブリーフィング", Gothic(16, Align::kLeft, kSoft), 0);
  }
  Button(c, {5, 297, 92, 326}, "最初へ", "FIRST PAGE");
  Button(c, {5, 331, 92, 360}, "次へ", "NEXT PAGE");
  Button(c, {5, 365, 92, 394}, "出撃", "START");
  {
    CellScope s(c, {5, 400, 539, 500});
    c.FrameRoundRect({0, 0, 534, 100}, 6, 1.5f, RGBA(255, 255, 255, 170));
    CornerBrackets(c, {0, 0, 534, 100}, 18, 3, kWhite);
  }
  {
    // Backdrop behind the title, cut at its lower right corner.
    CellScope s(c, {5, 510, 294, 611});
    c.Polygon({{0, 0}, {289, 0}, {289, 72}, {260, 101}, {0, 101}}, RGBA(255, 255, 255, 190));
    c.Line(0, 97, 258, 97, 2, kWhite);
    c.Line(258, 97, 286, 70, 2, kWhite);
  }
  {
    // Lower left panel; its rows 750..860 are also the lower band, stretched across the
    // screen, so they hold only horizontal detail.
    CellScope s(c, {5, 710, 155, 860});
    c.FillRect({0, 0, 150, 150}, RGBA(255, 255, 255, 180));
    c.FillRect({0, 0, 150, 3}, kWhite);
    for (int y = 44; y < 150; y += 4) c.FillRect({0, y, 150, y + 1}, RGBA(255, 255, 255, 215));
    c.FillRect({0, 40, 150, 42}, kWhite);
  }
  ctx.WritePng("picture/Briefing01.PNG", std::move(c), KeyMode::kBlack);
}

// "Next mission" caption of the mission-name card; only u 0..0.62 (158 texels) is shown. No
// colour key: the card adds it to the picture, so the background stays black.
void DrawNextMission(Context& ctx) {
  Canvas c(256, 32, RGBA(0, 0, 0, 255));
  TextStyle st = Bold(19, Align::kLeft, RGBA(210, 255, 220));
  st.spacing = 1;
  c.TextBox({2, 2, 156, 26}, "NEXT MISSION", st, 1);
  c.HGradient({4, 27, 156, 29}, RGBA(120, 220, 140), RGBA(20, 60, 30));
  ctx.WritePng("picture/MissionName_NextMission.png", std::move(c), KeyMode::kNone);
}

// ---------------------------------------------------------------------------------------------
// Shop
// ---------------------------------------------------------------------------------------------

void DrawShop(Context& ctx) {
  Canvas c(512, 512);
  FontDigits(c, [](int d) { return Rect{5 + 12 * d, 5, 15 + 12 * d, 20}; }, 10, Bold(15));
  {
    // Rating panel at (5, 343): labels left of the chart (centre 145, 65, radius 60), values
    // at 193..229, rows 24 apart from 11.
    CellScope s(c, {5, 27, 265, 159});
    Panel(c, {0, 0, 260, 132}, kPanelFill, kWhite, 5, 2);
    for (int k = 0; k < 5; ++k) {
      int y = 11 + 24 * k;
      c.TextBox({6, y, 80, y + 15}, kRatingJp[k], Gothic(13, Align::kLeft), 0);
      c.FillRect({190, y + 15, 234, y + 16}, kSoft);
    }
    c.Ring(145, 65, 59, 60.5f, RGBA(255, 255, 255, 90));
  }
  {
    // Money panel at (270, 380): rows at 15, 40, 65; digits from x 127.
    CellScope s(c, {5, 165, 265, 260});
    Panel(c, {0, 0, 260, 95}, kPanelFill, kWhite, 5, 2);
    const char* jp[] = {"所持金", "価格", "残金"};
    const char* en[] = {"MONEY", "PRICE", "BALANCE"};
    for (int k = 0; k < 3; ++k) {
      int y = 15 + 25 * k;
      c.TextBox({8, y, 62, y + 15}, jp[k], Gothic(13, Align::kLeft), 0);
      c.TextBox({62, y, 122, y + 15}, en[k], Bold(8, Align::kLeft, kSoft), 0);
    }
    c.FillRect({122, 59, 252, 60}, kSoft);
  }
  Button(c, {5, 268, 65, 302}, "購入", "BUY");
  Button(c, {72, 268, 132, 302}, "戻る", "QUIT");
  // The rating chart samples texel (70, 10), inside the cell of digit 5: it must be white.
  c.SetRect({70, 10, 71, 11}, kWhite);
  ctx.WritePng("picture/Shop01.PNG", std::move(c), KeyMode::kBlack);
}

void DrawShopNameFrame(Context& ctx) {
  Canvas c(256, 64);
  Panel(c, {1, 1, 255, 63}, RGBA(255, 255, 255, 45), kWhite, 6, 2);
  c.TextBox({8, 2, 120, 12}, "NAME  機体名", Gothic(9, Align::kLeft, kSoft), 0);
  CornerBrackets(c, {1, 1, 255, 63}, 12, 3, kWhite);
  ctx.WritePng("picture/ShopPlaneNameFrame.PNG", std::move(c), KeyMode::kBlack);
}

// ---------------------------------------------------------------------------------------------
// Network screens
// ---------------------------------------------------------------------------------------------

// Connection badge labels (42 x 10 at x 9..51, y 13 + 12s) and the node icon.
void DrawOnlineLogo(Context& ctx) {
  {
    Canvas c(64, 64);
    const char* labels[] = {"OFFLINE", "ONLINE", "CONNECT"};
    for (int s = 0; s < 3; ++s) c.TextBox({9, 13 + 12 * s, 51, 23 + 12 * s}, labels[s], Bold(9), 0);
    ctx.WritePng("picture/OnlineLogo.png", std::move(c), KeyMode::kBlack);
  }
  {
    Canvas c(64, 64);
    Glow(c, 32, 32, 31, RGBA(255, 255, 255, 120), 1.5f);
    c.Ring(32, 32, 18, 23, kWhite);
    c.Circle(32, 32, 10, kWhite);
    ctx.WritePng("picture/OnlineLogo2.png", std::move(c), KeyMode::kBlack);
  }
}

void DrawLogin(Context& ctx) {
  Canvas c(512, 512);
  struct Label {
    Rect r;
    const char* jp;
  };
  const Label labels[] = {
      {{6, 6, 102, 32}, "クライアント"}, {{6, 44, 102, 70}, "サーバー"}, {{6, 82, 102, 108}, "アドレス"},
      {{6, 120, 102, 146}, "ポート"},    {{6, 158, 102, 184}, "名前"},    {{6, 196, 102, 222}, "決定"},
      {{6, 234, 102, 260}, "取消"},
  };
  for (const Label& l : labels) {
    Panel(c, l.r, RGBA(255, 255, 255, 40), RGBA(255, 255, 255, 170), 3, 1);
    c.TextBox(l.r, l.jp, Gothic(16), 3);
  }
  {
    CellScope s(c, {6, 272, 113, 308});
    c.FillRoundRect({0, 0, 107, 36}, 6, RGBA(255, 255, 255, 90));
    c.FrameRoundRect({0, 0, 107, 36}, 6, 3, kWhite);
  }
  {
    // Title, drawn in white.
    CellScope s(c, {116, 6, 326, 60});
    c.TextBox({2, 0, 208, 36}, "NETWORK", Bold(32, Align::kCenter, RGBA(170, 220, 255)), 0);
    c.FillRect({10, 37, 200, 39}, RGBA(120, 180, 255));
    c.TextBox({2, 39, 208, 54}, "ネットワーク対戦", Gothic(13, Align::kCenter, RGBA(220, 235, 255)), 0);
  }
  {
    // Up arrow of the lobby (drawn flipped for down).
    CellScope s(c, {372, 7, 399, 25});
    c.Polygon({{13.5f, 1}, {26, 17}, {1, 17}}, kWhite);
  }
  {
    // Briefing panel at (350, 70): the decided settings stand at x 100, y 6 / 24 / 40.
    CellScope s(c, {128, 144, 415, 207});
    Panel(c, {0, 0, 287, 63}, kPanelFill, kWhite, 4, 2);
    const char* rows[] = {"使用機種", "特殊兵装", "僚機機種"};
    for (int k = 0; k < 3; ++k) c.TextBox({8, 5 + 17 * k, 96, 21 + 17 * k}, rows[k], Gothic(12, Align::kLeft), 0);
    c.FillRect({96, 6, 97, 57}, kSoft);
  }
  {
    // Statistics frame at (400, 290): bars at x 70, rows y 7 + 16k, 11 high.
    CellScope s(c, {128, 224, 319, 313});
    Panel(c, {0, 0, 191, 89}, kPanelFill, kWhite, 4, 2);
    for (int k = 0; k < 5; ++k) {
      c.TextBox({6, 6 + 16 * k, 66, 19 + 16 * k}, kRatingJp[k], Gothic(11, Align::kLeft), 0);
      c.FillRect({70, 7 + 16 * k, 182, 18 + 16 * k}, RGBA(255, 255, 255, 35));
    }
  }
  {
    // Entry stamp, drawn tilted.
    CellScope s(c, {290, 332, 358, 372});
    c.FrameRoundRect({1, 1, 67, 39}, 5, 3, kWhite);
    c.FrameRoundRect({5, 5, 63, 35}, 3, 1, kWhite);
    c.TextBox({5, 5, 63, 35}, "参加", Gothic(20), 1);
  }
  {
    // "Recruiting" label shown while a mission is offered.
    CellScope s(c, {175, 345, 282, 372});
    Panel(c, {0, 0, 107, 27}, RGBA(255, 255, 255, 60), kWhite, 4, 1.5f);
    c.TextBox({0, 0, 107, 27}, "参加者募集中", Gothic(15), 2);
  }
  {
    // Mission panel at (5, 5), behind the mission settings.
    CellScope s(c, {175, 377, 506, 505});
    Panel(c, {0, 0, 331, 128}, kPanelFill, kWhite, 6, 2);
    c.TextBox({8, 3, 200, 20}, "MISSION  ミッション設定", Gothic(12, Align::kLeft), 0);
    c.FillRect({8, 20, 322, 21}, kSoft);
  }
  c.SetRect({506, 0, 512, 6}, kWhite);  // solid texels (508, 1)-(510, 3)
  ctx.WritePng("picture/Login.png", std::move(c), KeyMode::kBlack);
}

// Team badge: plate (4, 4)-(70, 28) with room for the digit at +44, digits k at (4 + 18k, 32).
void DrawTeam(Context& ctx) {
  Canvas c(256, 64);
  {
    CellScope s(c, {4, 4, 70, 28});
    Panel(c, {0, 0, 66, 24}, RGBA(255, 255, 255, 60), kWhite, 4, 1.5f);
    c.TextBox({2, 0, 43, 24}, "TEAM", Bold(11), 1);
  }
  FontDigits(c, [](int k) { return Rect{4 + 18 * k, 32, 22 + 18 * k, 50}; }, 10, Bold(16));
  ctx.WritePng("picture/NW_Team.PNG", std::move(c), KeyMode::kBlack);
}

// Chat frame corner piece (1, 1)-(9, 9): the top-left corner of a rounded frame. Its last column
// is the top edge and its last row the left edge when the piece is stretched.
void DrawChat(Context& ctx) {
  {
    Canvas c(512, 512);
    CellScope s(c, {0, 0, 12, 12});
    c.FillRoundRect({1, 1, 40, 40}, 5, RGBA(255, 255, 255, 70));
    c.FrameRoundRect({1, 1, 40, 40}, 5, 2.5f, kWhite);
    ctx.WritePng("picture/Chat.png", std::move(c), KeyMode::kBlack);
  }
  {
    Canvas c(1, 32);
    const int alpha[8] = {150, 90, 60, 40, 40, 60, 90, 150};
    for (int y = 0; y < 32; ++y) c.Put(0, y, RGBA(255, 255, 255, alpha[y % 8]));
    ctx.WritePng("picture/Chat2.png", std::move(c), KeyMode::kBlack);
  }
}

}  // namespace

void GenerateScreenPictures(Context& ctx) {
  DrawTitle(ctx);
  DrawTitleMenu(ctx);
  DrawMainMenu(ctx);
  DrawSquareLine(ctx);
  DrawScanLine(ctx);
  DrawPortraits(ctx);
  DrawPlaneSelectObjects(ctx);
  DrawPlaneNames(ctx);
  DrawListTab(ctx, "picture/PlaneSelect_BodyPos.png", "所有機体", "OWNED");
  DrawListTab(ctx, "picture/PlaneSelect_BodyPro.png", "支給機体", "PROVIDED");
  DrawHint(ctx);
  ctx.Async([c = &ctx] { DrawDebriefingGround(*c); });  // no text: drawn on a worker
  DrawDebriefingPanel(ctx);
  DrawBriefing(ctx);
  DrawNextMission(ctx);
  DrawShop(ctx);
  DrawShopNameFrame(ctx);
  DrawOnlineLogo(ctx);
  DrawLogin(ctx);
  DrawTeam(ctx);
  DrawChat(ctx);
}

}  // namespace assetgen
