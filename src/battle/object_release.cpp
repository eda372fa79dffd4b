// Releases of planes, weapons, ground objects, stands and scene aircraft.
#include "battle/object_release.h"

#include <vector>

#include "core/debriefing.h"
#include "core/kinds.h"

namespace {

// Shared by all the lists here. A node with no pPrev moves the head only if it is the head, so a
// node that is on no list leaves the list as it was.
template <class T>
void Unlink(T** head, T* node) {
    if (node->pPrev)
        node->pPrev->pNext = node->pNext;
    else if (*head == node)
        *head = node->pNext;
    if (node->pNext) node->pNext->pPrev = node->pPrev;
    // With both links null, a second Unlink of the node changes nothing. Callers that need the
    // neighbour must read pNext before this call.
    node->pPrev = node->pNext = nullptr;
}

void ClearSeeker(Plane_MissileSeekerST* s) {
    s->LockState = LockState_None;
    s->LockScreenPos = dx::Vec2{320.0f, 240.0f};
    s->pLockCPlane = nullptr;
    s->pLockOnObject = nullptr;
    s->SeekerKind = Target_None;
}

void ClearWeaponTarget(CWeapon* w) {
    w->pCPlane_Target = nullptr;
    w->pOnObject_Target = nullptr;
    w->TargetType = Target_None;
    w->Guided = 0;
}

// Unlike TeamIsHostile, this reads the mission record unchecked, so it must not be null. A team
// outside 0..9, such as 10, is hostile to nobody.
bool Hostile(const nowarea* a, int from, int to) {
    if (from < 0 || from > 9 || to < 0 || to > 9) return false;
    return a->TeamHostility[from][to] == 1;
}

}  // namespace

// --- tally ---

void ObjectScore_Add(nowarea* a, int key, int points) {
    // Looks for the key and remembers the tail, so a new key is appended and the list keeps
    // first-seen order. Adding 50 points twice under one key gives ScoreCount 2 and ScoreSum 100.
    ObjectScore* last = nullptr;
    for (ObjectScore* s = a->pScoreList; s; s = s->pNext) {
        if (s->ScoreKey == key) {
            s->ScoreSum += points;
            s->ScoreCount += 1;
            return;
        }
        last = s;
    }
    ObjectScore* n = new ObjectScore{key, 1, points, nullptr};
    if (last)
        last->pNext = n;
    else
        a->pScoreList = n;
}

void ObjectScore_Release_All(nowarea* a) {
    while (ObjectScore* s = a->pScoreList) {
        a->pScoreList = s->pNext;
        delete s;
    }
}

// --- planes ---

void Release_CPlane_Preparation(MainSystem* p, nowarea* a, CPlane* c) {
    // Clears the pointers to the plane held by weapons, ground objects and other planes. It must
    // run while the plane is still linked, because the choice of the next viewed plane reads its
    // pNext.
    for (CWeapon* w = p->pWeaponList; w; w = w->pNext) {
        if (w->pCPlane_Target == c) ClearWeaponTarget(w);
        if (w->pCPlane_Launch == c) w->pCPlane_Launch = nullptr;
    }
    if (a)
        for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext)
            if (o->pCPlane_Target == c) o->pCPlane_Target = nullptr;
    for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
        for (Plane_MissileSeekerST& s : q->MissileSeeker)
            if (s.pLockCPlane == c) ClearSeeker(&s);
        if (q->pCPlane_Parent == c) q->pCPlane_Parent = nullptr;  // its escorts fly on alone
    }
    if (p->pViewPlane == c) {
        // The next plane, or the first when it was the last; none when it was the only one.
        CPlane* next = c->pNext ? c->pNext : p->pPlaneList;
        p->pViewPlane = next != c ? next : nullptr;
    }
}

void Release_CWeaponOfPlane(MainSystem* p, CPlane* c) {
    for (int set = 0; set < WEAPON_SET_COUNT; ++set)
        for (int pos = 0; pos < WEAPON_POS_COUNT; ++pos)
            if (CWeapon* w = c->WeaponSlot[set][pos]) {
                // The slot is emptied here because Release_CPlane_Preparation has already nulled
                // pCPlane_Launch, so Release_CWeapon no longer finds the plane to empty it.
                c->WeaponSlot[set][pos] = nullptr;
                Release_CWeapon(p, w);
            }
}

void Release_CPlane(MainSystem* p, nowarea* a, CPlane* c) {
    if (!c) return;
    Release_CPlane_Preparation(p, a, c);
    Release_CWeaponOfPlane(p, c);
    if (c->pSE_Engine || c->pSE3D_Engine || c->pSE_Air || c->pSE3D_Air) Release_SoundBuffer_CPlane(c);
    if (a) {
        CPlane* player = a->pPlayerPlane;
        // Only a plane with damage of 100 or more, released while a player plane exists, is
        // recorded with 0, and it scores only if hostile to the player. The rest are recorded with
        // 1. All this reads the plane, so it comes before the delete.
        if (c->Damage >= 100.0f && player) {
            if (Hostile(a, player->Belong, c->Belong) && c->pKind)
                ObjectScore_Add(a, c->pKind->NameNo, c->Score);
            Debriefing_PlaneToDBPlane_ClassVer(a, c, 0);
        } else {
            Debriefing_PlaneToDBPlane_ClassVer(a, c, 1);
        }
        if (a->pPlayerPlane == c) a->pPlayerPlane = nullptr;
    }
    Unlink(&p->pPlaneList, c);
    delete c;
}

