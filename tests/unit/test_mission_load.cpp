// Mission load and release, run by the real main loop on the headless backend: fifty loads
// of mission 1 through retry, the way back to the menu and the debriefing, each starting from
// exactly the state of the first and leaving nothing behind (run it under the asan preset for
// the leak check); a mission that does not exist; a mission with missing and short files; and
// a mission torn down while its planes and ground objects are locked, targeted and firing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "core/mission_files.h"
#include "game/mission_load.h"
#include "records/mission_records.h"
#include "game/screen_states.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "sys.h"

namespace {

template <class T>
int Count(T* head) {
    int n = 0;
    for (; head; head = head->pNext) ++n;
    return n;
}

MainSystem* P() { return MainLoop_Current()->pMainSystemST; }
nowarea* A() { return MainLoop_Current()->pareast; }

// What a freshly loaded mission looks like, by name, for comparing one load with another.
using Snapshot = std::map<std::string, double>;

Snapshot Take() {
    const MainSystem* p = P();
    const nowarea* a = A();
    Snapshot s;
    s["planes"] = Count(p->pPlaneList);
    s["weapons"] = Count(p->pWeaponList);
    s["ground objects"] = Count(a->pOnObjectList);
    s["waiting planes"] = Count(a->pWaitPlaneList);
    s["radio messages"] = Count(a->pBattleMsgList);
    for (int i = 0; i < 10; ++i) s["route " + std::to_string(i)] = Count(a->PatternList[i].pNext);
    s["scene aircraft"] = Count(p->pSceneObjectList);
    s["scene camera keys"] = Count(p->pSceneCameraList);
    s["scene camera at the first key"] = p->pSceneCameraNow == p->pSceneCameraList;
    s["scene 0 enabled"] = p->SceneEnabled[0];
    s["scene 0 end"] = p->SceneEndFrame[0];
    s["tally lines"] = Count(a->pScoreList);
    s["briefing pages"] = Count(a->BriefFirstPage);
    s["briefing markers"] = Count(a->pBriefingPlaneObjList);
    s["PhaseNo"] = a->PhaseNo;
    s["CommState"] = a->CommState;
    s["CommTextNo"] = a->CommTextNo;
    s["EndJadgeStage"] = a->EndJadgeStage;
    for (int i = 0; i < 6; ++i) {
        const EndJadgeCondition& c = a->EndJadgeData[i / 3][i % 3];
        const std::string k = "end condition " + std::to_string(i) + " ";
        s[k + "done"] = c.JadgeDone;
        s[k + "limit"] = c.JadgePhaseLimit;
        s[k + "kind"] = c.JadgeKind;
        s[k + "param"] = c.JadgeParam;
        s[k + "value"] = c.JadgeValue;
        s[k + "phase"] = c.JadgeSetPhase;
        s[k + "next"] = c.JadgeNextMissionNo;
    }
    s["BattleFrame"] = p->BattleFrame;
    s["MainFlag"] = p->MainFlag;
    s["GameMode"] = p->GameMode;
    // The load set a 3000 ms start pause; the frame's own wait has passed since.
    const int32_t left = static_cast<int32_t>(p->LoadingEndTime - nullsys::Time());
    s["start pause of 3 s"] = left > 2900 && left <= 3000;
    s["f_Pause"] = a->f_Pause;
    s["CameraMode"] = a->CameraMode;
    s["OrbitDistance"] = a->OrbitDistance;
    s["KeyDecide"] = KeyFlagst.KeyDecide;
    const CPlane* me = a->pPlayerPlane;
    s["player plane is the list head"] = me && me == p->pPlaneList;
    s["viewed plane is the player's"] = me && p->pViewPlane == me;
    if (me) {
        s["player ID"] = me->ID;
        s["player damage"] = me->Damage;
        s["player kind"] = me->pKind ? me->pKind->NameNo : -1;
        s["player x"] = me->WorldMatrix.m[3][0];
        s["player y"] = me->WorldMatrix.m[3][1];
        s["player z"] = me->WorldMatrix.m[3][2];
        int pylons = 0;
        for (const auto& set : me->WeaponSlot)
            for (const CWeapon* w : set) pylons += w != nullptr;
        s["player pylons"] = pylons;
    }
    int locksOnPlayer = 0;
    for (const CPlane* c = p->pPlaneList; c; c = c->pNext)
        for (const Plane_MissileSeekerST& k : c->MissileSeeker) locksOnPlayer += me && k.pLockCPlane == me;
    s["seekers on the player"] = locksOnPlayer;
    double heights = 0, tiles = 0;
    for (int x = 0; x < 321; ++x)
        for (int z = 0; z < 321; ++z) heights += p->HeightGrid[x][z];
    for (int x = 0; x < 160; ++x)
        for (int z = 0; z < 160; ++z) tiles += p->MapTexNo[x][z] + p->MapTexNo2[x][z] + p->MapTexSetNo[x][z];
    s["height sum"] = heights;
    s["tile sum"] = tiles;
    for (int i = 0; i < 3; ++i) {
        s["sky horizon " + std::to_string(i)] = a->SkyHorizonColor[i];
        s["sky zenith " + std::to_string(i)] = a->SkyZenithColor[i];
    }
    s["sound buffers"] = nullsnd::LiveBuffers().size();
    s["music streams"] = nullsnd::LiveStreams().size();
    s["textures"] = nullgfx::LiveTextureCount();
    return s;
}

// Every list head of the battle, the viewed plane and the player's plane are none; the planes'
// engine and air loops are gone (only the `base` effect buffers of the run are left).
void ExpectReleased(const std::string& where, size_t baseBuffers) {
    SCOPED_TRACE(where);
    const MainSystem* p = P();
    const nowarea* a = A();
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(p->pViewPlane, nullptr);
    EXPECT_EQ(a->pPlayerPlane, nullptr);
    EXPECT_EQ(p->pWeaponList, nullptr);
    EXPECT_EQ(p->pOnObjectNMList, nullptr);
    EXPECT_EQ(p->pSceneObjectList, nullptr);
    EXPECT_EQ(p->pSceneCameraList, nullptr);
    EXPECT_EQ(p->pSceneCameraNow, nullptr);
    EXPECT_EQ(p->pMsslSmokeParentList, nullptr);
    EXPECT_EQ(p->pFragmentList, nullptr);
    EXPECT_EQ(p->pFragmentFireList, nullptr);
    EXPECT_EQ(p->pFragmentSmokeList, nullptr);
    EXPECT_EQ(a->pOnObjectList, nullptr);
    for (const auto& head : a->PatternList) EXPECT_EQ(head.pNext, nullptr);
    EXPECT_EQ(a->pBattleMsgList, nullptr);
    EXPECT_EQ(a->pWaitPlaneList, nullptr);
    EXPECT_EQ(a->pBriefingPlaneObjList, nullptr);
    EXPECT_EQ(a->BriefFirstPage, nullptr);
    EXPECT_EQ(a->BriefCurrentPage, nullptr);
    EXPECT_EQ(a->pMachineGunBulletList, nullptr);
    EXPECT_EQ(a->pCloudList, nullptr);
    EXPECT_EQ(a->pExplosionList, nullptr);
    EXPECT_EQ(a->pBlastList, nullptr);
    EXPECT_EQ(a->pScoreList, nullptr) << "the tally of the teardown is freed";
    EXPECT_EQ(nullsnd::LiveBuffers().size(), baseBuffers) << "a plane's engine or air loop is left";
}

// A missile of the plane launched: the one on its first loaded pylon of weapon set 0 (hung
// there first when the pylons are empty), now off its pylon and still naming its launcher.
CWeapon* Launch(CPlane* c) {
    int pos = 0;
    while (pos < WEAPON_POS_COUNT && !c->WeaponSlot[0][pos]) ++pos;
    if (pos == WEAPON_POS_COUNT) {
        pos = 0;
        if (!CWeapon_Initialize_Plane(P(), c, 0, pos)) return nullptr;
    }
    CWeapon* w = c->WeaponSlot[0][pos];
    c->WeaponSlot[0][pos] = nullptr;
    w->WeaponState = WeaponState_Fly;
    return w;
}

void Lock(Plane_MissileSeekerST* k, CPlane* plane, OnObjectEachState* ground) {
    k->SeekerKind = plane ? Target_Plane : Target_OnObject;
    k->pLockCPlane = plane;
    k->pLockOnObject = ground;
    k->LockState = LockState_Locked;
    k->LockScreenPos = dx::Vec2{100, 100};
}

// A battle in full swing: missiles in flight at planes and at a ground object, a ground
// missile at the player, one on a pylon, seekers locked on planes and on a ground object, a ground gun aiming
// at the player, the view on a computer plane, one computer plane shot down and tallied, an
// extra way-point, and the phase, end conditions, clock and damage moved on.
void MidBattle() {
    MainSystem* p = P();
    nowarea* a = A();
    CPlane* me = a->pPlayerPlane;
    ASSERT_NE(me, nullptr);
    ASSERT_GE(Count(p->pPlaneList), 4) << "mission 1 has the player and at least three others";
    CPlane* cpu = me->pNext;
    CPlane* cpu2 = cpu->pNext;
    CPlane* victim = cpu2->pNext;
    OnObjectEachState* ground = a->pOnObjectList;
    ASSERT_NE(ground, nullptr);

    CWeapon* atMe = Launch(cpu);
    CWeapon* atCpu = Launch(me);
    CWeapon* atGround = Launch(me);
    ASSERT_TRUE(atMe && atCpu && atGround);
    if (!cpu2->WeaponSlot[1][3]) {
        ASSERT_NE(CWeapon_Initialize_Plane(p, cpu2, 1, 3), nullptr);  // one on its pylon
    }
    atMe->TargetType = Target_Plane;
    atMe->pCPlane_Target = me;
    atMe->Guided = 1;
    atCpu->TargetType = Target_Plane;
    atCpu->pCPlane_Target = cpu2;
    atCpu->Guided = 1;
    atGround->TargetType = Target_OnObject;
    atGround->pOnObject_Target = ground;
    atGround->Guided = 1;
    ASSERT_NE(CWeapon_Initialize_OnObject(p, dx::MatrixIdentity(), me, 0), nullptr);
    ground->pCPlane_Target = me;
    Lock(&me->MissileSeeker[0], cpu, nullptr);
    Lock(&me->MissileSeeker[1], nullptr, ground);
    Lock(&cpu->MissileSeeker[1], me, nullptr);
    Lock(&cpu2->MissileSeeker[2], cpu, nullptr);
    p->pViewPlane = cpu2;

    victim->Damage = 100.0f;
    Release_CPlane(p, a, victim);
    ASSERT_NE(a->pScoreList, nullptr) << "the kill is tallied";

    a->PatternList[5].pNext = new MovePattern_PosSpeed{{1, 2, 3}, 4.0f, nullptr};
    a->PhaseNo = 20000;
    a->CommState = 3;
    a->CommTextNo = 7;
    a->EndJadgeStage = 1;
    a->EndJadgeData[0][0].JadgeDone = 1;
    a->EndJadgeData[1][2].JadgeNextMissionNo = 77;
    a->CameraMode = 2;
    a->OrbitDistance = 123.0f;
    p->BattleFrame += 1234;
    me->Damage = 60.0f;
}

// The mission is over (PhaseNo 31000) and, as the battle frame then does, the debriefing's
// set-up comes next; no battle step runs in between, so the release meets the battle exactly
// as MidBattle left it.
void EndMission() {
    A()->PhaseNo = 31000;
    P()->MainFlag = MainFlag_DebriefingInit;
}

// One run of the game from start-up on the headless backend, data root = the working
// directory. `frame` sees each frame's state after it ran (and how many frames it has lasted,
// from 1); it returns false to quit.
class MissionLoad : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
        nullsys::ResetAll();
        nullsnd::Reset();
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    void TearDown() override {
        nullsys::ResetAll();
        nullsnd::Reset();
        if (chdir(saved_) != 0) ADD_FAILURE() << "cannot return to " << saved_;
        if (!temp_.empty()) std::system(("rm -rf '" + temp_ + "'").c_str());
    }

