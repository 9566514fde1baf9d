/*
 * Checks that the manual clock follows Advance and Set from zero, and that the real clock does not
 * go back.
 */
#include "base/Clock.h"

#include <gtest/gtest.h>

TEST(ManualClock, MovesOnlyWhenTold)
{
    base::ManualClock clock;
    EXPECT_EQ(clock.NowMs(), 0);
    clock.Advance(900);
    clock.Advance(0.5);
    EXPECT_EQ(clock.NowMs(), 900.5);
    clock.Set(10);
    EXPECT_EQ(clock.NowMs(), 10);
}

TEST(RealClock, NeverRunsBackwards)
{
    base::RealClock clock;
    double a = clock.NowMs();
    double b = clock.NowMs();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}
