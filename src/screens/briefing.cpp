// Briefing: set-up, the frame (map, markers, panels, buttons, page text), the page buttons,
// and the release.
#include "screens/briefing.h"

#include <cstdio>
#include <string>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "records/main_flags.h"
#include "core/sound.h"
#include "render/draw2d.h"
#include "render/render_states.h"
#include "render/text_dialogs.h"
#include "records/vertex_formats.h"
#include "sys.h"

namespace {

constexpr float kTex = 1.0f / 1024.0f;  // texel to texture coordinate of Briefing01.PNG
constexpr float kOrbitStep = 0.33333334f;  // degrees a frame: one turn in 1080 frames

// No page at all counts as the last page, so the start is still offered and callers need no null
// test.
bool IsLastPage(const nowarea* a) { return !a->BriefCurrentPage || !a->BriefCurrentPage->pNext; }

// The cursor on a newly shown page: next page while there is one, else start.
int CursorForPage(const nowarea* a) { return IsLastPage(a) ? BriefCursor_Start : BriefCursor_NextPage; }

// Called between layers of the frame: the picture stays, while what is drawn next is not hidden by
// the depth of what came before.
void ClearDepth(gfx::Device* d) { d->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0); }

void Triangle(gfx::Device* d, dx::Vec3 a, dx::Vec3 b, dx::Vec3 c, uint32_t colour) {
    const VERTEX2 v[3] = {
        {a.x, a.y, a.z, colour, 0.0f, 0.0f},
        {b.x, b.y, b.z, colour, 0.0f, 0.0f},
        {c.x, c.y, c.z, colour, 0.0f, 0.0f},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 1, v, sizeof(VERTEX2));
}

// Rows 0, 1 and 2 of a posture serve as the marker's right, up and forward directions.
dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// A quad of the atlas: screen rectangle (x0, y0)-(x1, y1), texel cell (tx0, ty0)-(tx1, ty1).
void AtlasQuad(gfx::Device* d, gfx::Texture* t, float x0, float y0, float x1, float y1,
               float tx0, float ty0, float tx1, float ty1, Color4 c) {
    Render_RHW_Full(d, {x0, y0}, {x1, y1}, {tx0 * kTex, ty0 * kTex}, {tx1 * kTex, ty1 * kTex}, c,
                    t);
}

// The side colour of a marker: the player's green; else by the hostility of its team to the
// player's: blue for the same side, red for a hostile one, yellow for any other.
void SideColour(const nowarea* a, const Briefing_PlaneObj* b, float side[3]) {
    // This kind marks the player's own marker and is tested first, so its colour never depends on
    // the hostility table.
    if (b->TargetKind == NONE_777) {
        side[0] = 0.0f, side[1] = 1.0f, side[2] = 0.0f;
        return;
    }
    // Starts as "any other", which gives yellow when there is no player plane or a team number is
    // outside 0..9. The range test also keeps both indices inside the table.
    int h = 2;
    const CPlane* me = a->pPlayerPlane;
    if (me && me->Belong >= 0 && me->Belong < 10 && b->Belong >= 0 && b->Belong < 10)
        h = a->TeamHostility[me->Belong][b->Belong];
    if (h == 0)
        side[0] = 0.0f, side[1] = 0.0f, side[2] = 1.0f;
    else if (h == 1)
        side[0] = 1.0f, side[1] = 0.0f, side[2] = 0.0f;
    else
        side[0] = 0.8f, side[1] = 0.8f, side[2] = 0.0f;
}

}  // namespace

void Briefing_Initialize(gfx::Device* d, MainSystem* p, nowarea* a, int MissionNo) {
    // Whatever an earlier briefing left is freed first.
    Briefing_Release(d, a);
    a->BriefCursor = BriefCursor_NextPage;
    a->BriefFirstPage = nullptr;
    a->BriefCurrentPage = nullptr;

    LoadFile_BriefingText(a, MissionNo);
    if (!a->BriefFirstPage) {
        std::printf("%s: no briefing page; the briefing offers only the start\n",
                    MissionFilePath(MissionNo, "BriefingText.txt").c_str());
        // The blank page has no next page, so IsLastPage holds and CursorForPage puts the cursor
        // on the start.
        a->BriefFirstPage = new ST_Briefing_Text{};
    }
    a->BriefCurrentPage = a->BriefFirstPage;
    // Replaces the cursor set above now that the pages are known: a mission with one page begins
    // on the start, one with more on next page.
    a->BriefCursor = CursorForPage(a);

    LoadFile_PlaneList_Briefing(a, MissionNo);

    a->BriefingTexture = LoadTexture(d, "picture/Briefing01.PNG", 1024, 1024);
    a->BriefingMapTexture =
        LoadTexture(d, MissionFilePath(MissionNo, "BriefingMap001.PNG").c_str(), 512, 512);

    // The text is drawn into its target here and again at page changes, not every frame;
    // Briefing_Render only shows the target. It has to come after the current page is set.
    Briefing_Text_Render(d, p, a);
}

