// Readers of the mission's data files, and the releases of the records they make.
#include "core/mission_files.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "battle/objects.h"
#include "files.h"

// --- MissionFile ---

namespace {

inline bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool MissionFile::Open(const std::string& path) {
    path_ = path;
    bytes_.clear();
    pos_ = 0;
    line_ = 1;
    error_.clear();
    return files::ReadAll(path, &bytes_);
}

void MissionFile::SkipSpace() {
    while (pos_ < bytes_.size() && IsSpace(bytes_[pos_])) {
        if (bytes_[pos_] == '\n') ++line_;
        ++pos_;
    }
}

size_t MissionFile::TokenLength() const {
    size_t n = 0;
    while (pos_ + n < bytes_.size() && !IsSpace(bytes_[pos_ + n])) ++n;
    return n;
}

bool MissionFile::AtEnd() {
    SkipSpace();
    return pos_ >= bytes_.size();
}

int MissionFile::Line() {
    SkipSpace();
    return line_;
}

bool MissionFile::Missing(const char* field) {
    error_ = std::string("the file ends before the ") + field;
    return false;
}

bool MissionFile::Fail(const std::string& why) {
    error_ = why;
    return false;
}

bool MissionFile::Int(int* out, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    const char* s = reinterpret_cast<const char*>(&bytes_[pos_]);
    const char* e = s + n;
    const char* first = s;
    if (*first == '+' && n > 1 && first[1] != '-') ++first;  // from_chars takes no '+'
    int v = 0;
    auto r = std::from_chars(first, e, v);
    if (r.ec == std::errc::result_out_of_range)
        return Fail(std::string("the ") + field + " '" + std::string(s, n > 40 ? 40 : n) +
                    "' is out of range");
    if (r.ec != std::errc() || r.ptr != e)
        return Fail(std::string("the ") + field + " '" + std::string(s, n > 40 ? 40 : n) +
                    "' is not a whole number");
    pos_ += n;
    *out = v;
    return true;
}

bool MissionFile::Float(float* out, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    const char* s = reinterpret_cast<const char*>(&bytes_[pos_]);
    const char* e = s + n;
    const char* first = s;
    if (*first == '+' && n > 1 && first[1] != '-') ++first;
    float v = 0;
    auto r = std::from_chars(first, e, v, std::chars_format::general);
    const bool finite = r.ec == std::errc() && v - v == 0.0f;
    if (r.ec != std::errc() || r.ptr != e || !finite)
        return Fail(std::string("the ") + field + " '" + std::string(s, n > 40 ? 40 : n) +
                    "' is not a finite decimal number");
    pos_ += n;
    *out = v;
    return true;
}

bool MissionFile::Word(char* buf, size_t cap, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    if (n + 1 > cap)
        return Fail(std::string("the ") + field + " is " + std::to_string(n) +
                    " bytes long; at most " + std::to_string(cap - 1) + " fit");
    std::memcpy(buf, &bytes_[pos_], n);
    buf[n] = '\0';
    pos_ += n;
    return true;
}

bool MissionFile::Separator(char c, int count) {
    if (AtEnd()) return true;
    const size_t n = TokenLength();
    size_t run = 0;
    while (run < n && bytes_[pos_ + run] == static_cast<uint8_t>(c)) ++run;
    if (run != n || run != static_cast<size_t>(count)) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "expected a separator line of exactly %d '%c'", count, c);
        return Fail(buf);
    }
    pos_ += n;
    return true;
}

void MissionFile::ReportBadRecord(int record, int line, const char* what) {
    std::printf("%s: %s %d (line %d): %s; reading stops (%d kept)\n", path_.c_str(), what, record,
                line, error_.c_str(), record - 1);
}

std::string MissionFilePath(int MissionNo, const char* name) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "DataFile/Mission%.3d/", MissionNo);
    return std::string(buf) + name;
}

void PrintCannotOpen(const std::string& path) {
    std::printf("ファイルが開けませんでした: %s\n", path.c_str());
}

bool MissionFile::OpenMission(int MissionNo, const char* name) {
    const std::string path = MissionFilePath(MissionNo, name);
    if (Open(path)) return true;
    PrintCannotOpen(path);
    return false;
}

// --- shared pieces ---

