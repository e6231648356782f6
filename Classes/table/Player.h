/*
 * Holds the data of one table seat: who sits there, the profile, the state of the current hand and
 * its result. Most of it is plain storage behind virtual accessors, which check nothing, so values
 * are kept exactly as given. Only a few methods do more: setWinInfo computes the net win and the
 * new stack, and setPlayerInfoDetail filters cards. An object is reused for successive players,
 * which is why the two reset methods matter.
 */
#pragma once
// One seat's data as the table screen shows it. Every field has a virtual
// getter and setter, in a fixed order. -1 marks an unset seat, state,
// action, rank or chip field.
//
// State: -1 not in the hand, >= 0 in it, exactly 1 in it and able to act.
// Action codes: 1 fold, 2 check, 3 call, 4 raise, 5 all in.
#include <cstdint>
#include <string>
#include <vector>

#include "account/UserConstants.h"
#include "table/Poker.h"

// Copyable, as it holds only values, strings and vectors. A freshly built object is an empty seat
// with no uid and the in-desk flag off.
class Player {
public:
    // Rows that survive clearAll start at 0 / false; the rest as clearAll leaves them.
    Player() { clearAll(); }
    // Virtual so that a subclass can be deleted through a Player pointer.
    virtual ~Player() = default;

    // Returns a reference to the field, which changes when the seat gets new data. Copy the text
    // if it must outlive that.
    virtual const std::string& getPlayerName() const { return playerName_; }
    virtual void setPlayerName(const std::string& value) { playerName_ = value; }
    virtual const std::string& getPlayerAvatar() const { return playerAvatar_; }
    virtual void setPlayerAvatar(const std::string& value) { playerAvatar_ = value; }
    virtual const std::string& getPlayerFBID() const { return playerFBID_; }
    virtual void setPlayerFBID(const std::string& value) { playerFBID_ = value; }
    virtual int32_t getPlayerTournamentRank() const { return playerTournamentRank_; }
    virtual void setPlayerTournamentRank(int32_t value) { playerTournamentRank_ = value; }
    virtual int32_t getPlayerHonor() const { return playerHonor_; }
    virtual void setPlayerHonor(int32_t value) { playerHonor_ = value; }
    virtual int32_t getPlayerLevel() const { return playerLevel_; }
    virtual void setPlayerLevel(int32_t value) { playerLevel_ = value; }
    virtual int32_t getPlayerTotalExp() const { return playerTotalExp_; }
    virtual void setPlayerTotalExp(int32_t value) { playerTotalExp_ = value; }
    virtual int32_t getPlayerCurExp() const { return playerCurExp_; }
    virtual void setPlayerCurExp(int32_t value) { playerCurExp_ = value; }
    virtual int32_t getPlayerCareerWin() const { return playerCareerWin_; }
    virtual void setPlayerCareerWin(int32_t value) { playerCareerWin_ = value; }
    virtual int32_t getPlayerCareerLose() const { return playerCareerLose_; }
    virtual void setPlayerCareerLose(int32_t value) { playerCareerLose_ = value; }
    virtual int64_t getPlayerBiggestWin() const { return playerBiggestWin_; }
    virtual void setPlayerBiggestWin(int64_t value) { playerBiggestWin_ = value; }
    // Identifies the person, while the seat only names a place. Code that remembers a player
    // across time should compare the uid, as the profile dialog does.
    virtual int64_t getPlayerUID() const { return playerUID_; }
    virtual void setPlayerUID(int64_t value) { playerUID_ = value; }
    virtual int32_t getPlayerSeat() const { return playerSeat_; }
    virtual void setPlayerSeat(int32_t value) { playerSeat_ = value; }
    // The stack. setWinInfo raises it by the net win, so the win must not be added again from
    // outside.
    virtual int64_t getPlayerHandChip() const { return playerHandChip_; }
    virtual void setPlayerHandChip(int64_t value) { playerHandChip_ = value; }
    virtual int32_t getPlayerState() const { return playerState_; }
    virtual void setPlayerState(int32_t value) { playerState_ = value; }
    // Kept apart from the stack: setting one doesn't adjust the other, so a bet has to update
    // both.
    virtual int64_t getPlayerRoundChip() const { return playerRoundChip_; }
    virtual void setPlayerRoundChip(int64_t value) { playerRoundChip_ = value; }
    virtual int32_t getPlayerAction() const { return playerAction_; }
    virtual void setPlayerAction(int32_t value) { playerAction_ = value; }
    // Stops a second friend request to the same player. It lasts across hands and is dropped by
    // clearAll.
    virtual bool getAddRequestSent() const { return addRequestSent_; }
    virtual void setAddRequestSent(bool value) { addRequestSent_ = value; }
    virtual int64_t getWinChipTotal() const { return winChipTotal_; }
    virtual void setWinChipTotal(int64_t value) { winChipTotal_ = value; }
    // The win after the fee. The setters don't keep total, fee and net win in step; only
    // setWinInfo derives this one from the other two.
    virtual int64_t getWinChipReal() const { return winChipReal_; }
    virtual void setWinChipReal(int64_t value) { winChipReal_ = value; }
    virtual int64_t getWinChipFee() const { return winChipFee_; }
    virtual void setWinChipFee(int64_t value) { winChipFee_ = value; }
    virtual int32_t getCurGameRank() const { return curGameRank_; }
    virtual void setCurGameRank(int32_t value) { curGameRank_ = value; }
    virtual int32_t getHandType() const { return handType_; }
    virtual void setHandType(int32_t value) { handType_ = value; }
    virtual int32_t getCardUsed() const { return cardUsed_; }
    // Stores the mask alone. The two flag lists are rebuilt in setWinInfo, so calling this by
    // itself leaves them as they were.
    virtual void setCardUsed(int32_t value) { cardUsed_ = value; }
    virtual bool getJoinShowdown() const { return joinShowdown_; }
    virtual void setJoinShowdown(bool value) { joinShowdown_ = value; }
    virtual bool getWinInfoShown() const { return winInfoShown_; }
    virtual void setWinInfoShown(bool value) { winInfoShown_ = value; }
    // Written by setDataAfterGame and not touched by either reset, so the value stays until the
    // next result arrives.
    virtual int32_t getWinFlag() const { return winFlag_; }
    virtual void setWinFlag(int32_t value) { winFlag_ = value; }
    virtual int64_t getUserMoney() const { return userMoney_; }
    virtual void setUserMoney(int64_t value) { userMoney_ = value; }
    // Returns a copy, so changing the result doesn't alter the seat's card; use setPlayerHand1 for
    // that.
    virtual Poker getPlayerHand1() const { return playerHand1_; }
    virtual void setPlayerHand1(const Poker& value) { playerHand1_ = value; }
    virtual Poker getPlayerHand2() const { return playerHand2_; }
    virtual void setPlayerHand2(const Poker& value) { playerHand2_ = value; }
    // Tells an occupied place from an empty one. Sending gifts and opening a profile both require
    // it, and clearInfoInGame turns it off.
    virtual bool getPlayerInDesk() const { return playerInDesk_; }
    virtual void setPlayerInDesk(bool value) { playerInDesk_ = value; }
    // True while the name and avatar are only the defaults, that is, after clearAll and before
    // setDataFromPhp.
    virtual bool getBasicInfoCleared() const { return basicInfoCleared_; }
    virtual void setBasicInfoCleared(bool value) { basicInfoCleared_ = value; }
    // Set when the local user reports this player. Neither reset changes it.
    virtual bool getIsAvatarReported() const { return isAvatarReported_; }
    virtual void setIsAvatarReported(bool value) { isAvatarReported_ = value; }

