// Draws the friends, messages, gifts and search tabs (empty and filled), the
// private-message dialog (a conversation and the system messages), the
// friend-request and invitation dialogs, and the private-room screen (room
// list empty and filled, creation dialog, password dialog, wrong-password
// notice) headless into PNGs, and prints each PNG's path.
//
//   social-shots [--out DIR] [--scale S]
#include <cstdio>
#include <string>

#include "ShotSupport.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "privateroom/PrivateRoomLayer.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/FriendModel.h"
#include "social/GiftModel.h"
#include "social/MessageManager.h"
#include "social/SocialDialogs.h"
#include "social/SocialManager.h"
#include "social/SocialWiring.h"

namespace {

void usage() { std::fprintf(stderr, "usage: social-shots [--out DIR] [--scale S]\n"); }

// Hands r to FriendModel as the server's answer to method, so lists fill without a connection. The
// Command lives on the stack and is gone when this returns, so it serves this one call only.
void friendReply(const char* method, const JSONNode& r) {
    Command cmd(FriendModel::getInstance(), "Friend.php", method, JSONNode::array());
    FriendModel::getInstance()->processResult(method, r, &cmd);
}

// Values are read by position, and the array order differs from the parameters: money comes before
// the gift flag, and online after it. Both flags travel as 1 or 0. The fourth value is text from
// "1" to "6" worked out from the uid: 1000001 % 6 is 5, which gives "6", and 1000002 gives "1".
JSONNode friendRecord(int64_t uid, const std::string& name, bool online, bool giftSent, int64_t money) {
    return JSONNode::array({uid, name, 0, std::to_string(uid % 6 + 1), money, giftSent ? 1 : 0, online ? 1 : 0, ""});
}

}  // namespace

