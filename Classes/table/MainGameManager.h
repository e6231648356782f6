#pragma once
// Controller of the table scene. Every table message's handler calls it on
// the game thread; it keeps the desk's state, turns a server seat into a
// place on the screen and runs the visible course of a hand: dealing, turns,
// collecting bets, turning streets, showdown, paying the winners and what
// follows the hand. Animations chain through completion callbacks.
//
// Game modes: 0 normal nine seats, 1 normal five, 2 fast nine, 3 fast five,
// 4 sit-and-go, 5 championship, 6 private desk.
// Desk state (street): -1 not known, <= 0 no hand, 1 pre-flop, 2 flop,
// 3 turn, 4 river.
//
// Hands are tagged: every full desk state starts a new hand tag, and each
// completion callback carries the tag of the hand that started it. A callback
// of an older hand (its animation was left to finish on screen) is ignored.
//
// The table scene's views are reached through TableViews and the other areas'
// screens and models through TableLinks; both can be replaced (tests).
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameLayerSwitchObserver.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "table/Poker.h"

class Player;
class TableLinks;
class TableViews;

class MainGameManager : public engine::Node, public GameLayerSwitchObserver {
public:
    static MainGameManager* getInstance();
    ~MainGameManager() override = default;

    void update(float dt) override;
    engine::Layer* getLayer() override;
    void cleanLayer() override;

    // Desk state.
    virtual bool getGameOverShowFinished() const { return gameOverShowFinished_; }
    virtual void setGameOverShowFinished(bool value) { gameOverShowFinished_ = value; }
    virtual bool getIsGameOver() const { return isGameOver_; }
    virtual void setIsGameOver(bool value) { isGameOver_ = value; }
    virtual bool getInGame() const { return inGame_; }
    virtual void setInGame(bool value) { inGame_ = value; }
    virtual int32_t getCurRound() const { return curRound_; }
    virtual void setCurRound(int32_t value) { curRound_ = value; }
    virtual bool getAllPlayerAllIn() const { return allPlayerAllIn_; }
    virtual void setAllPlayerAllIn(bool value) { allPlayerAllIn_ = value; }
    virtual int32_t getCountDownTime() const { return countDownTime_; }
    virtual void setCountDownTime(int32_t value) { countDownTime_ = value; }
    virtual int32_t getSmallBlind() const { return smallBlind_; }
    virtual void setSmallBlind(int32_t value) { smallBlind_ = value; }
    virtual int32_t getCurHand() const { return curHand_; }
    virtual void setCurHand(int32_t value) { curHand_ = value; }
    virtual int32_t getDealerPosition() const { return dealerPosition_; }
    virtual void setDealerPosition(int32_t value) { dealerPosition_ = value; }
    virtual int32_t getSmallBlindPosition() const { return smallBlindPosition_; }
    virtual void setSmallBlindPosition(int32_t value) { smallBlindPosition_ = value; }
    virtual int32_t getBigBlindPosition() const { return bigBlindPosition_; }
    virtual void setBigBlindPosition(int32_t value) { bigBlindPosition_ = value; }
    virtual int32_t getDeskState() const { return deskState_; }
    virtual void setDeskState(int32_t value) { deskState_ = value; }
    virtual int32_t getNextPosition() const { return nextPosition_; }
    virtual void setNextPosition(int32_t value) { nextPosition_ = value; }
    virtual int64_t getMinRaise() const { return minRaise_; }
    virtual void setMinRaise(int64_t value) { minRaise_ = value; }
    virtual int64_t getCurTotalChip() const { return curTotalChip_; }
    virtual void setCurTotalChip(int64_t value) { curTotalChip_ = value; }
    virtual int64_t getCurRoundChip() const { return curRoundChip_; }
    virtual void setCurRoundChip(int64_t value) { curRoundChip_ = value; }
    virtual int32_t getDeskType() const { return deskType_; }
    virtual void setDeskType(int32_t value) { deskType_ = value; }
    virtual int32_t getGameMode() const { return gameMode_; }
    virtual void setGameMode(int32_t value) { gameMode_ = value; }
    virtual int32_t getDeskNum() const { return deskNum_; }
    virtual void setDeskNum(int32_t value) { deskNum_ = value; }
    virtual bool getNeedDealing() const { return needDealing_; }
    virtual void setNeedDealing(bool value) { needDealing_ = value; }
    virtual bool getCanRaise() const { return canRaise_; }
    virtual void setCanRaise(bool value) { canRaise_ = value; }
    virtual int32_t getSNGRank() const { return sngRank_; }
    virtual void setSNGRank(int32_t value) { sngRank_ = value; }
    virtual int32_t getSNGBonus() const { return sngBonus_; }
    virtual void setSNGBonus(int32_t value) { sngBonus_ = value; }
    virtual bool getSNGResReceived() const { return sngResReceived_; }
    virtual void setSNGResReceived(bool value) { sngResReceived_ = value; }
    virtual bool getConfigsUpdated() const { return configsUpdated_; }
    virtual void setConfigsUpdated(bool value) { configsUpdated_ = value; }
    virtual int32_t getLastForceCheckChipTime() const { return lastForceCheckChipTime_; }
    virtual void setLastForceCheckChipTime(int32_t value) { lastForceCheckChipTime_ = value; }
    virtual bool getIsSuitTable() const { return isSuitTable_; }
    virtual void setIsSuitTable(bool value) { isSuitTable_ = value; }

