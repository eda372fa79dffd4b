// A small battle world for the flight, battle-step and camera tests: the two records with the
// compiled-in plane and weapon kinds (no meshes, no sound), a height grid made by a formula,
// and planes created as a mission creates them.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "core/random.h"
#include "platform/null/null_backend.h"

namespace flightworld {

struct World {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();

    explicit World(std::function<float(int i, int j)> height = nullptr) {
        nullsys::ResetAll();
        MainSystem_Initialize(nullptr, p);
        areasettings(a);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        if (height)
            for (int i = 0; i < 321; ++i)
                for (int j = 0; j < 321; ++j) p->HeightGrid[i][j] = height(i, j);
        p->MainFlag = 1000;
    }
    ~World() {
        Release_MachineGunBullet_All(a);
        Release_SmokeExplosion_All(a);
        Release_Cloud_All(a);
        Release_CPlane_All(p, a);
        ObjectScore_Release_All(a);  // the tally of planes released destroyed
        Release_CWeapon_All(p);
        Release_CMsslSmokeParent_All(p);
        Release_Fragment_Fire_Smoke_All(p);
        Release_STPlaneKindDiffSt(p);
        Release_STWeaponKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        nullsys::ResetAll();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A plane as the mission files create one: missiles (kind 0) in set 0, the given kind in
    // set 1.
    CPlane* Plane(int id, int kind, dx::Vec3 pos, dx::Vec3 front, float speed, int weapon2Kind = 2,
                  int stock1 = 150, int stock2 = 50) {
        return CPlane_Initialize(p, a, front, dx::Vec3{0, 1, 0}, pos, id, speed, 0, 0, 2000, 0,
                                 stock1, weapon2Kind, stock2, 0, 11, 0, nullptr, kind);
    }
    CPlane* Player(int kind, dx::Vec3 pos, dx::Vec3 front, float speed) {
        CPlane* c = Plane(ID_Player, kind, pos, front, speed);
        a->pPlayerPlane = c;
        p->pViewPlane = c;
        return c;
    }
};

inline dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

// The generator's state after n more draws from `state`.
inline uint32_t Advanced(uint32_t state, int n) {
    for (int i = 0; i < n; ++i) state = state * 214013u + 2531011u;
    return state;
}

inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace flightworld
