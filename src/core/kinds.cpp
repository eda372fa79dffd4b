// Kind tables of planes, weapons, the shop stand and the ground objects, and their meshes.
#include "core/kinds.h"

#include <cstring>
#include <vector>

#include "core/objects.h"
#include "dx_texture.h"
#include "sys.h"

namespace {

// The shared meshes, by list; a kind's mesh is its index in its list.
const char* const kPlaneXFiles[PLANE_KIND_COUNT] = {
    "XFile/A_10A_THUNDERBOLT_II.x", "XFile/F_117A_STEALTH.x",  "XFile/F_22_RAPTOR.x",
    "XFile/X_29.x",                 "XFile/SU_27_B2_SEA_FLANKER.x", "XFile/MIRAGE_2000C.x",
    "XFile/SR_71A.x",               "XFile/B777_200.x",        "XFile/C_1.x",
    "XFile/SU_47_BERKUT.x",         "XFile/JAS_39A_GRIPEN.x",  "XFile/AV_8B_HARRIERII.x",
};
// The order matters twice: the Mesh column of kWeaponKinds and kHangOffset both index by it. Mesh
// 1 is XFile/bomb01.x and hangs 0.35 below the pylon.
const char* const kWeaponXFiles[] = {"XFile/missile01.x", "XFile/bomb01.x", "XFile/bomb02.x"};
const char* const kOnObjectNMXFiles[] = {"XFile/ShopPlaneStand_S.x"};

// How far a weapon hangs below its pylon, by weapon mesh.
const float kHangOffset[] = {0.18f, 0.35f, 0.7f};

// The rows of kPlaneKinds fill these fields by position, so a field inserted or moved here shifts
// the values after it in the table without a compile error.
struct PlaneKindRow {
    float Weight, Output, Airresistance, Roolpar, Pitchpar;
    int Speed, Mob, toA, toG, Def;
    dx::Vec3 WingTip, Burner, Center, Wing;
    float Price;
};

// Planes without a burner carry the marker in all three components; kinds 0, 1, 7, 8 and 11 use
// it.
constexpr dx::Vec3 kNoBurner{NO_BURNER, NO_BURNER, NO_BURNER};

// A row's index is at once the kind number, the NameNo and the index of its mesh in kPlaneXFiles,
// because STPlaneKindDiffSt_Initialize_Main passes i for both. Reorder the two tables together;
// mission files name planes by the same number.
const PlaneKindRow kPlaneKinds[PLANE_KIND_COUNT] = {
    {14.85f, 12.224f, 2588, 0.7f, 0.8f, 8, 36, 51, 95, 99,
     {8.64f, -0.06f, -0.04f}, kNoBurner, {0, -0.78f, 1.398f}, {4.223f, -0.417f, 0.04f}, 7200},
    {13.381f, 9.98f, 2588, 0.6f, 0.72f, 17, 21, 35, 93, 62,
     {6.696f, 0, -7.056f}, kNoBurner, {0, -0.144f, 0.089f}, {1.621f, -0.144f, -0.755f}, 2050},
    {14.365f, 18.752f, 2588, 0.9f, 0.92f, 58, 78, 85, 71, 71,
     {7.056f, -0.216f, -4.904f}, {0.72f, 0, -7.712f}, {0, -0.831f, -0.44f},
     {3.137f, -0.199f, -3.372f}, 15300},
    {14.365f, 16.752f, 2588, 0.95f, 0.96f, 52, 75, 75, 65, 73,
     {4.176f, 0, -0.416f}, {0, 0.144f, -7.12f}, {0, -0.576f, -0.28f}, {1.709f, -0.144f, -1.192f},
     5800},
    {23, 32.5f, 2088, 0.85f, 0.9f, 72, 61, 68, 70, 85,
     {7.272f, 0, -6.776f}, {1.224f, -0.216f, -9.728f}, {0, -0.216f, -2.569f},
     {3.828f, -0.155f, -4.472f}, 4275},
    {12, 16.7f, 2088, 1, 1, 44, 92, 79, 72, 69,
     {4.464f, -0.216f, -3.768f}, {0, 0.36f, -6}, {0, -0.476f, 1.272f}, {1.408f, -0.276f, -0.886f},
     8490},
    {77, 136.98f, 10888, 0.535f, 0.73f, 99, 14, 55, 71, 57,
     {8.28f, 0, -13.516f}, {4.032f, 0, -14.184f}, {0, -0.676f, -3.705f},
     {1.529f, -0.288f, -5.346f}, 18200},
    {150, 71.8f, 9888, 0.2f, 0.4f, 14, 15, 0, 0, 300,
     {29.4f, 0.9f, -11.7f}, kNoBurner, {0, -2.5f, 3}, {15.007f, -0.643f, -2}, 23000},
    {150, 69.8f, 12888, 0.3f, 0.5f, 7, 19, 5, 5, 44,
     {14.976f, 1.44f, -1.4f}, kNoBurner, {0, -1.44f, 4.072f}, {9.167f, 1.421f, 0.661f}, 11000},
    {12, 17.7f, 2088, 1, 1, 78, 89, 85, 59, 65,
     {8.28f, -0.075f, -0.5f}, {0.72f, 0.075f, -9.703f}, {0, -0.861f, -0.625f},
     {3.676f, 0.031f, -2.845f}, 24600},
    {12, 16.7f, 2088, 1.01f, 1.04f, 48, 91, 72, 72, 74,
     {4.32f, 0.124f, -3.533f}, {0, 0.28f, -7}, {0, -0.452f, -0.326f}, {2.14f, -0.092f, -2.288f},
     9220},
    {12, 11.7f, 2088, 0.8f, 0.88f, 39, 42, 76, 75, 81,
     {4.68f, 0.129f, -1.862f}, kNoBurner, {0, -0.553f, -0.599f}, {2.194f, 0.317f, -0.944f}, 4610},
};

// Mesh is an index into kWeaponXFiles, not the row number, so several kinds can hang the same mesh
// and differ in their values alone.
struct WeaponKindRow {
    int f_Type, f_LockOnPossible;
    float MaxSpeed, CurveAngle, Range;
    int Simultaneously;
    float Disappeartime_long;
    int PssLock, Mesh, TextureNo;
    float FellValue;
};

// The row index is the weapon kind that mission files and the player's loadout name, so new kinds
// belong at the end. Kinds 0, 1, 4 and 5 use mesh 0, kinds 2 and 3 mesh 1.
const WeaponKindRow kWeaponKinds[WEAPON_KIND_COUNT] = {
    {0, 0, 1367.942f, 40, 2414.016f, 7, 5, 1, 0, 0, 0.16333334f},
    {0, 0, 2735.884f, 40, 4828.032f, 4, 9, 1, 0, 0, 0.16333334f},
    {1, 100, 1367.942f, 50, 50, 6, 300, 1, 1, 1, 0.32666668f},
    {1, 100, 1367.942f, 50, 100, 6, 300, 1, 1, 2, 0.32666668f},
    {0, 1, 1367.942f, 30, 5000, 4, 20, 1, 0, 0, 0.16333334f},
    {0, 1, 1367.942f, 40, 5472, 4, 20, 2, 0, 0, 0.16333334f},
};

// Texture is compared as text to find kinds that can share one loaded picture; two spellings of
// the same path would load it twice.
struct OnObjectKindRow {
    const char* Mesh;
    const char* Texture;
    int MoveKind, f_Destroy;
};

// The row index is the object kind read from the mission's object list. Rows 2 and 3 name the same
// mesh file, yet each kind loads and owns its own copy; the picture alone is shared.
const OnObjectKindRow kOnObjectKinds[ONOBJECT_KIND_COUNT] = {
    {"XFile/Ships001.x", "picture/GlayBody.JPG", 0, 1},
    {"XFile/MachineGunBase001.x", "picture/GlayBody.JPG", 1, 0},
    {"XFile/MachineGun001.x", "picture/GlayBody.JPG", 2, 1},
    {"XFile/MachineGun001.x", "picture/GlayBody.JPG", 3, 1},
};

// Kind and mesh numbers are list positions, so nodes go to the tail and keep the order of their
// creation. The node's old links are overwritten: it must not be in a list already.
template <class T>
void AppendTail(T** head, T* node) {
    // In an empty list this stays null, which gives the node a null pPrev and makes it the head
    // below.
    T* last = *head;
    while (last && last->pNext) last = last->pNext;
    node->pPrev = last;
    node->pNext = nullptr;
    if (last)
        last->pNext = node;
    else
        *head = node;
}

// Walks from the head, so the cost grows with n. The returned node still belongs to the list.
template <class T>
T* FindNth(T* head, int n) {
    // Without this test a negative n would skip the loop and return the head as if 0 had been
    // asked for.
    if (n < 0) return nullptr;
    T* k = head;
    // Testing k first ends the walk at the tail: in a list of three, n = 3 leaves k null after the
    // third step and null is returned.
    for (int i = 0; k && i < n; ++i) k = k->pNext;
    return k;
}

// The list owns the new mesh until FreeList deletes it; the returned pointer is for use, not for
// deletion.
CXFile* LoadInto(CXFile** list, gfx::Device* device, const char* file, int level) {
    CXFile* x = new CXFile();
    // Appended before loading, so a file that fails still takes its place and the numbers of the
    // meshes after it do not shift.
    AppendTail(list, x);
    x->LoadXFileEx(device, file, level);  // a mesh that fails stays empty and draws nothing
    return x;
}

template <class T>
void FreeList(T** head) {
    // The head moves on before the node is deleted, so pNext is never read from freed memory and
    // the head ends up null. An empty list does nothing, and a second call is harmless.
    while (T* k = *head) {
        *head = k->pNext;
        delete k;
    }
}

}  // namespace

