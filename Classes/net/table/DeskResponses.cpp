// The desk messages and the two per-player lists, which write the table
// model directly.
#include <string>

#include "account/UserModel.h"
#include "net/mina/IOBuffer.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/ServerDeskDeltaResponse.h"
#include "net/table/ServerDeskInfoResponse.h"
#include "net/table/ServerHoleCardResponse.h"
#include "net/table/ServerNextPlayerResponse.h"
#include "net/table/ServerUserChipResponse.h"
#include "net/table/ServerUserDataRefreshResponse.h"
#include "net/table/ServerUserFestivalCollect.h"
#include "net/table/ServerUserQuitDeskResponse.h"
#include "net/table/ServerWinInfoResponse.h"
#include "table/ChipMath.h"
#include "table/CommunityCardManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"

using std::to_string;

namespace {

// Both 70002 and 40002 carry this many type and number pairs whatever the round, so in 40002 the
// player count behind the cards sits at a fixed place.
constexpr int kBoardCards = 5;

// The two reads stay in separate statements because C++ does not fix the order in which function
// arguments are evaluated: Poker(buffer->get(), buffer->get()) could swap type and number.
Poker readCard(mina::IOBuffer* buffer) {
    const int32_t type = buffer->get();
    const int32_t num = buffer->get();
    return Poker(type, num);
}

// Checks for a read error before each card, so a short payload ends the loop early; the card
// during which the error arose is still in the list. A count of zero or less gives an empty list.
std::vector<Poker> readCards(mina::IOBuffer* buffer, int count) {
    std::vector<Poker> cards;
    for (int i = 0; i < count && !buffer->hasReadError(); ++i) cards.push_back(readCard(buffer));
    return cards;
}

// Writes card i into board slot i of the model. Slots past the end of the list keep what they
// held, and a slot without a record is skipped while the later ones are still filled.
void placeCommunityCards(const std::vector<Poker>& cards) {
    for (size_t i = 0; i < cards.size(); ++i) {
        Poker* record = CommunityCardManager::getInstance()->getPokerData(static_cast<int>(i));
        if (record == nullptr) continue;
        record->setType(cards[i].getType());
        record->setNum(cards[i].getNum());
    }
}

}  // namespace

// 17002
void ServerNextPlayerResponse::read(int length, mina::IOBuffer* buffer) {
    // Consumes the desk and hand, 8 bytes, which the check before dealInGLThreadAfterAuth relies
    // on. Without this call every field below would be read 8 bytes too early.
    AbstractDeskAuthResponse::read(length, buffer);
    currentRound_ = buffer->getInt();
    minRaise_ = buffer->getLong();
    currentRoundChip_ = buffer->getLong();
    nextPosition_ = buffer->get();
    canRaise_ = buffer->get();
}

std::string ServerNextPlayerResponse::toString() {
    return "ServerNextPlayerResponse [currentRound = " + to_string(currentRound_) + ",minRaise = " +
           to_string(minRaise_) + ",currentRoundChip = " + to_string(currentRoundChip_) +
           ",nextPosition = " + to_string(nextPosition_) + ",canRaise = " + to_string(canRaise_) + "]";
}

void ServerNextPlayerResponse::dealInGLThreadAfterAuth() {
    MainGameManager* game = MainGameManager::getInstance();
    game->setCurRound(currentRound_);
    game->setMinRaise(minRaise_);
    game->setCurRoundChip(currentRoundChip_);
    game->setNextPosition(nextPosition_);
    // Any value but 0 allows raising, so 1 and 2 both give true.
    game->setCanRaise(canRaise_ != 0);
    // Called last, so that it finds all five values of the new turn in place.
    game->nextPlayerInfoReceived();
}

// 20002
void ServerUserChipResponse::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    currentRound_ = buffer->getInt();
    oldRound_ = buffer->getInt();
    seat_ = buffer->get();
    action_ = buffer->get();
    currentRoundChip_ = buffer->getLong();
    currentHandChip_ = buffer->getLong();
}

