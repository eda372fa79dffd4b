// Placement matrices, mesh holders and the creation of aircraft, weapons, stands and scene
// aircraft.
#include "core/objects.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/debriefing.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "dx_texture.h"

// --- CXFile ---

int CXFile::LoadXFileEx(gfx::Device* device, const char* lpFileName, int TextureSizeLevel) {
    // The new mesh is read before anything old is freed, so a failed load returns 0 and leaves the
    // previous mesh, materials and textures in use.
    std::vector<dx::XMaterial> mats;
    dx::Mesh* mesh = dx::LoadMeshFromX(lpFileName ? lpFileName : "", &mats);
    if (!mesh) return 0;
    UnloadXFile();  // a holder loaded twice keeps only the new mesh

    const uint32_t n = static_cast<uint32_t>(mats.size());
    pMeshMaterials = new gfx::Material[n];
    // The trailing parentheses set every pointer to null. Subsets skipped by a continue below keep
    // that null, which UnloadXFile tests before releasing and DrawXFile passes on as "no texture".
    pMeshTextures = new gfx::Texture*[n]();
    // The level is clamped to 0..8, which keeps the shift in range and the divisor between 1 and
    // 256. Level 2 gives 4, so a 512×256 picture is loaded at 128×64.
    const uint32_t divisor = 1u << (TextureSizeLevel < 0 ? 0 : TextureSizeLevel > 8 ? 8 : TextureSizeLevel);
    for (uint32_t i = 0; i < n; ++i) {
        pMeshMaterials[i] = mats[i].Material;
        // The ambient colour read from the file is replaced by the diffuse one, so ambient light
        // shows a surface in the same colour as direct light does.
        pMeshMaterials[i].Ambient = pMeshMaterials[i].Diffuse;
        const std::string& name = mats[i].TextureFilename;
        // Names are bounded as the game has always bounded them (512 characters).
        if (name.empty() || name.size() >= 512 || !device) continue;
        // The copy is needed because backslashes in the stored name become forward slashes, which
        // work as separators on every platform.
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        uint32_t w = 0, h = 0;
        std::string why;
        if (!dx::GetImageInfoFromFile(path, &w, &h, &why)) {  // the subset is drawn untextured
            dx::PrintPictureNotLoaded(path, why);
            continue;
        }
        dx::TextureLoad opt;
        // Integer division can reach 0 for small pictures: a width of 4 with divisor 8 gives 0 and
        // is raised to 1. Each side is bounded on its own.
        opt.Width = w / divisor > 0 ? w / divisor : 1;
        opt.Height = h / divisor > 0 ? h / divisor : 1;
        opt.Levels = 0;
        opt.ColorKey = dx::COLORKEY_NONE;
        opt.Filter = true;
        pMeshTextures[i] = dx::CreateTextureFromFile(device, path, opt);
    }
    // The count must match the two arrays, because UnloadXFile and DrawXFile walk them by it.
    // UnloadXFile above set it to 0, so it is written again here.
    dwNumMaterials = n;
    pMesh = mesh;
    dwNumFaces = mesh->NumFaces();
    return 1;
}

// Each pointer is cleared once its object is freed, so a second call or the destructor finds
// nothing left to free. The material count is reset only at the end because the texture loop still
// needs it.
void CXFile::UnloadXFile() {
    delete[] pMeshMaterials;
    pMeshMaterials = nullptr;
    if (pMeshTextures) {
        for (uint32_t i = 0; i < dwNumMaterials; ++i)
            if (pMeshTextures[i]) pMeshTextures[i]->Release();
        delete[] pMeshTextures;
        pMeshTextures = nullptr;
    }
    if (pMesh) {
        pMesh->Release();
        pMesh = nullptr;
    }
    dwNumMaterials = 0;
    dwNumFaces = 0;
}

// The subset number indexes the materials, the textures and the mesh alike. The texture is set
// even when null, so that a subset without one does not inherit the texture of the subset before.
// The world transform must already be on the device.
void CXFile::DrawXFile(gfx::Device* device) {
    if (!device || !pMesh) return;
    for (uint32_t i = 0; i < dwNumMaterials; ++i) {
        device->SetMaterial(pMeshMaterials[i]);
        device->SetTexture(0, pMeshTextures[i]);
        pMesh->DrawSubset(device, i);
    }
}

