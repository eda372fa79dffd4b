// Notice plates, the pause panel and the game-over panel, all cut from the HUD atlas.
// The plates are a column of short captions in the middle of the screen: warnings of the area
// edge, of an enemy lock and of an incoming missile, reports of a hit, a kill, a miss or
// damage taken, and the last minute of the battle's time.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "gfx.h"

// Draws the plates that are due and retires the hit notices whose time is over.
void Render_Notice(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The pause panel with its cursor on line PauseCursor (0..3).
void Render_Pause(gfx::Device* pDevice, nowarea* pareast);
// The game-over panel with its cursor on line PauseCursor (0..2).
void Render_Gameover(gfx::Device* pDevice, nowarea* pareast);

// The battle frame at which the time runs out, and the frames before it during which the time
// plate shows.
constexpr uint32_t NoticeTimeLimitFrame = 72000;
constexpr uint32_t NoticeTimeWarningFrames = 3600;