void Briefing_Main(gfx::Device* d, MainSystem* p, nowarea* a, keyflag* k, int) {
    a->OrbitAngle += kOrbitStep;
    // Keeps the angle below 360, so it does not grow and lose float precision on a long stay.
    if (a->OrbitAngle >= 360.0f) a->OrbitAngle -= 360.0f;

    // Drawn before the keys are handled: a page or cursor change shows in the next frame, and the
    // start can free the textures after their last use.
    Briefing_Render(d, a);

    if (k->KeyDecide == 1) {
        // 1 is a press not yet handled; 2 marks it as handled, so the same press does not turn
        // several pages.
        k->KeyDecide = 2;
        switch (a->BriefCursor) {
        case BriefCursor_FirstPage:
            SoundPlay_Kursor(p);
            a->BriefCurrentPage = a->BriefFirstPage;
            Briefing_Text_Render(d, p, a);
            a->BriefCursor = CursorForPage(a);
            break;
        case BriefCursor_NextPage:
            SoundPlay_Kursor(p);
            if (a->BriefCurrentPage && a->BriefCurrentPage->pNext)
                a->BriefCurrentPage = a->BriefCurrentPage->pNext;
            Briefing_Text_Render(d, p, a);
            // Before the last page the cursor stays on next page, so repeated decides step through
            // the text and then rest on the start.
            if (IsLastPage(a)) a->BriefCursor = BriefCursor_Start;
            break;
        case BriefCursor_Start:
            SoundPlay_Kursor(p);
            p->MainFlag = MainFlag_PlaneSelectInit;
            Briefing_Release(d, a);
            // The pages are gone: an up or down of this frame has nothing left to act on.
            if (k->KeyUp == 1) k->KeyUp = 2;
            if (k->KeyDown == 1) k->KeyDown = 2;
            return;
        default:
            break;
        }
    }

    if (k->KeyUp == 1 || k->KeyDown == 1) {
        // Only the last page has two buttons to choose between. On earlier pages the press is used
        // up without a sound or a move.
        if (IsLastPage(a)) {
            SoundPlay_Kursor(p);
            // With two buttons, up and down do the same thing: each switches to the other one.
            a->BriefCursor = a->BriefCursor == BriefCursor_Start ? BriefCursor_FirstPage : BriefCursor_Start;
        }
        k->KeyUp = 2;
        k->KeyDown = 2;
    }
}

void Briefing_Text_Render(gfx::Device* d, MainSystem* p, nowarea* a) {
    // Without the message-window target there is nowhere to draw the text.
    if (!a->CommRenderSurface || !a->CommDepthSurface) return;
    SetFilters0(d, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    d->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);

    // The target is borrowed from the battle's message window. What was set before is kept and
    // restored at the end, so that Briefing_Render draws to the screen again.
    p->SavedRenderTarget = d->GetRenderTarget();
    p->SavedDepthStencil = d->GetDepthStencilSurface();
    d->SetRenderTarget(a->CommRenderSurface);
    d->SetDepthStencilSurface(a->CommDepthSurface);
    // Wipes the page shown before. If there is no current page, the target simply stays empty.
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);

    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    if (const ST_Briefing_Text* page = a->BriefCurrentPage)
        GameTextUI_Render(a, 12, page->Text1, page->Text2, "a");

    d->SetRenderTarget(p->SavedRenderTarget);
    d->SetDepthStencilSurface(p->SavedDepthStencil);
    SetFilters0(d, gfx::TEXF_NONE);
}