std::string ServerUserChipResponse::toString() {
    return "ServerUserChipResponse [currentRound = " + to_string(currentRound_) + ",oldRound = " +
           to_string(oldRound_) + ",seat = " + to_string(seat_) + ",action = " + to_string(action_) +
           ",currentRoundChip = " + to_string(currentRoundChip_) + ",currentHandChip = " +
           to_string(currentHandChip_) + "]";
}

void ServerUserChipResponse::dealInGLThreadAfterAuth() {
    MainGameManager* game = MainGameManager::getInstance();
    // The action counts only while the table is still in the round it was made in. With the table
    // at round 2, a message with oldRound 2 and currentRound 3 is applied and moves the table to
    // 3; a further one with oldRound 2 is then ignored.
    if (oldRound_ != game->getCurRound()) return;
    game->setCurRound(currentRound_);
    // Runs before the player lookup, so the game manager hears of the action even when the seat
    // has no player record. The record still holds its earlier chips and action at this point.
    game->userChipInfoReceived(oldRound_, currentRound_, seat_, currentRoundChip_);
    // The message names a seat, while PlayerManager works with indexes, so the seat is translated
    // first and the index is used for both the lookup and the display.
    const int index = game->getPlayerIndex(seat_);
    Player* player = PlayerManager::getInstance()->getPlayerData(index);
    if (player == nullptr) return;
    player->setPlayerRoundChip(currentRoundChip_);
    player->setPlayerHandChip(currentHandChip_);
    player->setPlayerAction(action_);
    // Stays behind the three setters, so the record is up to date when the action is shown.
    PlayerManager::getInstance()->showPlayerActioned(index);
}

// 29002
void ServerUserFestivalCollect::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    // The unused values still have to be read, because each read moves the buffer on towards
    // itemID.
    buffer->getLong();  // not used by the client
    buffer->get();      // not used by the client
    itemID_ = buffer->getInt();
}

std::string ServerUserFestivalCollect::toString() {
    return "ServerUserFestivalCollect [itemID = " + to_string(itemID_) + "]";
}

void ServerUserFestivalCollect::dealInGLThreadAfterAuth() {
    MainGameManager::getInstance()->festivalCollectReceived(itemID_);
}

// 30001
void ServerHoleCardResponse::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    seat_ = buffer->get();
    // The order of these two calls decides which card is the first and which the second.
    card1_ = readCard(buffer);
    card2_ = readCard(buffer);
}

std::string ServerHoleCardResponse::toString() {
    std::string text = "ServerHoleCardResponse [seat =" + to_string(seat_);
    for (const Poker* card : {&card1_, &card2_}) {
        text += ",holeCard [type =" + to_string(card->getType()) + ",num =" + to_string(card->getNum()) + "]";
    }
    return text + "]";
}

void ServerHoleCardResponse::dealInGLThreadAfterAuth() {
    // The seat leads in the payload but comes last in this call.
    MainGameManager::getInstance()->holecardInfoReceived(card1_, card2_, seat_);
}

// 50002
void ServerUserQuitDeskResponse::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    userID_ = buffer->getLong();
    seat_ = buffer->get();
}

std::string ServerUserQuitDeskResponse::toString() {
    return "ServerUserQuitDeskResponse [userID =" + to_string(userID_) + ", seat = " + to_string(seat_) + "]";
}

void ServerUserQuitDeskResponse::dealInGLThreadAfterAuth() {
    // The player is identified by seat alone here; the user id from the message plays no part.
    MainGameManager::getInstance()->playerQuitReceived(seat_);
}

// 70002
void ServerDeskDeltaResponse::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    round_ = buffer->getInt();
    deskState_ = buffer->get();
    minRaise_ = buffer->getLong();
    currentRoundChip_ = buffer->getLong();
    nextPosition_ = buffer->get();
    canRaise_ = buffer->get();
    totalChip_ = buffer->getLong();
    communityCards_ = readCards(buffer, kBoardCards);
}

std::string ServerDeskDeltaResponse::toString() {
    std::string text = "ServerDeskDeltaResponse [round = " + to_string(round_) + ", deskState " +
                       to_string(deskState_) + ", minRaise = " + to_string(minRaise_) +
                       ", currentRoundChip = " + to_string(currentRoundChip_) +
                       ", nextPosition = " + to_string(nextPosition_) + ", canRaise = " + to_string(canRaise_) +
                       ", totalChip = " + to_string(totalChip_);
    for (const Poker& card : communityCards_) {
        text += ", communityCards[ type = " + to_string(card.getType()) + ", num = " + to_string(card.getNum()) + "]";
    }
    return text + "]";
}