namespace {

template <class T>
void AppendTail(T** head, T* node) {
    T* last = *head;
    while (last && last->pNext) last = last->pNext;
    node->pPrev = last;
    node->pNext = nullptr;
    if (last)
        last->pNext = node;
    else
        *head = node;
}

// Appends to a list linked by pNext only.
template <class T>
void AppendTailNext(T** head, T* node) {
    node->pNext = nullptr;
    T** at = head;
    while (*at) at = &(*at)->pNext;
    *at = node;
}

bool Vec3(MissionFile& f, dx::Vec3* v, const char* field) {
    return f.Float(&v->x, field) && f.Float(&v->y, field) && f.Float(&v->z, field);
}

bool InRange(MissionFile& f, int v, int lo, int hi, const char* what) {
    if (v >= lo && v <= hi) return true;
    char buf[120];
    std::snprintf(buf, sizeof buf, "%s %d is not %d to %d", what, v, lo, hi);
    return f.Fail(buf);
}

// An axis pair from which a posture can be built: neither zero, not parallel.
bool AxesUsable(dx::Vec3 up, dx::Vec3 front) {
    const float lu = dx::Vec3Length(up), lf = dx::Vec3Length(front);
    if (!(lu > 0.0f) || !(lf > 0.0f)) return false;
    return dx::Vec3Length(dx::Vec3Cross(up, front)) > 1e-6f * lu * lf;
}

MovePattern_PosSpeed* FirstWayPoint(nowarea* a, int list) {
    return list >= 0 && list < 10 ? a->PatternList[list].pNext : nullptr;
}

// One record of PlaneList.txt.
struct PlaneListRecord {
    int AppearPhase, ID;
    float Speed;
    dx::Vec3 Pos, Right, Up, Front;
    int Machinegun_Number, Weapon1_Kind, Weapon1_Number, Weapon2_Kind, Weapon2_Number;
    int PlaneKind, Belong, Score, MovePattern, UsePatternOrPlaneID, TargetKind;
};

bool ReadPlaneListRecord(MissionFile& f, PlaneListRecord* r) {
    if (!(f.Int(&r->AppearPhase, "appear phase") && f.Int(&r->ID, "plane ID") &&
          f.Float(&r->Speed, "speed") && Vec3(f, &r->Pos, "position") &&
          Vec3(f, &r->Right, "right axis") && Vec3(f, &r->Up, "up axis") &&
          Vec3(f, &r->Front, "front axis") && f.Int(&r->Machinegun_Number, "gun rounds") &&
          f.Int(&r->Weapon1_Kind, "weapon kind of set 0") &&
          f.Int(&r->Weapon1_Number, "weapon count of set 0") &&
          f.Int(&r->Weapon2_Kind, "weapon kind of set 1") &&
          f.Int(&r->Weapon2_Number, "weapon count of set 1") &&
          f.Int(&r->PlaneKind, "plane kind") && f.Int(&r->Belong, "team") &&
          f.Int(&r->Score, "score") && f.Int(&r->MovePattern, "move pattern") &&
          f.Int(&r->UsePatternOrPlaneID, "route or target ID") &&
          f.Int(&r->TargetKind, "target kind")))
        return false;
    if (!InRange(f, r->PlaneKind, 0, PLANE_KIND_COUNT - 1, "plane kind") ||
        !InRange(f, r->Weapon1_Kind, 0, WEAPON_KIND_COUNT - 1, "weapon kind of set 0") ||
        !InRange(f, r->Weapon2_Kind, 0, WEAPON_KIND_COUNT - 1, "weapon kind of set 1") ||
        !InRange(f, r->Belong, 0, 9, "team"))
        return false;
    if (r->Machinegun_Number < 0 || r->Weapon1_Number < 0 || r->Weapon2_Number < 0)
        return f.Fail("a gun or weapon count is negative");
    if (!AxesUsable(r->Up, r->Front)) return f.Fail("the up and front axes are zero or parallel");
    return true;
}

}  // namespace

// --- player's start and the sky ---

