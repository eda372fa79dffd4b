// Readers of the mission's data files, and the releases of the records they make.
#include "core/mission_files.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/debriefing.h"
#include "core/objects.h"
#include "core/terrain_hit.h"
#include "files.h"

// --- MissionFile ---

namespace {

// A fixed set, independent of the locale. CP932 trail bytes start at 0x40, so none of these bytes
// can be the second half of a character and tokens never split one.
inline bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A value of the file as the console shows it: at most 40 bytes, never cut inside a
// two-byte character, converted from CP932 to the console's UTF-8.
std::string Quote(const char* s, size_t n) {
    size_t k = 0;
    while (k < n) {
        // A lead byte that is the last one has no partner and counts as a single byte.
        const size_t step = files::IsCp932Lead(static_cast<uint8_t>(s[k])) && k + 1 < n ? 2 : 1;
        // At k = 39 a two-byte character would make 41, so the text is cut at 39 bytes.
        if (k + step > 40) break;
        k += step;
    }
    std::string out = files::Cp932ToUtf8(std::string(s, k));
    // The dots appear only when something was cut off.
    if (k < n) out += "...";
    return out;
}

// The 1-based line of the first byte that is not valid CP932 text, or 0 when all of it is.
// Single bytes are ASCII (and controls) or half-width katakana 0xA1..0xDF; a lead byte
// 0x81..0x9F or 0xE0..0xFC takes a trail byte 0x40..0x7E or 0x80..0xFC.
int FirstBadCp932Line(const std::vector<uint8_t>& b, size_t from) {
    // Lines are counted from the start of the file, including the bytes before from, so the number
    // agrees with a text editor.
    int line = 1;
    for (size_t i = 0; i < from && i < b.size(); ++i)
        if (b[i] == '\n') ++line;
    for (size_t i = from; i < b.size(); ++i) {
        const uint8_t c = b[i];
        // Counting here is enough, because the byte skipped as a trail byte below cannot be a
        // newline.
        if (c == '\n') ++line;
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (files::IsCp932Lead(c) && i + 1 < b.size() && files::IsCp932Trail(b[i + 1])) {
            ++i;
            continue;
        }
        // Reached for a lead byte without a valid trail byte, and for bytes that are neither
        // single characters nor lead bytes, such as 0xFF.
        return line;
    }
    return 0;
}

}  // namespace

// Reads the whole file into memory and resets position, line and error, so one object can open
// several files in turn. False means that the file could not be read; odd text is reported but
// does not fail.
bool MissionFile::Open(const std::string& path) {
    path_ = path;
    bytes_.clear();
    pos_ = 0;
    line_ = 1;
    error_.clear();
    if (!files::ReadAll(path, &bytes_)) return false;
    // A text editor's UTF-8 byte-order mark would otherwise spoil the first record.
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) {
        std::printf("%s: starts with a UTF-8 byte-order mark; it is skipped (the game's text "
                    "files are CP932)\n",
                    path_.c_str());
        pos_ = 3;
    }
    // A notice only. Numbers are plain ASCII and can still be read, so the loading goes on.
    if (const int bad = FirstBadCp932Line(bytes_, pos_))
        std::printf("%s: line %d is not CP932 text (the first such line of the file); its "
                    "texts will not show as written\n",
                    path_.c_str(), bad);
    return true;
}

// The only place where line_ grows. The readers advance pos_ over tokens, which hold no newline,
// so the count stays right as long as spaces are skipped here.
void MissionFile::SkipSpace() {
    while (pos_ < bytes_.size() && IsSpace(bytes_[pos_])) {
        if (bytes_[pos_] == '\n') ++line_;
        ++pos_;
    }
}

// Measures without moving. Callers go through AtEnd first, so they stand on a token and get at
// least 1.
size_t MissionFile::TokenLength() const {
    size_t n = 0;
    while (pos_ + n < bytes_.size() && !IsSpace(bytes_[pos_ + n])) ++n;
    return n;
}

// Skips spaces first, so blank lines after the last record do not look like one more record. It
// therefore moves the position, even though it reads as a question.
bool MissionFile::AtEnd() {
    SkipSpace();
    return pos_ >= bytes_.size();
}

// The line of the next token, not of the last one read. Callers take it before a record so that an
// error names the line where the record starts.
int MissionFile::Line() {
    SkipSpace();
    return line_;
}

// Returns false so that a reader can set the error and leave in one statement.
bool MissionFile::Missing(const char* field) {
    error_ = std::string("the file ends before the ") + field;
    return false;
}

