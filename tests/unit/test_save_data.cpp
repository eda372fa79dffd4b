// The save slots: the bytes of a save, a save and a load through the files, a missing slot, a
// table of malformed slot files (each refused with a console message and nothing changed),
// and saves that cannot be written (the previous save kept).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "records/records.h"
#include "core/save_data.h"
#include "files.h"
#include "save_root.h"

namespace {

// A record at the start of a campaign, and a fixed date.
struct Records {
    MainSystem* p = MainSystem_Create();
    Records() { MainSystem_Initialize(nullptr, p); }
    ~Records() { MainSystem_Destroy(p); }
};

ST_DatePoint Date(int y, int mo, int d, int h, int mi) {
    ST_DatePoint t{};
    t.Year = y, t.Month = mo, t.Day = d, t.Hour = h, t.Minute = mi;
    return t;
}

std::vector<uint8_t> Hex(const std::string& s) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < s.size();) {
        if (s[i] == ' ') { ++i; continue; }
        v.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return v;
}

void Append(std::vector<uint8_t>* v, const std::string& hex, int times = 1) {
    const std::vector<uint8_t> b = Hex(hex);
    for (int i = 0; i < times; ++i) v->insert(v->end(), b.begin(), b.end());
}

// The four saved fields, for "nothing changed".
struct Saved {
    double money;
    int owned[40], stock[40], mission;
    explicit Saved(const MainSystem* p) : money(p->Money), mission(p->MissionNo) {
        std::memcpy(owned, p->OwnedPlaneList, sizeof owned);
        std::memcpy(stock, p->ShopStockList, sizeof stock);
    }
    bool operator==(const Saved& o) const {
        return std::memcmp(&money, &o.money, sizeof money) == 0 && std::memcmp(owned, o.owned, sizeof owned) == 0 &&
               std::memcmp(stock, o.stock, sizeof stock) == 0 && mission == o.mission;
    }
};

TEST(SaveData, TheBytesOfASave) {
    Records r;
    r.p->Money = 1234.5;
    uint8_t out[SAVE_FILE_BYTES];
    SaveData_ToBytes(r.p, Date(2007, 3, 5, 9, 7), out);

    std::vector<uint8_t> want;
    Append(&want, "D7070000 03000000 05000000 09000000 07000000");
    Append(&want, "00000000004A9340");
    Append(&want, "02000000 00000000 03000000");
    Append(&want, "F7FCFFFF", 37);
    Append(&want, "08000000 01000000 02000000 04000000 05000000 06000000 09000000 0A000000 0B000000");
    Append(&want, "F7FCFFFF", 31);
    Append(&want, "01000000");
    ASSERT_EQ(want.size(), size_t(SAVE_FILE_BYTES));
    EXPECT_EQ(std::vector<uint8_t>(out, out + SAVE_FILE_BYTES), want);
}

// A save after some purchases, loaded into a fresh campaign, gives back the four fields exactly;
// the headers show its date, and a real save of exactly -777 money is still a save.
TEST(SaveData, ASaveLoadsBackExactlyAndShowsItsDate) {
    saveroot::Root root({1, 4});
    ASSERT_TRUE(root.ok());
    Records saved;
    saved.p->Money = -777.0;
    const int owned[] = {3, 0, 1, 3, NONE_777};
    const int stock[] = {2, 5, 9, NONE_777};
    for (int i = 0; i < 40; ++i) {
        saved.p->OwnedPlaneList[i] = i < 5 ? owned[i] : NONE_777;
        saved.p->ShopStockList[i] = i < 4 ? stock[i] : NONE_777;
    }
    saved.p->MissionNo = 4;
    ASSERT_EQ(LoadFile_SaveData_Save2(saved.p, 2), 0);
    EXPECT_EQ(saveroot::Root::Read("DataFile/SaveData02.dat").size(), size_t(SAVE_FILE_BYTES));
    struct stat st;
    EXPECT_NE(stat("DataFile/SaveData02.dat.tmp", &st), 0) << "no temporary file is left";

    Records fresh;
    ASSERT_EQ(LoadFile_SaveData_Load2(fresh.p, 2), SaveLoad_Done);
    EXPECT_TRUE(Saved(fresh.p) == Saved(saved.p));
    EXPECT_EQ(fresh.p->ProvidedPlaneList[0], 4) << "only the four saved fields change";

    LoadFile_SaveData_Load_inST2_Main(fresh.p);
    const ST_DatePoint& h = fresh.p->SaveSlotHeaders[2];
    EXPECT_EQ(h.SlotState, SlotState_Saved);
    EXPECT_EQ(h.Money, -777.0);
    // The headless calendar clock stands at 2023-11-14 22:13:20 UTC.
    EXPECT_EQ(std::vector<int>({h.Year, h.Month, h.Day, h.Hour, h.Minute}), std::vector<int>({2023, 11, 14, 22, 13}));
    const ST_DatePoint& now = fresh.p->NowDatePoint;
    EXPECT_EQ(std::vector<int>({now.Year, now.Month, now.Day, now.Hour, now.Minute}),
              std::vector<int>({2023, 11, 14, 22, 13}));
}

