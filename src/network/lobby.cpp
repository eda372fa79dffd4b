// Lobby: mission creation and briefing choices.
#include "network/lobby.h"

#include <cstdio>
#include <cstring>

#include "core/objects.h"
#include "core/kinds.h"
#include "core/sound.h"
#include "files.h"
#include "network/chat.h"
#include "network/messages.h"
#include "render/draw2d.h"
#include "sys.h"

// Runs the lobby as a step machine and draws it. A low step (5, 10 to 25) sets up the texts and
// adds 100; the step it reaches waits for keys and picks the next low step from yes or no. Steps
// 10 to 18 create a mission on the server, 20 asks a client to join, 21 to 25 take the briefing
// choices, and adding 10000 marks a paused creation. The choices live in Settings, limited by this
// table, whose row i belongs to setting i and also serves the checks of received messages. Main
// advances the machine, while Render just reads LobbyStep and LobbyMissionState.
const NW_SettingRange NW_SettingRanges[NW_SETTING_COUNT] = {
    {2, 10}, {0, 1}, {0, 15}, {0, 0}, {0, 4}, {0, 11}, {0, 0}, {0, 11},
};

namespace {

// Alpha is the top byte, then red, green and blue: opaque pale green.
constexpr uint32_t kSettingColour = 0xFF9BFF9Bu;
constexpr uint32_t kHintColour = 0xFFFF9B9Bu;
constexpr uint32_t kOneLineCentred = ui::DT_SINGLELINE | ui::DT_CENTER | ui::DT_VCENTER;
constexpr uint32_t kOneLineLeft = ui::DT_SINGLELINE | ui::DT_LEFT | ui::DT_VCENTER;
constexpr uint32_t kOneLineRight = ui::DT_SINGLELINE | ui::DT_RIGHT | ui::DT_VCENTER;

// Indexed by the setting's value, so the number of entries must match the setting's range; the
// same holds for the two arrays below.
const char* const kModeLabels[] = {"時間制限内　スコアアタック", "チーム戦　バトルロイヤル"};
const char* const kPlaneLabels[] = {"A-10A", "F-117A", "F-22", "X-29", "Su-27", "MIRAGE 2000C",
                                    "SR-71A", "B777-200", "C-1", "SU-47 BERKUT", "JAS-39A GRIPEN",
                                    "AV-8B HARRIER II"};
const char* const kWeaponLabels[] = {"汎用短距離ミサイル　1.5mile", "対空中距離ミサイル　3.0mile",
                                     "対地小型爆弾　　R100m", "対地小型爆弾　　R150m",
                                     "対空高性能誘導ミサイル　　2mile"};

// A value without a label leaves the old text standing instead of blanking it.
void SetLabel(ST_NW_MissionCreate_Briefing* l, int setting, int value) {
    const std::string text = NW_SettingLabel(setting, value);
    if (text.empty()) return;
    if (ui::Static* s = l->Dialog.GetStatic(l->Settings[setting].StaticID)) s->SetText(text);
}

}  // namespace

// An empty result means that the value has no label. The limits are written out here again, so a
// change of NW_SettingRanges or of a label array must be made here too.
std::string NW_SettingLabel(int setting, int value) {
    switch (setting) {
    case NW_Set_PlayerNum:
        return value >= 2 && value <= 10 ? std::to_string(value) : std::string();
    case NW_Set_MissionMode:
        return value >= 0 && value <= 1 ? kModeLabels[value] : std::string();
    case NW_Set_MissionTime:
        // The value counts minutes above five: 0 gives 5 minutes and 15 gives 20.
        return value >= 0 && value <= 15 ? std::to_string(value + 5) + "分00秒" : std::string();
    case NW_Set_MissionArea:
        return value == 0 ? "海岸" : std::string();
    case NW_Set_ConsortPlaneNum:
        // Zero is a valid choice here and gets a word instead of a number.
        if (value == 0) return "なし";
        return value >= 1 && value <= 4 ? std::to_string(value) : std::string();
    case NW_Set_SelectPlaneKind:
    case NW_Set_ConsortPlaneKind:
        return value >= 0 && value <= 11 ? kPlaneLabels[value] : std::string();
    case NW_Set_SpecialWeapon:
        return value >= 0 && value <= 4 ? kWeaponLabels[value] : std::string();
    default:
        return std::string();
    }
}