void ServerDeskDeltaResponse::dealInGLThreadAfterAuth() {
    MainGameManager* game = MainGameManager::getInstance();
    // Accepts only the round right after the current one: at round 1 a message for round 2 is
    // applied, while a repeated 1 or a jump to 3 is ignored. Widening to 64 bits before adding 1
    // keeps the sum from overflowing at the int32 maximum.
    if (static_cast<int64_t>(round_) != static_cast<int64_t>(game->getCurRound()) + 1) return;
    game->setNextPosition(nextPosition_);
    game->setDeskState(deskState_);
    game->setCurRound(round_);
    game->setCurRoundChip(currentRoundChip_);
    game->setMinRaise(minRaise_);
    game->setCurTotalChip(totalChip_);
    // The round check above also guards the board, so an ignored message leaves the cards as they
    // were.
    placeCommunityCards(communityCards_);
    // Last, so that the new round, chips and cards are all stored when the game manager reacts.
    game->deskDeltaReceived();
}

// 40002
void ServerDeskInfoResponse::read(int, mina::IOBuffer* buffer) {
    // This payload puts needDealing ahead of the desk and hand, so it does not start with the
    // usual desk prefix, and all three are read here.
    needDealing_ = buffer->get();
    deskNum_ = buffer->getInt();
    hand_ = buffer->getInt();
    deskState_ = buffer->get();
    minRaise_ = buffer->getLong();
    dealerPosition_ = buffer->get();
    smallBlindPosition_ = buffer->get();
    bigBlindPosition_ = buffer->get();
    smallBlind_ = buffer->getInt();
    currentRound_ = buffer->getInt();
    currentRoundChip_ = buffer->getLong();
    nextPosition_ = buffer->get();
    canRaise_ = buffer->get();
    countDownTime_ = buffer->getInt();
    currentTotalChip_ = buffer->getLong();
    communityCards_ = readCards(buffer, kBoardCards);
    const int count = buffer->get();
    // The count comes from the payload, so the loop also stops at a read error: a count larger
    // than the data holds cannot keep adding players. Zero or less adds none.
    for (int i = 0; i < count && !buffer->hasReadError(); ++i) {
        PlayerData data;
        data.uid = buffer->getLong();
        data.seat = buffer->get();
        data.handChip = buffer->getLong();
        data.state = buffer->get();
        data.roundChip = buffer->getLong();
        // Leaving this read out would start the next player's record 8 bytes early.
        buffer->getLong();  // not used by the client
        playerDatas_.push_back(data);
    }
}

std::string ServerDeskInfoResponse::toString() {
    std::string text = "ServerDeskInfoResponse [ needDealing =" + to_string(needDealing_) + ",deskNum =" +
                       to_string(deskNum_) + ",hand =" + to_string(hand_) + ",deskState =" + to_string(deskState_) +
                       ",minRaise =" + to_string(minRaise_) + ",dealerPosition =" + to_string(dealerPosition_) +
                       ",smallBlindPosition =" + to_string(smallBlindPosition_) +
                       ",bigBlindPosition =" + to_string(bigBlindPosition_) + ",smallBlind =" +
                       to_string(smallBlind_) + ",currentRound =" + to_string(currentRound_) +
                       ",currentRoundChip =" + to_string(currentRoundChip_) + ",nextPosition =" +
                       to_string(nextPosition_) + ",canRaise =" + to_string(canRaise_) +
                       ",countDownTime =" + to_string(countDownTime_) + ",currentTotalChip =" +
                       to_string(currentTotalChip_);
    for (const Poker& card : communityCards_) {
        text += "communicard [type =" + to_string(card.getType()) + ",num =" + to_string(card.getNum()) + "]";
    }
    for (const PlayerData& player : playerDatas_) {
        text += "playerDatas [uid =" + to_string(player.uid) + ",seat =" + to_string(player.seat) +
                ",handChip =" + to_string(player.handChip) + ",state =" + to_string(player.state) +
                ",roundChip =" + to_string(player.roundChip) + "]";
    }
    return text + "]";
}

