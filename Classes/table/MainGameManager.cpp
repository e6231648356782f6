/*
 * Drives a table visit from entry to exit. Server messages change the desk's fields and the player
 * records, then the views and the chip, board and dealing controllers are told to show the result.
 * Their animations report back with the tag of the hand they began in, and these callbacks lead
 * from collected chips to turned cards, to the next player's countdown and finally to the showdown
 * and the end-of-hand dialogs. Game data is kept up even without a live scene, while many drawing
 * steps first test hasTableScene. Leaving follows a fixed order: stop everything, slide away, then
 * clear the desk data.
 */
#include "table/MainGameManager.h"

#include "account/UserModel.h"
#include "app/RUtils.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "net/table/ModelBridge.h"
#include "net/table/RequestResponseManager.h"
#include "table/ChipManager.h"
#include "table/ChipMath.h"
#include "table/CommunityCardManager.h"
#include "table/DealingController.h"
#include "table/GameModel.h"
#include "table/MainGameViews.h"
#include "table/PlayerManager.h"
#include "table/TableLinks.h"
#include "table/TableViews.h"

namespace {

constexpr int kLocal = PlayerManager::kLocalIndex;

// String-table entries of the table's notices.
constexpr int kTextBlindNotice = 13;
constexpr int kTextDeskFull = 43;
constexpr int kTextNoSuchRoom = 44;
constexpr int kTextSuitTable = 48;
constexpr int kTextSureToLeave = 52;
constexpr int kTextNetworkProblem = 107;
constexpr int kTextWaitNextHand = 109;
constexpr int kTextReconnect = 144;
constexpr int kTextSngWelcome = 198;

// The chip check is sent at most once in this many seconds.
constexpr int32_t kChipCheckSeconds = 5;

const std::string& text(int n) { return RUtils::getInstance()->getString(n); }

Player* record(int index) { return PlayerManager::getInstance()->getPlayerData(index); }

User* localUser() { return UserModel::getInstance()->getUser(); }

// The real table screen unless a test installs other views.
TableViews* defaultViews() { return MainGameViews::getInstance(); }

// Made on first use and kept until the program ends, so the returned pointer can be held.
TableLinks* defaultLinks() {
    static TableLinks links;
    return &links;
}

// Fills the two %s of a string-table text.
std::string formatTwo(const std::string& pattern, const std::string& a, const std::string& b) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // "%s/%s" with "50" and "100" gives "50/100". A third %s or a lone percent sign is copied
        // as it stands, and a pattern with a single %s leaves out `b`. Inserted text is not
        // scanned again.
        if (used < 2 && pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += used == 0 ? a : b;
            ++used;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

MainGameManager* MainGameManager::getInstance() {
    // leak gives up the reference without releasing it, so the manager is never destroyed. The
    // many callbacks that capture `this` rely on that.
    static MainGameManager* instance = engine::adoptRef(new MainGameManager()).leak();
    return instance;
}

// A null pointer stands for the default, so passing null to setTableViews brings the real table
// screen back.
TableViews* MainGameManager::getTableViews() const { return views_ != nullptr ? views_ : defaultViews(); }
TableLinks* MainGameManager::getTableLinks() const { return links_ != nullptr ? links_ : defaultLinks(); }
void MainGameManager::setTableViews(TableViews* views) { views_ = views; }
void MainGameManager::setTableLinks(TableLinks* links) { links_ = links; }

// The tag rises in clearGameInfo and in stopView. An animation begun under tag 7 that ends after
// the next hand made it 8 is dropped here, so it cannot turn cards or start a showdown in the
// wrong hand.
bool MainGameManager::isCurrentHand(uint64_t hand, const char* callback) const {
    if (hand == handTag_) return true;
    ENGINE_LOG_DEBUG("TABLE", "%s of an earlier hand ignored", callback);
    return false;
}

// ---------------------------------------------------------------- desk model

int MainGameManager::getPlayerIndex(int seat) {
    // A negative seat means nobody, as after clearGameInfo; -1 is passed on as "no place".
    if (seat < 0) return -1;
    Player* local = record(kLocal);
    if (local == nullptr) return -1;
    // Seats are turned so that the local player always comes out at place 4, where d is 0. The
    // subtraction is done in 64 bits, so an odd seat number cannot overflow.
    const int64_t d = static_cast<int64_t>(seat) - local->getPlayerSeat();
    if (gameMode_ == 1 || gameMode_ == 3) {
        // The table is indexed by d + 4, and entries five apart are equal, which wraps the five
        // seats without a modulo. With the local player on seat 1, seat 4 has d 3 and entry 7,
        // place 1; a seat two lower than the local one reads entry 2, also place 1.
        static constexpr int kFiveSeatPlaces[9] = {6, 7, 1, 2, 4, 6, 7, 1, 2};
        const int64_t v = d + 4;
        // A seat beyond the desk (bad input) gets no place rather than a
        // phantom player at place 0.
        if (v < 0 || v > 8) return -1;
        return kFiveSeatPlaces[v];
    }
    // Nine places in a ring. With the local player on seat 7, seat 2 gives -1 and wraps to place
    // 8; with the local player on seat 1, seat 8 gives 11 and wraps to place 2.
    int64_t v = d + 4;
    if (v > 8) {
        v -= 9;
    } else if (v < 0) {
        v += 9;
    }
    // Only a seat beyond the desk's size (bad input) lands outside the places.
    return v >= 0 && v <= 8 ? static_cast<int>(v) : -1;
}

// Sorts the desk type into a mode by number range: 10150 gives mode 1, 11500 gives mode 6. A type
// that fits no range and is not the current championship leaves the former mode standing.
void MainGameManager::checkGameMode(int32_t deskType) {
    deskType_ = deskType;
    const int32_t championship = model_bridge::currentChampionshipId();
    if (deskType >= 10001 && deskType <= 10100) {
        gameMode_ = 0;
    } else if (deskType >= 10101 && deskType <= 10200) {
        gameMode_ = 1;
    } else if (deskType >= 10201 && deskType <= 10300) {
        gameMode_ = 2;
    } else if (deskType >= 10301 && deskType <= 10400) {
        gameMode_ = 3;
    } else if (deskType >= 11001 && deskType <= 12000) {
        gameMode_ = 6;
    } else if (deskType >= 12001 && deskType <= 12500) {
        gameMode_ = 4;
    } else if (championship > 0 && deskType == championship) {
        // Tested last, so an id that also lies in one of the ranges gets the range's mode.
        // Requiring an id above 0 keeps desk type 0 from matching when there is no championship.
        gameMode_ = 5;
    }
}

void MainGameManager::resetBgByBlind() {
    // The pictures are changed only when the blind differs from the one they were chosen for.
    // clearData sets that to -1, so the first hand of a visit chooses anew.
    if (smallBlind_ == bgSmallBlind_) return;
    const int32_t blind = smallBlind_;
    // Upper limits are inclusive: a blind of 500 still gives picture 2, while 501 gives picture 3.
    if (blind <= 50) {
        pokerBackID_ = 1;
    } else if (blind <= 500) {
        pokerBackID_ = 2;
    } else if (blind <= 5000) {
        pokerBackID_ = 3;
    } else if (blind <= 50000) {
        pokerBackID_ = 4;
    } else if (blind <= 500000) {
        pokerBackID_ = 5;
    } else {
        pokerBackID_ = 6;
    }
    bgSmallBlind_ = blind;
    if (!hasTableScene()) return;
    getTableViews()->setTableBackground(pokerBackID_);
    CommunityCardManager::getInstance()->resetPokerBack(pokerBackID_);
    getTableViews()->resetPlayerPokerBack(pokerBackID_);
}

void MainGameManager::initGameCost(int64_t cost) {
    // Sit-and-go chips are not counted as cost; userChipInfoReceived leaves them out in the same
    // way.
    if (isSngMode()) return;
    curGameCost_ = cost;
}

void MainGameManager::clearGameInfo() {
    engine::NotificationCenter::getInstance()->postNotification(Messages::MAINGAME_START);
    // Raised before the reset, so a callback still under way from the last hand no longer matches
    // and cannot act on the fresh fields.
    ++handTag_;
    showdownStarted_ = false;
    inGame_ = true;
    gameOverShowFinished_ = false;
    isGameOver_ = false;
    curRound_ = 0;
    allPlayerAllIn_ = false;
    countDownTime_ = -1;
    // Only the blind is reset, not bgSmallBlind_. If the next hand has the same blind,
    // resetBgByBlind finds nothing to change and the pictures stay.
    smallBlind_ = 0;
    dealerPosition_ = -1;
    smallBlindPosition_ = -1;
    deskState_ = -1;
    // Below 0 means nobody is to act; the countdown methods and the all-in test depend on it.
    nextPosition_ = -1;
    minRaise_ = 0;
    curTotalChip_ = 0;
    curRoundChip_ = 0;
    needDealing_ = false;
    canRaise_ = false;
    TableViews* views = getTableViews();
    // The records are cleared whether or not a scene shows them.
    views->clearDataAndView();
    CommunityCardManager::getInstance()->resetAllCards();
    DealingController::getInstance()->clearDealing();
    // From here on only the screen is touched, so a hand without a live scene stops after its data
    // is reset.
    if (!hasTableScene()) return;
    views->setGameOverDark(false);
    views->hideInfoBar();
    ChipManager::getInstance()->updateTotalChipView();
    views->showBetBtnsWaiting();
    views->initPrevious();
}

// Forgets the desk after a visit. With deskNum_ at -1 a late kick for the old desk no longer
// matches, and with inGame_ down later pings are treated as coming from outside the table.
void MainGameManager::clearData() {
    deskNum_ = -1;
    curHand_ = -1;
    inGame_ = false;
    bgSmallBlind_ = -1;
    // Below any real blind, so the first blind of the next sit-and-go is announced.
    sngAnnouncedBlind_ = -1;
    RequestResponseManager::getInstance()->stopKeepAlive();
}

// ---------------------------------------------------------------- entry and exit

engine::Layer* MainGameManager::getLayer() {
    // Built on the first request and handed out again afterwards. The layer has to come first,
    // because the seats, board cards and chips are all put into it.
    if (!layer_) {
        layer_ = getTableViews()->createTableLayer();
        sceneLive_ = true;
        getTableViews()->initTableViews(layer_.get());
        CommunityCardManager::getInstance()->initCards(layer_.get());
        ChipManager::getInstance()->initChips(layer_.get());
        observeLayerNotifications();
    }
    return layer_.get();
}

void MainGameManager::cleanLayer() {
    // Lets go of the layer that stopView left in place for the slide.
    layer_ = nullptr;
    sceneLive_ = false;
}

void MainGameManager::startMainGame(GameLayerSwitchObserver* from) {
    // inGame_ rises with the first clearGameInfo and falls in clearData, so a start during a
    // running game does nothing.
    if (inGame_) return;
    // A layer left from the last visit (still sliding out) is not reused.
    if (!sceneLive_) layer_ = nullptr;
    getLayer();
    scheduleUpdate();
    resume();
    getTableViews()->initUserDataAndView();
    getTableLinks()->readChatBlocksFromLocal();
    // Makes the first update after entry fill the gift and chat lists.
    configsUpdated_ = true;
    getTableViews()->showFestivalIcon(getTableLinks()->isFestivalRunning());
    getTableLinks()->slideToLayer(from, this, 1);
}

void MainGameManager::exitMainGame() {
    GameModel::getInstance()->quit();
    // The player leaves on his own, so the final money is not known yet. The kick methods set this
    // to true, since their message brought the amount with it.
    getTableLinks()->setQuitMoneyLoaded(false);
    norExit();
}

// The part of leaving shared with the kicks, which come straight here because no quit has to be
// sent for them. The mode is read before the desk data goes, and it decides whether the player
// returns to the championship or to the hall.
void MainGameManager::norExit() {
    stopView();
    if (gameMode_ == 5) {
        getTableLinks()->slideToChampionship(this, 2);
    } else {
        getTableLinks()->slideToHall(this, 2);
    }
    clearAfterSceneChange();
}

void MainGameManager::stopView() {
    unscheduleUpdate();
    // Everything that could still call back into the seats is stopped before
    // the records are freed: the flow's own delayed calls, the seat, chip,
    // board and dealing animations, chat bubbles, gift and festival flights.
    stopAllActions();
    // Stopping actions may not catch everything already under way; the new tag makes any late
    // completion callback fail isCurrentHand.
    ++handTag_;
    TableViews* views = getTableViews();
    views->stopCurPlayerCountDown();
    views->stopSeatActions();
    ChipManager::getInstance()->quit();
    CommunityCardManager::getInstance()->quit();
    DealingController::getInstance()->quit();
    getTableLinks()->stopChatAndGifts();
    views->quitSeats();
    views->quitBetting();
    getTableLinks()->clearRecords();
    getTableLinks()->saveChatBlocks();
    views->cleanUpLayer();
    // The observers open notices on this table, so they must not outlive the visit; the next
    // getLayer registers them again.
    forgetLayerNotifications();
    // Only the flag falls. The layer is still referenced while it slides out, and is dropped by
    // cleanLayer or by the next startMainGame.
    sceneLive_ = false;
}

void MainGameManager::clearAfterSceneChange() {
    clearData();
    getTableLinks()->loadUserInfoAfterGame();
}

// Takes the same steps as leaving for the hall, with the shop as the target whatever the mode.
void MainGameManager::mainToShop() {
    GameModel::getInstance()->quit();
    stopView();
    getTableLinks()->slideToShop(this, 1);
    clearAfterSceneChange();
}

void MainGameManager::showExit() {
    forceCheckChipThrottled();
    getTableViews()->showExitDialog(text(kTextSureToLeave), [this] { exitMainGame(); });
}

void MainGameManager::forceCheckChipThrottled() {
    const auto now = static_cast<int32_t>(engine::clock().wallMillis() / 1000);
    // The difference has to exceed 5: after a check at second 100, a call at 105 is dropped and
    // one at 106 is sent. Dropped calls do not move the stored time, so frequent asking cannot put
    // the check off for ever.
    if (now - lastForceCheckChipTime_ <= kChipCheckSeconds) return;
    GameModel::getInstance()->forceCheckChip();
    lastForceCheckChipTime_ = now;
}

// Starts a change of desk without leaving the screen: the quit is sent and the loading veil goes
// up. The flag makes the next "not in desk" ping ask for a new desk in pingReceived instead of
// leaving.
void MainGameManager::exitToEnterSuitTable() {
    forceCheckChipThrottled();
    GameModel::getInstance()->quit();
    getTableViews()->showLoading();
    isSuitTable_ = true;
}

void MainGameManager::keyBackClicked() {
    TableViews* views = getTableViews();
    // Order matters: loading swallows the key, an open buy-in dialog turns it into leaving, any
    // other dialog keeps the table as it is, and only a bare table asks the question.
    if (views->isLoadingShown()) return;
    if (views->isBuyInDialogOpen()) {
        // Closed first: leaving lets go of the layer the dialog is found on.
        views->closeBuyInDialog();
        exitMainGame();
        return;
    }
    if (views->isOtherDialogOpen()) return;
    showExit();
}

void MainGameManager::reconnectFromUser() {
    RequestResponseManager* connection = RequestResponseManager::getInstance();
    // The connection may have come back while the notice was open; then there is nothing left to
    // do.
    if (!connection->isConnected()) connection->reconnectFromUser();
}

void MainGameManager::observeLayerNotifications() {
    if (observing_) return;
    observing_ = true;
    auto* centre = engine::NotificationCenter::getInstance();
    // The address of the flag serves as the key, so forgetLayerNotifications can remove these
    // three observers at once without touching others registered under the manager itself.
    const void* key = &observing_;
    centre->addObserver(
        key,
        [this](engine::Ref*) {
            // The veil lies above the notice, so it has to go first or the player could not see
            // the text.
            getTableViews()->hideLoading();
            getTableViews()->showNotice(text(kTextNoSuchRoom), [this] { exitMainGame(); });
        },
        Messages::DESK_NOT_EXIST);
    centre->addObserver(
        key,
        [this](engine::Ref*) {
            getTableViews()->hideLoading();
            getTableViews()->showNotice(text(kTextDeskFull), [this] { exitMainGame(); });
        },
        Messages::DESK_FULL);
    centre->addObserver(
        key,
        [this](engine::Ref*) {
            TableViews* views = getTableViews();
            // A failed private join has no desk to come back to, so the only answer is to leave.
            // Lowering the flag also stops a later ping from sending the join again.
            if (getTableLinks()->isPrivateJoin()) {
                getTableLinks()->setPrivateJoin(false);
                views->hideLoading();
                views->showNotice(text(kTextNetworkProblem), [this] { exitMainGame(); });
                return;
            }
            views->showReconnectNotice(text(kTextReconnect), [this] { reconnectFromUser(); },
                                       [this] { exitMainGame(); });
        },
        Messages::MINA_CONNECT_ERROR);
}

void MainGameManager::forgetLayerNotifications() {
    if (!observing_) return;
    observing_ = false;
    engine::NotificationCenter::getInstance()->removeAllObservers(&observing_);
}

// ---------------------------------------------------------------- per frame

void MainGameManager::update(float dt) {
    TableViews* views = getTableViews();
    views->updateCountDown(dt);
    views->showPendingFriendRequests();
    if (configsUpdated_) {
        // Lowered before the refresh, so a change that comes in while the lists are rebuilt is
        // kept for the next frame. The record flag below works the same way.
        configsUpdated_ = false;
        views->refreshGiftAndChatLists();
    }
    if (getTableLinks()->getNeedUpdateRecord()) {
        getTableLinks()->setNeedUpdateRecord(false);
        views->refreshRecordView();
    }
}

// ---------------------------------------------------------------- full desk state

void MainGameManager::mainGameInit() {
    // Shows a complete desk state at once and needs the fields and records filled beforehand: the
    // blind picks the pictures, and the local state decides on the onlooker's deal.
    if (!hasTableScene()) return;
    TableViews* views = getTableViews();
    showNoticeBeforePlay();
    resetBgByBlind();
    views->showPlayersInGame();
    ChipManager::getInstance()->updateTotalChipView();
    Player* local = record(kLocal);
    // Nobody sends an onlooker hole cards, so its deal starts here.
    if (needDealing_ && deskState_ == 1 && local != nullptr && local->getPlayerState() == -1) {
        DealingController::getInstance()->startDealingAnimation(layer_.get(), views->tableInnerArea());
    }
    // Still -1 when no state has come since clearGameInfo; the positions would then place no
    // markers.
    if (deskState_ >= 0) {
        views->showDealerMarkers(getPlayerIndex(dealerPosition_), getPlayerIndex(smallBlindPosition_),
                                 getPlayerIndex(bigBlindPosition_));
    }
    getTableLinks()->randomSpecialOffer();
}

void MainGameManager::showNoticeBeforePlay() {
    Player* local = record(kLocal);
    if (local == nullptr) return;
    TableViews* views = getTableViews();
    // At most one notice is shown: a welcome in a sit-and-go that has not begun, the blinds while
    // one is running, or the request to wait for somebody who has just come to a normal desk in
    // mid-hand.
    if (deskState_ < 1 && isSngMode() && firstInCurDesk_) {
        views->showNotice(text(kTextSngWelcome), nullptr);
    } else if (deskState_ > 0 && isSngMode()) {
        // Only a higher blind is announced. After 50, further hands at 50 stay quiet and 100 is
        // shown once, as 100 and 200. The doubling is done in 64 bits so that a large blind cannot
        // overflow.
        if (smallBlind_ > sngAnnouncedBlind_) {
            sngAnnouncedBlind_ = smallBlind_;
            views->showNotice(formatTwo(text(kTextBlindNotice), PokerUtil::getChipStr(smallBlind_),
                                        PokerUtil::getChipStr(2 * static_cast<int64_t>(smallBlind_))),
                              nullptr);
        }
    } else if (local->getPlayerState() == -1 && deskState_ >= 1 && !isSngMode() && firstInCurDesk_) {
        views->showNotice(text(kTextWaitNextHand), nullptr);
    }
}

// ---------------------------------------------------------------- hand messages

void MainGameManager::holecardInfoReceived(const Poker& first, const Poker& second, int32_t seat) {
    if (!hasTableScene()) return;
    const int index = getPlayerIndex(seat);
    Player* player = record(index);
    if (player == nullptr) return;
    player->setPlayerHand1(first);
    player->setPlayerHand2(second);
    // Cards of another player mark him as part of the showdown. The local player's own cards start
    // the deal, or are laid out at once when no dealing is wanted.
    if (index != kLocal) {
        player->setJoinShowdown(true);
    } else if (needDealing_) {
        DealingController::getInstance()->startDealingAnimation(layer_.get(), getTableViews()->tableInnerArea());
    } else {
        getTableViews()->showUserHandsAtOnce();
    }
}

void MainGameManager::nextPlayerInfoReceived() {
    TableViews* views = getTableViews();
    views->stopCurPlayerCountDown();
    // The old countdown ends in any case; a new one starts only if somebody is to act.
    if (nextPosition_ >= 0) views->startPlayerCountDown(getPlayerIndex(nextPosition_));
}

// Runs from the card-turn callbacks, so the next player's countdown begins only once the new board
// card lies open.
void MainGameManager::showDeskNewState() {
    TableViews* views = getTableViews();
    views->clearPlayerActions();
    if (nextPosition_ >= 0) views->showNextCountDown(getPlayerIndex(nextPosition_));
}

void MainGameManager::userChipInfoReceived(int32_t oldRound, int32_t currentRound, int32_t seat,
                                           int64_t currentRoundChip) {
    // The first bet of a later round wipes the action marks left from the round before.
    if (oldRound < currentRound) getTableViews()->clearPlayerActions();
    const int index = getPlayerIndex(seat);
    if (index == kLocal) {
        Player* local = record(kLocal);
        if (local == nullptr || isSngMode()) return;
        // Only the increase is added: going from 100 to 250 in a round costs 150 more. This works
        // only while the record still holds the old amount, so the method has to run before the
        // record is updated.
        curGameCost_ = chips::add(curGameCost_, chips::sub(currentRoundChip, local->getPlayerRoundChip()));
    } else if (currentRoundChip > curRoundChip_) {
        getTableViews()->playerRaise();
    }
}

void MainGameManager::deskDeltaReceived() {
    // Nobody is to act although the desk state is 3 or less, so no more betting follows and the
    // remaining cards are turned one after another. Set before the scene test, because
    // winInfoReceived needs it too.
    if (nextPosition_ < 0 && deskState_ <= 3) allPlayerAllIn_ = true;
    if (!hasTableScene()) return;
    ChipManager::getInstance()->showCollectChipAnimation(layer_.get());
    getTableViews()->stopCurPlayerCountDown();
    getTableViews()->showBetBtnsWaiting();
}

void MainGameManager::winInfoReceived() {
    Player* local = record(kLocal);
    if (local != nullptr && local->getPlayerInDesk()) {
        // The net result of the hand: 500 won at a cost of 300 reports a gain of 200, and no win
        // reports a cost of 300. A break-even hand reports neither.
        const int64_t result = chips::sub(local->getWinChipReal() > 0 ? local->getWinChipReal() : 0, curGameCost_);
        if (result > 0) getTableLinks()->reportGain(result);
        if (result < 0) getTableLinks()->reportCost(-result);
    }
    // The result above is reported even after the game was left; money and table are touched only
    // during it.
    if (!inGame_) return;
    if (local != nullptr && local->getWinChipReal() > 0) {
        if (User* user = localUser()) user->setUserMoney(chips::add(user->getUserMoney(), local->getWinChipReal()));
    }
    // Raised before any animation is asked for, since collectChipsFinished and
    // riverCardTurnFnished look at it to decide on the showdown.
    isGameOver_ = true;
    int64_t pot = 0;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        Player* p = record(i);
        if (p != nullptr && p->getPlayerInDesk() && p->getPlayerState() >= 0 && p->getWinChipReal() > 0) {
            // The pot shown at the end is the sum of what the winners receive: two winners with
            // 300 and 200 give 500.
            pot = chips::add(pot, p->getWinChipReal());
        }
    }
    curTotalChip_ = pot;
    TableViews* views = getTableViews();
    views->stopCurPlayerCountDown();
    views->showBetBtnsWaiting();
    getTableLinks()->addHandResultToRecords();
    if (!hasTableScene()) return;
    ChipManager* chipManager = ChipManager::getInstance();
    chipManager->updateTotalChipView();
    if (nextPosition_ >= 0) chipManager->showCollectChipAnimation(layer_.get());
    const bool allTurned = CommunityCardManager::getInstance()->allCardsTurned();
    // Starts the showdown only if nothing is left that would do so later. Otherwise
    // collectChipsFinished does it once the chips have arrived, or in an all-in hand
    // riverCardTurnFnished after the last card.
    if ((!allPlayerAllIn_ && chipManager->collectingAnimationOver()) || (allPlayerAllIn_ && allTurned)) {
        showGameoverShowdown();
    }
}

void MainGameManager::playerQuitReceived(int32_t seat) {
    const int index = getPlayerIndex(seat);
    // The local player leaves through the exit and kick methods, never through this message.
    if (index < 0 || index == kLocal) return;
    getTableViews()->playerQuit(index);
}

void MainGameManager::buyinBroadcastReceived(int64_t userID, int32_t seat, int64_t handChip) {
    if (!inGame_) return;
    const int index = getPlayerIndex(seat);
    Player* player = record(index);
    if (player == nullptr) return;
    User* user = localUser();
    // Buying in moves chips from the account to the seat: 10000 less a buy-in of 2000 leaves 8000.
    // Both place and user id must match, so another player's buy-in does not reduce the local
    // money.
    if (index == kLocal && user != nullptr && userID == user->getUserID()) {
        user->setUserMoney(chips::sub(user->getUserMoney(), handChip));
    }
    player->setPlayerHandChip(handChip);
    getTableViews()->updateWinnerHandchip(index);
}

void MainGameManager::sngResultReceived(int32_t event, int32_t bonus) {
    // Only stored here; gameoverShowFinished shows it after the win animations, so the dialog does
    // not cover them.
    sngRank_ = event;
    sngBonus_ = bonus;
    sngResReceived_ = true;
}

// A private desk was joined: the seats of the desk left behind go, and the
// join is over, so a later "not in desk" ping no longer resends it.
void MainGameManager::joinDeskSuccess() {
    if (!isPrivateMode()) return;
    getTableViews()->hideLoading();
    PlayerManager::getInstance()->clearAllPlayers();
    getTableLinks()->setPrivateJoin(false);
}

// ---------------------------------------------------------------- completion callbacks

void MainGameManager::dealingAllFinished(uint64_t hand) {
    if (!isCurrentHand(hand, "dealingAllFinished")) return;
    getTableViews()->showUserHands();
}

void MainGameManager::collectChipsFinished(uint64_t hand) {
    if (!isCurrentHand(hand, "collectChipsFinished")) return;
    // The new board cards wait for the chips to be collected. When they lie open, one of the three
    // turn callbacks below carries the hand on.
    CommunityCardManager::getInstance()->showCardsWithAnimation();
    ChipManager::getInstance()->updateTotalChipView();
    // The round's bets left the records when the collection started; what
    // they hold now was bet in the next round and stays.
    if (isGameOver_ && !allPlayerAllIn_) showGameoverShowdown();
}

void MainGameManager::flopCardsTurnFnished(uint64_t hand) {
    if (!isCurrentHand(hand, "flopCardsTurnFnished")) return;
    // With all players all-in nobody needs a countdown, so the next card follows at once. The turn
    // card repeats this, and the chain ends at the river.
    if (allPlayerAllIn_) {
        CommunityCardManager::getInstance()->showCardsWithAnimation();
    } else {
        showDeskNewState();
    }
}

void MainGameManager::turnCardTurnFnished(uint64_t hand) {
    if (!isCurrentHand(hand, "turnCardTurnFnished")) return;
    if (allPlayerAllIn_) {
        CommunityCardManager::getInstance()->showCardsWithAnimation();
    } else {
        showDeskNewState();
    }
}

void MainGameManager::riverCardTurnFnished(uint64_t hand) {
    if (!isCurrentHand(hand, "riverCardTurnFnished")) return;
    if (allPlayerAllIn_) {
        // Without the winners yet, the win message starts the showdown itself.
        if (isGameOver_) showGameoverShowdown();
    } else {
        showDeskNewState();
    }
}

void MainGameManager::showGameoverShowdown() {
    // Reached from the win message, the chip collection and the river card. The first to come
    // wins, and the flag stays up until clearGameInfo starts the next hand.
    if (showdownStarted_ || !hasTableScene()) return;
    showdownStarted_ = true;
    TableViews* views = getTableViews();
    views->setGameOverDark(true);
    views->clearPlayerActions();
    if (allPlayerAllIn_) {
        views->showDownWithoutDelay();
    } else {
        views->showDown();
    }
}

void MainGameManager::showWinchipAnimation(const std::vector<int>& indexes) {
    if (!hasTableScene()) return;
    ChipManager::getInstance()->showWinChipAnimation(indexes, layer_.get());
}

void MainGameManager::curWinCoinShowFinished(uint64_t hand) {
    if (!isCurrentHand(hand, "curWinCoinShowFinished")) return;
    getTableViews()->showNextWinner();
    // While the flag is down, this callback goes no further than the next winner. It is lowered
    // straight after the test, so the steps at the end of the hand run once.
    if (!gameOverShowFinished_) return;
    gameOverShowFinished_ = false;
    Player* local = record(kLocal);
    // A bigger desk is offered only to a winner whose money now reaches a higher desk type. The
    // notice does not hold up the steps that follow.
    if (local != nullptr && local->getWinChipReal() > 0 && getSuitDeskType() != deskType_) {
        getTableViews()->showSuitTableNotice(text(kTextSuitTable), [this] { exitToEnterSuitTable(); });
    }
    gameoverShowFinished();
}

void MainGameManager::gameoverShowFinished() {
    Player* local = record(kLocal);
    if (local == nullptr) return;
    const int64_t chipsLeft = local->getPlayerHandChip();
    if (gameMode_ == 4 || gameMode_ == 5) {
        // A tournament result opens a dialog here only if one has arrived and the rank is 3 or
        // lower down; ranks 1 and 2 open nothing at this point.
        if (!sngResReceived_ || sngRank_ <= 2) return;
        sngResReceived_ = false;
        if (gameMode_ == 4) {
            getTableViews()->showSngResult(sngRank_, sngBonus_);
        } else {
            getTableViews()->showChampionshipScore(sngRank_, getTableLinks()->getChampionshipScore(sngRank_));
        }
        return;
    }
    // Chips left on the seat mean the player simply goes on to the next hand.
    if (chipsLeft != 0) return;
    const auto config = getTableLinks()->getDeskConfig(deskType_);
    User* user = localUser();
    // A broke player may buy in again if the account covers the minimum. With a minimum of 1000
    // and 800 in the account, or with no settings for the desk, he is taken to the hall and a
    // notification is left there.
    if (config && user != nullptr && user->getUserMoney() >= config->minBuyIn) {
        showBuyInDialog();
        return;
    }
    exitMainGame();
    getTableLinks()->addHallNotification(1);
}

void MainGameManager::userBetFinished() {
    getTableViews()->stopCurPlayerCountDown();
    getTableViews()->showBetBtnsWaiting();
}

// ---------------------------------------------------------------- buy-in and bigger desks

int64_t MainGameManager::getMinBuyin() {
    const auto config = getTableLinks()->getDeskConfig(deskType_);
    // A desk without settings counts as having no minimum.
    return config ? config->minBuyIn : 0;
}

int64_t MainGameManager::getMaxBuyin() {
    const auto config = getTableLinks()->getDeskConfig(deskType_);
    const User* user = localUser();
    const int64_t money = user != nullptr ? user->getUserMoney() : 0;
    // The limit is the smaller of the desk's maximum and the money: a maximum of 5000 gives 3000
    // to a player with 3000 and 5000 to one with 9000. A maximum of 0 means no limit.
    if (config && config->maxBuyIn > 0 && money >= config->maxBuyIn) return config->maxBuyIn;
    return money;
}

int64_t MainGameManager::getBuyInChipByPercent(double percent) {
    const int64_t minimum = getMinBuyin();
    const int64_t maximum = getMaxBuyin();
    // `percent` is a share from 0 to 1, not 0 to 100: between 1000 and 5000, 0.25 gives 2000. The
    // dialog and addChip both use this method, so the amount shown is the amount bought.
    return chips::add(minimum, chips::fromReal(static_cast<double>(chips::sub(maximum, minimum)) * percent));
}

void MainGameManager::addChip(double percent) { GameModel::getInstance()->buyIn(getBuyInChipByPercent(percent)); }

void MainGameManager::showBuyInDialog() {
    getTableViews()->showBuyInDialog(
        getMinBuyin(), getMaxBuyin(), [this](double p) { addChip(p); }, [this] { exitMainGame(); },
        [this] { mainToShop(); });
}

int32_t MainGameManager::getSuitDeskType() {
    const User* user = localUser();
    const int64_t money = user != nullptr ? user->getUserMoney() : 0;
    int32_t result = deskType_;
    // Climbs from the current type one number at a time and stops at the first that has no
    // settings or costs too much. With minimums of 100, 500 and 2000 and money of 800, the second
    // is chosen. The current type as result means there is nothing better to offer.
    for (int32_t type = deskType_ + 1;; ++type) {
        const auto config = getTableLinks()->getDeskConfig(type);
        if (!config || money < config->minBuyIn) break;
        result = type;
    }
    return result;
}

// ---------------------------------------------------------------- quit reasons, pings, errors

void MainGameManager::enterSuitTable() {
    // The flag is only read here; pingReceived lowers it when the join is really sent.
    if (isSuitTable_) {
        const User* user = localUser();
        getTableLinks()->joinDesk(getSuitDeskType(), user != nullptr ? user->getUserMoney() : 0);
    }
    // What was already put into the hand is reported as cost, whether or not a new desk follows.
    if (curGameCost_ > 0) getTableLinks()->reportCost(curGameCost_);
}

void MainGameManager::kickNoReason(int32_t deskNum, int32_t handNum, int64_t money) {
    // A kick for another desk or for an earlier hand is out of date: at hand 12, one for hand 11
    // is ignored and one for hand 12 or later is obeyed.
    if (deskNum != deskNum_ || handNum < curHand_) return;
    if (User* user = localUser()) user->setUserMoney(money);
    getTableLinks()->setQuitMoneyLoaded(true);
    norExit();
}

void MainGameManager::kickReasonTimeOut(int32_t deskNum, int32_t handNum, int64_t money) {
    // The same test as in kickNoReason, needed here because that method does not say whether it
    // acted, and an ignored kick must leave no notification. It also has to come first, since
    // leaving resets deskNum_.
    if (deskNum != deskNum_ || handNum < curHand_) return;
    kickNoReason(deskNum, handNum, money);
    getTableLinks()->addHallNotification(0);
}

void MainGameManager::setInServerSwitch(int64_t money) {
    // None of the modes that checkGameMode hands out, so checks for a particular mode fail from
    // now on and leaving leads to the hall.
    gameMode_ = -1;
    getTableViews()->setInServerSwitch();
    if (User* user = localUser()) user->setUserMoney(money);
}

void MainGameManager::kickReasonTourOver(int64_t money) {
    // Other modes ignore this message, even the sit-and-go mode 4.
    if (gameMode_ != 5) return;
    if (User* user = localUser()) user->setUserMoney(money);
    getTableLinks()->setQuitMoneyLoaded(true);
    norExit();
    getTableLinks()->addChampionshipNotification(3);
}

void MainGameManager::pingReceived(bool isInDesk) {
    if (isInDesk) return;
    TableLinks* links = getTableLinks();
    if (!inGame_) {
        // Outside a game the join request is repeated for as long as the connection is to be kept
        // alive.
        if (RequestResponseManager::getInstance()->needKeepAlive()) links->addJoinDeskRequest();
        return;
    }
    // During a game, "not in desk" can be expected: a private join is still pending, or the quit
    // for a bigger desk has gone through. In any other case the server no longer has the player,
    // and the table is left.
    if (links->isPrivateJoin()) {
        links->addJoinDeskRequest();
    } else if (isSuitTable_) {
        // Lowered so that the join is sent once; the change of desk is then over.
        isSuitTable_ = false;
        getTableViews()->hideLoading();
        links->addJoinDeskRequest();
    } else {
        exitMainGame();
    }
}

void MainGameManager::serverErrorReceived(int32_t errorCode) {
    RequestResponseManager* connection = RequestResponseManager::getInstance();
    // Done for each error code, unknown ones included, so no keep-alive goes on after a refusal.
    connection->stopKeepAlive();
    auto post = [](const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); };
    switch (errorCode) {
        case 20000:
        case 20001:
            // These two codes also pause the connection; the next group only posts the same
            // message.
            connection->onPause();
            post(Messages::SESSION_INVALID);
            break;
        case 20009:
        case 40001:
        case 40002:
            post(Messages::SESSION_INVALID);
            break;
        case 30002:
            // While a table layer is up, this reaches the observer set in
            // observeLayerNotifications, which shows the notice and then leaves.
            post(Messages::DESK_FULL);
            break;
        case 30004:
            post(Messages::WRONG_PASSWORD);
            break;
        case 30005:
            // A running game is left at once without a notice. In mode 6, or before the game has
            // begun, the message is posted so that the player is told first.
            if (inGame_ && gameMode_ != 6) {
                exitMainGame();
            } else {
                post(Messages::DESK_NOT_EXIST);
            }
            break;
        case 30006:
            post(Messages::TOUR_WRONG_TIME);
            break;
        case 50001:
            post(Messages::JOIN_DESK_FAIL);
            break;
        case 80002:
            post(Messages::SERVER_INVALID);
            break;
        default:
            ENGINE_LOG_INFO("TABLE", "server error %d", errorCode);
            break;
    }
}

// ---------------------------------------------------------------- information bar

void MainGameManager::showRoundInfo(const std::string& message, engine::Color3B colour, float seconds) {
    // During an all-in the cards follow each other without pause, so round texts are left out.
    // showPokerType has no such test and still shows its text.
    if (allPlayerAllIn_) return;
    getTableViews()->showInfoBar(message, colour, seconds);
}

void MainGameManager::showPokerType(const std::string& message, engine::Color3B colour, float seconds) {
    getTableViews()->showInfoBar(message, colour, seconds);
}
