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
#include "TablePlay.h"
#include "engine/Log.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"

namespace {

using namespace e2e;

// The links this run meets whose owners are not built yet, sorted.
// Update this list when an area lands (and wire its links in ClientWiring).
const std::vector<std::string> kNotBuiltYet = {
    "AddFriendDialog::isVisible",
    "Analytics::start",
    "FriendManager::setFriends",
    "GiftManager::loadGifts",
    "HallLayer::applySettings",
    "HallManager::updatePosters",
    "IAPManager::update",
    "MessageManager::hasNewMsg",
    "MessageManager::readMsgFromLocal",
    "MessageManager::setNeedUpdate",
    "MessageManager::setSysMessages",
    "PosterManager::addDayPoster",
    "PosterManager::addTimedPoster",
    "PosterManager::setCoinPoster",
    "PosterManager::setWebLinkPoster",
    "PosterManager::sortPoster",
    "SocialDialog::refreshIfMarked",
    "SocialManager::hasFrontFriendRequest",
    "SocialManager::hasFrontInvitation",
    "SocialManager::hasNewGift",
    "SocialManager::refresh",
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
