// The head-up display.
#include "render/hud.h"

#include <cmath>
#include <cstdint>

#include "core/objects.h"
#include "core/kinds.h"
#include "records/vertex_formats.h"

namespace {

constexpr float kAtlas = 1024.0f;

// An atlas texel as a texture coordinate.
Pos2 T(float x, float y) { return {x / kAtlas, y / kAtlas}; }

// The plain filled area of the atlas: a quad with both texture corners here shows its colour.
const Pos2 kSolid = T(0.0f, 175.0f);

// trunc toward zero into an int; NaN gives 0 and out-of-range values saturate.
int TruncInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483520.0f) return -2147483647;
    return static_cast<int>(v);
}

void Solid(gfx::Device* d, Pos2 ul, Pos2 dr) { Render_RHW_NoSettings(d, ul, dr, kSolid, kSolid, HudGreen); }

void Fan(gfx::Device* d, const Pos2 (&pos)[4], const Pos2 (&tex)[4], Color4 c) {
    const uint32_t color = dx::ColorValue(c.r, c.g, c.b, c.a);
    VERTEXRHW v[4];
    for (int i = 0; i < 4; ++i) v[i] = {pos[i].x, pos[i].y, 0.5f, 1.0f, color, tex[i].x, tex[i].y};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

// The weapon kind of the selected set, or none.
const STWeaponKindDiffSt* SelectedKind(const CPlane* c) {
    if (!c || c->WeaponSetNo < 0 || c->WeaponSetNo >= WEAPON_SET_COUNT) return nullptr;
    return c->pWeaponKind[c->WeaponSetNo];
}

dx::Vec3 Row(const dx::Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Ten ticks one per 100 feet, 20 pixels apart, moving down the screen as the plane climbs.
void AltitudeTicks(gfx::Device* d, float height, float x0, float thickness) {
    const float ft = height * 3.2808399f;
    const float r = ft - 100.0f * std::trunc(ft / 100.0f);
    for (int i = 0; i < 10; ++i) {
        const float a = 10.0f * static_cast<float>(i - 5);
        const float y = 240.0f + 2.0f * a + r / 5.0f;
        Solid(d, {x0, y}, {477.0f, y + thickness});
    }
}

void Caption(gfx::Device* d, Pos2 ul, Pos2 dr, Pos2 tul, Pos2 tdr) {
    Render_RHW_NoSettings(d, ul, dr, T(tul.x, tul.y), T(tdr.x, tdr.y), HudGreen);
}

}  // namespace

float HudHeading(const dx::Vec3& front) {
    float h = dx::Atan2(front.x, front.z) * dx::RadToDeg;
    if (h < 0.0f) h += 360.0f;
    return h;
}

uint32_t HudClockFrames(int GameMode, uint32_t BattleFrame, int MissionTime,
                        uint32_t LockstepFrame) {
    if (GameMode != 10) return BattleFrame;
    const int64_t limit = (static_cast<int64_t>(MissionTime) + 5) * 3600;
    const int64_t left = limit - static_cast<int64_t>(LockstepFrame);
    return left > 0 ? static_cast<uint32_t>(left) : 0u;
}

HudLadderQuad HudPitchLadderQuad(const dx::Matrix& w) {
    const dx::Vec3 right = Row(w, 0), up = Row(w, 1), front = Row(w, 2);
    const float pitch =
        dx::Atan2(front.y, dx::Sqrt(front.x * front.x + front.z * front.z)) * dx::RadToDeg;
    const float p4 = std::trunc(4.0f * pitch);

    // Roll from the right axis' rise against the horizontal part of the front axis. Straight
    // up or down there is no such part: the roll is taken as level.
    const float across = 1.0f - front.y * front.y;
    float s = across > 0.0f ? right.y / dx::Sqrt(across) : 0.0f;
    if (!(s == s)) s = 0.0f;
    s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    const float roll = dx::Asin(s) * dx::RadToDeg;
    const float phi = up.y >= 0.0f ? 180.0f - roll : roll;

    // A 240×200 window around the screen centre, turned by phi. Upright and level (phi 180)
    // it stands at (200, 140)–(440, 340) with the strip's upper-left texel at the lower right:
    // the strip in the atlas is drawn turned by half a turn to match. Turned, the strip's rows
    // run up the screen, so the window moves down the strip as the nose comes up: the climb
    // rungs (further down the strip) stand above the horizon, and a climb brings the ladder
    // down the screen.
    constexpr float R = 156.20499f;
    const float corner[4] = {230.19443f, 129.80557f, 50.19443f, 309.80557f};
    HudLadderQuad q;
    for (int k = 0; k < 4; ++k) {
        const float t = (phi + corner[k]) * dx::DegToRad;
        q.screen[k] = {320.0f + R * dx::Sin(t), 240.0f + R * dx::Cos(t)};
    }
    const float top = 401.0f + p4, bottom = 602.0f + p4;
    q.texel[0] = {760.0f, top};
    q.texel[1] = {1000.0f, top};
    q.texel[2] = {1000.0f, bottom};
    q.texel[3] = {760.0f, bottom};
    return q;
}

void render_Hud_PitchScall(gfx::Device* d, MainSystem* p, nowarea* a, Color4 Color) {
    const CPlane* c = p->pViewPlane;
    if (!c) return;
    const HudLadderQuad q = HudPitchLadderQuad(c->WorldMatrix);
    Pos2 tex[4];
    for (int k = 0; k < 4; ++k) tex[k] = T(q.texel[k].x, q.texel[k].y);
    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Fan(d, q.screen, tex, Color);
}

void render_Hud_Main(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    const CPlane* c = p->pViewPlane;
    if (!c) return;
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, *matView);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 4266.6665f));

    const dx::Matrix& w = c->WorldMatrix;
    const float height = w.m[3][1];
    gfx::Texture* hud = a->BattleTexture[5];

    // Damage silhouette: green when whole, red when nearly destroyed.
    Render_RHW_Full(d, {475, 360}, {562, 458}, T(7, 4), T(95, 103),
                    {c->Damage / 100.0f, (100.0f - c->Damage) / 100.0f, 0.0f, 0.4f}, hud);

    // Heading tape: heading h stands under the tape's centre at texel h + 100.
    const float h = HudHeading(Row(w, 2));
    Render_RHW_NoSettings(d, {260, 93}, {380, 120}, T(h + 40.0f, 654), T(h + 160.0f, 681),
                          HudGreen);

    AltitudeTicks(d, height, 462.0f, 2.0f);
    AltitudeTicks(d, height + 75.0f, 472.0f, 1.0f);

    Solid(d, {170.0f, 350.0f - 2.0f * c->Throttle}, {180.5f, 350.0f});
    Solid(d, {160.0f, 350.0f - 2.0f * c->EngineOutput}, {165.5f, 350.0f});

    render_Hud_PitchScall(d, p, a, HudGreen);

    if (a->f_MapViewNow < 1)
        Render_RHW_NoSettings(d, {10, 310}, {160.5f, 460}, T(5, 270), T(156, 421), HudGreen);

    // Clock: minutes:seconds:frames.
    Caption(d, {30, 30}, {69, 46}, {116, 557}, {155, 573});
    // In network play the time left of the battle length chosen in the lobby.
    const NetWork_Tirvane& net = p->NetWork_TirvaneST;
    const uint32_t n = HudClockFrames(p->GameMode, p->BattleFrame,
                                      net.NW_MissionCreate_BriefingST.Settings[NW_Set_MissionTime].Value,
                                      net.LockstepFrame);
    Render_Number(d, p, a, {80, 40}, static_cast<int>(n % 60), 2, 100, HudGreen);
    Render_RHW_NoSettings(d, {72, 48}, {76, 57}, T(104, 470), T(108, 479), HudGreen);
    Render_Number(d, p, a, {50, 40}, static_cast<int>((n / 60) % 60), 2, 100, HudGreen);
    Render_RHW_NoSettings(d, {102, 48}, {106, 57}, T(104, 470), T(108, 479), HudGreen);
    Render_Number(d, p, a, {20, 40}, static_cast<int>((n / 3600) % 100), 2, 100, HudGreen);

    Caption(d, {70, 203}, {124, 219}, {116, 576}, {170, 592});
    Render_Number(d, p, a, {80, 213}, TruncInt(c->Speed * 60.0f), 4, 10000, HudGreen);

    Render_Number(d, p, a, {480, 233}, TruncInt(height), 5, 100000, HudGreen);

    Caption(d, {560, 360}, {613, 376}, {116, 595}, {169, 611});
    Render_Number(d, p, a, {570, 370}, c->Machinegun_Number, 4, 10000, HudGreen);
    Caption(d, {560, 400}, {613, 416}, {116, 613}, {169, 629});
    Render_Number(d, p, a, {570, 410}, c->Weapon1_Number, 4, 10000, HudGreen);
    Caption(d, {560, 440}, {613, 456}, {116, 631}, {169, 647});
    Render_Number(d, p, a, {570, 450}, c->Weapon2_Number, 4, 10000, HudGreen);
}

