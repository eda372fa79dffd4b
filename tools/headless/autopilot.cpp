#include "autopilot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/end_judgement.h"
#include "battle/lock_on.h"
#include "core/objects.h"
#include "game/main_loop.h"
#include "records/mission_records.h"
#include "records/records.h"
#include "game/screen_states.h"
#include "screens/plane_select.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace autopilot {
namespace {

// The keys the pilot uses, and whether it holds each down.
enum Key {
    kUp, kDown, kLeft, kRight, kThrottleUp, kThrottleDown, kRudderLeft, kRudderRight, kTarget, kFire,
    kWeaponSet, kEnter, kEscape, kKeyCount
};
constexpr uint32_t kVk[kKeyCount] = {sys::VK_UP, sys::VK_DOWN, sys::VK_LEFT, sys::VK_RIGHT, 'A', 'Z', 'F',
                                     'V',        'D',        'S',         'Q',        sys::VK_RETURN,
                                     sys::VK_ESCAPE};

// The pilot's settings from the environment.
struct Config {
    bool menus = false;
    bool bombsOnly = false;
    int battles = 0;  // 0: no limit
    int delay = 0;    // frames before the first decide (the start of the battles' random draws)
    std::string idle;  // ",A,B," mission numbers
};

// What the pilot is doing this frame (for the trace).
enum Task { TaskAir, TaskEscort, TaskGround, TaskBomb, TaskPass, TaskIdle };
const char* const kTaskName[] = {"air", "escort", "ground", "bomb", "pass", "idle"};

struct Pilot {
    bool read = false;
    Config cfg;
    bool held[kKeyCount] = {};
    uint32_t lastTarget = 0;  // frame of the last selection press
    uint32_t lastFire = 0;    // frame of the last fire press
    uint32_t lastSet = 0;     // frame of the last weapon-set press
    uint32_t lastEnter = 0;   // frame of the last decide press in the menus
    uint32_t battleFrames = 0;
    bool extending = false;  // flying away from a target too close to turn onto
    dx::Vec3 extendDir;
    const void* extendFor = nullptr;  // the target the extension was for
    uint32_t extendStart = 0;         // battle frame it began
    const CPlane* lastChased = nullptr;  // the plane flown at last frame (compared, never read)
    int turnSide = 0;                    // a committed turn toward a plane behind: -1 left, 1 right
    // Events of the campaign walk.
    bool inBattle = false;
    bool endSeen = false;
    bool lostSeen = false;
    bool debriefSeen = false;
    int battlesEnded = 0;
    int mission = 0;
};

Pilot& P() {
    static Pilot pilot;
    return pilot;
}

void ReadConfig(Config* c) {
    auto on = [](const char* name) {
        const char* v = std::getenv(name);
        return v && v[0] == '1';
    };
    c->menus = on("AUTOPILOT_MENUS");
    c->bombsOnly = on("AUTOPILOT_BOMBS");
    if (const char* v = std::getenv("AUTOPILOT_BATTLES")) c->battles = std::atoi(v);
    if (const char* v = std::getenv("AUTOPILOT_DELAY")) c->delay = std::atoi(v);
    if (const char* v = std::getenv("AUTOPILOT_IDLE")) c->idle = std::string(",") + v + ",";
}

bool IdleOn(const Config& c, int mission) {
    return c.idle.find("," + std::to_string(mission) + ",") != std::string::npos;
}

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }
dx::Vec3 PosOf(const CPlane* c) { return Row(c->WorldMatrix, 3); }
dx::Vec3 PosOf(const OnObjectEachState* o) { return dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z}; }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
float Flat(dx::Vec3 v) { return dx::Sqrt(v.x * v.x + v.z * v.z); }
dx::Vec3 FlatDir(dx::Vec3 v) {
    const float l = Flat(v);
    return l > 0.0f ? dx::Vec3{v.x / l, 0.0f, v.z / l} : dx::Vec3{0.0f, 0.0f, 1.0f};
}

void Set(const bool want[kKeyCount]) {
    Pilot& s = P();
    for (int k = 0; k < kKeyCount; ++k) {
        if (want[k] == s.held[k]) continue;
        nullsys::PushKey(kVk[k], want[k]);
        s.held[k] = want[k];
    }
}

void ReleaseAll() {
    bool none[kKeyCount] = {};
    Set(none);
}

bool Alive(const CPlane* q) { return q && q->Damage < 100.0f; }
bool Standing(const OnObjectEachState* o) { return o && o->Damage < 100.0f; }

// Terrain height under a point, between the grid's heights (500 units apart).
float Ground(const MainSystem* p, float x, float z) {
    const float gx = Clamp(x / 500.0f, 0.0f, 319.999f), gz = Clamp(z / 500.0f, 0.0f, 319.999f);
    const int i = static_cast<int>(gx), j = static_cast<int>(gz);
    const float fx = gx - static_cast<float>(i), fz = gz - static_cast<float>(j);
    const float h0 = p->HeightGrid[i][j] * (1.0f - fx) + p->HeightGrid[i + 1][j] * fx;
    const float h1 = p->HeightGrid[i][j + 1] * (1.0f - fx) + p->HeightGrid[i + 1][j + 1] * fx;
    return h0 * (1.0f - fz) + h1 * fz;
}

