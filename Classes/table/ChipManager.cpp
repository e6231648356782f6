/*
 * Moves chip views between the seats and the pot and keeps the pot's icon and amount up to date.
 * Collecting goes from showCollectChipAnimation through a delay to startCollecting, and from the
 * last landing to collectedOne; paying goes from showWinChipAnimation to one paidOne per flight.
 * Both end with a call into MainGameManager. A callback can outlive the run that started it, so
 * collectRun_ and winRun_ are counted up at each start and in quit, and a callback whose number no
 * longer matches does not report.
 */
#include "table/ChipManager.h"

#include <algorithm>
#include <cmath>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Actions.h"
#include "table/ChipMath.h"
#include "table/DelayedCall.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"
#include "table/TableViews.h"

namespace {

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

ChipManager* ChipManager::getInstance() {
    static ChipManager* instance = engine::adoptRef(new ChipManager()).leak();
    return instance;
}

void ChipManager::initChips(engine::Node* layer) {
    // Any earlier pot and flights go first, so a second call does not leave two pots on screen.
    // With a null layer the manager then stays without views.
    quit();
    collectionOver_ = true;
    if (layer == nullptr) return;
    pot_ = engine::Node::create();
    pot_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pot_->setContentSize(engine::Size(140, 30));
    pot_->setPosition(MainGameManager::getInstance()->getTableViews()->potIconPlace());
    auto background = engine::Sprite::create(TextureConstants::single_imgs::table::POT_BG, engine::Size(140, 30));
    background->setPosition(70, 15);
    potIcon_ = engine::Sprite::create(ChipNode::chipIconName(1), engine::Size(36, 36));
    potIcon_->setScale(ChipNode::ICON_SCALE);
    potIcon_->setPosition(15, 15);
    potLabel_ = engine::Label::create("$0", "", 16);
    potLabel_->setPosition(80, 15);
    pot_->addChild(background);
    pot_->addChild(engine::RefPtr<engine::Node>(potIcon_.get()));
    pot_->addChild(engine::RefPtr<engine::Node>(potLabel_.get()));
    layer->addChild(pot_, 5);
    setTotalChip(0);
}

void ChipManager::quit() {
    stopAllActions();
    // The run numbers move on as well as the actions being stopped, so a callback that holds an
    // old number fails its check.
    ++collectRun_;
    ++winRun_;
    for (auto& view : flying_) {
        view->stopAllActions();
        view->removeFromParent();
    }
    flying_.clear();
    collecting_.clear();
    waitingBets_ = {};
    sent_ = arrived_ = winToArrive_ = 0;
    collectionOver_ = true;
    if (pot_) pot_->removeFromParent();
    pot_ = nullptr;
    potIcon_ = nullptr;
    potLabel_ = nullptr;
}

// The text and the icon id are stored even when there is no pot view, so the getters answer in
// either case.
void ChipManager::setTotalChip(int64_t amount) {
    potText_ = PokerUtil::getChipStrWithM(amount);
    potIconId_ = PokerUtil::getChipIconID(amount);
    if (potLabel_) potLabel_->setString(potText_);
    if (potIcon_) potIcon_->setTexture(ChipNode::chipIconName(potIconId_));
}

void ChipManager::updateTotalChipView() { setTotalChip(MainGameManager::getInstance()->getCurTotalChip()); }

void ChipManager::showCollectChipAnimation(engine::Node* layer) {
    collectionOver_ = false;
    const uint64_t run = ++collectRun_;
    const uint64_t hand = MainGameManager::getInstance()->getHandTag();
    PlayerManager* players = PlayerManager::getInstance();
    // Bets of an earlier collection that has not flown yet (a win right
    // after a round end) fly with this one: they are off the records already.
    if (waitingHand_ != hand) waitingBets_ = {};
    waitingHand_ = hand;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        const Player* p = players->getPlayerData(i);
        if (p != nullptr && p->getPlayerInDesk() && p->getPlayerRoundChip() > 0) {
            auto& bet = waitingBets_[static_cast<size_t>(i)];
            // Adds instead of assigning: 300 still waiting from the same hand and a new round bet
            // of 200 fly as one chip of 500.
            bet = chips::add(bet, p->getPlayerRoundChip());
        }
    }
    // Must follow the loop, which reads the amounts this call takes off the records.
    players->clearPlayerRoundChips();
    engine::RefPtr<engine::Node> keepLayer(layer);
    table_flow::runDelayed(this, COLLECT_DELAY, [this, keepLayer, run, hand] {
        if (run != collectRun_) return;  // a newer collection took the bets along, or leaving
        // Copied and emptied before the flight, so a collection started later does not send these
        // bets again.
        const SeatAmounts bets = waitingBets_;
        waitingBets_ = {};
        startCollecting(keepLayer.get(), hand, bets);
    });
}

