// Records of the battle's two text overlays: the message window's three lines (in nowarea)
// and the centre notice (in MainSystem).
#pragma once
#include "ui.h"

// The battle text dialog: message-window and briefing lines.
struct GameTextUI {
    ui::Dialog TextDialog;
    // Control ids of the three statics: line 1, line 2 and line 3 (the speaker).
    int TextStaticId[3] = {6611, 6612, 6613};
};

// The centre notice ("Mission Start", "Mission Complete", ...).
struct ST_NoticeUI {
    ui::Dialog NoticeDialog;
    int NoticeStaticId = 6701;
    int NoticeCounter = 0;  // drawn frames the notice still stays; 0: no notice
};
