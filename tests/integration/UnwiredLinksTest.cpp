// Which calls into other areas still reach no owner: a guest signs in, plays
// a hand against bots and leaves, and every "not wired" line of the run is
// compared with the links whose owners are not built yet. When an area
// lands, its names leave kNotBuiltYet; a link whose owner exists but that
// nobody wired fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClientHarness.h"
#include "account/AccountLinks.h"
#include "account/ClientWiring.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "privateroom/PrivateRoomManager.h"
#include "tournaments/ChampionshipManager.h"
#include "TablePlay.h"
#include "engine/Log.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"

namespace {

using namespace e2e;

// The links this run meets whose owners are not built yet, sorted.
// Update this list when an area lands (and wire its links in ClientWiring).
const std::vector<std::string> kNotBuiltYet = {
    "Analytics::start",
};

// Met or not depending on how the hand went for the player (a win, a loss,
// or nothing staked); they never count against the list.
const std::vector<std::string> kByOutcome = {"Analytics::reportCost", "Analytics::reportGain"};

std::vector<std::string> unwiredSeen(const engine::LogCapture& log) {
    std::vector<std::string> names;
    const std::string prefix = "not wired: ";
    for (const auto& line : log.lines()) {
        if (line.tag != "LINKS" || line.message.rfind(prefix, 0) != 0) continue;
        const std::string name = line.message.substr(prefix.size());
        if (std::find(kByOutcome.begin(), kByOutcome.end(), name) == kByOutcome.end()) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UnwiredLinksTest, SigningInPlayingAHandAndLeavingMeetOnlyLinksOfAreasNotBuiltYet) {
    engine::LogCapture log;
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    const int64_t uid = UserModel::getInstance()->getUser()->getUserID();
    const int64_t startMoney = h.servers().store().money(uid);

    ClientHarness::tapCentre(HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown));
    const int64_t handsAtJoin = h.servers().table().stats().handsPlayed;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            autoPlay();
            return h.servers().table().stats().handsPlayed - handsAtJoin >= 1;
        },
        60L * 60 * 10));
    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, startMoney));

    const std::vector<std::string> seen = unwiredSeen(log);
    std::string listed;
    for (const std::string& name : seen) listed += "    \"" + name + "\",\n";
    EXPECT_EQ(seen, kNotBuiltYet) << "not wired in this run:\n" << listed;
}

}  // namespace

// The lobby's posters, auto-shown dialogs and account actions own these; none
// may stay a no-op once the client is wired.
TEST(UnwiredLinksTest, TheAutoShowPosterAndAccountLinksAreSetByTheWiring) {
    ClientWiring::wire();
    const AccountLinks& a = AccountLinks::get();
    const HallLinks& h = HallLinks::get();
    const std::pair<const char*, bool> wired[] = {
        {"coinPoster", a.coinPoster.isWired()},
        {"webLinkPoster", a.webLinkPoster.isWired()},
        {"dayPoster", a.dayPoster.isWired()},
        {"timedPoster", a.timedPoster.isWired()},
        {"sortPosters", a.sortPosters.isWired()},
        {"showRateNotice", a.showRateNotice.isWired()},
        {"firstLoginFlag", a.firstLoginFlag.isWired()},
        {"suggestUpdate", a.suggestUpdate.isWired()},
        {"updatePoster", a.updatePoster.isWired()},
        {"dropCachedLayers", a.dropCachedLayers.isWired()},
        {"dropIdleLayers", a.dropIdleLayers.isWired()},
        {"clearHallGameData", a.clearHallGameData.isWired()},
        {"setFlagPolling", a.setFlagPolling.isWired()},
        {"nameChangeRefused", a.nameChangeRefused.isWired()},
        {"avatarSelected", a.avatarSelected.isWired()},
        {"autoShowUpdate (per-frame step 1)", h.autoShowUpdate.isWired()},
        {"postersUpdate (per-frame step 6)", h.postersUpdate.isWired()},
        {"autoShowLeaveHall", h.autoShowLeaveHall.isWired()},
        {"addAutoShowTask", h.addAutoShowTask.isWired()},
        {"registerAutoShowDialogs", h.registerAutoShowDialogs.isWired()},
        {"showAvatarDialog", h.showAvatarDialog.isWired()},
        {"showNameDialog", h.showNameDialog.isWired()},
        {"showSettingsDialog", h.showSettingsDialog.isWired()},
        {"loginSuccess", h.loginSuccess.isWired()},
        {"loginFailed", h.loginFailed.isWired()},
        {"logoutFailed", h.logoutFailed.isWired()},
        {"acceptInvite", h.acceptInvite.isWired()},
        {"refuseInvite", h.refuseInvite.isWired()},
        {"frontInvitation", h.frontInvitation.isWired()},
        {"championship poster", ChampionshipManager::links().addPoster.isWired()},
    };
    for (const auto& [name, set] : wired) EXPECT_TRUE(set) << name;
}

// Every screen's cached layer goes with a restart, whichever area's wiring ran last.
TEST(UnwiredLinksTest, DroppingTheCachedLayersDropsEveryScreen) {
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    ASSERT_NE(ChampionshipManager::getInstance()->getLayer(), nullptr);
    ASSERT_NE(PrivateRoomManager::getInstance()->getLayer(), nullptr);
    ASSERT_NE(HallManager::getInstance()->getLayer(), nullptr);
    AccountLinks::get().dropCachedLayers();
    EXPECT_EQ(ChampionshipManager::getInstance()->getChampionshipLayer(), nullptr);
    EXPECT_EQ(PrivateRoomManager::getInstance()->getPrivateLayer(), nullptr);
    EXPECT_EQ(HallManager::getInstance()->getHallLayer(), nullptr);
}