void Briefing_PlaneObj_Render(gfx::Device* d, nowarea* a) {
    // Without a texture the markers show their plain vertex colours.
    d->SetTexture(0, nullptr);
    d->SetFVF(gfx::FVF_VERTEX2);
    const uint32_t shadow = dx::ColorValue(0.2f, 0.2f, 0.2f, 1.0f);
    // A shadow is the marker's wing triangle with the height term left out, so it lies at about
    // map level below the marker. All shadows are drawn before any marker.
    for (const Briefing_PlaneObj* b = a->pBriefingPlaneObjList; b; b = b->pNext) {
        const dx::Vec3 R = Row(b->Posture, 0), F = Row(b->Posture, 2);
        // Maps the area's 0..160,000 onto the map square's -800..800, for example 80,000 to 0 and
        // 120,000 to 400. It must match the corners of the map quad in Briefing_Render.
        const float mx = 0.01f * b->Pos.x - 800.0f, mz = 0.01f * b->Pos.z - 800.0f;
        Triangle(d, {mx + 25.0f * F.x, 10.0f * F.y, mz + 25.0f * F.z},
                 {mx - 20.0f * F.x - 20.0f * R.x, -20.0f * F.y - 20.0f * R.y, mz - 20.0f * F.z - 20.0f * R.z},
                 {mx - 20.0f * F.x + 20.0f * R.x, -20.0f * F.y + 20.0f * R.y, mz - 20.0f * F.z + 20.0f * R.z},
                 shadow);
    }
    for (const Briefing_PlaneObj* b = a->pBriefingPlaneObjList; b; b = b->pNext) {
        const dx::Vec3 R = Row(b->Posture, 0), U = Row(b->Posture, 1), F = Row(b->Posture, 2);
        const float mx = 0.01f * b->Pos.x - 800.0f, mz = 0.01f * b->Pos.z - 800.0f;
        // Height is scaled five times as strongly as the ground plan, so that differences can be
        // seen: 4,000 units up become 200, where 4,000 along the ground become 40.
        const float h = 0.05f * b->Pos.y;
        // The arrowhead has its nose 25 ahead of the centre, its wing tips 20 behind and 20 to
        // each side, and its fin tip 20 behind and 20 up.
        const dx::Vec3 N{mx + 25.0f * F.x, h + 10.0f * F.y, mz + 25.0f * F.z};
        const dx::Vec3 L{mx - 20.0f * F.x - 20.0f * R.x, h - 20.0f * F.y - 20.0f * R.y,
                         mz - 20.0f * F.z - 20.0f * R.z};
        const dx::Vec3 Rt{mx - 20.0f * F.x + 20.0f * R.x, h - 20.0f * F.y + 20.0f * R.y,
                          mz - 20.0f * F.z + 20.0f * R.z};
        const dx::Vec3 T{mx - 20.0f * F.x + 20.0f * U.x, h - 20.0f * F.y + 20.0f * U.y,
                         mz - 20.0f * F.z + 20.0f * U.z};
        // Differs from N only in the weight of F.y, so for a plane in level flight the two noses
        // are the same point.
        const dx::Vec3 N2{mx + 25.0f * F.x, h + 20.0f * F.y, mz + 25.0f * F.z};
        float s[3];
        SideColour(a, b, s);
        // Lighting is off, so a fixed factor for each face gives the arrowhead its depth: a
        // hostile marker's wing is (0.4, 0, 0), its left face (1, 0, 0).
        auto shade = [&](float k) { return dx::ColorValue(k * s[0], k * s[1], k * s[2], 1.0f); };
        Triangle(d, N, L, Rt, shade(0.4f));   // wing
        Triangle(d, N, T, L, shade(1.0f));    // left face
        Triangle(d, T, N2, Rt, shade(0.5f));  // right face
        Triangle(d, T, Rt, L, shade(0.7f));   // back face
    }
}

