/*
 * Bulk writers for the player's figures, which overwrite the stored values and then raise the
 * detail-changed flag.
 */
#include "account/User.h"

void User::setUserInfoDetail(int32_t winNum, int32_t loseNum, int32_t level, int64_t biggestWin, int32_t curExp,
                             int32_t totalExp, const std::vector<Poker>& bestHand) {
    winNum_ = winNum;
    loseNum_ = loseNum;
    level_ = level;
    biggestWin_ = biggestWin;
    curExp_ = curExp;
    totalExp_ = totalExp;
    bestHand_.clear();
    for (const Poker& card : bestHand) {
        // Both conditions must hold to drop a card: (number 0, type -1) goes, (0, 2) and (5, -1)
        // stay.
        if (card.getNum() <= 0 && card.getType() < 0) continue;
        bestHand_.push_back(card);
    }
    userDetailChanged_ = true;
}

void User::setUserLevelInfo(int32_t level, int32_t curExp, int32_t totalExp) {
    level_ = level;
    curExp_ = curExp;
    totalExp_ = totalExp;
    userDetailChanged_ = true;
}