    // The values that come with a seat in play. Profile fields are untouched, so this can run
    // before or after setDataFromPhp.
    void setDataInGame(int64_t uid, int32_t seat, int64_t handChip, int32_t state, int64_t roundChip);
    // The last value is not used.
    void setDataInGame(int64_t uid, int32_t seat, int64_t handChip, int32_t state, int64_t roundChip, int64_t unused);
    // Also marks the basic info as loaded.
    void setDataFromPhp(const std::string& name, const std::string& avatar, const std::string& fbid,
                        int32_t tournamentRank, int32_t honor);
    // Keeps only the best-hand cards with num > 0 or type >= 0.
    void setPlayerInfoDetail(int32_t careerWin, int32_t careerLose, int32_t level, int64_t biggestWin, int32_t curExp,
                             int32_t totalExp, const std::vector<Poker>& bestHand);
    // Keeps every best-hand card as given.
    void setDataAfterGame(int32_t seat, int64_t userMoney, int32_t winFlag, int32_t level, int64_t biggestWin,
                          int32_t curExp, int32_t totalExp, int32_t honor, const std::vector<Poker>& bestHand);
    // Stores the win, adds the win after the fee to the stack and spreads the
    // card-used mask over the two flag lists: bits 1, 0 are the hole cards,
    // bits 6 to 2 the board from the first flop card to the river.
    void setWinInfo(int64_t winChipTotal, int64_t winChipFee, int32_t curGameRank, int32_t handType, int32_t cardUsed);