    void Press(uint32_t vk) {
        nullsys::PushKey(vk, true);
        releases_.push_back(vk);
    }

    // The way from the title to the battle: decide on every screen, and no start pause.
    void Navigate(int flag, uint32_t n) {
        switch (flag) {
        case MainFlag_Opening:
        case MainFlag_Menu:
        case MainFlag_MissionName:
        case MainFlag_Briefing:
        case MainFlag_PlaneSelect:
        case MainFlag_Scene:
        case MainFlag_Debriefing:
            if (n % 3 == 2) Press(sys::VK_RETURN);
            break;
        case MainFlag_MissionStart:
            P()->LoadingEndTime = nullsys::Time() - 1;  // the pause's length is not what is tested
            break;
        default:
            break;
        }
    }

    void Run(std::function<bool(int flag, uint32_t n)> frame, uint32_t limit = 20000) {
        int last = -1;
        uint32_t n = 0;
        nullsys::SetFrameHook([&](uint32_t f) {
            for (uint32_t vk : releases_) nullsys::PushKey(vk, false);
            releases_.clear();
            const int flag = P()->MainFlag;
            n = flag == last ? n + 1 : 1;
            last = flag;
            // The sound buffers of the run, counted in the menu's first frame (the title's demo
            // planes, with their engine and air loops, have been released by then).
            if (flag == MainFlag_Menu && n == 1 && !haveBase_) {
                baseBuffers_ = nullsnd::LiveBuffers().size();
                haveBase_ = true;
            }
            if (!frame(flag, n) || f >= limit) sys::PostQuitMessage(0);
        });
        EXPECT_EQ(WinMain(), 0);
        nullsys::SetFrameHook(nullptr);
    }