TEST(SaveData, AMissingSlotIsEmptyAndLoadsNothing) {
    saveroot::Root root;
    ASSERT_TRUE(root.ok());
    Records r;
    ST_DatePoint h = Date(1999, 12, 31, 23, 59);
    h.Money = 50.0;
    LoadFile_SaveData_Load_inST2(&h, 3);
    EXPECT_EQ(h.Money, -777.0);
    EXPECT_EQ(h.SlotState, SlotState_NoFile);
    EXPECT_EQ(std::vector<int>({h.Year, h.Month, h.Day, h.Hour, h.Minute}), std::vector<int>({1999, 12, 31, 23, 59}))
        << "the date fields keep what they held";
    const Saved before(r.p);
    EXPECT_EQ(LoadFile_SaveData_Load2(r.p, 3), SaveLoad_NoFile);
    EXPECT_TRUE(Saved(r.p) == before);
}

// Slot files the game cannot use: each is refused with a console message naming the file and
// why, shows as an empty slot, and changes nothing of the campaign.
TEST(SaveData, MalformedSlotFilesAreRefusedAndChangeNothing) {
    saveroot::Root root({1});
    ASSERT_TRUE(root.ok());
    Records good;
    good.p->Money = 5000.0;
    uint8_t base[SAVE_FILE_BYTES];
    SaveData_ToBytes(good.p, Date(2010, 6, 7, 8, 9), base);

    const struct {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
        const char* because;  // part of the console message
    } cases[] = {
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, "0 bytes"},
        {"cut at 100 bytes", [](std::vector<uint8_t>& b) { b.resize(100); }, "cut short"},
        {"one byte short", [](std::vector<uint8_t>& b) { b.resize(351); }, "cut short"},
        {"one byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }, "too long"},
        {"a megabyte", [](std::vector<uint8_t>& b) { b.resize(1 << 20, 0x41); }, "too long"},
        {"month 13", [](std::vector<uint8_t>& b) { b[4] = 13; }, "not a date"},
        {"money NaN", [](std::vector<uint8_t>& b) { double v = std::numeric_limits<double>::quiet_NaN(); std::memcpy(&b[20], &v, 8); }, "money"},
        {"money infinite", [](std::vector<uint8_t>& b) { double v = -std::numeric_limits<double>::infinity(); std::memcpy(&b[20], &v, 8); }, "money"},
        {"money 1e16", [](std::vector<uint8_t>& b) { double v = 1e16; std::memcpy(&b[20], &v, 8); }, "money"},
        {"money 0.5", [](std::vector<uint8_t>& b) { double v = 0.5; std::memcpy(&b[20], &v, 8); },
         "the money 0.5 is not a finite whole amount"},
        {"money's top byte flipped", [](std::vector<uint8_t>& b) { b[27] ^= 0xFF; }, "is not a finite whole amount"},
        {"owned count 45", [](std::vector<uint8_t>& b) { b[28] = 45; }, "owned plane list holds 45"},
        {"owned count 39 (no room for -777)", [](std::vector<uint8_t>& b) { b[28] = 39; }, "holds 39"},
        {"no owned plane", [](std::vector<uint8_t>& b) { b[28] = 0; }, "holds 0"},
        {"owned kind 99", [](std::vector<uint8_t>& b) { b[32] = 99; }, "kind 99"},
        {"owned kinds descending", [](std::vector<uint8_t>& b) { b[32] = 5; }, "ascending"},
        {"stock kind twice", [](std::vector<uint8_t>& b) { b[196] = 1; }, "ascending"},
        {"stock not ended by -777", [](std::vector<uint8_t>& b) { std::memset(&b[188 + 4 * 20], 0, 4); }, "-777 expected"},
        {"stock count -1", [](std::vector<uint8_t>& b) { std::memset(&b[188], 0xFF, 4); }, "holds -1"},
        {"mission -5", [](std::vector<uint8_t>& b) { std::memcpy(&b[348], "\xFB\xFF\xFF\xFF", 4); }, "mission -5"},
        {"mission 42 (no such directory)", [](std::vector<uint8_t>& b) { b[348] = 42; },
         "mission 42 has no mission directory (DataFile/Mission042)"},
        {"mission 999 (the title demo)", [](std::vector<uint8_t>& b) { b[348] = 0xE7; b[349] = 0x03; },
         "mission 999 is the title demo"},
    };
    ASSERT_EQ(mkdir("DataFile/Mission999", 0755), 0);  // the demo's directory is there
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(base, base + SAVE_FILE_BYTES);
        c.change(bytes);
        saveroot::Root::Write("DataFile/SaveData01.dat", bytes);

        Records r;
        r.p->Money = 77.0;
        r.p->MissionNo = 1;
        const Saved before(r.p);
        testing::internal::CaptureStdout();
        ST_DatePoint h = Date(2001, 2, 3, 4, 5);
        LoadFile_SaveData_Load_inST2(&h, 1);
        const int result = LoadFile_SaveData_Load2(r.p, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(h.SlotState, SlotState_Damaged);
        EXPECT_EQ(h.Money, -777.0);
        EXPECT_EQ(h.Year, 2001) << "nothing of the file is shown";
        EXPECT_EQ(result, SaveLoad_Damaged);
        EXPECT_TRUE(Saved(r.p) == before);
        EXPECT_NE(out.find("DataFile/SaveData01.dat: not a usable save"), std::string::npos) << out;
        EXPECT_NE(out.find(c.because), std::string::npos) << out;
    }
}