void NW_MissionCreate_Briefing_Initialize(gfx::Device* pDevice, NetWork_Tirvane* s) {
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    ui::Dialog& d = l.Dialog;
    // Clears the controls of an earlier run first, so that initialising again does not add the
    // same ids twice.
    d.RemoveAllControls();
    d.Init(pDevice);
    // Slot 1 is the large font of the value being chosen and slot 2 the small one of decided
    // values and the hint. The controls refer to these slots by number.
    d.SetFont(1, "Comic Sans MS", 32, 400);
    d.SetFont(2, "Comic Sans MS", 16, 400);
    d.SetLocation(0, 0);
    d.SetSize(640, 480);
    if (ui::Static* q = d.AddStatic(l.QuestionStaticID, "", 0, 150, 640, 64)) {
        q->SetFont(1);
        q->SetTextFormat(kOneLineCentred);
        q->SetTextColor(kSettingColour);
        q->SetVisible(false);
    }
    // The setting texts start hidden on the same spot in the middle of the screen; the one being
    // asked is shown there.
    for (int i = 0; i < NW_SETTING_COUNT; ++i) {
        if (ui::Static* st = d.AddStatic(l.Settings[i].StaticID, "", 0, 250, 640, 64)) {
            st->SetFont(1);
            st->SetTextFormat(kOneLineCentred);
            st->SetTextColor(kSettingColour);
            st->SetVisible(false);
        }
    }
    // Has to follow the loop, because the labels are written into controls looked up by id.
    NW_MissionCreate_Briefing_AllLabels(&l);
    if (ui::Static* h = d.AddStatic(l.HintStaticID,
                                    "Pキーを押すとミッション作成を中断してロビーへ戻ります。"
                                    "再開は再びPキーを押してください。",
                                    0, 450, 640, 64)) {
        h->SetFont(2);
        h->SetTextFormat(kOneLineRight);
        h->SetTextColor(kHintColour);
        h->SetVisible(false);
    }
}

void NW_PlayerNameUI_Initialize(gfx::Device* pDevice, NetWork_Tirvane* s) {
    ST_NW_PlayerName& n = s->NW_PlayerNameST;
    ui::Dialog& d = n.Dialog;
    d.RemoveAllControls();
    d.Init(pDevice);
    d.SetFont(1, "Comic Sans MS", 16, 400);
    d.SetFont(2, "Comic Sans MS", 24, 400);
    d.SetFont(3, "Arial", 120, 600);
    d.SetLocation(0, 0);
    d.SetSize(640, 480);
    n.ResultPage = 0;
    if (ui::Static* f = d.AddStatic(n.FinishStaticID, "FINISH", 0, 100, 640, 230)) {
        f->SetTextColor(0xFF0000B4u);
        f->SetFont(3);
        f->SetTextFormat(kOneLineCentred);
        f->SetVisible(false);
    }
    // Two columns of five: name 7 goes to x = 90 + 380 = 470 and y = 200 + 60 = 260. The team
    // badges use the same grid, shifted left.
    for (int i = 0; i < 10; ++i) {
        if (ui::Static* t = d.AddStatic(n.NameStaticID[i], "", 90 + 380 * (i / 5), 200 + 30 * (i % 5), 100, 32)) {
            t->SetTextColor(kSettingColour);
            t->SetFont(1);
            t->SetTextFormat(kOneLineRight);
            t->SetVisible(false);
        }
    }
    // One column with 30 pixels a row, so the last of the ten starts at y = 370.
    for (int i = 0; i < 10; ++i) {
        if (ui::Static* t = d.AddStatic(n.RankStaticID[i], "", 180, 100 + 30 * i, 500, 32)) {
            t->SetTextColor(0xFFFFFFC8u);
            t->SetFont(2);
            t->SetTextFormat(kOneLineLeft);
            t->SetVisible(false);
        }
    }
}

void NW_MissionCreate_Briefing_Release(NetWork_Tirvane* s) { s->NW_MissionCreate_BriefingST.Dialog.RemoveAllControls(); }
void NW_PlayerNameUI_Release(NetWork_Tirvane* s) { s->NW_PlayerNameST.Dialog.RemoveAllControls(); }

// Resets the state of the step machine but leaves the setting values, which come up again as the
// starting choices.
void NW_MissionCreate_Briefing_Initialize_Value(gfx::Device*, NetWork_Tirvane* s) {
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    l.LobbyMissionState = 0;
    l.LobbyStep = 0;
    l.LobbyAnswer = 1;
    l.OwnReady = 0;
}

void NW_MissionCreate_Briefing_NumToDataName_PlayerNum(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_PlayerNum, l->Settings[NW_Set_PlayerNum].Value);
}
void NW_MissionCreate_Briefing_NumToDataName_MissionMode(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_MissionMode, l->Settings[NW_Set_MissionMode].Value);
}
void NW_MissionCreate_Briefing_NumToDataName_Time(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_MissionTime, l->Settings[NW_Set_MissionTime].Value);
}
void NW_MissionCreate_Briefing_NumToDataName_Area(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_MissionArea, l->Settings[NW_Set_MissionArea].Value);
}
void NW_MissionCreate_Briefing_NumToDataName_ConsortPlane(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_ConsortPlaneNum, l->Settings[NW_Set_ConsortPlaneNum].Value);
}
void NW_MissionCreate_Briefing_NumToDataName_SpecialWeapon(ST_NW_MissionCreate_Briefing* l) {
    SetLabel(l, NW_Set_SpecialWeapon, l->Settings[NW_Set_SpecialWeapon].Value);
}
// Takes the control's id because two controls show plane names, the player's own and the escort's,
// from one list of names.
void NW_MissionCreate_Briefing_NumToDataName_PlaneName(ST_NW_MissionCreate_Briefing* l, int ID, int Num) {
    const std::string text = NW_SettingLabel(NW_Set_SelectPlaneKind, Num);
    if (text.empty()) return;
    if (ui::Static* s = l->Dialog.GetStatic(ID)) s->SetText(text);
}

