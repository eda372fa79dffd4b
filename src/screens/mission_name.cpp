/*
 * Draws a timed card whose look is worked out anew each frame from one stored deadline: zoom,
 * brightness and caption all follow from the seconds left. The ripple is the exception, since its
 * heights and velocities in MainSystem advance one step per call whatever the clock says.
 * Initialize has to run first; Main then steps, reads the key and draws until the time is up, when
 * it releases the pictures and hands over through MainFlag.
 */
#include "screens/mission_name.h"

#include <cstdint>
#include <cstdio>

#include "core/graphics.h"
#include "dx_texture.h"
#include "render/draw2d.h"
#include "records/vertex_formats.h"
#include "sys.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kStep = 0.016666668f;  // one frame of 1/60 s
constexpr int kGrid = 41;               // grid points per side (40 cells)

// Milliseconds to the deadline, negative once it has passed. The difference is taken signed so
// that the card keeps its ten seconds when the millisecond clock wraps meanwhile.
int32_t MsLeft(const MainSystem* p) {
    // With a deadline of 0x10 and a clock of 0xFFFFFFF0 the 32-bit difference is 0x20, so 32 ms
    // are left.
    return static_cast<int32_t>(p->MissionCardEndTime - sys::timeGetTime());
}

}  // namespace

float MissionName_SecondsLeft(const MainSystem* p) {
    const int32_t ms = MsLeft(p);
    return ms > 0 ? static_cast<float>(ms) / 1000.0f : 0.0f;
}

void MissionName_Initialize(gfx::Device* d, MainSystem* p, nowarea* a) {
    // The eye sits 5 units off the target in z because a view exactly parallel to the up vector
    // would leave the look-at matrix without a sideways axis.
    a->CameraEye = {200.0f, 2100.0f, 195.0f};
    a->CameraTarget = {200.0f, 0.0f, 200.0f};
    a->CameraUp = {0.0f, 1.0f, 0.0f};
    a->FieldOfView = kPi / 18.0f;

    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < kGrid; ++r)
            for (int c = 0; c < kGrid; ++c) {
                p->RippleHeight[l][r][c] = 0.0f;
                p->RippleVelocity[l][r][c] = 0.0f;
            }
    p->RippleVelocity[0][20][20] = 150.0f;  // the only impulse

    char path[64];
    std::snprintf(path, sizeof path, "DataFile/Mission%.3d/MissionName.png", p->MissionNo);
    p->MissionNameTexture = LoadTexture(d, path, 512, 512, 0, dx::COLORKEY_NONE);
    p->NextMissionTexture =
        LoadTexture(d, "picture/MissionName_NextMission.png", 256, 32, 0, dx::COLORKEY_NONE);

    p->MissionCardEndTime = sys::timeGetTime() + 10000;
}

void MissionName_Main(gfx::Device* d, MainSystem* p, nowarea* a, keyflag* k) {
    MissionName_Movement(p, a);
    if (k->KeyDecide == 1) {
        p->MissionCardEndTime -= 10000;  // the deadline is now in the past
        k->KeyDecide = 2;
    }
    // Checked after the key so that a press can end the card in this frame; the return matters
    // because Release has just given up the pictures Render would draw.
    if (MsLeft(p) < 0) {
        MissionName_Release(p, a);
        p->MainFlag = 290;  // briefing set-up; nothing is drawn this frame
        return;
    }
    MissionName_Render(d, p, a);
}

