// The five save slots of the campaign, "DataFile/SaveData%.2d.dat" (slots 0..4), relative to
// the data root. A slot file is 352 bytes, little-endian, written field by field:
//   0 year, 4 month (1..12), 8 day, 12 hour, 16 minute (int32 each), 20 Money (float64),
//   28 OwnedPlaneList (40 int32), 188 ShopStockList (40 int32), 348 MissionNo (int32).
//
// A save is written to a temporary file that replaces the slot only once it is complete, so a
// save that fails (missing folder, full disk, read-only file) leaves the previous one as it
// was, and its console message names the step that failed. Only a regular file is read as a
// slot, opened without blocking (a directory or a named pipe at a slot's name is reported as
// what it is). A slot is read whole and checked before anything of it is used: a file that is
// truncated, oversized or holds values the game cannot use is reported on the console and
// changes nothing.
#pragma once
#include <cstdint>
#include <string>

#include "records/records.h"

constexpr int SAVE_SLOT_COUNT = 5;
constexpr int SAVE_FILE_BYTES = 352;

// ST_DatePoint::SlotState of a slot header: what the last header read found.
constexpr int SlotState_Unread = 0;
constexpr int SlotState_Saved = 1;    // a good save: date and money shown, loadable
constexpr int SlotState_NoFile = 2;   // no file (money -777.0): shown empty
constexpr int SlotState_Damaged = 3;  // a file the game cannot use (money -777.0): shown empty

// Results of LoadFile_SaveData_Load2.
constexpr int SaveLoad_Done = 0;
constexpr int SaveLoad_NoFile = 1;
constexpr int SaveLoad_Damaged = 2;  // also a slot number outside 0..4

// "DataFile/SaveData%.2d.dat" for the slot.
std::string SaveData_FileName(int No);

// The current local date and time into the date fields (money and slot state untouched).
void SaveData_LocalNow(ST_DatePoint* pDatePointST);

// Fills NowDatePoint with the current local date and time and reads the five slot headers
// into SaveSlotHeaders. Called when the main menu opens a panel.
void LoadFile_SaveData_Load_inST2_Main(MainSystem* pMainSystemST);
// Reads the header of slot No. A missing or unusable file gives money -777.0 and the matching
// slot state; the date fields then keep what they held.
void LoadFile_SaveData_Load_inST2(ST_DatePoint* pDatePointST, int No);
// Writes slot No with the current date, Money, OwnedPlaneList, ShopStockList and MissionNo.
// 0 when written; 1 when it could not be (console message, the previous file kept).
int LoadFile_SaveData_Save2(MainSystem* pMainSystemST, int No);
// Reads slot No into Money, OwnedPlaneList, ShopStockList and MissionNo, all four or none.
// SaveLoad_Done, SaveLoad_NoFile (nothing changes), or SaveLoad_Damaged (console message,
// nothing changes).
int LoadFile_SaveData_Load2(MainSystem* pMainSystemST, int No);

// The 352 bytes of a save made at `when` from the four saved fields of the record.
void SaveData_ToBytes(const MainSystem* pMainSystemST, const ST_DatePoint& when,
                      uint8_t out[SAVE_FILE_BYTES]);

// A slot's contents as read from its bytes.
struct SaveData_Contents {
    ST_DatePoint Date;  // date fields and Money
    int OwnedPlaneList[PLANE_KIND_LIST_SIZE];
    int ShopStockList[PLANE_KIND_LIST_SIZE];
    int MissionNo;
};

// Decodes and checks a slot file's bytes. False with *why set when they are not a save the
// game can use: not exactly 352 bytes; a date out of range; money not a finite whole amount
// below 10^15 in size (negative money is kept); a plane list whose count is not 0..38 (owned:
// at least 1), whose kinds are not 0..11 in strictly ascending order, or which is not filled
// with -777 after the last kind; the title demo's mission, or a mission number whose mission
// directory does not exist.
bool SaveData_FromBytes(const uint8_t* bytes, size_t size, SaveData_Contents* out, std::string* why);