// The highest ground below the plane and along its path for the next few seconds.
float GroundAhead(const MainSystem* p, dx::Vec3 pos, dx::Vec3 front) {
    const dx::Vec3 f = FlatDir(front);
    float h = Ground(p, pos.x, pos.z);
    for (float d : {300.0f, 700.0f, 1200.0f, 2000.0f, 3000.0f}) {
        const float g = Ground(p, pos.x + f.x * d, pos.z + f.z * d);
        if (g > h) h = g;
    }
    return h;
}

// --- what the mission asks ---

// What the end conditions of the current stage ask of the player, besides the mission's
// target planes (target kind 21), which the choice of targets always puts first.
struct Orders {
    // Planes to shoot down: their loss is a goal, or their passing a coordinate would fail
    // the mission.
    int killId[6] = {};
    int killCount = 0;
    int escortId = 0;   // a friendly plane that must survive (or reach a coordinate); 0: none
    bool pass = false;  // the player's plane passing a coordinate decides it
    int passKind = 0;
    float passValue = 0.0f;
};

bool Good(const EndJadgeCondition& c) { return c.JadgeSetPhase < 30050; }

const CPlane* FindPlane(const MainSystem* p, int id) {
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
        if (q->ID == id && Alive(q)) return q;
    return nullptr;
}

Orders ReadOrders(const MainSystem* p, const nowarea* a, const CPlane* me) {
    Orders o;
    if (a->EndJadgeStage < 0 || a->EndJadgeStage > 1) return o;
    for (const EndJadgeCondition& c : a->EndJadgeData[a->EndJadgeStage]) {
        if (c.JadgeDone || a->PhaseNo > c.JadgePhaseLimit) continue;
        const bool position = c.JadgeKind >= Jadge_PlaneXBelow && c.JadgeKind <= Jadge_PlaneZAbove;
        if (c.JadgeKind == Jadge_PlaneLost || position) {
            const CPlane* q = c.JadgeParam == ID_Player ? nullptr : FindPlane(p, c.JadgeParam);
            if (position && c.JadgeParam == ID_Player && Good(c)) {
                o.pass = true;
                o.passKind = c.JadgeKind;
                o.passValue = c.JadgeValue;
            } else if (q) {
                const bool hostile = TeamIsHostile(a, me->Belong, q->Belong) != 0;
                // Its loss is our goal, or its passing decides against us: shoot it down.
                // Its loss fails the mission, or its passing wins it: keep it alive.
                const bool kill = c.JadgeKind == Jadge_PlaneLost ? Good(c) : !Good(c);
                if (kill && hostile && o.killCount < 6) o.killId[o.killCount++] = q->ID;
                if (!kill && !hostile) o.escortId = q->ID;
            }
        }
    }
    return o;
}

// --- choosing what to attack ---

// The plane to fly at among the hostiles: the named ones first, then the mission's targets,
// else the nearest hostile. The target kind 21 planes' escorts are faster than the player's
// plane: chasing them is hopeless while targets remain, and the pilot breaks away from their
// missiles instead.
const CPlane* ChooseTarget(const MainSystem* p, const nowarea* a, const CPlane* me, const Orders& o,
                           dx::Vec3 from, const CPlane* last) {
    const CPlane* best = nullptr;
    float bestScore = 0.0f;
    bool anyTarget = false;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
        if (q != me && Alive(q) && TeamIsHostile(a, me->Belong, q->Belong) && q->TargetKind == 21) anyTarget = true;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (q == me || !Alive(q) || !TeamIsHostile(a, me->Belong, q->Belong)) continue;
        float d = dx::Vec3Length(PosOf(q) - from);
        bool named = false;
        for (int i = 0; i < o.killCount; ++i) named = named || o.killId[i] == q->ID;
        if (q == last) d *= 0.6f;  // no switching back and forth between two at like distances
        if (!named) d += 2.0e6f;
        if (anyTarget && q->TargetKind != 21) d += 1.0e6f;
        if (!best || d < bestScore) {
            best = q;
            bestScore = d;
        }
    }
    return best;
}

// A hostile plane close by whose seeker holds this one: it is fought off whatever the task.
const CPlane* ChooseAttacker(const MainSystem* p, const nowarea* a, const CPlane* me) {
    const CPlane* best = nullptr;
    float bestDist = 0.0f;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (q == me || !Alive(q) || !TeamIsHostile(a, me->Belong, q->Belong)) continue;
        if (q->MissileSeeker[0].pLockCPlane != me) continue;
        const float d = dx::Vec3Length(PosOf(q) - PosOf(me));
        if (d < 4000.0f && (!best || d < bestDist)) {
            best = q;
            bestDist = d;
        }
    }
    return best;
}