void MissionName_Movement(MainSystem* p, nowarea* a) {
    const float s = MissionName_SecondsLeft(p);
    // 10 degrees until 3.5 s are left, then narrowing without a jump: 180 / 34.0 = 5.3 degrees at
    // 1.5 s and 180 / 46.0 = 3.9 at 0 s.
    a->FieldOfView = s > 3.5f ? kPi / 18.0f : kPi / (18.0f + (3.5f - s) * 8.006f);

    // One damped step of the ripple, in place: the neighbours above and to the left have
    // already been stepped when a cell reads them.
    auto& H = p->RippleHeight[0];
    auto& V = p->RippleVelocity[0];
    static const struct {
        int dr, dc;
        float w;
    } kNeighbours[8] = {{-1, -1, 0.75f}, {-1, 0, 1.0f}, {-1, 1, 0.75f}, {0, -1, 1.0f},
                        {0, 1, 1.0f},    {1, -1, 0.75f}, {1, 0, 1.0f},  {1, 1, 0.75f}};
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            float sum = H[r][c] + V[r][c];
            int n = 1;
            for (const auto& nb : kNeighbours) {
                const int rr = r + nb.dr, cc = c + nb.dc;
                if (rr < 0 || rr >= kGrid || cc < 0 || cc >= kGrid) continue;
                sum += H[rr][cc] * nb.w;
                n += 1;
            }
            // n counts cells, not weights (9 inside, 6 on an edge, 4 in a corner), so a flat inner
            // area at height 9 averages 8 and is pulled back towards zero.
            const float avg = sum / static_cast<float>(n);
            V[r][c] += (avg - H[r][c]) * kStep;
            V[r][c] -= V[r][c] * H[r][c] * kStep * 0.0001f;
            H[r][c] -= H[r][c] * kStep * 0.01f;
        }
    // Heights move only once all velocities are known; adding them in the first pass would feed
    // this frame's motion into cells not yet stepped.
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) H[r][c] += V[r][c];
}

void MissionName_Render(gfx::Device* d, MainSystem* p, nowarea* a) {
    using gfx::RS;
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::RangeFogEnable, 0);
    if (d->BeginScene() != gfx::OK) return;

    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    MissionName_TexRender(d, view, p, a);
    d->SetRenderState(RS::Lighting, 0);

    // The caption enters at x 260, slides left slowing down and fades out at x 20.
    const float s = MissionName_SecondsLeft(p);
    // At 10 s t is 120 (x 260), at 2 s it is 8 (x 36, alpha 0.8) and at 0 s it is 0; the alpha
    // factor drops below 1 only in about the last 2.3 s.
    const float t = (s + 1.0f) * (s + 1.0f) - 1.0f;
    Render_RHW_Full(d, {20.0f + 2.0f * t, 30.0f}, {178.72f + 2.0f * t, 62.0f}, {0.0f, 0.0f},
                    {0.62f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.1f * t}, p->NextMissionTexture);

    d->EndScene();
    d->Present();
}

void MissionName_TexRender(gfx::Device* d, const dx::Matrix& view, MainSystem* p, nowarea* a) {
    using gfx::RS;
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View, view);
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 9999999.0f));
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_DESTALPHA);
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_LINEAR);
    d->SetRenderState(RS::Lighting, 0);
    d->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::FogEnable, 0);
    d->SetFVF(gfx::FVF_VERTEX2);
    d->SetTexture(0, p->MissionNameTexture);

    const float s = MissionName_SecondsLeft(p);
    if (s <= 0.0f) return;
    const float f = s / 10.0f;  // 1 when the card starts, 0 at the deadline
    const auto& H = p->RippleHeight[0];
    auto vertex = [&](int pr, int q) {
        const float h = H[pr][q];
        // A flat vertex starts at 0.5 * 1.5 = 0.75 and is down to 0.375 at half time; at the
        // start, heights from about 17 up are clamped to full brightness.
        float b = (h + 50.0f) / 100.0f * f * 1.5f;
        if (b > 1.0f) b = 1.0f;
        if (b < 0.0f) b = 0.0f;
        return VERTEX2{10.0f * static_cast<float>(pr), h, 10.0f * static_cast<float>(q),
                       dx::ColorValue(b, b, b, b), static_cast<float>(pr) / 40.0f,
                       static_cast<float>(40 - q) / 40.0f};
    };
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            // This order is clockwise as seen from the camera, which CULL_CCW keeps; reversed, the
            // mesh would vanish.
            const VERTEX2 v[4] = {vertex(j, i), vertex(j, i + 1), vertex(j + 1, i + 1),
                                  vertex(j + 1, i)};
            d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
        }
}

void MissionName_Release(MainSystem* p, nowarea* a) {
    // This is pi / 4. Movement has narrowed this shared field, and it would stay narrow for
    // whoever reads it next.
    a->FieldOfView = 0.7853982f;
    ReleaseTexture(&p->MissionNameTexture);
    ReleaseTexture(&p->NextMissionTexture);
}
