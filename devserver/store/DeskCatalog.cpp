/*
 * Builds the list of desk configurations and finds entries in it by desk type. build() makes the
 * cash desks from four kinds and the stake levels, adds the private room, the sit-and-go levels
 * and the championship, and sorts the result. deskCatalog() keeps that list for the life of the
 * process, and findDesk() searches it by halving, so it depends on the ascending order.
 */
#include "devserver/store/DeskCatalog.h"

#include <algorithm>

namespace devserver {

namespace {

// Small blinds step by ten so each stake level shows its own card back.
constexpr int32_t kCashSmallBlind[kStakeLevels] = {10, 100, 1'000, 10'000, 100'000, 1'000'000};
// Sit-and-go buy-ins; the fee is a tenth of the buy-in.
constexpr int64_t kSitAndGoBuyIn[] = {1'000, 5'000, 20'000, 100'000, 500'000};

std::vector<DeskSpec> build() {
    std::vector<DeskSpec> all;
    const struct {
        int32_t base;
        int32_t seats;
        bool fast;
    } kinds[] = {{10000, 9, false}, {10100, 5, false}, {10200, 9, true}, {10300, 5, true}};
    for (const auto& kind : kinds) {
        for (int level = 1; level <= kStakeLevels; ++level) {
            DeskSpec d;
            d.deskType = kind.base + level;
            d.smallBlind = kCashSmallBlind[level - 1];
            // Buy-ins run from 20 to 200 big blinds. Level 1 has blinds 10 and 20, so 400 to 4,000
            // chips.
            const int64_t bigBlind = 2LL * d.smallBlind;
            d.minBuyIn = 20 * bigBlind;
            d.maxBuyIn = 200 * bigBlind;
            d.seats = kind.seats;
            d.fast = kind.fast;
            d.actionSeconds = kind.fast ? 8 : 15;
            all.push_back(d);
        }
    }
    DeskSpec priv;
    priv.deskType = kPrivateDeskType;
    priv.minBuyIn = 1;
    priv.maxBuyIn = 0;
    all.push_back(priv);
    int32_t type = kFirstSitAndGoType;
    for (int64_t buyIn : kSitAndGoBuyIn) {
        DeskSpec d;
        d.deskType = type++;
        d.minBuyIn = buyIn;
        d.maxBuyIn = buyIn;
        d.fee = buyIn / 10;
        d.smallBlind = 10;
        d.startingStack = 1'500;
        all.push_back(d);
    }
    DeskSpec champ;
    champ.deskType = kChampionshipDeskType;
    champ.minBuyIn = 1'000;
    champ.maxBuyIn = 1'000;
    champ.fee = 100;
    champ.smallBlind = 10;
    champ.startingStack = 1'500;
    all.push_back(champ);
    // lower_bound in findDesk needs ascending desk types, wherever an entry is added above.
    std::sort(all.begin(), all.end(), [](const DeskSpec& a, const DeskSpec& b) { return a.deskType < b.deskType; });
    return all;
}

}  // namespace

const std::vector<DeskSpec>& deskCatalog() {
    // Built on the first call, once even with several threads. The list never changes afterwards,
    // so pointers from findDesk stay valid.
    static const std::vector<DeskSpec> all = build();
    return all;
}

const DeskSpec* findDesk(int32_t deskType) {
    const auto& all = deskCatalog();
    auto it = std::lower_bound(all.begin(), all.end(), deskType,
                               [](const DeskSpec& d, int32_t t) { return d.deskType < t; });
    // lower_bound gives the first type not below the one asked for: 10007 lands on 10101, and the
    // equality test turns that into nullptr.
    return it != all.end() && it->deskType == deskType ? &*it : nullptr;
}

}  // namespace devserver
