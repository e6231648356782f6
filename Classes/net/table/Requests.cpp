// Payloads and debug texts of the client's requests.
#include <string>

#include "account/UserModel.h"
#include "common/CurrentTimeMillis.h"
#include "net/table/ClientUserAddFriendRequest.h"
#include "net/table/ClientUserBuyinRequest.h"
#include "net/table/ClientUserChipRequest.h"
#include "net/table/ClientUserCreateDeskRequest.h"
#include "net/table/ClientUserForceChipRequest.h"
#include "net/table/ClientUserGiftRequest.h"
#include "net/table/ClientUserJoinDeskRequest.h"
#include "net/table/ClientUserJoinSpDeskRequest.h"
#include "net/table/ClientUserLogoutRequest.h"
#include "net/table/ClientUserMsgRequest.h"
#include "net/table/ClientUserQuitDeskRequest.h"
#include "net/table/UserPingRequest.h"

using std::to_string;

namespace {
// Bytes a text takes in a payload: 4 plus its size in bytes, not characters. "abc" gives 7, an
// empty text 4.
int32_t textLength(const std::string& text) { return 4 + static_cast<int32_t>(text.size()); }
}  // namespace

// The ids are copied at construction, so a queued request keeps them even if the user changes
// before it is sent. Without a user they keep their initial values.
BaseRequest::BaseRequest() {
    if (User* user = UserModel::getInstance()->getUser()) {
        userId_ = user->getUserID();
        sessionId_ = user->getSessionID();
    }
}

// The overrides below call this first, so their payloads start with user id and session id, 16
// bytes, before their own fields. The order of the puts is the wire layout; moving one changes the
// message.
void BaseRequest::writeData(mina::IOBuffer* buffer) {
    buffer->putLong(userId_);
    buffer->putLong(sessionId_);
}

void UserPingRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    // Read when the request is written, not when it is created, so time spent before encoding is
    // not included.
    buffer->putLong(CurrentTimeMillis::get());
}

std::string UserPingRequest::toString() { return "UserPingRequest [user_id=" + to_string(userId_) + "]"; }

std::string ClientUserLogoutRequest::toString() {
    return "ClientUserLogoutRequest [user_id=" + to_string(userId_) + "]";
}

std::string ClientUserForceChipRequest::toString() {
    return "ClientUserForceChipRequest [user_id=" + to_string(userId_) + "]";
}

void ClientUserMsgRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putInt(deskNum_);
    buffer->putText(msg_);
}

// Has to follow writeData: "hi" adds 4 for the desk number and 6 for the text, 10 in all.
int32_t ClientUserMsgRequest::dataLength() { return BaseRequest::dataLength() + 4 + textLength(msg_); }

std::string ClientUserMsgRequest::toString() {
    return "ClientUserMsgRequest [deskNum=" + to_string(deskNum_) + ", msg = " + msg_ + "]";
}

// Adds 12 bytes, the long before the int; ClientUserAddFriendRequest puts its int first.
void ClientUserGiftRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putLong(toUid_);
    buffer->putInt(giftId_);
}

std::string ClientUserGiftRequest::toString() {
    return "ClientUserGiftRequest [toUid=" + to_string(toUid_) + ", giftId = " + to_string(giftId_) + "]";
}

void ClientUserBuyinRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putLong(chip_);
}

std::string ClientUserBuyinRequest::toString() { return "ClientUserBuyinRequest [chip=" + to_string(chip_) + "]"; }

// The only payload here with a list. A field added here must be added to dataLength as well.
void ClientUserCreateDeskRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putLong(money_);
    buffer->putInt(bigBlind_);
    buffer->put(flag_);
    buffer->putText(password_);
    // The count goes ahead of the ids and is written as 0 when nobody is invited, so these 4 bytes
    // are always present.
    buffer->putInt(static_cast<int32_t>(invitedUids_.size()));
    for (int64_t uid : invitedUids_) buffer->putLong(uid);
}

// Terms follow the order of writeData. Password "abc" and two invited ids add 8 + 4 + 1 + 7 + 4 +
// 16 = 40 bytes to the base length.
int32_t ClientUserCreateDeskRequest::dataLength() {
    return BaseRequest::dataLength() + 8 + 4 + 1 + textLength(password_) + 4 +
           8 * static_cast<int32_t>(invitedUids_.size());
}

// addRequest and sendRequest log this text; the password is not part of it.
std::string ClientUserCreateDeskRequest::toString() {
    return "ClientUserCreateDeskRequest [money=" + to_string(money_) + ", userid=" + to_string(userId_) + "]";
}

void ClientUserJoinSpDeskRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putLong(money_);
    buffer->putInt(deskID_);
    buffer->putText(password_);
}

// Password "abc" adds 8 + 4 + 7 = 19 bytes; an empty one still adds 16, because its 4 extra bytes
// remain.
int32_t ClientUserJoinSpDeskRequest::dataLength() { return BaseRequest::dataLength() + 8 + 4 + textLength(password_); }

// Leaves the password out, as in ClientUserCreateDeskRequest.
std::string ClientUserJoinSpDeskRequest::toString() {
    return "ClientUserJoinSpDeskRequest [money=" + to_string(money_) + ", userid=" + to_string(userId_) +
           ", deskID = " + to_string(deskID_) + "]";
}

// Four ints and then a long, 24 bytes after the ids. The ints look alike on the wire, so swapping
// two would keep the length and go unnoticed there.
void ClientUserChipRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putInt(deskNum_);
    buffer->putInt(hand_);
    buffer->putInt(curRound_);
    buffer->putInt(actionType_);
    buffer->putLong(chip_);
}

std::string ClientUserChipRequest::toString() {
    return "ClientUserChipRequest [deskNum=" + to_string(deskNum_) + ", hand = " + to_string(hand_) +
           ", curRound = " + to_string(curRound_) + ", type = " + to_string(actionType_) +
           ", chip = " + to_string(chip_) + "]";
}

// Desk first, then the other user's id: 4 + 8 = 12 bytes after the ids.
void ClientUserAddFriendRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putInt(deskID_);
    buffer->putLong(toUid_);
}

std::string ClientUserAddFriendRequest::toString() {
    return "ClientUserAddFriendRequest [deskID=" + to_string(deskID_) + ", toUid = " + to_string(toUid_) + "]";
}

// Two ints, 8 bytes after the ids, in the same order as the first two fields of
// ClientUserChipRequest.
void ClientUserQuitDeskRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putInt(deskNum_);
    buffer->putInt(hand_);
}

std::string ClientUserQuitDeskRequest::toString() {
    return "ClientUserQuitDeskRequest [deskNum=" + to_string(deskNum_) + ", hand = " + to_string(hand_) + "]";
}

// Carries an amount but no desk number, unlike ClientUserJoinSpDeskRequest, which adds a desk and
// a password after it.
void ClientUserJoinDeskRequest::writeData(mina::IOBuffer* buffer) {
    BaseRequest::writeData(buffer);
    buffer->putLong(money_);
}

std::string ClientUserJoinDeskRequest::toString() {
    return "ClientUserJoinDeskRequest [money=" + to_string(money_) + ", userid=" + to_string(userId_) + "]";
}
