/*
 * Fills the hook tables of sign-in, the flag bits, the lobby and the table with small functions
 * that call the social managers and dialogs, so those parts can reach them through the hooks
 * alone. Nothing is loaded or shown while wiring; the work happens when a hook is called. Most
 * hooks replace what was there, but the sign-out hook keeps the earlier one and runs it first,
 * which makes the order of wiring matter.
 */
#include "social/SocialWiring.h"

#include "account/AccountLinks.h"
#include "account/FlagModel.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/FriendModel.h"
#include "social/GiftModel.h"
#include "social/MessageManager.h"
#include "social/SocialDialogs.h"
#include "social/SocialManager.h"
#include "table/GameModel.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"

namespace social_wiring {

// Run it once: a second call would wrap the sign-out hook around itself and clear the social lists
// twice.
void wire() {
    AccountLinks& a = AccountLinks::get();
    a.friends = [](const JSONNode& list) { FriendModel::readFriendList(list); };
    a.sysMessages = [](const JSONNode& list) { MessageManager::getInstance()->parseSysMessages(list); };
    a.loadGifts = [] { GiftModel::getInstance()->loadGifts(); };
    a.readStoredMessages = [] { MessageManager::getInstance()->readMsgFromLocal(); };

    // A reference to the model's own table, so the assignments below take effect directly.
    FlagModel::Actions& f = FlagModel::getInstance()->actions();
    f.loadInvite = [] { FriendModel::getInstance()->loadInvite(); };
    f.loadFriendRequest = [] { FriendModel::getInstance()->loadFriendRequest(); };
    f.loadFriendResponse = [] { FriendModel::getInstance()->loadFriendResponse(); };
    f.loadGifts = [] { GiftModel::getInstance()->loadGifts(); };
    f.loadFriendOnOff = [] { FriendModel::getInstance()->loadFriendOnOff(); };
    f.loadPrivateMessage = [] { FriendModel::getInstance()->loadPrivateMessage(); };
    f.loadFriends = [] { FriendModel::getInstance()->loadFriends(); };

    HallLinks& h = HallLinks::get();
    // A copy of the hook as wired so far. It must be taken before the assignment below; capturing
    // h instead would make the new hook call itself.
    const NamedLink<void()> clearOthers = h.clearGameData;
    h.clearGameData = [clearOthers] {
        // The earlier hook may be empty, so it is tested before the call. The social lists and
        // both kinds of messages are cleared either way.
        if (clearOthers.isWired()) clearOthers();
        SocialManager::getInstance()->clearSocialLists();
        MessageManager::getInstance()->clearMsgList();
        MessageManager::getInstance()->clearSysMsgs();
    };
    h.slideToPrivate = [](GameLayerSwitchObserver* from) { PrivateRoomManager::getInstance()->slideToPrivate(from, 1); };
    h.refreshSocialLists = [] { SocialManager::getInstance()->refresh(); };
    h.hasNewGift = [] { return SocialManager::getInstance()->hasNewGift(); };
    h.markMessagesForUpdate = [] { MessageManager::getInstance()->setMsgListNeedUpdate(true); };
    h.hasNewMsg = [] { return MessageManager::getInstance()->hasNewMsg(); };
    // The hooks keep the holder and not the dialogs, because the dialogs are built anew for each
    // lobby layer. Asking d on each call gets the current one, or null without a lobby.
    SocialDialogs* d = SocialDialogs::getInstance();
    h.showSocialDialog = [d] {
        if (SocialDialog* s = d->social()) {
            // The dialog is prepared first, so it is ready when it appears.
            s->initBeforeShow();
            s->show();
        }
    };
    h.socialDialogVisible = [d] { return SocialDialogs::isShown(d->social()); };
    h.socialShowsMessageTab = [d] {
        // The tab counts only while the dialog is on screen; a hidden dialog still remembers its
        // last tab.
        SocialDialog* s = d->social();
        return s && s->isShown() && s->getTab() == SocialDialog::MESSAGES;
    };
    h.socialShowsGiftTab = [d] {
        SocialDialog* s = d->social();
        return s && s->isShown() && s->getTab() == SocialDialog::GIFTS;
    };
    h.refreshSocialDialog = [d] {
        // A hidden dialog is skipped and its list stays marked, so the change is not lost.
        if (SocialDialog* s = d->social(); s && s->isShown()) s->refreshIfMarked();
        if (PrivateMsgDialog* m = d->messages(); m && m->isShown()) {
            // The conversation on screen follows new messages.
            if (MessageManager::getInstance()->getMsgListNeedUpdate()) m->refresh();
        }
    };
    h.hasFriendRequest = [] { return SocialManager::getInstance()->getFrontAddRequest() != nullptr; };
    h.addFriendDialogVisible = [d] { return SocialDialogs::isShown(d->addFriend()); };
    h.showAddFriendDialog = [d] {
        if (AddFriendDialog* dialog = d->addFriend()) dialog->showFrontRequest();
    };
    h.hasPrivateInvitation = [] { return SocialManager::getInstance()->getFrontInviteData() != nullptr; };
    h.inviteDialogVisible = [d] { return SocialDialogs::isShown(d->invite()); };
    h.frontInvitation = [] {
        // The default value is returned when no invitation waits. Otherwise the fields are copied
        // out, so the result stays usable after frontInviteProceed has freed the record. Reading
        // does not remove it from the queue.
        PrivateInvitation out;
        if (const PrivateRoomData* r = SocialManager::getInstance()->getFrontInviteData()) {
            out = {true, r->getHost(), r->getPort(), r->getDeskID(), r->getPassword()};
        }
        return out;
    };
    h.frontInviteProceed = [] { SocialManager::getInstance()->frontInviteProceed(); };
    h.showInviteDialog = [d] {
        if (PrivateInviteDialog* dialog = d->invite()) dialog->showFrontInvitation();
    };

    GameModel::links().hideInvite = [] {
        // The cast gives null when there is no table layer or it is of another type, and the call
        // then does nothing.
        if (auto* layer = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer()))
            layer->hideInvite();
    };
}

}  // namespace social_wiring
