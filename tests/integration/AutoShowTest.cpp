// The lobby's auto-shown dialogs and account actions from end to end: a new
// guest signs in by touch; the avatar, name and poster dialogs open in that
// order and are closed by touches (avatar 3, a sixteen-character Thai name,
// the cross); the guest plays; another client at the same desk shows that
// name and avatar on the guest's seat; sign-out by touches ends on the cover,
// and the next guest finds nothing of the first account.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "ClientHarness.h"
#include "TablePeer.h"
#include "TablePlay.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "common/PokerUtil.h"
#include "devserver/store/PosterStore.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "lobby/DeskList.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/PostDialog.h"
#include "net/transfer/DynamicImage.h"
#include "table/PlayerNode.h"

namespace {

using namespace e2e;

HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }
bool lobbyOnScreen() { return onScreen(hall()); }
HallAutoShowManager* autoShow() { return HallAutoShowManager::getInstance(); }

// Which auto-shown dialogs opened, in order (each id when it turns shown).
class OpenedOrder {
public:
    void watch() {
        for (int id = 0; id < 6; ++id) {
            HallDialog* d = autoShow()->getDialog(id);
            const bool now = d && d->isShown();
            if (now && !shown_[id]) order.push_back(id);
            shown_[id] = now;
        }
    }
    std::vector<int> order;

private:
    bool shown_[6] = {};
};

std::string joined(const std::vector<int>& v) {
    std::string s;
    for (int id : v) s += (s.empty() ? "" : ", ") + std::to_string(id);
    return s;
}

void addDailyPoster(ClientHarness& h) {
    const int64_t now = engine::clock().wallMillis() / 1000;
    devserver::PosterStore(h.servers().store())
        .add({0, devserver::PosterStore::kDay, h.servers().baseUrl() + "/images/poker/poster/day_600x360.png", 86400,
              5, "", now - 60, now + 7 * 86400});
}

}  // namespace

