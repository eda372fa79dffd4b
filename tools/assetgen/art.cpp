#include "art.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const char* const kPlaneNames[kPlaneKindCount] = {
    "A-10A THUNDERBOLT II", "F-117A STEALTH", "F-22 RAPTOR",    "X-29",
    "SU-27 SEA FLANKER",    "MIRAGE 2000C",   "SR-71A",         "B777-200",
    "C-1",                  "SU-47 BERKUT",   "JAS 39A GRIPEN", "AV-8B HARRIER II",
};

const char* const kPlaneRoles[kPlaneKindCount] = {
    "ATTACKER",       "STEALTH ATTACKER", "AIR SUPERIORITY FIGHTER", "EXPERIMENTAL",
    "CARRIER FIGHTER", "MULTIROLE FIGHTER", "RECONNAISSANCE",          "AIRLINER",
    "TRANSPORT",       "EXPERIMENTAL",      "MULTIROLE FIGHTER",       "V/STOL ATTACKER",
};

// A wing-like surface: root at the fuselage side, tip at the span; y of leading and trailing
// edges at the root and at the tip.
struct Surface {
  float span = 0, root_le = 0, root_te = 0, tip_le = 0, tip_te = 0;
};

struct PlaneSpec {
  float fuse_w;     // half width of the fuselage
  float nose;       // fraction of the length the nose takes to reach full width
  Surface wing, tail, canard;
  float pod_x = 0, pod_w = 0, pod_y0 = 0, pod_y1 = 0;  // engine pods, both sides
};

const PlaneSpec kSpecs[kPlaneKindCount] = {
    // A-10A: straight wing, engines high on the rear fuselage, wide tailplane.
    {0.10f, 0.15f, {0.98f, -0.06f, 0.18f, -0.02f, 0.10f}, {0.38f, 0.72f, 0.88f, 0.77f, 0.88f}, {},
     0.19f, 0.075f, 0.30f, 0.66f},
    // F-117A: handled as a faceted outline below.
    {0.10f, 0.3f, {}, {}, {}},
    // F-22: diamond wing, tailplanes close behind it.
    {0.13f, 0.30f, {0.64f, -0.16f, 0.50f, 0.32f, 0.46f}, {0.44f, 0.60f, 0.92f, 0.82f, 0.94f}, {}},
    // forward-swept wing, large canards.
    {0.10f, 0.25f, {0.64f, 0.10f, 0.42f, -0.12f, 0.04f}, {0.16f, 0.80f, 0.98f, 0.92f, 0.98f},
     {0.34f, -0.30f, -0.05f, -0.16f, -0.06f}},
    // SU-27 sea variant: swept wing with root extensions, canards, wide-set engines.
    {0.11f, 0.22f, {0.76f, -0.30f, 0.46f, 0.30f, 0.42f}, {0.50f, 0.62f, 0.92f, 0.82f, 0.94f},
     {0.26f, -0.40f, -0.25f, -0.31f, -0.25f}, 0.14f, 0.07f, -0.10f, 0.95f},
    // Mirage 2000C: pure delta.
    {0.10f, 0.30f, {0.64f, -0.32f, 0.80f, 0.74f, 0.82f}, {}, {}},
    // SR-71A: long slim body, delta with the engines at mid span.
    {0.07f, 0.40f, {0.56f, -0.30f, 0.96f, 0.74f, 0.92f}, {}, {}, 0.30f, 0.075f, -0.25f, 1.0f},
    // B777-200: airliner, swept wing, engines forward of it.
    {0.075f, 0.10f, {1.00f, -0.14f, 0.22f, 0.34f, 0.44f}, {0.34f, 0.72f, 0.94f, 0.90f, 0.99f}, {},
     0.33f, 0.055f, -0.30f, -0.04f},
    // C-1: transport, slightly swept high wing, T-tail.
    {0.095f, 0.12f, {1.00f, -0.16f, 0.12f, 0.02f, 0.17f}, {0.40f, 0.74f, 0.90f, 0.84f, 0.92f}, {},
     0.32f, 0.05f, -0.34f, -0.06f},
    // SU-47: forward-swept wing with canards and tailplanes.
    {0.11f, 0.22f, {0.76f, 0.02f, 0.52f, -0.26f, -0.06f}, {0.40f, 0.70f, 0.95f, 0.90f, 0.98f},
     {0.28f, -0.38f, -0.20f, -0.27f, -0.20f}},
    // JAS 39A: delta with close-coupled canards.
    {0.10f, 0.28f, {0.60f, -0.06f, 0.74f, 0.56f, 0.72f}, {}, {0.30f, -0.34f, -0.16f, -0.21f, -0.15f}},
    // AV-8B: shoulder wing, big intakes.
    {0.12f, 0.20f, {0.64f, -0.02f, 0.40f, 0.30f, 0.44f}, {0.34f, 0.75f, 0.93f, 0.88f, 0.96f}, {},
     0.17f, 0.07f, -0.50f, 0.10f},
};

