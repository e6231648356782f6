// Friend requests, acceptances and private-room invitations while at the
// table: the table controller's per-frame part and the contents of the
// table's friend-request and invitation dialogs. Node names:
// "table_friend_accept", "table_friend_refuse", "table_friend_ok",
// "table_invite_join", "table_invite_later".
#include "app/R.h"
#include "app/RUtils.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Log.h"
#include "social/FriendModel.h"
#include "social/SocialManager.h"
#include "social/SocialUi.h"
#include "table/GameModel.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/TableDialog.h"

namespace {

namespace tex = TextureConstants::single_imgs;
using namespace social_ui;
// The name under which freshContent finds the previous content. Both dialogs can use it because
// the search is made in each one's own frame.
constexpr const char* kContent = "social_content";

std::string text(int id) { return RUtils::getInstance()->getString(id); }

// A fresh content node in the dialog's frame.
engine::Node* freshContent(TableDialog* dialog) {
    // The old content is removed first, since both dialogs are filled again for each new person;
    // otherwise texts and buttons would pile up.
    engine::Node* frame = dialog->getContent();
    frame->removeChildByName(kContent);
    auto content = engine::Node::create();
    content->setName(kContent);
    frame->addChild(content, 2);
    return content.get();
}

void fillPlayer(engine::Node* c, TableDialog* d, const std::string& icon, const std::string& fbid,
                const std::string& name, const std::string& line) {
    // Heights are measured down from the frame's top: in a frame 240 high the avatar is at y 150,
    // the name at 164 and the line at 136.
    const engine::Size frame = d->getContent()->getContentSize();
    addAvatar(c, icon, fbid, 56, engine::Vec2(60, frame.height - 90));
    engine::Label* n = addLabel(c, "", 17, engine::Vec2(100, frame.height - 76));
    PokerUtil::limitName(n, name, 220);
    addLabel(c, line, 15, engine::Vec2(100, frame.height - 104), kGrey);
}

}  // namespace

// Shows at most one thing per call, in the order requests, acceptances, invitations. An invitation
// is reached only when both friend queues are empty and the friend dialog is closed. A request
// stays at the front of its queue while shown; an acceptance or invitation leaves the queue as it
// is shown.
void MainGameManager::updateAddFriendRequests() {
    auto* layer = dynamic_cast<MainGameLayer*>(getTableLayer());
    if (!layer) return;
    TableDialog* friends = layer->getFriendRequestDialog();
    // An open friend dialog also holds back invitations, and its content is not rebuilt under the
    // player's finger.
    if (!friends || friends->isOpen()) return;
    SocialManager* social = SocialManager::getInstance();
    const float width = friends->getContent()->getContentSize().width;

    if (const AddFriendData* request = social->getFrontAddRequest()) {
        // The callbacks keep the id and not the record, which is freed when the queue moves on.
        const int64_t uid = request->getUserID();
        engine::Node* c = freshContent(friends);
        fillPlayer(c, friends, request->getIcon(), request->getFacebookID(), request->getName(),
                   text(R::string::wants_to_be_friend));
        auto answer = [friends, uid](bool accept) {
            SocialManager* s = SocialManager::getInstance();
            const AddFriendData* front = s->getFrontAddRequest();
            // The queue may have changed since the dialog was filled, for example emptied at
            // sign-out. The answer is sent only if this player's request is still at the front.
            if (front && front->getUserID() == uid) {
                if (accept)
                    FriendModel::getInstance()->acceptFriend(uid);
                else
                    FriendModel::getInstance()->refuseFriend(uid);
                s->frontAddRequestProceed();
            }
            friends->close();
        };
        // The two centres are 150 apart for buttons 120 wide, which leaves 30 between them; in a
        // frame 400 wide they are at 125 and 275.
        addButton(c, tex::buttons::BTN_CALL, "ยอมรับ", 120, engine::Vec2(width / 2 - 75, 36), "table_friend_accept",
                  [answer] { answer(true); });
        addButton(c, tex::buttons::BTN_FOLD, "ปฏิเสธ", 120, engine::Vec2(width / 2 + 75, 36), "table_friend_refuse",
                  [answer] { answer(false); });
        // Closed without an answer: asked again with the next request reload.
        friends->setOnClose([uid] {
            SocialManager* s = SocialManager::getInstance();
            const AddFriendData* front = s->getFrontAddRequest();
            // The id check also covers a close that follows an answer. If 7 was answered and
            // removed and 9 is now in front, 9 does not match 7 and stays queued.
            if (front && front->getUserID() == uid) s->frontAddRequestProceed();
        });
        friends->setTitle(text(R::string::send_friend_request));
        // Opened last, once content, close handler and title belong to this request.
        layer->showAddFriendDialog();
        return;
    }
    if (const AddFriendData* accepted = social->getFrontAcceptResponse()) {
        engine::Node* c = freshContent(friends);
        fillPlayer(c, friends, accepted->getIcon(), accepted->getFacebookID(), accepted->getName(),
                   text(R::string::friend_request_accepted));
        addButton(c, tex::buttons::BTN_CONFIRM, "ตกลง", 120, engine::Vec2(width / 2, 36), "table_friend_ok",
                  [friends] { friends->close(); });
        // The dialog is shared with requests. A handler left from an earlier one could remove a
        // waiting request when this notice is closed.
        friends->setOnClose({});
        friends->setTitle(text(R::string::congratulations_friend));
        layer->showAddAccept();
        // Moves on only after the texts were taken from the record, which is freed here. Each
        // acceptance is thus shown once.
        social->frontAcceptResponseProceed();
        return;
    }
    TableDialog* invite = layer->getInviteDialog();
    if (!invite || invite->isOpen()) return;
    const PrivateRoomData* front = social->getFrontInviteData();
    if (!front) return;
    // The port must fit the 16 bits it is cast to below: 70000 would turn into 4464. A bad
    // invitation is removed, or it would block the queue and be logged again on each call.
    if (front->getPort() <= 0 || front->getPort() > 65535 || front->getHost().empty()) {
        ENGINE_LOG_WARN("SOCIAL", "invitation to room %d without a usable address dropped", front->getDeskID());
        social->frontInviteProceed();
        return;
    }
    GameModel::Invitation pending;
    pending.host = front->getHost();
    pending.port = static_cast<uint16_t>(front->getPort());
    pending.deskId = front->getDeskID();
    pending.password = front->getPassword();
    pending.pending = true;
    // Stored before the dialog opens, because the join and later buttons pass no data and act on
    // the invitation held by the game model.
    GameModel::getInstance()->setInvitation(pending);
    engine::Node* c = freshContent(invite);
    fillPlayer(c, invite, front->getIcon(), front->getFbID(), front->getName(),
               RUtils::fill(text(R::string::invite_to_room), std::to_string(front->getDeskID())));
    const float iw = invite->getContent()->getContentSize().width;
    addButton(c, tex::buttons::BTN_CALL, "เข้าร่วม", 120, engine::Vec2(iw / 2 - 75, 36), "table_invite_join",
              [] { GameModel::getInstance()->acceptInvite(); });
    addButton(c, tex::buttons::BTN_PREVIOUS, "ภายหลัง", 120, engine::Vec2(iw / 2 + 75, 36), "table_invite_later",
              [invite] {
                  GameModel::getInstance()->refuseInvite();
                  invite->close();
              });
    // Closing the dialog in another way counts as "later" too.
    invite->setOnClose([] { GameModel::getInstance()->refuseInvite(); });
    // The record is freed here; the model and the labels have what they need by now, so front must
    // not be used below.
    social->frontInviteProceed();
    layer->showInvite();
}