// --- CMatrix ---

CMatrix::CMatrix() {
    // Both matrices start as identity, so an object that has not been placed yet reads as standing
    // at the origin with unturned axes.
    WorkMatrix = dx::MatrixIdentity();
    WorldMatrix = WorkMatrix;
}

void CMatrix::Identity() { WorkMatrix = dx::MatrixIdentity(); }

void CMatrix::Move(float x, float y, float z) {
    // Post-multiplying adds the offset to the position row, so earlier rotations do not turn it,
    // but later ones swing it. From Identity, Move(0, 0, 10) followed by RotateY(90) ends at (10,
    // 0, 0), while the reverse order ends at (0, 0, 10).
    WorkMatrix = dx::MatrixMultiply(WorkMatrix, dx::MatrixTranslation(x, y, z));
}

void CMatrix::RotateX(float angle) {
    WorkMatrix = dx::MatrixMultiply(WorkMatrix, dx::MatrixRotationX(angle * dx::DegToRad));
}

void CMatrix::RotateY(float angle) {
    WorkMatrix = dx::MatrixMultiply(WorkMatrix, dx::MatrixRotationY(angle * dx::DegToRad));
}

void CMatrix::RotateZ(float angle) {
    WorkMatrix = dx::MatrixMultiply(WorkMatrix, dx::MatrixRotationZ(angle * dx::DegToRad));
}

// The up hint need not be at right angles to the look direction, since the up axis is rebuilt from
// front and right. Front (0, 0, 1) with hint (0, 1, 1) gives right (1, 0, 0) and up (0, 1, 0). The
// look direction must not be zero and the hint must not be parallel to it, or the cross product
// has no direction.
void CMatrix::LookAt(const dx::Vec3* LookWay, const dx::Vec3* Up) {
    const dx::Vec3 front = dx::Vec3Normalize(*LookWay);
    const dx::Vec3 right = dx::Vec3Normalize(dx::Vec3Cross(*Up, front));
    const dx::Vec3 up = dx::Vec3Normalize(dx::Vec3Cross(front, right));
    float* rows[3] = {WorkMatrix.m[0], WorkMatrix.m[1], WorkMatrix.m[2]};
    const dx::Vec3 axes[3] = {right, up, front};
    for (int r = 0; r < 3; ++r) {
        rows[r][0] = axes[r].x;
        rows[r][1] = axes[r].y;
        rows[r][2] = axes[r].z;
    }
}

void CMatrix::SetTransform(gfx::Device* lpD3DDev) {
    if (lpD3DDev) lpD3DDev->SetTransform(gfx::TransformType::World, WorkMatrix);
    // The commit happens with or without a device, so objects can be moved when nothing is being
    // drawn.
    WorldMatrix = WorkMatrix;
}

// This and the two axis getters read the last committed placement, so changes still pending in
// WorkMatrix do not show. Each returns its out argument, which lets a call be used inside an
// expression.
dx::Vec3* CMatrix::GetOldPos(dx::Vec3* out) const {
    *out = dx::Vec3{WorldMatrix.m[3][0], WorldMatrix.m[3][1], WorldMatrix.m[3][2]};
    return out;
}

dx::Vec3* CMatrix::GetOldXAxis(dx::Vec3* out) const {
    *out = dx::Vec3{WorldMatrix.m[0][0], WorldMatrix.m[0][1], WorldMatrix.m[0][2]};
    return out;
}

dx::Vec3* CMatrix::GetOldZAxis(dx::Vec3* out) const {
    *out = dx::Vec3{WorldMatrix.m[2][0], WorldMatrix.m[2][1], WorldMatrix.m[2][2]};
    return out;
}

// --- CObject ---

void CObject::Draw(gfx::Device* lpD3DDev) {
    if (lpX) lpX->DrawXFile(lpD3DDev);
}

// --- placing from scratch ---