void LoadFile_AreaSetting_MyPosition(MainSystem* p, nowarea* a, int MissionNo, int MyPlaneKind) {
    const std::string path = MissionFilePath(MissionNo, "AreaSetting_MyPosition.txt");
    // Where the player starts when the file cannot give it: the middle of the area, heading
    // north, high and fast enough to fly.
    int sky = -1;
    float yaw = 0, pitch = 0, roll = 0, speed = 5.0f;
    dx::Vec3 pos{80000.0f, 3000.0f, 80000.0f};
    MissionFile f;
    if (!f.Open(path)) {
        PrintCannotOpen(path);
        std::printf("%s: the player starts from the default start\n", path.c_str());
    } else {
        const int line = f.Line();
        int k;
        float y, pi, r, s;
        dx::Vec3 q;
        if (f.Int(&k, "sky kind") && f.Float(&y, "yaw") && f.Float(&pi, "pitch") &&
            f.Float(&r, "roll") && Vec3(f, &q, "start position") && f.Float(&s, "start speed")) {
            sky = k;
            yaw = y;
            pitch = pi;
            roll = r;
            pos = q;
            speed = s;
        } else {
            f.ReportBadRecord(1, line);
            std::printf("%s: the player starts from the default start\n", path.c_str());
        }
    }

    static const float kHorizon[4][3] = {
        {0.64f, 0.64f, 0.64f}, {0.49f, 0.2f, 0.2f}, {0.15f, 0.15f, 0.39f}, {0.1f, 0.1f, 0.59f}};
    static const float kZenith[4][3] = {
        {0.99f, 0.99f, 0.99f}, {0, 0, 0.49f}, {0.25f, 0.25f, 0.59f}, {0.15f, 0.15f, 0.29f}};
    if (sky >= 0 && sky <= 3) {
        for (int i = 0; i < 3; ++i) {
            a->SkyHorizonColor[i] = kHorizon[sky][i];
            a->SkyZenithColor[i] = sky == 0 ? kZenith[0][i] : 2.0f * kZenith[sky][i];
        }
    }

    if (MyPlaneKind < 0 || MyPlaneKind >= PLANE_KIND_COUNT) {
        std::printf("%s: plane kind %d is not 0 to %d; the player flies kind 0\n", path.c_str(),
                    MyPlaneKind, PLANE_KIND_COUNT - 1);
        MyPlaneKind = 0;
    }
    const dx::Matrix m = dx::MatrixRotationYawPitchRoll(yaw * dx::DegToRad, -pitch * dx::DegToRad,
                                                        roll * dx::DegToRad);
    const dx::Vec3 up{m.m[1][0], m.m[1][1], m.m[1][2]};
    const dx::Vec3 front{m.m[2][0], m.m[2][1], m.m[2][2]};
    CPlane_Initialize(p, a, front, up, pos, ID_Player, speed, 0, 0, 2000, 0, 150, 2, 50, 0, 11, 0,
                      FirstWayPoint(a, 0), MyPlaneKind);
    a->pPlayerPlane = p->pPlaneList;
    p->pViewPlane = p->pPlaneList;
}

// --- routes ---

void LoadFile_Pattern(nowarea* a, const std::string& FileName, int PatternNo) {
    if (PatternNo < 0 || PatternNo >= 10) {
        std::printf("%s: way-point list %d does not exist\n", FileName.c_str(), PatternNo);
        return;
    }
    MissionFile f;
    if (!f.Open(FileName)) return;  // no route: the list stays empty
    for (int record = 1; !f.AtEnd(); ++record) {
        const int line = f.Line();
        dx::Vec3 q;
        float speed;
        if (!(Vec3(f, &q, "way-point") && f.Float(&speed, "way-point speed"))) {
            f.ReportBadRecord(record, line, "way-point");
            return;
        }
        MovePattern_PosSpeed* w = new MovePattern_PosSpeed{q, speed, nullptr};
        AppendTailNext(&a->PatternList[PatternNo].pNext, w);
    }
}

void LoadFile_Pattern_Main(nowarea* a, int MissionNo) {
    LoadFile_Pattern(a, MissionFilePath(MissionNo, "CPUPattern01.txt"), 0);
    LoadFile_Pattern(a, MissionFilePath(MissionNo, "CPUPattern02.txt"), 1);
}

// --- planes ---