// Also used by the checks outside the class, so that values which parse but make no sense are
// reported by ReportBadRecord like the others. A later call replaces the message.
bool MissionFile::Fail(const std::string& why) {
    error_ = why;
    return false;
}

// The whole token must be a number: 12.5 stops at the point and is refused, not read as 12. On
// failure neither *out nor the position changes.
bool MissionFile::Int(int* out, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    const char* s = reinterpret_cast<const char*>(&bytes_[pos_]);
    const char* e = s + n;
    const char* first = s;
    // Drops the plus of +5. In +-5 it is kept, so that from_chars refuses the token instead of
    // reading -5.
    if (*first == '+' && n > 1 && first[1] != '-') ++first;  // from_chars takes no '+'
    int v = 0;
    auto r = std::from_chars(first, e, v);
    // Tested first to give 3000000000 its own message; nothing is clamped.
    if (r.ec == std::errc::result_out_of_range)
        return Fail(std::string("the ") + field + " '" + Quote(s, n) + "' is out of range");
    if (r.ec != std::errc() || r.ptr != e)
        return Fail(std::string("the ") + field + " '" + Quote(s, n) + "' is not a whole number");
    pos_ += n;
    *out = v;
    return true;
}

// Follows the rules of Int. Exponents such as 1e3 are accepted, and the decimal point does not
// depend on the locale.
bool MissionFile::Float(float* out, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    const char* s = reinterpret_cast<const char*>(&bytes_[pos_]);
    const char* e = s + n;
    const char* first = s;
    if (*first == '+' && n > 1 && first[1] != '-') ++first;
    float v = 0;
    auto r = std::from_chars(first, e, v, std::chars_format::general);
    // from_chars also accepts inf and nan; for both, v - v is NaN and not 0, which sorts them out.
    const bool finite = r.ec == std::errc() && v - v == 0.0f;
    if (r.ec != std::errc() || r.ptr != e || !finite)
        return Fail(std::string("the ") + field + " '" + Quote(s, n) +
                    "' is not a finite decimal number");
    pos_ += n;
    *out = v;
    return true;
}

// Reads up to the next ASCII space, so texts in the files cannot hold one. The full-width space of
// CP932 is made of other bytes and passes as text.
bool MissionFile::Word(char* buf, size_t cap, const char* field) {
    if (AtEnd()) return Missing(field);
    const size_t n = TokenLength();
    // cap includes the closing zero: a buffer of 40 takes 39 bytes. A longer word is refused
    // before anything is copied, not cut.
    if (n + 1 > cap)
        return Fail(std::string("the ") + field + " is " + std::to_string(n) +
                    " bytes long; at most " + std::to_string(cap - 1) + " fit");
    std::memcpy(buf, &bytes_[pos_], n);
    buf[n] = '\0';
    pos_ += n;
    return true;
}

// The end of the file counts as a separator, so the last record may leave its line out.
bool MissionFile::Separator(char c, int count) {
    if (AtEnd()) return true;
    const size_t n = TokenLength();
    size_t run = 0;
    while (run < n && bytes_[pos_ + run] == static_cast<uint8_t>(c)) ++run;
    // The first test catches a foreign character in the line, the second a wrong length: for 20
    // '@', both 19 and 21 fail.
    if (run != n || run != static_cast<size_t>(count)) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "expected a separator line of exactly %d '%c'", count, c);
        return Fail(buf);
    }
    pos_ += n;
    return true;
}

// Prints the error that the failed read left behind. record counts from 1, so record - 1 were read
// whole before it: a failure at record 4 reports 3 kept.
void MissionFile::ReportBadRecord(int record, int line, const char* what) {
    std::printf("%s: %s %d (line %d): %s; reading stops (%d kept)\n", path_.c_str(), what, record,
                line, error_.c_str(), record - 1);
}

// The number is padded to at least three digits: 7 gives DataFile/Mission007/, and 1234 keeps its
// four.
std::string MissionFilePath(int MissionNo, const char* name) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "DataFile/Mission%.3d/", MissionNo);
    return std::string(buf) + name;
}

void PrintCannotOpen(const std::string& path) {
    std::printf("ファイルが開けませんでした: %s\n", path.c_str());
}

// For loaders with nothing to add when the file is missing; those that print a consequence or fall
// back to defaults call Open themselves.
bool MissionFile::OpenMission(int MissionNo, const char* name) {
    const std::string path = MissionFilePath(MissionNo, name);
    if (Open(path)) return true;
    PrintCannotOpen(path);
    return false;
}