void Render_HudWeapon(gfx::Device* d, MainSystem* p, nowarea* a) {
    const CPlane* c = p->pViewPlane;
    const STWeaponKindDiffSt* k = SelectedKind(c);
    if (!k) return;
    // Only the three icon pictures exist; another number would read past them.
    if (k->TextureNo < 0 || k->TextureNo > 2) return;
    gfx::Texture* icon = a->BattleTexture[11 + k->TextureNo];
    const int n = k->Simultaneously;
    // The slots weapons hang on: 0..n-1 for an odd count, 1..n for an even one.
    const int first = n % 2 ? 0 : 1;
    const int last = n % 2 ? n - 1 : n;
    for (int s = first; s <= last && s < WEAPON_POS_COUNT; ++s) {
        if (s < 0) continue;
        const int kk = (s + 1) / 2;
        const float dx = static_cast<float>(s % 2 ? 20 * kk : -20 * kk);
        const float dy = static_cast<float>(5 * kk);
        const float alpha = c->WeaponSlot[c->WeaponSetNo][s] ? 0.9f : 0.4f;
        Render_RHW_Full(d, {502.0f + dx, 288.0f + dy}, {535.0f + dx, 353.0f + dy}, {0, 0}, {1, 1},
                        {0.2f, 0.8f, 0.2f, alpha}, icon);
    }
}