void LoadFile_PlaneList(MainSystem* p, nowarea* a, int MissionNo) {
    const std::string path = MissionFilePath(MissionNo, "PlaneList.txt");
    MissionFile f;
    if (f.Open(path)) {
        for (int record = 1; !f.AtEnd(); ++record) {
            const int line = f.Line();
            PlaneListRecord r;
            if (!ReadPlaneListRecord(f, &r)) {
                f.ReportBadRecord(record, line, "plane");
                break;
            }
            if (r.AppearPhase == NONE_777) {
                CPlane_Initialize(p, a, r.Front, r.Up, r.Pos, r.ID, r.Speed, r.Score, r.TargetKind,
                                  r.Machinegun_Number, r.Weapon1_Kind, r.Weapon1_Number,
                                  r.Weapon2_Kind, r.Weapon2_Number, r.Belong, r.MovePattern,
                                  r.UsePatternOrPlaneID, FirstWayPoint(a, r.UsePatternOrPlaneID),
                                  r.PlaneKind);
                continue;
            }
            WaitPlane* w = new WaitPlane{};
            w->ID = r.ID;
            w->AppearPhase = r.AppearPhase;
            w->Speed = r.Speed;
            w->PlaneKind = r.PlaneKind;
            w->Pos = dx::Vec4{r.Pos.x, r.Pos.y, r.Pos.z, 1.0f};
            const dx::Vec3 rows[3] = {r.Right, r.Up, r.Front};
            for (int i = 0; i < 3; ++i) {
                w->PostureMatrix.m[i][0] = rows[i].x;
                w->PostureMatrix.m[i][1] = rows[i].y;
                w->PostureMatrix.m[i][2] = rows[i].z;
            }
            w->PostureMatrix.m[3][3] = 1.0f;
            w->Score = r.Score;
            w->TargetKind = r.TargetKind;
            w->Machinegun_Number = r.Machinegun_Number;
            w->Weapon1_Kind = r.Weapon1_Kind;
            w->Weapon1_Number = r.Weapon1_Number;
            w->Weapon2_Kind = r.Weapon2_Kind;
            w->Weapon2_Number = r.Weapon2_Number;
            w->Belong = r.Belong;
            w->MovePattern = r.MovePattern;
            w->UsePatternOrPlaneID = r.UsePatternOrPlaneID;
            AppendTail(&a->pWaitPlaneList, w);
        }
    }

    // Attack orders: seeker 0 of an attacker points at the first plane with the ordered ID,
    // unless that plane is of its own team.
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->MovePattern != 21 && c->MovePattern != 22) continue;
        CPlane* t = p->pPlaneList;
        while (t && t->ID != c->UsePatternOrPlaneID) t = t->pNext;
        if (t && t->Belong != c->Belong) {
            c->MissileSeeker[0].SeekerKind = Target_Plane;
            c->MissileSeeker[0].pLockCPlane = t;
        }
    }
}

// --- ground objects ---

namespace {

struct OnObjectRecord {
    int Kind;
    dx::Vec3 Pos;
    float Angle[3];
    float MoveSpeed;
    int Value9, TargetKind, ChildFollows;
};

bool ReadOnObjectRecord(MissionFile& f, OnObjectRecord* r) {
    return f.Int(&r->Kind, "object kind") && Vec3(f, &r->Pos, "position") &&
           f.Float(&r->Angle[0], "yaw") && f.Float(&r->Angle[1], "pitch") &&
           f.Float(&r->Angle[2], "roll") && f.Float(&r->MoveSpeed, "move speed") &&
           f.Int(&r->Value9, "ninth value") && f.Int(&r->TargetKind, "target kind") &&
           f.Int(&r->ChildFollows, "child flag") &&
           InRange(f, r->Kind, 0, ONOBJECT_KIND_COUNT - 1, "object kind");
}

OnObjectEachState* NewOnObject(nowarea* a, OnObject* kinds, const OnObjectRecord& r, int serial) {
    OnObjectEachState* o = new OnObjectEachState{};
    o->pSelf = o;
    o->SerialNo = serial;
    o->Reserved1 = 1;
    o->OnObjectKind = r.Kind;
    o->Score = 200;
    o->Belong = 1;
    o->MoveSpeed = r.MoveSpeed;
    o->FileValue9 = r.Value9;
    o->TargetKind = r.TargetKind;
    o->f_Destroy = kinds ? kinds[r.Kind].f_Destroy : 0;
    for (int i = 0; i < 3; ++i) o->LocalAngle[i] = r.Angle[i];
    AppendTail(&a->pOnObjectList, o);
    return o;
}

}  // namespace

