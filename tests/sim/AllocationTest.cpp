// Counts the heap allocations a running match makes: none once its first hand is played.
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
bool counting = false;
long allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(Simulator, AMatchAllocatesNothingOnceItsFirstHandIsPlayed)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        game::TavrelGame match(seed);
        game::Random botRng(seed);
        match.StartGame();
        long moves = 0;
        allocations = 0;
        while (match.Phase != game::GamePhase::GameOver) {
            if (match.Phase == game::GamePhase::HandOver) {
                // From here on every hand reuses what the first one made.
                counting = true;
                match.StartNextHand();
                continue;
            }
            ASSERT_TRUE(game::Bot::TakeTurn(match, botRng).Applied);
            moves += counting;
        }
        counting = false;
        EXPECT_GT(moves, 100) << "seed " << seed;
        EXPECT_EQ(allocations, 0) << "seed " << seed;
    }
}