// The plane that threatens the escorted one most: of those ordered at it (their seeker holds
// it), the nearest to it, met as far out as the pilot gets to it; else a hostile within 6000
// of it.
const CPlane* ChooseThreat(const MainSystem* p, const nowarea* a, const CPlane* me, const CPlane* friendPlane,
                           const CPlane* last) {
    const dx::Vec3 fp = PosOf(friendPlane);
    const CPlane* best = nullptr;
    float bestScore = 0.0f;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (q == me || !Alive(q) || !TeamIsHostile(a, me->Belong, q->Belong)) continue;
        float d = dx::Vec3Length(PosOf(q) - fp);
        const bool onFriend = q->MissileSeeker[0].pLockCPlane == friendPlane;
        if (!onFriend && d > 6000.0f) continue;
        if (q == last) d *= 0.5f;  // the one engaged stays engaged
        if (!onFriend) d += 1.0e5f;
        if (!best || d < bestScore) {
            best = q;
            bestScore = d;
        }
    }
    return best;
}

bool Marked(int TargetKind) { return TargetKind == 11 || TargetKind == 21; }

// The ground object to destroy: the nearest standing hostile one marked as a target (on the
// radar), those the mission needs (target kind 21) first.
const OnObjectEachState* ChooseGround(const nowarea* a, const CPlane* me, dx::Vec3 pos) {
    const OnObjectEachState* best = nullptr;
    float bestDist = 0.0f;
    for (const OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
        if (!Standing(o) || !Marked(o->TargetKind) || !TeamIsHostile(a, me->Belong, o->Belong)) continue;
        const float d = Flat(PosOf(o) - pos) + (o->TargetKind == 21 ? 0.0f : 1.0e6f);
        if (!best || d < bestDist) {
            best = o;
            bestDist = d;
        }
    }
    return best;
}

// --- bombs ---

// Where a bomb released now comes down: it leaves along the nose at the plane's speed and
// falls under the kind's gravity, frame by frame as the weapon step moves it, until it meets
// the ground (or the height of the target, for a target above the terrain). The frames it
// takes go to *frames.
dx::Vec3 BombImpact(const MainSystem* p, const CPlane* me, float gravity, float floorY, int* frames) {
    dx::Vec3 pos = PosOf(me);
    dx::Vec3 v = Row(me->WorldMatrix, 2) * (me->Speed * 0.5f);
    int n = 0;
    for (; n < 3000; ++n) {
        pos = pos + v;
        v.y -= gravity / 60.0f;
        const float g = Ground(p, pos.x, pos.z);
        if (pos.y <= g || pos.y <= floorY) break;
    }
    *frames = n + 1;
    return pos;
}

// Where a ground object stands after n more frames: a ship sails on, turning 5 degrees a
// second; what stands on it turns and moves with it.
dx::Vec3 PredictGround(const OnObjectEachState* o, int n) {
    const OnObjectEachState* root = o;
    while (root->pOnObjectParent) root = root->pOnObjectParent;
    const float turn = root->OnObjectKind == 0 ? 1.0f / 12.0f : 0.0f;
    dx::Vec3 rp = PosOf(root);
    float yaw = root->WorldAngle[0];
    for (int k = 0; k < n; ++k) {
        rp = rp + dx::Vec3{dx::Sin(yaw * dx::DegToRad), 0.0f, dx::Cos(yaw * dx::DegToRad)} *
                      (root->MoveSpeed / 60.0f);
        yaw += turn;
    }
    const dx::Vec3 off = PosOf(o) - PosOf(root);
    const float d = turn * static_cast<float>(n) * dx::DegToRad;
    const float c = dx::Cos(d), s = dx::Sin(d);
    return rp + dx::Vec3{off.x * c + off.z * s, off.y, off.z * c - off.x * s};
}

bool BombsHanging(const CPlane* me) {
    for (const CWeapon* w : me->WeaponSlot[1])
        if (w) return true;
    return false;
}

// The campaign's events on stderr: a battle's start, its end (the first frame with the phase
// at 30000 or more, which may be the frame the game-over camera takes over), the player's
// plane lost, and the debriefing with the next mission and the money.
void Events(uint32_t frame, const MainSystem* p, const nowarea* a) {
    Pilot& s = P();
    const int f = p->MainFlag;
    const bool battle = f == MainFlag_Battle || f == MainFlag_Scene || f == MainFlag_Pause ||
                        f == MainFlag_GameoverCamera || f == MainFlag_Gameover;
    if (!battle || !a) {
        s.inBattle = false;
        if (f == MainFlag_Debriefing && !s.debriefSeen) {
            s.debriefSeen = true;
            std::fprintf(stderr, "autopilot: debriefing frame=%u next=%d money=%.0f owned=%d\n", frame, p->MissionNo,
                         p->Money, p->OwnedPlaneList[0]);
        }
        return;
    }
    if (!s.inBattle) {
        if (f != MainFlag_Battle) return;
        s.inBattle = true;
        s.endSeen = s.lostSeen = s.debriefSeen = false;
        s.mission = p->MissionNo;
        s.battleFrames = 0;
        s.extending = false;
        std::fprintf(stderr, "autopilot: battle mission=%d frame=%u money=%.0f owned=%d\n", p->MissionNo, frame,
                     p->Money, p->OwnedPlaneList[0]);
    }
    const CPlane* me = a->pPlayerPlane;
    if (a->PhaseNo >= 30000 && !s.endSeen) {
        s.endSeen = true;
        s.battlesEnded += 1;
        int grounds = 0, targets = 0;
        for (const OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext)
            if (Standing(o) && o->TargetKind == 21) ++grounds;
        for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
            if (Alive(q) && q->TargetKind == 21) ++targets;
        std::fprintf(stderr,
                     "autopilot: end mission=%d frame=%u battleframe=%u phase=%d next=%d targets=%d grounds=%d "
                     "damage=%.0f missiles=%d bombs=%d\n",
                     s.mission, frame, p->BattleFrame, a->PhaseNo, p->NextMissionNo, targets, grounds,
                     me ? me->Damage : 0.0f, me ? me->Weapon1_Number : 0, me ? me->Weapon2_Number : 0);
    }
    if (me && me->Damage >= 100.0f && !s.lostSeen && !s.endSeen) {
        s.lostSeen = true;
        std::fprintf(stderr, "autopilot: lost mission=%d frame=%u battleframe=%u phase=%d\n", s.mission, frame,
                     p->BattleFrame, a->PhaseNo);
    }
}

