// Two players, A in this process and B the app in script mode with its own
// folder, reach each other through the reference servers, all by touches:
// A finds B by id and asks, B accepts; A sends a gift, B opens it; A writes
// in Thai, B reads it and still has it after a restart; A opens a room with
// a password and invites B, both sit and play a hand; both leave, A opens a
// locked room again (no invitation, so B needs the password) and B comes in
// through the room list, first with a wrong password. Money agrees on every
// side and no log holds the password.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AppProcess.h"
#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "engine/EditBox.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "privateroom/PrivateRoomLayer.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/MessageManager.h"
#include "social/SocialDialogs.h"
#include "social/SocialManager.h"
#include "support/TempDir.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"

namespace {

using namespace e2e;

constexpr const char* kPassword = "qz7Lp";
constexpr const char* kThai = "สวัสดีครับ มาเล่นด้วยกันนะ";

// B, driven line by line.
using Peer = ScriptPeer;

void tapNode(ClientHarness& h, const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(h.stepUntil([node] { return shown(node); }, 600)) << "not shown";
    // Let an opening dialog settle before its buttons are pressed.
    for (int i = 0; i < 20; ++i) h.frame();
    ClientHarness::tapCentre(node);
    h.frame();
}

void typeInto(ClientHarness& h, engine::EditBox* box, const std::string& text) {
    ASSERT_NE(box, nullptr);
    ClientHarness::tapCentre(box);
    h.frame();
    box->insertText(text);
    h.frame();
}

SocialDialog* social() { return SocialDialogs::getInstance()->social(); }

// B signs in: a restart signs the same guest in by itself.
// The slide settles and the dialogs shown on entry (avatar, name, a login reward) are closed.
bool peerInLobby(Peer& b) {
    if (b.ask("wait lobby_friends 40") != "ok" && !(b.ok("tap cover_guest") && b.ok("wait lobby_friends 120")))
        return false;
    return b.ask("dismiss").rfind("ok", 0) == 0;
}

TEST(SocialTest, FriendsGiftsMessagesAndAPrivateRoomBetweenTwoClients) {
    engine::LogCapture log;
    devserver::TableServerOptions options = tableOptions();
    options.botsPerDesk = 0;
    options.actionTimeoutMs = 8000;
    ClientHarness h(options);
    ASSERT_TRUE(h.serversUp());
    devserver::AccountStore& store = h.servers().store();

    // --- both sign in ----------------------------------------------------------------
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    User* me = UserModel::getInstance()->getUser();
    const int64_t a = me->getUserID();
    testsupport::TempDir bDir("vp-peer-b");
    auto b = std::make_unique<Peer>(bDir.path(), h.servers().gatewayUrl());
    ASSERT_TRUE(b->started());
    ASSERT_TRUE(b->ok("wait cover_guest 60")) << b->transcript();
    ASSERT_TRUE(b->ok("tap cover_guest"));
    ASSERT_TRUE(peerInLobby(*b)) << b->transcript();
    const int64_t bUid = b->number("uid");
    ASSERT_GT(bUid, 999999);
    const int64_t start = store.money(a) + store.money(bUid);
    std::printf("A %lld, B %lld, start A %lld B %lld\n", static_cast<long long>(a), static_cast<long long>(bUid),
                static_cast<long long>(store.money(a)), static_cast<long long>(store.money(bUid)));

    // --- 1. A finds B by id and asks; B accepts ----------------------------------------
    HallLayer* lobby = HallManager::getInstance()->getHallLayer();
    tapNode(h, lobby->getFriendsButton());
    ASSERT_TRUE(social()->isShown());
    tapNode(h, social()->getTabButton(SocialDialog::SEARCH));
    typeInto(h, social()->getSearchField(), std::to_string(bUid));
    tapNode(h, social()->getSearchButton());
    ASSERT_TRUE(h.stepUntil([] { return !social()->getRows().empty(); })) << "B found";
    tapNode(h, social()->getRows()[0].action);
    ASSERT_TRUE(b->ok("wait friend_accept 120")) << b->transcript();
    ASSERT_TRUE(b->ok("tap friend_accept"));
    ASSERT_TRUE(h.stepUntil([bUid] { return SocialManager::getInstance()->isFriend(bUid); }, 60 * 60))
        << "A hears of the acceptance";

    // --- 2. A sends a gift, B opens it -------------------------------------------------
    tapNode(h, social()->getTabButton(SocialDialog::FRIENDS));
    ASSERT_TRUE(h.stepUntil([] { return !social()->getRows().empty() && social()->getRows()[0].action; }));
    tapNode(h, social()->getRows()[0].action);
    ASSERT_TRUE(h.stepUntil([bUid] { return SocialManager::getInstance()->findFriend(bUid)->getGiftSent(); }));
    ASSERT_TRUE(b->ok("tap lobby_friends"));
    ASSERT_TRUE(b->ok("tap friends_tab_gifts"));
    ASSERT_TRUE(b->ok("wait gift_open_0 120")) << b->transcript();
    ASSERT_TRUE(b->ok("tap gift_open_0"));
    ASSERT_TRUE(b->ok("gone gift_open_0 60"));
    ASSERT_TRUE(h.stepUntil([&] { return me->getUserMoney() == store.money(a); }, 60 * 60));
    const int64_t bMoney = b->number("money");
    EXPECT_EQ(bMoney, store.money(bUid));
    std::printf("after the gift: A %lld (server %lld), B %lld (server %lld)\n",
                static_cast<long long>(me->getUserMoney()), static_cast<long long>(store.money(a)),
                static_cast<long long>(bMoney), static_cast<long long>(store.money(bUid)));
    EXPECT_EQ(store.money(a) + store.money(bUid), start) << "a gift moves chips, it makes none";

    // --- 3. A writes in Thai; B reads it, restarts, still has it --------------------------
    tapNode(h, social()->getRows()[0].second);
    PrivateMsgDialog* msg = SocialDialogs::getInstance()->messages();
    ASSERT_TRUE(msg->isShown());
    typeInto(h, msg->getField(), kThai);
    tapNode(h, msg->getSendButton());
    ASSERT_TRUE(h.stepUntil([bUid] {
        const MessageData* c = MessageManager::getInstance()->findConversation(bUid);
        return c && !c->getMsgs().empty();
    }));
    const auto readOnB = [&b] {
        EXPECT_TRUE(b->ok("tap friends_tab_messages"));
        EXPECT_TRUE(b->ok("wait message_open_1 120")) << b->transcript();
        EXPECT_TRUE(b->ok("tap message_open_1"));
        return b->ask("text msg_line_0");
    };
    ASSERT_TRUE(b->ok("tap dialog_close"));
    ASSERT_TRUE(b->ok("tap lobby_friends"));
    EXPECT_NE(readOnB().find(kThai), std::string::npos);
    EXPECT_EQ(b->quit(), 0) << b->transcript();
    b = std::make_unique<Peer>(bDir.path(), h.servers().gatewayUrl());
    ASSERT_TRUE(peerInLobby(*b)) << b->transcript();
    ASSERT_TRUE(b->ok("tap lobby_friends"));
    EXPECT_NE(readOnB().find(kThai), std::string::npos) << "kept over the restart";
    ASSERT_TRUE(b->ok("tap msg_close"));
    ASSERT_TRUE(b->ok("tap dialog_close"));

    // --- 4. A opens a room with a password and invites B; a hand is played ---------------
    tapNode(h, msg->getCloseButton());
    tapNode(h, social()->getCloseButton());
    ASSERT_TRUE(h.stepUntil([bUid] {
        const FriendData* f = SocialManager::getInstance()->findFriend(bUid);
        return f && f->getIsOnline();
    }, 60 * 60)) << "B online for A";
    tapNode(h, lobby->getDeskList()->getItemOfKind(2));
    PrivateRoomManager* rooms = PrivateRoomManager::getInstance();
    ASSERT_TRUE(h.stepUntil([rooms] { return onScreen(rooms->getPrivateLayer()); }));
    PrivateRoomLayer* roomLayer = rooms->getPrivateLayer();
    tapNode(h, roomLayer->getRoomList()->getCreateButton());
    CreateSettingDialog* create = roomLayer->getCreateSetting();
    ASSERT_TRUE(create->isShown());
    ASSERT_EQ(create->getFriendRows().size(), 1u);
    tapNode(h, create->getFriendRows()[0].box.button());
    tapNode(h, create->getPasswordBox().button());
    typeInto(h, create->getPasswordField(), kPassword);
    tapNode(h, create->getCreateButton());
    ASSERT_TRUE(h.stepUntil(tableShown, 60 * 60)) << "A sits at the new room";
    const int32_t desk = MainGameManager::getInstance()->getDeskNum();
    ASSERT_TRUE(b->ok("wait invite_join 120")) << b->transcript();
    ASSERT_TRUE(b->ok("tap invite_join"));
    ASSERT_TRUE(b->ok("wait table_back 120")) << b->transcript();
    const auto playOneHand = [&] {
        const int64_t before = h.servers().table().stats().handsPlayed;
        int frames = 0;
        return h.stepUntil(
            [&] {
                autoPlay();
                // B checks, calls or folds when it is its turn.
                // B's frames run only while it is asked something.
                if (++frames % 30 == 0 && b->ask("frames 30", 5) == "ok" && b->ask("tap bet_check", 5) != "ok" &&
                    b->ask("tap bet_call", 5) != "ok")
                    b->ask("tap bet_fold", 5);
                return h.servers().table().stats().handsPlayed > before;
            },
            60L * 60 * 5);
    };
    ASSERT_TRUE(playOneHand()) << "a hand at desk " << desk;
    std::printf("desk %d: a hand played, fees so far %lld\n", desk,
                static_cast<long long>(h.servers().table().stats().feesTaken));

    // --- 5. B leaves and opens A's locked room from the list ------------------------------
    // An invited player needs no password at that desk, so both leave and A
    // opens a new locked room without inviting anyone.
    ASSERT_TRUE(b->ok("tap table_back"));
    ASSERT_TRUE(b->ok("tap notice_ok"));
    ASSERT_TRUE(b->ok("wait lobby_friends 120")) << b->transcript();
    b->ask("frames 60");
    if (b->ok("wait notice_second 1")) b->ok("tap notice_second");  // the rate prompt after a win: "later"
    const auto leaveTable = [&h] {
        auto* table = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer());
        ASSERT_NE(table, nullptr);
        tapNode(h, table->getBackButton());
        tapNode(h, table->getNotification()->getOkButton());
        ASSERT_TRUE(h.stepUntil(lobbyShown, 60 * 60));
        // A won hand may bring the rate prompt: "later".
        NotificationDialog* notice = HallManager::getInstance()->getHallLayer()->getNotification();
        for (int i = 0; i < 60 && !notice->isVisible(); ++i) h.frame();
        if (notice->isVisible()) tapNode(h, notice->getSecondButton());
    };
    ASSERT_NO_FATAL_FAILURE(leaveTable());
    lobby = HallManager::getInstance()->getHallLayer();
    tapNode(h, lobby->getDeskList()->getItemOfKind(2));
    ASSERT_TRUE(h.stepUntil([rooms] { return onScreen(rooms->getPrivateLayer()); }));
    roomLayer = rooms->getPrivateLayer();
    tapNode(h, roomLayer->getRoomList()->getCreateButton());
    create = roomLayer->getCreateSetting();
    tapNode(h, create->getPasswordBox().button());
    typeInto(h, create->getPasswordField(), kPassword);
    tapNode(h, create->getCreateButton());
    ASSERT_TRUE(h.stepUntil(tableShown, 60 * 60)) << "A sits at the locked room";
    const int32_t lockedDesk = MainGameManager::getInstance()->getDeskNum();
    ASSERT_TRUE(b->ok("tap desk_item_2"));
    ASSERT_TRUE(b->ok("wait private_join_0 120")) << b->transcript();
    ASSERT_TRUE(b->ok("tap private_join_0"));
    ASSERT_TRUE(b->ok("wait password_field 30"));
    ASSERT_TRUE(b->ok("type password_field wrong1"));
    ASSERT_TRUE(b->ok("tap password_ok"));
    ASSERT_TRUE(b->ok("wait notice_text 60")) << b->transcript();
    EXPECT_EQ(b->ask("text notice_text"), "text " + RUtils::getInstance()->getString(R::string::wrong_password));
    ASSERT_TRUE(b->ok("tap notice_ok"));
    ASSERT_TRUE(b->ok("tap private_join_0"));
    ASSERT_TRUE(b->ok("wait password_field 30"));
    ASSERT_TRUE(b->ok(std::string("type password_field ") + kPassword));
    ASSERT_TRUE(b->ok("tap password_ok"));
    ASSERT_TRUE(b->ok("wait table_back 120")) << b->transcript();
    std::printf("B seated at locked desk %d with the right password\n", lockedDesk);