// --- ground-object kinds ---

namespace {

// The kind's texture, or null: the one its textured subsets share.
gfx::Texture* KindTexture(const OnObject& o) {
    // A kind whose mesh failed has no texture array, hence the pointer test. The texture is
    // returned without a new reference, so whoever keeps it must call AddRef.
    for (uint32_t i = 0; o.pMeshTextures && i < o.dwNumMaterials; ++i)
        if (o.pMeshTextures[i]) return o.pMeshTextures[i];
    // Null makes the caller go on to the next kind with the same picture, or load the picture
    // afresh.
    return nullptr;
}

// Declared ahead of its body because OnObject_Initialize, just below, calls it.
long InitializeKind(gfx::Device* pDevice, OnObject* o, const char* lpXFile1, const char* lpXFile1_Tex,
                    int MoveKind, float Weight, float Output, float Airresistance, float Roolpar,
                    int f_Destroy, gfx::Texture* shared);

}  // namespace

// Loads a kind by itself: the null last argument means that no other kind's texture is borrowed.
long OnObject_Initialize(gfx::Device* pDevice, OnObject* o, const char* lpXFile1,
                         const char* lpXFile1_Tex, int MoveKind, float Weight, float Output,
                         float Airresistance, float Roolpar, int f_Destroy) {
    return InitializeKind(pDevice, o, lpXFile1, lpXFile1_Tex, MoveKind, Weight, Output, Airresistance,
                          Roolpar, f_Destroy, nullptr);
}