// Changes texts only; position and visibility stay as they are, so it can be called in any step
// whose controls exist.
void NW_MissionCreate_Briefing_AllLabels(ST_NW_MissionCreate_Briefing* l) {
    NW_MissionCreate_Briefing_NumToDataName_PlayerNum(l);
    NW_MissionCreate_Briefing_NumToDataName_MissionMode(l);
    NW_MissionCreate_Briefing_NumToDataName_Time(l);
    NW_MissionCreate_Briefing_NumToDataName_Area(l);
    NW_MissionCreate_Briefing_NumToDataName_ConsortPlane(l);
    NW_MissionCreate_Briefing_NumToDataName_PlaneName(l, l->Settings[NW_Set_SelectPlaneKind].StaticID,
                                                      l->Settings[NW_Set_SelectPlaneKind].Value);
    NW_MissionCreate_Briefing_NumToDataName_SpecialWeapon(l);
    NW_MissionCreate_Briefing_NumToDataName_PlaneName(l, l->Settings[NW_Set_ConsortPlaneKind].StaticID,
                                                      l->Settings[NW_Set_ConsortPlaneKind].Value);
}

// Brings a setting back to the large centred layout used while it is asked. It stays hidden, so
// the caller shows it once its text is right.
void NW_MissionCreate_Briefing_OneSTFirstSettings(ST_NW_MissionCreate_Briefing* l, int STID) {
    ui::Static* s = l->Dialog.GetStatic(STID);
    if (!s) return;
    s->SetVisible(false);
    s->SetLocation(0, 250);
    s->SetSize(640, 64);
    s->SetFont(1);
    s->SetTextFormat(kOneLineCentred);
}

// The counterpart: the small left-aligned layout of a decided value, placed in a panel and shown.
void NW_MissionCreate_Briefing_OneSTDecSettings(ST_NW_MissionCreate_Briefing* l, int STID, int PosX, int PosY,
                                                int SizeX, int SizeY) {
    ui::Static* s = l->Dialog.GetStatic(STID);
    if (!s) return;
    s->SetVisible(true);
    s->SetLocation(PosX, PosY);
    s->SetSize(SizeX, SizeY);
    s->SetFont(2);
    s->SetTextFormat(kOneLineLeft);
}

// Clears the screen for the pause. The hint is hidden as well, so a caller that wants one must set
// it afterwards.
void NW_MissionCreate_Briefing_AllSTFirstSettings(MainSystem* p) {
    ST_NW_MissionCreate_Briefing& l = p->NetWork_TirvaneST.NW_MissionCreate_BriefingST;
    if (ui::Static* q = l.Dialog.GetStatic(l.QuestionStaticID)) {
        q->SetVisible(false);
        q->SetLocation(0, 150);
    }
    for (const ST_NW_Setting& st : l.Settings) NW_MissionCreate_Briefing_OneSTFirstSettings(&l, st.StaticID);
    if (ui::Static* h = l.Dialog.GetStatic(l.HintStaticID)) h->SetVisible(false);
}

void NW_DataQueueRecv_PlayerNameToUI(MainSystem* p, NetWork_Tirvane* s) {
    ST_NW_PlayerName& n = s->NW_PlayerNameST;
    int i = 0;
    for (CPlane* c = p->pPlaneList; c && i < 10; c = c->pNext, ++i) {
        if (ui::Static* t = n.Dialog.GetStatic(n.NameStaticID[i])) {
            // The name may fill its field without a terminator, and the controls take UTF-8 while
            // names are kept in CP932.
            t->SetText(files::Cp932ToUtf8(std::string(c->NW_Name, strnlen(c->NW_Name, sizeof c->NW_Name))));
            t->SetVisible(true);
        }
    }
    // Goes on from where the first loop stopped: with 4 planes, labels 4 to 9 are hidden, so no
    // name of a larger group remains.
    for (; i < 10; ++i)
        if (ui::Static* t = n.Dialog.GetStatic(n.NameStaticID[i])) t->SetVisible(false);
}

// --- the lobby step ---