namespace {

// LookAt leaves the position row alone and Move then fills it, so the position arrives unrotated.
// WorldMatrix is set to identity first because the product near the end would otherwise add the
// old placement to the new one. The result is committed by a plain copy, as there is no device
// here.
void PlaceFromScratch(CMatrix* m, dx::Vec3 front, dx::Vec3 up, dx::Vec3 pos) {
    m->Identity();
    m->WorldMatrix = m->WorkMatrix;
    m->LookAt(&front, &up);
    m->Move(pos.x, pos.y, pos.z);
    m->WorkMatrix = dx::MatrixMultiply(m->WorkMatrix, m->WorldMatrix);
    m->WorldMatrix = m->WorkMatrix;
}

// Appends at the tail of an intrusive list whose nodes link through pPrev and pNext.
template <class T>
void AppendTail(T** head, T* node) {
    // The walk to the end keeps the list in order of creation. The node's own links are
    // overwritten, so it must not be in another list at the time.
    T* last = *head;
    while (last && last->pNext) last = last->pNext;
    node->pPrev = last;
    node->pNext = nullptr;
    if (last)
        last->pNext = node;
    else
        *head = node;
}

// Callers run this before they create or change anything, so a refused kind leaves the lists and
// the plane untouched. Both weapon kinds must exist even if the plane is to carry none of them.
bool PlaneKindsValid(MainSystem* p, const char* who, int kind, int w1, int w2) {
    if (!STPlaneKindDiffSt_Find(p, kind)) {
        std::printf("%s: plane kind %d is not in the table; no plane made\n", who, kind);
        return false;
    }
    if (!STWeaponKindDiffSt_Find(p, w1) || !STWeaponKindDiffSt_Find(p, w2)) {
        std::printf("%s: weapon kinds %d and %d are not both in the table; no plane made\n", who,
                    w1, w2);
        return false;
    }
    return true;
}

// Steps 1 to 7 of a new battle plane; the caller has checked the kinds.
CPlane* NewBattlePlane(MainSystem* p, dx::Vec3 front, dx::Vec3 up, dx::Vec3 pos, int id,
                       float speed, int score, int targetKind, int mg, int w1Kind, int w1Num,
                       int w2Kind, int w2Num, int belong, int movePattern, int usePattern,
                       MovePattern_PosSpeed* now, int kind) {
    CPlane* c = new CPlane();
    AppendTail(&p->pPlaneList, c);
    // The lookup result is used without a null test on the next line, which relies on the caller
    // having passed PlaneKindsValid with the same kinds.
    c->pKind = STPlaneKindDiffSt_Find(p, kind);
    c->SetXFile(c->pKind->pXFile);
    c->pWeaponKind[0] = STWeaponKindDiffSt_Find(p, w1Kind);
    c->pWeaponKind[1] = STWeaponKindDiffSt_Find(p, w2Kind);
    // The result is ignored: a plane whose loops could not be made still flies, only without them.
    InitSoundBuffer_CPlane(c);
    c->ID = id;
    c->Speed = speed;
    c->Score = score;
    c->TargetKind = targetKind;
    c->Machinegun_Number = mg;
    // The number left to fire and the stock for re-arming start out equal.
    c->Weapon1_Number = c->Weapon1_Stock = w1Num;
    c->Weapon2_Number = c->Weapon2_Stock = w2Num;
    c->Belong = belong;
    c->MovePattern = movePattern;
    c->UsePatternOrPlaneID = usePattern;
    c->pMovePattern_Now = now;
    c->SetPositionAndPosture(front, up, pos);
    // This has to follow the placement, because it reads the front row just committed. LookAt made
    // that row unit length, so the velocity is as long as the speed: a front of (0, 0, 2) at speed
    // 100 gives (0, 0, 100).
    const dx::Vec3 f{c->WorldMatrix.m[2][0], c->WorldMatrix.m[2][1], c->WorldMatrix.m[2][2]};
    c->Velocity = f * speed;
    // The whole history starts at the current placement with zero alpha, so no entry points back
    // to the origin before real frames have replaced it.
    for (int i = 0; i < POSTURE_HISTORY_COUNT; ++i) {
        c->PostureHistory[i] = c->WorldMatrix;
        c->PlaneCloudAlpha[i] = 0.0f;
    }
    return c;
}

}  // namespace

CPlane::CPlane() = default;

// Only the two matrices change. Velocity and PostureHistory keep their values, so a caller that
// needs them to match must set them afterwards, as NewBattlePlane does.
void CPlane::SetPositionAndPosture(dx::Vec3 FrontVec, dx::Vec3 UpVec, dx::Vec3 Position) {
    PlaceFromScratch(this, FrontVec, UpVec, Position);
}

