// Radio messages of the battle.
#include "battle/battle_messages.h"

#include <cstring>

#include "records/mission_records.h"
#include "core/hooks.h"
#include "sys.h"

namespace {

constexpr size_t kLineBuffer = 261;

void PopHead(nowarea* a) {
    ST_BattleCommunicationMsg* m = a->pBattleMsgList;
    a->pBattleMsgList = m->pNext;
    delete m;
}

// The length scan stops at the field's own size, so a field filled to its end without a terminator
// is not read past. Text beyond 260 characters is cut to leave room for the terminator.
void CopyLine(char (&to)[kLineBuffer], const char* from, size_t size) {
    const size_t n = strnlen(from, size < kLineBuffer - 1 ? size : kLineBuffer - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

}  // namespace

int MsgJudge(nowarea* a) {
    if (!a->pBattleMsgList) return 0;
    while (a->pBattleMsgList->MsgPhaseNo < a->PhaseNo) {
        PopHead(a);
        if (!a->pBattleMsgList) return 0;
    }
    const ST_BattleCommunicationMsg* m = a->pBattleMsgList;
    bool due = false;
    // The loop above leaves a head for the current phase or a later one. Type 1 does not tell them
    // apart: in phase 5 a message for phase 7 is due as soon as the window is idle. Type 3 ignores
    // the window and can be due while another text is up.
    switch (m->MsgJudgeType) {
    case 1: due = a->CommState == CommState_Idle; break;
    case 2: due = a->CommState == CommState_Idle && a->PhaseNo == m->MsgPhaseNo; break;
    case 3: due = a->PhaseNo == m->MsgPhaseNo; break;
    default: due = false; break;  // blocks the queue until its phase has passed
    }
    if (!due) return 0;
    a->CommState = CommState_Scripted;
    return 1;
}

void MsgRender(nowarea* a) {
    const ST_BattleCommunicationMsg* m = a->pBattleMsgList;
    if (!m) return;
    char l1[kLineBuffer], l2[kLineBuffer], l3[kLineBuffer];
    CopyLine(l1, m->Msg1, sizeof m->Msg1);
    CopyLine(l2, m->Msg2, sizeof m->Msg2);
    CopyLine(l3, m->Msg3, sizeof m->Msg3);
    if (pGameTextUI_Render) pGameTextUI_Render(a, 22, l1, l2, l3);
    a->CommDeadline = sys::timeGetTime() + static_cast<uint32_t>(m->MsgTime);
    // Every read of m has to come before PopHead, which deletes it.
    if (m->MsgSetPhaseNo != MsgKeepPhase) a->PhaseNo = m->MsgSetPhaseNo;
    PopHead(a);
}
