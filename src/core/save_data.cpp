// The save slots: their file names, the header read for the menu's panels, the save through a
// temporary file, and the checked load.
#include "core/save_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/kinds.h"
#include "core/mission_files.h"
#include "files.h"
#include "sys.h"

namespace {

// Each offset follows from the fields before it: five 4-byte integers and an 8-byte double end at
// 28, a list of 40 integers takes 160 bytes, so the next ones start at 188 and 348. The last
// integer ends at 352, which is SAVE_FILE_BYTES.
constexpr size_t kOwnedOffset = 28;
constexpr size_t kStockOffset = 188;
constexpr size_t kMissionOffset = 348;
// Money beyond this is not a whole amount a double holds exactly, and no campaign gets there.
constexpr double kMoneyLimit = 1e15;

// Shifting the value out byte by byte gives the same file on any host byte order. -777 is
// 0xFFFFFCF7 and is written as F7 FC FF FF.
void PutInt(uint8_t* out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt(const uint8_t* in) {
    uint32_t u = 0;
    // The byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

void PutDouble(uint8_t* out, double v) {
    uint64_t u;
    // Copying the bits keeps the exact value and avoids reading a double through an integer
    // pointer.
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

double GetDouble(const uint8_t* in) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(in[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

bool SlotInRange(int No) { return No >= 0 && No < SAVE_SLOT_COUNT; }

// A plane-kind list as the screens walk it: count, kinds ascending, -777 after the last (at
// least one -777, so that a walk to the end always stops inside the list).
bool CheckPlaneList(const int* list, int minCount, const char* name, std::string* why) {
    char buf[160];
    const int count = list[0];
    // With 40 entries the highest count is 38: entry 0 is the count, 1 to 38 hold kinds and 39 is
    // the last end mark. Checking the count first also keeps both loops below inside the list.
    if (count < minCount || count > PLANE_KIND_LIST_SIZE - 2) {
        std::snprintf(buf, sizeof buf, "the %s list holds %d planes (%d..%d allowed)", name, count,
                      minCount, PLANE_KIND_LIST_SIZE - 2);
        *why = buf;
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        const int k = list[i];
        // Requiring each kind to be greater than the one before also rules out duplicates. The
        // first kind is not compared, because the entry before it is the count: in 2, 0, 3 the
        // kind 0 would otherwise be refused for being below 2.
        if (k < 0 || k >= PLANE_KIND_COUNT || (i > 1 && k <= list[i - 1])) {
            std::snprintf(buf, sizeof buf, "entry %d of the %s list is plane kind %d (kinds 0..%d, ascending)",
                          i, name, k, PLANE_KIND_COUNT - 1);
            *why = buf;
            return false;
        }
    }
    for (int i = count + 1; i < PLANE_KIND_LIST_SIZE; ++i) {
        if (list[i] != NONE_777) {
            std::snprintf(buf, sizeof buf, "entry %d of the %s list is %d after its last plane (-777 expected)",
                          i, name, list[i]);
            *why = buf;
            return false;
        }
    }
    return true;
}

// Each field is held to its own range only; the day is not compared with the length of the month.
bool CheckDate(const ST_DatePoint& d, std::string* why) {
    if (d.Year < 1 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > 31 ||
        d.Hour < 0 || d.Hour > 23 || d.Minute < 0 || d.Minute > 59) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the date %d-%d-%d %d:%d is not a date", d.Year, d.Month, d.Day,
                      d.Hour, d.Minute);
        *why = buf;
        return false;
    }
    return true;
}

// What reading a slot's file found.
enum class SlotRead { Read, NoFile, NotUsable };

// Reads the slot's file, at most one byte past a save's size (so that an oversized file is
// seen as such without reading all of it). Only a regular file is read, opened without
// blocking; anything else at the slot's name is NotUsable with *why saying what it is.
SlotRead ReadSlot(int No, uint8_t* buf, size_t* size, std::string* why) {
    std::vector<uint8_t> bytes;
    switch (files::ReadRegularFile(SaveData_FileName(No), SAVE_FILE_BYTES + 1, &bytes, why)) {
    case files::ReadResult::Read:
        break;
    case files::ReadResult::NoFile:
        return SlotRead::NoFile;
    default:
        return SlotRead::NotUsable;
    }
    *size = bytes.size();
    // The caller's buffer needs SAVE_FILE_BYTES + 1 bytes, since an oversized file delivers 353.
    // An empty file skips the copy, because data() of an empty vector may be null, and is then
    // refused for its size.
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
    return SlotRead::Read;
}

void PrintDamaged(int No, const std::string& why) {
    std::printf("%s: not a usable save (%s); the slot is left as it is\n", SaveData_FileName(No).c_str(),
                why.c_str());
}

}  // namespace

std::string SaveData_FileName(int No) {
    char buf[48];
    // The number is padded to two digits, so slot 3 gives DataFile/SaveData03.dat. The range of No
    // is not checked here; callers do that with SlotInRange.
    std::snprintf(buf, sizeof buf, "DataFile/SaveData%.2d.dat", No);
    return buf;
}

void SaveData_LocalNow(ST_DatePoint* d) {
    const std::time_t t = static_cast<std::time_t>(sys::TimeSeconds());
    std::tm tm{};
    // When the time cannot be converted, the date fields keep what they held.
    if (!localtime_r(&t, &tm)) return;
    // The C library counts years from 1900 and months from 0.
    d->Year = tm.tm_year + 1900;
    d->Month = tm.tm_mon + 1;
    d->Day = tm.tm_mday;
    d->Hour = tm.tm_hour;
    d->Minute = tm.tm_min;
}

// Writes the values unchecked, at the offsets SaveData_FromBytes reads; a change to one needs the
// same change in the other. The amount comes from the record, and when.Money is ignored.
void SaveData_ToBytes(const MainSystem* p, const ST_DatePoint& when, uint8_t out[SAVE_FILE_BYTES]) {
    PutInt(out + 0, when.Year);
    PutInt(out + 4, when.Month);
    PutInt(out + 8, when.Day);
    PutInt(out + 12, when.Hour);
    PutInt(out + 16, when.Minute);
    PutDouble(out + 20, p->Money);
    for (int i = 0; i < PLANE_KIND_LIST_SIZE; ++i) {
        PutInt(out + kOwnedOffset + 4 * i, p->OwnedPlaneList[i]);
        PutInt(out + kStockOffset + 4 * i, p->ShopStockList[i]);
    }
    PutInt(out + kMissionOffset, p->MissionNo);
}

bool SaveData_FromBytes(const uint8_t* b, size_t size, SaveData_Contents* out, std::string* why) {
    // The size comes first because the reads below use fixed offsets without looking at it.
    if (size != SAVE_FILE_BYTES) {
        char buf[96];
        if (size < SAVE_FILE_BYTES)
            std::snprintf(buf, sizeof buf, "%zu bytes, a save has %d: the file is cut short", size, SAVE_FILE_BYTES);
        else
            std::snprintf(buf, sizeof buf, "more than %d bytes: the file is too long", SAVE_FILE_BYTES);
        *why = buf;
        return false;
    }
    // Everything is decoded into a local copy that reaches *out only after the last check, so a
    // refused file leaves *out untouched.
    SaveData_Contents c{};
    c.Date.Year = GetInt(b + 0);
    c.Date.Month = GetInt(b + 4);
    c.Date.Day = GetInt(b + 8);
    c.Date.Hour = GetInt(b + 12);
    c.Date.Minute = GetInt(b + 16);
    c.Date.Money = GetDouble(b + 20);
    for (int i = 0; i < PLANE_KIND_LIST_SIZE; ++i) {
        c.OwnedPlaneList[i] = GetInt(b + kOwnedOffset + 4 * i);
        c.ShopStockList[i] = GetInt(b + kStockOffset + 4 * i);
    }
    c.MissionNo = GetInt(b + kMissionOffset);

    if (!CheckDate(c.Date, why)) return false;
    // Money is always a whole amount (prices and rewards are); it may be negative, which the
    // game itself can reach.
    if (!std::isfinite(c.Date.Money) || std::fabs(c.Date.Money) >= kMoneyLimit ||
        c.Date.Money != std::trunc(c.Date.Money)) {
        char buf[96];
        // Seventeen significant digits are enough to tell any two doubles apart, so the message
        // shows even a tiny fraction.
        std::snprintf(buf, sizeof buf, "the money %.17g is not a finite whole amount", c.Date.Money);
        *why = buf;
        return false;
    }
    // The player must own at least one plane, while an empty shop is valid.
    if (!CheckPlaneList(c.OwnedPlaneList, 1, "owned plane", why)) return false;
    if (!CheckPlaneList(c.ShopStockList, 0, "shop stock", why)) return false;
    if (c.MissionNo == TitleDemoMissionNo) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "mission %d is the title demo, not a campaign mission", c.MissionNo);
        *why = buf;
        return false;
    }
    // A negative number is refused before the directory lookup, which therefore sees only numbers
    // from 0 up.
    if (c.MissionNo < 0 || !MissionLoad_MissionExists(c.MissionNo)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "mission %d has no mission directory (DataFile/Mission%.3d)",
                      c.MissionNo, c.MissionNo);
        *why = buf;
        return false;
    }
    *out = c;
    return true;
}

