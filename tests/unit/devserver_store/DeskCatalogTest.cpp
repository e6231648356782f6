/*
 * Checks the desk table by looking desks up by type number and comparing their fields with each
 * other, so stakes can be changed without editing the tests as long as the relations between them
 * hold.
 */
#include "devserver/store/DeskCatalog.h"

#include <gtest/gtest.h>

using devserver::findDesk;

TEST(DeskCatalog, CoversEveryAdvertisedDeskType) {
    for (int base : {10000, 10100, 10200, 10300})
        for (int level = 1; level <= devserver::kStakeLevels; ++level) {
            const auto* d = findDesk(base + level);
            ASSERT_NE(d, nullptr) << base + level;
            // The hundreds digit decides the seats: 10000 / 100 = 100 is even and means nine,
            // 10100 / 100 = 101 is odd and means five.
            EXPECT_EQ(d->seats, (base / 100) % 2 == 0 ? 9 : 5) << base + level;
            EXPECT_EQ(d->fast, base >= 10200) << base + level;
            EXPECT_GT(d->smallBlind, 0);
            EXPECT_GE(d->maxBuyIn, d->minBuyIn);
            EXPECT_GE(d->minBuyIn, 2LL * d->smallBlind) << "a buy-in must cover the big blind";
            if (d->fast) {
                // A fast desk lies 200 above its normal twin, so 10301 pairs with 10101. The
                // normal bases come first in the loop, so the twin has already been found
                // non-null.
                const auto* normal = findDesk(base - 200 + level);
                EXPECT_LT(d->actionSeconds, normal->actionSeconds) << base + level;
                EXPECT_EQ(d->smallBlind, normal->smallBlind) << base + level;
            }
        }
    ASSERT_NE(findDesk(devserver::kPrivateDeskType), nullptr);
    ASSERT_NE(findDesk(devserver::kFirstSitAndGoType), nullptr);
    EXPECT_EQ(findDesk(0), nullptr);
    EXPECT_EQ(findDesk(10007), nullptr);
}

TEST(DeskCatalog, SitAndGoLevelsAreConsecutiveWithFees) {
    int n = 0;
    // Stops at the first number without a desk, so a gap in the numbering cuts the count short.
    for (const auto* d = findDesk(devserver::kFirstSitAndGoType); d; d = findDesk(devserver::kFirstSitAndGoType + n)) {
        EXPECT_EQ(d->minBuyIn, d->maxBuyIn);
        EXPECT_GT(d->fee, 0);
        EXPECT_GT(d->startingStack, 0);
        ++n;
    }
    EXPECT_GE(n, 2);
}

TEST(DeskCatalog, StakeLevelsGrowWithTheLevel) {
    for (int level = 2; level <= devserver::kStakeLevels; ++level)
        EXPECT_GT(findDesk(10000 + level)->smallBlind, findDesk(10000 + level - 1)->smallBlind);
}