namespace {

// OnObject_Initialize; `shared`, when not null, is the texture of an earlier kind of the set
// that names the same picture, which this kind then holds too (one more holder of the
// texture) instead of loading its own.
long InitializeKind(gfx::Device* pDevice, OnObject* o, const char* lpXFile1, const char* lpXFile1_Tex,
                    int MoveKind, float Weight, float Output, float Airresistance, float Roolpar,
                    int f_Destroy, gfx::Texture* shared) {
    // Frees what an earlier call left in the record, so a kind can be loaded again. It reads the
    // record's pointers, which is why the record must be zero-filled before its first use.
    OnObject_Release(o);
    // The behaviour values are set before the mesh is tried, so they hold even when the load fails
    // and the function returns early.
    o->MoveKind = MoveKind;
    o->Weight = Weight;
    o->Output = Output;
    o->Airresistance = Airresistance;
    o->Roolpar = Roolpar;
    o->f_Destroy = f_Destroy;

    std::vector<dx::XMaterial> mats;
    dx::Mesh* mesh = dx::LoadMeshFromX(lpXFile1, &mats);
    // At this point the record still has null pointers and a zero count from the release above, so
    // a later OnObject_Release has nothing to free.
    if (!mesh) {
        sys::MessageBox("Xファイルの読み込みに失敗しました", "");
        return gfx::E_FAIL;
    }
    const uint32_t n = static_cast<uint32_t>(mats.size());
    // The record now holds the mesh's reference; OnObject_Release gives it back.
    o->pMesh = mesh;
    o->pMeshMaterials = new gfx::Material[n];
    // The trailing parentheses zero the array. The sharing loop below and OnObject_Release both
    // test these pointers, and a subset without a texture keeps its null.
    o->pMeshTextures = new gfx::Texture*[n]();
    o->dwNumMaterials = n;
    for (uint32_t i = 0; i < n; ++i) {
        o->pMeshMaterials[i] = mats[i].Material;
        // X files carry no ambient colour, so the diffuse colour serves for both.
        o->pMeshMaterials[i].Ambient = o->pMeshMaterials[i].Diffuse;
        // Without a device the kind still gets its mesh and materials, just no textures.
        if (mats[i].TextureFilename.empty() || !pDevice) continue;
        // Every textured subset takes the kind's own texture, whatever the mesh names: the
        // picture is loaded once and the subsets share it (OnObject_Release releases each
        // texture once). A picture that does not load is tried, and reported, for each subset.
        for (uint32_t j = 0; j < i && !o->pMeshTextures[i]; ++j) o->pMeshTextures[i] = o->pMeshTextures[j];
        // An earlier subset's pointer was copied without AddRef: the kind holds one reference
        // however many subsets use it. With subset 0 plain and 1 and 2 textured, 1 loads the
        // picture and 2 copies it.
        if (o->pMeshTextures[i]) continue;
        if (shared) {
            // This kind's own reference. Later subsets find the pointer in the loop above and do
            // not come here again, which matches the single Release per distinct texture in
            // OnObject_Release.
            shared->AddRef();
            o->pMeshTextures[i] = shared;
            continue;
        }
        dx::TextureLoad opt;
        opt.ColorKey = dx::COLORKEY_NONE;
        opt.Filter = true;
        opt.PowerOfTwo = true;
        o->pMeshTextures[i] = dx::CreateTextureFromFile(pDevice, lpXFile1_Tex, opt);
        if (!o->pMeshTextures[i]) sys::MessageBox("テクスチャの読み込みに失敗しました", "");
    }
    // A texture failure does not change the result; only a missing mesh makes it E_FAIL.
    return 1;
}

}  // namespace

