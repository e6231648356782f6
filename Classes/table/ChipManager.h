#pragma once
// The pot in the middle of the table, the collection of a finished round's
// bets into it and the paying of the winners out of it.
//
// Collecting: 2.0 s after the start every seat that had bet in the closed
// round hides its stack (unless it has bet again in the next round) and a
// chip view of that bet flies from the seat's bet place to the pot icon at
// 1000 points per second; when the last one arrives (or at once, still after
// the 2.0 s, when nobody had bet) the flow gets collectChipsFinished.
// Paying one winner group: a chip view per winner flies from the pot to the
// seat's hand-chip place at 200 points per second; when the last one arrives
// the flow gets curWinCoinShowFinished.
//
// Every run carries the hand it belongs to; a run of an older hand (a new
// full desk state came meanwhile) finishes on screen but calls nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "table/ChipNode.h"
#include "table/PlayerManager.h"

class ChipManager : public engine::Node {
public:
    static constexpr float COLLECT_DELAY = 2.0f;
    static constexpr float COLLECT_SPEED = 1000.0f;  // points per second
    static constexpr float WIN_SPEED = 200.0f;       // points per second

    static ChipManager* getInstance();

    // Builds the pot view on the table layer ("$0").
    void initChips(engine::Node* layer);
    // Leaving the table: every flight and delayed step stopped, views dropped.
    void quit();

    void setTotalChip(int64_t amount);
    // The pot view shows the desk's curTotalChip.
    void updateTotalChipView();
    const std::string& getPotText() const { return potText_; }
    int getPotIconId() const { return potIconId_; }

    // Takes the closed round's bets off the seat records at once (the model
    // is in the next round from here: a bet of the next round that arrives
    // while the chips still wait to fly counts from 0) and flies those
    // amounts to the pot after the delay. A collection started while an
    // earlier one still waits takes the earlier bets along; chips already
    // flying land and go; only the newest collection reports its end.
    void showCollectChipAnimation(engine::Node* layer);
    bool collectingAnimationOver() const { return collectionOver_; }
    // Pays one winner group (player indexes).
    void showWinChipAnimation(const std::vector<int>& indexes, engine::Node* layer);

    size_t getFlyingChipCount() const { return flying_.size(); }
    // The pot view (background, icon and amount), or null without a table layer.
    engine::Node* getPotView() const { return pot_.get(); }

private:
    ChipManager() = default;
    using SeatAmounts = std::array<int64_t, PlayerManager::kPlayerCount>;
    void startCollecting(engine::Node* layer, uint64_t hand, const SeatAmounts& bets);
    void collectedOne(uint64_t run, uint64_t hand);
    void paidOne(ChipNode* view, int index, uint64_t run, uint64_t hand);
    void forget(ChipNode* view);

    engine::RefPtr<engine::Node> pot_;
    engine::RefPtr<engine::Sprite> potIcon_;
    engine::RefPtr<engine::Label> potLabel_;
    std::string potText_ = "$0";
    int potIconId_ = 1;

    std::vector<engine::RefPtr<ChipNode>> flying_;      // every chip view on screen
    std::vector<engine::RefPtr<ChipNode>> collecting_;  // this collection's views
    // Bets taken off the records for a collection that has not flown yet.
    SeatAmounts waitingBets_{};
    uint64_t waitingHand_ = 0;
    int sent_ = 0;
    int arrived_ = 0;
    bool collectionOver_ = true;
    uint64_t collectRun_ = 0;
    int winToArrive_ = 0;
    uint64_t winRun_ = 0;
};
