#pragma once
// What the hand flow asks of the table scene's views: the table layer and its
// dialogs, the seats (PlayerManager's seat operations) and the betting
// controls (BetController). The flow and the dealing and chip controllers
// talk to the scene only through this interface, so the scene can be
// replaced by a recording one in tests.
//
// The defaults forward the seat operations to PlayerManager and the betting
// controls to BetController; positions come from the seat views (or, while
// a seat has no view, from a fixed layout of the nine places on the 800 x 480
// table); the dialogs do nothing until the table layer provides them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"

class TableViews {
public:
    virtual ~TableViews() = default;

    // ---- layer ----
    // Builds the table layer (called when the flow has none).
    virtual engine::RefPtr<engine::Layer> createTableLayer();
    // Builds the seats and the betting controls on the new table layer.
    virtual void initTableViews(engine::Node* layer);
    // The table's inner area in layer space (the deck sits in its middle).
    virtual engine::Rect tableInnerArea() const;
    // Places in layer space: a seat's first (which 0) or second (1) card, its
    // bet stack, its hand-chip label; the pot icon; board card i.
    virtual engine::Vec2 seatCardPlace(int index, int which) const;
    virtual engine::Vec2 seatBetPlace(int index) const;
    virtual engine::Vec2 seatHandChipPlace(int index) const;
    virtual engine::Vec2 potIconPlace() const;
    virtual engine::Vec2 boardCardPlace(int i) const;
    // Background and card backs chosen by the small blind (1 to 6).
    virtual void setTableBackground(int /*backId*/) {}
    virtual void cleanUpLayer() {}

    // ---- dialogs and bars ----
    virtual void setGameOverDark(bool /*dark*/) {}
    virtual void hideInfoBar() {}
    virtual void showInfoBar(const std::string& /*text*/, engine::Color3B /*colour*/, float /*seconds*/) {}
    virtual void showNotice(const std::string& /*text*/, std::function<void()> /*onOk*/) {}
    // The bigger-desk notice: OK and later buttons.
    virtual void showSuitTableNotice(const std::string& /*text*/, std::function<void()> /*onOk*/) {}
    // The buy-in slider dialog: onBuy gets the slider fraction 0 to 1.
    virtual void showBuyInDialog(int64_t /*minimum*/, int64_t /*maximum*/, std::function<void(double)> /*onBuy*/,
                                 std::function<void()> /*onClose*/, std::function<void()> /*onShop*/) {}
    virtual bool isBuyInDialogOpen() const { return false; }
    virtual void closeBuyInDialog() {}
    // Any other dialog of the table layer open (it takes the back key).
    virtual bool isOtherDialogOpen() const { return false; }
    virtual void showExitDialog(const std::string& /*text*/, std::function<void()> /*onYes*/) {}
    // The reconnect notice: reconnect and no buttons.
    virtual void showReconnectNotice(const std::string& /*text*/, std::function<void()> /*onReconnect*/,
                                     std::function<void()> /*onNo*/) {}
    virtual void showLoading() {}
    virtual void hideLoading() {}
    virtual bool isLoadingShown() const { return false; }
    virtual void showSngResult(int32_t /*rank*/, int32_t /*bonus*/) {}
    virtual void showChampionshipScore(int32_t /*rank*/, int32_t /*score*/) {}
    virtual void showFestivalIcon(bool /*show*/) {}
    virtual void refreshGiftAndChatLists() {}
    virtual void refreshRecordView() {}

    // ---- seats ----
    virtual void initUserDataAndView();
    virtual void clearDataAndView();
    virtual void showPlayersInGame();
    virtual void showUserHands();
    virtual void playerQuit(int index);
    // A player back in a running hand: the local seat's cards face up at full size.
    virtual void showUserHandsAtOnce();
    // A dealt card has landed: the seat shows its first (0) or second (1) card back.
    virtual void showSeatCard(int index, int which);
    virtual void hideSeatBetStack(int index);
    // The seat's hand-chip label shows its record's hand chips.
    virtual void updateWinnerHandchip(int index);
    virtual void showDealerMarkers(int dealer, int smallBlind, int bigBlind);
    virtual void resetPlayerPokerBack(int backId);
    virtual void startPlayerCountDown(int index);
    virtual void stopCurPlayerCountDown();
    virtual void showNextCountDown(int index);
    virtual void updateCountDown(float dt);
    virtual void clearPlayerActions();
    virtual void showDown();
    virtual void showDownWithoutDelay();
    virtual void showNextWinner();
    virtual void setInServerSwitch();
    virtual void showPendingFriendRequests() {}
    // Stops the seats' running actions (card turns, win frames, countdown).
    virtual void stopSeatActions();
    // Frees the nine records (after this every record lookup answers nothing).
    virtual void quitSeats();

    // ---- betting controls ----
    virtual void showBetBtnsWaiting();
    virtual void initPrevious();
    virtual void playerRaise();
    virtual void quitBetting();
};