namespace {

ui::Static* St(ST_NW_MissionCreate_Briefing& l, int id) { return l.Dialog.GetStatic(id); }
// An id without a control is ignored.
void Show(ST_NW_MissionCreate_Briefing& l, int id, bool v) {
    if (ui::Static* s = St(l, id)) s->SetVisible(v);
}
void Question(ST_NW_MissionCreate_Briefing& l, const char* text) {
    if (ui::Static* q = St(l, l.QuestionStaticID)) {
        q->SetText(text);
        q->SetVisible(true);
    }
}
void Hint(ST_NW_MissionCreate_Briefing& l, const char* text) {
    if (ui::Static* h = St(l, l.HintStaticID)) {
        h->SetText(text);
        h->SetVisible(true);
    }
}
// A key word of 1 is a press not used yet. Setting it to 2 uses it up, so one press moves one
// thing once, even if the key is held or another step looks at it.
bool Take(int* word) {
    if (*word != 1) return false;
    *word = 2;
    return true;
}
// Call after changing a value. The plane settings need their control's id passed in, so they take
// the other path.
void Refresh(ST_NW_MissionCreate_Briefing& l, int setting) {
    if (setting == NW_Set_SelectPlaneKind || setting == NW_Set_ConsortPlaneKind)
        NW_MissionCreate_Briefing_NumToDataName_PlaneName(&l, l.Settings[setting].StaticID, l.Settings[setting].Value);
    else
        SetLabel(&l, setting, l.Settings[setting].Value);
}
// Up/Down on a value within its range; true when it changed.
bool UpDown(MainSystem* p, keyflag* k, int16_t* value, int lo, int hi) {
    // Up wins when both keys are pressed, and the Down press is then left unused.
    int step = 0;
    if (Take(&k->KeyUp)) step = 1;
    else if (Take(&k->KeyDown)) step = -1;
    if (step == 0) return false;
    const int v = *value + step;
    // The value stops at its limits and does not wrap round: at 10 players Up gives 11, which is
    // refused without a sound. The press is used up all the same.
    if (v < lo || v > hi) return false;
    *value = static_cast<int16_t>(v);
    SoundPlay_Kursor(p);
    return true;
}
// Left/Right toggle the yes/no cursor; the answer of a Decide: 1 yes, 0 no, -1 none.
int YesNo(MainSystem* p, ST_NW_MissionCreate_Briefing& l, keyflag* k) {
    // There are two answers, so either key switches to the other one.
    if (Take(&k->KeyLeft) || Take(&k->KeyRight)) {
        l.LobbyAnswer = l.LobbyAnswer ? 0 : 1;
        SoundPlay_Kursor(p);
    }
    // Read after the arrows, so a move and a decision in one frame give the newly chosen answer.
    if (!Take(&k->KeyDecide)) return -1;
    SoundPlay_Kursor(p);
    return l.LobbyAnswer;
}
// Lists the first count settings as decided. With count 3, y0 39 and dy 18 they stand at y 39, 57
// and 75.
void Decided(ST_NW_MissionCreate_Briefing& l, int count, int x, int y0, int dy) {
    for (int i = 0; i < count; ++i)
        NW_MissionCreate_Briefing_OneSTDecSettings(&l, l.Settings[i].StaticID, x, y0 + dy * i, 200, 32);
}
// Fills the briefing panel in the order plane, weapon, escort. It relies on these three settings
// having consecutive numbers, and count may not exceed the 3 rows.
void DecidedBriefing(ST_NW_MissionCreate_Briefing& l, int count) {
    const int y[3] = {76, 94, 110};
    for (int i = 0; i < count; ++i)
        NW_MissionCreate_Briefing_OneSTDecSettings(&l, l.Settings[NW_Set_SelectPlaneKind + i].StaticID, 450, y[i], 200, 32);
}
// The text is set while the control is still hidden, so the old value does not show in the middle.
void Choosing(ST_NW_MissionCreate_Briefing& l, int setting) {
    NW_MissionCreate_Briefing_OneSTFirstSettings(&l, l.Settings[setting].StaticID);
    Refresh(l, setting);
    Show(l, l.Settings[setting].StaticID, true);
}

constexpr const char* kCreationHint =
    "Pキーを押すとミッション作成を中断してロビーへ戻ります。再開は再びPキーを押してください";

// The questions of mission creation: set-up step, setting asked, next on yes and on no.
struct CreationStep {
    // The set-up step; the step that waits for the answer is this plus 100.
    int step;
    int setting;
    const char* question;
    // Set-up steps to go to. The chosen value is kept with either answer, so going back loses
    // nothing.
    int yes, no;
};
// Row i must ask setting i, because the number of the setting is also used as the count of
// settings already decided. The last row leads to 18, the final confirmation.
const CreationStep kCreation[] = {
    {11, NW_Set_PlayerNum, "プレイヤーの数を設定してください(2～)", 12, 10},
    {12, NW_Set_MissionMode, "ミッションモードを選択してください", 13, 11},
    {13, NW_Set_MissionTime, "制限時間を選択してください(5分～20分)", 14, 12},
    {14, NW_Set_MissionArea, "戦闘空域を選択してください", 15, 13},
    {15, NW_Set_ConsortPlaneNum, "僚機の数を選択してください(0～4)", 18, 14},
};

void StepZero(NetWork_Tirvane* s, ST_NW_MissionCreate_Briefing& l) {
    NW_MissionCreate_Briefing_AllLabels(&l);
    Show(l, l.QuestionStaticID, false);
    const bool server = s->NetworkRole == Role_Server;
    const int st = l.LobbyMissionState;
    if (server && st == 0) Hint(l, "Pキーを押すとミッション作成することが出来ます");
    else if (!server && st == 100) Hint(l, "Pキーを押すとミッションに参加することが出来ます");
    else if (server && (st == 110 || st == 115)) Hint(l, "Pキーを押すとブリーフィングを開始します");
    else if (!server && (st == 110 || st == 115)) Hint(l, "ミッションの開始をお待ちください");
    else Show(l, l.HintStaticID, false);
    // The texts are therefore set once for each return to step 0, and step 1 waits for keys.
    l.LobbyStep = 1;
}

}  // namespace