    // A data root of our own: the generated tree's pictures, meshes and sounds, mission 1, and
    // an empty DataFile/Mission500 for the test to fill.
    void UseTempRoot() {
        char tmpl[] = "/tmp/tirvane-mission-load-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        temp_ = tmpl;
        DIR* d = opendir(TIRVANE_DATA);
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == ".." || n == "DataFile") continue;
            ASSERT_EQ(symlink((std::string(TIRVANE_DATA) + "/" + n).c_str(), (temp_ + "/" + n).c_str()), 0);
        }
        closedir(d);
        ASSERT_EQ(mkdir((temp_ + "/DataFile").c_str(), 0755), 0);
        ASSERT_EQ(symlink(TIRVANE_DATA "/DataFile/Mission001", (temp_ + "/DataFile/Mission001").c_str()), 0);
        ASSERT_EQ(mkdir((temp_ + "/DataFile/Mission500").c_str(), 0755), 0);
        ASSERT_EQ(chdir(temp_.c_str()), 0);
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream o(std::string("DataFile/Mission500/") + name, std::ios::binary);
        o << text;
    }

    size_t baseBuffers_ = 0;
    bool haveBase_ = false;

private:
    char saved_[PATH_MAX] = {};
    std::string temp_;
    std::vector<uint32_t> releases_;
};