void LoadFile_SaveData_Load_inST2_Main(MainSystem* p) {
    SaveData_LocalNow(&p->NowDatePoint);
    for (int i = 0; i < SAVE_SLOT_COUNT; ++i) LoadFile_SaveData_Load_inST2(&p->SaveSlotHeaders[i], i);
}

// A slot number out of range is treated as a slot without a file, quietly; only a file that exists
// but cannot be used is reported.
void LoadFile_SaveData_Load_inST2(ST_DatePoint* d, int No) {
    uint8_t buf[SAVE_FILE_BYTES + 1];
    size_t size = 0;
    std::string why;
    const SlotRead got = SlotInRange(No) ? ReadSlot(No, buf, &size, &why) : SlotRead::NoFile;
    if (got == SlotRead::NoFile) {
        d->Money = -777.0;
        d->SlotState = SlotState_NoFile;
        return;
    }
    SaveData_Contents c;
    // If the file could not be read, ReadSlot has already set the reason and the undefined buffer
    // is not decoded.
    if (got == SlotRead::NotUsable || !SaveData_FromBytes(buf, size, &c, &why)) {
        PrintDamaged(No, why);
        d->Money = -777.0;
        d->SlotState = SlotState_Damaged;
        return;
    }
    // The fields are copied singly because the decoded SlotState is just the zero from
    // initialisation, not a result.
    d->Year = c.Date.Year;
    d->Month = c.Date.Month;
    d->Day = c.Date.Day;
    d->Hour = c.Date.Hour;
    d->Minute = c.Date.Minute;
    d->Money = c.Date.Money;
    d->SlotState = SlotState_Saved;
}