bool NW_MissionCreate_Briefing_AllReady(MainSystem* p) {
    // Without planes there is no briefing to finish, so an empty list is not ready.
    if (!p->pPlaneList) return false;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        // Planes that are not a player's make no choices and are passed over.
        if (c->ID != ID_Player) continue;
        const NW_Player* r = c->pNW_PlayerST;
        // A player's plane without a record counts as not ready.
        if (!r) return false;
        // A participant whose connection was lost during the briefing does not hold the others
        // up: its plane flies on neutral input, as in the battle.
        if (!r->f_Connect || !r->f_Active) continue;
        if (c->NW_Ready != 100) return false;
    }
    return true;
}

// Handles at most one step per call. A step set here takes effect in the next call, so a press is
// not carried through several questions.
void NW_MissionCreate_Briefing_Main(gfx::Device*, MainSystem* p, keyflag* k) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    const bool server = s->NetworkRole == Role_Server;
    // A reference, so assigning to step moves the shared LobbyStep.
    int& step = l.LobbyStep;

    // Pausing and resuming the mission creation.
    if (server && step >= 110 && step <= 118 && Take(&k->KeyMission)) {
        // Keeps the place: 113 becomes 10113.
        step += 10000;
        l.LobbyMissionState = 20;
        NW_MissionCreate_Briefing_AllSTFirstSettings(p);
        Hint(l, "Pキーを押すとミッション作成を再開します");
        return;
    }
    // While paused nothing below runs, so the other lobby keys have no effect until the creation
    // is resumed.
    if (step >= 10110 && step <= 10118) {
        if (server && l.LobbyMissionState == 20 && Take(&k->KeyMission)) {
            // Leads to the set-up step and not the waiting one: 10113 becomes 13, which builds
            // again the texts that the pause cleared.
            step -= 10100;
            l.LobbyMissionState = 10;
        }
        return;
    }
    // Covers steps 11 to 15 and 111 to 115; the switch below handles the others.
    for (const CreationStep& c : kCreation) {
        if (step == c.step) {
            Decided(l, c.setting, 130, 39, 18);
            // Needed after a no: going back from 13 to 12, the time limit would otherwise still
            // show as a large text.
            if (c.setting + 1 < 5) Show(l, l.Settings[c.setting + 1].StaticID, false);
            Choosing(l, c.setting);
            Question(l, c.question);
            l.LobbyAnswer = 1;
            step += 100;
            return;
        }
        if (step == c.step + 100) {
            const NW_SettingRange r = NW_SettingRanges[c.setting];
            if (UpDown(p, k, &l.Settings[c.setting].Value, r.Min, r.Max)) Refresh(l, c.setting);
            const int a = YesNo(p, l, k);
            // An answer of -1 means that nothing was decided, and the step stays.
            if (a == 1) step = c.yes;
            if (a == 0) step = c.no;
            return;
        }
    }

    switch (step) {
    case 0:
        StepZero(s, l);
        break;
    case 1:
        if (Take(&k->KeyCancel)) {
            step = 5;
        } else if (k->KeyMission == 1) {
            // The press is used up even when the state allows no action, so it cannot fire later
            // when the state has changed.
            k->KeyMission = 2;
            if (server && l.LobbyMissionState == 0) {
                step = 10;
            } else if (server && (l.LobbyMissionState == 110 || l.LobbyMissionState == 115)) {
                // The briefing begins only when the send call reports success; otherwise the
                // server stays in the lobby.
                if (NW_DataQueueSend_Create_GoToBriefing(p, s)) s->NetworkState = 1998;
            } else if (!server && l.LobbyMissionState == 100) {
                step = 20;
            }
        } else if (k->KeyChat == 1) {
            k->KeyChat = 2;
            SoundPlay_Kursor(p);
            Chat_OpenBox(p);
        }
        break;
    case 5:
        Question(l, "ログアウトしますか？");
        // The cursor starts on no here, so an accidental Decide does not log the player out.
        l.LobbyAnswer = 0;
        step = 105;
        break;
    case 105: {
        const int a = YesNo(p, l, k);
        if (a == 1) s->NetworkState = 1098;
        // Step 0 hides the question and restores the hint that fits the state.
        if (a == 0) step = 0;
        break;
    }
    case 10:
        l.LobbyMissionState = 10;
        Hint(l, kCreationHint);
        // Coming back from step 11, the player count would otherwise remain in the middle.
        Show(l, l.Settings[NW_Set_PlayerNum].StaticID, false);
        Question(l, "ミッションを作成しますか？");
        l.LobbyAnswer = 1;
        step = 110;
        break;
    case 110: {
        const int a = YesNo(p, l, k);
        if (a == 1) step = 11;
        if (a == 0) {
            // Withdraws the creation, so that the mission key can start a new one.
            l.LobbyMissionState = 0;
            step = 0;
        }
        break;
    }
    case 18:
        // Lists the five settings for a last look before the mission is announced.
        Decided(l, 5, 130, 39, 18);
        Question(l, "この設定でミッションの参加者を募集しますか？");
        l.LobbyAnswer = 1;
        step = 118;
        break;
    case 118: {
        const int a = YesNo(p, l, k);
        if (a == 1) {
            Show(l, l.QuestionStaticID, false);
            Show(l, l.HintStaticID, true);
            NW_DataQueueSend_Create_MissionCreated(s);
            // From here the server's dispatch accepts requests to join. Step 0 then shows the hint
            // for starting the briefing.
            l.LobbyMissionState = 110;
            step = 0;
        }
        if (a == 0) step = 15;
        break;
    }
    case 20:
        Question(l, "ミッションに参加しますか？");
        l.LobbyAnswer = 1;
        step = 120;
        break;
    case 120: {
        const int a = YesNo(p, l, k);
        // The step stays at 120 until the reply, so another Decide asks again; for a player who
        // has joined, the server's answer stands.
        if (a == 1) NW_DataQueueSend_Create_MissionParticipate(s);  // the reply sets step 1
        if (a == 0) step = 0;
        break;
    }
    case 21:
        Show(l, l.HintStaticID, false);
        for (int i = 0; i < 5; ++i) Show(l, l.Settings[i].StaticID, true);
        // Hides the weapon choice that is left in the middle when the player comes back from step
        // 22.
        Show(l, l.Settings[NW_Set_SpecialWeapon].StaticID, false);
        Choosing(l, NW_Set_SelectPlaneKind);
        Question(l, "あなたが使用する機種を選択してください");
        step = 121;
        break;
    case 121: {
        const NW_SettingRange r = NW_SettingRanges[NW_Set_SelectPlaneKind];
        if (UpDown(p, k, &l.Settings[NW_Set_SelectPlaneKind].Value, r.Min, r.Max)) Refresh(l, NW_Set_SelectPlaneKind);
        // Decide alone is read, since there is no earlier briefing question to return to.
        if (Take(&k->KeyDecide)) {
            SoundPlay_Kursor(p);
            step = 22;
        }
        break;
    }
    case 22:
        // Moves the chosen plane into the panel and frees the middle for the weapon.
        DecidedBriefing(l, 1);
        // The same clean-up as in step 21, for a return from the escort choice.
        Show(l, l.Settings[NW_Set_ConsortPlaneKind].StaticID, false);
        Choosing(l, NW_Set_SpecialWeapon);
        Question(l, "あなたが使用する特殊兵装を選択してください");
        l.LobbyAnswer = 1;
        step = 122;
        break;
    case 122: {
        const NW_SettingRange r = NW_SettingRanges[NW_Set_SpecialWeapon];
        if (UpDown(p, k, &l.Settings[NW_Set_SpecialWeapon].Value, r.Min, r.Max)) Refresh(l, NW_Set_SpecialWeapon);
        const int a = YesNo(p, l, k);
        if (a == 1) {
            Refresh(l, NW_Set_ConsortPlaneKind);
            step = 23;
        }
        if (a == 0) step = 21;
        break;
    }
    case 23:
        DecidedBriefing(l, 2);
        Choosing(l, NW_Set_ConsortPlaneKind);
        Question(l, "僚機の機種を選択してください");
        l.LobbyAnswer = 1;
        step = 123;
        break;
    case 123: {
        const NW_SettingRange r = NW_SettingRanges[NW_Set_ConsortPlaneKind];
        if (UpDown(p, k, &l.Settings[NW_Set_ConsortPlaneKind].Value, r.Min, r.Max)) Refresh(l, NW_Set_ConsortPlaneKind);
        const int a = YesNo(p, l, k);
        if (a == 1) step = 24;
        if (a == 0) step = 22;
        break;
    }
    case 24:
        DecidedBriefing(l, 3);
        Question(l, "チームを選択してください");
        l.LobbyAnswer = 1;
        step = 124;
        break;
    case 124: {
        // A change of team is sent at once, before it is confirmed, so the others can follow it on
        // their screens.
        if (UpDown(p, k, &l.SelectTeam, 0, NW_TEAM_COUNT - 1)) {
            if (server) NW_DataQueueSend_Create_BriefingDecisionS(p, s);
            else NW_DataQueueSend_Create_BriefingDecisionC(s);
        }
        const int a = YesNo(p, l, k);
        if (a == 1) {
            step = 25;
            if (server) {
                // The server's own plane is the head of the list. A client's readiness instead
                // reaches the server with its final choices.
                if (p->pPlaneList) p->pPlaneList->NW_Ready = 100;
            } else {
                NW_DataQueueSend_Create_BriefingDataC(s);
            }
        }
        if (a == 0) step = 23;
        break;
    }
    case 25:
        Question(l, "ミッション開始までしばらくお待ちください");
        l.LobbyAnswer = 0;
        step = 125;
        break;
    case 125:
        // The server alone decides the end of the wait. A client stays in this step until the
        // start positions arrive and change its NetworkState.
        if (server && NW_MissionCreate_Briefing_AllReady(p)) {
            // Goes ahead of the start positions, so a client knows which plane is its own when
            // they start the battle.
            NW_DataQueueSend_Create_ViewPlaneNo(p, s);
            // The final choices go before the start positions: a client creates the escorts
            // as soon as the positions arrive.
            NW_DataQueueSend_Create_BriefingDataS(p, s);
            NW_DataQueueSend_Create_GoToMission(p, s);
            s->NetworkState = 9998;
        }
        break;
    default:
        break;
    }
}

