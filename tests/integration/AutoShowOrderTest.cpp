// The auto-shown dialogs per sign-in against the reference servers with one
// daily poster and a daily offer on sale, the shared clock moved between
// sign-ins: the first sign-in shows the avatar, name and poster dialogs; a
// second one the same server day the login reward and the daily offer; one
// a day later the login reward, the daily offer and the poster again. Then
// another guest on another device finds nothing of the first account.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "devserver/store/PosterStore.h"
#include "devserver/store/RewardStore.h"
#include "engine/Label.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/LobbyDialogs.h"

namespace {

using namespace e2e;

HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }
bool lobbyOnScreen() { return onScreen(hall()); }

std::string joined(const std::vector<int>& v) {
    std::string s;
    for (int id : v) s += (s.empty() ? "" : ", ") + std::to_string(id);
    return s;
}

// Every dialog the lobby opens by itself until it has been quiet for three
// seconds, each closed by its cross as it opens, in opening order.
std::vector<int> dialogsOfThisSignIn(ClientHarness& h) {
    std::vector<int> order;
    HallAutoShowManager* autoShow = HallAutoShowManager::getInstance();
    int quiet = 0;
    for (int frame = 0; frame < 60 * 60 && quiet < 180; ++frame) {
        h.frame();
        bool any = false;
        for (int id = 0; id < 6; ++id) {
            HallDialog* d = autoShow->getDialog(id);
            if (!d || !d->isShown()) continue;
            order.push_back(id);
            d->getCloseButton()->activate();
            any = true;
        }
        quiet = any || autoShow->queuedTasks() > 0 ? 0 : quiet + 1;
    }
    return order;
}

void signInAsGuest(ClientHarness& h) {
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyOnScreen, 60 * 60));
}

void signOut(ClientHarness& h) {
    HallManager::getInstance()->logout();
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
}

void labelsUnder(const engine::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) out.push_back(label->getString());
    for (const auto& child : node->getChildren()) labelsUnder(child.get(), out);
}

}  // namespace

TEST(AutoShowOrderTest, DialogsPerSignInFollowTheServerDayAndTheNextGuestFindsNothingOfTheFirst) {
    ClientHarness h(tableOptions(), /*steppedClock=*/true);
    ASSERT_TRUE(h.serversUp());
    devserver::AccountStore& store = h.servers().store();
    const int64_t now = engine::clock().wallMillis() / 1000;
    devserver::PosterStore(store).add({0, devserver::PosterStore::kDay,
                                       h.servers().baseUrl() + "/images/poker/poster/day_600x360.png", 86400, 5, "",
                                       now - 60, now + 30 * 86400});

    ASSERT_NO_FATAL_FAILURE(signInAsGuest(h));
    const int64_t a = UserModel::getInstance()->getUser()->getUserID();
    const std::vector<int> first = dialogsOfThisSignIn(h);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 4})) << joined(first);
    // The card and the pack owned: the daily offer is on sale from now on.
    devserver::RewardStore rewards(store);
    ASSERT_EQ(rewards.creditReceipt(a, "t-card", "vp.month.card").code, devserver::RewardStore::kOk);
    ASSERT_EQ(rewards.creditReceipt(a, "t-pack", "vp.starter.pack").code, devserver::RewardStore::kOk);

    ASSERT_NO_FATAL_FAILURE(signOut(h));
    h.advanceWall(3600'000);
    ASSERT_NO_FATAL_FAILURE(signInAsGuest(h));
    ASSERT_EQ(UserModel::getInstance()->getUser()->getUserID(), a);
    const std::vector<int> again = dialogsOfThisSignIn(h);
    EXPECT_EQ(again, (std::vector<int>{0, 3})) << joined(again);

    ASSERT_NO_FATAL_FAILURE(signOut(h));
    h.advanceWall(86'400'000);
    ASSERT_NO_FATAL_FAILURE(signInAsGuest(h));
    const std::vector<int> nextDay = dialogsOfThisSignIn(h);
    EXPECT_EQ(nextDay, (std::vector<int>{0, 3, 4})) << joined(nextDay);
    std::printf("e2e dialog order: first sign-in %s; same day %s; next day %s\n", joined(first).c_str(),
                joined(again).c_str(), joined(nextDay).c_str());

    // A's name on the server, a chip request in A's last frame, then sign-out.
    ASSERT_TRUE(store.setName(a, "AccountOfA"));
    ASSERT_TRUE(store.adjustMoney(a, 777, "test"));
    UserModel::getInstance()->getUser()->setUserName("AccountOfA");
    // Kept alive: a new layer can then not take its address.
    const engine::RefPtr<engine::Layer> layerOfA(hall());
    UserModel::getInstance()->loadUserChip();
    ASSERT_NO_FATAL_FAILURE(signOut(h));
    h.switchDevice("b");
    ASSERT_NO_FATAL_FAILURE(signInAsGuest(h));
    ASSERT_TRUE(h.stepUntil(lobbyShown, 60 * 60));
    const User* b = UserModel::getInstance()->getUser();
    ASSERT_NE(b->getUserID(), a);
    EXPECT_NE(hall(), layerOfA.get()) << "a new lobby layer";
    h.stepUntil([] { return false; }, 120);  // time for a late reply to A's request
    EXPECT_EQ(b->getUserMoney(), store.money(b->getUserID())) << "A's chips never reach B";
    std::vector<std::string> labels;
    labelsUnder(engine::Director::getInstance()->getRunningScene(), labels);
    for (const std::string& text : labels) EXPECT_EQ(text.find("AccountOfA"), std::string::npos) << text;
    EXPECT_EQ(HallManager::getInstance()->getMyReferralCode(), devserver::RewardStore(store).referralCode(b->getUserID()));
}
