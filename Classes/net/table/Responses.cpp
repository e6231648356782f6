// Payload layouts, debug texts and game-thread handlers of the server's
// messages. Reads stop at the end of the frame (the decoder bounds the
// buffer); a read past it leaves the buffer's read error set, and the
// decoder then drops the message, so handlers only see complete messages.
#include <string>

#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/NotificationCenter.h"
#include "net/mina/IOBuffer.h"
#include "net/table/ClientUserGiftResponse.h"
#include "net/table/ClientUserJoinDeskResponse.h"
#include "net/table/ModelBridge.h"
#include "net/table/ServerErrorResponse.h"
#include "net/table/ServerGiftResponse.h"
#include "net/table/ServerNewPlayerResponse.h"
#include "net/table/ServerSNGResultResponse.h"
#include "net/table/ServerUserBuyinResponse.h"
#include "net/table/ServerUserEventResponse.h"
#include "net/table/ServerUserMsgResponse.h"
#include "net/table/SocketResponseManager.h"
#include "net/table/UserPingResponse.h"
#include "net/table/UserQuitDeskResponse.h"
#include "net/table/UserSyncResponse.h"
#include "table/ChipMath.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"

using std::to_string;

// Queues the response for the game thread instead of handling it here. Ownership passes to
// SocketResponseManager, which deletes the object after its handler has run or when the queue is
// cleared, so callers must not touch it afterwards.
void BaseResponse::doProcess(mina::IOSession*) { SocketResponseManager::getInstance()->pushResponse(this); }

// Reads the prefix shared by the desk messages. In this and the other read() methods the order of
// the statements is the wire layout, so swapping two of them shifts the fields that follow.
void AbstractDeskAuthResponse::read(int, mina::IOBuffer* buffer) {
    deskNum_ = buffer->getInt();
    hand_ = buffer->getInt();
}

// Lets a desk message through only if both its desk and its hand are the ones the table is at now.
// A message for hand 7 that is handled once the table has moved to hand 8 is ignored without a
// trace. The check runs when the message is handled, not when it arrives, so it also covers
// changes made while the message was queued.
void AbstractDeskAuthResponse::dealInGLThread() {
    MainGameManager* game = MainGameManager::getInstance();
    if (deskNum_ != game->getDeskNum() || hand_ != game->getCurHand()) return;
    dealInGLThreadAfterAuth();
}

// 10002
void ServerNewPlayerResponse::read(int length, mina::IOBuffer* buffer) {
    // The desk and hand come first in the payload; without this call uid_ would be read from their
    // bytes, and the check would compare zeros or stale values.
    AbstractDeskAuthResponse::read(length, buffer);
    uid_ = buffer->getLong();
    // get() takes a single byte although the field is wider; reading an int here would misplace
    // handchip_ and state_.
    seat_ = buffer->get();
    handchip_ = buffer->getLong();
    state_ = buffer->get();
}

std::string ServerNewPlayerResponse::toString() {
    return "ServerNewPlayerResponse [uid = " + to_string(uid_) + ",seat = " + to_string(seat_) +
           ",handchip = " + to_string(handchip_) + ",state = " + to_string(state_) + "]";
}

// Converts the server's seat into a player index and uses that index, not the seat, for both
// PlayerManager calls. An index without a player record ends the handler with nothing changed.
void ServerNewPlayerResponse::dealInGLThreadAfterAuth() {
    const int index = MainGameManager::getInstance()->getPlayerIndex(seat_);
    Player* player = PlayerManager::getInstance()->getPlayerData(index);
    if (player == nullptr) return;
    player->setDataInGame(uid_, seat_, handchip_, state_, 0);
    player->setPlayerInDesk(true);
    // Shown last, once the record holds the new player's data and is marked as in the desk.
    PlayerManager::getInstance()->showNewPlayer(index);
}

// 10011
void UserPingResponse::read(int, mina::IOBuffer* buffer) {
    request_time_ = buffer->getLong();
    response_time_ = buffer->getLong();
    isInDesk_ = buffer->get();
}