// Works in table order, since a kind can borrow only from kinds already loaded in this pass. All
// four rows name one picture, so normally kind 0 loads it and kinds 1 to 3 add a reference, four
// in all.
void OnObject_Initialize_Main(gfx::Device* pDevice, OnObject* pOnObjectST) {
    for (int i = 0; i < ONOBJECT_KIND_COUNT; ++i) {
        const OnObjectKindRow& k = kOnObjectKinds[i];
        // The kinds' picture is loaded once: a kind naming an earlier kind's shares it.
        gfx::Texture* shared = nullptr;
        // Goes on past earlier kinds that ended up without a texture. If the mesh of kind 0
        // failed, kind 1 loads the picture and kinds 2 and 3 take it from there.
        for (int j = 0; j < i && !shared; ++j)
            if (std::strcmp(kOnObjectKinds[j].Texture, k.Texture) == 0) shared = KindTexture(pOnObjectST[j]);
        // Weight, output, air resistance and roll value are the same for all four kinds; the table
        // varies the files, MoveKind and f_Destroy.
        InitializeKind(pDevice, &pOnObjectST[i], k.Mesh, k.Texture, k.MoveKind, 150.0f, 69.8f, 12888.0f, 0.6f,
                       k.f_Destroy, shared);
    }
}

// Needs a record that is zero-filled or was filled by InitializeKind. Zeroing it at the end makes
// a repeated call do nothing.
void OnObject_Release(OnObject* o) {
    if (o->pMeshTextures) {
        // The subsets share their kind's texture: each is released once.
        for (uint32_t i = 0; i < o->dwNumMaterials; ++i) {
            gfx::Texture* t = o->pMeshTextures[i];
            bool earlier = false;
            // Compares pointer values only, so a texture released a moment ago is not touched. For
            // the slots T, null, T the first releases T, the second is skipped and the third finds
            // T earlier.
            for (uint32_t j = 0; j < i && !earlier; ++j) earlier = o->pMeshTextures[j] == t;
            if (t && !earlier) t->Release();
        }
        delete[] o->pMeshTextures;
    }
    delete[] o->pMeshMaterials;
    if (o->pMesh) o->pMesh->Release();
    *o = OnObject{};
}

// --- meshes ---