    // --- 6. both leave; the money agrees everywhere --------------------------------------
    ASSERT_TRUE(b->ok("tap table_back"));
    ASSERT_TRUE(b->ok("tap notice_ok"));
    ASSERT_TRUE(b->ok("wait lobby_friends 120"));
    ASSERT_NO_FATAL_FAILURE(leaveTable());
    ASSERT_TRUE(h.stepUntil([&] { return me->getUserMoney() == store.money(a); }, 60 * 60));
    const int64_t bFinal = b->number("money");
    const int64_t fees = h.servers().table().stats().feesTaken;
    std::printf("end: A %lld (server %lld), B %lld (server %lld), fees %lld, start %lld\n",
                static_cast<long long>(me->getUserMoney()), static_cast<long long>(store.money(a)),
                static_cast<long long>(bFinal), static_cast<long long>(store.money(bUid)),
                static_cast<long long>(fees), static_cast<long long>(start));
    EXPECT_EQ(bFinal, store.money(bUid));
    EXPECT_EQ(store.money(a) + store.money(bUid), start - fees);
    EXPECT_EQ(b->quit(), 0);

    // No log line of A, of the servers or of B holds the password.
    EXPECT_FALSE(log.contains(kPassword));
    EXPECT_EQ(b->transcript().find(kPassword), std::string::npos);
}

}  // namespace
