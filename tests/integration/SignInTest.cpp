// Sign-in against the reference servers: the logo hands over to the cover,
// the guest button signs in through the desktop host, the login and the batch
// load arrive and the lobby shows; the same device gets the same account; a
// stored e-mail sign-in repeats itself; a broken session shows its notice.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/LoginManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/NotificationDialog.h"
#include "app/UIButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "lobby/DeskConfigManager.h"
#include "common/PokerUtil.h"
#include "lobby/ChipCounter.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "storage/LocalDataManager.h"

namespace {

using e2e::ClientHarness;

// A layer counts as on screen when it hangs directly under the running scene and no layer
// transition is in progress. A null or parentless layer ends the check early; without the parent
// test, a null parent would equal a null running scene and pass.
bool onScreen(engine::Layer* layer) {
    return layer && layer->getParent() &&
           layer->getParent() == static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()) &&
           !GameLayerManager::getInstance()->onAnimation();
}
// The manager is asked again on each call, so the same predicate still works after a cover has
// been thrown away and a new one built.
bool coverShown() { return onScreen(CoverManager::getInstance()->getCoverLayer()); }
bool lobbyShown() { return onScreen(HallManager::getInstance()->getHallLayer()); }
User* user() { return UserModel::getInstance()->getUser(); }

// Logo, cover, a tap on the guest button, the lobby.
void signInAsGuest(ClientHarness& h) {
    // ASSERT macros leave the enclosing function with a plain return, which is why this helper
    // returns void. The limit is 60 * 20 = 1200 because the logo runs before the cover.
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20)) << "the logo hands over to the cover";
    CoverLayer* cover = CoverManager::getInstance()->getCoverLayer();
    ASSERT_TRUE(cover->getGuestButton()->isVisible());
    ClientHarness::tap(cover->getGuestButton());
    // A limit of 5 separates a tap that missed the button from a slow sign-in, which would
    // otherwise both end as a timeout in the next wait.
    ASSERT_TRUE(h.stepUntil([cover] { return cover->isWaiting(); }, 5)) << "the tap reached the guest button";
    ASSERT_TRUE(h.stepUntil(lobbyShown)) << "login and batch load lead to the lobby";
}

TEST(SignInTest, GuestSignsInThroughTheHostAndLandsInTheLobby) {
    ClientHarness h;
    ASSERT_TRUE(h.serversUp());
    signInAsGuest(h);
    ASSERT_NE(user(), nullptr);
    EXPECT_GT(user()->getUserID(), 0);
    EXPECT_EQ(user()->getUserMoney(), e2e::kStartingMoney);
    // The client's balance is compared with the fixed starting sum and with the server's own
    // record, so a value that is right on one side only still fails.
    EXPECT_EQ(user()->getUserMoney(), h.servers().store().money(user()->getUserID()));
    EXPECT_TRUE(h.servers().store().checkSession(user()->getUserID(), user()->getSessionID()));
    // The stored login type is 1 after a guest sign-in, 2 after an e-mail one and 0 after a
    // logout, as the tests below check.
    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 1);
    EXPECT_NE(DeskConfigManager::getInstance()->getDeskConfig(10001), nullptr);
    EXPECT_TRUE(LoginManager::getInstance()->isFirstLogin());
    // The expected text goes through the chip formatter too, so this checks that the label shows
    // the right amount without fixing its format.
    EXPECT_EQ(HallManager::getInstance()->getHallLayer()->getChipCounter()->getLabel()->getString(),
              PokerUtil::getChipStr(e2e::kStartingMoney));
}

TEST(SignInTest, SigningInAgainWithTheSameDeviceGetsTheSameAccount) {
    ClientHarness h;
    ASSERT_TRUE(h.serversUp());
    signInAsGuest(h);
    const int64_t first = user()->getUserID();
    // Both ids are copied by value before the logout, since user() will later report the new
    // sign-in.
    const int64_t firstSession = user()->getSessionID();

    LoginManager::getInstance()->logout();
    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 0);
    // The stored type is already 0 here, so the cover that comes up waits for a tap. With type 2
    // it would sign in by itself, as in the stored e-mail test.
    CoverManager::getInstance()->cleanLayer();
    ASSERT_TRUE(h.stepUntil(coverShown));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    // The lobby alone would not prove a second sign-in; a session id that differs from the first
    // one does.
    ASSERT_TRUE(h.stepUntil([firstSession] { return lobbyShown() && user()->getSessionID() != firstSession; }));
    EXPECT_EQ(user()->getUserID(), first);
    EXPECT_FALSE(LoginManager::getInstance()->isFirstLogin());
    EXPECT_FALSE(h.servers().store().checkSession(first, firstSession)) << "one live session per user";
}

TEST(SignInTest, StoredEmailSignInRepeatsItselfWithoutATap) {
    ClientHarness h;
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    CoverManager::getInstance()->emailSignUp("somchai@example.th", "pass-1234", "pass-1234");
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    const int64_t account = user()->getUserID();
    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 2);
    EXPECT_TRUE(LocalDataManager::getInstance()->readIsBinded());

    // A restart with the cover builds a fresh cover, which finds type 2.
    CoverManager::getInstance()->restartWithCover();
    ASSERT_TRUE(h.stepUntil(coverShown));
    CoverLayer* cover = CoverManager::getInstance()->getCoverLayer();
    // Nothing was tapped, so a waiting cover means it began the sign-in from the stored type. This
    // is read before any further step, because stepping on leads to the lobby.
    EXPECT_TRUE(cover->isWaiting());
    EXPECT_FALSE(cover->getGuestButton()->isVisible()) << "a bound account hides the guest button";
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    EXPECT_EQ(user()->getUserID(), account);
}

TEST(SignInTest, AWrongSessionShowsTheSessionNotice) {
    ClientHarness h;
    ASSERT_TRUE(h.serversUp());
    signInAsGuest(h);
    // XOR with a non-zero mask always yields a different id, for example 1 becomes 0x5a5b. Just
    // the client's copy changes, so the next request carries a session the server does not hold.
    user()->setSessionID(user()->getSessionID() ^ 0x5a5a);
    UserModel::getInstance()->loadUserChip();
    NotificationDialog* notice = HallManager::getInstance()->getHallLayer()->getNotification();
    ASSERT_TRUE(h.stepUntil([notice] { return notice->isVisible(); }));
    EXPECT_EQ(notice->getStyle(), NotificationDialog::Style::SessionInvalid);

    // Its OK restarts with the cover.
    notice->getOkButton()->activate();
    // Reaching the cover again shows that the OK handler ran the restart, not just that the notice
    // closed.
    EXPECT_TRUE(h.stepUntil(coverShown));
}

}  // namespace