std::string UserPingResponse::toString() {
    return "UserPingResponse [request_time=" + to_string(request_time_) + ",response_time=" +
           to_string(response_time_) + " , isInDesk = " + to_string(isInDesk_) + "]";
}

// Only the value 1 counts as being in the desk; 0 and other values are reported as false.
void UserPingResponse::dealInGLThread() { MainGameManager::getInstance()->pingReceived(isInDesk_ == 1); }

// 11001
void UserSyncResponse::read(int, mina::IOBuffer* buffer) { type_ = buffer->get(); }
std::string UserSyncResponse::toString() { return "UserSyncResponse"; }
void UserSyncResponse::dealInGLThread() {}

// 14002
void ServerUserMsgResponse::read(int, mina::IOBuffer* buffer) {
    uid_ = buffer->getLong();
    seat_ = buffer->get();
    msg_ = buffer->getText();
}

// The length printed is std::string::size(), which counts bytes, so a single three-byte UTF-8
// character shows as 3.
std::string ServerUserMsgResponse::toString() {
    return "ServerUserMsgResponse [uid=" + to_string(uid_) + ", seat = " + to_string(seat_) +
           ", strLength = " + to_string(msg_.size()) + ", msg = " + msg_ + "]";
}

void ServerUserMsgResponse::dealInGLThread() {
    MainGameManager::getInstance()->msgBroadcastReceived(uid_, seat_, msg_);
}

// 15002
void ServerGiftResponse::read(int, mina::IOBuffer* buffer) {
    fromUid_ = buffer->getLong();
    fromSeat_ = buffer->get();
    leftChip_ = buffer->getLong();
    toUid_ = buffer->getLong();
    toSeat_ = buffer->get();
    giftID_ = buffer->getInt();
}

std::string ServerGiftResponse::toString() {
    return "ServerGiftResponse [fromUid=" + to_string(fromUid_) + ", fromSeat = " + to_string(fromSeat_) +
           ", leftChip = " + to_string(leftChip_) + ", toUid = " + to_string(toUid_) +
           ", toSeat = " + to_string(toSeat_) + ", giftID = " + to_string(giftID_) + "]";
}

// Passes on the sender's uid and seat but only the seat of the receiver. No balance is changed
// here; ClientUserGiftResponse does that for the local user.
void ServerGiftResponse::dealInGLThread() {
    MainGameManager::getInstance()->giftBroadcastReceived(fromUid_, fromSeat_, toSeat_, giftID_);
}

// 15003
void ClientUserGiftResponse::read(int, mina::IOBuffer* buffer) { money_ = buffer->getInt(); }

std::string ClientUserGiftResponse::toString() { return "ClientUserGiftResponse [money=" + to_string(money_) + "]"; }

// money_ is the amount to take off, not the new balance: a user with 500 and a money_ of 20 ends
// with 480. Without a user the message has no effect.
void ClientUserGiftResponse::dealInGLThread() {
    if (User* user = UserModel::getInstance()->getUser()) user->setUserMoney(chips::sub<int64_t>(user->getUserMoney(), money_));
}

// 16002
void ServerUserBuyinResponse::read(int, mina::IOBuffer* buffer) {
    userID_ = buffer->getLong();
    seat_ = buffer->get();
    handChip_ = buffer->getLong();
}

std::string ServerUserBuyinResponse::toString() {
    return "ServerUserBuyinResponse [userID=" + to_string(userID_) + ", seat = " + to_string(seat_) +
           ", handChip = " + to_string(handChip_) + "]";
}

// Forwards the values as received. There is no desk or hand check on this path, because the class
// does not go through AbstractDeskAuthResponse.
void ServerUserBuyinResponse::dealInGLThread() {
    MainGameManager::getInstance()->buyinBroadcastReceived(userID_, seat_, handChip_);
}

// 25001
void ServerUserEventResponse::read(int, mina::IOBuffer* buffer) { event_ = buffer->getInt(); }

std::string ServerUserEventResponse::toString() {
    return "ServerUserEventResponse [event =" + to_string(event_) + "]";
}

// The flag is handed on unchanged; its meaning is settled entirely in model_bridge.
void ServerUserEventResponse::dealInGLThread() { model_bridge::processFlag(event_); }

