/*
 * Keeps the player's figures in plain fields and uses two flags to tell screens that something
 * changed. The bulk setters for details and level raise userDetailChanged_, which stays up until
 * setUserDetailChanged(false) lowers it. setUserMoney raises moneyUpdated_, which userMoneyUpdated
 * lowers as it reports it. Setters of a single figure, such as setLevel, write their field and
 * raise neither flag.
 */
#pragma once
// The local player's record: identity, chips and coins, level and
// experience, career figures and a few flags. Owned by UserModel, replaced by
// a fresh one at every successful login. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "account/UserConstants.h"
#include "table/Poker.h"

// The bulk and money methods write the fields directly, so a subclass that overrides an accessor
// such as setUserName does not see the changes made by setUserInfoBase.
class User {
public:
    User() = default;
    virtual ~User() = default;

    virtual int64_t getUserID() const { return userID_; }
    virtual void setUserID(int64_t id) { userID_ = id; }
    virtual int64_t getSessionID() const { return sessionID_; }
    virtual void setSessionID(int64_t id) { sessionID_ = id; }
    virtual const std::string& getUserName() const { return userName_; }
    virtual void setUserName(const std::string& name) { userName_ = name; }
    // Empty: none; "h..." a picture URL; above 100 an uploaded picture; 0-6 built in.
    virtual const std::string& getIcon() const { return icon_; }
    virtual void setIcon(const std::string& icon) { icon_ = icon; }
    virtual const std::string& getFacebookID() const { return facebookID_; }
    virtual void setFacebookID(const std::string& id) { facebookID_ = id; }
    virtual int32_t getWinNum() const { return winNum_; }
    virtual void setWinNum(int32_t n) { winNum_ = n; }
    virtual int32_t getLoseNum() const { return loseNum_; }
    virtual void setLoseNum(int32_t n) { loseNum_ = n; }
    virtual int32_t getLevel() const { return level_; }
    virtual void setLevel(int32_t level) { level_ = level; }
    virtual int64_t getBiggestWin() const { return biggestWin_; }
    virtual void setBiggestWin(int64_t chips) { biggestWin_ = chips; }
    virtual int32_t getCurExp() const { return curExp_; }
    virtual void setCurExp(int32_t exp) { curExp_ = exp; }
    virtual int32_t getTotalExp() const { return totalExp_; }
    virtual void setTotalExp(int32_t exp) { totalExp_ = exp; }
    virtual int32_t getTournamentRank() const { return tournamentRank_; }
    virtual void setTournamentRank(int32_t rank) { tournamentRank_ = rank; }
    virtual int32_t getHonor() const { return honor_; }
    virtual void setHonor(int32_t honor) { honor_ = honor; }
    virtual int32_t getFriendCapacity() const { return friendCapacity_; }
    virtual void setFriendCapacity(int32_t capacity) { friendCapacity_ = capacity; }
    virtual bool getPurchased() const { return purchased_; }
    virtual void setPurchased(bool purchased) { purchased_ = purchased; }
    // UserModel's after-desk reply compares the new chip figure with this one to tell whether the
    // player left with more than before.
    virtual int64_t getMoneyBeforeJoin() const { return moneyBeforeJoin_; }
    virtual void setMoneyBeforeJoin(int64_t money) { moneyBeforeJoin_ = money; }
    // Reading does not lower this flag, unlike userMoneyUpdated.
    virtual bool getUserDetailChanged() const { return userDetailChanged_; }
    virtual void setUserDetailChanged(bool changed) { userDetailChanged_ = changed; }
    virtual int32_t getZrCoin() const { return zrCoin_; }
    virtual void setZrCoin(int32_t coins) { zrCoin_ = coins; }

    void userLoginSuccess(int64_t userID, int64_t sessionID) {
        userID_ = userID;
        sessionID_ = sessionID;
    }
    // Raises no flag, so a screen that watches userDetailChanged_ does not learn of a new name or
    // icon from here.
    void setUserInfoBase(const std::string& name, const std::string& icon) {
        userName_ = name;
        icon_ = icon;
    }

    // Replaces the best hand, skipping cards with number <= 0 and a negative
    // type; raises the user-detail-changed flag.
    void setUserInfoDetail(int32_t winNum, int32_t loseNum, int32_t level, int64_t biggestWin, int32_t curExp,
                           int32_t totalExp, const std::vector<Poker>& bestHand);
    // Raises the user-detail-changed flag.
    void setUserLevelInfo(int32_t level, int32_t curExp, int32_t totalExp);

    // Raises the money-updated flag.
    void setUserMoney(int64_t money) {
        userMoney_ = money;
        moneyUpdated_ = true;
    }
    // Leaves the flag alone: the caller animates the change itself.
    void setUserMoneyWithAnimation(int64_t money) { userMoney_ = money; }
    int64_t getUserMoney() const { return userMoney_; }
    // The money-updated flag, cleared by reading it.
    bool userMoneyUpdated() {
        // The old value is copied before the flag is cleared. After one setUserMoney the first
        // call returns true and the next false, so two screens polling this would take the signal
        // from each other.
        const bool updated = moneyUpdated_;
        moneyUpdated_ = false;
        return updated;
    }

    // The reference points into this record: setUserInfoDetail changes the list under it, and it
    // dangles once UserModel::initUser replaces the record.
    const std::vector<Poker>& getBestHand() const { return bestHand_; }

private:
    // Both ids hold -1 until a login or a setter stores real ones.
    int64_t userID_ = -1;
    int64_t sessionID_ = -1;
    std::string userName_ = Constants::DEFAULT_USER_NAME;
    std::string icon_ = Constants::DEFAULT_ICON;
    std::string facebookID_;
    int32_t winNum_ = 0;
    int32_t loseNum_ = 0;
    int32_t level_ = 0;
    int64_t biggestWin_ = 0;
    int32_t curExp_ = 0;
    int32_t totalExp_ = 0;
    int32_t tournamentRank_ = 0;
    int32_t honor_ = 0;
    int32_t friendCapacity_ = 0;
    bool purchased_ = false;
    int64_t moneyBeforeJoin_ = 0;
    bool userDetailChanged_ = false;
    int32_t zrCoin_ = 0;
    int64_t userMoney_ = 0;
    bool moneyUpdated_ = false;
    // May hold fewer cards than were passed in, since setUserInfoDetail leaves out the blank ones.
    std::vector<Poker> bestHand_;
};