void Briefing_Render(gfx::Device* d, nowarea* a) {
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF1E1E1Eu, 1.0f, 0);
    d->LightEnable(0, true);
    // With lighting off, the vertex colours of the map and the markers are used as they are.
    d->SetRenderState(gfx::RS::Lighting, 0);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    d->SetRenderState(gfx::RS::ZEnable, 1);
    d->SetRenderState(gfx::RS::FogEnable, 0);
    // When the scene cannot begin, the frame is given up before anything is drawn or presented;
    // Briefing_Main still handles the keys.
    if (d->BeginScene() != gfx::OK) return;

    // The camera circles the map at the orbit angle.
    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    const float angle = a->OrbitAngle * 0.017453292f;
    // The eye stays 1300 from the centre axis, outside the ±800 map: at 0 degrees it is at (0,
    // 600, 1300), at 90 degrees at (1300, 600, 0). The target lies 400 below the map, which lifts
    // the map in the picture, clear of the text panel at the bottom.
    a->CameraEye = dx::Vec3{1300.0f * dx::Sin(angle), 600.0f, 1300.0f * dx::Cos(angle)};
    a->CameraTarget = dx::Vec3{0.0f, -400.0f, 0.0f};
    a->CameraUp = dx::Vec3{0.0f, 1.0f, 0.0f};
    d->SetTransform(gfx::TransformType::View,
                    dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp));
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(dx::Pi / 4.0f, 4.0f / 3.0f, 1.0f, 1000000000.0f));

    // The map: the area's 160,000 units scaled by 0.01 onto a square of ±800.
    {
        const uint32_t c = dx::ColorValue(0.7f, 0.7f, 0.7f, 1.0f);
        // The picture's top edge lies at z = +800 and its left edge at x = -800, so z grows
        // upwards and x to the right on the map image.
        const VERTEX2 v[4] = {
            {-800.0f, 0.0f, 800.0f, c, 0.0f, 0.0f},
            {800.0f, 0.0f, 800.0f, c, 1.0f, 0.0f},
            {800.0f, 0.0f, -800.0f, c, 1.0f, 1.0f},
            {-800.0f, 0.0f, -800.0f, c, 0.0f, 1.0f},
        };
        d->SetTexture(0, a->BriefingMapTexture);
        d->SetFVF(gfx::FVF_VERTEX2);
        d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEX2));
    }
    // Drawn before depth is cleared, so that markers are depth-tested against the map and one
    // another.
    Briefing_PlaneObj_Render(d, a);

    // Panels behind the title, the text and the buttons.
    ClearDepth(d);
    gfx::Texture* t = a->BriefingTexture;
    const Color4 panel{0.0f, 0.4f, 0.0f, 0.6f};
    AtlasQuad(d, t, 0, 0, 290, 102, 5, 510, 294, 611, panel);
    AtlasQuad(d, t, 0, 330, 151, 481, 5, 710, 155, 860, panel);
    // Continues the panel to its left from x = 151 on. A cell of 150 × 110 texels is stretched
    // over 489 × 111 pixels, which widens its pattern.
    AtlasQuad(d, t, 151, 371, 640, 482, 5, 750, 155, 860, panel);

    ClearDepth(d);
    const Color4 green{0.0f, 0.8f, 0.0f, 1.0f};
    AtlasQuad(d, t, 5, 5, 268, 83, 5, 5, 268, 83, green);
    AtlasQuad(d, t, 5, 374, 540, 475, 5, 400, 539, 500, green);

    // Buttons: the chosen one blinks (shown three quarters of each second).
    const bool last = IsLastPage(a);
    const bool blinkOn = sys::timeGetTime() % 1000u < 750u;
    struct Button {
        int value;
        bool shown;
        float y, ty0, ty1;
    };
    // The shown flags follow the cursor's rules in Briefing_Main: next page alone before the last
    // page, first page and start on it. The three cells lie 34 texels apart in the atlas.
    const Button buttons[3] = {
        {BriefCursor_FirstPage, last, 374.0f, 297.0f, 326.0f},
        {BriefCursor_NextPage, !last, 409.0f, 331.0f, 360.0f},
        {BriefCursor_Start, last, 445.0f, 365.0f, 394.0f},
    };
    for (const Button& b : buttons) {
        if (!b.shown) continue;
        // Only the chosen button is left out in the dark part of the blink; the other one stays
        // steady.
        if (b.value == a->BriefCursor && !blinkOn) continue;
        AtlasQuad(d, t, 547.0f, b.y, 547.0f + 88.0f, b.y + 30.0f, 5.0f, b.ty0, 92.0f, b.ty1, green);
    }

    // The page text from the message-window target.
    SetFilters0(d, gfx::TEXF_LINEAR);
    ClearDepth(d);
    d->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::TA_TEXTURE);
    // Shows the whole message target but for a thin margin, about 1% at the sides and 4% above and
    // below. Linear filtering is on for this quad because the text is rescaled.
    Render_RHW_Full(d, {0.0f, 380.0f}, {700.0f, 499.0f}, {0.00976562f, 0.0390625f},
                    {0.990234f, 0.960938f}, Color4{0.8f, 0.9f, 0.8f, 0.8f}, a->CommRenderTarget);
    SetFilters0(d, gfx::TEXF_NONE);

    d->EndScene();
    d->Present();
}

// Runs both when the start is chosen and at the head of Briefing_Initialize, so it has to work
// with nothing loaded. The message-window target is not freed here, as the battle uses it too.
void Briefing_Release(gfx::Device*, nowarea* a) {
    Release_BriefingText(a);
    ReleaseTexture(&a->BriefingTexture);
    ReleaseTexture(&a->BriefingMapTexture);
    Release_Briefing_PlaneObj_All(a);
}
