// The mission data readers: a fixture mission with the edge cases of every file, malformed
// and missing files (each stops at its bad record, keeps what was read and overflows
// nothing), and the generated missions of the data tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "core/mission_files.h"
#include "files.h"
#include "core/debriefing.h"

namespace {

// Walks a list by pNext from the given head, so an empty list gives 0. Routes are passed as
// PatternList[n].pNext: the array entry itself is the anchor of the route and is not counted as a
// way-point.
template <class T>
int Count(T* head) {
    int n = 0;
    for (; head; head = head->pNext) ++n;
    return n;
}

// Linear search that returns the first plane with the ID, or null when none matches. It looks only
// in pPlaneList, so a plane still held in pWaitPlaneList is not found; test the result before
// using it.
CPlane* PlaneById(MainSystem* p, int id) {
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c->ID == id) return c;
    return nullptr;
}

// Records with the kind tables (no meshes), run in a mission tree given by the test.
struct Missions : ::testing::Test {
    // The two state records that the readers fill. TearDown destroys both, so a test that calls
    // TearDown by hand must store new ones here before SetUp or the framework's own TearDown runs.
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    OnObject kinds[ONOBJECT_KIND_COUNT] = {};
    // The working directory at SetUp. The data paths are relative, so the tests choose a data tree
    // with chdir, and TearDown uses this to go back.
    char saved[PATH_MAX] = {};
    // Path of the directory made by UseTemp. Empty means that there is nothing to delete, as in
    // the tests that use the fixture tree.
    std::string temp;

    void SetUp() override {
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        MainSystem_Initialize(nullptr, p);
        areasettings(a);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
        // Kind 1 alone gets 0, so that a test can tell the flag apart between objects: the
        // ground-object test expects 0 on one link of a chain and 1 on the next.
        for (int i = 0; i < ONOBJECT_KIND_COUNT; ++i) kinds[i].f_Destroy = i == 1 ? 0 : 1;
    }
    // The lists hang off p and a, so they are released first and the two owners are destroyed
    // last. BadRecordsStopTheirFileAndKeepWhatWasRead also calls this between its cases.
    void TearDown() override {
        Release_CPlane_All(p, a);
        Release_CWeapon_All(p);
        Release_OnObjectAll(p, a);
        Release_CSceneObject_All(p);
        Release_Scene_Camera_All(p);
        Release_Patter(a);
        Release_BMsg_All(a);
        Release_WaitPlane_All(a);
        Release_Briefing_PlaneObj_All(a);
        Release_BriefingText(a);
        ObjectScore_Release_All(a);
        Release_STPlaneKindDiffSt(p);
        Release_STWeaponKindDiffSt(p);
        Release_STOnObjectNMKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        // Leaves the temporary directory before it is deleted, so the process does not stand in a
        // removed directory and the next SetUp can read its working directory.
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
        if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
    }
    // A fatal assertion here leaves only this helper, not the test that called it. The same holds
    // for UseTemp.
    void UseFixtures() { ASSERT_EQ(chdir(TIRVANE_FIXTURES "/missions"), 0); }
    // An empty data root of our own, with DataFile/Mission500.
    void UseTemp() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tirvane-missions-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        temp = tmpl;
        // The change of directory comes before MakeDirs because the path given there is relative;
        // in the other order the mission directory would appear in the directory the tests were
        // started from.
        ASSERT_EQ(chdir(temp.c_str()), 0);
        ASSERT_TRUE(files::MakeDirs("DataFile/Mission500"));
    }
    // Replaces the whole file, so a test can write the same name again with other contents. The
    // stream closes when the function returns, so the text is on disk before a reader opens it;
    // binary mode keeps line ends and odd bytes as given.
    void Write(const char* name, const std::string& text) {
        std::ofstream o(std::string("DataFile/Mission500/") + name, std::ios::binary);
        o << text;
    }
};

// One file given to its reader: what is read and what the console says.
struct ReaderCase {
    // Shown through SCOPED_TRACE, so a failure names its case.
    const char* what;
    const char* file;
    std::string text;
    // Both callbacks take the fixture as an argument instead of capturing p and a: the
    // malformed-file test makes new records for each case, and a captured pointer would refer to
    // destroyed ones.
    std::function<void(Missions&)> read;
    std::function<void(Missions&)> check;
    const char* says;  // part of the console output
};

TEST_F(Missions, StartPositionSetsTheSkyAndThePlayer) {
    UseFixtures();
    LoadFile_AreaSetting_MyPosition(p, a, 42, 3);
    EXPECT_EQ(a->SkyZenithColor[2], 0.98f);
    EXPECT_EQ(a->SkyHorizonColor[0], 0.49f);
    CPlane* c = p->pPlaneList;
    ASSERT_NE(c, nullptr);
    // The player is one record reached three ways: the head of the plane list, pPlayerPlane and
    // pViewPlane are the same pointer, not copies.
    EXPECT_EQ(a->pPlayerPlane, c);
    EXPECT_EQ(p->pViewPlane, c);
    EXPECT_EQ(c->ID, ID_Player);
    EXPECT_EQ(c->pKind, STPlaneKindDiffSt_Find(p, 3));
    EXPECT_EQ(c->Machinegun_Number, 2000);
    EXPECT_EQ(c->Weapon1_Number, 150);
    EXPECT_EQ(c->Weapon2_Number, 50);
    EXPECT_EQ(c->pWeaponKind[1], STWeaponKindDiffSt_Find(p, 2));
    EXPECT_EQ(c->MovePattern, 11);
    EXPECT_EQ(c->Belong, 0);
    // Heading 90 (east), ten degrees nose up.
    EXPECT_NEAR(c->WorldMatrix.m[2][0], std::cos(10 * M_PI / 180), 1e-5);
    // Row 2 of the matrix is the nose direction. At heading 90 with the nose 10 degrees up it is
    // (cos 10, sin 10, 0), about (0.985, 0.174, 0).
    EXPECT_NEAR(c->WorldMatrix.m[2][1], std::sin(10 * M_PI / 180), 1e-5);
    EXPECT_NEAR(c->WorldMatrix.m[2][2], 0.0f, 1e-5);
    EXPECT_EQ(c->WorldMatrix.m[3][1], 2000.0f);
    EXPECT_NEAR(c->Speed, 4.5f, 1e-6);
}