// --- drawing ---

namespace {

// Rises from 0 to 1 in 250 ms and falls back in the next 250: at 125 ms and again at 375 ms it is
// 0.5.
float Blink() {
    const uint32_t t = sys::timeGetTime() % 500;
    return t < 250 ? static_cast<float>(t % 250) / 250.0f : 1.0f - static_cast<float>(t - 250) / 250.0f;
}

// Position and size are in pixels, and the picture corners are in texels, divided here by the
// picture's size. A picture that is not 512 by 512 must pass its own tw and th.
void LQuad(gfx::Device* d, float x, float y, float w, float h, float u0, float v0, float u1, float v1, Color4 c,
           gfx::Texture* t, float tw = 512.0f, float th = 512.0f) {
    Render_RHW_Full(d, {x, y}, {x + w, y + h}, {u0 / tw, v0 / th}, {u1 / tw, v1 / th}, c, t);
}

// With flag 0 both buttons are drawn and the blinking frame marks the current answer, yes at the
// left. Flag 1 shows yes alone and any other flag no alone, both in the middle.
void Buttons(gfx::Device* d, const ST_NW_MissionCreate_Briefing& l, gfx::Texture* t, int flag) {
    const Color4 frame{0.2f, 0.2f, 0.6f, Blink()};
    const Color4 green{0.2f, 0.6f, 0.2f, 0.9f};
    if (flag == 0) {
        // The frame is larger than its button and starts 5 pixels further out: 189 against 194,
        // and 345 against 350.
        LQuad(d, l.LobbyAnswer == 1 ? 189.0f : 345.0f, 345, 107, 36, 6, 272, 113, 308, frame, t);
        LQuad(d, 194, 350, 96, 26, 6, 196, 102, 222, green, t);
        LQuad(d, 350, 350, 96, 26, 6, 234, 102, 260, green, t);
    } else {
        LQuad(d, 267, 345, 107, 36, 6, 272, 113, 308, frame, t);
        if (flag == 1) LQuad(d, 272, 350, 96, 26, 6, 196, 102, 222, green, t);
        else LQuad(d, 272, 350, 96, 26, 6, 234, 102, 260, green, t);
    }
}

void Arrows(gfx::Device* d, gfx::Texture* t) {
    const Color4 c{0.6f, 0.6f, 0.2f, Blink()};
    LQuad(d, 307, 220, 27, 18, 372, 7, 399, 25, c, t);
    // The same arrow upside down: the upper and lower texture edges, 7 and 25, are swapped.
    LQuad(d, 307, 295, 27, 18, 372, 25, 399, 7, c, t);
}

void Foundation(gfx::Device* d, gfx::Texture* t) { LQuad(d, 350, 70, 287, 63, 128, 144, 415, 207, {0.2f, 0.8f, 0.2f, 0.9f}, t); }

void Statistics(gfx::Device* d, MainSystem* p, gfx::Texture* t, int kind) {
    STPlaneKindDiffSt* k = p->pPlaneKindList;
    // The kind is a position in the plane kind list, so the list order must match the kind
    // numbers. If the list is too short, nothing is drawn.
    for (int i = 0; k && i < kind; ++i) k = k->pNext;
    if (!k) return;
    const Color4 c{0.2f, 0.6f, 0.2f, 0.8f};
    LQuad(d, 400, 290, 191, 89, 128, 224, 319, 313, c, t);
    const int v[5] = {k->PlaneSelect_Speed, k->PlaneSelect_Mob, k->PlaneSelect_toA, k->PlaneSelect_toG, k->PlaneSelect_Def};
    // Stretches a small patch of the picture into a bar of 1.1 pixels per point: a value of 50 is
    // 55 pixels long. The rows are 16 pixels apart.
    for (int i = 0; i < 5; ++i)
        LQuad(d, 470, static_cast<float>(297 + 16 * i), 1.1f * static_cast<float>(v[i]), 11, 508, 1, 510, 3, c, t);
}

// One colour for each of the teams 0 to 9.
const float kTeamColour[10][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                  {0, 1, 1}, {1, 0, 1}, {1, 0.5f, 0.8f}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 1}};

