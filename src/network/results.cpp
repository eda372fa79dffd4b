// Network results.
#include "network/results.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/camera.h"
#include "core/objects.h"
#include "core/main_loop_state.h"
#include "core/random.h"
#include "files.h"
#include "network/net_battle.h"
#include "sys.h"

namespace {

void SetStatic(ui::Dialog& d, int id, const std::string& utf8, bool visible) {
    if (ui::Static* s = d.GetStatic(id)) {
        // An empty text leaves the old one in place, so hiding a line does not erase it. An id the
        // dialog does not have is ignored.
        if (!utf8.empty()) s->SetText(utf8);
        s->SetVisible(visible);
    }
}

void HideNames(ST_NW_PlayerName& n) {
    for (int id : n.NameStaticID) SetStatic(n.Dialog, id, "", false);
}

}  // namespace

void NW_Battle_Result_Normal(MainSystem* p) {
    ST_NW_PlayerName& n = p->NetWork_TirvaneST.NW_PlayerNameST;
    HideNames(n);
    for (int id : n.RankStaticID) SetStatic(n.Dialog, id, "", false);
    SetStatic(n.Dialog, n.FinishStaticID, "FINISH", true);
}

void NW_Battle_Result_PersonalScore(MainSystem* p) {
    ST_NW_PlayerName& n = p->NetWork_TirvaneST.NW_PlayerNameST;
    SetStatic(n.Dialog, n.FinishStaticID, "", false);
    HideNames(n);
    // Only these indices are sorted; names and scores stay in their slots and are looked up
    // through order.
    int order[10];
    std::string name[10];
    uint32_t score[10] = {};
    for (int i = 0; i < 10; ++i) {
        order[i] = i;
        n.TeamScore[i] = 0;
        n.TeamUsed[i] = 0;
    }
    int k = 0;
    // Stops at ten players, the size of the arrays and the number of rank lines.
    for (CPlane* c = p->pPlaneList; c && k < 10; c = c->pNext) {
        if (c->ID != ID_Player) continue;
        // The length is bounded because a name that fills the field has no terminator.
        name[k] = std::string(c->NW_Name, strnlen(c->NW_Name, sizeof c->NW_Name));
        score[k] = c->NW_Score;
        ++k;
    }
    // Sorts by descending score: 300, 500, 0 gives the order 1, 0, 2. Empty slots hold 0 and never
    // exceed another score, so they stay behind the k players, even those with 0. Players with
    // equal scores may change places.
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 10; ++j)
            if (score[order[i]] < score[order[j]]) {
                const int t = order[i];
                order[i] = order[j];
                order[j] = t;
            }
    for (int r = 0; r < 10; ++r) {
        if (r < k) {
            char head[64];
            std::snprintf(head, sizeof head, "%2d位　　%08u　　", r + 1, score[order[r]]);
            // The name is CP932 and is converted by itself, since the text in head is already
            // UTF-8.
            SetStatic(n.Dialog, n.RankStaticID[r], std::string(head) + files::Cp932ToUtf8(name[order[r]]), true);
        } else {
            SetStatic(n.Dialog, n.RankStaticID[r], "", false);
        }
    }
}

void NW_Battle_Result_TeamScore(MainSystem* p) {
    ST_NW_PlayerName& n = p->NetWork_TirvaneST.NW_PlayerNameST;
    SetStatic(n.Dialog, n.FinishStaticID, "", false);
    HideNames(n);
    int order[10];
    for (int i = 0; i < 10; ++i) {
        order[i] = i;
        n.TeamScore[i] = 0;
        n.TeamUsed[i] = 0;
    }
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        // NW_Belong is used as an index into the team arrays, so planes outside 0..9 are left out.
        if (c->NW_Belong < 0 || c->NW_Belong >= 10) continue;
        n.TeamUsed[c->NW_Belong] = 1;
        n.TeamScore[c->NW_Belong] += c->NW_Score;
    }
    auto swap = [&](int i, int j) {
        const int t = order[i];
        order[i] = order[j];
        order[j] = t;
    };
    // Teams in use go to the front first. The score sort below swaps only on a strictly greater
    // score, so a used team with 0 points stays ahead of the unused ones. With team 3 on 0 and
    // team 5 on 200, this pass gives 3, 5 and the next gives 5, 3.
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 10; ++j)
            if (n.TeamUsed[order[i]] == 0 && n.TeamUsed[order[j]] == 1) swap(i, j);
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 10; ++j)
            if (n.TeamScore[order[i]] < n.TeamScore[order[j]]) swap(i, j);
    bool listing = true;
    for (int r = 0; r < 10; ++r) {
        // Once an unused team is met, listing stays false and all remaining lines are hidden.
        listing = listing && n.TeamUsed[order[r]] == 1;
        if (listing) {
            char line[96];
            std::snprintf(line, sizeof line, "%2d位　　%08u　　チーム %d", r + 1, n.TeamScore[order[r]], order[r]);
            SetStatic(n.Dialog, n.RankStaticID[r], line, true);
        } else {
            SetStatic(n.Dialog, n.RankStaticID[r], "", false);
        }
    }
}

void NW_Battle_ResultLoop(MainLoopState* ls) {
    MainSystem* p = ls->pMainSystemST;
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    if (s->NetworkRole == Role_Server) NW_DataQueueKeyInfo_Unite(p, s);
    // The same seed in every results frame makes random numbers drawn later in the frame repeat
    // from one frame to the next.
    Random_Seed(0);
    // The cycle follows the system timer, not the moment the results began: at 50000 ms second is
    // 2 and no page is set, at 52000 ms it is 4 and the personal ranking appears. A page is
    // rebuilt on each frame of its second, then stays until the next one.
    const uint32_t second = (sys::timeGetTime() / 1000u) % 12u;
    ST_NW_PlayerName& n = s->NW_PlayerNameST;
    if (second == 0) {
        NW_Battle_Result_Normal(p);
        n.ResultPage = 0;
    } else if (second == 4) {
        NW_Battle_Result_PersonalScore(p);
        n.ResultPage = 1;
    } else if (second == 8) {
        NW_Battle_Result_TeamScore(p);
        n.ResultPage = 2;
    }
    if (KeyFlagst.KeyDecide == 1) {
        s->NetworkState = 10198;
        // Moves the key off 1 so that the same press is not taken again. The current frame is
        // still drawn below.
        KeyFlagst.KeyDecide = 2;
    }
    CameraSetting_Battle(p, ls->pareast);
    NW_Battle_MainLoop_Render(ls);
}
