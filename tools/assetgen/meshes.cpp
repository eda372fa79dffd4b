// The meshes of the data tree, as text `.x` files, with their skins: the twelve aircraft, the
// missile and the two bombs, the shop's display stand, and the ship, gun base and gun of the
// ground objects.
//
// Every mesh is built from a few solids: lofted bodies (elliptic sections along z), thin
// surfaces (wings, tails, fins: a six-point section at the root and at the tip), boxes and
// tubes. Conventions of the game's meshes: left-handed, +x right, +y up, +z forward, faces
// clockwise seen from outside (the winding is fixed from a point inside each solid), units of a
// metre, the origin at the object's position. The aircraft follow their kind's numbers: the
// right wing tip ends at WingTipPos, the nozzles at BurnerPos, the centre and wing pylons hang
// at WeaponPos_Center and at the wing pylon positions derived from WeaponPos_Wing, and nothing
// reaches below the gear contact height of -5.9.
//
// Aircraft skins are top views: u runs across the span, v from nose to tail over the mesh's
// extent, so camouflage, panel lines and insignia land on the wings and the spine.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "art.h"
#include "dx.h"
#include "generators.h"

namespace assetgen {

namespace {

// --- small vector maths (the game's own float routines, so every run writes the same bytes) ---

struct P3 {
  float x = 0, y = 0, z = 0;
};
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Len(P3 a) { return dx::Sqrt(Dot(a, a)); }
P3 Norm(P3 a) {
  const float l = Len(a);
  return l > 0 ? a * (1.0f / l) : P3{0, 1, 0};
}
constexpr float kPi = 3.14159265f;

// --- the mesh and its `.x` text ---

struct XMat {
  float r, g, b, a;
  float power;
  float sr, sg, sb;
  float er, eg, eb;
  std::string name, texture;
};

// How texture coordinates are made.
enum class UvMode {
  kTopView,  // u across x, v from the front (max z) to the back over the mesh's extent
  kBox,      // per face along its dominant axis, `uvScale` texture repeats per metre
};

class MeshOut {
 public:
  int Material(const XMat& m) {
    mats_.push_back(m);
    return static_cast<int>(mats_.size()) - 1;
  }
  int V(P3 p) {
    pos_.push_back(p);
    return static_cast<int>(pos_.size()) - 1;
  }
  // A convex polygon; its winding is turned so that it is clockwise seen from outside, with
  // `inside` a point behind it. Smooth faces share normals with the smooth faces around them;
  // flat faces keep their own.
  void Face(std::vector<int> idx, P3 inside, int mat, bool smooth) {
    std::vector<int> v;
    for (int i : idx)
      if (v.empty() || (Len(pos_[i] - pos_[v.back()]) > 1e-5f)) v.push_back(i);
    while (v.size() > 1 && Len(pos_[v.front()] - pos_[v.back()]) <= 1e-5f) v.pop_back();
    if (v.size() < 3) return;
    P3 n = FanNormal(v);
    if (Len(n) < 1e-7f) return;
    P3 c{0, 0, 0};
    for (int i : v) c = c + pos_[i];
    c = c * (1.0f / static_cast<float>(v.size()));
    if (Dot(n, c - inside) < 0) {
      std::vector<int> r(v.rbegin(), v.rend());
      v.swap(r);
      n = n * -1.0f;
    }
    faces_.push_back({v, mat, smooth, Norm(n)});
  }

  P3 Min() const { return ext(true); }
  P3 Max() const { return ext(false); }

  std::string Write(const std::string& name, UvMode mode, float uvScale) const {
    // Vertices: smooth faces share the position's vertex; flat faces get their own corners.
    std::vector<P3> vp, vn;
    std::vector<float> vu, vv;
    std::vector<int> smoothIndex(pos_.size(), -1);
    std::vector<P3> smoothNormal(pos_.size(), P3{0, 0, 0});
    for (const F& f : faces_)
      if (f.smooth)
        for (int i : f.v) smoothNormal[i] = smoothNormal[i] + f.n;
    const P3 lo = Min(), hi = Max();
    const float spanX = hi.x - lo.x > 0 ? hi.x - lo.x : 1, spanZ = hi.z - lo.z > 0 ? hi.z - lo.z : 1;
    auto uvOf = [&](P3 p, P3 n, float* u, float* v) {
      if (mode == UvMode::kTopView) {
        *u = (p.x - lo.x) / spanX;
        *v = (hi.z - p.z) / spanZ;
        return;
      }
      const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
      if (ay >= ax && ay >= az) {
        *u = p.x * uvScale;
        *v = -p.z * uvScale;
      } else if (ax >= az) {
        *u = p.z * uvScale;
        *v = -p.y * uvScale;
      } else {
        *u = p.x * uvScale;
        *v = -p.y * uvScale;
      }
    };
    std::vector<std::vector<int>> faceVerts;
    for (const F& f : faces_) {
      std::vector<int> out;
      for (int i : f.v) {
        if (f.smooth && smoothIndex[i] >= 0) {
          out.push_back(smoothIndex[i]);
          continue;
        }
        const P3 n = f.smooth ? Norm(smoothNormal[i]) : f.n;
        float u, v;
        uvOf(pos_[i], f.smooth ? n : f.n, &u, &v);
        vp.push_back(pos_[i]);
        vn.push_back(n);
        vu.push_back(u);
        vv.push_back(v);
        const int k = static_cast<int>(vp.size()) - 1;
        if (f.smooth) smoothIndex[i] = k;
        out.push_back(k);
      }
      faceVerts.push_back(out);
    }

    std::string s = "xof 0303txt 0032\n\n";
    char buf[256];
    for (const XMat& m : mats_) {
      std::snprintf(buf, sizeof buf,
                    "Material %s {\n  %.3f;%.3f;%.3f;%.3f;;\n  %.1f;\n  %.3f;%.3f;%.3f;;\n"
                    "  %.3f;%.3f;%.3f;;\n",
                    m.name.c_str(), m.r, m.g, m.b, m.a, m.power, m.sr, m.sg, m.sb, m.er, m.eg, m.eb);
      s += buf;
      if (!m.texture.empty()) s += "  TextureFilename {\n    \"" + m.texture + "\";\n  }\n";
      s += "}\n\n";
    }
    s += "Frame " + name + " {\n  FrameTransformMatrix {\n"
         "    1.000000,0.000000,0.000000,0.000000,\n    0.000000,1.000000,0.000000,0.000000,\n"
         "    0.000000,0.000000,1.000000,0.000000,\n    0.000000,0.000000,0.000000,1.000000;;\n  }\n\n";
    s += "  Mesh " + name + "Mesh {\n";
    std::snprintf(buf, sizeof buf, "    %zu;\n", vp.size());
    s += buf;
    for (size_t i = 0; i < vp.size(); ++i) {
      std::snprintf(buf, sizeof buf, "    %.4f;%.4f;%.4f;%s\n", vp[i].x, vp[i].y, vp[i].z,
                    i + 1 < vp.size() ? "," : ";");
      s += buf;
    }
    auto writeFaces = [&](std::string* out) {
      std::snprintf(buf, sizeof buf, "    %zu;\n", faceVerts.size());
      *out += buf;
      for (size_t f = 0; f < faceVerts.size(); ++f) {
        std::string line = "    " + std::to_string(faceVerts[f].size()) + ";";
        for (size_t k = 0; k < faceVerts[f].size(); ++k)
          line += (k ? "," : "") + std::to_string(faceVerts[f][k]);
        line += f + 1 < faceVerts.size() ? ";,\n" : ";;\n";
        *out += line;
      }
    };
    writeFaces(&s);
    s += "\n    MeshNormals {\n";
    std::snprintf(buf, sizeof buf, "    %zu;\n", vn.size());
    s += buf;
    for (size_t i = 0; i < vn.size(); ++i) {
      std::snprintf(buf, sizeof buf, "    %.5f;%.5f;%.5f;%s\n", vn[i].x, vn[i].y, vn[i].z,
                    i + 1 < vn.size() ? "," : ";");
      s += buf;
    }
    writeFaces(&s);
    s += "    }\n\n    MeshTextureCoords {\n";
    std::snprintf(buf, sizeof buf, "    %zu;\n", vu.size());
    s += buf;
    for (size_t i = 0; i < vu.size(); ++i) {
      std::snprintf(buf, sizeof buf, "    %.5f;%.5f;%s\n", vu[i], vv[i], i + 1 < vu.size() ? "," : ";");
      s += buf;
    }
    s += "    }\n\n    MeshMaterialList {\n";
    std::snprintf(buf, sizeof buf, "    %zu;\n    %zu;\n", mats_.size(), faces_.size());
    s += buf;
    for (size_t f = 0; f < faces_.size(); ++f) {
      std::snprintf(buf, sizeof buf, "    %d%s\n", faces_[f].mat, f + 1 < faces_.size() ? "," : ";");
      s += buf;
    }
    for (const XMat& m : mats_) s += "    {" + m.name + "}\n";
    s += "    }\n  }\n}\n";
    return s;
  }