void Release_CPlane_All(MainSystem* p, nowarea* a) {
    if (CPlane* head = p->pPlaneList) {
        // The head goes last: each pass releases the second plane, and Unlink moves head->pNext
        // on.
        while (CPlane* c = head->pNext) {
            // Cleared beforehand, or the preparation step would pass the view on to another plane
            // that is about to go.
            if (p->pViewPlane == c) p->pViewPlane = nullptr;
            // Once the player plane is cleared, it and the planes released after it take the
            // recorded-with-1 branch and score nothing.
            if (a && a->pPlayerPlane == c) a->pPlayerPlane = nullptr;
            Release_CPlane(p, a, c);
        }
        Release_CPlane(p, a, head);
    }
    p->pPlaneList = nullptr;
    p->pViewPlane = nullptr;
    if (a) a->pPlayerPlane = nullptr;
}

void Release_CPlane_Shop_All(MainSystem* p) {
    while (CPlane* c = p->ShopST.ShopPlaneList) {
        Unlink(&p->ShopST.ShopPlaneList, c);
        delete c;
    }
}

// --- weapons ---

void Release_CWeapon(MainSystem* p, CWeapon* w) {
    if (!w) return;
    // A weapon still hanging on its plane leaves an empty pylon behind.
    if (CPlane* c = w->pCPlane_Launch)
        for (auto& set : c->WeaponSlot)
            for (CWeapon*& slot : set)
                if (slot == w) slot = nullptr;
    // A smoke trail of the weapon is not freed here; it stays on its own list, where the smoke
    // step fades and deletes it.
    Unlink(&p->pWeaponList, w);
    delete w;
}

void Release_CWeapon_All(MainSystem* p) {
    while (CWeapon* w = p->pWeaponList) Release_CWeapon(p, w);
}

// --- ground objects ---

void Release_OnObject(MainSystem* p, nowarea* a, OnObjectEachState* o, int f_Manuscript) {
    if (!o) return;
    // The object and everything stacked on it, base first.
    std::vector<OnObjectEachState*> chain;
    // Collected before anything is unlinked. Releasing a gun base takes its gun along, but the
    // ship below stays.
    for (OnObjectEachState* c = o; c; c = c->pOnObjectChild) chain.push_back(c);
    for (OnObjectEachState* c : chain) {
        for (CPlane* q = p->pPlaneList; q; q = q->pNext)
            for (Plane_MissileSeekerST& s : q->MissileSeeker)
                if (s.pLockOnObject == c) ClearSeeker(&s);
        for (CWeapon* w = p->pWeaponList; w; w = w->pNext)
            if (w->pOnObject_Target == c) ClearWeaponTarget(w);
        Unlink(&a->pOnObjectList, c);
        // Only the first object can have a parent that survives, so only that parent's child
        // pointer needs clearing.
        if (c == o && c->pOnObjectParent && c->pOnObjectParent->pOnObjectChild == c)
            c->pOnObjectParent->pOnObjectChild = nullptr;
        // Ground objects share the tally with planes, under kind plus 1000: a gun base, kind 1,
        // counts under 1001.
        if (f_Manuscript == 0) ObjectScore_Add(a, c->OnObjectKind + 1000, c->Score);
        Debriefing_PlaneToDBOnObject(a, c, f_Manuscript);
    }
    // Deleted only after the whole chain has been recorded, so parent and child pointers stay
    // valid until then.
    for (OnObjectEachState* c : chain) delete c;
}

void Release_OnObjectAll(MainSystem* p, nowarea* a) {
    while (a->pOnObjectList) Release_OnObject(p, a, a->pOnObjectList, 1);
    a->pOnObjectList = nullptr;
}

// --- stands ---

void Release_COnObjectNM(MainSystem* p, COnObject_NoMove* s) {
    if (!s) return;
    Unlink(&p->pOnObjectNMList, s);
    delete s;
}

void Release_COnObjectNM_All(MainSystem* p) {
    while (COnObject_NoMove* s = p->pOnObjectNMList) Release_COnObjectNM(p, s);
}

// --- scenes ---

void Release_CSceneObject(MainSystem* p, CSceneObject* s) {
    if (!s) return;
    Unlink(&p->pSceneObjectList, s);
    // The object owns its keys: each is unhooked before its delete, so pNext is never read from
    // freed memory.
    while (ST_Scene_Object* k = s->pSceneKeyList) {
        s->pSceneKeyList = k->pNext;
        delete k;
    }
    s->pSceneKeyNow = nullptr;
    delete s;
}

void Release_CSceneObject_All(MainSystem* p) {
    while (CSceneObject* s = p->pSceneObjectList) Release_CSceneObject(p, s);
}

void Release_Scene_Camera_All(MainSystem* p) {
    while (ST_Scene_Camera* k = p->pSceneCameraList) {
        p->pSceneCameraList = k->pNext;
        delete k;
    }
    // The current key may be one of those just freed, so it is cleared too.
    p->pSceneCameraNow = nullptr;
}
