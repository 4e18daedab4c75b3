// How many catch draws one sailing ship makes for an absence.
#include <gtest/gtest.h>

#include "harbour/ground/GroundManager.h"

TEST(OfflinePassCount, WholePassesCappedByTwelveHoursAndTheShare) {
    struct Case {
        double away;
        float speed;
        int share;
        int want;
    };
    const Case cases[] = {
        {0, 2, 20, 0},     // no absence
        {-500, 2, 20, 0},  // a clock moved back counts as none
        {1, 2, 20, 0},     // one second is no pass at all (10 s a pass)
        {9.99, 2, 20, 0},
        {10, 2, 20, 1},
        {10.5, 2, 20, 1},
        {60, 2, 20, 6},  // 10 s a pass
        {65, 2, 20, 6},
        {60, 2, 4, 4},             // the share caps it
        {100000, 2, 10000, 4320},  // twelve hours at most
        {43200, 1, 100000, 2160},
        {43200, 2.5f, 100000, 5400},
        {30, 1, 20, 1},
        {59, 1, 20, 2},
        {20, 3, 20, 3},  // 20 / 3 in single precision is a hair under 6.67 s
        {60, 0, 20, 0},  // a ship that does not move
        {60, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "away " << c.away << " speed " << c.speed << " share " << c.share);
        EXPECT_EQ(GroundManager::OfflinePassCount(c.away, c.speed, c.share), c.want);
    }
}
