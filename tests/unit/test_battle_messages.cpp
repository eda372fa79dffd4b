// Radio messages on the fake clock: which head message is due by type, window state and
// phase; stale messages discarded; display time and the phase a message sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_messages.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace {

// Builds an area with a hand-linked message list, runs MsgJudge and MsgRender on it and checks
// what they leave behind. MsgJudge drops stale heads, tells whether the head is due and then sets
// CommState_Scripted; MsgRender takes that head off the list, sets CommDeadline from the clock and
// may move PhaseNo. Both work on the same list and phase, so a phase set by one message can make
// the next one due.
struct Msg {
    // trigger is compared with the area's PhaseNo, setPhase is written to it when the message is
    // shown (-777 leaves it alone), and time is added to the clock in milliseconds.
    int type, trigger, setPhase, time;
    const char* text;
};

struct Queue {
    nowarea* a = nowarea_Create();
    explicit Queue(const std::vector<Msg>& msgs) {
        nullsys::ResetAll();
        areasettings(a);
        // The link the next message goes into: first the area's head, then the last message's
        // pNext, so the list keeps the vector's order.
        ST_BattleCommunicationMsg** tail = &a->pBattleMsgList;
        for (const Msg& m : msgs) {
            auto* n = new ST_BattleCommunicationMsg{};
            n->pSelf = n;
            n->MsgJudgeType = m.type;
            n->MsgPhaseNo = m.trigger;
            n->MsgSetPhaseNo = m.setPhase;
            n->MsgTime = m.time;
            std::strncpy(n->Msg1, m.text, sizeof n->Msg1 - 1);
            std::strcpy(n->Msg2, "second");
            std::strcpy(n->Msg3, "speaker");
            *tail = n;
            tail = &n->pNext;
        }
    }
    // Messages a test did not use up are released through the area, so this comes before the area
    // is destroyed.
    ~Queue() {
        Release_BMsg_All(a);
        nowarea_Destroy(a);
    }
    std::string Head() const { return a->pBattleMsgList ? a->pBattleMsgList->Msg1 : "(none)"; }
    int Size() const {
        int n = 0;
        for (auto* m = a->pBattleMsgList; m; m = m->pNext) ++n;
        return n;
    }
};