// 26002
void ServerSNGResultResponse::read(int, mina::IOBuffer* buffer) {
    event_ = buffer->getInt();
    bonus_ = buffer->getInt();
}

std::string ServerSNGResultResponse::toString() {
    return "ServerSNGResultResponse [event =" + to_string(event_) + ", bonus = " + to_string(bonus_) + "]";
}

void ServerSNGResultResponse::dealInGLThread() { MainGameManager::getInstance()->sngResultReceived(event_, bonus_); }

// 50003
void UserQuitDeskResponse::read(int, mina::IOBuffer* buffer) {
    // This message has its own layout, with the desk and hand last, so it does not use the prefix
    // read by AbstractDeskAuthResponse.
    reason_ = buffer->getInt();
    money_ = buffer->getLong();
    deskNum_ = buffer->getInt();
    handNum_ = buffer->getInt();
}

std::string UserQuitDeskResponse::toString() {
    return "UserQuitDeskResponse [reason =" + to_string(reason_) + ", money = " + to_string(money_) +
           ", deskNum = " + to_string(deskNum_) + ", handNum = " + to_string(handNum_) + "]";
}

// Picks the table's reaction from reason_. The desk and hand are passed to two of the kick calls
// rather than compared here, so this handler runs even when they differ from the current table.
void UserQuitDeskResponse::dealInGLThread() {
    MainGameManager* game = MainGameManager::getInstance();
    switch (reason_) {
        case 0:
            game->enterSuitTable();
            break;
        // These four reasons share one reaction, and the code itself is not passed on, so
        // kickNoReason cannot tell them apart.
        case 1:
        case 5:
        case 8:
        case 9:
            game->kickNoReason(deskNum_, handNum_, money_);
            break;
        case 3:
            game->kickReasonTimeOut(deskNum_, handNum_, money_);
            break;
        case 4:
            game->setInServerSwitch(money_);
            break;
        case 10:
            game->kickReasonTourOver(money_);
            break;
        // The only reason that goes out as a notification instead of a call on the game manager;
        // it carries no money or desk.
        case 11:
            engine::NotificationCenter::getInstance()->postNotification(Messages::SERVER_INVALID);
            break;
        // Other codes, such as 2, 6 and 7, are ignored, so a new server reason does nothing until
        // it gets a case.
        default:
            break;
    }
}

// 80001
void ClientUserJoinDeskResponse::read(int, mina::IOBuffer* buffer) {
    money_ = buffer->getLong();
    smallBlind_ = buffer->getInt();
}

std::string ClientUserJoinDeskResponse::toString() {
    return "ClientUserJoinDeskResponse [money=" + to_string(money_) + ", smallBlind = " + to_string(smallBlind_) +
           "]";
}

// Takes the price of joining off the local balance and then tells the table that the join
// succeeded. smallBlind_ is decoded and printed but not applied here.
void ClientUserJoinDeskResponse::dealInGLThread() {
    MainGameManager* game = MainGameManager::getInstance();
    if (User* user = UserModel::getInstance()->getUser()) {
        // In sit-and-go mode the cost comes from model_bridge and money_ is ignored; otherwise
        // money_ is the cost. For example, a balance of 5000 and a money_ of 2000 leave 3000 at an
        // ordinary desk.
        const int64_t cost = game->isSngMode() ? model_bridge::getSNGCost() : money_;
        user->setUserMoney(chips::sub(user->getUserMoney(), cost));
    }
    // Outside the user check on purpose of order: the balance is already updated when the table
    // reacts, and the join completes even if no user is loaded.
    game->joinDeskSuccess();
}

// 990001
void ServerErrorResponse::read(int, mina::IOBuffer* buffer) { errorCode_ = buffer->getInt(); }

std::string ServerErrorResponse::toString() {
    return "ServerErrorResponse [errorCode = " + to_string(errorCode_) + "]";
}

// The code is passed on as received, without a desk or hand check.
void ServerErrorResponse::dealInGLThread() { MainGameManager::getInstance()->serverErrorReceived(errorCode_); }