void OnObjectSettings(nowarea* a, OnObject* pOnObjectST, int MissionNo, int) {
    const std::string path = MissionFilePath(MissionNo, "OnObjectList001.txt");
    MissionFile f;
    if (!f.Open(path)) return;  // no ground objects
    int serial = 0;
    for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) ++serial;
    for (int record = 1; !f.AtEnd(); ++record) {
        int line = f.Line();
        OnObjectRecord r;
        if (!ReadOnObjectRecord(f, &r)) {
            f.ReportBadRecord(record, line, "ground object");
            return;
        }
        OnObjectEachState* o = NewOnObject(a, pOnObjectST, r, serial++);
        o->Pos = dx::Vec4{r.Pos.x, r.Pos.y, r.Pos.z, 1.0f};
        for (int i = 0; i < 3; ++i) o->WorldAngle[i] = r.Angle[i];
        Debriefing_inPosOfOnObject_Initialize(o);
        // The chain on top of it, one line each, while the last line says a child follows.
        while (r.ChildFollows != 0) {
            ++record;
            line = f.Line();
            OnObjectRecord c;
            if (f.AtEnd()) {
                f.Fail("the file ends where a child line should follow");
                f.ReportBadRecord(record, line, "ground object");
                return;
            }
            if (!ReadOnObjectRecord(f, &c)) {
                f.ReportBadRecord(record, line, "ground object");
                return;
            }
            OnObjectEachState* child = NewOnObject(a, pOnObjectST, c, serial++);
            o->pOnObjectChild = child;
            child->pOnObjectParent = o;
            child->ParentOffset = c.Pos;
            child->Pos = dx::Vec4{o->Pos.x + c.Pos.x, o->Pos.y + c.Pos.y, o->Pos.z + c.Pos.z, 1.0f};
            for (int i = 0; i < 3; ++i) child->WorldAngle[i] = child->LocalAngle[i] + o->WorldAngle[i];
            Debriefing_inPosOfOnObject_Initialize(child);
            o = child;
            r = c;
        }
    }
}

// --- heights ---

void LoadFile_MapData_Second(MainSystem* p) {
    MissionFile f;
    if (!f.OpenMission(p->MissionNo, "MapAlt.txt")) return;
    const std::string& path = f.Path();
    int read = 0;
    for (int z = 0; z < 321; ++z)
        for (int x = 0; x < 321; ++x) {
            if (f.AtEnd()) {
                std::printf("%s: %d of %d heights; the others keep their old values\n",
                            path.c_str(), read, 321 * 321);
                return;
            }
            const int line = f.Line();
            float h;
            if (!f.Float(&h, "height")) {
                f.ReportBadRecord(read + 1, line, "height");
                return;
            }
            p->HeightGrid[x][z] = h;
            ++read;
        }
}

// --- end conditions ---

void LoadFile_EndJadge(nowarea* a, int MissionNo) {
    MissionFile f;
    if (!f.OpenMission(MissionNo, "EndJadge.txt")) return;
    const std::string& path = f.Path();
    for (int i = 0; i < 6; ++i) {
        if (f.AtEnd()) {
            std::printf("%s: %d of 6 end conditions; the others keep their defaults\n",
                        path.c_str(), i);
            return;
        }
        const int line = f.Line();
        EndJadgeCondition c;
        if (!(f.Int(&c.JadgeDone, "done flag") && f.Int(&c.JadgePhaseLimit, "phase limit") &&
              f.Int(&c.JadgeKind, "condition kind") && f.Int(&c.JadgeParam, "parameter") &&
              f.Float(&c.JadgeValue, "threshold") && f.Float(&c.JadgeValue2, "sixth value") &&
              f.Int(&c.JadgeSetPhase, "phase to set") &&
              f.Int(&c.JadgeNextMissionNo, "next mission"))) {
            f.ReportBadRecord(i + 1, line, "end condition");
            return;
        }
        a->EndJadgeData[i / 3][i % 3] = c;  // only whole records are taken
    }
}