    // ---- collaborators ----
    // Null restores the defaults. The objects stay owned by the caller.
    void setTableViews(TableViews* views);
    TableViews* getTableViews() const;
    void setTableLinks(TableLinks* links);
    TableLinks* getTableLinks() const;

    // The table layer while the table scene is live (entered and not left), else null.
    engine::Layer* getTableLayer() const { return sceneLive_ ? layer_.get() : nullptr; }
    bool hasTableScene() const { return getTableLayer() != nullptr; }
    // The tag of the hand being played (a new one at every full desk state).
    uint64_t getHandTag() const { return handTag_; }

    // ---- desk model ----
    // Player index 0 to 8 for a server seat, or -1 (negative seat, or no
    // local record at index 4). Five-seat modes use places 4, 6, 7, 1, 2.
    int getPlayerIndex(int seat);
    // Stores the desk type and derives the game mode; a type outside every
    // range leaves the game mode as it was.
    void checkGameMode(int32_t deskType);
    bool isSngMode() const { return gameMode_ == 4 || gameMode_ == 5; }
    bool isPrivateMode() const { return gameMode_ == 6; }
    bool isChampionshipGame() const { return gameMode_ == 5; }
    // Card back 1 to 6, chosen by the small blind.
    int getPokerBackID() const { return pokerBackID_; }
    // Chooses the card back (and table background) for the current small
    // blind, unless it was already chosen for that blind.
    void resetBgByBlind();
    // Chips the local player has put into the current hand (usage reports).
    int64_t getCurGameCost() const { return curGameCost_; }
    // Sets the hand cost; never changed in game modes 4 and 5.
    void initGameCost(int64_t cost);
    // True when the last full desk state came from a desk other than the one before.
    bool isFirstInCurDesk() const { return firstInCurDesk_; }
    void setFirstInCurDesk(int32_t deskNum) { firstInCurDesk_ = deskNum != deskNum_; }
    int32_t getPendingFestivalItem() const { return pendingFestivalItem_; }

    // A new full desk state: posts "maingame_start", inGame true, the desk
    // values of a new hand, seats, pot, dealing and board reset.
    void clearGameInfo();
    // After leaving the table: desk and hand -1, inGame false, the background
    // and sit-and-go memories forgotten, keep-alive stopped.
    void clearData();

    // ---- entry and exit ----
    void startMainGame(GameLayerSwitchObserver* from);
    void exitMainGame();
    void norExit();
    void stopView();
    void clearAfterSceneChange();
    void mainToShop();
    void showExit();
    void exitToEnterSuitTable();
    // The back key on the table.
    void keyBackClicked();
    // The reconnect button of the network notice.
    void reconnectFromUser();

    // ---- message handlers' targets ----
    void mainGameInit();
    void holecardInfoReceived(const Poker& first, const Poker& second, int32_t seat);
    void nextPlayerInfoReceived();
    void userChipInfoReceived(int32_t oldRound, int32_t currentRound, int32_t seat, int64_t currentRoundChip);
    void deskDeltaReceived();
    void winInfoReceived();
    void playerQuitReceived(int32_t seat);
    void buyinBroadcastReceived(int64_t userID, int32_t seat, int64_t handChip);
    void sngResultReceived(int32_t event, int32_t bonus);
    void festivalCollectReceived(int32_t itemID);
    void msgBroadcastReceived(int64_t uid, int32_t seat, const std::string& msg);
    void giftBroadcastReceived(int64_t fromUid, int32_t fromSeat, int32_t toSeat, int32_t giftID);
    void joinDeskSuccess();
    void pingReceived(bool isInDesk);
    void serverErrorReceived(int32_t errorCode);
    // Quit reasons 0; 1, 5, 8, 9; 3; 4; 10.
    void enterSuitTable();
    void kickNoReason(int32_t deskNum, int32_t handNum, int64_t money);
    void kickReasonTimeOut(int32_t deskNum, int32_t handNum, int64_t money);
    void setInServerSwitch(int64_t money);
    void kickReasonTourOver(int64_t money);