// Takes the message without comparing desk and hand to the table's, since it is the one that sets
// them: a snapshot that replaces the whole table state.
void ServerDeskInfoResponse::dealInGLThread() {
    // When the connection no longer needs keeping alive, the game is quit and nothing of the
    // snapshot reaches the table.
    if (!RequestResponseManager::getInstance()->needKeepAlive()) {
        GameModel::getInstance()->quit();
        return;
    }
    MainGameManager* game = MainGameManager::getInstance();
    // Clearing has to come before the setters, so that it cannot undo the values they store.
    game->clearGameInfo();
    game->setCurRound(currentRound_);
    game->setCurTotalChip(currentTotalChip_);
    game->setCurRoundChip(currentRoundChip_);
    game->setCountDownTime(countDownTime_);
    game->setCurHand(hand_);
    game->setSmallBlind(smallBlind_);
    game->setMinRaise(minRaise_);
    game->setDealerPosition(dealerPosition_);
    game->setSmallBlindPosition(smallBlindPosition_);
    game->setBigBlindPosition(bigBlindPosition_);
    // Stays ahead of setDeskNum, so the manager has not been given the new desk number when this
    // runs.
    game->setFirstInCurDesk(deskNum_);
    game->setDeskNum(deskNum_);
    game->setDeskState(deskState_);
    // Only exactly 1 asks for dealing; any other value, not just 0, means no.
    game->setNeedDealing(needDealing_ == 1);

    placeCommunityCards(communityCards_);
    // Receives no cards itself, so the board slots have to be filled before it.
    CommunityCardManager::getInstance()->showCardsWithoutAnimation();

    PlayerManager* players = PlayerManager::getInstance();
    // The local record carries the local seat, which every other seat is
    // translated against, so it is filled first.
    User* user = UserModel::getInstance()->getUser();
    Player* local = players->getPlayerData(PlayerManager::kLocalIndex);
    if (user != nullptr && local != nullptr) {
        for (const PlayerData& data : playerDatas_) {
            // The local player is found by user id, because seats cannot be translated before the
            // local seat is known.
            if (data.uid != user->getUserID()) continue;
            local->setDataInGame(data.uid, data.seat, data.handChip, data.state, data.roundChip);
            local->setPlayerInDesk(true);
            // Starts the game cost at the chips the local player already has in this round, say 50
            // when joining after a bet of 50; the 60002 handler sets it back to 0.
            game->initGameCost(data.roundChip);
            break;
        }
    }
    for (const PlayerData& data : playerDatas_) {
        const int index = game->getPlayerIndex(data.seat);
        // Keeps this loop off the local record, which only the match by user id above may fill.
        if (index == PlayerManager::kLocalIndex) continue;
        Player* player = players->getPlayerData(index);
        if (player == nullptr) continue;
        player->setDataInGame(data.uid, data.seat, data.handChip, data.state, data.roundChip);
        player->setPlayerInDesk(true);
    }
    // Runs once the table, board and players are filled, and also when the local user is not among
    // the players.
    game->mainGameInit();
}

// 60002
void ServerWinInfoResponse::read(int length, mina::IOBuffer* buffer) {
    AbstractDeskAuthResponse::read(length, buffer);
    count_ = buffer->get();
    for (int i = 0; i < count_ && !buffer->hasReadError(); ++i) {
        // A Player object serves here as a carrier for one seat's result; the handler later copies
        // its figures into the table's own record for that seat.
        Player record;
        record.setPlayerSeat(buffer->get());
        buffer->getLong();  // not used by the client
        const int64_t winChipTotal = buffer->getLong();
        const int64_t winChipFee = buffer->getLong();
        const int32_t curGameRank = buffer->get();
        const int32_t handType = buffer->get();
        // The payload holds this value only for hand types above 1. With handType 2 one more value
        // is read; with handType 1 nothing is, and cardUsed is 0. Reading it regardless would
        // swallow the seat of the next record.
        const int32_t cardUsed = handType > 1 ? buffer->get() : 0;
        record.setWinInfo(winChipTotal, winChipFee, curGameRank, handType, cardUsed);
        winInfos_.push_back(std::move(record));
    }
}