bool InList(const int* list, int kind) {
    const int n = PlaneSelect_ListCount(list);
    for (int i = 1; i <= n; ++i)
        if (list[i] == kind) return true;
    return false;
}

// The plane a player would take: the best of the owned and the provided planes by the sum of
// speed, manoeuvrability, air attack and defence (the player's weapons are the same in every
// plane).
int BestKind(const MainSystem* p) {
    int best = -1, bestScore = -1;
    for (const int* list : {p->OwnedPlaneList, p->ProvidedPlaneList}) {
        const int n = PlaneSelect_ListCount(list);
        for (int i = 1; i <= n; ++i) {
            int kind = 0;
            const STPlaneKindDiffSt* k = p->pPlaneKindList;
            for (; k && kind < list[i]; k = k->pNext) ++kind;
            if (!k || list[i] < 0) continue;
            const int score = k->PlaneSelect_Speed + k->PlaneSelect_Mob + k->PlaneSelect_toA + k->PlaneSelect_Def;
            if (score > bestScore) {
                best = list[i];
                bestScore = score;
            }
        }
    }
    return best;
}

// The walk between battles: decide every 30 frames; on the plane selection first the list
// (F) and the plane (right arrow) of the best plane.
void Menus(uint32_t frame, const MainSystem* p) {
    Pilot& s = P();
    bool want[kKeyCount] = {};
    const int best = p->MainFlag == MainFlag_PlaneSelect ? BestKind(p) : -1;
    if (best >= 0 && PlaneSelect_CurrentKind(p) != best) {
        const bool shown = InList(PlaneSelect_ShownList(p), best);
        const Key key = shown ? kRight : kRudderLeft;
        if (!s.held[key] && p->PlaneSelectSlideDir == 0 && frame >= s.lastEnter + 6) {
            want[key] = true;
            s.lastEnter = frame;
        }
    } else if (s.cfg.battles > 0 && s.battlesEnded >= s.cfg.battles && p->MainFlag == MainFlag_Menu) {
        want[kEscape] = true;
    } else if (frame >= s.lastEnter + 30 && frame >= static_cast<uint32_t>(s.cfg.delay)) {
        want[kEnter] = true;
        s.lastEnter = frame;
    }
    Set(want);
}

}  // namespace