TEST(AutoShowTest, ANewGuestsDialogsOpenInOrderAndCloseByTouchesOthersSeeItsNameAndAvatarSignOutEndsOnTheCover) {
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    addDailyPoster(h);
    devserver::AccountStore& store = h.servers().store();
    const std::string name = "กขคงจฉชซฌญฎฏฐฑฒณ";  // sixteen characters, 48 bytes

    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyOnScreen, 60 * 60));
    User* user = UserModel::getInstance()->getUser();
    const int64_t a = user->getUserID();
    const int64_t aSession = user->getSessionID();
    OpenedOrder opened;
    auto waitShown = [&](HallDialog* d) {
        return h.stepUntil(
            [&] {
                opened.watch();
                return d && d->isShown();
            },
            60 * 30);
    };
    LobbyDialogs* dialogs = LobbyDialogs::getInstance();

    AvatarDialog* avatar = dialogs->avatar();
    ASSERT_TRUE(waitShown(avatar));
    h.stepUntil([] { return false; }, 20);  // the zoom-in
    ClientHarness::tap(avatar->getChoice(3));
    ASSERT_TRUE(h.stepUntil([&] { return !avatar->isShown(); }, 60));

    NameDialog* nameDialog = dialogs->name();
    ASSERT_TRUE(waitShown(nameDialog));
    h.stepUntil([] { return false; }, 20);
    nameDialog->getField()->setText(name);
    ClientHarness::tap(nameDialog->getOkButton());
    ASSERT_TRUE(h.stepUntil([&] { return !nameDialog->isShown(); }, 60));

    PostDialog* poster = dialogs->poster();
    ASSERT_TRUE(waitShown(poster));
    h.stepUntil([] { return false; }, 20);
    ClientHarness::tap(poster->getCloseButton());
    ASSERT_TRUE(h.stepUntil([&] { return !poster->isShown(); }, 60));
    h.stepUntil([&] { opened.watch(); return false; }, 30);
    EXPECT_EQ(opened.order, (std::vector<int>{1, 2, 4})) << joined(opened.order);
    std::printf("e2e auto-show: first sign-in of user %lld opened dialogs %s\n", static_cast<long long>(a),
                joined(opened.order).c_str());

    ASSERT_TRUE(h.stepUntil([&] { return store.user(a)->name == name && store.user(a)->avatar == "3"; }, 60 * 20));
    EXPECT_EQ(hall()->getNameLabel()->getString(), name);

    // Play now, then back to the lobby.
    ClientHarness::tapCentre(hall()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown, 60 * 60));
    MainGameManager::getInstance()->exitMainGame();
    ASSERT_TRUE(h.stepUntil(lobbyOnScreen, 60 * 60));

    // Sign-out by touches: settings, the sign-out entry, yes.
    ClientHarness::tap(hall()->getSettingsButton());
    SettingsDialog* settings = dialogs->settings();
    ASSERT_TRUE(h.stepUntil([&] { return settings->isShown(); }, 60));
    h.stepUntil([] { return false; }, 20);
    ClientHarness::tap(settings->getLogoutButton());
    NotificationDialog* question = hall()->getNotification();
    ASSERT_TRUE(h.stepUntil([&] { return question->isVisible(); }, 60));
    EXPECT_EQ(question->getText(), RUtils::getInstance()->getString(91));
    ClientHarness::tap(question->getOkButton());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 0);
    std::printf("e2e auto-show: user %lld signed out by touches, the cover is shown\n", static_cast<long long>(a));

    // Another guest on another device sits down; A joins its desk on A's session.
    h.switchDevice("b");
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown, 60 * 60));
    const int64_t b = UserModel::getInstance()->getUser()->getUserID();
    ASSERT_NE(b, a);
    EXPECT_NE(hall()->getNameLabel()->getString(), name) << "nothing of A in the new lobby";
    ClientHarness::tapCentre(hall()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown, 60 * 60));
    const auto bSits = h.servers().table().sittingOf(b);
    ASSERT_TRUE(bSits);
    h.servers().table().expectJoin(a, bSits->deskType);
    TablePeer peer(h.servers().table().port(), a, aSession);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.join(bSits->stack));
    const std::string avatar3 = PokerUtil::getNormalAvatarPath(3);
    PlayerNode* seat = nullptr;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            for (int i = 0; i < 9; ++i) {
                Player* p = PlayerManager::getInstance()->getPlayerData(i);
                PlayerNode* node = PlayerManager::getInstance()->getPlayerNode(i);
                if (p && node && p->getPlayerUID() == a && node->getPlayerName() == name &&
                    node->getAvatarView()->getPlaceholder() &&
                    node->getAvatarView()->getPlaceholder()->getTextureName() == avatar3) {
                    seat = node;
                    return true;
                }
            }
            return false;
        },
        60 * 30))
        << "A's seat with A's name and avatar 3";
    std::printf("e2e auto-show: at the desk of user %lld the seat of user %lld shows \"%s\" and %s\n",
                static_cast<long long>(b), static_cast<long long>(a), seat->getPlayerName().c_str(),
                avatar3.c_str());
}

TEST(AutoShowTest, WithoutAPickedPhotoTheUploadOfChoiceSevenEndsInTheNetworkNotice) {
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown, 60 * 60));
    const std::string icon = UserModel::getInstance()->getUser()->getIcon();
    HallManager::getInstance()->avatarSelected(7);
    EXPECT_TRUE(hall()->getLoadingShadow()->isVisible());
    ASSERT_TRUE(h.stepUntil([] { return hall()->getNotification()->isVisible(); }, 60 * 30));
    EXPECT_EQ(hall()->getNotification()->getStyle(), NotificationDialog::Style::NetworkError);
    EXPECT_FALSE(hall()->getLoadingShadow()->isVisible());
    EXPECT_EQ(UserModel::getInstance()->getUser()->getIcon(), icon);
}