void COnObject_NoMove::SetPositionAndPosture(dx::Vec3 FrontVec, dx::Vec3 UpVec,
                                             dx::Vec3 Position) {
    PlaceFromScratch(this, FrontVec, UpVec, Position);
}

// --- creation ---

CPlane* CPlane_Initialize(MainSystem* p, nowarea* a, dx::Vec3 FrontVec, dx::Vec3 UpVec,
                          dx::Vec3 Position, int ID, float Speed, int Score, int TargetKind,
                          int Machinegun_Number, int Weapon1_Kind, int Weapon1_Number,
                          int Weapon2_Kind, int Weapon2_Number, int Belong, int MovePattern,
                          int UsePatternOrPlaneID, MovePattern_PosSpeed* pMovePattern_Now,
                          int Kind) {
    if (!PlaneKindsValid(p, "plane", Kind, Weapon1_Kind, Weapon2_Kind)) return nullptr;
    CPlane* c = NewBattlePlane(p, FrontVec, UpVec, Position, ID, Speed, Score, TargetKind,
                               Machinegun_Number, Weapon1_Kind, Weapon1_Number, Weapon2_Kind,
                               Weapon2_Number, Belong, MovePattern, UsePatternOrPlaneID,
                               pMovePattern_Now, Kind);
    Debriefing_inPosOfPlane_Initialize_ClassVer(c);
    // A plane that joins during the mission records the sample count of that moment, for example
    // 120, so its trail can be matched to the right time. Without an area it is 0.
    c->FirstSampleNo = a ? a->SampleCount : 0;
    return c;
}

CPlane* CPlane_Initialize_NWBattle(MainSystem* p, dx::Vec3 FrontVec, dx::Vec3 UpVec,
                                   dx::Vec3 Position, int ID, float Speed, int Score,
                                   int TargetKind, int Machinegun_Number, int Weapon1_Kind,
                                   int Weapon1_Number, int Weapon2_Kind, int Weapon2_Number,
                                   int Belong, int MovePattern, int UsePatternOrPlaneID,
                                   MovePattern_PosSpeed* pMovePattern_Now, int Kind) {
    if (!PlaneKindsValid(p, "network plane", Kind, Weapon1_Kind, Weapon2_Kind)) return nullptr;
    return NewBattlePlane(p, FrontVec, UpVec, Position, ID, Speed, Score, TargetKind,
                          Machinegun_Number, Weapon1_Kind, Weapon1_Number, Weapon2_Kind,
                          Weapon2_Number, Belong, MovePattern, UsePatternOrPlaneID,
                          pMovePattern_Now, Kind);
}

bool CPlane_SetPlaneTypeAndWeapon(MainSystem* p, CPlane* c, int Machinegun_Number,
                                  int Weapon1_Kind, int Weapon1_Number, int Weapon2_Kind,
                                  int Weapon2_Number, int Belong, int PlaneKind) {
    // All three kinds are checked before the first write, so the plane is either fully re-equipped
    // or not changed at all.
    if (!c || !PlaneKindsValid(p, "re-equipped plane", PlaneKind, Weapon1_Kind, Weapon2_Kind))
        return false;
    c->pKind = STPlaneKindDiffSt_Find(p, PlaneKind);
    c->SetXFile(c->pKind->pXFile);
    // Weapons already hanging in WeaponSlot are left as they are. The new kinds apply to weapons
    // that CWeapon_Initialize_Plane makes from now on.
    c->pWeaponKind[0] = STWeaponKindDiffSt_Find(p, Weapon1_Kind);
    c->pWeaponKind[1] = STWeaponKindDiffSt_Find(p, Weapon2_Kind);
    c->Machinegun_Number = Machinegun_Number;
    c->Weapon1_Number = c->Weapon1_Stock = Weapon1_Number;
    c->Weapon2_Number = c->Weapon2_Stock = Weapon2_Number;
    c->Belong = Belong;
    return true;
}

