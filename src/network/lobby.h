// Lobby: mission creation and the briefing choices, and the names-and-results dialog.
//
// The lobby dialog holds the question, the eight settings and the hint; the label functions
// set a setting's text from its value (a value without a label leaves the text as it was).
#pragma once
#include <string>

#include "records/records.h"

// Ranges of the settings as the selectors offer them (first five: the mission settings).
struct NW_SettingRange {
    int16_t Min, Max;
};
extern const NW_SettingRange NW_SettingRanges[NW_SETTING_COUNT];
// Teams a player may choose.
constexpr int NW_TEAM_COUNT = 10;
// Mission modes: the score attack within the time limit, and the team battle (the last team
// with a human plane alive wins, or the time runs out).
constexpr int NW_MissionMode_ScoreAttack = 0;
constexpr int NW_MissionMode_TeamBattle = 1;

// Builds the lobby dialog once at start-up; the names-and-results dialog likewise.
void NW_MissionCreate_Briefing_Initialize(gfx::Device* pDevice, NetWork_Tirvane* pNetWork_TirvaneST);
void NW_PlayerNameUI_Initialize(gfx::Device* pDevice, NetWork_Tirvane* pNetWork_TirvaneST);
void NW_MissionCreate_Briefing_Release(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_PlayerNameUI_Release(NetWork_Tirvane* pNetWork_TirvaneST);
// Entry to the lobby: no mission, first step, cursor on yes.
void NW_MissionCreate_Briefing_Initialize_Value(gfx::Device* pDevice, NetWork_Tirvane* pNetWork_TirvaneST);

// The label of a setting's value, UTF-8; empty when the value has no label.
std::string NW_SettingLabel(int setting, int value);
// Label functions: each sets one setting's text from its value.
void NW_MissionCreate_Briefing_NumToDataName_PlayerNum(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_MissionMode(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_Time(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_Area(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_ConsortPlane(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_SpecialWeapon(ST_NW_MissionCreate_Briefing* pLobby);
void NW_MissionCreate_Briefing_NumToDataName_PlaneName(ST_NW_MissionCreate_Briefing* pLobby, int ID, int Num);
// All eight labels.
void NW_MissionCreate_Briefing_AllLabels(ST_NW_MissionCreate_Briefing* pLobby);

// A setting placed as the value being chosen (hidden, centred at (0, 250)) or as a decided
// value (visible at the given place, small font, left-aligned).
void NW_MissionCreate_Briefing_OneSTFirstSettings(ST_NW_MissionCreate_Briefing* pLobby, int STID);
void NW_MissionCreate_Briefing_OneSTDecSettings(ST_NW_MissionCreate_Briefing* pLobby, int STID, int PosX,
                                                int PosY, int SizeX, int SizeY);
void NW_MissionCreate_Briefing_AllSTFirstSettings(MainSystem* pMainSystemST);

// Briefing names: name text i := plane i's name, shown; the texts after the last plane hidden.
void NW_DataQueueRecv_PlayerNameToUI(MainSystem* pMainSystemST, NetWork_Tirvane* pNetWork_TirvaneST);

// One step of the lobby or the briefing (network states 1000 and 2000).
void NW_MissionCreate_Briefing_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, keyflag* pKeyFlagst);
// The lobby's panels, dialog, buttons and arrows (inside the lobby frame).
void NW_MissionCreate_Briefing_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
// True when every human plane whose participant is still connected and logged in is ready
// (100); a participant lost during the briefing is not waited for.
bool NW_MissionCreate_Briefing_AllReady(MainSystem* pMainSystemST);
