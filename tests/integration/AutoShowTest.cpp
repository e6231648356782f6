// The lobby's auto-shown dialogs and account actions from end to end: a new
// guest signs in by touch; the avatar, name and poster dialogs open in that
// order and are closed by touches (avatar 3, a sixteen-character Thai name,
// the cross); the guest plays now; the app in a child process, another guest
// playing now at the same stake, sits at the same desk and shows that name
// and avatar on the guest's seat; sign-out by touches ends on the cover.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "AppProcess.h"
#include "ClientHarness.h"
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
#include "support/TempDir.h"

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

    // The other client: the app in a child process, a new guest of its own
    // folder, waits in the lobby while A sits down.
    testsupport::TempDir otherDir("vp-autoshow-other");
    ScriptPeer other(otherDir.path(), h.servers().gatewayUrl(), "other");
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(other.ok("wait cover_guest 60")) << other.transcript();
    ASSERT_TRUE(other.ok("tap cover_guest"));
    ASSERT_TRUE(other.ok("wait desk_item_0 120")) << other.transcript();
    ASSERT_EQ(other.ask("dismiss").rfind("ok", 0), 0u) << other.transcript();
    const int64_t otherUid = other.number("uid");
    ASSERT_GT(otherUid, 0);

    // Play now. Both are new guests with the same chips, so the other's play
    // now is the same stake, and a join goes to the desk of that stake with
    // the most players: A's.
    ClientHarness::tapCentre(hall()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown, 60 * 60));
    ASSERT_TRUE(other.ok("tap desk_item_0"));
    ASSERT_TRUE(other.ok("wait table_back 120")) << other.transcript();
    const auto aSits = h.servers().table().sittingOf(a), otherSits = h.servers().table().sittingOf(otherUid);
    ASSERT_TRUE(aSits && otherSits);
    EXPECT_EQ(otherSits->deskType, aSits->deskType);

    // The other's seats, until one shows A with A's name and avatar 3 (the
    // profile arrives from the web server after the seat).
    const std::string avatar3 = PokerUtil::getNormalAvatarPath(3);
    const std::string wanted = std::to_string(a) + " 3 " + avatar3 + " " + name;
    std::string seen;
    for (int round = 0; round < 60 && seen.empty(); ++round) {
        h.stepUntil([] { autoPlay(); return false; }, 30);  // A plays on meanwhile
        std::istringstream seats(other.ask("seats"));
        std::string word;
        seats >> word;
        for (int index; seats >> index && seen.empty();) {
            const std::string line = other.ask("seat " + std::to_string(index));
            if (line.size() > wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0)
                seen = line;
        }
        if (seen.empty()) other.ask("frames 30");
    }
    ASSERT_FALSE(seen.empty()) << "A's seat with A's name and avatar 3 at the other client\n" << other.transcript();
    std::printf("e2e auto-show: the other client (user %lld, a child process) shows user %lld as \"%s\"\n",
                static_cast<long long>(otherUid), static_cast<long long>(a), seen.c_str());
    EXPECT_EQ(other.quit(), 0) << other.transcript();

    // Back to the lobby, then sign-out by touches: settings, the sign-out entry, yes.
    MainGameManager::getInstance()->exitMainGame();
    ASSERT_TRUE(h.stepUntil(lobbyOnScreen, 60 * 60));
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