CPlane* CPlane_Initialize_Shop(MainSystem* p, nowarea*, dx::Vec3 FrontVec, dx::Vec3 UpVec,
                               dx::Vec3 Position, int Kind) {
    STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, Kind);
    if (!kind) {
        std::printf("shop plane: plane kind %d is not in the table; no plane made\n", Kind);
        return nullptr;
    }
    // Both pWeaponKind entries stay null on a shop plane, so CWeapon_Initialize_Plane refuses to
    // hang anything on it.
    CPlane* c = new CPlane();
    AppendTail(&p->ShopST.ShopPlaneList, c);
    c->pKind = kind;
    c->SetXFile(kind->pXFile);
    c->Velocity = dx::Vec3{0, 0, 0};
    c->SetPositionAndPosture(FrontVec, UpVec, Position);
    for (int i = 0; i < POSTURE_HISTORY_COUNT; ++i) {
        c->PostureHistory[i] = c->WorldMatrix;
        c->PlaneCloudAlpha[i] = 0.0f;
    }
    return c;
}

CWeapon* CWeapon_Initialize_Plane(MainSystem* p, CPlane* c, int set, int pos) {
    // Set and position index the plane's arrays directly, so both are checked before either array
    // is touched.
    if (!c || set < 0 || set >= WEAPON_SET_COUNT || pos < 0 || pos >= WEAPON_POS_COUNT) {
        std::printf("weapon: pylon [%d][%d] does not exist; no weapon made\n", set, pos);
        return nullptr;
    }
    if (!c->pWeaponKind[set]) {
        std::printf("weapon: the plane's weapon set %d has no kind; no weapon made\n", set);
        return nullptr;
    }
    CWeapon* w = new CWeapon();
    AppendTail(&p->pWeaponList, w);
    w->pKind = c->pWeaponKind[set];
    w->SetXFile(w->pKind->pXFile);
    c->WeaponSlot[set][pos] = w;
    // The tens digit is the set and the units digit the pylon, both counted from 1: set 0, pylon 0
    // gives 11 and set 1, pylon 6 gives 27.
    w->PositionNo = (set + 1) * 10 + pos + 1;
    w->pCPlane_Launch = c;
    return w;
}

CWeapon* CWeapon_Initialize_OnObject(MainSystem* p, dx::Matrix OnObjectMatrix,
                                     CPlane* pCPlane_Target, int UseWeponNo) {
    STWeaponKindDiffSt* kind = p->pWeaponKindList;
    if (!kind) {
        std::printf("ground missile: there are no weapon kinds; no weapon made\n");
        return nullptr;
    }
    // The number is a place in the list, not a kind number to look up. With five kinds, 0 or a
    // negative number takes the first, 2 the third and 9 the fifth.
    for (int i = 0; i < UseWeponNo && kind->pNext; ++i) kind = kind->pNext;
    CWeapon* w = new CWeapon();
    AppendTail(&p->pWeaponList, w);
    w->pKind = kind;
    w->SetXFile(kind->pXFile);
    w->pCPlane_Launch = nullptr;
    // Both matrices are set, so the missile counts as placed at once and its position can be read
    // before its first move.
    w->WorkMatrix = OnObjectMatrix;
    w->WorldMatrix = OnObjectMatrix;
    w->WeaponSpeed = 60.0f;
    w->WeaponState = WeaponState_Fly;
    w->TargetType = Target_Plane;
    w->pCPlane_Target = pCPlane_Target;
    w->pOnObject_Target = nullptr;
    w->Guided = 1;
    const float frames = kind->Disappeartime_long * 60.0f;
    // The lifetime is turned into an absolute battle frame at 60 frames per unit, with fractions
    // dropped. A lifetime of 5.5 started at frame 1000 expires at frame 1330.
    w->ExpireFrame = static_cast<int>(p->BattleFrame) + static_cast<int>(frames);
    return w;
}

COnObject_NoMove* COnObjectNM_Initialize(MainSystem* p, nowarea*, dx::Vec3 FrontVec,
                                         dx::Vec3 UpVec, dx::Vec3 Position, int Kind) {
    STOnObjectNMKindDiffSt* kind = STOnObjectNMKindDiffSt_Find(p, Kind);
    if (!kind) {
        std::printf("stand: stand kind %d is not in the table; no stand made\n", Kind);
        return nullptr;
    }
    COnObject_NoMove* s = new COnObject_NoMove();
    AppendTail(&p->pOnObjectNMList, s);
    s->pKind = kind;
    s->SetXFile(kind->pXFile);
    s->SetPositionAndPosture(FrontVec, UpVec, Position);
    return s;
}

