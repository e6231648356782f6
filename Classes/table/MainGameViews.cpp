/*
 * Carries out the view calls of the game flow by passing them to the table layer, the seats or the
 * betting controls. The layer is looked up again on each call instead of being stored, so a
 * replaced or closed table leaves no stale pointer here. Without a layer, commands to it do
 * nothing and questions about its dialogs answer false. Places are computed from the seat views
 * and fall back to the TableViews defaults when a seat has no view.
 */
#include "table/MainGameViews.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "engine/Label.h"
#include "table/BetController.h"
#include "table/ChipNode.h"
#include "table/MainGameBuyinDialog.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MissionCollectManager.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"

MainGameViews* MainGameViews::getInstance() {
    static MainGameViews views;
    return &views;
}

// The cast also gives null when the current layer isn't a MainGameLayer, and callers treat that
// like having no table.
MainGameLayer* MainGameViews::layer() {
    return dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer());
}

engine::RefPtr<engine::Layer> MainGameViews::createTableLayer() { return MainGameLayer::create(); }

// The inner area's box is in the coordinates of its parent node.
engine::Rect MainGameViews::tableInnerArea() const {
    if (MainGameLayer* table = layer()) return table->getInnerArea()->getBoundingBox();
    return TableViews::tableInnerArea();
}

namespace {
// A point of seat `index`'s space in the layer's space.
engine::Vec2 inLayer(PlayerNode* seat, engine::Vec2 local) {
    // The transform goes one level up only, so the result is in layer space as long as the seats
    // are direct children of the layer. For an unscaled, unrotated seat with its origin at (100,
    // 50), the local point (10, 20) becomes (110, 70).
    return seat->getNodeToParentTransform().apply(local);
}
}  // namespace

engine::Vec2 MainGameViews::seatCardPlace(int index, int which) const {
    PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(index);
    if (!seat) return TableViews::seatCardPlace(index, which);
    return inLayer(seat, seat->getCardPlace(which));
}

engine::Vec2 MainGameViews::seatBetPlace(int index) const {
    PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(index);
    if (!seat) return TableViews::seatBetPlace(index);
    // The chip is positioned first because its position is read on the next line; otherwise a
    // place from an earlier layout could be returned. The method is const but does move the seat's
    // chip.
    seat->placeRoundChip();
    return inLayer(seat, seat->getRoundChip()->getPosition());
}

// The target is the stack label itself, so chips flying to a seat end at its number.
engine::Vec2 MainGameViews::seatHandChipPlace(int index) const {
    PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(index);
    if (!seat) return TableViews::seatHandChipPlace(index);
    return inLayer(seat, seat->getHandChipLabel()->getPosition());
}

// The board sits above the information bar, the pot above the board.
engine::Vec2 MainGameViews::potIconPlace() const { return engine::Vec2(400, 338); }

// Cards are 61 points apart: i = 0 gives x 278, i = 2 gives 400 and i = 4 gives 522, so a full
// board is centred under the pot. i isn't checked against a range.
engine::Vec2 MainGameViews::boardCardPlace(int i) const {
    return engine::Vec2(278.0f + 61.0f * static_cast<float>(i), 268.0f);
}

void MainGameViews::setTableBackground(int backId) {
    if (MainGameLayer* table = layer()) table->setGameBg(backId);
}

void MainGameViews::cleanUpLayer() {
    if (MainGameLayer* table = layer()) table->cleanUp();
}

void MainGameViews::showPendingFriendRequests() { MainGameManager::getInstance()->updateAddFriendRequests(); }

// Light again means newGameInit, so ending the dark state also runs whatever else the layer resets
// for a new game.
void MainGameViews::setGameOverDark(bool dark) {
    MainGameLayer* table = layer();
    if (!table) return;
    if (dark) table->showGameoverShadow();
    else table->newGameInit();
}

// Uses the same newGameInit call as setGameOverDark(false), so hiding the bar and ending the dark
// state can't be done separately through this class.
void MainGameViews::hideInfoBar() {
    if (MainGameLayer* table = layer()) table->newGameInit();
}

void MainGameViews::showInfoBar(const std::string& text, engine::Color3B colour, float seconds) {
    if (MainGameLayer* table = layer()) table->showGameInfoBar(text, colour, seconds);
}

// Without a layer the callback is dropped and never runs, so a caller must not depend on onOk to
// continue. The same holds for the other dialogs here.
void MainGameViews::showNotice(const std::string& text, std::function<void()> onOk) {
    if (MainGameLayer* table = layer()) table->showNotice(text, std::move(onOk));
}

void MainGameViews::showSuitTableNotice(const std::string& text, std::function<void()> onOk) {
    if (MainGameLayer* table = layer()) table->enterSuitTable(text, std::move(onOk));
}

void MainGameViews::showBuyInDialog(int64_t minimum, int64_t maximum, std::function<void(double)> onBuy,
                                    std::function<void()> onClose, std::function<void()> onShop) {
    MainGameLayer* table = layer();
    if (!table) return;
    const User* user = UserModel::getInstance()->getUser();
    // The dialog is opened before its actions are set. A missing user counts as having no money.
    table->showBuyInDialog(minimum, maximum, user ? user->getUserMoney() : 0);
    MainGameManager* game = MainGameManager::getInstance();
    // The first action turns the chosen percentage into chips through the game, so the dialog
    // holds no buy-in rule of its own. The lambda captures only the game pointer, not the layer or
    // the dialog.
    table->getBuyInDialog()->setActions({[game](double p) { return game->getBuyInChipByPercent(p); },
                                         std::move(onBuy), std::move(onClose), std::move(onShop)});
    // Comes last, when the actions are in place, so an amount looked up from here goes through
    // this game's conversion.
    table->getBuyInDialog()->setPercent(0);
}

