/*
 * Chooses a seat's action by scoring its hand, blurring the score with random noise and weighing
 * it against the price of staying in. A raise is considered first, then a free check, then a call,
 * and folding is what remains.
 */
#include "devserver/table/Bot.h"

#include <algorithm>

namespace devserver {

double botHandStrength(const HoldemTable& table, int seat) {
    const Seat& st = table.seat(seat);
    auto board = table.board();
    CardIndex cards[7];
    int n = 0;
    for (CardIndex c : board)
        if (c != kNoCard) cards[n++] = c;
    const int boardCount = n;
    cards[n++] = st.hole[0];
    cards[n++] = st.hole[1];
    if (boardCount == 0) {
        int a = cardRank(st.hole[0]), b = cardRank(st.hole[1]);
        // Pairs run from 0.55 for deuces to 0.55 + 12 / 30 = 0.95 for aces.
        if (a == b) return 0.55 + a / 30.0;
        // The higher card counts double: suited ace-king gives (24 + 11) / 60 = 0.583, then 0.05
        // and 0.03 more, about 0.663.
        double s = (std::max(a, b) * 2 + std::min(a, b)) / 60.0;
        if (cardSuit(st.hole[0]) == cardSuit(st.hole[1])) s += 0.05;
        if (std::abs(a - b) == 1) s += 0.03;
        return std::min(s, 0.7);
    }
    static constexpr double kByCategory[12] = {0, 0, 0.15, 0.45, 0.62, 0.72, 0.8, 0.84, 0.9, 0.96, 0.99, 1.0};
    HandValue mine = handValue(cards, n);
    double s = kByCategory[handCategory(mine)];
    if (boardCount >= 5) {
        // What the board alone makes counts for everybody.
        HandValue common = handValue(cards, 5);
        if (handCategory(common) == handCategory(mine)) s -= 0.15;
    }
    return std::clamp(s, 0.0, 1.0);
}

BotDecision decideBotAction(const HoldemTable& table, int seat, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Seat& st = table.seat(seat);
    const int64_t toCall = table.chipToCall(seat);
    // The noise is at most 0.125 either way, so the sum may leave [0, 1]; it is only compared with
    // thresholds.
    const double strength = botHandStrength(table, seat) + (unit(rng) - 0.5) * 0.25;
    const double bluff = unit(rng);

    if (table.canRaise(seat) && (strength > 0.7 || bluff < 0.05)) {
        int64_t minAdd = toCall + table.minRaise();
        // Past this return minAdd is below the stack, which std::clamp needs for its bounds.
        if (minAdd >= st.stack) return {ChipAction::AllIn, 0};
        int64_t pot = table.collectedPot();
        for (int s = 0; s < table.seatCount(); ++s) pot += table.seat(s).roundChip;
        // Adds 0.5 to 1.5 pots on top of the call: pot 200 and 40 to call give 140 to 340.
        int64_t target = toCall + static_cast<int64_t>(static_cast<double>(pot) * (0.5 + unit(rng)));
        int64_t add = std::clamp(target, minAdd, st.stack);
        if (add == st.stack) return {ChipAction::AllIn, 0};
        return {ChipAction::Raise, add};
    }
    if (toCall == 0) return {ChipAction::Check, 0};
    // Calling 100 with 400 in stack and round chips is a price of 0.25, so strength must exceed
    // 0.475.
    double price = static_cast<double>(toCall) / static_cast<double>(st.stack + st.roundChip);
    if (strength > 0.35 + price * 0.5 || (price < 0.05 && bluff < 0.5)) {
        if (toCall >= st.stack) return {ChipAction::AllIn, 0};
        return {ChipAction::Call, toCall};
    }
    return {ChipAction::Fold, 0};
}

}  // namespace devserver
