/*
 * Pins the generator to known outputs: seeding sets the state, and every draw steps it once before
 * returning bits 16 to 30.
 */
#include <gtest/gtest.h>

#include "core/random.h"

TEST(Random, FollowsTheLinearCongruentialFormula) {
    // state := state × 214013 + 2531011, value := (state >> 16) & 0x7FFF, by hand from seed 1.
    Random_Seed(1);
    EXPECT_EQ(Random_Next(), 41);
    EXPECT_EQ(Random_Next(), 18467);
    EXPECT_EQ(Random_Next(), 6334);
    EXPECT_EQ(Random_Next(), 26500);
    Random_Seed(0);
    EXPECT_EQ(Random_Next(), 38);
    EXPECT_EQ(Random_State(), 2531011u);
}

TEST(Random, SameSeedSameSequenceAndWrapsModulo2To32) {
    Random_Seed(0xFFFFFFFFu);
    // Unsigned 32-bit arithmetic drops the overflow: the seed acts as -1, giving 2531011 - 214013
    // = 2316998.
    const uint32_t expected = 0xFFFFFFFFu * 214013u + 2531011u;
    Random_Next();
    EXPECT_EQ(Random_State(), expected);
    Random_Seed(12345);
    int a[16];
    for (int& v : a) v = Random_Next();
    Random_Seed(12345);
    for (int v : a) EXPECT_EQ(Random_Next(), v);
}
