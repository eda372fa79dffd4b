// Battle steps per second on the headless backend: a mission's plane list of 20 (or 50) computer
// planes and the player's plane over rolling hills, each with its pylons armed.
#include <benchmark/benchmark.h>

#include "battle/battle_step.h"
#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "core/random.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace {

// Owns the main system and the area for one run: the constructor fills them, Step advances the
// battle, the destructor releases both. The member initialisers create them before the
// constructor's body runs.
struct StepWorld {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag keys{};

    explicit StepWorld(int computerPlanes) {
        nullsys::ResetAll();
        MainSystem_Initialize(nullptr, p);
        areasettings(a);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        // Rolling hills 0 to 900 high.
        for (int z = 0; z < 321; ++z)
            for (int x = 0; x < 321; ++x)
                p->HeightGrid[x][z] = static_cast<float>((x * 37 + z * 53) % 10) * 100.0f;
        CPlane* me = CPlane_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, {80000, 2500, 42000}, ID_Player,
                                       6.0f, 0, 0, 2000, 0, 150, 2, 50, 0, 11, 0, nullptr, 2);
        a->pPlayerPlane = me;
        p->pViewPlane = me;
        for (int i = 0; i < computerPlanes; ++i) {
            // Rows of five, 1000 apart in x and 1500 apart in z: plane 7 starts at x 72000, z
            // 91500. They face -z, toward the player's plane.
            const float x = 70000.0f + 1000.0f * static_cast<float>(i % 5);
            const float z = 90000.0f + 1500.0f * static_cast<float>(i / 5);
            CPlane* c = CPlane_Initialize(p, a, {0, 0, -1}, {0, 1, 0}, {x, 3000, z}, 100 + i, 6.0f,
                                          0, 0, 2000, 0, 150, 2, 50, 1 + i % 2, 11, 0, nullptr,
                                          i % PLANE_KIND_COUNT);
            c->Throttle = c->EngineOutput = 80.0f;
            // Half of them locked on the player: their fire draws are made every step.
            if (i % 2 == 0) {
                // Set directly, so the lock holds from the first step without having to be
                // acquired.
                c->MissileSeeker[0].SeekerKind = Target_Plane;
                c->MissileSeeker[0].pLockCPlane = me;
                c->MissileSeeker[0].LockState = LockState_Locked;
            }
        }
        p->MainFlag = 1000;
        p->BattleFrame = 1;
        // Seeded after the planes are made, so the steps start from the same random sequence
        // whatever the set-up drew.
        Random_Seed(1);
    }
    // Planes, weapons and kind tables are released through p and a, so these two go last.
    ~StepWorld() {
        Release_CPlane_All(p, a);
        Release_CWeapon_All(p);
        Release_STPlaneKindDiffSt(p);
        Release_STWeaponKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        nullsys::ResetAll();
    }
    void Step() {
        // The counter rises before the movement, so the first step runs as frame 2.
        p->BattleFrame += 1;
        MovementMain_Battle(nullptr, p, a, nullptr, nullptr, &keys, 60);
        sys::Sleep(16);
    }
};

// The world is built outside the timed loop, and each step continues the battle the previous one
// left.
void BM_BattleStep(benchmark::State& state) {
    StepWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.Step();
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the count by the measured time: 2000 steps in 0.5 s give 4000.
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleStep)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