std::string ServerWinInfoResponse::toString() { return "ServerWinInfoResponse [count =" + to_string(count_) + "]"; }

void ServerWinInfoResponse::dealInGLThreadAfterAuth() {
    MainGameManager* game = MainGameManager::getInstance();
    for (const Player& record : winInfos_) {
        Player* player = PlayerManager::getInstance()->getPlayerData(game->getPlayerIndex(record.getPlayerSeat()));
        // A seat without a player record is passed over, and the remaining winners are still
        // stored.
        if (player == nullptr) continue;
        player->setWinInfo(record.getWinChipTotal(), record.getWinChipFee(), record.getCurGameRank(),
                           record.getHandType(), record.getCardUsed());
    }
    // Comes after the loop so the results are in the player records, and before the reset below so
    // the cost of the finished hand is still there.
    game->winInfoReceived();
    game->initGameCost(0);
}

// 24003
void ServerUserDataRefreshResponse::read(int, mina::IOBuffer* buffer) {
    // There is no desk prefix in this message, so the count is the first value and the handler
    // runs without a desk or hand check.
    const int count = buffer->get();
    for (int i = 0; i < count && !buffer->hasReadError(); ++i) {
        buffer->getLong();  // not used by the client
        const int32_t seat = buffer->get();
        const int64_t userMoney = buffer->getLong();
        const int32_t level = buffer->getInt();
        const int32_t curExp = buffer->getInt();
        const int32_t totalExp = buffer->getInt();
        const int32_t honor = buffer->getInt();
        const int32_t winFlag = buffer->get();
        const int64_t biggestWin = buffer->getLong();
        // The best hand is a fixed run of five cards closing each record, read in full so that the
        // next record starts at the right place.
        const std::vector<Poker> bestHand = readCards(buffer, 5);
        Player record;
        record.setDataAfterGame(seat, userMoney, winFlag, level, biggestWin, curExp, totalExp, honor, bestHand);
        playerDatas_.push_back(std::move(record));
    }
}

void ServerUserDataRefreshResponse::dealInGLThread() {
    MainGameManager* game = MainGameManager::getInstance();
    for (const Player& record : playerDatas_) {
        const int index = game->getPlayerIndex(record.getPlayerSeat());
        Player* player = PlayerManager::getInstance()->getPlayerData(index);
        if (player == nullptr) continue;
        // A winFlag of 2 adds a win, 1 adds a loss, and any other value changes neither. From 10
        // wins and 4 losses, flag 2 gives 11 and 4, flag 1 gives 10 and 5.
        const int32_t careerWin = chips::add(player->getPlayerCareerWin(), record.getWinFlag() == 2 ? 1 : 0);
        const int32_t careerLose = chips::add(player->getPlayerCareerLose(), record.getWinFlag() == 1 ? 1 : 0);
        // The win and loss totals are counted on from the player's record, while the level,
        // experience, biggest win and best hand are taken from the message as sent.
        player->setPlayerInfoDetail(careerWin, careerLose, record.getPlayerLevel(), record.getPlayerBiggestWin(),
                                    record.getPlayerCurExp(), record.getPlayerTotalExp(), record.getBestHand());
        player->setPlayerHonor(record.getPlayerHonor());
        // Other players are finished here; only the local one also has an account record to bring
        // up to date.
        if (index != PlayerManager::kLocalIndex) continue;
        if (User* user = UserModel::getInstance()->getUser()) {
            // The chips the player has at the desk are taken off the money sent: 1000 with 300 in
            // hand leaves 700 in the account. Storing the sent amount unchanged would count those
            // 300 twice.
            user->setUserMoney(chips::sub(record.getUserMoney(), player->getPlayerHandChip()));
            // Uses the totals computed above rather than adding to the account's own, so the
            // account and the table record show the same figures.
            user->setUserInfoDetail(careerWin, careerLose, record.getPlayerLevel(), record.getPlayerBiggestWin(),
                                    record.getPlayerCurExp(), record.getPlayerTotalExp(), record.getBestHand());
            user->setHonor(record.getPlayerHonor());
        }
    }
}