// --- shared pieces ---

namespace {

// For lists linked both ways, here the waiting planes and the ground objects.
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
    // Points at the link to fill, first the head itself and then the last node's pNext, so an
    // empty list needs no case of its own.
    T** at = head;
    while (*at) at = &(*at)->pNext;
    *at = node;
}

// Stops at the first bad number, with y or z possibly unset. Callers read into local records and
// drop them on failure.
bool Vec3(MissionFile& f, dx::Vec3* v, const char* field) {
    return f.Float(&v->x, field) && f.Float(&v->y, field) && f.Float(&v->z, field);
}

// Both ends are allowed. With 0 and 11, a value of 12 leaves the error "plane kind 12 is not 0 to
// 11".
bool InRange(MissionFile& f, int v, int lo, int hi, const char* what) {
    if (v >= lo && v <= hi) return true;
    char buf[120];
    std::snprintf(buf, sizeof buf, "%s %d is not %d to %d", what, v, lo, hi);
    return f.Fail(buf);
}

// An axis pair from which a posture can be built: neither zero, not parallel.
bool AxesUsable(dx::Vec3 up, dx::Vec3 front) {
    const float lu = dx::Vec3Length(up), lf = dx::Vec3Length(front);
    // Written as a negated comparison so that NaN is refused too.
    if (!(lu > 0.0f) || !(lf > 0.0f)) return false;
    // The length of the cross product is lu * lf * sin(angle), so the limit applies to the angle
    // alone, whatever the lengths of the axes. For lengths 2 and 3 at a right angle, 6 is compared
    // with 0.000006.
    return dx::Vec3Length(dx::Vec3Cross(up, front)) > 1e-6f * lu * lf;
}

// The array entries are bare heads whose first point is in pNext. Null is an ordinary answer: the
// number may be a plane ID instead of a list, or the list may be empty. Routes must be loaded
// before planes for this to find anything.
MovePattern_PosSpeed* FirstWayPoint(nowarea* a, int list) {
    return list >= 0 && list < 10 ? a->PatternList[list].pNext : nullptr;
}

// One record of PlaneList.txt.
struct PlaneListRecord {
    int AppearPhase, ID;
    float Speed;
    dx::Vec3 Pos, Right, Up, Front;
    // Weapon1 is set 0 and Weapon2 is set 1 in the error messages.
    int Machinegun_Number, Weapon1_Kind, Weapon1_Number, Weapon2_Kind, Weapon2_Number;
    // UsePatternOrPlaneID is a way-point list number, or the ID of the plane to attack when
    // MovePattern is 21 or 22.
    int PlaneKind, Belong, Score, MovePattern, UsePatternOrPlaneID, TargetKind;
};

// Shared by the loader, the briefing and the check before a mission, so the three agree on which
// records count.
bool ReadPlaneListRecord(MissionFile& f, PlaneListRecord* r) {
    // The chain fixes the file order of the 26 values and stops at the first one that fails, with
    // the error already set. Line breaks between the values play no part.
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
    // These numbers are used later to pick entries of the kind lists, so a bad one is stopped
    // here.
    if (!InRange(f, r->PlaneKind, 0, PLANE_KIND_COUNT - 1, "plane kind") ||
        !InRange(f, r->Weapon1_Kind, 0, WEAPON_KIND_COUNT - 1, "weapon kind of set 0") ||
        !InRange(f, r->Weapon2_Kind, 0, WEAPON_KIND_COUNT - 1, "weapon kind of set 1") ||
        !InRange(f, r->Belong, 0, 9, "team"))
        return false;
    if (r->Machinegun_Number < 0 || r->Weapon1_Number < 0 || r->Weapon2_Number < 0)
        return f.Fail("a gun or weapon count is negative");
    // The plane is built from its up and front axes; the right axis is stored for some uses but
    // not tested here.
    if (!AxesUsable(r->Up, r->Front)) return f.Fail("the up and front axes are zero or parallel");
    return true;
}

}  // namespace

// --- player's start and the sky ---