CXFile* XFileLoad_Plane(gfx::Device* pDevice, const char* lpXFile, MainSystem* p) {
    return LoadInto(&p->pPlaneXFileList, pDevice, lpXFile, 2);
}
CXFile* XFileLoad_Weapon(gfx::Device* pDevice, const char* lpXFile, MainSystem* p) {
    return LoadInto(&p->pWeaponXFileList, pDevice, lpXFile, 1);
}
CXFile* XFileLoad_OnObjectNM(gfx::Device* pDevice, const char* lpXFile, MainSystem* p) {
    return LoadInto(&p->pOnObjectNMXFileList, pDevice, lpXFile, 2);
}

// Must run before the kind lists are built, as they look their meshes up by position once. A
// second call without Release_CXFile would append a second set behind the first.
void CXFile_Initialize(gfx::Device* pDevice, MainSystem* p) {
    for (const char* f : kPlaneXFiles) XFileLoad_Plane(pDevice, f, p);
    for (const char* f : kWeaponXFiles) XFileLoad_Weapon(pDevice, f, p);
    for (const char* f : kOnObjectNMXFiles) XFileLoad_OnObjectNM(pDevice, f, p);
}

CXFile* CXFile_Find(CXFile* pList, int n) { return FindNth(pList, n); }

// --- kind lists ---

STPlaneKindDiffSt* STPlaneKindDiffSt_Initialize(
    MainSystem* p, int NameNo, float Weight, float Output, float Airresistance, float Roolpar,
    float Pitchpar, int PlaneSelect_Speed, int PlaneSelect_Mob, int PlaneSelect_toA,
    int PlaneSelect_toG, int PlaneSelect_Def, dx::Vec3 WingTipPos, dx::Vec3 BurnerPos,
    dx::Vec3 WeaponPos_Center, dx::Vec3 WeaponPos_Wing, float Price, int ThisPlaneXFile) {
    // The braces zero the whole record, so a field added later starts at 0 until it is set here.
    STPlaneKindDiffSt* k = new STPlaneKindDiffSt{};
    AppendTail(&p->pPlaneKindList, k);
    // Looked up once and borrowed from the mesh list. If the meshes are not loaded yet the pointer
    // is null and stays so.
    k->pXFile = CXFile_Find(p->pPlaneXFileList, ThisPlaneXFile);
    k->NameNo = NameNo;
    k->Weight = Weight;
    k->Output = Output;
    k->Airresistance = Airresistance;
    k->Roolpar = Roolpar;
    k->Pitchpar = Pitchpar;
    k->PlaneSelect_Speed = PlaneSelect_Speed;
    k->PlaneSelect_Mob = PlaneSelect_Mob;
    k->PlaneSelect_toA = PlaneSelect_toA;
    k->PlaneSelect_toG = PlaneSelect_toG;
    k->PlaneSelect_Def = PlaneSelect_Def;
    k->WingTipPos = WingTipPos;
    k->BurnerPos = BurnerPos;
    k->WeaponPos_Center = WeaponPos_Center;
    k->WeaponPos_Wing = WeaponPos_Wing;
    k->Price = Price;
    return k;
}

STWeaponKindDiffSt* STWeaponKindDiffSt_Initialize(MainSystem* p, int f_Type, int f_LockOnPossible,
                                                  float MaxSpeed, float CurveAngle, float Range,
                                                  int Simultaneously, float Disappeartime_long,
                                                  int PssLock, int ThisWeaponXFile, int TextureNo,
                                                  float FellValue) {
    STWeaponKindDiffSt* k = new STWeaponKindDiffSt{};
    AppendTail(&p->pWeaponKindList, k);
    k->pXFile = CXFile_Find(p->pWeaponXFileList, ThisWeaponXFile);
    // The bounds test keeps a mesh number outside the three offsets from reading past the table;
    // such a weapon hangs at 0.
    k->HangOffset = ThisWeaponXFile >= 0 && ThisWeaponXFile < 3 ? kHangOffset[ThisWeaponXFile] : 0.0f;
    k->f_Type = f_Type;
    k->f_LockOnPossible = f_LockOnPossible;
    k->MaxSpeed = MaxSpeed;
    k->CurveAngle = CurveAngle;
    k->Range = Range;
    k->Simultaneously = Simultaneously;
    k->Disappeartime_long = Disappeartime_long;
    k->PssLock = PssLock;
    k->TextureNo = TextureNo;
    k->FellValue = FellValue;
    return k;
}