 private:
  struct F {
    std::vector<int> v;
    int mat;
    bool smooth;
    P3 n;
  };
  P3 FanNormal(const std::vector<int>& v) const {
    P3 n{0, 0, 0};
    for (size_t i = 1; i + 1 < v.size(); ++i)
      n = n + Cross(pos_[v[i]] - pos_[v[0]], pos_[v[i + 1]] - pos_[v[0]]);
    return n;
  }
  P3 ext(bool lo) const {
    P3 r = pos_.empty() ? P3{} : pos_[0];
    for (const P3& p : pos_) {
      if (lo) {
        r.x = std::fmin(r.x, p.x), r.y = std::fmin(r.y, p.y), r.z = std::fmin(r.z, p.z);
      } else {
        r.x = std::fmax(r.x, p.x), r.y = std::fmax(r.y, p.y), r.z = std::fmax(r.z, p.z);
      }
    }
    return r;
  }
  std::vector<P3> pos_;
  std::vector<F> faces_;
  std::vector<XMat> mats_;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// --- solids ---

// One section of a lofted body: at z, centred on (cx, cy), half-width w, half-height h;
// boxy sections (box) have squarer shoulders. A section of zero size closes the body in a point.
struct Sec {
  float z, cy, w, h;
  bool box = false;
};

// A body lofted through its sections (front to back), closed by caps of `capMat`.
void Loft(MeshOut& m, const std::vector<Sec>& secs, float cx, int segs, int mat, int capFront,
          int capBack, bool smooth = true) {
  std::vector<std::vector<int>> rings;
  for (const Sec& s : secs) {
    std::vector<int> ring;
    for (int i = 0; i < segs; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
      float c = dx::Cos(a), sn = dx::Sin(a);
      if (s.box) {  // |c|^(1/2): a squarer section
        c = (c < 0 ? -1.0f : 1.0f) * dx::Sqrt(std::fabs(c));
        sn = (sn < 0 ? -1.0f : 1.0f) * dx::Sqrt(std::fabs(sn));
      }
      ring.push_back(m.V({cx + s.w * c, s.cy + s.h * sn, s.z}));
    }
    rings.push_back(ring);
  }
  for (size_t j = 0; j + 1 < secs.size(); ++j) {
    const P3 inside{cx, (secs[j].cy + secs[j + 1].cy) * 0.5f, (secs[j].z + secs[j + 1].z) * 0.5f};
    for (int i = 0; i < segs; ++i) {
      const int k = (i + 1) % segs;
      m.Face({rings[j][i], rings[j][k], rings[j + 1][k], rings[j + 1][i]}, inside, mat, smooth);
    }
  }
  if (capFront >= 0 && secs.size() > 1)
    m.Face(rings.front(), {cx, secs[1].cy, secs[1].z}, capFront, false);
  if (capBack >= 0 && secs.size() > 1)
    m.Face(rings.back(), {cx, secs[secs.size() - 2].cy, secs[secs.size() - 2].z}, capBack, false);
}

// A round tube along z from z0 (front) to z1 (back), radius r0 to r1.
void Tube(MeshOut& m, float cx, float cy, float z0, float z1, float r0, float r1, int segs, int mat,
          int capFront, int capBack) {
  Loft(m, {{z0, cy, r0, r0}, {z1, cy, r1, r1}}, cx, segs, mat, capFront, capBack);
}

void Box(MeshOut& m, P3 lo, P3 hi, int mat) {
  int v[8];
  for (int i = 0; i < 8; ++i)
    v[i] = m.V({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  const P3 c = (lo + hi) * 0.5f;
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& q : quads) m.Face({v[q[0]], v[q[1]], v[q[2]], v[q[3]]}, c, mat, false);
}

// A thin lifting surface from its root chord to its tip chord. le: leading-edge point; the
// chord runs back along -z; t: thickness. Mirrored: the same surface at -x as well.
struct Chord {
  P3 le;
  float c, t;
};

void SurfaceOnce(MeshOut& m, Chord root, Chord tip, int mat) {
  P3 span = tip.le - root.le;
  span.z = 0;
  const P3 thick = Norm(Cross(span, P3{0, 0, 1}));
  static const float kF[6] = {0.0f, 0.3f, 0.65f, 1.0f, 0.65f, 0.3f};
  static const float kT[6] = {0.0f, 0.5f, 0.4f, 0.0f, -0.4f, -0.5f};
  int r[6], t[6];
  P3 rc{0, 0, 0}, tc{0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    const P3 pr = root.le + P3{0, 0, -root.c * kF[i]} + thick * (root.t * kT[i]);
    const P3 pt = tip.le + P3{0, 0, -tip.c * kF[i]} + thick * (tip.t * kT[i]);
    r[i] = m.V(pr);
    t[i] = m.V(pt);
    rc = rc + pr * (1.0f / 6);
    tc = tc + pt * (1.0f / 6);
  }
  const P3 mid = (rc + tc) * 0.5f;
  for (int i = 0; i < 6; ++i) {
    const int k = (i + 1) % 6;
    m.Face({r[i], r[k], t[k], t[i]}, mid, mat, false);
  }
  m.Face({r[0], r[1], r[2], r[3], r[4], r[5]}, tc, mat, false);
  m.Face({t[0], t[1], t[2], t[3], t[4], t[5]}, rc, mat, false);
}

P3 MirrorX(P3 p) { return {-p.x, p.y, p.z}; }

void Surface(MeshOut& m, Chord root, Chord tip, int mat, bool mirror = true) {
  SurfaceOnce(m, root, tip, mat);
  if (mirror) SurfaceOnce(m, {MirrorX(root.le), root.c, root.t}, {MirrorX(tip.le), tip.c, tip.t}, mat);
}

// --- aircraft ---

struct PlaneSpec {
  const char* file;   // mesh name below XFile/
  P3 wingTip, burner, center, wing;
  bool burnerNone;
};

// The numbers of the kind table the meshes are built to.
const PlaneSpec kSpecs[kPlaneKindCount] = {
    {"A_10A_THUNDERBOLT_II", {8.64f, -0.06f, -0.04f}, {}, {0, -0.78f, 1.398f}, {4.223f, -0.417f, 0.04f}, true},
    {"F_117A_STEALTH", {6.696f, 0, -7.056f}, {}, {0, -0.144f, 0.089f}, {1.621f, -0.144f, -0.755f}, true},
    {"F_22_RAPTOR", {7.056f, -0.216f, -4.904f}, {0.72f, 0, -7.712f}, {0, -0.831f, -0.44f}, {3.137f, -0.199f, -3.372f}, false},
    {"X_29", {4.176f, 0, -0.416f}, {0, 0.144f, -7.12f}, {0, -0.576f, -0.28f}, {1.709f, -0.144f, -1.192f}, false},
    {"SU_27_B2_SEA_FLANKER", {7.272f, 0, -6.776f}, {1.224f, -0.216f, -9.728f}, {0, -0.216f, -2.569f}, {3.828f, -0.155f, -4.472f}, false},
    {"MIRAGE_2000C", {4.464f, -0.216f, -3.768f}, {0, 0.36f, -6}, {0, -0.476f, 1.272f}, {1.408f, -0.276f, -0.886f}, false},
    {"SR_71A", {8.28f, 0, -13.516f}, {4.032f, 0, -14.184f}, {0, -0.676f, -3.705f}, {1.529f, -0.288f, -5.346f}, false},
    {"B777_200", {29.4f, 0.9f, -11.7f}, {}, {0, -2.5f, 3}, {15.007f, -0.643f, -2}, true},
    {"C_1", {14.976f, 1.44f, -1.4f}, {}, {0, -1.44f, 4.072f}, {9.167f, 1.421f, 0.661f}, true},
    {"SU_47_BERKUT", {8.28f, -0.075f, -0.5f}, {0.72f, 0.075f, -9.703f}, {0, -0.861f, -0.625f}, {3.676f, 0.031f, -2.845f}, false},
    {"JAS_39A_GRIPEN", {4.32f, 0.124f, -3.533f}, {0, 0.28f, -7}, {0, -0.452f, -0.326f}, {2.14f, -0.092f, -2.288f}, false},
    {"AV_8B_HARRIERII", {4.68f, 0.129f, -1.862f}, {}, {0, -0.553f, -0.599f}, {2.194f, 0.317f, -0.944f}, true},
};

// Paint of a skin.
struct Paint {
  Rgba base, camo, line;
  float camoAmount;  // 0 none .. 1 strong
  Rgba stripe;       // drawn along the spine when its alpha is above 0
};

struct Aircraft {
  MeshOut m;
  int skin, glass, dark;
  std::vector<P3> insignia;  // top-view points for the roundels
};

Aircraft Start(const PlaneSpec& s) {
  Aircraft a;
  a.skin = a.m.Material({0.9f, 0.9f, 0.9f, 1, 24, 0.35f, 0.35f, 0.35f, 0.08f, 0.08f, 0.08f, "Skin",
                         std::string("XFile/") + s.file + ".png"});
  a.glass = a.m.Material({0.12f, 0.2f, 0.3f, 0.85f, 60, 0.9f, 0.9f, 0.9f, 0.02f, 0.03f, 0.05f, "Glass", ""});
  a.dark = a.m.Material({0.16f, 0.16f, 0.17f, 1, 8, 0.2f, 0.2f, 0.2f, 0.02f, 0.02f, 0.02f, "Metal", ""});
  return a;
}

// A right wing (mirrored) whose tip section is centred on the kind's wing tip.
void Wing(Aircraft& a, const PlaneSpec& s, Chord root, float tipChord, float tipThick) {
  const Chord tip{{s.wingTip.x, s.wingTip.y, s.wingTip.z + tipChord * 0.5f}, tipChord, tipThick};
  Surface(a.m, root, tip, a.skin);
  a.insignia.push_back({(root.le.x + s.wingTip.x) * 0.62f, 0, (root.le.z + tip.le.z) * 0.5f -
                                                                  (root.c + tipChord) * 0.22f});
}

// Pylons: the centre one and the three wing positions of weapon set 0 on each side (the left
// positions lie a little further out than the right ones, as the weapon positions are made).
void Pylons(Aircraft& a, const PlaneSpec& s, bool centre = true) {
  auto pylon = [&](float x, float y, float z) {
    Box(a.m, {x - 0.06f, y, z - 0.55f}, {x + 0.06f, y + 0.3f, z + 0.45f}, a.dark);
  };
  if (centre) pylon(s.center.x, s.center.y, s.center.z);
  for (int pos = 1; pos <= 6; ++pos) {
    const float k = static_cast<float>((pos + 1) / 2);
    const float x = pos % 2 ? s.wing.x + 0.9f * k - 1.0f : -s.wing.x - 0.9f * k;
    if (std::fabs(x) > s.wingTip.x - 0.2f) continue;  // a position beyond the wing gets no pylon
    pylon(x, s.wing.y, s.wing.z - 0.2f * k);
  }
}

// Nozzles at BurnerPos (and mirrored when it is off the centre line).
void Nozzles(Aircraft& a, const PlaneSpec& s, float length, float r) {
  auto one = [&](float x) {
    Tube(a.m, x, s.burner.y, s.burner.z + length, s.burner.z, r * 1.05f, r * 0.88f, 10, a.skin, -1, a.dark);
  };
  one(s.burner.x);
  if (s.burner.x != 0) one(-s.burner.x);
}

void Canopy(Aircraft& a, float zFront, float zBack, float cy, float w, float h) {
  const float l = zFront - zBack;
  Loft(a.m,
       {{zFront, cy - h * 0.3f, 0, 0}, {zFront - l * 0.2f, cy, w * 0.75f, h * 0.75f},
        {zFront - l * 0.55f, cy + h * 0.1f, w, h}, {zBack + l * 0.1f, cy, w * 0.8f, h * 0.8f},
        {zBack, cy - h * 0.3f, 0, 0}},
       0, 10, a.glass, -1, -1);
}

void SideBoxes(Aircraft& a, float x0, float x1, float y0, float y1, float z0, float z1) {
  Box(a.m, {x0, y0, z1}, {x1, y1, z0}, a.skin);
  Box(a.m, {-x1, y0, z1}, {-x0, y1, z0}, a.skin);
  // The dark mouth of the intake.
  Box(a.m, {x0 + 0.05f, y0 + 0.05f, z0 - 0.02f}, {x1 - 0.05f, y1 - 0.05f, z0 + 0.01f}, a.dark);
  Box(a.m, {-x1 + 0.05f, y0 + 0.05f, z0 - 0.02f}, {-x0 - 0.05f, y1 - 0.05f, z0 + 0.01f}, a.dark);
}

Aircraft BuildPlane(int kind) {
  const PlaneSpec& s = kSpecs[kind];
  Aircraft a = Start(s);
  MeshOut& m = a.m;
  switch (kind) {
    case 0: {  // straight-winged attacker, engines on the rear fuselage, twin tails
      Loft(m, {{8.6f, -0.1f, 0, 0}, {8.0f, -0.1f, 0.35f, 0.35f}, {6.5f, 0, 0.8f, 0.85f},
               {4.5f, 0.05f, 0.9f, 0.88f, true}, {1.0f, 0.05f, 0.9f, 0.85f, true},
               {-3.0f, 0.1f, 0.8f, 0.8f, true}, {-6.0f, 0.3f, 0.45f, 0.5f}, {-7.6f, 0.4f, 0.2f, 0.25f},
               {-7.9f, 0.4f, 0, 0}},
           0, 12, a.skin, -1, -1);
      Tube(m, 0, -0.25f, 9.7f, 8.3f, 0.08f, 0.1f, 6, a.dark, a.dark, -1);  // the gun
      Canopy(a, 6.9f, 3.8f, 0.8f, 0.45f, 0.45f);
      Wing(a, s, {{0.8f, -0.35f, 1.6f}, 3.0f, 0.45f}, 1.8f, 0.18f);
      for (float x : {1.55f, -1.55f}) {
        Loft(m, {{-1.4f, 1.05f, 0.45f, 0.45f}, {-1.8f, 1.05f, 0.58f, 0.58f}, {-4.2f, 1.05f, 0.55f, 0.55f},
                 {-5.0f, 1.05f, 0.42f, 0.42f}},
             x, 12, a.skin, a.dark, a.dark);
        Box(m, {x > 0 ? 0.5f : -1.1f, 0.55f, -4.0f}, {x > 0 ? 1.1f : -0.5f, 0.8f, -2.4f}, a.skin);
      }
      Surface(m, {{0.3f, 0.35f, -5.6f}, 1.8f, 0.14f}, {{3.3f, 0.35f, -5.9f}, 1.5f, 0.1f}, a.skin);
      Surface(m, {{3.3f, -0.4f, -5.3f}, 1.9f, 0.12f}, {{3.3f, 2.0f, -5.6f}, 1.5f, 0.1f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 1: {  // faceted stealth attacker: flat facets, swept wings, V-tail
      Loft(m, {{11.0f, 0.15f, 0, 0}, {8.0f, 0.3f, 1.0f, 0.45f}, {3.0f, 0.45f, 2.2f, 0.65f},
               {-3.0f, 0.45f, 3.0f, 0.65f}, {-7.0f, 0.35f, 2.6f, 0.45f}, {-9.2f, 0.3f, 1.6f, 0.2f}},
           0, 4, a.skin, -1, a.skin, false);
      Loft(m, {{6.8f, 0.75f, 0, 0}, {6.0f, 0.9f, 0.5f, 0.35f}, {4.0f, 0.95f, 0.6f, 0.4f},
               {3.2f, 0.85f, 0, 0}},
           0, 4, a.glass, -1, -1, false);
      Wing(a, s, {{2.0f, 0.2f, 2.5f}, 7.5f, 0.35f}, 1.2f, 0.08f);
      Surface(m, {{0.9f, 0.6f, -5.5f}, 3.0f, 0.1f}, {{3.0f, 3.0f, -8.0f}, 1.4f, 0.06f}, a.skin);
      Box(m, {0.6f, 0.45f, -9.3f}, {2.0f, 0.62f, -8.3f}, a.dark);   // exhaust slots
      Box(m, {-2.0f, 0.45f, -9.3f}, {-0.6f, 0.62f, -8.3f}, a.dark);
      break;
    }
    case 2: {  // stealth fighter: diamond wings, canted twin fins, twin nozzles
      Loft(m, {{11.2f, 0.05f, 0, 0}, {10.0f, 0.05f, 0.35f, 0.3f}, {7.5f, 0.1f, 0.7f, 0.6f},
               {5.0f, 0.15f, 0.9f, 0.75f, true}, {2.0f, 0.05f, 1.3f, 0.85f, true},
               {-2.0f, 0.0f, 1.6f, 0.82f, true}, {-5.0f, 0.0f, 1.5f, 0.7f, true},
               {-6.4f, 0.0f, 1.3f, 0.55f, true}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 1.05f, 1.85f, -0.6f, 0.35f, 3.2f, 0.0f);
      Nozzles(a, s, 1.5f, 0.55f);
      Canopy(a, 8.2f, 4.4f, 0.85f, 0.45f, 0.45f);
      Wing(a, s, {{1.3f, -0.1f, 1.8f}, 7.0f, 0.4f}, 1.4f, 0.08f);
      Surface(m, {{1.35f, 0.6f, -3.6f}, 2.8f, 0.12f}, {{2.4f, 3.0f, -5.0f}, 1.5f, 0.06f}, a.skin);
      Surface(m, {{1.4f, -0.05f, -5.6f}, 2.4f, 0.12f}, {{4.3f, -0.05f, -6.9f}, 1.2f, 0.06f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 3: {  // forward-swept wing with canards, single fin and nozzle
      Loft(m, {{7.5f, 0, 0, 0}, {6.5f, 0, 0.3f, 0.3f}, {4.5f, 0.05f, 0.6f, 0.6f},
               {2.0f, 0.05f, 0.75f, 0.62f}, {-2.0f, 0.05f, 0.75f, 0.62f}, {-5.5f, 0.1f, 0.6f, 0.55f},
               {-6.1f, 0.144f, 0.5f, 0.5f}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 0.7f, 1.1f, -0.4f, 0.3f, 1.5f, -1.5f);
      Nozzles(a, s, 1.1f, 0.45f);
      Canopy(a, 5.3f, 2.5f, 0.68f, 0.38f, 0.4f);
      Wing(a, s, {{0.7f, 0.0f, -0.6f}, 3.4f, 0.3f}, 1.0f, 0.06f);
      Surface(m, {{0.7f, 0.1f, 3.3f}, 1.4f, 0.08f}, {{2.6f, 0.1f, 2.6f}, 0.7f, 0.05f}, a.skin);
      Surface(m, {{0.6f, -0.1f, -4.2f}, 2.6f, 0.08f}, {{1.3f, -0.1f, -4.8f}, 1.6f, 0.05f}, a.skin);
      Surface(m, {{0, 0.5f, -3.5f}, 2.6f, 0.1f}, {{0, 2.6f, -5.2f}, 1.3f, 0.06f}, a.skin, false);
      Pylons(a, s);
      break;
    }
    case 4: {  // large twin-engined fighter with canards, twin fins and a tail sting
      Loft(m, {{12.0f, 0.1f, 0, 0}, {10.5f, 0.1f, 0.45f, 0.45f}, {7.5f, 0.2f, 0.8f, 0.8f},
               {4.5f, 0.3f, 1.0f, 0.85f}, {0.0f, 0.35f, 1.1f, 0.6f}, {-4.0f, 0.4f, 0.9f, 0.5f},
               {-8.5f, 0.4f, 0.5f, 0.4f}, {-9.9f, 0.4f, 0.25f, 0.2f}},
           0, 12, a.skin, -1, a.skin);
      for (float x : {s.burner.x, -s.burner.x})
        Loft(m, {{2.2f, s.burner.y, 0.6f, 0.6f}, {0.0f, s.burner.y, 0.72f, 0.7f},
                 {-6.0f, s.burner.y, 0.72f, 0.7f}, {-8.4f, s.burner.y, 0.6f, 0.6f}},
             x, 12, a.skin, a.skin, -1);
      Nozzles(a, s, 1.3f, 0.55f);
      SideBoxes(a, 0.6f, 1.9f, -0.95f, -0.1f, 3.0f, 0.5f);
      Canopy(a, 9.2f, 5.6f, 1.02f, 0.5f, 0.5f);
      Wing(a, s, {{1.1f, 0.0f, 1.0f}, 6.5f, 0.35f}, 1.2f, 0.08f);
      Surface(m, {{0.9f, 0.05f, 5.5f}, 4.5f, 0.15f}, {{1.6f, 0.0f, 1.2f}, 0.6f, 0.1f}, a.skin);
      Surface(m, {{1.0f, 0.25f, 5.2f}, 1.6f, 0.08f}, {{3.0f, 0.25f, 4.4f}, 0.8f, 0.05f}, a.skin);
      Surface(m, {{1.6f, 0.4f, -4.8f}, 3.2f, 0.12f}, {{1.9f, 3.6f, -7.3f}, 1.4f, 0.06f}, a.skin);
      Surface(m, {{1.8f, -0.2f, -7.4f}, 2.4f, 0.1f}, {{4.9f, -0.2f, -8.7f}, 1.1f, 0.05f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 5: {  // tailless delta, single fin and nozzle
      Loft(m, {{8.4f, 0, 0, 0}, {7.4f, 0.05f, 0.3f, 0.3f}, {5.0f, 0.1f, 0.6f, 0.62f},
               {2.0f, 0.15f, 0.75f, 0.62f}, {-2.0f, 0.2f, 0.75f, 0.6f}, {-4.8f, 0.3f, 0.6f, 0.55f},
               {-5.2f, 0.36f, 0.5f, 0.5f}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 0.6f, 1.05f, -0.3f, 0.4f, 3.2f, 0.0f);
      Nozzles(a, s, 0.8f, 0.45f);
      Canopy(a, 5.9f, 2.5f, 0.72f, 0.4f, 0.42f);
      Wing(a, s, {{0.7f, -0.2f, 2.0f}, 7.0f, 0.35f}, 0.8f, 0.05f);
      Surface(m, {{0, 0.6f, -1.8f}, 3.6f, 0.12f}, {{0, 3.2f, -4.9f}, 1.2f, 0.06f}, a.skin, false);
      Pylons(a, s);
      break;
    }
    case 6: {  // long reconnaissance aircraft: chines, delta wing, engines in the wings
      Loft(m, {{18.5f, 0, 0, 0}, {16.0f, 0.05f, 0.5f, 0.35f}, {12.0f, 0.1f, 1.0f, 0.6f},
               {6.0f, 0.1f, 1.2f, 0.78f}, {0.0f, 0.1f, 1.2f, 0.78f}, {-6.0f, 0.1f, 1.0f, 0.7f},
               {-12.0f, 0.1f, 0.7f, 0.45f}, {-14.0f, 0.1f, 0.4f, 0.3f}},
           0, 12, a.skin, -1, a.skin);
      Surface(m, {{0.9f, 0.0f, 15.0f}, 12.0f, 0.1f}, {{2.6f, 0.0f, 4.0f}, 1.0f, 0.08f}, a.skin);
      for (float x : {s.burner.x, -s.burner.x}) {
        Loft(m, {{3.6f, 0, 0, 0}, {2.5f, 0, 0.45f, 0.45f}, {1.0f, 0, 0.95f, 0.95f},
                 {-5.0f, 0, 1.05f, 1.05f}, {-12.0f, 0, 1.0f, 1.0f}, {s.burner.z, 0, 0.85f, 0.85f}},
             x, 14, a.skin, -1, a.dark);
      }
      Canopy(a, 14.2f, 11.2f, 0.55f, 0.4f, 0.35f);
      Wing(a, s, {{1.2f, 0.0f, 3.0f}, 15.5f, 0.3f}, 1.2f, 0.06f);
      Surface(m, {{4.0f, 0.9f, -8.6f}, 3.6f, 0.1f}, {{3.2f, 3.6f, -11.0f}, 1.6f, 0.06f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 7: {  // twin-engined wide-body airliner
      Loft(m, {{30.5f, 0.2f, 0, 0}, {29.5f, 0.3f, 1.4f, 1.3f}, {27.0f, 0.45f, 2.6f, 2.6f},
               {23.0f, 0.5f, 3.0f, 3.0f}, {-18.0f, 0.5f, 3.0f, 3.0f}, {-25.0f, 0.9f, 2.3f, 2.4f},
               {-30.0f, 1.6f, 1.2f, 1.3f}, {-33.0f, 2.1f, 0.3f, 0.3f}},
           0, 16, a.skin, -1, a.skin);
      Canopy(a, 29.2f, 26.6f, 1.7f, 1.3f, 0.7f);
      Wing(a, s, {{2.6f, -1.4f, 6.5f}, 11.0f, 1.2f}, 2.4f, 0.25f);
      for (float x : {9.6f, -9.6f}) {
        Loft(m, {{6.8f, -2.2f, 1.45f, 1.45f}, {6.2f, -2.2f, 1.6f, 1.6f}, {2.0f, -2.2f, 1.5f, 1.5f},
                 {0.4f, -2.2f, 1.1f, 1.1f}},
             x, 16, a.skin, a.dark, a.dark);
        Box(m, {x - 0.25f, -1.2f, -0.5f}, {x + 0.25f, -0.55f, 4.5f}, a.skin);
      }
      Surface(m, {{1.5f, 1.2f, -24.5f}, 6.0f, 0.4f}, {{10.5f, 2.2f, -30.5f}, 2.2f, 0.12f}, a.skin);
      Surface(m, {{0, 3.2f, -22.5f}, 8.0f, 0.4f}, {{0, 12.5f, -30.5f}, 3.0f, 0.15f}, a.skin, false);
      Pylons(a, s);
      break;
    }
    case 8: {  // high-winged twin-engined transport with a T-tail
      Loft(m, {{14.5f, -0.2f, 0, 0}, {13.5f, 0.0f, 1.0f, 1.0f}, {11.5f, 0.25f, 1.9f, 1.7f},
               {8.0f, 0.3f, 2.0f, 1.75f}, {-6.0f, 0.3f, 2.0f, 1.75f}, {-10.0f, 0.8f, 1.5f, 1.3f},
               {-14.5f, 1.7f, 0.4f, 0.5f}},
           0, 16, a.skin, -1, a.skin);
      Canopy(a, 13.6f, 11.8f, 1.0f, 1.0f, 0.55f);
      Box(m, {-1.2f, 1.7f, -2.5f}, {1.2f, 2.3f, 3.5f}, a.skin);  // wing root fairing
      Wing(a, s, {{1.0f, 2.3f, 3.0f}, 4.6f, 0.6f}, 1.8f, 0.2f);
      for (float x : {5.0f, -5.0f}) {
        Loft(m, {{5.2f, 1.0f, 0.7f, 0.7f}, {4.8f, 1.0f, 0.8f, 0.8f}, {0.5f, 1.0f, 0.75f, 0.75f},
                 {-0.6f, 1.0f, 0.5f, 0.5f}},
             x, 12, a.skin, a.dark, a.dark);
        Box(m, {x - 0.2f, 1.5f, 0.3f}, {x + 0.2f, 2.1f, 3.8f}, a.skin);
      }
      Surface(m, {{0, 2.0f, -8.5f}, 5.0f, 0.3f}, {{0, 6.8f, -12.0f}, 2.6f, 0.15f}, a.skin, false);
      Surface(m, {{0.1f, 6.8f, -11.8f}, 2.6f, 0.15f}, {{5.2f, 6.8f, -13.0f}, 1.4f, 0.08f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 9: {  // forward-swept wing, canards, twin fins and nozzles
      Loft(m, {{12.0f, 0, 0, 0}, {10.5f, 0.05f, 0.4f, 0.4f}, {7.5f, 0.1f, 0.8f, 0.75f},
               {4.0f, 0.1f, 1.1f, 0.85f, true}, {0.0f, 0.05f, 1.4f, 0.9f, true},
               {-5.0f, 0.05f, 1.2f, 0.7f, true}, {-8.3f, 0.075f, 1.1f, 0.55f, true}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 1.1f, 1.9f, -0.7f, 0.2f, 3.5f, 0.0f);
      Nozzles(a, s, 1.4f, 0.55f);
      Canopy(a, 8.6f, 5.0f, 0.92f, 0.45f, 0.45f);
      Wing(a, s, {{1.3f, 0.0f, -2.0f}, 5.5f, 0.35f}, 1.2f, 0.07f);
      Surface(m, {{1.1f, 0.2f, 5.0f}, 1.8f, 0.08f}, {{3.1f, 0.2f, 4.0f}, 0.9f, 0.05f}, a.skin);
      Surface(m, {{1.5f, 0.6f, -5.0f}, 3.0f, 0.12f}, {{2.3f, 3.2f, -6.8f}, 1.4f, 0.06f}, a.skin);
      Surface(m, {{1.6f, -0.05f, -7.3f}, 2.0f, 0.1f}, {{3.9f, -0.05f, -8.2f}, 1.0f, 0.05f}, a.skin);
      Pylons(a, s);
      break;
    }
    case 10: {  // small canard delta, single fin and nozzle
      Loft(m, {{7.5f, 0, 0, 0}, {6.5f, 0.05f, 0.3f, 0.3f}, {4.5f, 0.1f, 0.55f, 0.6f},
               {2.0f, 0.15f, 0.7f, 0.62f}, {-2.0f, 0.2f, 0.7f, 0.65f}, {-5.5f, 0.25f, 0.55f, 0.5f},
               {-6.2f, 0.28f, 0.45f, 0.42f}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 0.65f, 1.05f, -0.35f, 0.3f, 2.5f, 0.0f);
      Nozzles(a, s, 0.8f, 0.42f);
      Canopy(a, 5.1f, 2.4f, 0.72f, 0.38f, 0.4f);
      Wing(a, s, {{0.7f, 0.0f, 0.8f}, 5.2f, 0.3f}, 0.8f, 0.05f);
      Surface(m, {{0.7f, 0.25f, 2.8f}, 1.5f, 0.07f}, {{2.2f, 0.25f, 2.0f}, 0.6f, 0.04f}, a.skin);
      Surface(m, {{0, 0.6f, -2.6f}, 3.0f, 0.1f}, {{0, 2.6f, -5.0f}, 1.1f, 0.05f}, a.skin, false);
      Pylons(a, s);
      break;
    }
    case 11: {  // vertical take-off attacker: shoulder wing with droop, four swivel nozzles
      Loft(m, {{7.5f, 0.1f, 0, 0}, {6.5f, 0.15f, 0.35f, 0.35f}, {4.5f, 0.2f, 0.7f, 0.75f},
               {2.0f, 0.2f, 1.0f, 0.85f, true}, {-1.5f, 0.25f, 1.0f, 0.8f, true},
               {-4.5f, 0.4f, 0.6f, 0.6f}, {-7.0f, 0.6f, 0.2f, 0.25f}},
           0, 12, a.skin, -1, a.skin);
      SideBoxes(a, 0.8f, 1.5f, -0.4f, 0.6f, 3.0f, 0.5f);
      for (float z : {0.8f, -1.6f})
        for (float x : {1.3f, -1.3f})
          Box(m, {x - 0.25f, -0.55f, z - 0.8f}, {x + 0.25f, -0.05f, z}, a.dark);
      Canopy(a, 5.4f, 2.9f, 0.92f, 0.42f, 0.45f);
      Wing(a, s, {{0.9f, 0.85f, 0.8f}, 3.6f, 0.35f}, 0.9f, 0.08f);
      Surface(m, {{0.4f, 0.5f, -4.8f}, 1.7f, 0.1f}, {{2.4f, 0.1f, -5.9f}, 0.8f, 0.05f}, a.skin);
      Surface(m, {{0, 0.7f, -3.8f}, 2.4f, 0.1f}, {{0, 2.6f, -5.6f}, 1.1f, 0.05f}, a.skin, false);
      Pylons(a, s);
      break;
    }
  }
  return a;
}

// The paint of each kind.
Paint PaintOf(int kind) {
  switch (kind) {
    case 0: return {RGBA(118, 124, 112), RGBA(86, 96, 80), RGBA(70, 74, 66), 0.8f, RGBA(0, 0, 0, 0)};
    case 1: return {RGBA(44, 46, 52), RGBA(36, 38, 44), RGBA(28, 30, 34), 0.2f, RGBA(0, 0, 0, 0)};
    case 2: return {RGBA(150, 156, 162), RGBA(126, 132, 140), RGBA(104, 108, 116), 0.5f, RGBA(0, 0, 0, 0)};
    case 3: return {RGBA(222, 224, 226), RGBA(60, 80, 150), RGBA(150, 154, 160), 0.25f, RGBA(40, 60, 140, 255)};
    case 4: return {RGBA(118, 140, 166), RGBA(80, 104, 136), RGBA(70, 86, 108), 0.8f, RGBA(0, 0, 0, 0)};
    case 5: return {RGBA(176, 164, 136), RGBA(120, 110, 86), RGBA(100, 92, 76), 0.85f, RGBA(0, 0, 0, 0)};
    case 6: return {RGBA(38, 40, 50), RGBA(30, 32, 42), RGBA(24, 26, 32), 0.15f, RGBA(0, 0, 0, 0)};
    case 7: return {RGBA(236, 238, 240), RGBA(200, 204, 210), RGBA(170, 174, 182), 0.0f, RGBA(30, 60, 150, 255)};
    case 8: return {RGBA(130, 138, 120), RGBA(96, 108, 88), RGBA(80, 86, 74), 0.6f, RGBA(0, 0, 0, 0)};
    case 9: return {RGBA(92, 98, 110), RGBA(62, 70, 86), RGBA(54, 58, 66), 0.7f, RGBA(0, 0, 0, 0)};
    case 10: return {RGBA(140, 146, 150), RGBA(108, 114, 120), RGBA(92, 96, 102), 0.45f, RGBA(0, 0, 0, 0)};
    default: return {RGBA(110, 120, 104), RGBA(74, 84, 70), RGBA(64, 70, 60), 0.8f, RGBA(0, 0, 0, 0)};
  }
}

// A top-view skin for an aircraft, 512 x 512.
Canvas PaintSkin(const Aircraft& a, const Paint& p, uint32_t seed) {
  constexpr int kSize = 512;
  Canvas c(kSize, kSize, p.base);
  const P3 lo = a.m.Min(), hi = a.m.Max();
  const float spanX = hi.x - lo.x, spanZ = hi.z - lo.z;
  auto toPx = [&](P3 q, float* px, float* py) {
    *px = (q.x - lo.x) / spanX * kSize;
    *py = (hi.z - q.z) / spanZ * kSize;
  };
  c.Shade({0, 0, kSize, kSize}, [&](float x, float y) {
    // Camouflage patches and a faint weathering grain.
    const float n = Fbm(x / 70.0f, y / 70.0f, seed, 3);
    const float g = Fbm(x / 6.0f, y / 6.0f, seed + 7, 2);
    Rgba col = n > 0.55f ? Mix(p.base, p.camo, p.camoAmount) : p.base;
    col = Mix(col, p.line, (g - 0.5f) * 0.12f + 0.06f);
    return col;
  });
  // Panel lines.
  for (int i = 24; i < kSize; i += 48) {
    c.Line(static_cast<float>(i), 0, static_cast<float>(i), kSize, 1.0f, WithAlpha(p.line, 120));
    c.Line(0, static_cast<float>(i), kSize, static_cast<float>(i), 1.0f, WithAlpha(p.line, 120));
  }
  if (p.stripe.a > 0) {
    float x0, y0;
    toPx({0, 0, 0}, &x0, &y0);
    const float w = kSize * 0.3f / spanX;  // about 0.6 m wide along the spine
    c.FillRect({static_cast<int>(x0 - w), 0, static_cast<int>(x0 + w) + 1, kSize}, p.stripe);
  }
  // Insignia on both wings: a ring and a disc.
  for (const P3& q : a.insignia) {
    for (float side : {1.0f, -1.0f}) {
      float px, py;
      toPx({q.x * side, 0, q.z}, &px, &py);
      const float r = kSize * 0.55f / spanX + 4.0f;
      // Our own air arm's roundel: a white ring round a navy disc with a gold centre.
      c.Circle(px, py, r, RGBA(235, 235, 230));
      c.Circle(px, py, r * 0.78f, RGBA(34, 52, 112));
      c.Circle(px, py, r * 0.3f, RGBA(226, 186, 64));
    }
  }
  return c;
}

// --- weapons ---

MeshOut BuildMissile() {
  MeshOut m;
  const int body = m.Material({0.95f, 0.95f, 0.95f, 1, 30, 0.5f, 0.5f, 0.5f, 0.08f, 0.08f, 0.08f, "Body",
                               "XFile/missile01.png"});
  const int dark = m.Material({0.2f, 0.2f, 0.22f, 1, 10, 0.2f, 0.2f, 0.2f, 0, 0, 0, "Nozzle", ""});
  Loft(m, {{1.75f, 0, 0, 0}, {1.45f, 0, 0.07f, 0.07f}, {1.1f, 0, 0.1f, 0.1f}, {-1.5f, 0, 0.1f, 0.1f},
           {-1.6f, 0, 0.085f, 0.085f}},
       0, 10, body, -1, dark);
  for (int rot = 0; rot < 2; ++rot) {
    // Tail fins and mid wings, in a cross.
    const bool vert = rot == 1;
    auto at = [&](float a, float z) { return vert ? P3{0, a, z} : P3{a, 0, z}; };
    Chord tr{at(0.08f, -1.0f), 0.45f, 0.02f}, tt{at(0.34f, -1.3f), 0.2f, 0.015f};
    Chord wr{at(0.08f, 0.2f), 0.5f, 0.02f}, wt{at(0.22f, 0.0f), 0.25f, 0.015f};
    if (vert) {
      SurfaceOnce(m, tr, tt, body);
      SurfaceOnce(m, {{0, -0.08f, -1.0f}, 0.45f, 0.02f}, {{0, -0.34f, -1.3f}, 0.2f, 0.015f}, body);
      SurfaceOnce(m, wr, wt, body);
      SurfaceOnce(m, {{0, -0.08f, 0.2f}, 0.5f, 0.02f}, {{0, -0.22f, 0.0f}, 0.25f, 0.015f}, body);
    } else {
      Surface(m, tr, tt, body);
      Surface(m, wr, wt, body);
    }
  }
  return m;
}

MeshOut BuildBomb(float scale, const char* texture) {
  MeshOut m;
  const int body = m.Material({0.9f, 0.9f, 0.9f, 1, 12, 0.25f, 0.25f, 0.25f, 0.05f, 0.05f, 0.05f, "Body", texture});
  const float s = scale;
  Loft(m, {{1.1f * s, 0, 0, 0}, {0.95f * s, 0, 0.17f * s, 0.17f * s}, {0.6f * s, 0, 0.29f * s, 0.29f * s},
           {-0.4f * s, 0, 0.3f * s, 0.3f * s}, {-0.9f * s, 0, 0.16f * s, 0.16f * s},
           {-1.05f * s, 0, 0.1f * s, 0.1f * s}},
       0, 12, body, -1, body);
  // Box fins on the tail cone.
  Surface(m, {{0.08f * s, 0, -0.7f * s}, 0.45f * s, 0.02f * s}, {{0.36f * s, 0, -0.82f * s}, 0.33f * s, 0.02f * s}, body);
  SurfaceOnce(m, {{0, 0.08f * s, -0.7f * s}, 0.45f * s, 0.02f * s}, {{0, 0.36f * s, -0.82f * s}, 0.33f * s, 0.02f * s}, body);
  SurfaceOnce(m, {{0, -0.08f * s, -0.7f * s}, 0.45f * s, 0.02f * s}, {{0, -0.36f * s, -0.82f * s}, 0.33f * s, 0.02f * s}, body);
  // Lugs that meet the pylon.
  Box(m, {-0.04f * s, 0.28f * s, 0.15f * s}, {0.04f * s, 0.33f * s, 0.25f * s}, body);
  Box(m, {-0.04f * s, 0.28f * s, -0.25f * s}, {0.04f * s, 0.33f * s, -0.15f * s}, body);
  return m;
}

Canvas PaintWeapon(int w, int h, Rgba base, Rgba band, uint32_t seed) {
  Canvas c(w, h, base);
  c.Shade({0, 0, w, h}, [&](float x, float y) {
    const float g = Fbm(x / 5.0f, y / 5.0f, seed, 2);
    return Mix(base, RGBA(60, 60, 60), (g - 0.5f) * 0.15f + 0.05f);
  });
  // Bands across the body (the top view runs nose to tail down the picture).
  c.FillRect({0, h / 8, w, h / 8 + h / 16}, band);
  c.FillRect({0, h / 2, w, h / 2 + h / 32}, band);
  return c;
}

// --- the shop's stand ---

// The stand's pedestal is a vertical column: built by hand, since lofts run along z.
void Column(MeshOut& m, float r0, float r1, float y0, float y1, int segs, int mat) {
  std::vector<int> bottom, top;
  for (int i = 0; i < segs; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    bottom.push_back(m.V({r0 * dx::Cos(a), y0, r0 * dx::Sin(a)}));
    top.push_back(m.V({r1 * dx::Cos(a), y1, r1 * dx::Sin(a)}));
  }
  const P3 mid{0, (y0 + y1) * 0.5f, 0};
  for (int i = 0; i < segs; ++i) {
    const int k = (i + 1) % segs;
    m.Face({bottom[i], bottom[k], top[k], top[i]}, mid, mat, true);
  }
  m.Face(top, {0, y0, 0}, mat, false);
  m.Face(bottom, {0, y1, 0}, mat, false);
}

MeshOut BuildStandMesh() {
  MeshOut m;
  const int floor = m.Material({0.85f, 0.85f, 0.9f, 1, 20, 0.3f, 0.3f, 0.3f, 0.12f, 0.12f, 0.14f, "Floor",
                                "XFile/ShopPlaneStand_S.png"});
  const int rail = m.Material({0.25f, 0.3f, 0.4f, 1, 30, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.08f, "Rail", ""});
  const int metal = m.Material({0.6f, 0.62f, 0.66f, 1, 50, 0.8f, 0.8f, 0.8f, 0.05f, 0.05f, 0.05f, "Pedestal", ""});
  Box(m, {-26.0f, -1.2f, -30.0f}, {26.0f, -0.6f, 30.0f}, floor);
  Box(m, {-26.0f, -0.6f, -30.0f}, {-24.6f, -0.3f, 30.0f}, rail);
  Box(m, {24.6f, -0.6f, -30.0f}, {26.0f, -0.3f, 30.0f}, rail);
  Column(m, 3.0f, 3.0f, -0.6f, -0.4f, 16, metal);  // base plate
  Column(m, 0.7f, 0.5f, -0.4f, 0.8f, 12, metal);   // column under the plane's origin
  return m;
}

Canvas PaintStand() {
  Canvas c(256, 256, RGBA(150, 156, 168));
  c.Shade({0, 0, 256, 256}, [](float x, float y) {
    const float g = Fbm(x / 9.0f, y / 9.0f, 91, 3);
    return RGBA(static_cast<int>(120 + 50 * g), static_cast<int>(126 + 50 * g), static_cast<int>(140 + 50 * g));
  });
  for (int i = 0; i < 256; i += 32) {
    c.Line(static_cast<float>(i), 0, static_cast<float>(i), 256, 2.0f, RGBA(80, 86, 100));
    c.Line(0, static_cast<float>(i), 256, static_cast<float>(i), 2.0f, RGBA(80, 86, 100));
  }
  return c;
}

// --- ground objects (textured subsets take picture/GlayBody.JPG) ---

XMat GroundMat(const char* name, float r, float g, float b, bool textured) {
  return {r, g, b, 1, 16, 0.25f, 0.25f, 0.25f, 0.05f, 0.05f, 0.05f, name,
          textured ? "picture/GlayBody.JPG" : ""};
}

MeshOut BuildShip() {
  MeshOut m;
  const int hull = m.Material(GroundMat("Hull", 0.62f, 0.64f, 0.68f, true));
  const int deck = m.Material(GroundMat("Deck", 0.5f, 0.5f, 0.52f, true));
  const int glass = m.Material(GroundMat("Windows", 0.1f, 0.14f, 0.2f, false));
  const int dark = m.Material(GroundMat("Funnel", 0.18f, 0.18f, 0.2f, false));
  Loft(m, {{55.0f, 1.5f, 0.3f, 4.5f, true}, {45.0f, 1.0f, 5.0f, 4.5f, true}, {20.0f, 0.8f, 6.5f, 4.5f, true},
           {-30.0f, 0.8f, 6.5f, 4.5f, true}, {-45.0f, 1.0f, 5.5f, 4.3f, true}, {-50.0f, 1.2f, 4.5f, 4.0f, true}},
       0, 16, hull, -1, hull);
  Box(m, {-5.5f, 4.6f, -44.0f}, {5.5f, 5.2f, 44.0f}, deck);
  Box(m, {-4.0f, 5.2f, 5.0f}, {4.0f, 11.0f, 15.0f}, hull);      // bridge
  Box(m, {-3.0f, 11.0f, 8.0f}, {3.0f, 14.0f, 14.0f}, hull);
  Box(m, {-3.05f, 12.0f, 13.0f}, {3.05f, 13.2f, 14.05f}, glass);
  Box(m, {-1.8f, 5.2f, -8.0f}, {1.8f, 15.0f, -2.0f}, hull);     // funnel
  Box(m, {-1.6f, 15.0f, -7.8f}, {1.6f, 15.4f, -2.2f}, dark);
  Box(m, {-0.3f, 14.0f, 10.3f}, {0.3f, 24.0f, 10.9f}, dark);    // mast
  Box(m, {-3.0f, 20.0f, 10.4f}, {3.0f, 20.4f, 10.8f}, dark);
  Box(m, {-3.5f, 5.2f, -25.0f}, {3.5f, 9.0f, -12.0f}, hull);    // after deck house
  return m;
}

MeshOut BuildGunBase() {
  MeshOut m;
  const int body = m.Material(GroundMat("Base", 0.58f, 0.6f, 0.62f, true));
  const int dark = m.Material(GroundMat("Slit", 0.15f, 0.15f, 0.17f, false));
  Column(m, 2.6f, 2.3f, 0.0f, 2.0f, 14, body);
  Box(m, {-1.6f, 2.0f, -1.6f}, {1.6f, 3.6f, 1.8f}, body);
  Box(m, {-1.0f, 2.6f, 1.8f}, {1.0f, 3.0f, 1.85f}, dark);
  return m;
}

MeshOut BuildGun() {
  MeshOut m;
  const int body = m.Material(GroundMat("Cradle", 0.56f, 0.58f, 0.6f, true));
  const int dark = m.Material(GroundMat("Barrel", 0.2f, 0.2f, 0.22f, false));
  Box(m, {-0.9f, -0.4f, -1.0f}, {0.9f, 0.8f, 1.0f}, body);
  Tube(m, 0.35f, 0.2f, 5.0f, 1.0f, 0.1f, 0.14f, 8, dark, dark, -1);
  Tube(m, -0.35f, 0.2f, 5.0f, 1.0f, 0.1f, 0.14f, 8, dark, dark, -1);
  return m;
}

}  // namespace

void GenerateMeshes(Context& ctx) {
  for (int kind = 0; kind < kPlaneKindCount; ++kind) {
    Aircraft a = BuildPlane(kind);
    const std::string name = kSpecs[kind].file;
    ctx.WriteFile("XFile/" + name + ".x", Bytes(a.m.Write(name, UvMode::kTopView, 0)));
    // The skins need no text, so they are painted on the workers.
    Context* c = &ctx;
    auto shared = std::make_shared<Aircraft>(std::move(a));
    ctx.Async([c, shared, kind, name] {
      c->WritePng("XFile/" + name + ".png",
                  PaintSkin(*shared, PaintOf(kind), 100u + static_cast<uint32_t>(kind)), KeyMode::kBlack);
    });
  }
  ctx.WriteFile("XFile/missile01.x", Bytes(BuildMissile().Write("missile01", UvMode::kTopView, 0)));
  ctx.WriteFile("XFile/bomb01.x", Bytes(BuildBomb(1.0f, "XFile/bomb01.png").Write("bomb01", UvMode::kTopView, 0)));
  ctx.WriteFile("XFile/bomb02.x", Bytes(BuildBomb(2.0f, "XFile/bomb02.png").Write("bomb02", UvMode::kTopView, 0)));
  ctx.WritePng("XFile/missile01.png", PaintWeapon(64, 128, RGBA(230, 230, 226), RGBA(200, 160, 40), 31),
               KeyMode::kBlack);
  ctx.WritePng("XFile/bomb01.png", PaintWeapon(64, 128, RGBA(104, 112, 84), RGBA(200, 180, 60), 32),
               KeyMode::kBlack);
  ctx.WritePng("XFile/bomb02.png", PaintWeapon(64, 128, RGBA(92, 100, 80), RGBA(200, 180, 60), 33),
               KeyMode::kBlack);
  ctx.WriteFile("XFile/ShopPlaneStand_S.x", Bytes(BuildStandMesh().Write("ShopPlaneStand", UvMode::kBox, 1.0f / 15)));
  ctx.WritePng("XFile/ShopPlaneStand_S.png", PaintStand(), KeyMode::kBlack);
  ctx.WriteFile("XFile/Ships001.x", Bytes(BuildShip().Write("Ship", UvMode::kBox, 1.0f / 12)));
  ctx.WriteFile("XFile/MachineGunBase001.x", Bytes(BuildGunBase().Write("GunBase", UvMode::kBox, 1.0f / 4)));
  ctx.WriteFile("XFile/MachineGun001.x", Bytes(BuildGun().Write("Gun", UvMode::kBox, 1.0f / 4)));
}

}  // namespace assetgen
