/*
 * Connects the hand flow to the seat and betting singletons: most calls go straight on to
 * PlayerManager or BetController. Position queries first ask the seat's view and convert its point
 * into table layer space; if the view, the wanted part or the table layer is missing, they fall
 * back to a point worked out from a fixed seat layout. The seats and controls have to be built on
 * the current layer before the view positions can be used, while the fallback positions work at
 * any time.
 */
#include "table/TableViews.h"

#include "table/BetController.h"
#include "table/ChipNode.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"
#include "table/PokerNode.h"
#include "engine/Label.h"

namespace {

// Seat centres by player index (clockwise from the top right, 4 at the
// bottom centre) on the 800 x 480 design table, for seats without a view.
constexpr engine::Vec2 kSeatCentre[9] = {{530, 410}, {700, 340}, {700, 200}, {560, 90}, {400, 70},
                                         {240, 90},  {100, 200}, {100, 340}, {270, 410}};
constexpr engine::Vec2 kTableCentre{400, 250};

// An index outside 0 to 8 gives the table centre, so the array is not read out of bounds and
// callers still get a point on the table.
engine::Vec2 seatCentre(int index) { return index >= 0 && index < 9 ? kSeatCentre[index] : kTableCentre; }

// A point `share` of the way from the seat towards the table centre.
engine::Vec2 towardsCentre(int index, float share) {
    // Moves in a straight line: seat 4 at (400, 70) with share 0.35 gives y = 70 + 180 * 0.35 =
    // 133, so the point is (400, 133).
    const engine::Vec2 seat = seatCentre(index);
    return engine::Vec2(seat.x + (kTableCentre.x - seat.x) * share, seat.y + (kTableCentre.y - seat.y) * share);
}

PlayerManager* seats() { return PlayerManager::getInstance(); }

// A point of a seat view's space in the table layer's space.
bool inLayer(const engine::Node* node, engine::Vec2 local, engine::Vec2* out) {
    // The conversion goes through world space, so the node may sit at any depth below the layer.
    // On false, out is left untouched and the caller must use its fallback.
    const engine::Layer* layer = MainGameManager::getInstance()->getTableLayer();
    if (node == nullptr || layer == nullptr) return false;
    *out = layer->convertToNodeSpace(node->convertToWorldSpace(local));
    return true;
}

}  // namespace

engine::RefPtr<engine::Layer> TableViews::createTableLayer() {
    auto layer = engine::Layer::create();
    layer->setContentSize(engine::Size(800, 480));
    return layer;
}

void TableViews::initTableViews(engine::Node* layer) {
    // A table layer that builds its seats and controls itself is left as it is.
    const PlayerNode* seat = seats()->getPlayerNode(0);
    // Seat 0 stands for all seats: no view, or a view whose parent is another layer, means they
    // must be built here. A second call with the same layer therefore builds nothing. The betting
    // controls follow the same rule.
    if (seat == nullptr || seat->getParent() != layer) seats()->initPlayers(layer);
    const engine::Node* controls = BetController::getInstance()->getBetGroup();
    if (controls == nullptr || controls->getParent() != layer) BetController::getInstance()->initBetBtns(layer);
}

engine::Rect TableViews::tableInnerArea() const { return engine::Rect(100, 100, 600, 280); }

engine::Vec2 TableViews::seatCardPlace(int index, int which) const {
    engine::Vec2 at;
    // The arguments are evaluated before inLayer can test the view for null, so the card place
    // needs its own guard; the dummy point passed instead is not used.
    if (const PlayerNode* view = seats()->getPlayerNode(index); inLayer(view, view ? view->getCardPlace(which) : at, &at)) {
        return at;
    }
    const engine::Vec2 seat = seatCentre(index);
    // The two cards lie 24 apart around the seat centre: seat 4 gives (388, 78) and (412, 78).
    return engine::Vec2(seat.x + (which == 0 ? -12.0f : 12.0f), seat.y + 8.0f);
}