void TeamBadge(gfx::Device* d, gfx::Texture* t, float x, float y, int team) {
    // Keeps a number outside the table from reading past the colours.
    if (team < 0 || team >= 10) return;
    const Color4 c{kTeamColour[team][0], kTeamColour[team][1], kTeamColour[team][2], 0.9f};
    LQuad(d, x, y, 66, 24, 4, 4, 70, 28, c, t, 256, 64);
    // The ten team marks stand side by side, 18 texels apart: team 7 starts at 4 + 126 = 130.
    const float u = static_cast<float>(4 + 18 * team);
    LQuad(d, x + 44, y + 2, 18, 18, u, 32, u + 18, 50, c, t, 256, 64);
}

void Teams(gfx::Device* d, MainSystem* p, gfx::Texture* t, bool own) {
    const ST_NW_MissionCreate_Briefing& l = p->NetWork_TirvaneST.NW_MissionCreate_BriefingST;
    if (own) TeamBadge(d, t, 287, 255, l.SelectTeam);
    int i = 0;
    // Counts each plane, including those without a badge, because the name labels are numbered the
    // same way. A badge stands 70 pixels left of its name.
    for (CPlane* c = p->pPlaneList; c && i < 10; c = c->pNext, ++i)
        if (c->ID == ID_Player)
            TeamBadge(d, t, static_cast<float>(20 + 380 * (i / 5)), static_cast<float>(200 + 30 * (i % 5)), c->NW_Belong);
}

}  // namespace

