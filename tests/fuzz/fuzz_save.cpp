// Fuzz target: the save loader. A slot it accepts must write back to the very same bytes, and
// its plane lists must be walkable to their -777 end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/records.h"
#include "core/save_data.h"
#include "fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MainSystem* p = [] {
        fuzzroot::Enter();
        MainSystem* m = MainSystem_Create();
        MainSystem_Initialize(nullptr, m);
        return m;
    }();
    SaveData_Contents c;
    std::string why;
    if (!SaveData_FromBytes(data, size, &c, &why)) {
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