TEST_F(MissionLoad, FiftyLoadsLeaveNothingOfOneMissionInTheNext) {
    constexpr int kLoads = 50;
    int loads = 0;
    std::optional<Snapshot> first;
    int releasesChecked = 0, last = -1;
    Run([&](int flag, uint32_t n) {
        const int before = last;  // as the previous frame's hook left it
        if (flag == MainFlag_MissionStart && n == 1) {
            ++loads;
            const Snapshot s = Take();
            if (!first) {
                first = s;
            } else {
                for (const auto& [name, value] : *first)
                    EXPECT_EQ(s.at(name), value) << name << " differs in load " << loads;
            }
        }
        // The frame after a release: retry's leads to the load, the menu's and the
        // debriefing's to the menu's set-up.
        if ((flag == MainFlag_MissionLoad && before == MainFlag_Retry) ||
            (flag == MainFlag_MenuInit &&
             (before == MainFlag_BackToMenu || before == MainFlag_DebriefingRelease))) {
            ExpectReleased("after load " + std::to_string(loads), baseBuffers_);
            ++releasesChecked;
        }
        if (flag == MainFlag_Battle && n == 3) {
            if (loads == kLoads) return false;
            MidBattle();
            if (loads % 10 == 0)
                EndMission();
            else if (loads % 10 == 5)
                P()->MainFlag = MainFlag_BackToMenu;
            else
                P()->MainFlag = MainFlag_Retry;
        }
        Navigate(flag, n);
        last = P()->MainFlag;
        return !HasFatalFailure();
    });
    ASSERT_EQ(loads, kLoads);
    EXPECT_EQ(releasesChecked, kLoads - 1);
    ASSERT_TRUE(first.has_value());
    // The first load itself is right: mission 1 as its files give it.
    const Snapshot& s = *first;
    EXPECT_EQ(s.at("MainFlag"), MainFlag_MissionStart);
    EXPECT_EQ(s.at("start pause of 3 s"), 1);
    EXPECT_EQ(s.at("BattleFrame"), 0);
    EXPECT_EQ(s.at("PhaseNo"), 1);
    EXPECT_EQ(s.at("CommState"), 1);
    EXPECT_EQ(s.at("CommTextNo"), 1);
    EXPECT_EQ(s.at("KeyDecide"), 2);
    EXPECT_EQ(s.at("player plane is the list head"), 1);
    EXPECT_EQ(s.at("viewed plane is the player's"), 1);
    EXPECT_EQ(s.at("player ID"), ID_Player);
    EXPECT_EQ(s.at("planes"), 7);  // the player and six present from the start
    EXPECT_EQ(s.at("waiting planes"), 1);
    EXPECT_EQ(s.at("ground objects"), 6);
    EXPECT_GT(s.at("radio messages"), 0);
    EXPECT_GT(s.at("route 0"), 0);
    EXPECT_GT(s.at("scene camera keys"), 0);
    EXPECT_EQ(s.at("scene camera at the first key"), 1);
    EXPECT_EQ(s.at("tally lines"), 0);
    EXPECT_EQ(s.at("briefing pages"), 0);
    EXPECT_EQ(s.at("end condition 1 kind"), 9);
    EXPECT_EQ(s.at("music streams"), 1);
    EXPECT_NE(s.at("height sum"), 0);
}