// Negative money is a state the game itself reaches (a reward below a repair bill); it loads.
TEST(SaveData, NegativeMoneyLoads) {
    saveroot::Root root({1});
    ASSERT_TRUE(root.ok());
    Records r;
    r.p->Money = -1234.0;
    ASSERT_EQ(LoadFile_SaveData_Save2(r.p, 2), 0);
    Records back;
    ASSERT_EQ(LoadFile_SaveData_Load2(back.p, 2), SaveLoad_Done);
    EXPECT_EQ(back.p->Money, -1234.0);
}

// Something other than a file at a slot's name is reported as what it is, shown empty and
// refused; a named pipe is not opened for reading, so the panel never waits on it.
TEST(SaveData, ASlotThatIsNotAFileSaysWhatItIs) {
    saveroot::Root root({1});
    ASSERT_TRUE(root.ok());
    ASSERT_EQ(mkdir("DataFile/SaveData01.dat", 0755), 0);
    ASSERT_EQ(mkfifo("DataFile/SaveData02.dat", 0644), 0);
    const struct {
        int slot;
        const char* says;
    } cases[] = {{1, "DataFile/SaveData01.dat: not a usable save (a directory, not a file)"},
                 {2, "DataFile/SaveData02.dat: not a usable save (a named pipe, not a file)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Records r;
        const Saved before(r.p);
        ST_DatePoint h = Date(2001, 2, 3, 4, 5);
        testing::internal::CaptureStdout();
        LoadFile_SaveData_Load_inST2(&h, c.slot);
        const int result = LoadFile_SaveData_Load2(r.p, c.slot);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(h.SlotState, SlotState_Damaged);
        EXPECT_EQ(h.Money, -777.0);
        EXPECT_EQ(result, SaveLoad_Damaged);
        EXPECT_TRUE(Saved(r.p) == before);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // The whole panel reads, the pipe included.
    Records r;
    testing::internal::CaptureStdout();
    LoadFile_SaveData_Load_inST2_Main(r.p);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.p->SaveSlotHeaders[0].SlotState, SlotState_NoFile);
    EXPECT_EQ(r.p->SaveSlotHeaders[2].SlotState, SlotState_Damaged);
}

// A failed save names the step that failed and why.
TEST(SaveData, AFailedSaveNamesItsStep) {
    const struct {
        const char* what;
        bool dataFile;
        const char* blocker;  // a directory made in the way
        const char* says;
    } cases[] = {
        {"the temporary file is a directory", true, "DataFile/SaveData01.dat.tmp",
         "(creating DataFile/SaveData01.dat.tmp: Is a directory;"},
        {"the slot is a directory", true, "DataFile/SaveData01.dat/x",
         "(renaming DataFile/SaveData01.dat.tmp onto DataFile/SaveData01.dat: Is a directory;"},
        {"no DataFile folder", false, nullptr, "(creating DataFile/SaveData01.dat.tmp: No such file or directory;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveroot::Root root({1}, c.dataFile);
        ASSERT_TRUE(root.ok());
        if (c.blocker) {
            ASSERT_TRUE(files::MakeDirs(c.blocker));
        }
        Records r;
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadFile_SaveData_Save2(r.p, 1), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("ファイルが開けませんでした: DataFile/SaveData01.dat ") + c.says),
                  std::string::npos)
            << out;
        struct stat st;
        EXPECT_FALSE(stat("DataFile/SaveData01.dat.tmp", &st) == 0 && S_ISREG(st.st_mode)) << "no temporary left";
    }
}

