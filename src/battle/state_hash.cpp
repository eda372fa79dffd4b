#include "battle/state_hash.h"

#include "core/random.h"

namespace {

// FNV-1a over the bytes of each value, in a fixed order.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    template <typename T>
    void Add(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
};

}  // namespace

uint64_t Simulation_StateHash(const MainSystem* p, const nowarea* a) {
    if (!p || !a || p->MainFlag < 1000 || p->MainFlag >= 1990) return 0;
    Hasher h;
    h.Add(a->PhaseNo);
    h.Add(p->BattleFrame);
    h.Add(Random_State());
    return h.h;
}