// Releasing a mission whose planes and ground objects are locked by seekers, targeted by
// missiles and launching them, by each of the three ways out of a battle.
TEST_F(MissionLoad, ReleasingLockedAndTargetedPlanesLeavesNoReference) {
    const struct {
        const char* way;
        int exitFlag;     // set in the battle (0: the mission ends)
        int releasedAt;   // the state seen in the frame after the release
    } cases[] = {
        {"retry", MainFlag_Retry, MainFlag_MissionLoad},
        {"back to the menu", MainFlag_BackToMenu, MainFlag_MenuInit},
        {"mission end", 0, MainFlag_DebriefingWait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        nullsys::ResetAll();
        nullsnd::Reset();
        haveBase_ = false;
        bool inBattle = false, checked = false;
        int weaponsLeft = -1;
        Run([&](int flag, uint32_t n) {
            if (flag == MainFlag_Battle && n == 3 && !inBattle) {
                inBattle = true;
                MidBattle();
                if (c.exitFlag)
                    P()->MainFlag = c.exitFlag;
                else
                    EndMission();
            }
            if (inBattle && flag == c.releasedAt && n == 1) {
                checked = true;
                if (c.exitFlag) {
                    ExpectReleased(c.way, baseBuffers_);
                } else {
                    // The mission end releases the planes and ground objects; the missiles
                    // still flying stay until the debriefing is left, pointing at nothing.
                    const MainSystem* p = P();
                    EXPECT_EQ(p->pPlaneList, nullptr);
                    EXPECT_EQ(p->pViewPlane, nullptr);
                    EXPECT_EQ(A()->pPlayerPlane, nullptr);
                    EXPECT_EQ(A()->pOnObjectList, nullptr);
                    weaponsLeft = Count(p->pWeaponList);
                    for (const CWeapon* w = p->pWeaponList; w; w = w->pNext) {
                        EXPECT_EQ(w->pCPlane_Target, nullptr);
                        EXPECT_EQ(w->pCPlane_Launch, nullptr);
                        EXPECT_EQ(w->pOnObject_Target, nullptr);
                        EXPECT_EQ(w->TargetType, Target_None);
                        EXPECT_EQ(w->Guided, 0);
                    }
                }
            }
            if (checked && !c.exitFlag && flag == MainFlag_MenuInit && n == 1)
                ExpectReleased("after the debriefing", baseBuffers_);
            if (checked && (flag == MainFlag_MissionStart || flag == MainFlag_Menu)) return false;
            Navigate(flag, n);
            return !HasFatalFailure();
        });
        EXPECT_TRUE(checked);
        if (!c.exitFlag) {
            EXPECT_EQ(weaponsLeft, 4) << "the four missiles in flight";
        }
        if (HasFatalFailure()) return;
    }
}

// A mission that cannot be played is refused: one whose directory does not exist, and one
// whose PlaneList.txt cannot be read or holds no plane (its "targets gone" condition would win
// it on the first battle frame). After a console message naming the directory or the file the
// game returns to the main menu with the previous mission released and nothing loaded,
// whether the mission was chosen from the menu or reached by retry.
TEST_F(MissionLoad, ARefusedMissionReturnsToTheMenu) {
    UseTempRoot();
    if (HasFatalFailure()) return;
    const std::string plane =
        "-777 101 4 79950 2800 125000  -1 0 0  0 1 0  0 0 -1  1000 0 2 2 4 0 1 500 11 1 21\n";
    const char* const noPlanes = "DataFile/Mission500: the mission has no planes and is not started";
    const struct {
        const char* way;
        bool retry;  // from a loaded mission 1 by retry; else from the plane selection
        int mission;
        std::optional<std::string> planeList;  // mission 500's; none: no file
        std::vector<std::string> says;
    } cases[] = {
        {"no directory, from the plane selection", false, 42, {}, {"DataFile/Mission042: the mission does not exist"}},
        {"no directory, on retry", true, 42, {}, {"DataFile/Mission042: the mission does not exist"}},
        {"no plane list", true, 500, {}, {"ファイルが開けませんでした: DataFile/Mission500/PlaneList.txt", noPlanes}},
        {"an empty plane list", false, 500, "", {"DataFile/Mission500/PlaneList.txt: the file holds no plane", noPlanes}},
        {"white space only", true, 500, "\n \r\n\t\n", {"PlaneList.txt: the file holds no plane", noPlanes}},
        {"a cut first plane", true, 500, "-777 101 4 79950 2800\n",
         {"PlaneList.txt: plane 1 (line 1): the file ends before the position", noPlanes}},
        {"a first plane of no kind", true, 500,
         "-777 101 4 79950 2800 125000  -1 0 0  0 1 0  0 0 -1  1000 0 2 2 4 77 1 500 11 1 21\n" + plane,
         {"PlaneList.txt: plane 1 (line 1): plane kind 77 is not 0 to 11", noPlanes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        std::remove("DataFile/Mission500/PlaneList.txt");
        if (c.planeList) Write("PlaneList.txt", *c.planeList);
        nullsys::ResetAll();
        nullsnd::Reset();
        haveBase_ = false;
        int loads = 0, afterLoad = -1;
        bool asked = false, loading = false, atMenu = false;
        std::string stream;
        testing::internal::CaptureStdout();
        Run([&](int flag, uint32_t n) {
            if (flag == MainFlag_MissionStart && n == 1) ++loads;
            if (!c.retry && flag == MainFlag_PlaneSelect && n == 1 && !asked) {
                asked = true;
                P()->MissionNo = c.mission;
            }
            if (c.retry && flag == MainFlag_Battle && n == 3 && !asked) {
                asked = true;
                MidBattle();
                P()->MissionNo = c.mission;
                P()->MainFlag = MainFlag_Retry;
            }
            // The frame after the refused load ran.
            if (loading) {
                loading = false;
                afterLoad = flag;
                ExpectReleased(c.way, baseBuffers_);
            }
            if (asked && flag == MainFlag_MissionLoad && afterLoad == -1) loading = true;
            if (asked && flag == MainFlag_Menu) {
                atMenu = true;
                const auto streams = nullsnd::LiveStreams();
                if (streams.size() == 1) stream = nullsnd::State(streams[0]).name;
                return false;
            }
            Navigate(flag, n);
            return !HasFatalFailure();
        });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(afterLoad, MainFlag_MenuInit);
        EXPECT_TRUE(atMenu);
        EXPECT_EQ(loads, c.retry ? 1 : 0) << "nothing loaded for the refused mission";
        EXPECT_EQ(stream, "se/MenuBGM001.wav") << "the menu's music plays again";
        for (const std::string& say : c.says) EXPECT_NE(out.find(say), std::string::npos) << out;
        if (HasFatalFailure()) return;
    }
}

// A mission whose directory has only some of its files, some of them short, loads with what
// it has: the default start for the player, flat ground where the heights and tiles end (not
// the previous mission's), the default end conditions with this mission next, no scene.
TEST_F(MissionLoad, AMissionWithMissingAndShortFilesLoadsWithWhatItHas) {
    UseTempRoot();
    if (HasFatalFailure()) return;
    // 1000 heights of 321 × 321, 10 tiles of 25,600, one whole plane and a cut one.
    std::string heights;
    for (int i = 0; i < 1000; ++i) heights += "123.5\n";
    Write("MapAlt.txt", heights);
    std::string tiles;
    for (int i = 0; i < 10; ++i) tiles += "3 3\n";
    Write("MapTexNo.txt", tiles);
    Write("PlaneList.txt",
          "-777 101 4 79950 2800 125000  -1 0 0  0 1 0  0 0 -1  1000 0 2 2 4 0 1 500 11 1 21\n"
          "-777 102 4 79880 2800 125060  -1 0 0  0 1\n");

    // A point with ground in mission 1 that mission 500's heights do not reach.
    bool probe = false;
    int probeX = 0, probeZ = 0;
    std::optional<Snapshot> s;
    int endKind = -1, endParam = -1, nextMission = -1, onObjects = -1, sceneOn = -1;
    float h00 = -1, hFar = -1;
    int tex00 = -1, texFar = -1, loads = 0;
    testing::internal::CaptureStdout();
    Run([&](int flag, uint32_t n) {
        MainSystem* p = P();
        nowarea* a = A();
        if (flag == MainFlag_MissionStart && n == 1 && ++loads == 2) {
            s = Take();
            h00 = p->HeightGrid[0][0];
            hFar = p->HeightGrid[probeX][probeZ];
            tex00 = p->MapTexNo[0][0];
            texFar = p->MapTexNo[80][125];
            endKind = a->EndJadgeData[1][2].JadgeKind;
            endParam = a->EndJadgeData[1][2].JadgeParam;
            nextMission = a->EndJadgeData[0][0].JadgeNextMissionNo;
            onObjects = Count(a->pOnObjectList);
            sceneOn = p->SceneEnabled[0];
        }
        if (flag == MainFlag_Battle && n == 3 && loads == 1) {
            for (int z = 10; z < 321 && !probe; ++z)
                for (int x = 0; x < 321 && !probe; ++x)
                    if (p->HeightGrid[x][z] != 0.0f) {
                        probe = true;
                        probeX = x;
                        probeZ = z;
                    }
            p->MissionNo = 500;
            p->MainFlag = MainFlag_Retry;
        }
        if (flag == MainFlag_Battle && n == 30 && loads == 2) return false;  // it flies
        Navigate(flag, n);
        return !HasFatalFailure();
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(loads, 2);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->at("MainFlag"), MainFlag_MissionStart);
    EXPECT_EQ(s->at("player plane is the list head"), 1);
    EXPECT_EQ(s->at("viewed plane is the player's"), 1);
    EXPECT_EQ(s->at("player x"), 80000.0f);
    EXPECT_EQ(s->at("player y"), 3000.0f);
    EXPECT_EQ(s->at("player z"), 80000.0f);
    EXPECT_EQ(s->at("planes"), 2) << "the player and the one whole record";
    EXPECT_EQ(s->at("waiting planes"), 0);
    EXPECT_EQ(s->at("radio messages"), 0);
    EXPECT_EQ(s->at("scene camera keys"), 0);
    EXPECT_EQ(s->at("PhaseNo"), 1);
    EXPECT_EQ(onObjects, 0);
    EXPECT_EQ(sceneOn, 0);
    EXPECT_EQ(h00, 123.5f);
    EXPECT_TRUE(probe) << "mission 1 has ground beyond the first heights";
    EXPECT_EQ(hFar, 0.0f) << "beyond the short file the ground is flat, not mission 1's";
    EXPECT_EQ(tex00, 3);
    EXPECT_EQ(texFar, 0);
    EXPECT_EQ(endKind, 0) << "the default time condition";
    EXPECT_EQ(endParam, 600);
    EXPECT_EQ(nextMission, 500) << "without end conditions the campaign stays on this mission";
    for (const char* name : {"AreaSetting_MyPosition.txt", "EndJadge.txt", "BCMsg001.txt",
                             "MapTexSetNo.txt", "PlaneList.txt"})
        EXPECT_NE(out.find(std::string("DataFile/Mission500/") + name), std::string::npos)
            << name << " is named on the console";
}

TEST(MissionLoadPlaneKind, TheChosenEntryOfTheShownList) {
    MainSystem* p = MainSystem_Create();
    MainSystem_Initialize(nullptr, p);  // owned {0, 3}, provided {0, 2, 3, 11}
    const struct {
        int list, cursor, kind;
    } cases[] = {
        {0, 1, 0}, {0, 2, 3}, {1, 3, 3}, {1, 4, 11},
        {0, 3, 0},   // past the owned list's end: its first plane
        {0, 0, 0},   // before its start
        {1, 40, 0},  // past the array
        {1, -5, 0},
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        p->PlaneSelectList = c.list;
        p->PlaneSelectCursor = c.cursor;
        EXPECT_EQ(MissionLoad_ChosenPlaneKind(p), c.kind) << c.list << " " << c.cursor;
    }
    testing::internal::GetCapturedStdout();
    MainSystem_Destroy(p);
}

}  // namespace