STOnObjectNMKindDiffSt* STOnObjectNMKindDiffSt_Initialize(MainSystem* p, int ThisOnObjectNMXFile) {
    STOnObjectNMKindDiffSt* k = new STOnObjectNMKindDiffSt{};
    AppendTail(&p->pOnObjectNMKindList, k);
    // Borrowed from the stand mesh list in the same way as the plane and weapon meshes.
    k->pXFile = CXFile_Find(p->pOnObjectNMXFileList, ThisOnObjectNMXFile);
    return k;
}

// Reads the compiled-in table, not the kind list, so it works before the lists exist. StartUsable
// takes the result as the upper limit of the player's start speed.
float PlaneKind_TopSpeed() {
    // Thrust Output × 100 × 0.01 / Weight against drag Speed × 0.055.
    float top = 0.0f;
    for (const PlaneKindRow& r : kPlaneKinds) {
        // The 100 and the 0.01 cancel, leaving Output / Weight / 0.055. Kind 6 is the fastest:
        // 136.98 / 77 = 1.779, and 1.779 / 0.055 gives about 32.3.
        const float v = r.Output / r.Weight / 0.055f;
        if (v > top) top = v;
    }
    return top;
}

void STPlaneKindDiffSt_Initialize_Main(MainSystem* p) {
    for (int i = 0; i < PLANE_KIND_COUNT; ++i) {
        const PlaneKindRow& r = kPlaneKinds[i];
        // i goes in twice, first as the name number and last as the mesh number.
        STPlaneKindDiffSt_Initialize(p, i, r.Weight, r.Output, r.Airresistance, r.Roolpar,
                                     r.Pitchpar, r.Speed, r.Mob, r.toA, r.toG, r.Def, r.WingTip,
                                     r.Burner, r.Center, r.Wing, r.Price, i);
    }
}

void STWeaponKindDiffSt_Initialize_Main(MainSystem* p) {
    for (const WeaponKindRow& r : kWeaponKinds)
        STWeaponKindDiffSt_Initialize(p, r.f_Type, r.f_LockOnPossible, r.MaxSpeed, r.CurveAngle,
                                      r.Range, r.Simultaneously, r.Disappeartime_long, r.PssLock,
                                      r.Mesh, r.TextureNo, r.FellValue);
}

// The one stand kind uses mesh 0 of the stand list.
void STOnObjectNMKindDiffSt_Initialize_Main(MainSystem* p) { STOnObjectNMKindDiffSt_Initialize(p, 0); }

STPlaneKindDiffSt* STPlaneKindDiffSt_Find(MainSystem* p, int Kind) {
    return FindNth(p->pPlaneKindList, Kind);
}
STWeaponKindDiffSt* STWeaponKindDiffSt_Find(MainSystem* p, int Kind) {
    return FindNth(p->pWeaponKindList, Kind);
}
STOnObjectNMKindDiffSt* STOnObjectNMKindDiffSt_Find(MainSystem* p, int Kind) {
    return FindNth(p->pOnObjectNMKindList, Kind);
}

// --- shutdown ---

void Release_CXFile(MainSystem* p) {
    // The kind records still point at these meshes afterwards, so none of them may be drawn from
    // here on. Freeing the records later is fine, as that does not follow the pointers.
    FreeList(&p->pPlaneXFileList);
    FreeList(&p->pWeaponXFileList);
    FreeList(&p->pOnObjectNMXFileList);
}

// Frees the records alone; the meshes they point to belong to the mesh lists and go with
// Release_CXFile.
void Release_STPlaneKindDiffSt(MainSystem* p) { FreeList(&p->pPlaneKindList); }
void Release_STWeaponKindDiffSt(MainSystem* p) { FreeList(&p->pWeaponKindList); }
void Release_STOnObjectNMKindDiffSt(MainSystem* p) { FreeList(&p->pOnObjectNMKindList); }

void PlaneSelectSettings(gfx::Device*, MainSystem* p) {
    p->PlaneSelectCursor = 1;
    // Direction and offset are cleared together, so the screen opens at rest.
    p->PlaneSelectSlideDir = 0;
    p->PlaneSelectSlide = 0.0f;
    p->PlaneSelectList = 0;
}