// A start the player cannot fly from is refused with the file and the field named; the
// player then takes the default start, as without the file, and the sky stays the file's.
TEST_F(Missions, AStartThePlayerCannotFlyFromGivesTheDefaultStart) {
    UseTemp();
    // Grid points are 500 units apart, so 101 × 500 = 50500. The grid belongs to p, which lives
    // through the whole test, so the hill is there for the table and for the two marker records at
    // the end.
    p->HeightGrid[101][101] = 2000.0f;  // a hill at (50500, 50500)
    const struct {
        const char* what;
        // The fifth to seventh numbers are the position and the eighth is the speed, as the
        // expected messages show. The limits follow from the grid: its last point lies at 320 ×
        // 500 = 160000, so 160001 is outside, and a height of 1500 in the 2000 hill is 500 under
        // the ground.
        std::string record;
        const char* says;  // empty: the start is taken
    } cases[] = {
        {"a good start", "3 90 0 0 60000 2500 70000 6", ""},
        {"over the hill", "3 90 0 0 50500 2100 50500 6", ""},
        {"everything -1", "3 -1 -1 -1 -1 -1 -1 -1", "the start position (-1, -1, -1) is outside the terrain"},
        {"two thousand million", "3 0 0 0 2e9 2e9 2e9 2e9", "the start position (2e+09, 2e+09, 2e+09) is outside"},
        {"beyond the far edge", "3 0 0 0 160001 3000 8000 5", "the start position (160001, 3000, 8000) is outside the terrain"},
        {"under the sea floor", "3 0 0 0 60000 -1 70000 5", "the start position (60000, -1, 70000) is 1 under the ground"},
        {"inside the hill", "3 0 0 0 50500 1500 50500 5", "the start position (50500, 1500, 50500) is 500 under the ground"},
        {"a position that is not a number", "3 0 0 0 nan 3000 8000 5",
         "the start position 'nan' is not a finite decimal number"},
        {"an infinite speed", "3 0 0 0 60000 2500 70000 inf", "the start speed 'inf' is not a finite"},
        {"standing still", "3 0 0 0 60000 2500 70000 0", "the start speed 0 is not above 0"},
        {"backwards", "3 0 0 0 60000 2500 70000 -4", "the start speed -4 is not above 0"},
        {"faster than any plane", "3 0 0 0 60000 2500 70000 40", "the start speed 40 is not above 0 and at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful or refused read both leave a player plane behind, so the planes of the last
        // case go and a is set up again before the next read.
        Release_CPlane_All(p, a);
        Debriefing_Pos_Release(a);  // the replay records the release made
        areasettings(a);
        Write("AreaSetting_MyPosition.txt", c.record + "\n");
        // Only one capture of stdout can be open at a time, so it is closed by GetCapturedStdout
        // before the checks and before the next turn opens another.
        testing::internal::CaptureStdout();
        LoadFile_AreaSetting_MyPosition(p, a, 500, 3);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(a->pPlayerPlane, nullptr);
        const float x = a->pPlayerPlane->WorldMatrix.m[3][0], y = a->pPlayerPlane->WorldMatrix.m[3][1];
        EXPECT_EQ(a->SkyHorizonColor[0], 0.1f) << "the sky is the file's";
        if (!*c.says) {
            EXPECT_EQ(out, "");
            // No accepted record in the table starts at x 80000, so a different x shows that the
            // file's start was used and not the default one.
            EXPECT_NE(x, 80000.0f);
            continue;
        }
        // The expected text is joined to the full prefix, so the file, the record number and the
        // line are checked together with the reason.
        EXPECT_NE(out.find(std::string("DataFile/Mission500/AreaSetting_MyPosition.txt: record 1 (line 1): ") +
                           c.says),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("AreaSetting_MyPosition.txt: the player starts from the default start"),
                  std::string::npos)
            << out;
        EXPECT_EQ(x, 80000.0f);
        EXPECT_EQ(y, 3000.0f);
        EXPECT_NEAR(a->pPlayerPlane->Speed, 5.0f, 1e-6);
    }
    // The briefing's marker is placed before the mission's heights are read: only the ground
    // test is left out there.
    for (const char* record : {"3 0 0 0 50500 1500 50500 5", "3 0 0 0 -1 3000 8000 5"}) {
        Release_CPlane_All(p, a);
        Debriefing_Pos_Release(a);
        areasettings(a);
        Write("AreaSetting_MyPosition.txt", std::string(record) + "\n");
        testing::internal::CaptureStdout();
        // The last argument switches off the comparison with the ground. The first record, inside
        // the hill, must then pass in silence, while the second, at x -1, must still be refused.
        LoadFile_AreaSetting_MyPosition(p, a, 500, 3, false);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(a->pPlayerPlane, nullptr);
        // Character 8 is the first one of the x position, after "3 0 0 0 ". It is '5' in the
        // record that should print nothing and '-' in the one that should print a message.
        EXPECT_EQ(out.empty(), record[8] != '-') << record << ": " << out;
    }
    // Ties the table to the plane kinds: a top speed between 30 and 40 is what makes the speed 40
    // above too fast. If a kind is made faster than that, the case needs a higher number.
    EXPECT_GT(PlaneKind_TopSpeed(), 30.0f);
    EXPECT_LT(PlaneKind_TopSpeed(), 40.0f);
}

// Text-file trouble the readers report without losing records: a UTF-8 byte-order mark is
// skipped, bytes that are not CP932 are reported once per file with their first line, an
// empty message file says so, and quoted values are shown converted and never cut inside a
// character.
TEST_F(Missions, TextFileTroubleIsReported) {
    UseTemp();
    const std::string bom = "\xEF\xBB\xBF";
    // The line that closes a radio message; the reader wants exactly 20 of them, while a briefing
    // page closes with 10.
    const std::string at = std::string(20, '@') + "\n";
    bool ok = false;
    const std::string jp = files::Utf8ToCp932("敵機", &ok);
    ASSERT_TRUE(ok);
    std::string twentyOne;  // 21 two-byte characters: 42 bytes
    // The first character of the text takes two bytes in CP932, so substr(0, 2) is one whole
    // character. With 42 bytes the value is long enough to be shortened in the message, where a
    // cut at an odd byte would split a character.
    for (int i = 0; i < 21; ++i) twentyOne += jp.substr(0, 2);
    const std::string plane = "-777 5 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 4 1 300 11 0 0\n";
    using Case = ReaderCase;
    auto msgs = [](Missions& t) { LoadFile_BattleMsg(t.a, 500); };
    const Case cases[] = {
        {"a byte-order mark before a message", "BCMsg001.txt", bom + "1 1\nA\nB\n1 C\n-777 100\n" + at, msgs,
         [](Missions& t) { EXPECT_EQ(Count(t.a->pBattleMsgList), 1); },
         "BCMsg001.txt: starts with a UTF-8 byte-order mark; it is skipped"},
        {"a byte-order mark before the way-points", "CPUPattern01.txt", bom + "1 2 3 4\n5 6 7 8\n",
         [](Missions& t) { LoadFile_Pattern_Main(t.a, 500); },
         [](Missions& t) { EXPECT_EQ(Count(t.a->PatternList[0].pNext), 2); },
         "CPUPattern01.txt: starts with a UTF-8 byte-order mark"},
        {"UTF-8 texts", "BCMsg001.txt", "1 1\nA\n敵機接近\n1 隊長\n-777 100\n" + at, msgs,
         [](Missions& t) { EXPECT_EQ(Count(t.a->pBattleMsgList), 1); },
         "BCMsg001.txt: line 3 is not CP932 text (the first such line of the file)"},
        {"an empty message file", "BCMsg001.txt", "", msgs,
         [](Missions& t) { EXPECT_EQ(t.a->pBattleMsgList, nullptr); },
         "BCMsg001.txt: the file is empty; the mission has no radio messages"},
        {"CP932 where a number belongs", "PlaneList.txt", plane + "-777 " + jp + " 3\n",
         [](Missions& t) { LoadFile_PlaneList(t.p, t.a, 500); },
         [](Missions& t) { EXPECT_EQ(Count(t.p->pPlaneList), 1); },
         "plane 2 (line 2): the plane ID '敵機' is not a whole number"},
        {"a long CP932 value", "CPUPattern02.txt", "1 2 3 " + twentyOne + "\n",
         [](Missions& t) { LoadFile_Pattern_Main(t.a, 500); },
         [](Missions& t) { EXPECT_EQ(t.a->PatternList[1].pNext, nullptr); },
         "the way-point speed '敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵敵...' is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike the malformed-file test, this loop keeps the same p and a, so what the last case
        // may have read is released here to let the counts start from zero.
        Release_Patter(a);
        Release_BMsg_All(a);
        Release_CPlane_All(p, a);
        Write(c.file, c.text);
        testing::internal::CaptureStdout();
        c.read(*this);
        const std::string out = testing::internal::GetCapturedStdout();
        // The file goes before the next case, because one reader may open several files:
        // LoadFile_Pattern_Main reads both CPUPattern01.txt and CPUPattern02.txt, and a leftover
        // first route would add its own message to the case for the second.
        std::remove((std::string("DataFile/Mission500/") + c.file).c_str());
        c.check(*this);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(out.find("CP932 text"), out.rfind("CP932 text")) << "one warning a file: " << out;
        // What the console gets is UTF-8 throughout.
        files::Utf8ToCp932(out, &ok);
        EXPECT_TRUE(ok) << out;
    }
}

TEST_F(Missions, RoutesPlanesAndAttackOrders) {
    UseFixtures();
    // Routes come before planes because a plane's pMovePattern_Now points straight at a way-point
    // in PatternList, as checked for plane 9 below.
    LoadFile_Pattern_Main(a, 42);
    ASSERT_EQ(Count(a->PatternList[0].pNext), 3);
    ASSERT_EQ(Count(a->PatternList[1].pNext), 2);  // CR LF lines, no final line end
    EXPECT_EQ(a->PatternList[0].pNext->Pos.x, 100.0f);
    EXPECT_EQ(a->PatternList[1].pNext->pNext->Pos.z, 1500.0f);
    // The player has to exist before the plane list is read: the attack order on -777 is turned
    // into a pointer to pPlayerPlane during that reading.
    LoadFile_AreaSetting_MyPosition(p, a, 42, 2);
    LoadFile_PlaneList(p, a, 42);

    EXPECT_EQ(Count(p->pPlaneList), 5);  // the player and four planes at once
    // Plane 8 has an appearance phase of 100, so it is kept as a WaitPlane with its own copy of
    // kind, team, posture and position, and is not among the five planes above.
    ASSERT_EQ(Count(a->pWaitPlaneList), 1);
    const WaitPlane* w = a->pWaitPlaneList;
    EXPECT_EQ(w->ID, 8);
    EXPECT_EQ(w->AppearPhase, 100);
    EXPECT_EQ(w->PlaneKind, 9);
    EXPECT_EQ(w->Belong, 2);
    EXPECT_EQ(w->PostureMatrix.m[0][0], 1.0f);
    EXPECT_EQ(w->PostureMatrix.m[2][2], 1.0f);
    EXPECT_EQ(w->Pos.x, 12000.0f);

    CPlane* p5 = PlaneById(p, 5);
    CPlane* p6 = PlaneById(p, 6);
    CPlane* p7 = PlaneById(p, 7);
    CPlane* p9 = PlaneById(p, 9);
    ASSERT_TRUE(p5 && p6 && p7 && p9);
    // An attack order on -777 locks on the player from the start.
    EXPECT_EQ(p5->MissileSeeker[0].SeekerKind, Target_Plane);
    EXPECT_EQ(p5->MissileSeeker[0].pLockCPlane, a->pPlayerPlane);
    EXPECT_EQ(p5->TargetKind, 21);
    EXPECT_EQ(p5->pMovePattern_Now, nullptr);
    // An attack order by ID ends as a pointer to the plane with that ID, here plane 5.
    EXPECT_EQ(p6->MissileSeeker[0].pLockCPlane, p5);
    EXPECT_EQ(p7->MissileSeeker[0].pLockCPlane, nullptr);  // its own team: ignored
    EXPECT_EQ(p7->MissileSeeker[0].SeekerKind, Target_None);
    EXPECT_EQ(p9->pMovePattern_Now, a->PatternList[1].pNext);
    EXPECT_EQ(p6->pWeaponKind[1], STWeaponKindDiffSt_Find(p, 3));
    // The posture is rebuilt from up and front.
    EXPECT_NEAR(p9->WorldMatrix.m[0][2], -1.0f, 1e-6);
    // Row 2 is the nose direction, so -1 in z means that plane 6 faces against the z axis.
    EXPECT_NEAR(p6->WorldMatrix.m[2][2], -1.0f, 1e-6);
}

TEST_F(Missions, GroundObjectChainsAndHeights) {
    UseFixtures();
    OnObjectSettings(a, kinds, 42, 60);
    ASSERT_EQ(Count(a->pOnObjectList), 4);
    // The list keeps the order of the records, and the chain ship, base, gun is laid over it by
    // separate parent and child pointers. Here pNext and pOnObjectChild agree along the chain, but
    // pNext goes on to the lone object where the chain ends.
    OnObjectEachState* ship = a->pOnObjectList;
    OnObjectEachState* base = ship->pNext;
    OnObjectEachState* gun = base->pNext;
    OnObjectEachState* lone = gun->pNext;
    EXPECT_EQ(ship->pOnObjectChild, base);
    EXPECT_EQ(base->pOnObjectParent, ship);
    EXPECT_EQ(base->pOnObjectChild, gun);
    EXPECT_EQ(gun->pOnObjectParent, base);
    EXPECT_EQ(gun->pOnObjectChild, nullptr);
    EXPECT_EQ(lone->pOnObjectParent, nullptr);
    EXPECT_EQ(ship->SerialNo, 0);
    EXPECT_EQ(lone->SerialNo, 3);
    EXPECT_EQ(ship->pSelf, ship);
    EXPECT_EQ(ship->Score, 200);
    EXPECT_EQ(ship->Belong, 1);
    EXPECT_EQ(ship->MoveSpeed, 12.0f);
    EXPECT_EQ(ship->FileValue9, 7);
    EXPECT_EQ(ship->TargetKind, 21);
    EXPECT_EQ(base->f_Destroy, 0);
    EXPECT_EQ(gun->f_Destroy, 1);
    // A child stands at its parent's position plus its offset; its angles add up.
    EXPECT_EQ(base->ParentOffset.z, 20.0f);
    EXPECT_EQ(base->Pos.x, 5000.0f);
    // The parent's z is 6000 and the offset 20, which gives 6020.
    EXPECT_EQ(base->Pos.z, 6020.0f);
    EXPECT_EQ(gun->Pos.y, 8.0f);
    EXPECT_EQ(gun->Pos.w, 1.0f);
    EXPECT_EQ(gun->LocalAngle[0], 5.0f);
    // The gun's own 5 degrees are added to the 100 it inherits through the chain, giving 105. The
    // ship has no parent, so its local and world angles are equal.
    EXPECT_EQ(gun->WorldAngle[0], 105.0f);
    EXPECT_EQ(gun->WorldAngle[1], 20.0f);
    EXPECT_EQ(ship->LocalAngle[0], ship->WorldAngle[0]);

    // A second reading continues the serial numbers.
    OnObjectSettings(a, kinds, 42, 60);
    // Keeps the number of the final record, not the largest one. The first reading gave 0 to 3 and
    // the second appends 4 to 7, so a last value of 7 checks both the numbering and the place of
    // the new records.
    int last = 0;
    for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) last = o->SerialNo;
    EXPECT_EQ(last, 7);
}

TEST_F(Missions, EndConditionsMessagesAndBriefing) {
    UseFixtures();
    LoadFile_EndJadge(a, 42);
    // The first index is the group and the second the condition in it. The table has 2 × 3 = 6
    // entries, and the file's records fill group 0 before group 1.
    EXPECT_EQ(a->EndJadgeData[0][0].JadgeKind, 4);
    EXPECT_EQ(a->EndJadgeData[0][0].JadgeNextMissionNo, 2);
    EXPECT_EQ(a->EndJadgeData[1][0].JadgeParam, 7);
    EXPECT_EQ(a->EndJadgeData[1][0].JadgeValue, 1500.5f);
    EXPECT_EQ(a->EndJadgeData[1][0].JadgeSetPhase, 20);

    LoadFile_BattleMsg(a, 42);
    ASSERT_EQ(Count(a->pBattleMsgList), 2);
    const ST_BattleCommunicationMsg* m = a->pBattleMsgList;
    // pSelf is the address of the record itself, so a record copied bytewise to another place
    // would no longer pass this check.
    EXPECT_EQ(m->pSelf, m);
    EXPECT_EQ(m->MsgJudgeType, 1);
    EXPECT_STREQ(m->Msg1, "First_line");
    EXPECT_STREQ(m->Msg2, "Second_line");
    EXPECT_EQ(m->MsgUnused, 4);
    EXPECT_STREQ(m->Msg3, "Tower");
    EXPECT_EQ(m->MsgSetPhaseNo, -777);
    EXPECT_EQ(m->MsgTime, 5000);
    EXPECT_EQ(m->pNext->MsgSetPhaseNo, 31000);

    LoadFile_BriefingText(a, 42);
    ASSERT_EQ(Count(a->BriefFirstPage), 2);
    EXPECT_STREQ(a->BriefFirstPage->pNext->Text2, "Page_two_line_two");

    // Markers: the planes there at the start, then the player's own.
    LoadFile_AreaSetting_MyPosition(p, a, 42, 0);
    // The player's marker is made from the player plane, so the start position is read first. With
    // neither a plane list nor a player the marker list stays empty, as the test of absent files
    // shows.
    LoadFile_PlaneList_Briefing(a, 42);
    // Four planes present at the start and the player. The plane that waits for phase 100 gets no
    // marker.
    ASSERT_EQ(Count(a->pBriefingPlaneObjList), 5);
    const Briefing_PlaneObj* b = a->pBriefingPlaneObjList;
    EXPECT_EQ(b->Pos.x, 10000.0f);
    EXPECT_EQ(b->TargetKind, 21);
    EXPECT_EQ(b->Belong, 1);
    while (b->pNext) b = b->pNext;
    // The player's marker is the last of the list and is told from the others by -777 in
    // TargetKind.
    EXPECT_EQ(b->TargetKind, -777);
    EXPECT_EQ(b->Pos.x, 1000.0f);
    EXPECT_EQ(b->Posture.m[3][2], 3000.0f);
}

TEST_F(Missions, ScenesKeysAndCameras) {
    UseFixtures();
    // The scene readers take no mission number as an argument; they build their path from
    // p->MissionNo, so it has to be set first.
    p->MissionNo = 42;
    LoadFile_SceneSettingAndCamera(p, a);
    // Scenes have fixed slots, and start and end frames use the same index as the enable flag. The
    // fixture uses slots 0 and 2, so a reader that packed the scenes together would fail.
    EXPECT_EQ(p->SceneEnabled[0], 1);
    EXPECT_EQ(p->SceneEnabled[2], 1);
    EXPECT_EQ(p->SceneStartFrame[0], 10);
    EXPECT_EQ(p->SceneStartFrame[2], 20);
    EXPECT_EQ(p->SceneEndFrame[2], 400);
    ASSERT_EQ(Count(p->pSceneCameraList), 2);
    // Playback begins at the first key, so the current camera is set to the head of the list by
    // the reader itself.
    EXPECT_EQ(p->pSceneCameraNow, p->pSceneCameraList);
    // The file gives the eye first; the record keeps the look-at point first.
    EXPECT_EQ(p->pSceneCameraList->Eye.x, 1.0f);
    EXPECT_EQ(p->pSceneCameraList->LookAt.x, 4.0f);
    EXPECT_EQ(p->pSceneCameraList->FovDivisor, 4.0f);
    EXPECT_EQ(p->pSceneCameraList->pNext->KeyFrame, 120);

    LoadFile_SceneObject(p, a);
    ASSERT_EQ(Count(p->pSceneObjectList), 2);
    CSceneObject* s = p->pSceneObjectList;
    EXPECT_EQ(s->ObjectType, 1);
    EXPECT_EQ(s->pKind, STPlaneKindDiffSt_Find(p, 2));
    ASSERT_EQ(Count(s->pSceneKeyList), 2);
    EXPECT_EQ(s->pSceneKeyNow, s->pSceneKeyList);
    EXPECT_EQ(s->pSceneKeyList->pNext->Yaw, 90.0f);
    // An object without keys before its end line: made, with an empty key list.
    EXPECT_EQ(s->pNext->pSceneKeyList, nullptr);
    EXPECT_EQ(s->pNext->pSceneKeyNow, nullptr);
    EXPECT_EQ(s->pNext->pKind, STPlaneKindDiffSt_Find(p, 4));
}

TEST_F(Missions, HeightsRunXFastestAndAShortFileLeavesFlatGround) {
    UseTemp();
    std::string text;
    // Value number k is k + 0.5, so a height tells its own place in the file. With x running
    // fastest, HeightGrid[x][z] holds number z × 321 + x: [0][1] is 321.5, [5][0] is 5.5 and the
    // last is 320 × 321 + 320 = 103040, plus the half.
    for (int k = 0; k < 321 * 321; ++k) text += std::to_string(k) + ".5\n";
    Write("MapAlt.txt", text);
    p->MissionNo = 500;
    LoadFile_MapData_Second(p);
    EXPECT_EQ(p->HeightGrid[0][0], 0.5f);
    EXPECT_EQ(p->HeightGrid[0][1], 321.5f);  // the 322nd value: x 0, z 500
    EXPECT_EQ(p->HeightGrid[5][0], 5.5f);
    EXPECT_EQ(p->HeightGrid[320][320], 103040.5f);

    // Read over the grid that was just filled. HeightGrid[3][0] held 3.5, so the 0 expected below
    // shows that the reader clears the old heights and does not merely stop early.
    Write("MapAlt.txt", "1\n2\n3\n");
    testing::internal::CaptureStdout();
    LoadFile_MapData_Second(p);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->HeightGrid[2][0], 3.0f);
    EXPECT_EQ(p->HeightGrid[3][0], 0.0f);  // not in the file: flat ground, as the message says
    EXPECT_EQ(p->HeightGrid[320][320], 0.0f);
    EXPECT_NE(out.find("3 of 103041 heights; the other 103038 are 0"), std::string::npos) << out;

    // Height 2 is not a number, so the 9 after it is not used either: one height is kept and the
    // message counts 103041 - 1 = 103040 as zero.
    Write("MapAlt.txt", "7\nseven\n9\n");
    testing::internal::CaptureStdout();
    LoadFile_MapData_Second(p);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->HeightGrid[0][0], 7.0f);
    EXPECT_EQ(p->HeightGrid[1][0], 0.0f);
    EXPECT_NE(out.find("MapAlt.txt: height 2 (line 2)"), std::string::npos) << out;
    EXPECT_NE(out.find("the other 103040 heights are 0"), std::string::npos) << out;
}