namespace {

// A start the player can fly from: over the terrain grid (0 to 160000 in x and z), above the
// ground there, at a speed between 0 (exclusive) and the top speed of the fastest plane kind.
bool StartUsable(MissionFile& f, MainSystem* p, dx::Vec3 pos, float speed, bool groundLoaded) {
    // The messages below all begin with "the start ". The caller looks for that beginning to
    // decide whether to keep the file's sky, so a new message needs it too.
    char buf[200];
    // 320 cells of 500 units between the 321 heights of a row, which makes 160000.
    constexpr float kGridEnd = 500.0f * 320.0f;
    if (!(pos.x >= 0.0f && pos.x <= kGridEnd && pos.z >= 0.0f && pos.z <= kGridEnd)) {
        std::snprintf(buf, sizeof buf,
                      "the start position (%.9g, %.9g, %.9g) is outside the terrain (x and z "
                      "0 to %.0f)",
                      pos.x, pos.y, pos.z, kGridEnd);
        return f.Fail(buf);
    }
    // Looking down from above the ground meets it; from below, looking up does.
    float height = 0.0f, depth = 0.0f;
    // Skipped when the heights are not loaded, as there is nothing to test against. A point that
    // finds no ground below is looked at upwards only to choose the message.
    if (groundLoaded && HitJudge_PointToMapV(p, pos, &height, -1) != 1) {
        if (HitJudge_PointToMapV(p, pos, &depth, 1) == 1)
            std::snprintf(buf, sizeof buf,
                          "the start position (%.9g, %.9g, %.9g) is %.9g under the ground", pos.x,
                          pos.y, pos.z, depth);
        else
            std::snprintf(buf, sizeof buf,
                          "the start position (%.9g, %.9g, %.9g) is not over the ground", pos.x,
                          pos.y, pos.z);
        return f.Fail(buf);
    }
    const float top = PlaneKind_TopSpeed();
    // Negated like the position test above, so a value that does not compare is refused as well.
    if (!(speed > 0.0f && speed <= top)) {
        std::snprintf(buf, sizeof buf,
                      "the start speed %.9g is not above 0 and at most %.9g (the fastest "
                      "plane's top speed)",
                      speed, top);
        return f.Fail(buf);
    }
    return true;
}

}  // namespace

// Makes the player's plane in every case, from the file or from the defaults, so the mission
// always has one to fly. It needs the plane kinds and, for the first way-point, the routes.
void LoadFile_AreaSetting_MyPosition(MainSystem* p, nowarea* a, int MissionNo, int MyPlaneKind,
                                     bool GroundLoaded) {
    const std::string path = MissionFilePath(MissionNo, "AreaSetting_MyPosition.txt");
    // Where the player starts when the file cannot give it: the middle of the area, heading
    // north, high and fast enough to fly.
    int sky = -1;
    // These stay in force unless the whole record is accepted.
    float yaw = 0, pitch = 0, roll = 0, speed = 5.0f;
    dx::Vec3 pos{80000.0f, 3000.0f, 80000.0f};
    MissionFile f;
    if (!f.Open(path)) {
        PrintCannotOpen(path);
        std::printf("%s: the player starts from the default start\n", path.c_str());
    } else {
        const int line = f.Line();
        // Read into separate variables, so a record that breaks off halfway cannot mix its values
        // with the default start.
        int k = -1;
        float y, pi, r, s;
        dx::Vec3 q;
        if (f.Int(&k, "sky kind") && f.Float(&y, "yaw") && f.Float(&pi, "pitch") &&
            f.Float(&r, "roll") && Vec3(f, &q, "start position") && f.Float(&s, "start speed") &&
            StartUsable(f, p, q, s, GroundLoaded)) {
            sky = k;
            yaw = y;
            pitch = pi;
            roll = r;
            pos = q;
            speed = s;
        } else {
            f.ReportBadRecord(1, line);
            std::printf("%s: the player starts from the default start\n", path.c_str());
            // The sky of a whole record stays the file's.
            if (f.Error().rfind("the start ", 0) == 0) sky = k;
        }
    }

    static const float kHorizon[4][3] = {
        {0.64f, 0.64f, 0.64f}, {0.49f, 0.2f, 0.2f}, {0.15f, 0.15f, 0.39f}, {0.1f, 0.1f, 0.59f}};
    static const float kZenith[4][3] = {
        {0.99f, 0.99f, 0.99f}, {0, 0, 0.49f}, {0.25f, 0.25f, 0.59f}, {0.15f, 0.15f, 0.29f}};
    // With no sky read, or a number outside 0 to 3, the colours already in the area stay.
    if (sky >= 0 && sky <= 3) {
        for (int i = 0; i < 3; ++i) {
            a->SkyHorizonColor[i] = kHorizon[sky][i];
            // Kinds 1 to 3 are stored at half strength: the blue of kind 1 becomes 2 * 0.49 =
            // 0.98. Kind 0 is stored in full, as 0.99 doubled would pass 1.
            a->SkyZenithColor[i] = sky == 0 ? kZenith[0][i] : 2.0f * kZenith[sky][i];
        }
    }

    // This number comes from the caller, not from the file, so it gets its own check and falls
    // back to a kind that exists.
    if (MyPlaneKind < 0 || MyPlaneKind >= PLANE_KIND_COUNT) {
        std::printf("%s: plane kind %d is not 0 to %d; the player flies kind 0\n", path.c_str(),
                    MyPlaneKind, PLANE_KIND_COUNT - 1);
        MyPlaneKind = 0;
    }
    // The file's angles are in degrees. A positive pitch turns the nose down in this rotation, so
    // the sign is changed and a positive value in the file raises it.
    const dx::Matrix m = dx::MatrixRotationYawPitchRoll(yaw * dx::DegToRad, -pitch * dx::DegToRad,
                                                        roll * dx::DegToRad);
    // Rows 1 and 2 of the rotation are the plane's up and front axes, the layout that
    // LoadFile_PlaneList also uses for postures.
    const dx::Vec3 up{m.m[1][0], m.m[1][1], m.m[1][2]};
    const dx::Vec3 front{m.m[2][0], m.m[2][1], m.m[2][2]};
    // Matched with the call in LoadFile_PlaneList: score 0, target kind 0, 2000 gun rounds, 150 of
    // weapon kind 0, 50 of weapon kind 2, team 0, move pattern 11 and way-point list 0.
    CPlane_Initialize(p, a, front, up, pos, ID_Player, speed, 0, 0, 2000, 0, 150, 2, 50, 0, 11, 0,
                      FirstWayPoint(a, 0), MyPlaneKind);
    // Takes the head of the plane list as the player, so this relies on the new plane standing
    // there after the call above.
    a->pPlayerPlane = p->pPlaneList;
    p->pViewPlane = p->pPlaneList;
}

