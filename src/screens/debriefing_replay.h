// Debriefing screen: the replay of the battle seen from above the player's plane, with the
// result panel (time, score, reward, money) and the table of destroyed objects over it.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "core/debriefing.h"

// Frames the last picture of the replay holds before it starts again (the clock waits until
// the frame count passes this).
constexpr int DEBRIEFING_END_HOLD = 120;
// Replay steps a destroyed object's wreck mark stays.
constexpr int DEBRIEFING_WRECK_STEPS = 60;

// One debriefing frame: rewinds when the clock is at step 0, draws, then advances the clock.
void Debriefing_Main(gfx::Device* pDevice, nowarea* pareast, DB_Status* pDB_StatusST,
                     keyflag* pKeyFlagst);
// Rewinds the replay: every cursor on its first sample, the trails and shown positions there.
void Debriefing_PlanePos_Initialize(nowarea* pareast, DB_Status* pDB_StatusST);
// Advances the replay clock by one frame; step is the frames per sample step (4, or 1 while
// the fast replay is held).
void Debriefing_ReplayAdvance(DB_Status* pDB_StatusST, int step);
// Draws and presents one frame.
void Debriefing_Render(gfx::Device* pDevice, nowarea* pareast, DB_Status* pDB_StatusST);
// A fixed-width number of Figure digits (zero-padded) whose ones digit stands at
// RenderPos.x + 10 × Figure; Figure -777 draws the separator with the texture already set.
// A negative value shows a minus sign in its leftmost place.
void Debriefing_Render_Number(gfx::Device* pDevice, nowarea* pareast, DB_Status* pDB_StatusST,
                              dx::Vec2 RenderPos, int64_t Value, int Figure);
// Alpha of the two prompts at time t (ms): a 4-second cycle of full, fading out, fading in,
// full.
float Debriefing_PromptAlpha(uint32_t t);
