// A battle world for the pilot, lock-on and weapon tests: the flight tests' world (records,
// kind tables, a height grid, planes created as a mission creates them) with ground objects,
// routes and team hostility, and the generator's values worked out independently of the game.
#pragma once
#include <cstdint>
#include <functional>

#include "battle/battle_step.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "flight_world.h"

namespace combat {

// The generator's next value from `state` (state × 214013 + 2531011, bits 16..30), worked out
// here rather than taken from the game.
inline int NextValue(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    return static_cast<int>((*state >> 16) & 0x7FFF);
}
inline int ValueAfterSeed(uint32_t seed, int n = 0) {
    uint32_t s = seed;
    int v = 0;
    for (int i = 0; i <= n; ++i) v = NextValue(&s);
    return v;
}

struct World : flightworld::World {
    explicit World(std::function<float(int, int)> height = [](int, int) { return 0.0f; })
        : flightworld::World(std::move(height)) {}
    ~World() {
        Release_CPlane_All(p, a);
        Release_CWeapon_All(p);
        Release_OnObjectAll(p, a);
        Release_Patter(a);
        ObjectScore_Release_All(a);
    }

    // Team `to` hostile to team `from` (and back); every two teams are at the start of a
    // mission.
    void Enemies(int from, int to) {
        a->TeamHostility[from][to] = 1;
        a->TeamHostility[to][from] = 1;
    }

    // A computer plane of team `belong` with the given behaviour (weapon set 0 of kind
    // weapon1Kind).
    CPlane* Cpu(int id, dx::Vec3 pos, dx::Vec3 front, int belong, int movePattern = 0,
                int weapon1Kind = 0, float speed = 6.0f, int kind = 2) {
        CPlane* c = CPlane_Initialize(p, a, front, dx::Vec3{0, 1, 0}, pos, id, speed, 100, 0, 0,
                                      weapon1Kind, 20, 2, 10, belong, movePattern, 0, nullptr, kind);
        return c;
    }

    // A ground object at the tail of the mission's list.
    OnObjectEachState* Ground(int kind, dx::Vec3 pos, int belong = 1) {
        OnObjectEachState* o = new OnObjectEachState{};
        o->pSelf = o;
        o->OnObjectKind = kind;
        o->Score = 200;
        o->Belong = belong;
        o->Pos = dx::Vec4{pos.x, pos.y, pos.z, 1.0f};
        OnObjectEachState* last = a->pOnObjectList;
        while (last && last->pNext) last = last->pNext;
        o->pPrev = last;
        if (last) last->pNext = o;
        else a->pOnObjectList = o;
        return o;
    }

    // One single-play battle frame's step (the frame counter advances first).
    void Step() {
        p->BattleFrame += 1;
        keyflag k{};
        MovementMain_Battle(nullptr, p, a, nullptr, nullptr, &k, 60);
    }
};

inline dx::Vec3 Pos(const CMatrix* m) { return flightworld::Row(m->WorldMatrix, 3); }
inline dx::Vec3 Front(const CMatrix* m) { return flightworld::Row(m->WorldMatrix, 2); }
inline float Dist(dx::Vec3 a, dx::Vec3 b) { return dx::Vec3Length(a - b); }

template <class T>
int Count(T* head) {
    int n = 0;
    for (; head; head = head->pNext) ++n;
    return n;
}

}  // namespace combat