// --- routes ---

void LoadFile_Pattern(nowarea* a, const std::string& FileName, int PatternNo) {
    // Tested before the file is opened, because the number indexes the ten heads of PatternList.
    if (PatternNo < 0 || PatternNo >= 10) {
        std::printf("%s: way-point list %d does not exist\n", FileName.c_str(), PatternNo);
        return;
    }
    MissionFile f;
    if (!f.Open(FileName)) {
        PrintCannotOpen(FileName);
        std::printf("%s: way-point list %d stays empty; its pilots fly without way-points\n",
                    FileName.c_str(), PatternNo);
        return;
    }
    // A bad record ends the reading but keeps the points before it, so a damaged file gives a
    // shorter route.
    for (int record = 1; !f.AtEnd(); ++record) {
        const int line = f.Line();
        dx::Vec3 q;
        float speed;
        if (!(Vec3(f, &q, "way-point") && f.Float(&speed, "way-point speed"))) {
            f.ReportBadRecord(record, line, "way-point");
            return;
        }
        MovePattern_PosSpeed* w = new MovePattern_PosSpeed{q, speed, nullptr};
        // The points keep the file's order behind the head, which holds no point itself. Loading
        // into a filled list would lengthen it; Release_Patter empties it.
        AppendTailNext(&a->PatternList[PatternNo].pNext, w);
    }
}

// Fills lists 0 and 1 of the ten; the others are not touched. Call it before planes are made, as
// they are handed their first way-point at that moment.
void LoadFile_Pattern_Main(nowarea* a, int MissionNo) {
    LoadFile_Pattern(a, MissionFilePath(MissionNo, "CPUPattern01.txt"), 0);
    LoadFile_Pattern(a, MissionFilePath(MissionNo, "CPUPattern02.txt"), 1);
}

// --- planes ---

bool MissionLoad_MissionExists(int MissionNo) {
    // Asks for the folder itself, without the closing slash that MissionFilePath adds.
    char dir[48];
    std::snprintf(dir, sizeof dir, "DataFile/Mission%.3d", MissionNo);
    return files::Exists(dir);
}

// Reads just the first record. That is enough, since the loader stops at the first bad one: if
// record 1 is good at least one plane is read, otherwise none.
bool PlaneList_HoldsAPlane(int MissionNo) {
    MissionFile f;
    if (!f.OpenMission(MissionNo, "PlaneList.txt")) return false;
    if (f.AtEnd()) {
        std::printf("%s: the file holds no plane\n", f.Path().c_str());
        return false;
    }
    const int line = f.Line();
    PlaneListRecord r;
    if (ReadPlaneListRecord(f, &r)) return true;
    std::printf("%s: plane 1 (line %d): %s; the file holds no plane the mission can use\n",
                f.Path().c_str(), line, f.Error().c_str());
    return false;
}