void Render_BombFellPos(gfx::Device* d, const dx::Matrix* matView, MainSystem* p, nowarea* a) {
    const CPlane* c = p->pViewPlane;
    const STWeaponKindDiffSt* k = SelectedKind(c);
    if (!k || k->f_Type == 0) return;
    const dx::Matrix& w = c->WorldMatrix;
    const dx::Vec3 front = Row(w, 2), pos = Row(w, 3);

    const float g = k->FellValue * 60.0f;
    const float v = c->Speed * 0.5f * 60.0f;
    const float vy = front.y * v;
    const float under = vy * vy + 2.0f * g * pos.y;
    if (!(g > 0.0f) || !(under >= 0.0f)) return;  // no fall to compute
    const float t = (vy + dx::Sqrt(under)) / g;
    const dx::Vec3 impact{pos.x + t * front.x * v, 0.0f, pos.z + t * front.z * v};

    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 8200.0f);
    const dx::Vec3 s = dx::Vec3Project(impact, d->GetViewport(), proj, *matView, dx::MatrixIdentity());
    if (!(s.z <= 1.0f) || !std::isfinite(s.x) || !std::isfinite(s.y)) return;  // behind or too far

    const Color4 col{0.2f, 0.6f, 0.2f, 0.9f};
    const float ang = dx::Atan2(320.0f - s.x, 240.0f - s.y) + 90.0f * dx::DegToRad;
    const float sx = 4.0f * dx::Sin(ang), sy = 4.0f * dx::Cos(ang);
    const Pos2 line[4] = {{320.0f + sx, 240.0f + sy}, {320.0f - sx, 240.0f - sy},
                          {s.x - sx, s.y - sy}, {s.x + sx, s.y + sy}};
    const Pos2 tex[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    d->SetTexture(0, a->BattleTexture[10]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Fan(d, line, tex, col);
    Render_RHW_Full(d, {s.x - 25.6f, s.y - 25.6f}, {s.x + 25.6f, s.y + 25.6f}, {0, 0}, {0.8f, 0.8f},
                    col, a->BattleTexture[9]);
}

void Render_ToLong_Number4(gfx::Device* d, MainSystem* p, nowarea* a, Pos2 Pos, float Long,
                           Color4 color) {
    if (!(Long > 0.0f)) Long = 0.0f;
    const int v = TruncInt(Long - 10000.0f * std::trunc(Long / 10000.0f));
    Render_Number(d, p, a, Pos, v, 4, 10000, color);
}

void Render_TargetAngleTri(gfx::Device* d, nowarea* a, Pos2 CenterPos, int BackOrFront) {
    const float dxv = 320.0f - CenterPos.x, dyv = 240.0f - CenterPos.y;
    float L = 200.0f;
    if (BackOrFront == 0) {
        const float half = dx::Sqrt(dxv * dxv + dyv * dyv) / 2.0f;
        if (half < 80.0f) return;  // near the centre the box itself shows the target
        L = half < 200.0f ? half : 200.0f;
    }
    const float beta = (2.0f * dx::Pi + dx::Pi * static_cast<float>(BackOrFront)) - dx::Atan2(dxv, dyv);
    const Pos2 P{320.0f + L * dx::Sin(beta), 240.0f - L * dx::Cos(beta)};
    const float gamma = dx::Atan2(15.0f, 25.0f);
    const float at[4] = {beta - gamma, beta + gamma, beta - gamma + dx::Pi, beta + gamma + dx::Pi};
    Pos2 pos[4];
    for (int i = 0; i < 4; ++i) pos[i] = {P.x + 30.0f * dx::Sin(at[i]), P.y - 30.0f * dx::Cos(at[i])};
    const Pos2 tex[4] = {T(60, 140), T(99, 140), T(99, 199), T(60, 199)};
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Fan(d, pos, tex, {0.0f, 1.0f, 0.0f, 0.7f});
}