    // ---- chat, gifts, the profile dialog and festival drops ----
    // Chat texts are cut to this many bytes, at a whole UTF-8 character.
    static constexpr size_t CHAT_MAX_BYTES = 200;
    static std::string limitChatText(const std::string& text);
    // Trimmed; sent and shown only when not empty and the table is in game.
    void sendChatMsg(const std::string& text);
    void setChatInputText(const std::string& text);
    // Opens the profile of a place and remembers it with the uid sitting there.
    void showPlayerInfo(int index);
    // The profile's player while that same uid (> 0) still sits there, else null.
    Player* getCurInfoPlayer();
    int getCurInfoIndex() const { return infoIndex_; }
    // False (nothing sent, nothing flies) without a target or the money for it.
    bool sendGiftToCurPlayer(int32_t giftId);
    bool sendGiftToAll(int32_t giftId);
    void addCurPlayer();
    // Once per table frame, when no friend-request dialog is open: the front
    // friend request, else the front acceptance (shown once), else - when no
    // invitation dialog is open - the front invitation, which becomes
    // GameModel's pending invitation and leaves the queue
    // (social/TableSocial.cpp).
    void updateAddFriendRequests();
    // The profile's add-friend button: not for the own place, a player
    // already asked, or a friend.
    bool canAddCurPlayer();
    void blockCurPlayer();
    void unblockCurPlayer();
    void reportCurPlayer();
    // Shows the remembered festival item flying to the bag, once.
    void showPendingFestivalItem();

    // ---- completion callbacks (with the tag of their hand) ----
    void dealingAllFinished(uint64_t hand);
    void collectChipsFinished(uint64_t hand);
    void flopCardsTurnFnished(uint64_t hand);
    void turnCardTurnFnished(uint64_t hand);
    void riverCardTurnFnished(uint64_t hand);
    void curWinCoinShowFinished(uint64_t hand);
    void userBetFinished();

    // ---- helpers for the other table controllers ----
    void showRoundInfo(const std::string& text, engine::Color3B colour, float seconds);
    void showPokerType(const std::string& text, engine::Color3B colour, float seconds);
    // Starts the chip flight of one winner group (player indexes).
    void showWinchipAnimation(const std::vector<int>& indexes);
    void showDeskNewState();
    void showGameoverShowdown();
    bool isShowdownStarted() const { return showdownStarted_; }
    int64_t getMinBuyin();
    int64_t getMaxBuyin();
    int64_t getBuyInChipByPercent(double percent);
    // Buys in at the table with the slider fraction.
    void addChip(double percent);
    // The highest desk type above the current one whose minimum buy-in the
    // user's money covers (the current type when none does).
    int32_t getSuitDeskType();

protected:
    MainGameManager() = default;

private:
    void gameoverShowFinished();
    void showBuyInDialog();
    void showNoticeBeforePlay();
    void forceCheckChipThrottled();
    void observeLayerNotifications();
    void forgetLayerNotifications();
    bool isCurrentHand(uint64_t hand, const char* callback) const;

    bool gameOverShowFinished_ = false;
    bool isGameOver_ = false;
    bool inGame_ = false;
    int32_t curRound_ = 0;
    bool allPlayerAllIn_ = false;
    int32_t countDownTime_ = 0;
    int32_t smallBlind_ = 0;
    int32_t curHand_ = -1;
    int32_t dealerPosition_ = 0;
    int32_t smallBlindPosition_ = 0;
    int32_t bigBlindPosition_ = 0;
    int32_t deskState_ = 0;
    int32_t nextPosition_ = 0;
    int64_t minRaise_ = 0;
    int64_t curTotalChip_ = 0;
    int64_t curRoundChip_ = 0;
    int32_t deskType_ = 0;
    int32_t gameMode_ = 0;
    int32_t deskNum_ = -1;
    bool needDealing_ = false;
    bool canRaise_ = false;
    int32_t sngRank_ = 0;
    int32_t sngBonus_ = 0;
    bool sngResReceived_ = false;
    bool configsUpdated_ = false;
    int32_t lastForceCheckChipTime_ = 0;
    bool isSuitTable_ = false;
    int pokerBackID_ = 1;
    int32_t bgSmallBlind_ = -1;         // small blind the background was chosen for
    int32_t sngAnnouncedBlind_ = -1;    // highest sit-and-go blind announced
    bool firstInCurDesk_ = false;
    int32_t pendingFestivalItem_ = -1;
    int infoIndex_ = -1;      // place shown in the profile dialog
    int64_t infoUid_ = -1;    // who sat there when it opened
    int64_t curGameCost_ = 0;

    engine::RefPtr<engine::Layer> layer_;
    bool sceneLive_ = false;
    bool observing_ = false;
    bool showdownStarted_ = false;
    uint64_t handTag_ = 0;
    TableViews* views_ = nullptr;
    TableLinks* links_ = nullptr;
};
