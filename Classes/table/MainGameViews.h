/*
 * Declares the table's implementation of the TableViews interface as a singleton without fields of
 * its own. Since the state stays in the layer, the seats and the betting controls, the table layer
 * can be exchanged without telling this class. The place methods answer even before the seats
 * exist, by using the base class.
 */
#pragma once
// The table scene as the hand flow sees it: MainGameManager's view calls
// carried out by the real table layer (MainGameLayer), the seats
// (PlayerManager) and the betting controls (BetController). Places come from
// the seat views, so flying cards and chips land where the seats draw them.
// Install with MainGameManager::setTableViews(MainGameViews::getInstance()).
#include "table/TableViews.h"

class MainGameLayer;

// The methods fall into three groups by their target: the layer with its dialogs, the seats, and
// the betting controls.
class MainGameViews : public TableViews {
public:
    static MainGameViews* getInstance();

    // The returned RefPtr owns the new layer. This class keeps no reference to it and later finds
    // it through MainGameManager.
    engine::RefPtr<engine::Layer> createTableLayer() override;
    engine::Rect tableInnerArea() const override;
    // The three seat places are in layer coordinates, not in those of the seat.
    engine::Vec2 seatCardPlace(int index, int which) const override;
    engine::Vec2 seatBetPlace(int index) const override;
    engine::Vec2 seatHandChipPlace(int index) const override;
    engine::Vec2 potIconPlace() const override;
    engine::Vec2 boardCardPlace(int i) const override;
    void setTableBackground(int backId) override;
    void cleanUpLayer() override;
    void showPendingFriendRequests() override;

    void setGameOverDark(bool dark) override;
    void hideInfoBar() override;
    void showInfoBar(const std::string& text, engine::Color3B colour, float seconds) override;
    void showNotice(const std::string& text, std::function<void()> onOk) override;
    void showSuitTableNotice(const std::string& text, std::function<void()> onOk) override;
    // onBuy receives the dialog's value as a double. All three callbacks are moved into the
    // dialog, or dropped when there is no layer.
    void showBuyInDialog(int64_t minimum, int64_t maximum, std::function<void(double)> onBuy,
                         std::function<void()> onClose, std::function<void()> onShop) override;
    bool isBuyInDialogOpen() const override;
    void closeBuyInDialog() override;
    // Leaves the buy-in dialog out; ask isBuyInDialogOpen for that one.
    bool isOtherDialogOpen() const override;
    void showExitDialog(const std::string& text, std::function<void()> onYes) override;
    void showReconnectNotice(const std::string& text, std::function<void()> onReconnect,
                             std::function<void()> onNo) override;
    void showLoading() override;
    void hideLoading() override;
    bool isLoadingShown() const override;
    void showSngResult(int32_t rank, int32_t bonus) override;
    void showChampionshipScore(int32_t rank, int32_t score) override;
    void refreshGiftAndChatLists() override;
    void showFestivalIcon(bool show) override;
    void refreshRecordView() override;

    void showUserHandsAtOnce() override;
    void showSeatCard(int index, int which) override;
    void hideSeatBetStack(int index) override;
    void updateWinnerHandchip(int index) override;
    void showDealerMarkers(int dealer, int smallBlind, int bigBlind) override;
    void resetPlayerPokerBack(int backId) override;
    void startPlayerCountDown(int index) override;
    void stopCurPlayerCountDown() override;
    void showNextCountDown(int index) override;
    void updateCountDown(float dt) override;
    void clearPlayerActions() override;
    void showDown() override;
    void showDownWithoutDelay() override;
    void showNextWinner() override;
    void setInServerSwitch() override;
    // Stops the manager's actions, the running countdown and each seat's own animations.
    void stopSeatActions() override;

    void showBetBtnsWaiting() override;
    void initPrevious() override;
    void playerRaise() override;
    void quitBetting() override;

private:
    // Private, so getInstance is the way to get the one object.
    MainGameViews() = default;
    // The live table layer, or null.
    static MainGameLayer* layer();
};