CSceneObject* SceneObject_Plane_Initialize(MainSystem* p, int Kind, int ObjectType) {
    STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, Kind);
    if (!kind) {
        std::printf("scene object: plane kind %d is not in the table; no object made\n", Kind);
        return nullptr;
    }
    // The new object has no keys yet, and ObjectRender skips it until pSceneKeyNow is set. Filling
    // pSceneKeyList alone does not make it appear.
    CSceneObject* s = new CSceneObject();
    AppendTail(&p->pSceneObjectList, s);
    s->pKind = kind;
    s->SetXFile(kind->pXFile);
    s->ObjectType = ObjectType;
    return s;
}

// --- scene aircraft ---

namespace {

// A key is an absolute placement, so this overwrites WorldMatrix instead of building on the
// previous frame. WorkMatrix is not touched here; ObjectRender copies it over afterwards.
void SetFromKey(CMatrix* m, float yaw, float pitch, float roll, dx::Vec3 pos) {
    m->WorldMatrix = dx::MatrixRotationYawPitchRoll(yaw * dx::DegToRad, pitch * dx::DegToRad,
                                                    roll * dx::DegToRad);
    m->WorldMatrix.m[3][0] = pos.x;
    m->WorldMatrix.m[3][1] = pos.y;
    m->WorldMatrix.m[3][2] = pos.z;
}

void HoldKey(CMatrix* m, const ST_Scene_Object* k) { SetFromKey(m, k->Yaw, k->Pitch, k->Roll, k->Pos); }

}  // namespace

void CSceneObject::ObjectRender(gfx::Device* device, MainSystem* p, nowarea*) {
    ST_Scene_Object* cur = pSceneKeyNow;
    if (!cur) return;  // no keys: nothing to show
    // The scene clock compared in signed arithmetic: a clock still before the first key holds
    // that key instead of wrapping around.
    const int64_t frame = static_cast<int64_t>(p->SceneFrame);
    // The current key only moves forward, by up to two keys in one call: once here and once more
    // below. With keys at 0, 10, 20 and 30, frame 25 takes the object from the first key to the
    // third.
    if (cur->pNext && frame >= cur->pNext->KeyFrame) cur = cur->pNext;
    if (!cur->pNext) {
        HoldKey(this, cur);
    } else {
        if (frame >= cur->pNext->KeyFrame) cur = cur->pNext;
        // The second step may have landed on the last key, so the next key can be null here and is
        // tested before use.
        const ST_Scene_Object* next = cur->pNext;
        if (cur->KeyType == 0 || !next) {
            HoldKey(this, cur);
        } else if (cur->KeyType >= 1 && cur->KeyType <= 3) {
            const int64_t span = static_cast<int64_t>(next->KeyFrame) - cur->KeyFrame;
            // Two keys on the same frame give a span of 0, which must not reach the division
            // below. A clock at or before the current key also just holds that key.
            if (frame <= cur->KeyFrame || span <= 0) {
                HoldKey(this, cur);
            } else {
                // Between keys at frames 100 and 160, frame 115 gives t = 0.25, so a yaw going
                // from 0 to 80 stands at 20. Angles are blended as plain numbers: 350 to 10 passes
                // through 180, while 350 to 370 turns the short way.
                const float t = static_cast<float>(frame - cur->KeyFrame) / static_cast<float>(span);
                SetFromKey(this, cur->Yaw + (next->Yaw - cur->Yaw) * t,
                           cur->Pitch + (next->Pitch - cur->Pitch) * t,
                           cur->Roll + (next->Roll - cur->Roll) * t,
                           cur->Pos + (next->Pos - cur->Pos) * t);
            }
        }
        // Any other key type leaves the world matrix as it was.
    }
    // The key reached is kept, so the next frame goes on from it instead of searching the list
    // from its head.
    pSceneKeyNow = cur;
    // The placement was written straight into WorldMatrix, but SetTransform sends WorkMatrix to
    // the device and copies it back over WorldMatrix. Without this copy an outdated WorkMatrix
    // would replace the new placement.
    WorkMatrix = WorldMatrix;
    SetTransform(device);
    Draw(device);
}