// --- radio messages ---

void LoadFile_BattleMsg(nowarea* a, int MissionNo) {
    MissionFile f;
    if (!f.OpenMission(MissionNo, "BCMsg001.txt")) return;
    for (int record = 1; !f.AtEnd(); ++record) {
        const int line = f.Line();
        ST_BattleCommunicationMsg m{};
        if (!(f.Int(&m.MsgJudgeType, "message type") && f.Int(&m.MsgPhaseNo, "trigger phase") &&
              f.Word(m.Msg1, sizeof m.Msg1, "first line") &&
              f.Word(m.Msg2, sizeof m.Msg2, "second line") &&
              f.Int(&m.MsgUnused, "speaker number") &&
              f.Word(m.Msg3, sizeof m.Msg3, "speaker line") &&
              f.Int(&m.MsgSetPhaseNo, "phase to set") && f.Int(&m.MsgTime, "display time") &&
              f.Separator('@', 20))) {
            f.ReportBadRecord(record, line, "message");
            return;
        }
        ST_BattleCommunicationMsg* n = new ST_BattleCommunicationMsg(m);
        n->pSelf = n;
        AppendTailNext(&a->pBattleMsgList, n);
    }
}

// --- briefing ---

void LoadFile_BriefingText(nowarea* a, int MissionNo) {
    MissionFile f;
    if (!f.OpenMission(MissionNo, "BriefingText.txt")) return;
    for (int record = 1; !f.AtEnd(); ++record) {
        const int line = f.Line();
        ST_Briefing_Text t{};
        if (!(f.Word(t.Text1, sizeof t.Text1, "first line") &&
              f.Word(t.Text2, sizeof t.Text2, "second line") && f.Separator('@', 10))) {
            f.ReportBadRecord(record, line, "page");
            return;
        }
        AppendTailNext(&a->BriefFirstPage, new ST_Briefing_Text(t));
    }
}

void LoadFile_PlaneList_Briefing(nowarea* a, int MissionNo) {
    const std::string path = MissionFilePath(MissionNo, "PlaneList.txt");
    MissionFile f;
    if (f.Open(path)) {
        for (int record = 1; !f.AtEnd(); ++record) {
            const int line = f.Line();
            PlaneListRecord r;
            if (!ReadPlaneListRecord(f, &r)) {
                f.ReportBadRecord(record, line, "plane");
                break;
            }
            if (r.AppearPhase != NONE_777) continue;
            Briefing_PlaneObj* b = new Briefing_PlaneObj{};
            b->Pos = r.Pos;
            const dx::Vec3 rows[3] = {r.Right, r.Up, r.Front};
            for (int i = 0; i < 3; ++i) {
                b->Posture.m[i][0] = rows[i].x;
                b->Posture.m[i][1] = rows[i].y;
                b->Posture.m[i][2] = rows[i].z;
            }
            b->Posture.m[3][3] = 1.0f;
            b->Belong = r.Belong;
            b->TargetKind = r.TargetKind;
            AppendTailNext(&a->pBriefingPlaneObjList, b);
        }
    }
    CPlane* player = a->pPlayerPlane;
    if (!player) {
        std::printf("%s: there is no player plane to mark on the briefing map\n", path.c_str());
        return;
    }
    Briefing_PlaneObj* b = new Briefing_PlaneObj{};
    player->GetOldPos(&b->Pos);
    b->Posture = player->WorldMatrix;
    b->Belong = player->Belong;
    b->TargetKind = NONE_777;
    AppendTailNext(&a->pBriefingPlaneObjList, b);
}

// --- scenes ---