void ChipManager::startCollecting(engine::Node* layer, uint64_t hand, const SeatAmounts& bets) {
    MainGameManager* game = MainGameManager::getInstance();
    TableViews* views = game->getTableViews();
    collecting_.clear();
    sent_ = arrived_ = 0;
    // For an older hand, or without a layer, the loop makes no views; the branch for sent_ == 0
    // then closes the collection, since no landing would do it.
    const bool current = hand == game->getHandTag();
    for (int i = 0; current && layer != nullptr && i < PlayerManager::kPlayerCount; ++i) {
        Player* p = PlayerManager::getInstance()->getPlayerData(i);
        const int64_t bet = bets[static_cast<size_t>(i)];
        if (p == nullptr || !p->getPlayerInDesk() || bet <= 0) continue;
        // A seat that has bet again in the next round keeps showing that bet.
        if (p->getPlayerRoundChip() <= 0) views->hideSeatBetStack(i);
        auto view = ChipNode::create(bet);
        view->setChipTextVisible(false);
        view->setPosition(views->seatBetPlace(i));
        layer->addChild(engine::RefPtr<engine::Node>(view.get()), 6);
        collecting_.push_back(view);
        flying_.push_back(view);
        ++sent_;
    }
    const uint64_t run = collectRun_;
    if (sent_ == 0) {
        collectedOne(run, hand);
        return;
    }
    const engine::Vec2 target = views->potIconPlace();
    for (auto& view : collecting_) {
        // A seat 350 points from the pot takes 350 / 1000 = 0.35 s, so nearer chips land first.
        const float seconds = distance(view->getPosition(), target) / COLLECT_SPEED;
        // The callback belongs to the view's own action, so a counted reference in it would make
        // the view keep itself alive; flying_ holds the view during the flight instead.
        ChipNode* raw = view.get();
        // Each chip leaves the screen when it lands, even when a newer
        // collection has started meanwhile; only the newest one reports.
        view->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, target),
                                                 engine::CallFunc::create([this, raw, run, hand] {
                                                     engine::RefPtr<ChipNode> keep(raw);
                                                     forget(raw);
                                                     if (run != collectRun_) return;
                                                     ++arrived_;
                                                     if (arrived_ >= sent_) collectedOne(run, hand);
                                                 })));
    }
}

void ChipManager::collectedOne(uint64_t run, uint64_t hand) {
    if (run != collectRun_) return;
    // The state is closed before the call below, so the flow already sees
    // collectingAnimationOver() as true and may start another collection from inside that call.
    collecting_.clear();
    collectionOver_ = true;
    MainGameManager::getInstance()->collectChipsFinished(hand);
}

void ChipManager::showWinChipAnimation(const std::vector<int>& indexes, engine::Node* layer) {
    AudioManager::getInstance()->playSound(SoundConstants::COINS_WIN);
    MainGameManager* game = MainGameManager::getInstance();
    TableViews* views = game->getTableViews();
    const uint64_t run = ++winRun_;
    const uint64_t hand = game->getHandTag();
    winToArrive_ = 0;
    const engine::Vec2 from = views->potIconPlace();
    std::vector<std::pair<engine::RefPtr<ChipNode>, int>> flights;
    for (int index : indexes) {
        Player* p = PlayerManager::getInstance()->getPlayerData(index);
        if (p == nullptr || layer == nullptr) continue;
        const int64_t win = p->getWinChipReal();
        auto view = ChipNode::create(win);
        view->setChipTextVisible(true);
        view->setChipTextWhite(true);
        view->setPosition(from);
        layer->addChild(engine::RefPtr<engine::Node>(view.get()), 6);
        flying_.push_back(view);
        // Each win leaves the shown pot when its chip is created, not when it lands: from 1000,
        // wins of 600 and 400 show 400 and then 0.
        game->setCurTotalChip(chips::sub(game->getCurTotalChip(), win));
        updateTotalChipView();
        flights.emplace_back(view, index);
    }
    winToArrive_ = static_cast<int>(flights.size());
    if (flights.empty()) {
        // Without flights no paidOne will run, so this delayed step reports the end. A newer win
        // run or quit changes winRun_ and silences it.
        table_flow::runDelayed(this, 0, [run, hand, this] {
            if (run == winRun_) MainGameManager::getInstance()->curWinCoinShowFinished(hand);
        });
        return;
    }
    for (auto& [view, index] : flights) {
        ChipNode* raw = view.get();
        const int seat = index;
        const float seconds = distance(from, views->seatHandChipPlace(index)) / WIN_SPEED;
        view->runAction(engine::Sequence::create(
            engine::MoveTo::create(seconds, views->seatHandChipPlace(index)),
            engine::CallFunc::create([this, raw, seat, run, hand] { paidOne(raw, seat, run, hand); })));
    }
}

void ChipManager::paidOne(ChipNode* view, int index, uint64_t run, uint64_t hand) {
    engine::RefPtr<ChipNode> keep(view);
    forget(view);
    MainGameManager* game = MainGameManager::getInstance();
    // The view has left the screen by now in every case; an outdated run or hand only loses its
    // effect on the seat and the flow.
    if (run != winRun_ || hand != game->getHandTag()) return;
    game->getTableViews()->updateWinnerHandchip(index);
    if (--winToArrive_ == 0) game->curWinCoinShowFinished(hand);
}

void ChipManager::forget(ChipNode* view) {
    // Keeps the view alive to the end of the function, as the list and the parent may hold the
    // last references to it. collecting_ is not touched here.
    engine::RefPtr<ChipNode> keep(view);
    flying_.erase(std::remove(flying_.begin(), flying_.end(), keep), flying_.end());
    view->removeFromParent();
}