TEST(MessageJudge, DueByTypeWindowAndPhase) {
    struct Case {
        std::string what;
        Msg head;
        int phase, commState;
        int due;
        int wantSize;  // messages left
    };
    // With trigger 5, type 1 is due at phase 1 but deleted at phase 6. Types 2 and 3 need phase
    // and trigger to be equal, and type 3 ignores a busy window. A due message stays in the list
    // until MsgRender, hence size 1.
    const std::vector<Case> cases = {
        {"type 1, window idle, phase still below its trigger", {1, 5, -777, 1000, "m"}, 1, 0, 1, 1},
        {"type 1, window busy", {1, 5, -777, 1000, "m"}, 1, 777, 0, 1},
        {"type 1, built-in message up", {1, 5, -777, 1000, "m"}, 1, 1, 0, 1},
        {"type 1, its phase passed: discarded unshown", {1, 5, -777, 1000, "m"}, 6, 0, 0, 0},
        {"type 2 at its phase, window idle", {2, 3, -777, 1000, "m"}, 3, 0, 1, 1},
        {"type 2 before its phase", {2, 3, -777, 1000, "m"}, 2, 0, 0, 1},
        {"type 2 at its phase, window busy", {2, 3, -777, 1000, "m"}, 3, 777, 0, 1},
        {"type 3 at its phase while another is shown", {3, 3, -777, 1000, "m"}, 3, 777, 1, 1},
        {"type 3 before its phase", {3, 3, -777, 1000, "m"}, 2, 0, 0, 1},
        {"type 0 never shown, blocks while its phase lasts", {0, 3, -777, 1000, "m"}, 3, 0, 0, 1},
        {"type 9 never shown, dropped once its phase passed", {9, 3, -777, 1000, "m"}, 4, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Queue q({k.head});
        q.a->PhaseNo = k.phase;
        q.a->CommState = k.commState;
        EXPECT_EQ(MsgJudge(q.a), k.due) << k.what;
        EXPECT_EQ(q.a->CommState, k.due ? CommState_Scripted : k.commState) << k.what;
        EXPECT_EQ(q.Size(), k.wantSize) << k.what;
    }
}

TEST(MessageJudge, EmptyQueueAndStaleRunsToTheEnd) {
    Queue none({});
    EXPECT_EQ(MsgJudge(none.a), 0);
    // Phase 10 is past both triggers, 2 and 3, so one call has to delete both and not stop after
    // the first.
    Queue q({{1, 2, -777, 1, "a"}, {2, 3, -777, 1, "b"}});
    q.a->PhaseNo = 10;
    EXPECT_EQ(MsgJudge(q.a), 0);
    EXPECT_EQ(q.a->pBattleMsgList, nullptr);
}

TEST(MessageRender, DisplayTimeAndPhaseOnTheFakeClock) {
    Queue q({{1, 1, -777, 6000, "first"}, {1, 1, 2, 6000, "second"}, {2, 2, -777, 5000, "third"}});
    nowarea* a = q.a;
    a->PhaseNo = 1;
    nullsys::SetTime(100000);

    // The message window's part: due when idle, shown, showing until the deadline, idle again.
    auto window = [&]() {
        MsgJudge(a);
        if (a->CommState == CommState_Scripted) {
            MsgRender(a);
            a->CommState = CommState_Showing;
        } else if (a->CommState == CommState_Showing &&
                   static_cast<int32_t>(sys::timeGetTime() - a->CommDeadline) > 0) {
            a->CommState = CommState_Idle;
        }
    };

    window();
    EXPECT_EQ(a->CommDeadline, 106000u);
    EXPECT_EQ(a->PhaseNo, 1);  // -777 keeps the phase
    EXPECT_EQ(q.Head(), "second");
    // 105999 - 106000 is -1 as a signed value, so the window stays up; at 106001 it is 1 and the
    // window closes.
    nullsys::SetTime(105999);
    window();
    EXPECT_EQ(q.Head(), "second");  // the first is still shown
    nullsys::SetTime(106001);
    window();  // the window closes
    EXPECT_EQ(a->CommState, CommState_Idle);
    window();  // the second is shown and moves the phase
    EXPECT_EQ(a->PhaseNo, 2);
    EXPECT_EQ(a->CommDeadline, 106001u + 6000u);
    EXPECT_EQ(q.Head(), "third");
    // The second message's deadline was 112001. One call closes its window, the next shows the
    // third, which is due because the phase is now 2.
    nullsys::SetTime(112002);
    window();
    window();
    EXPECT_EQ(a->CommDeadline, 112002u + 5000u);
    EXPECT_EQ(q.Size(), 0);
    MsgRender(a);  // an empty queue: nothing happens
    EXPECT_EQ(a->CommDeadline, 112002u + 5000u);
}

TEST(MessageRender, AType3MessageReplacesTheShownOneAtOnce) {
    Queue q({{3, 4, 30000, 2000, "urgent"}});
    q.a->PhaseNo = 4;
    q.a->CommState = CommState_Showing;
    // A deadline far ahead shows that the old one is replaced, not waited for: 5000 + 2000 = 7000.
    q.a->CommDeadline = 999999;
    nullsys::SetTime(5000);
    ASSERT_EQ(MsgJudge(q.a), 1);
    MsgRender(q.a);
    EXPECT_EQ(q.a->CommDeadline, 7000u);
    EXPECT_EQ(q.a->PhaseNo, 30000);
}

TEST(MessageRender, TheDeadlineWrapsWithTheClock) {
    Queue q({{1, 1, -777, 3000, "m"}});
    q.a->PhaseNo = 1;
    nullsys::SetTime(0xFFFFF000u);
    ASSERT_EQ(MsgJudge(q.a), 1);
    MsgRender(q.a);
    EXPECT_EQ(q.a->CommDeadline, 0xFFFFF000u + 3000u);
}

}  // namespace