int LoadFile_SaveData_Save2(MainSystem* p, int No) {
    const std::string name = SaveData_FileName(No);
    if (!SlotInRange(No)) {
        std::printf("ファイルが開けませんでした: %s (there is no save slot %d)\n", name.c_str(), No);
        return 1;
    }
    ST_DatePoint now{};
    SaveData_LocalNow(&now);
    uint8_t bytes[SAVE_FILE_BYTES];
    SaveData_ToBytes(p, now, bytes);
    // The slot is written where an existing file of another case lies, else as named.
    std::string path = files::Resolve(name);
    // No file exists for the slot yet, so only the folder is matched regardless of case. If it
    // lies on disk as datafile, slot 3 becomes datafile/SaveData03.dat; without a folder the plain
    // name is tried and the write decides.
    if (path.empty()) {
        const std::string dir = files::Resolve("DataFile");
        path = dir.empty() ? name : dir + name.substr(name.find('/'));
    }
    std::string step;
    if (!files::WriteAtomic(path, bytes, sizeof bytes, &step)) {
        std::printf("ファイルが開けませんでした: %s (%s; the save was not written, the slot keeps its previous save)\n",
                    name.c_str(), step.c_str());
        return 1;
    }
    return 0;
}

// An empty slot is a normal result and prints nothing; the other failures print their reason. The
// record is written only below the last return for a failure, which makes the load all or nothing.
int LoadFile_SaveData_Load2(MainSystem* p, int No) {
    uint8_t buf[SAVE_FILE_BYTES + 1];
    size_t size = 0;
    if (!SlotInRange(No)) {
        PrintDamaged(No, "there is no such slot");
        return SaveLoad_Damaged;
    }
    std::string why;
    const SlotRead got = ReadSlot(No, buf, &size, &why);
    if (got == SlotRead::NoFile) return SaveLoad_NoFile;
    SaveData_Contents c;
    if (got == SlotRead::NotUsable || !SaveData_FromBytes(buf, size, &c, &why)) {
        PrintDamaged(No, why);
        return SaveLoad_Damaged;
    }
    p->Money = c.Date.Money;
    // The whole list is copied, with its count and its -777 filling, so nothing of the previous
    // list survives behind a shorter one.
    std::memcpy(p->OwnedPlaneList, c.OwnedPlaneList, sizeof p->OwnedPlaneList);
    std::memcpy(p->ShopStockList, c.ShopStockList, sizeof p->ShopStockList);
    p->MissionNo = c.MissionNo;
    return SaveLoad_Done;
}
