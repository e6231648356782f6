#pragma once
// Deals the hole cards from a deck in the middle of the table: one card to
// every player in the hand, clockwise from the small blind, then a second
// round. Player k of a round waits k x 0.1 s (the second round starts
// count x 0.1 s after the first), then its card flies to the seat in 0.2 s.
// When the last second card has landed the flow is told (dealingAllFinished).
//
// Each deal is a generation: clearDealing (a new hand, or leaving) starts a
// new one, and cards of an older deal that land afterwards are only removed
// from the screen; they neither count nor show a seat card.
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "table/PokerNode.h"

class DealingController : public engine::Node {
public:
    static constexpr float DEAL_STEP = 0.1f;
    static constexpr float DEAL_FLIGHT = 0.2f;
    static constexpr float DEAL_SCALE = 0.7f;

    static DealingController* getInstance();

    void startDealingAnimation(engine::Node* layer, const engine::Rect& area);
    // Forgets the flying cards and the counts (the cards of that deal may
    // still finish their flights on screen).
    void clearDealing();
    // Leaving the table: every flying card stopped and removed.
    void quit();

    int getCount() const { return count_; }
    int getLanded() const { return landed_; }
    // The player indexes in dealing order of the current deal.
    const std::vector<int>& getOrder() const { return order_; }
    // The cards still to fly in each round, in dealing order.
    const std::vector<engine::RefPtr<PokerNode>>& getFirstRound() const { return firstRound_; }
    const std::vector<engine::RefPtr<PokerNode>>& getSecondRound() const { return secondRound_; }
    size_t getFlyingCardCount() const { return firstRound_.size() + secondRound_.size(); }

private:
    DealingController() = default;
    void cardLanded(PokerNode* card, int index, int which, uint64_t generation, uint64_t hand);

    std::vector<engine::RefPtr<PokerNode>> firstRound_;
    std::vector<engine::RefPtr<PokerNode>> secondRound_;
    // Every card still on screen, of any deal (stopped and removed by quit).
    std::vector<engine::RefPtr<PokerNode>> onScreen_;
    std::vector<int> order_;
    int count_ = 0;
    int landed_ = 0;
    uint64_t generation_ = 0;
};