void AddSurface(std::vector<Poly>& out, const Surface& s, float root_x) {
  if (s.span <= 0) return;
  for (int side : {-1, 1}) {
    out.push_back({{side * root_x, s.root_le}, {side * s.span, s.tip_le}, {side * s.span, s.tip_te},
                   {side * root_x, s.root_te}});
  }
}

std::vector<Poly> Fuselage(float fw, float nose) {
  Poly right;
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    float t = static_cast<float>(i) / kSteps;  // 0 nose, 1 tail
    float w = fw * std::min(1.0f, std::pow(t / nose, 0.6f));
    if (t > 0.85f) w *= 1.0f - 0.45f * (t - 0.85f) / 0.15f;
    right.push_back({w, -1.0f + 2.0f * t});
  }
  Poly p;
  p.push_back({0, -1});
  for (size_t i = 1; i < right.size(); ++i) p.push_back(right[i]);
  for (size_t i = right.size(); i-- > 1;) p.push_back({-right[i].x, right[i].y});
  return {p};
}

}  // namespace

const char* PlaneName(int kind) {
  return kind >= 0 && kind < kPlaneKindCount ? kPlaneNames[kind] : "UNKNOWN";
}

const char* PlaneRole(int kind) {
  return kind >= 0 && kind < kPlaneKindCount ? kPlaneRoles[kind] : "";
}

std::vector<Poly> PlaneOutline(int kind) {
  kind = std::clamp(kind, 0, kPlaneKindCount - 1);
  if (kind == 1) {
    // Faceted arrowhead with a saw-tooth trailing edge and the two tail fins.
    Poly right = {{0, -1}, {0.96f, 0.50f}, {0.80f, 0.62f}, {0.44f, 0.46f}, {0.34f, 0.92f}, {0.14f, 0.74f},
                  {0, 0.80f}};
    Poly p = right;
    for (size_t i = right.size() - 1; i-- > 1;) p.push_back({-right[i].x, right[i].y});
    return {p, {{0.14f, 0.55f}, {0.42f, 0.90f}, {0.34f, 0.96f}, {0.10f, 0.70f}},
            {{-0.14f, 0.55f}, {-0.10f, 0.70f}, {-0.34f, 0.96f}, {-0.42f, 0.90f}}};
  }
  const PlaneSpec& s = kSpecs[kind];
  std::vector<Poly> out = Fuselage(s.fuse_w, s.nose);
  AddSurface(out, s.wing, s.fuse_w * 0.5f);
  AddSurface(out, s.tail, s.fuse_w * 0.4f);
  AddSurface(out, s.canard, s.fuse_w * 0.5f);
  if (s.pod_w > 0) {
    for (int side : {-1, 1}) {
      float x = side * s.pod_x, w = s.pod_w;
      out.push_back({{x - w * 0.6f, s.pod_y0}, {x + w * 0.6f, s.pod_y0}, {x + w, s.pod_y0 + 0.06f},
                     {x + w, s.pod_y1}, {x - w, s.pod_y1}, {x - w, s.pod_y0 + 0.06f}});
    }
  }
  if (kind == 6) {
    // Chines along the forward body.
    out.push_back({{0, -0.95f}, {0.20f, -0.25f}, {0.10f, 0.10f}, {-0.10f, 0.10f}, {-0.20f, -0.25f}});
  }
  return out;
}

