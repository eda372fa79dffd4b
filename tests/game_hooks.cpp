// The tests run the game's parts without WinMain: the hooks it would connect are connected
// before the first test.
#include <gtest/gtest.h>

#include "game/hooks.h"

namespace {

class ConnectHooks : public ::testing::Environment {
public:
    void SetUp() override { Game_ConnectHooks(); }
};

const ::testing::Environment* const kHooks = ::testing::AddGlobalTestEnvironment(new ConnectHooks);

}  // namespace
