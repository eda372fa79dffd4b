// Options panel, opened from the pause menu of a battle: two lines, re-detect the game pad and
// close. While it is open the pause state sends the menu keys here, and the battle frame draws
// the panel over the pause panel. Its state is MainSystem's OptionOpen and OptionCursor.
#pragma once
#include "records/records.h"

// OptionCursor values: the re-detect line and the close line.
constexpr int OptionCursor_PadAware = 0;
constexpr int OptionCursor_Close = 3;

// The panel's keys (none plays a sound); nothing while the panel is closed. Up and down switch
// between the two lines; decide re-detects the pad or closes the panel. Cancel is not used.
void Option_Key(MainSystem* pMainSystemST, keyflag* pKeyFlagst);
// Runs the pad set-up again and, when a pad answers, takes it up: a pad plugged in after
// start-up becomes usable without a restart.
void Option_PadAware(MainSystem* pMainSystemST);
// Draws the panel into the current scene (the pause drawing has set 2-D blending).
void Option_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