// Splits the records in two: planes that are there from the start are made at once, the others
// become WaitPlane records. Attack orders are resolved after the whole file has been read.
void LoadFile_PlaneList(MainSystem* p, nowarea* a, int MissionNo) {
    const std::string path = MissionFilePath(MissionNo, "PlaneList.txt");
    MissionFile f;
    if (!f.Open(path)) {
        PrintCannotOpen(path);
    } else {
        for (int record = 1; !f.AtEnd(); ++record) {
            const int line = f.Line();
            PlaneListRecord r;
            // Leaves the loop, not the function, so the attack orders of the planes already read
            // are still set.
            if (!ReadPlaneListRecord(f, &r)) {
                f.ReportBadRecord(record, line, "plane");
                break;
            }
            // NONE_777 as the appear phase means present from the start.
            if (r.AppearPhase == NONE_777) {
                CPlane_Initialize(p, a, r.Front, r.Up, r.Pos, r.ID, r.Speed, r.Score, r.TargetKind,
                                  r.Machinegun_Number, r.Weapon1_Kind, r.Weapon1_Number,
                                  r.Weapon2_Kind, r.Weapon2_Number, r.Belong, r.MovePattern,
                                  r.UsePatternOrPlaneID, FirstWayPoint(a, r.UsePatternOrPlaneID),
                                  r.PlaneKind);
                continue;
            }
            // Everything is kept in the waiting record, because the file is not open any more when
            // its phase comes.
            WaitPlane* w = new WaitPlane{};
            w->ID = r.ID;
            w->AppearPhase = r.AppearPhase;
            w->Speed = r.Speed;
            w->PlaneKind = r.PlaneKind;
            w->Pos = dx::Vec4{r.Pos.x, r.Pos.y, r.Pos.z, 1.0f};
            const dx::Vec3 rows[3] = {r.Right, r.Up, r.Front};
            // The axes become the rows of the matrix. The rest stays 0 from the braces above,
            // apart from the corner set to 1 below; the position is kept separately in Pos.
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
        // Move patterns 21 and 22 carry a plane ID where the others carry a route number.
        if (c->MovePattern != 21 && c->MovePattern != 22) continue;
        // Searched after the loading, so an order may name a plane that stands later in the file.
        // Planes still waiting are in another list and are not found here.
        CPlane* t = p->pPlaneList;
        while (t && t->ID != c->UsePatternOrPlaneID) t = t->pNext;
        // Only the first plane with the ID is considered: if it is on the attacker's team, or is
        // the attacker itself, the seeker is left as it was.
        if (t && t->Belong != c->Belong) {
            c->MissileSeeker[0].SeekerKind = Target_Plane;
            c->MissileSeeker[0].pLockCPlane = t;
        }
    }
}

// --- ground objects ---

namespace {

// For a child line, Pos is the offset from its parent and the angles are relative to it; for an
// object on the ground both are in the world.
struct OnObjectRecord {
    int Kind;
    dx::Vec3 Pos;
    float Angle[3];
    float MoveSpeed;
    int Value9, TargetKind, ChildFollows;
};

// The kind is checked last, after all eleven values were read, and must be valid because
// NewOnObject indexes the kinds with it.
bool ReadOnObjectRecord(MissionFile& f, OnObjectRecord* r) {
    return f.Int(&r->Kind, "object kind") && Vec3(f, &r->Pos, "position") &&
           f.Float(&r->Angle[0], "yaw") && f.Float(&r->Angle[1], "pitch") &&
           f.Float(&r->Angle[2], "roll") && f.Float(&r->MoveSpeed, "move speed") &&
           f.Int(&r->Value9, "ninth value") && f.Int(&r->TargetKind, "target kind") &&
           f.Int(&r->ChildFollows, "child flag") &&
           InRange(f, r->Kind, 0, ONOBJECT_KIND_COUNT - 1, "object kind");
}

// Sets what base objects and children have in common and puts the object at the tail of the area's
// list, which owns it. World position, world angles and links are left to the caller.
OnObjectEachState* NewOnObject(nowarea* a, OnObject* kinds, const OnObjectRecord& r, int serial) {
    OnObjectEachState* o = new OnObjectEachState{};
    o->pSelf = o;
    o->SerialNo = serial;
    o->Reserved1 = 1;
    o->OnObjectKind = r.Kind;
    // The file has no columns for score and team, so all ground objects get 200 and team 1.
    o->Score = 200;
    o->Belong = 1;
    o->MoveSpeed = r.MoveSpeed;
    o->FileValue9 = r.Value9;
    o->TargetKind = r.TargetKind;
    // Copied from the kind so that the object carries its own flag; without a kind array it counts
    // as scenery.
    o->f_Destroy = kinds ? kinds[r.Kind].f_Destroy : 0;
    for (int i = 0; i < 3; ++i) o->LocalAngle[i] = r.Angle[i];
    AppendTail(&a->pOnObjectList, o);
    return o;
}

}  // namespace

// Reads stacks of objects: a base line, then one line for each object on top of the previous one
// for as long as the child flag is set. Objects made before a bad line stay.
void OnObjectSettings(nowarea* a, OnObject* pOnObjectST, int MissionNo, int) {
    const std::string path = MissionFilePath(MissionNo, "OnObjectList001.txt");
    MissionFile f;
    if (!f.Open(path)) {
        PrintCannotOpen(path);
        std::printf("%s: the mission has no ground objects\n", path.c_str());
        return;
    }
    // Numbers go on after the objects already in the list: with five present, the next one gets 5.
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
            // Child lines count as records too, so the number of kept records in an error equals
            // the number of objects made.
            ++record;
            line = f.Line();
            OnObjectRecord c;
            // Checked here to say that a child is missing; otherwise the message would just name
            // the first field.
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
            // An object has one child pointer, so a stack is a chain and not a tree. Both
            // directions are linked, as the parent is needed to place the child.
            o->pOnObjectChild = child;
            child->pOnObjectParent = o;
            child->ParentOffset = c.Pos;
            // The offset is added along the world axes and not turned by the parent's angles: a
            // parent at (100, 0, 50) and an offset of (0, 10, 0) give (100, 10, 50).
            child->Pos = dx::Vec4{o->Pos.x + c.Pos.x, o->Pos.y + c.Pos.y, o->Pos.z + c.Pos.z, 1.0f};
            // The angles add up along the chain, since WorldAngle of the parent already contains
            // those of its own parents.
            for (int i = 0; i < 3; ++i) child->WorldAngle[i] = child->LocalAngle[i] + o->WorldAngle[i];
            Debriefing_inPosOfOnObject_Initialize(child);
            // The child becomes the parent of the next line, and copying its record carries its
            // child flag into the loop test.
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
    // Heights the file does not reach are 0: flat ground at sea level, whatever an earlier
    // mission left there.
    constexpr int kHeights = 321 * 321;
    // Heights are numbered row by row with x running fastest: number 322 is x = 322 % 321 = 1 and
    // z = 322 / 321 = 1. This must match the loops below.
    auto rest = [p](int from) {
        for (int k = from; k < kHeights; ++k) p->HeightGrid[k % 321][k / 321] = 0.0f;
    };
    // Both the count so far and the number of the next height, so rest(read) starts exactly where
    // the file stopped.
    int read = 0;
    for (int z = 0; z < 321; ++z)
        for (int x = 0; x < 321; ++x) {
            if (f.AtEnd()) {
                std::printf("%s: %d of %d heights; the other %d are 0 (flat ground)\n",
                            path.c_str(), read, kHeights, kHeights - read);
                rest(read);
                return;
            }
            const int line = f.Line();
            float h;
            if (!f.Float(&h, "height")) {
                f.ReportBadRecord(read + 1, line, "height");
                std::printf("%s: the other %d heights are 0 (flat ground)\n", path.c_str(),
                            kHeights - read);
                rest(read);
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
    // Six records for two groups of three: record index 4 goes to group 1, place 1. A file that
    // ends early leaves the remaining places as they are.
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
    // An empty file is no error; it is told apart to print that there will be no messages.
    if (f.AtEnd()) {
        std::printf("%s: the file is empty; the mission has no radio messages\n",
                    f.Path().c_str());
        return;
    }
    for (int record = 1; !f.AtEnd(); ++record) {
        const int line = f.Line();
        // Filled on the stack first, with texts and links zeroed, so a record that fails leaves
        // nothing to free.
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
        // Set after the copy, since it must point to the record in the list and not to the local
        // one.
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
        // A page is two words followed by a line of ten '@', against twenty after a radio message.
        ST_Briefing_Text t{};
        if (!(f.Word(t.Text1, sizeof t.Text1, "first line") &&
              f.Word(t.Text2, sizeof t.Text2, "second line") && f.Separator('@', 10))) {
            f.ReportBadRecord(record, line, "page");
            return;
        }
        AppendTailNext(&a->BriefFirstPage, new ST_Briefing_Text(t));
    }
}

// Reads the plane list a second time for the briefing map and adds the player as the last mark. It
// needs the player's plane to exist already.
void LoadFile_PlaneList_Briefing(nowarea* a, int MissionNo) {
    const std::string path = MissionFilePath(MissionNo, "PlaneList.txt");
    MissionFile f;
    if (f.Open(path)) {
        for (int record = 1; !f.AtEnd(); ++record) {
            const int line = f.Line();
            PlaneListRecord r;
            if (!ReadPlaneListRecord(f, &r)) {
                f.ReportBadRecord(record, line, "plane");
                // The player's mark below is still added after a bad record.
                break;
            }
            // Planes that appear later are left off the map.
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
    // The player is no target, so the field gets the none value in place of a kind from the file.
    b->TargetKind = NONE_777;
    AppendTailNext(&a->pBriefingPlaneObjList, b);
}

// --- scenes ---

void LoadFile_SceneObject(MainSystem* p, nowarea*) {
    MissionFile f;
    if (!f.OpenMission(p->MissionNo, "Scene_Object.txt")) return;
    // A block is an object type and a plane kind, then keys up to one whose type is NONE_777.
    for (int block = 1; !f.AtEnd(); ++block) {
        int line = f.Line();
        int type, kind;
        if (!(f.Int(&type, "object type") && f.Int(&kind, "plane kind") &&
              InRange(f, kind, 0, PLANE_KIND_COUNT - 1, "plane kind"))) {
            f.ReportBadRecord(block, line, "scene object");
            return;
        }
        CSceneObject* s = SceneObject_Plane_Initialize(p, kind, type);
        // The object is made before its keys are read and is already part of the scene, so the
        // exits below must leave it usable.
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
                // The keys before the bad one stay, and playing has to start at the first of them.
                s->pSceneKeyNow = s->pSceneKeyList;
                return;
            }
            // Tested after the whole key was read, so the closing key needs all eight values as
            // well; it is not added to the list.
            if (k.KeyType == NONE_777) break;
            AppendTailNext(&s->pSceneKeyList, new ST_Scene_Object(k));
        }
        s->pSceneKeyNow = s->pSceneKeyList;
    }
}

// Clears the scene table first and fills it last, once there is a camera key to play. Each early
// exit in between therefore leaves the mission without a scene.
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
    // Three switches, then three start frames, then three end frames: scene 1 takes v[1], v[4] and
    // v[7].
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
            // The camera keys before the bad one are kept and the scenes can still play with them.
            break;
        }
        // Exactly 1 is refused as well, and the negated form also catches a value that does not
        // compare.
        if (!(k.FovDivisor > 1.0f)) {
            f.Fail("the field-of-view divisor must be above 1");
            f.ReportBadRecord(record, line, "camera key");
            break;
        }
        AppendTailNext(&p->pSceneCameraList, new ST_Scene_Camera(k));
    }
    p->pSceneCameraNow = p->pSceneCameraList;
    // A scene without a camera key would have nothing to look through, so the table stays zero;
    // the message appears only if the file wanted a scene.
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
    // The heads are part of the area and stay; the points behind them are freed. A way-point
    // pointer handed to a plane earlier is dead after this.
    for (auto& head : a->PatternList) {
        MovePattern_PosSpeed* w = head.pNext;
        // Cut off before the points are freed, so the list is empty from here on and a second call
        // finds nothing.
        head.pNext = nullptr;
        while (w) {
            MovePattern_PosSpeed* next = w->pNext;
            delete w;
            w = next;
        }
    }
}

void Release_BMsg_All(nowarea* a) {
    // The head moves to the next message before the current one is deleted.
    while (ST_BattleCommunicationMsg* m = a->pBattleMsgList) {
        a->pBattleMsgList = m->pNext;
        delete m;
    }
}

// Removes the first waiting plane only and does nothing when none is left.
void Release_WaitPlane(nowarea* a) {
    WaitPlane* w = a->pWaitPlaneList;
    if (!w) return;
    a->pWaitPlaneList = w->pNext;
    // The new head must not point back to the record about to be deleted.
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
    // The current page may be one of those just deleted, so it is cleared together with the list.
    a->BriefCurrentPage = nullptr;
}