void Step(uint32_t frame, bool trace) {
    Pilot& s = P();
    if (!s.read) {
        ReadConfig(&s.cfg);
        s.read = true;
    }
    const MainSystem* p = pTempMainSystemST;
    const MainLoopState* ls = MainLoop_Current();
    const nowarea* a = ls ? ls->pareast : nullptr;
    if (p && s.cfg.menus) Events(frame, p, a);
    if (p && s.cfg.menus && p->MainFlag != MainFlag_Battle) {
        Menus(frame, p);
        return;
    }
    const CPlane* me = a ? a->pPlayerPlane : nullptr;
    if (!p || !a || p->MainFlag != MainFlag_Battle || !Alive(me) || !me->pKind) {
        ReleaseAll();
        return;
    }
    ++s.battleFrames;
    bool want[kKeyCount] = {};
    want[kThrottleUp] = true;

    const dx::Vec3 R = Row(me->WorldMatrix, 0), U = Row(me->WorldMatrix, 1), F = Row(me->WorldMatrix, 2);
    const dx::Vec3 pos = PosOf(me);
    const float ground = GroundAhead(p, pos, F);
    const float h = pos.y - ground;  // height over the highest ground ahead

    // The task, from the end conditions of the current stage.
    const Orders orders = ReadOrders(p, a, me);
    const bool idle = IdleOn(s.cfg, p->MissionNo);
    const CPlane* friendPlane = orders.escortId != 0 ? FindPlane(p, orders.escortId) : nullptr;
    const CPlane* target = nullptr;
    const OnObjectEachState* groundTarget = nullptr;
    Task task = TaskAir;
    bool anyAirTarget = false;
    if (idle) {
        task = TaskIdle;
    } else if (friendPlane) {
        task = TaskEscort;
        target = ChooseThreat(p, a, me, friendPlane, s.lastChased);
    }
    if (!idle && !target) {
        const CPlane* t = ChooseTarget(p, a, me, orders, pos, s.lastChased);
        anyAirTarget = t && (t->TargetKind == 21 || orders.killCount > 0);
        if (anyAirTarget) {
            target = t;
            task = TaskAir;
        } else if (const CPlane* attacker = ChooseAttacker(p, a, me)) {
            target = attacker;
            task = TaskAir;
        } else if (friendPlane) {
            task = TaskEscort;  // nothing at it: stay with it
        } else if ((groundTarget = ChooseGround(a, me, pos)) != nullptr) {
            const bool lockable = groundTarget->OnObjectKind != 1 && !s.cfg.bombsOnly;
            task = lockable ? TaskGround : TaskBomb;
        } else if (orders.pass) {
            task = TaskPass;
        } else {
            target = t;  // nothing named: whatever hostile is nearest
            task = TaskAir;
        }
    }
    if (task == TaskAir && !target) task = TaskIdle;  // nothing left: circle where it is
    s.lastChased = target;

    // Where to go, and how low the pilot may fly for it.
    float floorH = 800.0f;      // height over the ground below which it climbs away
    float cruiseH = 1500.0f;    // the least height of the aim point over the ground
    dx::Vec3 aim = pos + F * 1000.0f;
    float dist = 0.0f;
    int wantSet = 0;
    bool dropBomb = false;
    if (task == TaskIdle) {
        // Wide circles where it is.
        const dx::Vec3 f = FlatDir(F);
        aim = pos + dx::Vec3{f.x * 0.94f + f.z * 0.34f, 0.0f, f.z * 0.94f - f.x * 0.34f} * 2000.0f;
        aim.y = ground + 2500.0f;
    } else if (target) {
        // Round the target's flank to a point behind it, then straight at it (a missile from
        // behind runs a slow bomber down; head-on it overshoots).
        const dx::Vec3 tp = PosOf(target);
        const dx::Vec3 tf = Row(target->WorldMatrix, 2), tr = Row(target->WorldMatrix, 0);
        dist = dx::Vec3Length(tp - pos);
        const dx::Vec3 rel = pos - tp;
        const float along = dx::Vec3Dot(rel, tf);
        const bool slow = target->Speed < me->Speed * 0.75f;
        // A slow plane on its route (a bomber) is taken from behind; anything else head on.
        const bool bomber = target->TargetKind == 21 && slow && target->MovePattern == 11;
        const bool behind = !bomber || along < -600.0f || (along < 0.0f && dist < 2500.0f);
        if (behind) {
            // A little ahead of it: where a missile fired now would meet it.
            aim = tp + target->Velocity * (0.5f * Clamp(dist / 25.0f, 0.0f, 60.0f));
        } else {
            const float side = dx::Vec3Dot(rel, tr) >= 0.0f ? 1.0f : -1.0f;
            aim = tp - tf * 2000.0f + tr * (side * 2500.0f);
            aim.y = tp.y + 150.0f;
        }
    } else if (task == TaskEscort && friendPlane) {
        // Behind and a little above the escorted plane; alongside it once close.
        const dx::Vec3 fp = PosOf(friendPlane), ff = Row(friendPlane->WorldMatrix, 2);
        dist = dx::Vec3Length(fp - pos);
        aim = dist > 1500.0f ? fp - ff * 600.0f + dx::Vec3{0.0f, 200.0f, 0.0f} : fp + ff * 2500.0f;
        if (dist < 1500.0f && dx::Vec3Dot(pos - fp, ff) > 0.0f) want[kThrottleUp] = false;
        cruiseH = 600.0f;
    } else if (task == TaskGround) {
        // A shallow glide at the object: the seeker holds it from 2400 inside 45 degrees off
        // the nose; the missiles find it from there.
        const dx::Vec3 op = PosOf(groundTarget);
        const float hd = Flat(op - pos);
        dist = dx::Vec3Length(op - pos);
        aim = op + dx::Vec3{0.0f, Clamp(hd * 0.35f, 250.0f, 900.0f), 0.0f};
        floorH = 300.0f;
        cruiseH = 250.0f;
    } else if (task == TaskBomb) {
        wantSet = 1;
        const dx::Vec3 op = PosOf(groundTarget);
        const float height = 550.0f;
        int n = 0;
        const STWeaponKindDiffSt* k = me->pWeaponKind[1];
        const float gravity = k ? k->FellValue : 0.32666668f;
        const dx::Vec3 impact = BombImpact(p, me, gravity, op.y, &n);
        const dx::Vec3 tp = PredictGround(groundTarget, n);
        const dx::Vec3 fh = FlatDir(F), rh{fh.z, 0.0f, -fh.x};
        const float alongErr = dx::Vec3Dot(tp - impact, fh), sideErr = dx::Vec3Dot(tp - impact, rh);
        dist = Flat(tp - pos);
        aim = dx::Vec3{tp.x, op.y + height, tp.z};
        floorH = 300.0f;
        cruiseH = 400.0f;
        // Bombs away while the impact point crosses the target, one press every other frame.
        const bool level = F.y > -0.1f && F.y < 0.1f;
        dropBomb = me->WeaponSetNo == 1 && level && alongErr < 40.0f && alongErr > -40.0f && sideErr < 30.0f &&
                   sideErr > -30.0f && BombsHanging(me);
        // Past the target: run on and come back for another pass.
        if (!s.extending && alongErr < -60.0f && dist < 4000.0f) {
            s.extending = true;
            s.extendDir = fh;
            s.extendFor = groundTarget;
            s.extendStart = s.battleFrames;
        }
        if (s.extending && (dist > 7000.0f || s.extendFor != groundTarget)) s.extending = false;
        if (s.extending) aim = pos + s.extendDir * 3000.0f + dx::Vec3{0.0f, op.y + height - pos.y, 0.0f};
    } else if (task == TaskPass) {
        // On along the axis that decides it, well past the value.
        aim = dx::Vec3{pos.x, ground + 1500.0f, pos.z};
        switch (orders.passKind) {
        case Jadge_PlaneXBelow: aim.x = orders.passValue - 4000.0f; break;
        case Jadge_PlaneXAbove: aim.x = orders.passValue + 4000.0f; break;
        case Jadge_PlaneZBelow: aim.z = orders.passValue - 4000.0f; break;
        case Jadge_PlaneZAbove: aim.z = orders.passValue + 4000.0f; break;
        case Jadge_PlaneYBelow: aim = pos + FlatDir(F) * 3000.0f; aim.y = orders.passValue - 500.0f; break;
        case Jadge_PlaneYAbove: aim = pos + FlatDir(F) * 3000.0f; aim.y = orders.passValue + 1000.0f; break;
        default: break;
        }
        if (Flat(aim - pos) < 1.0f) aim = aim + FlatDir(F) * 3000.0f;
    }

    // Too close to bring the nose round: fly straight away and come back from further out.
    const void* chased = target ? static_cast<const void*>(target) : static_cast<const void*>(groundTarget);
    if ((target || task == TaskGround) && chased) {
        const dx::Vec3 tp = target ? PosOf(target) : PosOf(groundTarget);
        const float offTarget = dx::Acos(Clamp(dx::Vec3Dot(dx::Vec3Normalize(tp - pos), F), -1.0f, 1.0f)) * dx::RadToDeg;
        const float tooClose = target ? 1300.0f : 1000.0f;
        // A slow plane (an attacker on the escorted one's tail) is caught again soon.
        const bool slow = target && target->Speed < me->Speed * 0.6f;
        const float farEnough = target ? (slow ? 2600.0f : 3800.0f) : 4500.0f;
        // A plane on our tail follows an extension: turn with it instead.
        const bool chasing = target && dx::Vec3Dot(dx::Vec3Normalize(pos - tp), Row(target->WorldMatrix, 2)) > 0.7f;
        // Only a slow plane is overshot; a fighter is fought by turning with it.
        const bool overshot = !target || slow;
        if (!s.extending && dist < tooClose && offTarget > (target ? 50.0f : 30.0f) && !chasing && overshot) {
            s.extending = true;
            s.extendDir = FlatDir(F);
            s.extendFor = chased;
            s.extendStart = s.battleFrames;
        } else if (s.extending && (dist > farEnough || s.extendFor != chased || chasing ||
                                   s.battleFrames > s.extendStart + 360)) {
            s.extending = false;
        }
        if (s.extending) {
            aim = pos + s.extendDir * 3000.0f;
            aim.y = target ? tp.y : tp.y + 900.0f;
        }
    } else if (task != TaskBomb) {
        s.extending = false;
    }
    // Closing on a slow plane from behind: throttle back, so that the lock holds it longer.
    if (target && !s.extending && dist < 2200.0f && target->Speed < me->Speed * 0.7f &&
        dx::Vec3Dot(dx::Vec3Normalize(PosOf(target) - pos), F) > 0.8f) {
        want[kThrottleUp] = false;
        want[kThrottleDown] = true;
    }
    const float aimGround = Ground(p, aim.x, aim.z) > ground ? Ground(p, aim.x, aim.z) : ground;
    if (aim.y < aimGround + cruiseH) aim.y = aimGround + cruiseH;
    const float y = pos.y;
    if (h > 6000.0f && aim.y > y) aim.y = y - 500.0f;

    // Attitude of the plane, and where the aim point lies around its nose.
    const float bankRight = -dx::Atan2(R.y, U.y) * dx::RadToDeg;  // right wing down positive
    const float pitch = dx::Atan2(F.y, dx::Sqrt(F.x * F.x + F.z * F.z)) * dx::RadToDeg;
    const dx::Vec3 d = dx::Vec3Normalize(aim - pos);
    const float dr = dx::Vec3Dot(d, R), du = dx::Vec3Dot(d, U), df = dx::Vec3Dot(d, F);
    const float off = dx::Acos(Clamp(df, -1.0f, 1.0f)) * dx::RadToDeg;
    const float clock = dx::Atan2(dr, du) * dx::RadToDeg;  // 0: overhead, 90: off the right wing
    if (!target || off < 45.0f) s.turnSide = 0;

    // The ailerons are a double integrator (a held key speeds the roll up): the roll rate that
    // still stops on the wanted angle, and the key that brings the rate there.
    const float roolpar = me->pKind->Roolpar, pitchpar = me->pKind->Pitchpar;
    const float rollRate = (me->AileronRight - me->AileronLeft) * (0.5f * roolpar + 0.5f) * 1.4f * 4.1666665f;
    const float rollAccel = 0.0054166666f * 2.0f * (0.5f * roolpar + 0.5f) * 1.4f * 4.1666665f;
    auto rollBy = [&](float err) {  // err: degrees to roll right
        const float mag = dx::Sqrt(2.0f * rollAccel * (err < 0.0f ? -err : err)) * 0.7f;
        const float rate = Clamp(err < 0.0f ? -mag : mag, -2.5f, 2.5f);
        if (rollRate < rate - 0.04f) want[kRight] = true;
        else if (rollRate > rate + 0.04f) want[kLeft] = true;
    };
    const float band = 1.5f * pitchpar;
    auto elevatorTo = [&](float e) {
        e = Clamp(e, -100.0f * pitchpar, 100.0f * pitchpar);
        if (me->Elevator < e - band) want[kDown] = true;
        else if (me->Elevator > e + band) want[kUp] = true;
    };

    // The nearest guided missile coming at this plane.
    const CWeapon* threat = nullptr;
    float threatDist = 0.0f;
    for (const CWeapon* w = p->pWeaponList; w; w = w->pNext) {
        if (w->WeaponState == WeaponState_Pylon || w->pCPlane_Target != me || !w->Guided) continue;
        const float l = dx::Vec3Length(Row(w->WorldMatrix, 3) - pos);
        if (!threat || l < threatDist) {
            threat = w;
            threatDist = l;
        }
    }

    // Too low, or diving toward the ground with too little height to pull out of it.
    const bool sinking = (h < floorH && pitch < 15.0f) || (pitch < -10.0f && h < floorH + 700.0f - 40.0f * pitch);
    if (sinking) {
        // Wings level first (a pull while banked over only digs the nose in), then climb.
        rollBy(-bankRight);
        elevatorTo(bankRight > -45.0f && bankRight < 45.0f ? 70.0f : 0.0f);
    } else if (threat && threatDist < 1400.0f && !dropBomb) {
        // Break: the missile on a wing tip and a full pull across its path (it turns no
        // faster than the plane and is going faster, so it overshoots).
        const dx::Vec3 m = dx::Vec3Normalize(Row(threat->WorldMatrix, 3) - pos);
        const float mclock = dx::Atan2(dx::Vec3Dot(m, R), dx::Vec3Dot(m, U)) * dx::RadToDeg;
        float err = mclock > 0.0f ? mclock - 90.0f : mclock + 90.0f;
        if (h < 1500.0f) err = -bankRight;  // low: no rolling over into the ground
        rollBy(err);
        elevatorTo(100.0f);
    } else if (target && off > 70.0f && dist < 5000.0f) {
        // The plane is behind: a hard turn to one side, kept until it comes round in front
        // (rolling to and fro after a plane straight behind only loses ground).
        if (s.turnSide == 0) s.turnSide = dr >= 0.0f ? 1 : -1;
        // Steeper while the nose climbs, shallower while it drops: the pull stays level.
        float bank = Clamp(80.0f + 1.5f * pitch, 60.0f, 100.0f);
        if (h < 1200.0f) bank = 55.0f;
        rollBy(static_cast<float>(s.turnSide) * bank - bankRight);
        // Slower, the same turn rate draws a tighter circle inside the other plane's.
        if (me->Speed > 12.0f && h > 1500.0f) {
            want[kThrottleUp] = false;
            want[kThrottleDown] = true;
        }
        const float err = static_cast<float>(s.turnSide) * bank - bankRight;
        elevatorTo(err < 25.0f && err > -25.0f ? 100.0f : 30.0f);
    } else if (off > 4.0f && off < 25.0f && (clock > 120.0f || clock < -120.0f)) {
        // A little below the nose: push over with the wings level rather than roll inverted
        // and pull down toward the ground.
        rollBy(Clamp(dr * 600.0f, -30.0f, 30.0f) - bankRight);
        elevatorTo(-Clamp(off * 3.0f, 5.0f, 40.0f));
    } else if (off > 4.0f) {
        // Put the aim point over the canopy and pull toward it; low down, never steeper than
        // 75 degrees of bank.
        const float want = h < 1200.0f ? Clamp(clock, -75.0f, 75.0f) : clock;
        rollBy(want);
        const bool aligned = clock > -40.0f && clock < 40.0f;
        elevatorTo(aligned ? Clamp(off * 4.0f, 10.0f, 80.0f) : h < 1200.0f && (want - bankRight) < 30.0f &&
                                                                     (want - bankRight) > -30.0f
                                                                 ? 40.0f
                                                                 : 0.0f);
    } else {
        // Nearly there: the wings toward level while the nose tracks with elevator and rudder.
        rollBy(Clamp(dr * 600.0f, -20.0f, 20.0f) - bankRight);
        elevatorTo(du * 1500.0f);
        if (dr > 0.003f) want[kRudderRight] = true;
        else if (dr < -0.003f) want[kRudderLeft] = true;
    }

    // The weapon set the task needs.
    if (me->WeaponSetNo != wantSet && frame >= s.lastSet + 10 && !s.held[kWeaponSet]) {
        want[kWeaponSet] = true;
        s.lastSet = frame;
    }

    // Select the target when none (or another) is held; fire when a seeker holds a lock.
    const Plane_MissileSeekerST& s0 = me->MissileSeeker[0];
    const CPlane* held = s0.SeekerKind == Target_Plane ? s0.pLockCPlane : nullptr;
    const bool heldAlive = held && Alive(held);
    const OnObjectEachState* heldGround = s0.SeekerKind == Target_OnObject ? s0.pLockOnObject : nullptr;
    const bool canSelect = frame >= s.lastTarget + 8 && !s.held[kTarget] && me->WeaponSetNo == 0;
    if (target && dist < LockSelectRange && canSelect &&
        held != target) {
        want[kTarget] = true;
        s.lastTarget = frame;
    }
    if (task == TaskGround && canSelect && heldGround != groundTarget && Flat(PosOf(groundTarget) - pos) < 7000.0f) {
        want[kTarget] = true;
        s.lastTarget = frame;
    }
    bool locked = false;
    for (const Plane_MissileSeekerST& k : me->MissileSeeker)
        if (k.LockState == LockState_Locked && k.SeekerKind == Target_Plane && Alive(k.pLockCPlane)) locked = true;
    // A missile turns on a circle of radius MaxSpeed / CurveAngle (about 2000 units): it meets
    // a plane at distance D only when the plane's place at its arrival lies within
    // asin(D / 2R) of the nose; fired at a crossing plane close by, it overshoots.
    bool onNose = false;
    if (heldAlive && me->pWeaponKind[0]) {
        const STWeaponKindDiffSt* k = me->pWeaponKind[0];
        const float turn = k->CurveAngle * dx::DegToRad;
        const float radius = turn > 0.0f ? k->MaxSpeed / turn : 1.0e6f;
        const float d = dx::Vec3Length(PosOf(held) - pos);
        const dx::Vec3 meet = PosOf(held) + held->Velocity * (0.5f * d / (k->MaxSpeed / 60.0f));
        const float offMeet = dx::Acos(Clamp(dx::Vec3Dot(dx::Vec3Normalize(meet - pos), F), -1.0f, 1.0f)) * dx::RadToDeg;
        const float reach = dx::Asin(Clamp(d / (2.0f * radius), 0.0f, 1.0f)) * dx::RadToDeg * 0.8f;
        onNose = offMeet < (reach > 3.0f ? reach : 3.0f);
    }
    if (task != TaskIdle && locked && onNose && frame >= s.lastFire + 12 && !s.held[kFire] && me->WeaponSetNo == 0) {
        want[kFire] = true;
        s.lastFire = frame;
    }
    // A ground object: a missile every quarter second while the lock holds it.
    if (task == TaskGround && heldGround == groundTarget && s0.LockState == LockState_Locked &&
        frame >= s.lastFire + 15 && !s.held[kFire] && me->WeaponSetNo == 0) {
        want[kFire] = true;
        s.lastFire = frame;
    }
    if (dropBomb && !s.held[kFire]) {
        want[kFire] = true;
        s.lastFire = frame;
    }
    Set(want);

    int hostiles = 0;
    for (const CPlane* q = p->pPlaneList; q; q = q->pNext)
        if (q != me && Alive(q) && TeamIsHostile(a, me->Belong, q->Belong)) ++hostiles;
    if (trace && s.battleFrames % 60 == 1) {
        const dx::Vec3 tp = target ? PosOf(target) : groundTarget ? PosOf(groundTarget) : dx::Vec3{};
        std::fprintf(stderr,
                     "autopilot frame=%u task=%s pos=%.0f,%.0f,%.0f h=%.0f speed=%.2f thr=%.0f pitch=%.1f bank=%.1f "
                     "off=%.1f clock=%.1f elev=%.1f dist=%.0f lock=%d held=%d w1=%d w2=%d set=%d dmg=%.0f "
                     "hostiles=%d mw=%d lw=%d ext=%d tid=%d tpos=%.0f,%.0f,%.0f tdmg=%.0f fdmg=%.0f phase=%d\n",
                     frame, kTaskName[task], pos.x, pos.y, pos.z, h, me->Speed, me->Throttle, pitch, bankRight, off,
                     clock, me->Elevator, dist, s0.LockState, held ? held->ID : 0, me->Weapon1_Number,
                     me->Weapon2_Number, me->WeaponSetNo, me->Damage, hostiles, me->MissileWarning,
                     me->LockedWarning, s.extending, target ? target->ID : 0, tp.x, tp.y, tp.z,
                     target ? target->Damage : groundTarget ? groundTarget->Damage : 0.0f,
                     friendPlane ? friendPlane->Damage : 0.0f, a->PhaseNo);
    }
}

}  // namespace autopilot