std::vector<Poly> PlaceOutline(const std::vector<Poly>& outline, float cx, float cy, float half,
                               float deg) {
  float a = deg * 3.14159265f / 180.0f;
  float ca = std::cos(a), sa = std::sin(a);
  std::vector<Poly> out;
  for (const Poly& p : outline) {
    Poly q;
    for (const Pt& v : p) {
      float x = v.x * half, y = v.y * half;
      q.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
    }
    out.push_back(std::move(q));
  }
  return out;
}

void Panel(Canvas& c, Rect r, Rgba fill, Rgba border, float radius, float thickness) {
  c.FillRoundRect(r, radius, fill);
  if (thickness > 0) c.FrameRoundRect(r, radius, thickness, border);
}

void CornerBrackets(Canvas& c, Rect r, int len, int t, Rgba color) {
  c.FillRect({r.x0, r.y0, r.x0 + len, r.y0 + t}, color);
  c.FillRect({r.x0, r.y0 + t, r.x0 + t, r.y0 + len}, color);
  c.FillRect({r.x1 - len, r.y0, r.x1, r.y0 + t}, color);
  c.FillRect({r.x1 - t, r.y0 + t, r.x1, r.y0 + len}, color);
  c.FillRect({r.x0, r.y1 - t, r.x0 + len, r.y1}, color);
  c.FillRect({r.x0, r.y1 - len, r.x0 + t, r.y1 - t}, color);
  c.FillRect({r.x1 - len, r.y1 - t, r.x1, r.y1}, color);
  c.FillRect({r.x1 - t, r.y1 - len, r.x1, r.y1 - t}, color);
}

void FontDigits(Canvas& c, const std::function<Rect(int)>& cell, int count, TextStyle st,
                const char* sep) {
  for (int d = 0; d < count; ++d) {
    std::string s = d < 10 ? std::string(1, static_cast<char>('0' + d)) : std::string(sep);
    c.TextBox(cell(d), s, st, 0);
  }
}

void SegmentDigit(Canvas& c, Rect cell, int digit, Rgba color) {
  // Segments a..g as bits 0..6: top, upper right, lower right, bottom, lower left, upper left,
  // middle.
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  int bits = kSegments[std::clamp(digit, 0, 9)];
  int w = cell.w(), h = cell.h();
  int x0 = cell.x0 + (w >= 9 ? 1 : 0), x1 = x0 + std::min(w, 7) - 1;  // inclusive columns
  int y0 = cell.y0, y1 = cell.y0 + h - 1;
  int t = 2;
  int ym = y0 + (h - t) / 2;  // first row of the middle bar
  auto bar = [&](int ax, int ay, int bx, int by) { c.SetRect({ax, ay, bx + 1, by + 1}, color); };
  if (digit == 1) {
    // A centred stem with a flag reads better than the right-hand segments alone.
    int sx = (x0 + x1) / 2;
    bar(sx, y0, sx + 1, y1);
    bar(sx - 2, y0 + 1, sx - 1, y0 + 2);
    return;
  }
  if (bits & 0x01) bar(x0, y0, x1, y0 + t - 1);
  if (bits & 0x02) bar(x1 - t + 1, y0, x1, ym + t - 1);
  if (bits & 0x04) bar(x1 - t + 1, ym, x1, y1);
  if (bits & 0x08) bar(x0, y1 - t + 1, x1, y1);
  if (bits & 0x10) bar(x0, ym, x0 + t - 1, y1);
  if (bits & 0x20) bar(x0, y0, x0 + t - 1, ym + t - 1);
  if (bits & 0x40) bar(x0, ym, x1, ym + t - 1);
}

void Glow(Canvas& c, float cx, float cy, float r, Rgba color, float power) {
  Rect box{static_cast<int>(std::floor(cx - r)), static_cast<int>(std::floor(cy - r)),
           static_cast<int>(std::ceil(cx + r)), static_cast<int>(std::ceil(cy + r))};
  c.Shade(box, [&](float x, float y) {
    float d = std::hypot(x - cx, y - cy) / r;
    if (d >= 1) return kTransparent;
    float a = std::pow(1 - d, power);
    return WithAlpha(color, static_cast<int>(std::lround(color.a * a)));
  });
}

}  // namespace assetgen