void LoadFile_SceneObject(MainSystem* p, nowarea*) {
    MissionFile f;
    if (!f.OpenMission(p->MissionNo, "Scene_Object.txt")) return;
    for (int block = 1; !f.AtEnd(); ++block) {
        int line = f.Line();
        int type, kind;
        if (!(f.Int(&type, "object type") && f.Int(&kind, "plane kind") &&
              InRange(f, kind, 0, PLANE_KIND_COUNT - 1, "plane kind"))) {
            f.ReportBadRecord(block, line, "scene object");
            return;
        }
        CSceneObject* s = SceneObject_Plane_Initialize(p, kind, type);
        if (!s) {
            f.Fail("the plane kinds are not built");
            f.ReportBadRecord(block, line, "scene object");
            return;
        }
        for (;;) {
            line = f.Line();
            ST_Scene_Object k{};
            if (!(f.Int(&k.KeyFrame, "key frame") && f.Int(&k.KeyType, "key type") &&
                  f.Float(&k.Yaw, "yaw") && f.Float(&k.Pitch, "pitch") &&
                  f.Float(&k.Roll, "roll") && Vec3(f, &k.Pos, "position"))) {
                f.ReportBadRecord(block, line, "scene object");
                s->pSceneKeyNow = s->pSceneKeyList;
                return;
            }
            if (k.KeyType == NONE_777) break;
            AppendTailNext(&s->pSceneKeyList, new ST_Scene_Object(k));
        }
        s->pSceneKeyNow = s->pSceneKeyList;
    }
}

void LoadFile_SceneSettingAndCamera(MainSystem* p, nowarea*) {
    const std::string path = MissionFilePath(p->MissionNo, "Scene_SettingAndCamera.txt");
    // No earlier mission's scene may play in this one: the table is this file's or empty.
    for (int i = 0; i < 3; ++i) p->SceneEnabled[i] = p->SceneStartFrame[i] = p->SceneEndFrame[i] = 0;
    MissionFile f;
    if (!f.Open(path)) {
        PrintCannotOpen(path);
        return;
    }
    int line = f.Line();
    int v[9];
    for (int i = 0; i < 9; ++i)
        if (!f.Int(&v[i], "scene setting")) {
            f.ReportBadRecord(1, line, "scene settings");
            return;
        }
    for (int record = 1; !f.AtEnd(); ++record) {
        line = f.Line();
        ST_Scene_Camera k{};
        if (!(f.Int(&k.KeyFrame, "key frame") && f.Int(&k.KeyType, "key type") &&
              f.Float(&k.FovDivisor, "field-of-view divisor") && Vec3(f, &k.Eye, "eye") &&
              Vec3(f, &k.LookAt, "look-at point"))) {
            f.ReportBadRecord(record, line, "camera key");
            break;
        }
        if (!(k.FovDivisor > 1.0f)) {
            f.Fail("the field-of-view divisor must be above 1");
            f.ReportBadRecord(record, line, "camera key");
            break;
        }
        AppendTailNext(&p->pSceneCameraList, new ST_Scene_Camera(k));
    }
    p->pSceneCameraNow = p->pSceneCameraList;
    if (!p->pSceneCameraList) {
        if (v[0] || v[1] || v[2])
            std::printf("%s: no camera key; the mission has no scene\n", path.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) {
        p->SceneEnabled[i] = v[i];
        p->SceneStartFrame[i] = v[3 + i];
        p->SceneEndFrame[i] = v[6 + i];
    }
}

// --- releases ---

void Release_Patter(nowarea* a) {
    for (auto& head : a->PatternList) {
        MovePattern_PosSpeed* w = head.pNext;
        head.pNext = nullptr;
        while (w) {
            MovePattern_PosSpeed* next = w->pNext;
            delete w;
            w = next;
        }
    }
}

void Release_BMsg_All(nowarea* a) {
    while (ST_BattleCommunicationMsg* m = a->pBattleMsgList) {
        a->pBattleMsgList = m->pNext;
        delete m;
    }
}

void Release_WaitPlane(nowarea* a) {
    WaitPlane* w = a->pWaitPlaneList;
    if (!w) return;
    a->pWaitPlaneList = w->pNext;
    if (w->pNext) w->pNext->pPrev = nullptr;
    delete w;
}

void Release_WaitPlane_All(nowarea* a) {
    while (a->pWaitPlaneList) Release_WaitPlane(a);
}

void Release_Briefing_PlaneObj_All(nowarea* a) {
    while (Briefing_PlaneObj* b = a->pBriefingPlaneObjList) {
        a->pBriefingPlaneObjList = b->pNext;
        delete b;
    }
}

void Release_BriefingText(nowarea* a) {
    while (ST_Briefing_Text* t = a->BriefFirstPage) {
        a->BriefFirstPage = t->pNext;
        delete t;
    }
    a->BriefCurrentPage = nullptr;
}
