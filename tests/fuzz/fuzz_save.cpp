// Fuzz target: the save loader, on the bytes and through the slot file. A slot it accepts
// must write back to the very same bytes, and its plane lists must be walkable to their -777
// end; the header read and the load agree with it.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/hooks.h"
#include "records/records.h"
#include "core/save_data.h"
#include "fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MainSystem* p = [] {
        fuzzroot::Enter();
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        Game_ConnectHooks();  // as the main function does first
        MainSystem* m = MainSystem_Create();
        MainSystem_Initialize(nullptr, m);
        return m;
    }();
    {
        FILE* f = std::fopen("DataFile/SaveData00.dat", "wb");
        if (!f || (size && std::fwrite(data, 1, size, f) != size)) std::abort();
        std::fclose(f);
    }
    SaveData_Contents c;
    std::string why;
    const bool ok = SaveData_FromBytes(data, size, &c, &why);
    ST_DatePoint header{};
    LoadFile_SaveData_Load_inST2(&header, 0);
    if ((header.SlotState == SlotState_Saved) != ok) std::abort();
    if ((LoadFile_SaveData_Load2(p, 0) == SaveLoad_Done) != ok) std::abort();
    if (!ok) {
        if (why.empty()) std::abort();
        return 0;
    }
    p->Money = c.Date.Money;
    std::memcpy(p->OwnedPlaneList, c.OwnedPlaneList, sizeof p->OwnedPlaneList);
    std::memcpy(p->ShopStockList, c.ShopStockList, sizeof p->ShopStockList);
    p->MissionNo = c.MissionNo;
    uint8_t back[SAVE_FILE_BYTES];
    SaveData_ToBytes(p, c.Date, back);
    if (size != SAVE_FILE_BYTES || std::memcmp(back, data, SAVE_FILE_BYTES) != 0) std::abort();
    for (const int* list : {c.OwnedPlaneList, c.ShopStockList}) {
        int i = 1;
        while (i < PLANE_KIND_LIST_SIZE && list[i] != NONE_777) ++i;
        if (i >= PLANE_KIND_LIST_SIZE || i - 1 != list[0]) std::abort();
    }
    return 0;
}
