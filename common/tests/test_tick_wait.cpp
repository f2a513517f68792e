// The waits to the next change a clock reading can tell: to the next whole second or other unit, to a
// moment, and never longer than one second.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/tick_wait.h"

using namespace tick_wait;

// C++ division truncates toward zero, so a negative reading leaves a negative remainder that
// ms_to_next lifts by one unit: -1001 gives -1, then 999, and 1 ms is left. The int64 limits end
// in 807 and 808, which give 193 and 808 without overflow because only the remainder is used.
TEST(TickWait, ToTheNextWholeSecond) {
    struct Case {
        std::int64_t reading;
        int wait;
    } const cases[] = {
        {0, 1000},     {1, 999},        {499, 501},     {999, 1},       {1000, 1000},
        {1001, 999},   {61'250, 750},   {-1, 1},        {-999, 999},    {-1000, 1000},
        {-1001, 1},    {1'798'761'599'999, 1},  // a moment after 2026
        {std::numeric_limits<std::int64_t>::max(), 193},
        {std::numeric_limits<std::int64_t>::min(), 808},
    };
    for (const Case& c : cases) EXPECT_EQ(ms_to_next_second(c.reading), c.wait) << "reading " << c.reading;
}

TEST(TickWait, ToTheNextUnitIsCappedAtOneSecond) {
    const std::int64_t day = 86'400'000;
    EXPECT_EQ(ms_to_next(day - 1, day), 1);
    // The cap's edge: this reading leaves exactly 1000, the next one 1001, which is cut to 1000.
    EXPECT_EQ(ms_to_next(day - 1000, day), 1000);
    EXPECT_EQ(ms_to_next(day - 1001, day), 1000);
    EXPECT_EQ(ms_to_next(0, day), 1000);
    EXPECT_EQ(ms_to_next(-1, day), 1);
    EXPECT_EQ(ms_to_next(250, 500), 250);
    EXPECT_EQ(ms_to_next(500, 500), 500);
}

// The last difference, -5'000'010'000, does not fit 32 bits, so capped must compare before it
// narrows to int.
TEST(TickWait, ToAMomentAheadOrPast) {
    struct Case {
        std::int64_t now, moment;
        int wait;
    } const cases[] = {
        {10'000, 10'400, 400}, {10'000, 11'000, 1000}, {10'000, 11'001, 1000}, {10'000, 40'000'000, 1000},
        {10'000, 10'001, 1},   {10'000, 10'000, 1},    {10'000, 9'000, 1},     {10'000, -5'000'000'000, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ms_until(c.now, c.moment), c.wait) << c.now << " to " << c.moment;
}

TEST(TickWait, ThePeriodIsTheProgramsOwnWhileTicksCount) {
    EXPECT_EQ(next_period(true, 32, 800), 32);
    EXPECT_EQ(next_period(true, 500, 20), 500);
    EXPECT_EQ(next_period(false, 32, 800), 800);
    // Without counted ticks the period argument has no effect; the wait alone decides, held
    // between 1 and 1000.
    EXPECT_EQ(next_period(false, 500, 20), 20);
    EXPECT_EQ(next_period(false, 500, 5000), 1000);
    EXPECT_EQ(next_period(false, 500, -3), 1);
}
