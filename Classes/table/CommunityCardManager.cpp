/*
 * Holds the five board cards as records and as views, and turns them street by street. Other code
 * fills the records through getPokerData; showCardsWithAnimation then compares the number of
 * present cards with shownIndex_ and turns one street if there is more to show. shownIndex_ moves
 * only when the street's last flip is over, just before MainGameManager is told. Each street
 * carries the hand tag of its start, so the receiver can tell which hand it belongs to.
 */
#include "table/CommunityCardManager.h"

#include "app/RUtils.h"
#include "table/DelayedCall.h"
#include "table/MainGameManager.h"
#include "table/TableViews.h"

namespace {
// Information-bar texts of the streets, shown for 3 s in white.
constexpr float kRoundInfoSeconds = 3.0f;
constexpr engine::Color3B kRoundInfoColour(255, 255, 255);
constexpr int kFlopText = 58;
constexpr int kTurnText = 191;
constexpr int kRiverText = 150;
}  // namespace

CommunityCardManager* CommunityCardManager::getInstance() {
    static CommunityCardManager* instance = engine::adoptRef(new CommunityCardManager()).leak();
    return instance;
}

void CommunityCardManager::initCards(engine::Node* layer) {
    quit();
    // The records come before the layer check, so the card model works without views.
    for (auto& card : cards_) card = std::make_unique<Poker>();
    if (layer == nullptr) return;
    TableViews* views = MainGameManager::getInstance()->getTableViews();
    for (int i = 0; i < kCardCount; ++i) {
        auto view = PokerNode::create(MainGameManager::getInstance()->getPokerBackID());
        view->setPosition(views->boardCardPlace(i));
        view->setVisible(false);
        layer->addChild(engine::RefPtr<engine::Node>(view.get()), 3);
        views_[static_cast<size_t>(i)] = view;
    }
}

void CommunityCardManager::quit() {
    // The delayed flips and street reports run on this node, so they have to stop before the views
    // and records go.
    stopAllActions();
    for (auto& view : views_) {
        if (!view) continue;
        view->stopAllActions();
        view->removeFromParent();
        view = nullptr;
    }
    for (auto& card : cards_) card.reset();
    shownIndex_ = -1;
}

Poker* CommunityCardManager::getPokerData(int index) {
    if (index < 0 || index >= kCardCount) return nullptr;
    return cards_[static_cast<size_t>(index)].get();
}

PokerNode* CommunityCardManager::getPokerNode(int index) {
    if (index < 0 || index >= kCardCount) return nullptr;
    return views_[static_cast<size_t>(index)].get();
}

void CommunityCardManager::resetAllCards() {
    stopAllActions();
    for (auto& view : views_) {
        if (!view) continue;
        view->stopAllActions();
        view->setVisible(false);
        view->setNodeGray(255);
        // Copies the y scale to x, which undoes any sideways narrowing left by an animation
        // stopped above.
        view->setScaleX(view->getScaleY());
    }
    for (auto& card : cards_) {
        // Overwrites the record in place, so pointers from getPokerData stay valid here, unlike
        // after initCards or quit.
        if (card) *card = Poker();
    }
    shownIndex_ = -1;
}

void CommunityCardManager::resetPokerBack(int backId) {
    for (auto& view : views_) {
        if (view) view->setPokerBack(backId);
    }
}

void CommunityCardManager::showCardsWithoutAnimation() {
    for (int i = 0; i < kCardCount; ++i) {
        const Poker* card = getPokerData(i);
        if (!isPresent(card)) continue;
        if (PokerNode* view = getPokerNode(i)) {
            view->setPokerInfo(card->getType(), card->getNum());
            view->showPokerHand();
            view->setVisible(true);
        }
        // Counts up from the present value, so the index must be -1 at the start: three present
        // cards then give 2. A card counts even when it has no view.
        ++shownIndex_;
    }
}

int CommunityCardManager::getLastCardIndexToShow() {
    int present = 0;
    for (int i = 0; i < kCardCount; ++i) {
        if (isPresent(getPokerData(i))) ++present;
    }
    // Only the number of cards matters, so the result is a board index only if the records are
    // filled in order without gaps. Four cards give 3, none gives -1.
    return present - 1;
}

void CommunityCardManager::prepareFaceDown(int index) {
    const Poker* card = getPokerData(index);
    PokerNode* view = getPokerNode(index);
    if (card == nullptr || view == nullptr) return;
    // The face is set while the back is about to be shown, so the flip has the right card to
    // reveal.
    view->setPokerInfo(card->getType(), card->getNum());
    view->showPokerBack();
    view->setVisible(true);
}

void CommunityCardManager::flip(int index) {
    if (PokerNode* view = getPokerNode(index)) view->showFlipAnimation();
}

void CommunityCardManager::showCardsWithAnimation() {
    const int last = getLastCardIndexToShow();
    // One call turns one street: with five cards present and index 2 only the turn card flips, and
    // the river needs another call.
    if (shownIndex_ >= last) return;
    MainGameManager* game = MainGameManager::getInstance();
    const uint64_t hand = game->getHandTag();
    if (shownIndex_ < 0) {
        if (last < 2) return;  // a flop needs its three cards
        for (int i = 0; i < 3; ++i) prepareFaceDown(i);
        flip(0);
        // The delays all count from this call, not from each other: 0.6 s, 1.2 s and, for the
        // report, 1.8 s.
        table_flow::runDelayed(this, FLOP_FLIP_GAP, [this] { flip(1); });
        table_flow::runDelayed(this, 2 * FLOP_FLIP_GAP, [this] { flip(2); });
        table_flow::runDelayed(this, 3 * FLOP_FLIP_GAP, [this, hand] {
            // Set before the report, so a call of showCardsWithAnimation from inside it goes on to
            // the turn card and does not start the flop again.
            shownIndex_ = 2;
            MainGameManager::getInstance()->flopCardsTurnFnished(hand);
        });
        game->showRoundInfo(RUtils::getInstance()->getString(kFlopText), kRoundInfoColour, kRoundInfoSeconds);
        return;
    }
    // Any shown index short of the turn (0 to 2: cards shown at once to a
    // player joining mid-hand) turns the turn card; after it, the river.
    const int card = shownIndex_ < 3 ? 3 : 4;
    prepareFaceDown(card);
    flip(card);
    table_flow::runDelayed(this, PokerNode::FLIP_DURATION, [this, card, hand] {
        shownIndex_ = card;
        if (card == 3) {
            MainGameManager::getInstance()->turnCardTurnFnished(hand);
        } else {
            MainGameManager::getInstance()->riverCardTurnFnished(hand);
        }
    });
    game->showRoundInfo(RUtils::getInstance()->getString(card == 3 ? kTurnText : kRiverText), kRoundInfoColour,
                        kRoundInfoSeconds);
}

void CommunityCardManager::communityCardUsed(const std::vector<int32_t>& flags) {
    if (flags.empty()) return;
    // Stops at the shorter of the two lengths, so with three flags the turn and the river keep
    // their tint.
    for (int i = 0; i < kCardCount && i < static_cast<int>(flags.size()); ++i) {
        if (PokerNode* view = getPokerNode(i)) view->setNodeGray(flags[static_cast<size_t>(i)] == 1 ? 255 : 128);
    }
}
