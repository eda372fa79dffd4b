// The values of MainSystem's MainFlag (the screen state the state machine runs this frame) and
// GameMode (single play, the title's network item, network play).
#pragma once

// Names the integer states of the screen state machine and the modes of play, as plain enums that
// convert to int without a cast.
enum : int {
    MainFlag_StartUp = 0,
    MainFlag_StartUpWait = 1,
    MainFlag_OpeningInit = 18,
    MainFlag_OpeningLoad = 19,
    MainFlag_Opening = 20,
    MainFlag_NetworkInit = 38,
    MainFlag_NetworkWait = 39,
    MainFlag_MenuInit = 98,
    MainFlag_MenuWait = 99,
    MainFlag_Menu = 100,
    MainFlag_ShopInit = 198,
    MainFlag_ShopWait = 199,
    MainFlag_Shop = 200,
    MainFlag_ShopRelease = 201,
    MainFlag_MissionNameInit = 279,
    MainFlag_MissionName = 280,
    MainFlag_BriefingInit = 290,
    MainFlag_BriefingWait = 299,
    MainFlag_Briefing = 300,
    MainFlag_PlaneSelectInit = 490,
    MainFlag_PlaneSelectWait = 499,
    MainFlag_PlaneSelect = 500,
    MainFlag_MissionLoad = 990,
    MainFlag_MissionStart = 999,
    MainFlag_Battle = 1000,
    MainFlag_Scene = 1010,
    MainFlag_Pause = 1050,
    MainFlag_GameoverCamera = 1700,
    MainFlag_Gameover = 1710,
    MainFlag_Retry = 1800,
    MainFlag_BackToMenu = 1850,
    MainFlag_DebriefingInit = 1990,
    MainFlag_DebriefingWait = 1999,
    MainFlag_Debriefing = 2000,
    // Stands apart from its group, unlike ShopRelease, which is Shop + 1; a release state cannot
    // be computed from its screen's value.
    MainFlag_DebriefingRelease = 20000,
};

// NetworkItem is nonzero too, so a test for network play must compare with GameMode_Network.
enum : int {
    GameMode_Single = 0,
    GameMode_NetworkItem = 1,
    GameMode_Network = 10,
};