// A save that cannot be written says so and keeps the slot's previous save whole: the
// temporary file cannot be made, or the DataFile folder is missing.
TEST(SaveData, ASaveThatCannotBeWrittenKeepsThePreviousOne) {
    saveroot::Root root({1});
    ASSERT_TRUE(root.ok());
    Records first;
    first.p->Money = 100.0;
    ASSERT_EQ(LoadFile_SaveData_Save2(first.p, 1), 0);
    const std::vector<uint8_t> old = saveroot::Root::Read("DataFile/SaveData01.dat");

    ASSERT_EQ(mkdir("DataFile/SaveData01.dat.tmp", 0755), 0);  // in the way of the temporary file
    Records later;
    later.p->Money = 999999.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadFile_SaveData_Save2(later.p, 1), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ファイルが開けませんでした: DataFile/SaveData01.dat"), std::string::npos) << out;
    EXPECT_EQ(saveroot::Root::Read("DataFile/SaveData01.dat"), old);
    ASSERT_EQ(LoadFile_SaveData_Load2(later.p, 1), SaveLoad_Done);
    EXPECT_EQ(later.p->Money, 100.0);

    // Slot numbers outside 0..4 are refused the same way.
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadFile_SaveData_Save2(later.p, 5), 1);
    EXPECT_EQ(LoadFile_SaveData_Load2(later.p, -1), SaveLoad_Damaged);
    testing::internal::GetCapturedStdout();
}

TEST(SaveData, WithoutTheDataFileFolderASaveFailsAndCreatesNothing) {
    saveroot::Root root({}, false);
    ASSERT_TRUE(root.ok());
    Records r;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadFile_SaveData_Save2(r.p, 0), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ファイルが開けませんでした"), std::string::npos) << out;
    struct stat st;
    EXPECT_NE(stat("DataFile", &st), 0);
}

}  // namespace
