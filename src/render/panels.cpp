// Notice plates, the pause panel and the game-over panel.
#include "render/panels.h"

#include "core/objects.h"
#include "render/draw2d.h"
#include "sys.h"

namespace {

constexpr float kAtlas = 1024.0f;
constexpr Color4 kPlateColour{1.0f, 1.0f, 1.0f, 0.6f};
constexpr Color4 kPanelColour{0.2f, 0.6f, 0.2f, 0.6f};
constexpr Color4 kCursorColour{0.4f, 0.8f, 0.4f, 0.8f};

// A quad drawn texel for texel: w×h pixels at (x, y) showing the cell at (tx, ty).
void Cut(gfx::Device* d, float x, float y, float tx, float ty, float w, float h, Color4 c) {
    Render_RHW_NoSettings(d, {x, y}, {x + w, y + h}, {tx / kAtlas, ty / kAtlas},
                          {(tx + w) / kAtlas, (ty + h) / kAtlas}, c);
}

// One 119×19 plate at screen row y showing the cell at (cx, cy).
void Plate(gfx::Device* d, float y, float cx, float cy) { Cut(d, 260.0f, y, cx, cy, 119.0f, 19.0f, kPlateColour); }

// A hit notice: drawn while its flag is up; retired after the draw once its deadline (a battle
// frame) has passed.
void HitNotice(gfx::Device* d, int* flag, int deadline, uint32_t frame, float y, float cy) {
    if (*flag != 1) return;
    Plate(d, y, 5.0f, cy);
    if (static_cast<int64_t>(deadline) < static_cast<int64_t>(frame)) *flag = 0;
}

// A 183-pixel-wide panel at (218, y) showing the cell at (tx, 446), then the cursor on line
// PauseCursor, the lines 24 pixels apart.
void Panel(gfx::Device* d, nowarea* a, float y, float tx, float h, float cursorX, float cursorY) {
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    Cut(d, 218.0f, y, tx, 446.0f, 183.0f, h, kPanelColour);
    Cut(d, cursorX, cursorY + 24.0f * static_cast<float>(a->PauseCursor), 206.0f, 615.0f, 23.0f,
        11.0f, kCursorColour);
}

}  // namespace

void Render_Notice(gfx::Device* d, MainSystem* p, nowarea* a) {
    const uint32_t t = sys::timeGetTime();
    const uint32_t frame = p->BattleFrame;
    const CPlane* view = p->pViewPlane;
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);

    // The area edge: on for the part of each second after 10 × level milliseconds, so longer
    // the nearer the edge (always at level 0, never at 100).
    if (a->AreaWarning == 1 && static_cast<int64_t>(t % 1000u) >= 10 * static_cast<int64_t>(a->AreaWarningLevel))
        Plate(d, 370.0f, 5.0f, 815.0f);
    if (view && view->LockedWarning == 1) Plate(d, 340.0f, 5.0f, 740.0f);
    // An incoming missile blinks five times a second.
    if (view && view->MissileWarning == 1 && t % 200u < 100u) Plate(d, 310.0f, 5.0f, 765.0f);
    HitNotice(d, &a->NoticeDamaged, a->NoticeDamagedFrame, frame, 280.0f, 790.0f);
    HitNotice(d, &a->NoticeHit, a->NoticeHitFrame, frame, 220.0f, 840.0f);
    HitNotice(d, &a->NoticeKill, a->NoticeKillFrame, frame, 190.0f, 865.0f);
    HitNotice(d, &a->NoticeMiss, a->NoticeMissFrame, frame, 160.0f, 890.0f);

    // The battle's last minute: the time plate, blinking once a second, steady in the last ten
    // seconds.
    const uint32_t left = NoticeTimeLimitFrame - frame;
    if (left < NoticeTimeWarningFrames && (left <= 600u || t % 1000u < 600u))
        Cut(d, 260.0f, 130.0f, 132.0f, 740.0f, 119.0f, 19.0f, kPlateColour);
}

void Render_Pause(gfx::Device* d, nowarea* a) { Panel(d, a, 168.0f, 181.0f, 144.0f, 257.0f, 213.0f); }

void Render_Gameover(gfx::Device* d, nowarea* a) { Panel(d, a, 174.0f, 406.0f, 131.0f, 250.0f, 221.0f); }