// One long run over shared singletons, so each shot builds on what the earlier steps left behind;
// the empty tabs must be drawn before any reply fills them. Returns 2 for bad options, 1 if a PNG
// could not be written, otherwise 0.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "social-shots", options)) {
        usage();
        return 2;
    }
    const std::string& dir = options.dir;
    const std::string data = shot::prepareFolders(dir);
    User* user = shot::preparePlayer(data);
    user->setFriendCapacity(50);
    social_wiring::wire();
    shot::addFirstStakeDesk();
    // Has to follow addFirstStakeDesk, which resets the desk configurations before adding its own.
    DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(11001, 0, 0, 0.025f, 0));

    // The half second of settling runs inside every shoot call, so a dialog can be shown and shot
    // on the next line without catching it half open.
    shot::Shooter shots("social-shots", dir, options.scale, 0.5f);
    // Collected with &= instead of returning early, so one failed PNG does not stop the later
    // ones.
    bool ok = true;
    auto* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene;
    // Puts layer in a new scene and runs two frames before anything is shot. It captures scene by
    // reference: after the second call, *scene in the shots below means the private-room scene, no
    // longer the lobby's.
    auto onScene = [&](engine::Layer* layer) {
        scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        director->runWithScene(scene);
        engine::testing::runFrames(2);
    };
    HallManager* hall = HallManager::getInstance();
    SocialManager* social = SocialManager::getInstance();
    SocialDialogs* dialogs = SocialDialogs::getInstance();

    // --- the lobby's social dialog, empty ------------------------------------------
    onScene(hall->getLayer());
    hall->leaveHall();  // no per-frame lobby update: the shots choose what opens
    SocialDialog* sd = dialogs->social();
    sd->initBeforeShow();
    sd->show();
    // Indexed by tab number, so the names must stay in tab order and there must be one for each of
    // SocialDialog::TABS.
    const char* tabs[] = {"social_friends", "social_messages", "social_gifts", "social_search"};
    for (int t = 0; t < SocialDialog::TABS; ++t) {
        sd->selectTab(t);
        ok &= shots.shoot(*scene, std::string(tabs[t]) + "_empty");
    }

    // --- filled ----------------------------------------------------------------------
    friendReply("loadFriend",
                JSONNode::array({friendRecord(1000001, "นภา ศรีสุข", true, false, 250000),
                                 friendRecord(1000002, "ชื่อยาวมากจนต้องตัดให้พอดีกับช่องของรายการเพื่อน", false, true, 12000),
                                 friendRecord(1000003, "Somchai", true, true, 9870000),
                                 friendRecord(1000004, "วิชัย", false, false, 0)}));
    MessageManager::getInstance()->parseSysMessages(
        JSONNode::array({JSONNode::array({21, 1700000000, "ยินดีต้อนรับสู่เวลโมเรีย โป๊กเกอร์"})}));
    // 1000001 gets a conversation in both directions and 1000003 a single line from the user.
    // 1000004 is left without messages on purpose: the empty conversation shot below depends on
    // it.
    MessageManager::getInstance()->addFriendMsg("สวัสดีครับ เล่นด้วยกันไหม", 1000001, 1700000100);
    MessageManager::getInstance()->addUserMsg("ได้เลย รอแป๊บนึง", 1000001);
    MessageManager::getInstance()->addFriendMsg("โอเค", 1000001, 1700000200);
    MessageManager::getInstance()->addUserMsg("Hello", 1000003);
    // Built by hand because friendReply addresses FriendModel only. The three senders are 999999,
    // the friend 1000001, and 1000009, who is not in the friend list above.
    Command giftCmd(GiftModel::getInstance(), "Gift.php", "loadGift", JSONNode::array());
    GiftModel::getInstance()->processResult(
        "loadGift",
        JSONNode::array({JSONNode::array({999999, "ระบบ", 0, "", 5000, 1700000000, ""}),
                         JSONNode::array({1000001, "นภา ศรีสุข", 0, "", 1000, 1700000000, ""}),
                         JSONNode::array({1000009, "คนแปลกหน้า", 0, "", 1000, 1700000000, ""})}),
        &giftCmd);
    // Comes after the gift reply, so that the gift from 1000009 is already in the list.
    social->giftOpenSuccess(1000009);
    Command searchCmd(UserModel::getInstance(), "User.php", "searchUser", JSONNode::array());
    // Goes straight to the reader of search results. The first hit is already a friend and the
    // second is not, so the shot covers both cases.
    FriendModel::readSearchResult(JSONNode::array({JSONNode::array({1000001, "นภา ศรีสุข", "2", 0, ""}),
                                                   JSONNode::array({1000011, "นภาพร", "4", 0, ""})}));
    for (int t = 0; t < SocialDialog::TABS; ++t) {
        sd->selectTab(t);
        // The results arrived while the dialog was already open, so the search tab is told to take
        // up a pending refresh before it is drawn.
        if (t == SocialDialog::SEARCH) sd->refreshIfMarked();
        ok &= shots.shoot(*scene, tabs[t]);
    }
    sd->selectTab(SocialDialog::FRIENDS);
    // Activates the button as a tap would. Without a button the shot is still taken, showing the
    // list as it stands.
    if (UIButton* edit = sd->getEditButton()) edit->activate();
    ok &= shots.shoot(*scene, "social_friends_edit");
    // An empty result together with text in the field gives a search that found nothing, unlike
    // the untouched tab in social_search_empty.
    social->setSearchList({});
    sd->selectTab(SocialDialog::SEARCH);
    sd->getSearchField()->setText("ไม่มีใคร");
    sd->refreshIfMarked();
    ok &= shots.shoot(*scene, "social_search_nothing");
    sd->hide();
    // Lets the closing dialog finish before the next one opens. Each hide below is followed by the
    // same wait.
    engine::testing::advance(0.5f);

    PrivateMsgDialog* md = dialogs->messages();
    md->showFor(1000001);
    md->getField()->setText("พรุ่งนี้เจอกัน");
    ok &= shots.shoot(*scene, "message_conversation");
    md->hide();
    engine::testing::advance(0.5f);
    md->showFor(1000004);
    ok &= shots.shoot(*scene, "message_conversation_empty");
    md->hide();
    engine::testing::advance(0.5f);
    md->showSystem();
    ok &= shots.shoot(*scene, "message_system");
    md->hide();
    engine::testing::advance(0.5f);

    friendReply("loadFriendRequest", JSONNode::array({JSONNode::array({1000021, "มานี มีตา", 0, "5", ""})}));
    // Takes no uid, so the request must have been loaded first; the reply just above supplies it.
    dialogs->addFriend()->showFrontRequest();
    ok &= shots.shoot(*scene, "friend_request");
    dialogs->addFriend()->hide();
    engine::testing::advance(0.5f);
    // Invitation records start with the name and carry no uid in front, unlike the friend and room
    // records.
    friendReply("loadInvite", JSONNode::array({JSONNode::array({"นภา ศรีสุข", 0, "2", "127.0.0.1", 7001, 1234, "", ""})}));
    dialogs->invite()->showFrontInvitation();
    ok &= shots.shoot(*scene, "invite");
    dialogs->invite()->hide();
    engine::testing::advance(0.5f);

    // --- the private-room screen ----------------------------------------------------------
    hall->cleanLayer();
    PrivateRoomManager* rooms = PrivateRoomManager::getInstance();
    onScene(rooms->getLayer());
    // Taken before any checkFriendList reply, while the screen is still waiting. The empty reply
    // that follows moves it on to the empty list, so these two shots cannot change places.
    ok &= shots.shoot(*scene, "private_loading");
    friendReply("checkFriendList", JSONNode::array());
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "private_empty");
    // Builds one room row by position, with the same uid % 6 + 1 text as friendRecord. locked is 1
    // or 0.
    const auto room = [](int64_t uid, const char* name, int desk, int players, int sb, int locked) {
        return JSONNode::array({uid, name, 0, std::to_string(uid % 6 + 1), 1, "127.0.0.1", 7001, desk, players, sb,
                                locked, ""});
    };
    // The rows mix locked and open rooms, one with nine players, one with a single player, and a
    // name too long for its column.
    friendReply("checkFriendList", JSONNode::array({room(1000001, "นภา ศรีสุข", 1234, 3, 50, 1),
                                                    room(1000003, "Somchai", 88, 9, 10000, 0),
                                                    room(1000005, "ชื่อยาวมากจนต้องตัดให้พอดีกับช่อง", 7, 1, 10, 0),
                                                    room(1000006, "สี่", 9, 2, 25, 1)}));
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "private_list");
    rooms->showCreateSetting();
    ok &= shots.shoot(*scene, "private_create");
    PrivateRoomLayer* layer = rooms->getPrivateLayer();
    // The box is ticked before the field is filled, so the shot shows the password option in use.
    layer->getCreateSetting()->setPasswordChecked(true);
    layer->getCreateSetting()->getPasswordField()->setText("1234");
    layer->getCreateSetting()->getAllFriendsBox().button()->activate();
    ok &= shots.shoot(*scene, "private_create_password");
    layer->getCreateSetting()->hide();
    engine::testing::advance(0.5f);
    // 1000001 owns a room marked as locked in the list above.
    rooms->showPasswordInput(1000001);
    layer->getPasswordDialog()->getField()->setText("12");
    ok &= shots.shoot(*scene, "private_password");
    layer->getPasswordDialog()->hide();
    engine::testing::advance(0.5f);
    // Raises the notice through the notification alone; no password is sent, and the dialog has
    // already been closed.
    engine::NotificationCenter::getInstance()->postNotification(Messages::WRONG_PASSWORD);
    ok &= shots.shoot(*scene, "private_wrong_password");
    return ok ? 0 : 1;
}
