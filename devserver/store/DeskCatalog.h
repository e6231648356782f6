#pragma once
// The desk configurations both reference servers serve: the web side lists them
// in the sign-in reply, the table side seats players by them. One table, so the
// two never disagree.
//
// Desk types: 10001-10006 normal nine seats, 10101-10106 normal five seats,
// 10201-10206 fast nine seats, 10301-10306 fast five seats (stake level n is the
// last digit), 11001 private room, 12001 and up the sit-and-go levels, 13001
// the championship's tables (its buy-in and fee are the stored championship's).
#include <cstdint>
#include <vector>

namespace devserver {

struct DeskSpec {
    int32_t deskType = 0;
    int64_t minBuyIn = 0;
    int64_t maxBuyIn = 0;   // 0 or less: no upper limit
    double cut = 0.0;       // fraction of the pot the winner pays
    int64_t fee = 0;        // entry fee on top of the buy-in (sit-and-go)
    int32_t smallBlind = 0; // private rooms: chosen by the room's creator
    int32_t seats = 9;
    bool fast = false;
    int32_t actionSeconds = 15;
    int64_t startingStack = 0;  // sit-and-go: the chips every player starts with
};

// Every configuration, ordered by desk type.
const std::vector<DeskSpec>& deskCatalog();
// The configuration of `deskType`, or nullptr.
const DeskSpec* findDesk(int32_t deskType);

// Stake levels 1..6 of the cash desks.
constexpr int kStakeLevels = 6;
constexpr int32_t kPrivateDeskType = 11001;
constexpr int32_t kFirstSitAndGoType = 12001;
constexpr int32_t kLastSitAndGoType = 12500;
constexpr int32_t kChampionshipDeskType = 13001;

}  // namespace devserver
