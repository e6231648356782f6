/*
 * Runs one table's life from filling up to paid places, and moves no money itself. Entries
 * gathered while waiting fix the player count, and start() then freezes them, because both the
 * places and the prize pool are computed from that count. While running, knockouts() after a hand
 * or cutShort() at an early end passes sorted standings to assign(), which hands out places from
 * the bottom up. Once finished, both return nothing, so no place is awarded twice.
 */
#include "devserver/table/TournamentDesk.h"

#include <algorithm>
#include <limits>

namespace devserver {

namespace {

// Blind steps in tenths of the level-0 small blind.
constexpr int64_t kStepTenths[] = {10, 15, 20, 30, 50, 75, 100, 150, 200, 300, 400, 600, 800, 1000};
constexpr int kSteps = static_cast<int>(sizeof kStepTenths / sizeof kStepTenths[0]);

// Better first: more chips, then the lower seat.
bool better(const TournamentDesk::Standing& a, const TournamentDesk::Standing& b) {
    if (a.chips != b.chips) return a.chips > b.chips;
    return a.seat < b.seat;
}

}  // namespace

TournamentDesk::TournamentDesk(int64_t tournamentId, int64_t championshipId, TournamentRules rules)
    : tournamentId_(tournamentId), championshipId_(championshipId), rules_(rules) {
    // level() divides by this value, so zero must not get through.
    if (rules_.handsPerLevel < 1) rules_.handsPerLevel = 1;
    if (rules_.seats < 2) rules_.seats = 2;
}

void TournamentDesk::addEntry(int64_t userId, int seat) {
    // A repeated entry only replaces the seat; the user still counts once in entries().
    if (phase_ == Phase::Waiting) seatOf_[userId] = seat;
}

void TournamentDesk::removeEntry(int64_t userId) {
    if (phase_ == Phase::Waiting) seatOf_.erase(userId);
}

bool TournamentDesk::start() {
    if (phase_ != Phase::Waiting || !full()) return false;
    phase_ = Phase::Running;
    return true;
}

int64_t TournamentDesk::smallBlindOfLevel(int64_t base, int level) {
    if (level < 0) level = 0;
    // With base 10, level 1 gives 10 * 15 / 10 = 15. The floor of 1 keeps a tiny base from
    // yielding no blind.
    if (level < kSteps) return std::max<int64_t>(1, base * kStepTenths[level] / 10);
    int64_t sb = std::max<int64_t>(1, base * kStepTenths[kSteps - 1] / 10);
    for (int i = kSteps - 1; i < level; ++i) {
        // Tested before doubling, so a doubled blind is at most 1,073,741,822 and its big blind
        // still fits a signed 32-bit value.
        if (sb > std::numeric_limits<int32_t>::max() / 4) break;  // the wire carries it in 32 bits
        sb *= 2;
    }
    return sb;
}

int TournamentDesk::level() const { return handsDealt_ / rules_.handsPerLevel; }

int64_t TournamentDesk::nextHandSmallBlind() {
    // Read before the count goes up: at 10 hands per level, hands 1 to 10 use level 0 and hand 11
    // is the first of level 1.
    const int64_t sb = smallBlindOfLevel(rules_.smallBlind, level());
    ++handsDealt_;
    return sb;
}

int64_t TournamentDesk::prizeFor(int32_t place, int64_t buyIn, int entries) {
    // Buy-in 5 with 3 entries makes a pool of 15, paying 7, 4 and 3; 1 is left over.
    const int64_t pool = buyIn * entries;
    switch (place) {
    case 1: return pool * 50 / 100;
    case 2: return pool * 30 / 100;
    case 3: return pool * 20 / 100;
    default: return 0;
    }
}

int32_t TournamentDesk::placeOf(int64_t userId) const {
    auto it = placeOf_.find(userId);
    // 0 means not placed yet, since real places start at 1.
    return it == placeOf_.end() ? 0 : it->second;
}

TournamentDesk::Placement TournamentDesk::assign(const Standing& s) {
    // The lowest free place: places entries .. 1 go out from the bottom.
    const auto place = static_cast<int32_t>(unplaced());
    // Recording the place lowers unplaced(), so the next call gets the next better one: 9, then 8.
    placeOf_[s.userId] = place;
    return {s.userId, s.seat, place, prizeFor(place, rules_.buyIn, entries())};
}

std::vector<TournamentDesk::Placement> TournamentDesk::knockouts(std::vector<Standing> busted,
                                                                 const std::vector<Standing>& alive) {
    std::vector<Placement> out;
    if (phase_ != Phase::Running) return out;
    busted.erase(std::remove_if(busted.begin(), busted.end(),
                                [this](const Standing& s) { return !entered(s.userId) || placed(s.userId); }),
                 busted.end());
    // The worst goes out first and takes the lowest place.
    std::sort(busted.begin(), busted.end(), [](const Standing& a, const Standing& b) { return better(b, a); });
    // With 4 unplaced, stacks of 300 and 500 take places 4 and 3.
    for (const Standing& s : busted) out.push_back(assign(s));
    if (unplaced() == 1) {
        for (const Standing& s : alive)
            if (entered(s.userId) && !placed(s.userId)) out.push_back(assign(s));
        phase_ = Phase::Finished;
    }
    return out;
}

std::vector<TournamentDesk::Placement> TournamentDesk::cutShort(std::vector<Standing> rest) {
    std::vector<Placement> out;
    if (phase_ != Phase::Running) return out;
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [this](const Standing& s) { return !entered(s.userId) || placed(s.userId); }),
               rest.end());
    std::sort(rest.begin(), rest.end(), [](const Standing& a, const Standing& b) { return better(b, a); });
    for (const Standing& s : rest) out.push_back(assign(s));
    phase_ = Phase::Finished;
    return out;
}

}  // namespace devserver