    // Resets the fields of the current hand.
    void clearInfoInGame();
    // clearInfoInGame, then identity and profile.
    void clearAll();

    // Either empty or two flags of 0 or 1, in the order bit 1, bit 0. It is empty when no win is
    // stored or the mask was 0.
    std::vector<int32_t> getHandUsed() const { return handUsed_; }
    // Either empty or five flags, the first flop card at index 0 and the river at index 4.
    // Returned by value, like the hole card flags.
    std::vector<int32_t> getCommunityCardUsed() const { return communityCardUsed_; }
    // Gives direct access to the stored list, so edits through it change the seat. The reference
    // must not be passed back into setPlayerInfoDetail, which empties the list first.
    std::vector<Poker>& getBestHand() { return bestHand_; }
    const std::vector<Poker>& getBestHand() const { return bestHand_; }

private:
    // The initial values below match what clearAll sets, so keep the two in step when changing a
    // default.
    std::string playerName_{Constants::DEFAULT_USER_NAME};
    std::string playerAvatar_;
    std::string playerFBID_;
    int32_t playerTournamentRank_{0};
    int32_t playerHonor_{0};
    int32_t playerLevel_{0};
    // Starts at -1 while the current experience starts at 0, so an unloaded total differs from a
    // real 0.
    int32_t playerTotalExp_{-1};
    int32_t playerCurExp_{0};
    int32_t playerCareerWin_{0};
    int32_t playerCareerLose_{0};
    int64_t playerBiggestWin_{0};
    int64_t playerUID_{-1};
    int32_t playerSeat_{-1};
    int64_t playerHandChip_{-1};
    int32_t playerState_{-1};
    int64_t playerRoundChip_{-1};
    int32_t playerAction_{-1};
    bool addRequestSent_{false};
    int64_t winChipTotal_{-1};
    int64_t winChipReal_{-1};
    int64_t winChipFee_{-1};
    int32_t curGameRank_{-1};
    int32_t handType_{-1};
    // 0 means that no card is marked.
    int32_t cardUsed_{0};
    bool joinShowdown_{false};
    bool winInfoShown_{false};
    // This and the money below are the result fields that clearAll leaves alone, so they need
    // their starting values here.
    int32_t winFlag_{0};
    int64_t userMoney_{0};
    Poker playerHand1_{};
    Poker playerHand2_{};
    bool playerInDesk_{false};
    bool basicInfoCleared_{true};
    // Initialised only here, since clearAll doesn't set it.
    bool isAvatarReported_{false};
    std::vector<int32_t> communityCardUsed_;
    std::vector<int32_t> handUsed_;
    // Filtered when it comes from the profile details and complete when it comes from a hand's
    // result, so its length can differ between the two.
    std::vector<Poker> bestHand_;
};
