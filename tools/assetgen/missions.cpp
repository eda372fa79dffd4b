// The mission directories DataFile/MissionNNN, from our sources in data/missions/MissionNNN:
//   - every .txt data file, without our '#' comment lines, converted from UTF-8 to CP932;
//   - the terrain files MapAlt.txt, MapTexNo.txt and MapTexSetNo.txt, from the terrain design
//     that Terrain.txt names (terrain_design.h);
//   - BriefingMap001.PNG, the 512 x 512 map of the whole area the briefing lays its plane
//     markers on (u = x / 160000, v = 1 - z / 160000), with the route of CPUPattern02: red for
//     an enemy's route, blue when BriefingMap.txt says it is a friend's (1 enemy, 0 friend);
//   - MissionName.png, the 512 x 512 mission-name card, from MissionName.txt.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"
#include "dx.h"
#include "files.h"
#include "generators.h"
#include "terrain_design.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kArea = 160000.0f;  // the play area is 0..160000 on x and z

// Binary mode hands over the bytes as stored, so any CR stays in the text for StripComments to
// remove. When the file can't be opened, *out is left as it was.
bool ReadText(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The source without its comment lines (first non-blank character '#'), lines ended by "\n".
std::string StripComments(const std::string& s) {
  std::istringstream in(s);
  std::string line, out;
  while (std::getline(in, line)) {
    // getline has already taken the LF, so a CRLF source leaves a CR here. Dropping it gives the
    // output the same line ends whichever way the source was saved.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a '#' that comes first after blanks or tabs drops the line; one later in a line is kept
    // as data. Blank lines are kept too, so the data lines hold their spacing.
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') continue;
    out += line;
    out += '\n';
  }
  return out;
}

// The numbers of a source's lines, per line (comments left out).
std::vector<std::vector<float>> Numbers(const std::string& text) {
  std::vector<std::vector<float>> rows;
  std::istringstream in(StripComments(text));
  std::string line;
  while (std::getline(in, line)) {
    // Reading stops at the first token that isn't a number: "100 0 200 end 5" gives 100, 0, 200.
    std::istringstream ls(line);
    std::vector<float> row;
    float v;
    while (ls >> v) row.push_back(v);
    // Lines without numbers add no row, so a row's index is not its line number in the source.
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The briefing map: the whole area seen from above, north (high z) at the top.
Canvas BriefingMap(const TerrainFiles& t, const std::vector<std::vector<float>>& route, bool friendly) {
  constexpr int kSize = 512;
  // Later drawing covers earlier drawing, so the order is ground, grid, edge, route, arrow.
  Canvas c(kSize, kSize);
  static const Rgba kGround[5] = {RGBA(24, 56, 104), RGBA(78, 124, 64), RGBA(196, 184, 132),
                                  RGBA(150, 150, 156), RGBA(132, 120, 104)};
  c.Shade({0, 0, kSize, kSize}, [&](float px, float py) {
    const float x = px / kSize * kArea, z = (1.0f - py / kSize) * kArea;
    // The area is 320 cells of 500 units. The clamp to 319 keeps xi + 1 and zi + 1 at 320 or less:
    // z = 160000 gives 320, which becomes cell 319 with fz = 1, so the height comes wholly from
    // row 320.
    const int xi = std::clamp(static_cast<int>(x / 500.0f), 0, 319);
    const int zi = std::clamp(static_cast<int>(z / 500.0f), 0, 319);
    const float fx = x / 500.0f - xi, fz = z / 500.0f - zi;
    // Bilinear height: blend along x on the two rows of the cell, then blend those results along
    // z.
    const float h = (t.H(xi, zi) * (1 - fx) + t.H(xi + 1, zi) * fx) * (1 - fz) +
                    (t.H(xi, zi + 1) * (1 - fx) + t.H(xi + 1, zi + 1) * fx) * fz;
    // A texture tile covers two cells each way, so there are 160 x 160 tiles of 1000 units, stored
    // row by row with z as the row. Cell (5, 7) is in tile 3 * 160 + 2 = 482.
    const int tile = std::clamp(zi / 2, 0, 159) * 160 + std::clamp(xi / 2, 0, 159);
    const int s = t.TexSetNo[tile];
    // From 10000 up, the hundreds and thousands digits choose the ground; below that, the last two
    // digits do. So 10203 gives 102, then 2, while 3 gives 3. The clamp keeps the index inside the
    // five colours of kGround.
    const int ground = std::clamp((s >= 10000 ? (s / 100) % 100 : s) % 100, 0, 4);
    if (h <= 0.5f && ground == 0) {
      const float n = Fbm(px / 40.0f, py / 40.0f, 3, 3);
      return Mix(RGBA(18, 44, 88), RGBA(30, 66, 118), n);
    }
    // Higher ground is drawn lighter: the factor is 0.85 at height 0, 1.0 at 350 and 1.15 from 700
    // up.
    const float shade = 0.85f + 0.3f * std::min(1.0f, h / 700.0f);
    // Ground 0 that reaches this point stands above 0.5, so it takes the colour of entry 2 instead
    // of the blue used for low ground.
    const Rgba g = ground == 0 ? kGround[2] : kGround[ground];
    return RGBA(static_cast<int>(std::min(255.0f, g.r * shade)), static_cast<int>(std::min(255.0f, g.g * shade)),
                static_cast<int>(std::min(255.0f, g.b * shade)));
  });
  // A grid every 10000 units, brighter every 40000.
  for (int i = 0; i <= 16; ++i) {
    // 10000 units are 32 pixels, so the lines fall on whole pixels from 0 to 512.
    const float p = i * kSize / 16.0f;
    const Rgba col = i % 4 == 0 ? RGBA(180, 210, 240, 120) : RGBA(160, 190, 230, 50);
    c.Line(p, 0, p, kSize, 1.0f, col);
    c.Line(0, p, kSize, p, 1.0f, col);
  }
  // The play area's edge (warnings begin 30000 from the border).
  const float e0 = 30000.0f / kArea * kSize, e1 = 130000.0f / kArea * kSize;
  c.FrameRect({static_cast<int>(e0), static_cast<int>(e0), static_cast<int>(e1), static_cast<int>(e1)}, 2,
              RGBA(230, 200, 80, 150));
  // The route, dashed, with an arrow at its end.
  const Rgba routeColor = friendly ? RGBA(80, 170, 250, 230) : RGBA(230, 60, 50, 230);
  // World x and z to map pixels; z is flipped because pixel y grows downward, so z = 160000 lands
  // on y = 0.
  auto toPx = [](float x, float z) { return Pt{x / kArea * kSize, (1.0f - z / kArea) * kSize}; };
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    // A row needs x in column 0 and z in column 2. A shorter row drops both legs that touch it,
    // leaving a gap rather than joining its neighbours.
    if (route[i].size() < 3 || route[i + 1].size() < 3) continue;
    const Pt a = toPx(route[i][0], route[i][2]), b = toPx(route[i + 1][0], route[i + 1][2]);
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Dashes of 6 pixels with gaps of 4, started afresh on each leg. A 25 pixel leg gets 0-6,
    // 10-16 and 20-25, the last one cut by the min. Two equal points give len 0, so the loop never
    // runs and nothing is divided by zero.
    for (float s = 0; s < len; s += 10) {
      const float t0 = s / len, t1 = std::min(1.0f, (s + 6) / len);
      c.Line(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0, a.x + (b.x - a.x) * t1,
             a.y + (b.y - a.y) * t1, 2.5f, routeColor);
    }
  }
  if (route.size() >= 2) {
    // The arrow points along the route's run onto the island (its second-to-last leg).
    const auto& p = route[route.size() >= 3 ? route.size() - 3 : 0];
    const auto& q = route[route.size() - 2];
    if (p.size() >= 3 && q.size() >= 3) {
      const Pt a = toPx(p[0], p[2]), b = toPx(q[0], q[2]);
      const float ang = std::atan2(b.y - a.y, b.x - a.x);
      // The tip sits on q, with the two back corners 16 pixels behind it, 0.45 radians to either
      // side of the direction of travel.
      c.Polygon({b, {b.x - 16 * std::cos(ang - 0.45f), b.y - 16 * std::sin(ang - 0.45f)},
                 {b.x - 16 * std::cos(ang + 0.45f), b.y - 16 * std::sin(ang + 0.45f)}},
                routeColor);
    }
  }
  // North arrow.
  c.Polygon({{480, 20}, {470, 48}, {480, 42}, {490, 48}}, RGBA(240, 240, 240, 220));
  TextStyle n;
  n.face = Face::kSansBold;
  n.px = 16;
  n.color = RGBA(240, 240, 240, 230);
  c.Text(480, 66, "N", n);
  return c;
}

Canvas NameCard(const std::vector<std::string>& lines) {
  constexpr int kSize = 512;
  Canvas c(kSize, kSize);
  c.VGradient({0, 0, kSize, kSize}, RGBA(14, 26, 58), RGBA(40, 70, 120));
  // The noise varies only the alpha, which stays low: n = 0.5 gives 20.
  c.Shade({0, 0, kSize, kSize}, [](float x, float y) {
    const float n = Fbm(x / 60.0f, y / 60.0f, 41, 4);
    return RGBA(200, 220, 255, static_cast<int>(n * 40));
  });
  // The two bars frame the name and the line below it; the caption's box ends above the first bar.
  // Moving a bar means moving the text boxes with it.
  c.FillRect({0, 196, kSize, 200}, RGBA(230, 200, 90, 220));
  c.FillRect({0, 352, kSize, 356}, RGBA(230, 200, 90, 220));
  TextStyle cap;
  cap.face = Face::kSansBold;
  cap.px = 40;
  cap.spacing = 4;
  cap.color = RGBA(230, 200, 90);
  // The card's lines go by position: caption, name, then the smaller line. Missing ones are left
  // out, and lines after the third are not drawn.
  if (!lines.empty()) c.TextBox({20, 130, kSize - 20, 190}, lines[0], cap, 2);
  TextStyle name;
  name.face = Face::kGothic;
  name.px = 84;
  name.embolden = 2;
  name.color = RGBA(250, 250, 250);
  if (lines.size() > 1) c.TextBox({20, 206, kSize - 20, 306}, lines[1], name, 2);
  TextStyle en;
  en.face = Face::kSans;
  en.px = 26;
  en.spacing = 3;
  en.color = RGBA(200, 215, 240);
  if (lines.size() > 2) c.TextBox({20, 308, kSize - 20, 346}, lines[2], en, 2);
  return c;
}

void GenerateMission(Context& ctx, const fs::path& srcDir) {
  const std::string name = srcDir.filename().string();
  const std::string dir = "DataFile/" + name;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(srcDir))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  // Directory order is unspecified, so sorting keeps the order of writes and failure messages the
  // same on every run.
  std::sort(files.begin(), files.end());

  // Stays -1 until Terrain.txt gives a design; the check after the loop relies on that.
  int design = -1;
  // Without a BriefingMap.txt the route is drawn as an enemy's.
  bool friendlyRoute = false;
  std::vector<std::string> card;
  std::vector<std::vector<float>> route;
  for (const fs::path& f : files) {
    std::string text;
    if (!ReadText(f, &text)) {
      ctx.Fail("cannot read " + f.string());
      continue;
    }
    const std::string leaf = f.filename().string();
    // Terrain.txt, BriefingMap.txt and MissionName.txt only steer the generator: each branch ends
    // in continue, so they are not copied to the mission directory.
    if (leaf == "Terrain.txt") {
      const auto rows = Numbers(text);
      if (rows.size() == 1 && rows[0].size() == 1) design = static_cast<int>(rows[0][0]);
      else ctx.Fail(f.string() + ": the terrain file names one terrain design");
      continue;
    }
    if (leaf == "BriefingMap.txt") {
      const auto rows = Numbers(text);
      if (rows.size() == 1 && rows[0].size() == 1 && (rows[0][0] == 0 || rows[0][0] == 1))
        friendlyRoute = rows[0][0] == 0;
      else
        ctx.Fail(f.string() + ": the briefing-map file holds 1 (an enemy's route) or 0 (a friend's)");
      continue;
    }
    if (leaf == "MissionName.txt") {
      std::istringstream in(StripComments(text));
      std::string line;
      // Empty lines are skipped and hold no place, so the next line with text moves up into the
      // earlier position on the card.
      while (std::getline(in, line))
        if (!line.empty()) card.push_back(line);
      continue;
    }
    // No continue here: the route is kept for the map, and the file is still converted and written
    // like the other data files.
    if (leaf == "CPUPattern02.txt") route = Numbers(text);
    bool ok = true;
    const std::string cp932 = files::Utf8ToCp932(StripComments(text), &ok);
    if (!ok) ctx.Fail(f.string() + ": a character has no CP932 code");
    ctx.WriteFile(dir + "/" + leaf, std::vector<uint8_t>(cp932.begin(), cp932.end()));
  }

  // The data files are already written by now; this return leaves out the terrain files and both
  // images.
  if (design < 0) {
    ctx.Fail(srcDir.string() + ": no Terrain.txt naming the mission's terrain design");
    return;
  }
  WriteMissionTerrain(ctx, dir, design);
  // The map is drawn from the same design number as the terrain files, so the two must be changed
  // together.
  ctx.WritePng(dir + "/BriefingMap001.PNG", BriefingMap(DesignTerrain(design), route, friendlyRoute), KeyMode::kBlack);
  if (!card.empty()) ctx.WritePng(dir + "/MissionName.png", NameCard(card), KeyMode::kKeep);
}

}  // namespace

void GenerateMissions(Context& ctx) {
  const fs::path root = ctx.src() / "missions";
  std::error_code ec;
  // The error_code form reports a missing directory through ctx.Fail instead of throwing.
  if (!fs::is_directory(root, ec)) {
    ctx.Fail("no mission sources at " + root.string());
    return;
  }
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(root, ec)) {
    const std::string n = e.path().filename().string();
    // "Mission" plus three more characters, as in Mission001; the last three are not checked to be
    // digits. Other entries are passed over silently.
    if (e.is_directory() && n.size() == 10 && n.rfind("Mission", 0) == 0) dirs.push_back(e.path());
  }
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& d : dirs) GenerateMission(ctx, d);
}

}  // namespace assetgen