// Malformed files: reading stops at the bad record with a message naming the file and the
// record; what came before stays.
TEST_F(Missions, BadRecordsStopTheirFileAndKeepWhatWasRead) {
    const std::string plane = "-777 5 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 4 1 300 11 0 0\n";
    const std::string at = std::string(20, '@') + "\n";
    const std::string msg = "1 1\nA\nB\n1 C\n-777 100\n" + at;
    const std::string page = "Line1\nLine2\n" + std::string(10, '@') + "\n";
    using Case = ReaderCase;
    auto planes = [](Missions& t) { LoadFile_PlaneList(t.p, t.a, 500); };
    auto msgs = [](Missions& t) { LoadFile_BattleMsg(t.a, 500); };
    // Several cases put a good record after the bad one. The count then shows that the reader
    // stops at the bad record and does not resume behind it: a good, a bad and a good plane leave
    // one plane, not two.
    const Case cases[] = {
        {"a 300-byte word", "BCMsg001.txt", msg + "1 1\n" + std::string(300, 'x') + "\nB\n1 C\n-777 1\n" + at,
         msgs, [](Missions& t) { EXPECT_EQ(Count(t.a->pBattleMsgList), 1); },
         "BCMsg001.txt: message 2 (line 7): the first line is 300 bytes long; at most 127 fit"},
        {"a 127-byte word fits, 128 does not", "BriefingText.txt",
         std::string(127, 'y') + "\nz\n" + std::string(10, '@') + "\n" + std::string(128, 'y') + "\nz\n" +
             std::string(10, '@') + "\n",
         [](Missions& t) { LoadFile_BriefingText(t.a, 500); },
         [](Missions& t) {
             ASSERT_EQ(Count(t.a->BriefFirstPage), 1);
             EXPECT_EQ(std::strlen(t.a->BriefFirstPage->Text1), 127u);
         },
         "page 2 (line 4)"},
        {"a separator of 21 '@'", "BCMsg001.txt", "1 1\nA\nB\n1 C\n-777 100\n" + std::string(21, '@') + "\n" + msg,
         msgs, [](Missions& t) { EXPECT_EQ(Count(t.a->pBattleMsgList), 0); }, "exactly 20 '@'"},
        {"a separator of 19 '@'", "BCMsg001.txt", msg + "1 1\nA\nB\n1 C\n-777 100\n" + std::string(19, '@') + "\n" + msg,
         msgs, [](Missions& t) { EXPECT_EQ(Count(t.a->pBattleMsgList), 1); }, "message 2"},
        {"a briefing separator of 20 '@'", "BriefingText.txt", page + "L\nM\n" + at,
         [](Missions& t) { LoadFile_BriefingText(t.a, 500); },
         [](Missions& t) { EXPECT_EQ(Count(t.a->BriefFirstPage), 1); }, "exactly 10 '@'"},
        {"an unknown plane kind", "PlaneList.txt",
         plane + "-777 6 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 12 1 300 11 0 0\n" + plane, planes,
         [](Missions& t) { EXPECT_EQ(Count(t.p->pPlaneList), 1); },
         "PlaneList.txt: plane 2 (line 2): plane kind 12 is not 0 to 11"},
        {"a team of 12", "PlaneList.txt", "-777 6 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 3 12 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.p->pPlaneList, nullptr); }, "team 12 is not 0 to 9"},
        {"an unknown weapon kind", "PlaneList.txt", "100 6 3 100 200 300 1 0 0 0 1 0 0 0 1 500 6 4 2 2 3 1 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.a->pWaitPlaneList, nullptr); }, "weapon kind of set 0 6"},
        {"too few values", "PlaneList.txt", plane + plane + "-777 7 3 100 200 300 1 0 0\n", planes,
         [](Missions& t) { EXPECT_EQ(Count(t.p->pPlaneList), 2); },
         "plane 3 (line 3): the file ends before the up axis"},
        {"a number running into letters", "PlaneList.txt", "-777 5x 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 4 1 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.p->pPlaneList, nullptr); }, "the plane ID '5x' is not a whole number"},
        {"a real where a whole number goes", "PlaneList.txt", "-777 5.5 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 4 2 2 4 1 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.p->pPlaneList, nullptr); }, "'5.5' is not a whole number"},
        {"axes that cannot make a posture", "PlaneList.txt", "-777 5 3 100 200 300 1 0 0 0 1 0 0 2 0 500 0 4 2 2 4 1 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.p->pPlaneList, nullptr); }, "zero or parallel"},
        {"a negative weapon count", "PlaneList.txt", "-777 5 3 100 200 300 1 0 0 0 1 0 0 0 1 500 0 -4 2 2 4 1 300 11 0 0\n",
         planes, [](Missions& t) { EXPECT_EQ(t.p->pPlaneList, nullptr); }, "negative"},
        {"an unknown ground kind", "OnObjectList001.txt", "0 1 0 1 0 0 0 0 0 0 0\n4 1 0 1 0 0 0 0 0 0 0\n",
         [](Missions& t) { OnObjectSettings(t.a, t.kinds, 500, 60); },
         [](Missions& t) { EXPECT_EQ(Count(t.a->pOnObjectList), 1); }, "object kind 4 is not 0 to 3"},
        {"a chain without its child line", "OnObjectList001.txt", "0 1 0 1 0 0 0 0 0 0 1\n",
         [](Missions& t) { OnObjectSettings(t.a, t.kinds, 500, 60); },
         [](Missions& t) {
             ASSERT_EQ(Count(t.a->pOnObjectList), 1);
             // The parent's last value promises a child, but the file ends. The parent is kept and
             // its child pointer is null, so code that follows the chain ends there.
             EXPECT_EQ(t.a->pOnObjectList->pOnObjectChild, nullptr);
         },
         "where a child line should follow"},
        {"a bad way-point", "CPUPattern01.txt", "1 2 3 4\n5 6 seven 8\n9 9 9 9\n",
         [](Missions& t) { LoadFile_Pattern_Main(t.a, 500); },
         [](Missions& t) { EXPECT_EQ(Count(t.a->PatternList[0].pNext), 1); }, "way-point 2 (line 2)"},
        {"a broken end condition", "EndJadge.txt",
         "0 10 0 60 0 0 30000 7\n0 20 2 5 0 0 30050 8\n0 30 2 6 x 0 30050 9\n",
         [](Missions& t) { LoadFile_EndJadge(t.a, 500); },
         [](Missions& t) {
             EXPECT_EQ(t.a->EndJadgeData[0][1].JadgeNextMissionNo, 8);
             // The broken record is not half taken: the reset's values stay.
             EXPECT_EQ(t.a->EndJadgeData[0][2].JadgePhaseLimit, 30000);
             // The second number of the broken record, 30, could be read before the 'x' was met,
             // yet the phase limit is still 30000. A record is stored only after its values have
             // been read in full.
             EXPECT_EQ(t.a->EndJadgeData[0][2].JadgeKind, 0);
         },
         "end condition 3 (line 3)"},
        {"a short end-condition file", "EndJadge.txt", "0 10 0 60 0 0 30000 7\n",
         [](Missions& t) { LoadFile_EndJadge(t.a, 500); },
         [](Missions& t) {
             EXPECT_EQ(t.a->EndJadgeData[0][0].JadgePhaseLimit, 10);
             // Entries that the file does not reach keep the values set by areasettings, so the
             // table stays usable with a short file.
             EXPECT_EQ(t.a->EndJadgeData[1][2].JadgeSetPhase, 30000);
         },
         "1 of 6 end conditions"},
        {"an unknown scene plane kind", "Scene_Object.txt", "1 2\n0 -777 0 0 0 0 0 0\n1 12\n0 -777 0 0 0 0 0 0\n",
         [](Missions& t) { t.p->MissionNo = 500; LoadFile_SceneObject(t.p, t.a); },
         [](Missions& t) { EXPECT_EQ(Count(t.p->pSceneObjectList), 1); }, "scene object 2 (line 3)"},
        {"a scene object cut short", "Scene_Object.txt", "1 2\n0 1 0 0 0 0 0 0\n10 0 0 0",
         [](Missions& t) { t.p->MissionNo = 500; LoadFile_SceneObject(t.p, t.a); },
         [](Missions& t) {
             ASSERT_EQ(Count(t.p->pSceneObjectList), 1);
             // The second key ends after its fourth number and is dropped, while the object and
             // its first key stay. The current key is set even though the reading was cut short.
             EXPECT_EQ(Count(t.p->pSceneObjectList->pSceneKeyList), 1);
             EXPECT_EQ(t.p->pSceneObjectList->pSceneKeyNow, t.p->pSceneObjectList->pSceneKeyList);
         },
         "the file ends before the roll"},
        {"a camera with no field of view", "Scene_SettingAndCamera.txt", "1 0 0 0 0 0 100 0 0\n0 1 4 1 1 1 2 2 2\n10 1 0 1 1 1 2 2 2\n",
         [](Missions& t) { t.p->MissionNo = 500; LoadFile_SceneSettingAndCamera(t.p, t.a); },
         [](Missions& t) {
             EXPECT_EQ(Count(t.p->pSceneCameraList), 1);
             // The first camera key, with a divisor of 4, was read before the bad one, and one key
             // is enough for the scene to stay enabled.
             EXPECT_EQ(t.p->SceneEnabled[0], 1);
         },
         "camera key 2 (line 3): the field-of-view divisor must be above 1"},
        {"a scene without camera keys", "Scene_SettingAndCamera.txt", "1 0 0 0 0 0 100 0 0\n",
         [](Missions& t) { t.p->SceneEnabled[1] = 1; t.p->MissionNo = 500; LoadFile_SceneSettingAndCamera(t.p, t.a); },
         [](Missions& t) {
             // The file itself enables slot 0, and the case sets slot 1 beforehand as if left by
             // an earlier mission. Without a camera key both end up off, and there is no current
             // camera to play from.
             EXPECT_EQ(t.p->SceneEnabled[0], 0);
             EXPECT_EQ(t.p->SceneEnabled[1], 0);
             EXPECT_EQ(t.p->pSceneCameraNow, nullptr);
         },
         "no camera key"},
        {"a start position cut short", "AreaSetting_MyPosition.txt", "3 0 0 0 100 200\n",
         [](Missions& t) { LoadFile_AreaSetting_MyPosition(t.p, t.a, 500, 1); },
         [](Missions& t) {
             ASSERT_NE(t.a->pPlayerPlane, nullptr);  // from the default start
             // The record gives two of the three coordinates. They are not mixed with default
             // ones: the whole start is replaced, so x is 80000 and not 100.
             EXPECT_EQ(t.a->pPlayerPlane->WorldMatrix.m[3][0], 80000.0f);
             EXPECT_EQ(t.a->SkyZenithColor[0], 0.99f);  // the sky is left as it was
         },
         "the file ends before the start position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the fixture's cycle by hand to give each case new records. New p and a must be
        // stored after this and before SetUp, which initializes them; the framework's closing
        // TearDown then destroys the pair of the last case. Going back to the saved directory here
        // also keeps SetUp from saving a deleted one.
        TearDown();
        p = MainSystem_Create();
        a = nowarea_Create();
        // The old path is already deleted. If UseTemp then failed to make a directory, a path left
        // here would be passed to rm a second time.
        temp.clear();
        SetUp();
        UseTemp();
        Write(c.file, c.text);
        testing::internal::CaptureStdout();
        c.read(*this);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        c.check(*this);
    }
}

TEST_F(Missions, MissingFilesLeaveTheRecordsAsTheyWere) {
    UseTemp();
    p->MissionNo = 500;
    p->SceneEnabled[0] = 1;  // an earlier mission's scene
    testing::internal::CaptureStdout();
    LoadFile_Pattern_Main(a, 500);
    LoadFile_PlaneList(p, a, 500);
    OnObjectSettings(a, kinds, 500, 60);
    LoadFile_EndJadge(a, 500);
    LoadFile_BattleMsg(a, 500);
    LoadFile_BriefingText(a, 500);
    // Called on purpose before the start position is read, so there is no player yet. Moving
    // LoadFile_AreaSetting_MyPosition up would change what the check for an empty marker list
    // means.
    LoadFile_PlaneList_Briefing(a, 500);
    LoadFile_SceneObject(p, a);
    LoadFile_SceneSettingAndCamera(p, a);
    LoadFile_MapData_Second(p);
    LoadFile_AreaSetting_MyPosition(p, a, 500, 4);
    const std::string out = testing::internal::GetCapturedStdout();
    // Every missing file is named.
    for (const char* f : {"EndJadge.txt", "BCMsg001.txt", "BriefingText.txt", "Scene_Object.txt",
                          "Scene_SettingAndCamera.txt", "MapAlt.txt", "AreaSetting_MyPosition.txt",
                          "PlaneList.txt", "CPUPattern01.txt", "CPUPattern02.txt",
                          "OnObjectList001.txt"})
        EXPECT_NE(out.find(std::string("ファイルが開けませんでした: DataFile/Mission500/") + f),
                  std::string::npos)
            << f;
    EXPECT_EQ(a->PatternList[0].pNext, nullptr);
    EXPECT_EQ(a->pOnObjectList, nullptr);
    EXPECT_EQ(a->pBattleMsgList, nullptr);
    // The value that areasettings put there in SetUp; an end-condition file that cannot be opened
    // leaves the table as it was.
    EXPECT_EQ(a->EndJadgeData[0][0].JadgeParam, 600);
    EXPECT_EQ(p->SceneEnabled[0], 0);  // no scene of the earlier mission plays in this one
    // No plane list and no player yet: no markers, and no crash.
    EXPECT_EQ(a->pBriefingPlaneObjList, nullptr);
    // The battle still gets its player, from the default start.
    ASSERT_NE(a->pPlayerPlane, nullptr);
    // The default start supplies the position, but the plane kind still comes from the argument, 4
    // in the call above.
    EXPECT_EQ(a->pPlayerPlane->pKind, STPlaneKindDiffSt_Find(p, 4));
    EXPECT_EQ(p->pViewPlane, a->pPlayerPlane);
}

TEST_F(Missions, TextsKeepTheFilesBytes) {
    UseTemp();
    bool ok = false;
    const std::string jp = files::Utf8ToCp932("敵機接近、迎撃せよ。", &ok);
    ASSERT_TRUE(ok);
    const std::string at = std::string(20, '@') + "\n";
    // CR LF line ends test that no carriage return sticks to a text: the comparisons below are
    // byte for byte. The number 7 in front of the third text is a field of its own and must not
    // end up in Msg3.
    Write("BCMsg001.txt", "2 3\r\n" + jp + "\r\n" + jp + "\r\n7 " + jp + "\r\n-777 4000\r\n" + at);
    LoadFile_BattleMsg(a, 500);
    ASSERT_NE(a->pBattleMsgList, nullptr);
    EXPECT_EQ(std::string(a->pBattleMsgList->Msg1), jp);
    EXPECT_EQ(std::string(a->pBattleMsgList->Msg3), jp);
    // Msg2 is checked through the conversion back to UTF-8, which shows that the stored bytes are
    // still whole CP932 characters.
    EXPECT_EQ(files::Cp932ToUtf8(a->pBattleMsgList->Msg2), "敵機接近、迎撃せよ。");
    EXPECT_EQ(a->pBattleMsgList->MsgJudgeType, 2);
    EXPECT_EQ(a->pBattleMsgList->MsgTime, 4000);
}

// The missions of the generated data tree read without a single complaint.
TEST_F(Missions, GeneratedMissionsReadCleanly) {
    // The generated tree may be absent, in which case the test is skipped and not failed. When it
    // is there, this call has already made it the working directory for the readers below.
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    p->MissionNo = 1;
    testing::internal::CaptureStdout();
    LoadFile_MapData_Second(p);
    // The order matters: routes, then the player, then the planes that may refer to both, and the
    // briefing markers last, since they include the player.
    LoadFile_Pattern_Main(a, 1);
    LoadFile_AreaSetting_MyPosition(p, a, 1, 0);
    LoadFile_PlaneList(p, a, 1);
    OnObjectSettings(a, kinds, 1, 60);
    LoadFile_BattleMsg(a, 1);
    LoadFile_EndJadge(a, 1);
    LoadFile_SceneSettingAndCamera(p, a);
    LoadFile_SceneObject(p, a);
    LoadFile_BriefingText(a, 1);
    LoadFile_PlaneList_Briefing(a, 1);
    std::string out = testing::internal::GetCapturedStdout();
    // An empty capture is the main check here: the readers report trouble on the console, so a
    // single line of output means that some record was refused or odd.
    EXPECT_EQ(out, "");
    EXPECT_EQ(Count(p->pPlaneList), 7);
    EXPECT_EQ(Count(a->pWaitPlaneList), 1);
    EXPECT_EQ(Count(a->pOnObjectList), 6);
    EXPECT_EQ(Count(a->pBattleMsgList), 6);
    EXPECT_GE(Count(a->BriefFirstPage), 1);
    EXPECT_EQ(Count(a->pBriefingPlaneObjList), 7);
    EXPECT_EQ(Count(p->pSceneObjectList), 4);
    EXPECT_EQ(p->SceneEnabled[0], 1);
    int targets = 0;
    // The comparison gives 0 or 1, so the sum is the number of planes with TargetKind 21.
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) targets += c->TargetKind == 21;
    EXPECT_EQ(targets, 3);
    // Some condition brings the mission to its debriefing (31000), through a message.
    bool debriefing = false;
    for (auto* m = a->pBattleMsgList; m; m = m->pNext) debriefing |= m->MsgSetPhaseNo == 31000;
    EXPECT_TRUE(debriefing);
    EXPECT_EQ(a->EndJadgeData[0][0].JadgeSetPhase, 30000);
    // An island stands out of the sea.
    float top = 0;
    for (auto& row : p->HeightGrid)
        for (float h : row) top = std::fmax(top, h);
    EXPECT_GT(top, 100.0f);

    // Mission 999 is read into new records, so that the counts of mission 1 do not carry over.
    // TearDown returns to the saved directory, which is why the data tree is entered again after
    // SetUp.
    TearDown();
    p = MainSystem_Create();
    a = nowarea_Create();
    SetUp();
    ASSERT_EQ(chdir(TIRVANE_DATA), 0);
    testing::internal::CaptureStdout();
    // Read before the start position because the player of this mission flies a route: its
    // pMovePattern_Now must be the first way-point of route 0, as the last check expects.
    LoadFile_Pattern_Main(a, 999);
    LoadFile_AreaSetting_MyPosition(p, a, 999, 2);
    LoadFile_PlaneList(p, a, 999);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(Count(p->pPlaneList), 7);  // the demo plane and the six fighting round it
    EXPECT_GE(Count(a->PatternList[0].pNext), 4);
    EXPECT_EQ(a->pPlayerPlane->pMovePattern_Now, a->PatternList[0].pNext);
}

}  // namespace
