/*
 * Fills and resets one seat's record. Data arrives in separate steps: the in-hand values, the
 * profile, the career details and the result of a hand. Two resets undo them: clearInfoInGame
 * between hands, and clearAll when the seat changes owner. The grouped methods write mostly
 * through the virtual setters, while the resets write the fields directly and bypass any override.
 */
#include "table/Player.h"

#include "table/ChipMath.h"

// Leaves the in-desk flag and the last action alone, so the flag must be set separately before the
// seat counts as occupied.
void Player::setDataInGame(int64_t uid, int32_t seat, int64_t handChip, int32_t state, int64_t roundChip) {
    setPlayerUID(uid);
    setPlayerSeat(seat);
    setPlayerHandChip(handChip);
    setPlayerState(state);
    setPlayerRoundChip(roundChip);
}

void Player::setDataInGame(int64_t uid, int32_t seat, int64_t handChip, int32_t state, int64_t roundChip, int64_t) {
    setDataInGame(uid, seat, handChip, state, roundChip);
}

void Player::setDataFromPhp(const std::string& name, const std::string& avatar, const std::string& fbid,
                            int32_t tournamentRank, int32_t honor) {
    setPlayerName(name);
    setPlayerAvatar(avatar);
    setPlayerFBID(fbid);
    setPlayerTournamentRank(tournamentRank);
    setPlayerHonor(honor);
    // Cleared once the profile values are in; clearAll raises it again.
    setBasicInfoCleared(false);
}

void Player::setPlayerInfoDetail(int32_t careerWin, int32_t careerLose, int32_t level, int64_t biggestWin,
                                 int32_t curExp, int32_t totalExp, const std::vector<Poker>& bestHand) {
    setPlayerCareerWin(careerWin);
    setPlayerCareerLose(careerLose);
    setPlayerLevel(level);
    setPlayerBiggestWin(biggestWin);
    setPlayerCurExp(curExp);
    setPlayerTotalExp(totalExp);
    // The old list is emptied before the copy, so the argument must not be this player's own
    // getBestHand() list.
    bestHand_.clear();
    for (const Poker& card : bestHand) {
        if (card.isKeptInBestHand()) bestHand_.push_back(card);
    }
}

void Player::setDataAfterGame(int32_t seat, int64_t userMoney, int32_t winFlag, int32_t level, int64_t biggestWin,
                              int32_t curExp, int32_t totalExp, int32_t honor, const std::vector<Poker>& bestHand) {
    setPlayerSeat(seat);
    setUserMoney(userMoney);
    setWinFlag(winFlag);
    setPlayerLevel(level);
    setPlayerBiggestWin(biggestWin);
    setPlayerCurExp(curExp);
    setPlayerTotalExp(totalExp);
    setPlayerHonor(honor);
    bestHand_ = bestHand;
}

void Player::setWinInfo(int64_t winChipTotal, int64_t winChipFee, int32_t curGameRank, int32_t handType,
                        int32_t cardUsed) {
    setWinChipTotal(winChipTotal);
    setWinChipFee(winChipFee);
    // A win of 1000 with a fee of 50 gives 950, and a stack of 4000 then becomes 4950.
    setWinChipReal(chips::sub(winChipTotal, winChipFee));
    setCurGameRank(curGameRank);
    setHandType(handType);
    setCardUsed(cardUsed);
    // Adds to the current stack, so the stack must be set beforehand, and a second call for the
    // same win would add it twice.
    setPlayerHandChip(chips::add(getPlayerHandChip(), getWinChipReal()));

    handUsed_.clear();
    communityCardUsed_.clear();
    // A mask of 0 leaves both lists empty instead of filled with zeros, so check their size before
    // indexing.
    if (cardUsed == 0) return;
    auto bit = [cardUsed](int n) { return (cardUsed >> n) & 1; };
    // Mask 93 is binary 1011101: the hole flags become {0, 1} and the board flags {1, 0, 1, 1, 1}.
    handUsed_ = {bit(1), bit(0)};
    communityCardUsed_ = {bit(6), bit(5), bit(4), bit(3), bit(2)};
}

// Keeps uid, seat, name, profile and best hand. The in-desk flag does drop, so the profile dialog
// treats the place as empty until it is set again.
void Player::clearInfoInGame() {
    playerHandChip_ = -1;
    playerState_ = -1;
    playerRoundChip_ = -1;
    playerAction_ = -1;
    winChipTotal_ = -1;
    winChipReal_ = -1;
    winChipFee_ = -1;
    curGameRank_ = -1;
    handType_ = -1;
    // 0 rather than -1, because this is a bit mask and -1 would mark every card as used.
    cardUsed_ = 0;
    joinShowdown_ = false;
    winInfoShown_ = false;
    playerHand1_ = Poker();
    playerHand2_ = Poker();
    playerInDesk_ = false;
    handUsed_.clear();
    communityCardUsed_.clear();
}

void Player::clearAll() {
    clearInfoInGame();
    playerName_ = Constants::DEFAULT_USER_NAME;
    playerAvatar_ = "";
    playerFBID_ = "";
    playerTournamentRank_ = 0;
    playerHonor_ = 0;
    playerLevel_ = 0;
    playerTotalExp_ = -1;
    playerCurExp_ = 0;
    playerCareerWin_ = 0;
    playerCareerLose_ = 0;
    playerBiggestWin_ = 0;
    playerUID_ = -1;
    playerSeat_ = -1;
    // Belongs to the person, not the hand, so a request can be sent to whoever sits here next.
    addRequestSent_ = false;
    basicInfoCleared_ = true;
    bestHand_.clear();
}