// Draws from back to front: darkening and panels, the dialog's texts, then buttons, arrows and
// badges. Moving the dialog ahead of the panels would put its texts behind them.
void NW_MissionCreate_Briefing_Render(gfx::Device* d, MainSystem* p) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    gfx::Texture* t = p->ChatMessageST.LoginST.LoginTexture;
    gfx::Texture* team = p->ChatMessageST.LoginST.TeamTexture;
    const int st = l.LobbyMissionState;
    const int step = l.LobbyStep;
    // During creation a black quad of 80 percent darkens the whole 640 by 480 screen.
    if (st == 10) LQuad(d, 0, 0, 640, 480, 508, 1, 510, 3, {0, 0, 0, 0.8f}, t);
    if (st == 10 || st == 100 || st == 110 || (step >= 121 && step <= 125)) {
        LQuad(d, 5, 5, 331, 128, 175, 377, 506, 505, {0.2f, 0.8f, 0.2f, 0.9f}, t);
        // Shown for the first half of each second.
        if ((st == 100 || st == 110) && sys::timeGetTime() % 1000 < 500)
            LQuad(d, 140, 8, 107, 27, 175, 345, 282, 372, {0.5f, 0.5f, 0.8f, 0.9f}, t);
    }
    if (st == 110 || st == 115) {
        // The entry stamp, tilted: a fan of four corners.
        const uint32_t colour = (static_cast<uint32_t>(0.8f * 255 + 0.5f) << 24) |
                                (static_cast<uint32_t>(0.9f * 255 + 0.5f) << 16) |
                                (static_cast<uint32_t>(0.6f * 255 + 0.5f) << 8) | static_cast<uint32_t>(0.6f * 255 + 0.5f);
        // The order and size of these members must match the vertex format set below, as the array
        // is handed over raw with sizeof(V) as its stride. The texture coordinates are already
        // divided by 512.
        struct V {
            float x, y, z, rhw;
            uint32_t c;
            float u, v;
        } q[4] = {{90, 78, 0.5f, 1, colour, 290 / 512.0f, 332 / 512.0f},
                  {228, 38, 0.5f, 1, colour, 358 / 512.0f, 332 / 512.0f},
                  {248, 88, 0.5f, 1, colour, 358 / 512.0f, 372 / 512.0f},
                  {110, 128, 0.5f, 1, colour, 290 / 512.0f, 372 / 512.0f}};
        d->SetTexture(0, t);
        d->SetFVF(gfx::FVF_VERTEXRHW);
        d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V));
    }
    l.Dialog.OnRender(1.001f);
    ST_NW_PlayerName& names = s->NW_PlayerNameST;
    // Buttons belong to the waiting steps. A set-up step lasts a single call of Main, so it has no
    // case here.
    switch (step) {
    case 105:
    case 110:
    case 118:
    case 120:
        Buttons(d, l, t, 0);
        break;
    case 111:
    case 112:
    case 113:
    case 114:
    case 115:
        Arrows(d, t);
        Buttons(d, l, t, 0);
        break;
    case 121:
        Foundation(d, t);
        Arrows(d, t);
        // Yes alone, matching step 121, where Decide is the one answer.
        Buttons(d, l, t, 1);
        Statistics(d, p, t, l.Settings[NW_Set_SelectPlaneKind].Value);
        break;
    case 122:
        Foundation(d, t);
        Arrows(d, t);
        Buttons(d, l, t, 0);
        break;
    case 123:
        Foundation(d, t);
        Statistics(d, p, t, l.Settings[NW_Set_ConsortPlaneKind].Value);
        Arrows(d, t);
        Buttons(d, l, t, 0);
        break;
    case 124:
        Foundation(d, t);
        // The names are drawn in steps 124 and 125 only, where the badges stand beside them.
        names.Dialog.OnRender(1.0f);
        Teams(d, p, team, true);
        Arrows(d, t);
        Buttons(d, l, t, 0);
        break;
    case 125:
        Foundation(d, t);
        names.Dialog.OnRender(1.0f);
        // The own choice is made, so the large badge in the middle is left out and the ones beside
        // the names remain.
        Teams(d, p, team, false);
        Buttons(d, l, t, 2);
        break;
    default:
        break;
    }
}
