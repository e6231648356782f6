// The lobby's social forwarders: what the social dialogs ask of the models,
// and what the models report back to the dialogs. A result that arrives
// while no lobby layer exists changes the lists only.
#include "account/User.h"
#include "account/UserModel.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "social/FriendModel.h"
#include "social/GiftModel.h"
#include "social/MessageManager.h"
#include "social/SocialDialogs.h"
#include "social/SocialManager.h"
#include "table/GameModel.h"

namespace {

// Both helpers can return null, so callers test the pointer before each use.
SocialDialog* socialDialog() { return SocialDialogs::getInstance()->social(); }
PrivateMsgDialog* msgDialog() { return SocialDialogs::getInstance()->messages(); }

}  // namespace

void HallManager::sendGift(int64_t uid) { GiftModel::getInstance()->sendGift(uid); }
// Returning a gift is the same command as sending one.
void HallManager::sendback(int64_t uid) { GiftModel::getInstance()->sendGift(uid); }
void HallManager::openGift(int64_t uid) { GiftModel::getInstance()->receiveGift(uid); }

// There is no check for the lobby layer, because SocialManager has to record the gift even when no
// dialog is there to show it.
void HallManager::giftSendSuccess(int64_t uid) {
    if (SocialDialog* d = socialDialog()) d->giftSent(uid, true);
    SocialManager::getInstance()->giftSendSuccess(uid);
}

void HallManager::giftOpenSuccess(int64_t uid) {
    // The gift data changes first, so the dialog finds it up to date when it is told.
    SocialManager::getInstance()->giftOpenSuccess(uid);
    if (SocialDialog* d = socialDialog()) d->giftOpened(uid, true);
}

void HallManager::giftSendFailed(int64_t uid) {
    // A failure changes no list, so without a lobby layer there is nothing left to do. The other
    // failure callbacks below start the same way.
    if (!getHallLayer()) return;
    if (SocialDialog* d = socialDialog()) d->giftSent(uid, false);
    addNotification(NOTIFY_NETWORK_ERROR);
}

void HallManager::giftOpenFailed(int64_t uid) {
    if (!getHallLayer()) return;
    if (SocialDialog* d = socialDialog()) d->giftOpened(uid, false);
    addNotification(NOTIFY_NETWORK_ERROR);
}

void HallManager::searchUser(const std::string& name) { UserModel::getInstance()->searchUser(name); }

void HallManager::searchUserFail() {
    if (!getHallLayer()) return;
    if (SocialDialog* d = socialDialog()) d->searchFailed();
    addNotification(NOTIFY_NETWORK_ERROR);
}

void HallManager::addFriend(int64_t uid) { FriendModel::getInstance()->addFriendInSearch(uid); }

// Just tells the dialog; no friend list is changed here.
void HallManager::addFriendSuccess(int64_t uid) {
    if (SocialDialog* d = socialDialog()) d->friendAdded(uid, true);
}

void HallManager::addFriendFail(int64_t uid) {
    if (!getHallLayer()) return;
    if (SocialDialog* d = socialDialog()) d->friendAdded(uid, false);
    addNotification(NOTIFY_NETWORK_ERROR);
}

void HallManager::delFriend(int64_t uid) { FriendModel::getInstance()->delFriend(uid); }

void HallManager::delFriendSuccess(int64_t uid) {
    hideLoading();
    // Only a confirmed removal takes the conversation's files with it.
    SocialManager* social = SocialManager::getInstance();
    // The friend goes first, then the conversation, and the dialog is refreshed last, when the
    // update marks are already set. deleteMsgByUid removes both the stored file and the copy in
    // memory, so the history can't be brought back from here.
    social->delFriend(uid);
    social->setFriendListUpdated(true);
    social->setInviteListUpdated(true);
    MessageManager::getInstance()->deleteMsgByUid(uid);
    MessageManager::getInstance()->setMsgListNeedUpdate(true);
    if (SocialDialog* d = socialDialog()) d->refreshIfMarked();
}

// Answers the request at the front of the queue and moves on at once, without waiting for the
// server. If the accept command fails, this code does not put the request back.
void HallManager::acceptAddFriend() {
    SocialManager* social = SocialManager::getInstance();
    const AddFriendData* front = social->getFrontAddRequest();
    if (!front) return;
    // The id is read before frontAddRequestProceed, and front is not touched after it, since the
    // queue may have let go of the record by then.
    FriendModel::getInstance()->acceptFriend(front->getUserID());
    social->frontAddRequestProceed();
}

void HallManager::refuseAddFriend() {
    SocialManager* social = SocialManager::getInstance();
    const AddFriendData* front = social->getFrontAddRequest();
    // An empty queue is normal and sends nothing.
    if (!front) return;
    FriendModel::getInstance()->refuseFriend(front->getUserID());
    social->frontAddRequestProceed();
}

void HallManager::sendPrivateMessage(int64_t uid, const std::string& text) {
    FriendModel::getInstance()->sendPrivateMessage(uid, text);
}

void HallManager::msgSendSuccess(int64_t uid, const std::string& text) {
    // An outgoing message enters the history here, after the server has accepted it, and before
    // the dialog hears of it. A failed one is never stored.
    MessageManager::getInstance()->addUserMsg(text, uid);
    if (PrivateMsgDialog* d = msgDialog()) d->sendAnswered(uid, true);
}

void HallManager::msgSendFailed(int64_t uid) {
    if (!getHallLayer()) return;
    if (PrivateMsgDialog* d = msgDialog()) d->sendAnswered(uid, false);
    addNotification(NOTIFY_NETWORK_ERROR);
}

void HallManager::msgReceived(int64_t uid) {
    // The message itself is already stored by FriendModel::readMessages, so leaving here loses no
    // more than the lobby's signal.
    if (!getHallLayer()) return;
    // The social button glows for a message that arrives in the lobby too.
    setNewMsgFlag(true);
    PrivateMsgDialog* d = msgDialog();
    // All of this must hold for the message to count as seen: the dialog is open, on a
    // conversation rather than the system view, and on this sender. Otherwise the new mark set
    // while storing the message stays.
    if (d && d->isShown() && !d->isSystemView() && d->getUid() == uid) {
        // Read as it arrives.
        MessageManager::getInstance()->markRead(uid);
        d->refresh();
    }
}

void HallManager::delMsg(int64_t uid) {
    // Deletes the conversation but leaves the friend in the list. deleteMsgByUid marks the message
    // list for update itself, so the dialog can be refreshed right after.
    MessageManager::getInstance()->deleteMsgByUid(uid);
    if (SocialDialog* d = socialDialog()) d->refreshIfMarked();
}

void HallManager::showMsgDialogByUID(int64_t uid) {
    if (PrivateMsgDialog* d = msgDialog()) d->showFor(uid);
}

void HallManager::showMsgDialogForSys() {
    if (PrivateMsgDialog* d = msgDialog()) d->showSystem();
}