engine::Vec2 TableViews::seatBetPlace(int index) const {
    engine::Vec2 at;
    const PlayerNode* view = seats()->getPlayerNode(index);
    if (view != nullptr && view->getRoundChip() != nullptr) {
        const ChipNode* stack = view->getRoundChip();
        // The stack's position is given in its parent's space, so the parent, not the stack, is
        // the node to convert from.
        if (inLayer(stack->getParent(), stack->getPosition(), &at)) return at;
    }
    return towardsCentre(index, 0.35f);
}

engine::Vec2 TableViews::seatHandChipPlace(int index) const {
    engine::Vec2 at;
    const PlayerNode* view = seats()->getPlayerNode(index);
    if (view != nullptr && view->getHandChipLabel() != nullptr) {
        const engine::Node* label = view->getHandChipLabel();
        if (inLayer(label->getParent(), label->getPosition(), &at)) return at;
    }
    const engine::Vec2 seat = seatCentre(index);
    return engine::Vec2(seat.x, seat.y - 40.0f);
}

engine::Vec2 TableViews::potIconPlace() const { return engine::Vec2(400, 310); }

engine::Vec2 TableViews::boardCardPlace(int i) const {
    // Cards are 60 apart: card 0 is at x 280, card 2 at 400 in the middle of the table, and card 4
    // at 520.
    return engine::Vec2(280.0f + 60.0f * static_cast<float>(i), 240.0f);
}

void TableViews::initUserDataAndView() { seats()->initUserDataAndView(); }
void TableViews::clearDataAndView() { seats()->clearDataAndView(); }
void TableViews::showPlayersInGame() { seats()->showPlayersInGame(); }
void TableViews::showUserHands() { seats()->showUserHands(); }
void TableViews::showUserHandsAtOnce() { seats()->showUserHandsAtOnce(); }
void TableViews::playerQuit(int index) { seats()->playerQuit(index); }

void TableViews::showSeatCard(int index, int which) {
    if (PlayerNode* view = seats()->getPlayerNode(index)) view->showCardBack(which);
}

void TableViews::hideSeatBetStack(int index) {
    if (PlayerNode* view = seats()->getPlayerNode(index)) view->hideRoundChip();
}

void TableViews::updateWinnerHandchip(int index) { seats()->updateWinnerHandchip(index); }
void TableViews::showDealerMarkers(int dealer, int smallBlind, int bigBlind) {
    seats()->showDealerMarkers(dealer, smallBlind, bigBlind);
}
void TableViews::resetPlayerPokerBack(int backId) { seats()->resetPlayerPokerBack(backId); }
void TableViews::startPlayerCountDown(int index) { seats()->startPlayerCountDown(index); }
void TableViews::stopCurPlayerCountDown() { seats()->stopCurPlayerCountDown(); }
void TableViews::showNextCountDown(int index) { seats()->showNextCountDown(index); }
void TableViews::updateCountDown(float dt) { seats()->update(dt); }
void TableViews::clearPlayerActions() { seats()->clearPlayerActions(); }
void TableViews::showDown() { seats()->showDown(); }
void TableViews::showDownWithoutDelay() { seats()->showDownWithoutDelay(); }
void TableViews::showNextWinner() { seats()->showNextWinner(); }
void TableViews::setInServerSwitch() { seats()->setInServerSwitch(); }
// The countdown is ended through the manager first; then the manager, each seat view and each of
// its two cards get their own stop call. Places without a view or card are skipped, so this can
// run on a table that is only partly built.
void TableViews::stopSeatActions() {
    seats()->stopCurPlayerCountDown();
    seats()->stopAllActions();
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        if (PlayerNode* view = seats()->getPlayerNode(i)) {
            view->stopAllActions();
            for (int which = 0; which < 2; ++which) {
                if (PokerNode* card = view->getPokerNode(which)) card->stopAllActions();
            }
        }
    }
}
void TableViews::quitSeats() { seats()->quit(); }

void TableViews::showBetBtnsWaiting() { BetController::getInstance()->showBetBtnsWaiting(); }
void TableViews::initPrevious() { BetController::getInstance()->initPrevious(); }
void TableViews::playerRaise() { BetController::getInstance()->playerRaise(); }
void TableViews::quitBetting() { BetController::getInstance()->quit(); }