bool MainGameViews::isBuyInDialogOpen() const {
    MainGameLayer* table = layer();
    return table && table->getBuyInDialog()->isOpen();
}

void MainGameViews::closeBuyInDialog() {
    if (MainGameLayer* table = layer()) table->getBuyInDialog()->close();
}

// Asks whether something besides the buy-in dialog is open. The buy-in dialog alone gives false,
// but a visible notice counts even when it lies over the buy-in dialog, which is why it is tested
// separately.
bool MainGameViews::isOtherDialogOpen() const {
    MainGameLayer* table = layer();
    if (!table) return false;
    const bool noticeUp = table->getNotification() && table->getNotification()->isVisible();
    return noticeUp || (table->isAnyDialogOpen() && !table->getBuyInDialog()->isOpen());
}

void MainGameViews::showExitDialog(const std::string& text, std::function<void()> onYes) {
    if (MainGameLayer* table = layer()) table->showExitDialog(text, std::move(onYes));
}

void MainGameViews::showReconnectNotice(const std::string& text, std::function<void()> onReconnect,
                                        std::function<void()> onNo) {
    if (MainGameLayer* table = layer()) table->showReconnectNotice(text, std::move(onReconnect), std::move(onNo));
}

void MainGameViews::showLoading() {
    if (MainGameLayer* table = layer()) table->showLoading();
}

void MainGameViews::hideLoading() {
    if (MainGameLayer* table = layer()) table->hideLoading();
}

// The shadow node may not exist yet, which counts as not loading.
bool MainGameViews::isLoadingShown() const {
    MainGameLayer* table = layer();
    return table && table->getLoadingShadow() && table->getLoadingShadow()->isVisible();
}

void MainGameViews::showSngResult(int32_t rank, int32_t bonus) {
    if (MainGameLayer* table = layer()) table->showSNGResDialog(rank, bonus);
}

void MainGameViews::showChampionshipScore(int32_t rank, int32_t score) {
    if (MainGameLayer* table = layer()) table->showSNGScoreDialog(rank, score);
}

void MainGameViews::refreshGiftAndChatLists() {
    if (MainGameLayer* table = layer()) table->refreshLists();
}

// Goes to the festival's own manager, not through the layer, so it depends on initCollect having
// created the bag.
void MainGameViews::showFestivalIcon(bool show) { MissionCollectManager::getInstance()->setBagVisible(show); }

void MainGameViews::refreshRecordView() {
    if (MainGameLayer* table = layer()) table->refreshRecord();
}

// ---- seats ----

void MainGameViews::showUserHandsAtOnce() { PlayerManager::getInstance()->showUserHandsAtOnce(); }

// A seat without a view is skipped, so a dealing loop can pass indices without checking them
// first.
void MainGameViews::showSeatCard(int index, int which) {
    if (PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(index)) seat->showCardBack(which);
}

void MainGameViews::hideSeatBetStack(int index) {
    if (PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(index)) seat->hideRoundChip();
}

void MainGameViews::updateWinnerHandchip(int index) { PlayerManager::getInstance()->updateWinnerHandchip(index); }

void MainGameViews::showDealerMarkers(int dealer, int smallBlind, int bigBlind) {
    PlayerManager::getInstance()->showDealerMarkers(dealer, smallBlind, bigBlind);
}

void MainGameViews::resetPlayerPokerBack(int backId) { PlayerManager::getInstance()->resetPlayerPokerBack(backId); }
void MainGameViews::startPlayerCountDown(int index) { PlayerManager::getInstance()->startPlayerCountDown(index); }
void MainGameViews::stopCurPlayerCountDown() { PlayerManager::getInstance()->stopCurPlayerCountDown(); }
void MainGameViews::showNextCountDown(int index) { PlayerManager::getInstance()->showNextCountDown(index); }
// The seat countdowns advance only through this call; dt is the time passed since the last one.
void MainGameViews::updateCountDown(float dt) { PlayerManager::getInstance()->update(dt); }
void MainGameViews::clearPlayerActions() { PlayerManager::getInstance()->clearPlayerActions(); }
void MainGameViews::showDown() { PlayerManager::getInstance()->showDown(); }
void MainGameViews::showDownWithoutDelay() { PlayerManager::getInstance()->showDownWithoutDelay(); }
void MainGameViews::showNextWinner() { PlayerManager::getInstance()->showNextWinner(); }
void MainGameViews::setInServerSwitch() { PlayerManager::getInstance()->setInServerSwitch(); }
void MainGameViews::stopSeatActions() {
    PlayerManager* seats = PlayerManager::getInstance();
    // Stopping the manager's actions first keeps a delayed step from starting new seat animations
    // while the seats are being stopped below.
    seats->stopAllActions();
    seats->stopCurPlayerCountDown();
    // The seats' own animations too: card flips, chip and frame effects.
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        if (PlayerNode* seat = seats->getPlayerNode(i)) seat->stopAnimations();
    }
}

// ---- betting ----

void MainGameViews::showBetBtnsWaiting() {
    // The buttons are shown first and then put into their waiting form; the second call works on
    // what the first has set up.
    BetController::getInstance()->showBetBtns();
    BetController::getInstance()->showBetBtnsWaiting();
}
void MainGameViews::initPrevious() { BetController::getInstance()->initPrevious(); }
void MainGameViews::playerRaise() { BetController::getInstance()->playerRaise(); }
void MainGameViews::quitBetting() { BetController::getInstance()->quit(); }
