/*
 * Deals two face-down cards to each player in the hand, flying them one by one from a stack to the
 * seats. startDealingAnimation fixes the order of players, builds the stack and gives each card a
 * delayed flight that ends in cardLanded. There the flying card is replaced by the seat's own
 * card, and the last landing of the second round tells MainGameManager that dealing is over.
 * generation_ separates the current deal from cleared ones, while onScreen_ owns the cards of both
 * until they land or quit removes them.
 */
#include "table/DealingController.h"

#include <algorithm>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"
#include "table/TableViews.h"

DealingController* DealingController::getInstance() {
    static DealingController* instance = engine::adoptRef(new DealingController()).leak();
    return instance;
}

void DealingController::startDealingAnimation(engine::Node* layer, const engine::Rect& area) {
    clearDealing();
    if (layer == nullptr) return;
    MainGameManager* game = MainGameManager::getInstance();
    PlayerManager* players = PlayerManager::getInstance();
    auto inHand = [players](int index) {
        const Player* p = players->getPlayerData(index);
        return p != nullptr && p->getPlayerInDesk() && p->getPlayerState() >= 0;
    };

    int start = game->getPlayerIndex(game->getSmallBlindPosition());
    if (start < 0) start = 0;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        // Wraps past the last index to 0, so the order runs once around the table from the small
        // blind, leaving out those not in the hand.
        const int index = (start + i) % PlayerManager::kPlayerCount;
        if (inHand(index)) order_.push_back(index);
    }
    count_ = static_cast<int>(order_.size());
    if (count_ == 0) {
        ENGINE_LOG_INFO("TABLE", "dealing: nobody in the hand");
        return;
    }

    // One stack: the second round's cards at the bottom, the first round's on
    // top; each card 1 point right of and above the one below it.
    const engine::Vec2 base(area.getMinX() + area.size.width * 0.47f, area.getMinY() + area.size.height * 0.5f);
    std::vector<engine::RefPtr<PokerNode>> stack;
    for (int i = 0; i < 2 * count_; ++i) {
        auto card = PokerNode::create(game->getPokerBackID());
        card->setScale(DEAL_SCALE);
        card->showPokerBack();
        card->setPosition(base.x + static_cast<float>(i), base.y + static_cast<float>(i));
        layer->addChild(engine::RefPtr<engine::Node>(card.get()));
        stack.push_back(card);
        // This list, unlike the two round lists, survives clearDealing, so the raw pointers in the
        // flight callbacks stay valid.
        onScreen_.push_back(card);
    }
    // Dealt from the top: first round from the last card down, then the second.
    for (int k = 0; k < count_; ++k) firstRound_.push_back(stack[static_cast<size_t>(2 * count_ - 1 - k)]);
    // With three players the stack is 0 to 5 from the bottom: the first round takes 5, 4, 3 and
    // the second 2, 1, 0.
    for (int k = 0; k < count_; ++k) secondRound_.push_back(stack[static_cast<size_t>(count_ - 1 - k)]);

    TableViews* views = game->getTableViews();
    const uint64_t generation = generation_;
    const uint64_t hand = game->getHandTag();
    for (int round = 0; round < 2; ++round) {
        auto& cards = round == 0 ? firstRound_ : secondRound_;
        for (int k = 0; k < count_; ++k) {
            PokerNode* card = cards[static_cast<size_t>(k)].get();
            const int index = order_[static_cast<size_t>(k)];
            // With three players the second player's cards start after 1 and 1 * 3 + 1 = 4 steps,
            // so the second round follows the first without a pause.
            const float delay = static_cast<float>(round * count_ + k) * DEAL_STEP;
            card->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay),
                engine::CallFunc::create([] { AudioManager::getInstance()->playSound(SoundConstants::DEALING); }),
                engine::MoveTo::create(DEAL_FLIGHT, views->seatCardPlace(index, round)),
                engine::CallFunc::create([this, card, index, round, generation, hand] {
                    cardLanded(card, index, round, generation, hand);
                })));
        }
    }
}

void DealingController::cardLanded(PokerNode* card, int index, int which, uint64_t generation, uint64_t hand) {
    // The list and the parent may hold the last references, and the card is still used after
    // leaving the list.
    engine::RefPtr<PokerNode> keep(card);
    onScreen_.erase(std::remove(onScreen_.begin(), onScreen_.end(), keep), onScreen_.end());
    card->removeFromParent();
    if (generation != generation_) return;  // a deal that was cleared
    MainGameManager::getInstance()->getTableViews()->showSeatCard(index, which);
    // Only second-round landings are counted: each player gets one, so count_ of them complete the
    // deal.
    if (which == 0) return;
    ++landed_;
    if (landed_ < count_) return;
    // Cleared before the report, so a new deal started from inside that call is not wiped
    // afterwards.
    clearDealing();
    MainGameManager::getInstance()->dealingAllFinished(hand);
}

void DealingController::clearDealing() {
    // Cards in the air are not stopped here. They fly on and leave the screen on landing, but
    // their old generation keeps them from showing a seat card or being counted.
    ++generation_;
    firstRound_.clear();
    secondRound_.clear();
    order_.clear();
    count_ = 0;
    landed_ = 0;
}

void DealingController::quit() {
    clearDealing();
    for (auto& card : onScreen_) {
        // Stopping the flight also drops its landing callback, so cardLanded does not change
        // onScreen_ during this loop.
        card->stopAllActions();
        card->removeFromParent();
    }
    onScreen_.clear();
    stopAllActions();
}
