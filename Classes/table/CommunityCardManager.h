#pragma once
// The five board cards in board order (flop 1, 2, 3, turn, river): their
// records (the desk model) and their views on the table layer, and the
// turning of each street.
//
// The records exist from initCards (table scene built) until quit; the views
// only when initCards was given the table layer.
//
// Streets: the flop's three cards flip 0, 0.6 and 1.2 s after the start and
// the flow hears flopCardsTurnFnished at 1.8 s; the turn and the river flip
// at once and are reported after 0.6 s. The shown index is the last card
// face up: -1 none, 2 after the flop, 3 after the turn, 4 after the river.
// A street turned for an older hand (reset meanwhile) reports nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "table/PokerNode.h"
#include "table/Poker.h"

class CommunityCardManager : public engine::Node {
public:
    static constexpr int kCardCount = 5;
    static constexpr float FLOP_FLIP_GAP = 0.6f;

    static CommunityCardManager* getInstance();

    // Creates the five records as empty cards (any old ones are dropped) and,
    // with a layer, the five hidden views on it.
    void initCards(engine::Node* layer = nullptr);
    // Stops the turning and frees records and views.
    void quit();

    // Card i, or null outside 0 to 4 or without records.
    Poker* getPokerData(int index);
    PokerNode* getPokerNode(int index);

    // Stops the turning; views hidden and untinted, records empty, shown index -1.
    void resetAllCards();
    void resetPokerBack(int backId);
    // Every present card face up at once (a player joining mid-hand).
    void showCardsWithoutAnimation();
    // (number of present cards) - 1.
    int getLastCardIndexToShow();
    // Turns the next street when its cards are present.
    void showCardsWithAnimation();
    bool allCardsTurned() const { return shownIndex_ > 3; }
    int getShownIndex() const { return shownIndex_; }
    // Five flags (1 = part of the winning hand): 255 or 128; an empty list changes nothing.
    void communityCardUsed(const std::vector<int32_t>& flags);

private:
    CommunityCardManager() = default;
    static bool isPresent(const Poker* card) { return card != nullptr && card->getNum() > 0 && card->getType() >= 0; }
    void prepareFaceDown(int index);
    void flip(int index);

    std::array<std::unique_ptr<Poker>, kCardCount> cards_;
    std::array<engine::RefPtr<PokerNode>, kCardCount> views_;
    int shownIndex_ = -1;
};
