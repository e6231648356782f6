// Friends, gifts and messages through the gateway, against the stored state.
#include <gtest/gtest.h>

#include <string>

#include "devserver/store/AccountStore.h"
#include "devserver/store/FlagBits.h"
#include "devserver/store/SocialStore.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"

using devserver::AccountStore;
using devserver::Json;
using devserver::SocialStore;
using devserver::WebServer;
namespace flag_bits = devserver::flag_bits;

namespace {

// 2025-06-15 12:00:00 UTC, 19:00 in UTC+7.
constexpr int64_t kNoon = 1'749'988'800;
// Must cover at least two friend gifts, because one test sends a second gift without topping up
// the sender.
constexpr int64_t kStartMoney = 5000;

// Undoes form encoding so that replies can be compared with plain text: "a%20b+c" becomes "a b c".
// Bytes are appended one at a time, so a UTF-8 character sent as several escapes comes together
// again. A percent sign without two characters after it is copied as it stands.
std::string formDecode(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%' && i + 2 < in.size()) {
            out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step then passes the percent sign.
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

// Fixture that hands JSON text straight to the server's gateway function. The server is never
// started, so there is no port, no client and nothing to stop. State lives in a fresh in-memory
// store, and time moves only when a test moves the clock.
class SocialCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = AccountStore::open(":memory:");
        ASSERT_NE(store, nullptr);
        server = std::make_unique<WebServer>(*store);
        server->setStartingMoney(kStartMoney);
    }

    struct Session {
        int64_t userId = 0;
        int64_t sessionId = 0;
    };
    // Signing in with a device name used before returns to the same account and puts it on line
    // again, which the presence test relies on.
    Session guest(const std::string& device) {
        Json args = Json::array({"5", "87", "6", device, "", "", "", "", "", "", "", "1"});
        Json r = server->handleGateway(Json{{"tUri", "LoginTH.processLogin"}, {"args", args}}.dump());
        return {r["result"][1][0].get<int64_t>(), r["result"][1][1].get<int64_t>()};
    }
    Json call(const Session& s, const char* cls, const char* fn, const Json& args = Json::array()) {
        // The ids go as strings, and the batch holds a single command, so the reply is the first
        // entry of result[1].
        Json batch = Json::array({"5", "87", std::to_string(s.userId), std::to_string(s.sessionId), "0",
                                  Json::array({Json::array({cls, fn, args})})});
        Json r = server->handleGateway(Json{{"tUri", "CommandTH.sendCommand"}, {"args", batch}}.dump());
        return r["result"][1][0];
    }
    Json friendCmd(const Session& s, const char* fn, const Json& args = Json::array()) {
        return call(s, "Friend.php", fn, args);
    }
    Json gift(const Session& s, const char* fn, const Json& args = Json::array()) {
        return call(s, "Gift.php", fn, args);
    }
    // Friend and gift commands take the other user's id as a string inside an argument array.
    static Json uid(const Session& s) { return Json::array({std::to_string(s.userId)}); }
    // Friends at once: a asks, b agrees.
    void befriend(const Session& a, const Session& b) {
        // A failed ASSERT leaves only this helper and the test body runs on, so later failures may
        // merely follow from this one. Both calls raise flags, so tests that check flags clear
        // them afterwards.
        ASSERT_EQ(friendCmd(a, "addFriendRequest", uid(b)), Json::array({0}));
        ASSERT_EQ(friendCmd(b, "agreeFriendRequest", uid(a)), Json::array({0}));
    }
    // Pulls one column out of a list of records, by default the id in front, so that a list can be
    // compared by who is in it and in what order.
    std::vector<int64_t> ids(const Json& list, size_t at = 0) {
        std::vector<int64_t> out;
        for (const Json& e : list) out.push_back(e[at].get<int64_t>());
        return out;
    }

    // Declared first so that it outlives scopedClock, the store and the server.
    engine::ManualClock clock{kNoon * 1000};
    engine::ScopedClock scopedClock{clock};
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<WebServer> server;
};

}  // namespace

TEST_F(SocialCommandsTest, AccountIdsStartAboveTheSystemRange) {
    Session a = guest("a");
    EXPECT_GT(a.userId, SocialStore::kLastSystemId);
    // The store is empty, so the first account takes the very first id after the system range.
    // Bots are held to the same lower bound.
    EXPECT_EQ(a.userId, SocialStore::kLastSystemId + 1);
    EXPECT_GT(store->createBot("bot", 10), SocialStore::kLastSystemId);
}

TEST_F(SocialCommandsTest, FriendRequestRefusalsAndItsFlag) {
    Session a = guest("a"), b = guest("b"), c = guest("c"), d = guest("d");
    const int64_t bot = store->createBot("bot", 100);
    befriend(a, c);
    // d's list is full at capacity 1 once d has a friend.
    ASSERT_TRUE(store->transact([&](AccountStore::Tx& tx) {
        // Written with SQL directly on the user's row, so that one friend is enough to fill the
        // list instead of the normal capacity.
        return tx.exec("UPDATE users SET friend_capacity = 1 WHERE id = ?", {d.userId});
    }));
    befriend(b, d);
    // Drops the flags raised by making friends. What is read after the table then comes from the
    // requests in the table alone.
    store->takeFlags(b.userId);

    struct Case {
        const char* what;
        Session from;
        Json target;
        int code;
    };
    // The rows run in order and build on each other and on the setup: "friend" needs the earlier a
    // and c, "full" needs d's one friend, and "duplicate" needs the row before it to have
    // succeeded.
    const Case cases[] = {
        {"no argument", a, Json::array(), SocialStore::kBadArgument},
        {"not a number", a, Json::array({"x1"}), SocialStore::kBadArgument},
        {"self", a, uid(a), SocialStore::kSelf},
        {"unknown", a, Json::array({"1999999"}), SocialStore::kUnknownUser},
        {"system id", a, Json::array({"5"}), SocialStore::kUnknownUser},
        {"bot", a, Json::array({std::to_string(bot)}), SocialStore::kBot},
        {"friend", a, uid(c), SocialStore::kAlreadyFriends},
        {"full", d, uid(a), SocialStore::kFull},
        {"first", a, uid(b), SocialStore::kOk},
        {"duplicate", a, uid(b), SocialStore::kDuplicate},
    };
    for (const Case& k : cases)
        EXPECT_EQ(friendCmd(k.from, "addFriendRequest", k.target), Json::array({k.code})) << k.what;
    EXPECT_EQ(store->takeFlags(b.userId) & flag_bits::kFriendRequest, flag_bits::kFriendRequest);
    // Compared unmasked: taking the flags clears all of them, not just the one tested.
    EXPECT_EQ(store->takeFlags(b.userId), 0) << "taken once";
    // One entry, although a asked twice, so a duplicate is refused without being stored.
    EXPECT_EQ(ids(friendCmd(b, "loadFriendRequest")), std::vector<int64_t>{a.userId});
    EXPECT_EQ(friendCmd(b, "loadFriendRequest")[0].size(), 5u);
}

TEST_F(SocialCommandsTest, AgreeRefuseAndDeleteChangeBothSides) {
    Session a = guest("a"), b = guest("b"), c = guest("c");
    // Nobody has asked yet, so there is nothing to agree to.
    EXPECT_EQ(friendCmd(b, "agreeFriendRequest", uid(a)), Json::array({SocialStore::kNoRequest}));
    ASSERT_EQ(friendCmd(a, "addFriendRequest", uid(b)), Json::array({0}));
    ASSERT_EQ(friendCmd(c, "addFriendRequest", uid(b)), Json::array({0}));
    // No room on the asker's side by the time of the answer.
    ASSERT_TRUE(store->transact([&](AccountStore::Tx& tx) {
        return tx.exec("UPDATE users SET friend_capacity = 0 WHERE id = ?", {a.userId});
    }));
    // The refusal keeps the request. Once a's capacity is raised again, the same agreement
    // succeeds without a new request.
    EXPECT_EQ(friendCmd(b, "agreeFriendRequest", uid(a)), Json::array({SocialStore::kFull}));
    ASSERT_TRUE(store->transact([&](AccountStore::Tx& tx) {
        return tx.exec("UPDATE users SET friend_capacity = 100 WHERE id = ?", {a.userId});
    }));
    // Cleared so that the response flag checked below can only come from the agreement.
    store->takeFlags(a.userId);
    EXPECT_EQ(friendCmd(b, "agreeFriendRequest", uid(a)), Json::array({0}));
    EXPECT_EQ(store->takeFlags(a.userId) & flag_bits::kFriendResponse, flag_bits::kFriendResponse);
    EXPECT_EQ(friendCmd(b, "agreeFriendRequest", uid(a)), Json::array({SocialStore::kNoRequest})) << "answered";
    // New friends are handed to the asker once and then forgotten, while loadFriend keeps listing
    // them on both sides.
    EXPECT_EQ(ids(friendCmd(a, "loadNewFriend")), std::vector<int64_t>{b.userId});
    EXPECT_TRUE(friendCmd(a, "loadNewFriend").empty()) << "reported once";
    EXPECT_EQ(ids(friendCmd(a, "loadFriend")), std::vector<int64_t>{b.userId});
    EXPECT_EQ(ids(friendCmd(b, "loadFriend")), std::vector<int64_t>{a.userId});

    EXPECT_EQ(friendCmd(b, "refuseFriendRequest", uid(c)), Json::array({0}));
    // A refusal uses up the request just as an agreement does, so the second one finds nothing.
    EXPECT_EQ(friendCmd(b, "refuseFriendRequest", uid(c)), Json::array({SocialStore::kNoRequest}));
    EXPECT_TRUE(friendCmd(b, "loadFriendRequest").empty());
    EXPECT_TRUE(friendCmd(c, "loadNewFriend").empty()) << "a refusal is no acceptance";

    store->takeFlags(a.userId);
    // c's request was refused, so c never became a friend and cannot be removed.
    EXPECT_EQ(friendCmd(b, "delFriend", uid(c)), Json::array({SocialStore::kNotFriend}));
    EXPECT_EQ(friendCmd(b, "delFriend", uid(a)), Json::array({0}));
    // The side that was removed learns of it by a flag. Its list is checked as well, because one
    // deletion must clear both directions.
    EXPECT_EQ(store->takeFlags(a.userId) & flag_bits::kFriends, flag_bits::kFriends);
    EXPECT_TRUE(friendCmd(a, "loadFriend").empty());
    EXPECT_TRUE(friendCmd(b, "loadFriend").empty());
    // Friends no longer: they may ask again.
    EXPECT_EQ(friendCmd(a, "addFriendRequest", uid(b)), Json::array({0}));
}

TEST_F(SocialCommandsTest, FriendRecordsCarryMoneyGiftOfThePeriodAndOnlineState) {
    Session a = guest("a"), b = guest("b"), c = guest("c");
    befriend(a, b);
    befriend(a, c);
    // b was befriended first, so only the online state can put c ahead of b in the list.
    SocialStore(*store).signedOut(b.userId);
    ASSERT_EQ(gift(a, "sendGift", uid(c)), Json::array({0}));
    Json list = friendCmd(a, "loadFriend");
    ASSERT_EQ(list.size(), 2u);
    // [uid, name, 0, icon, money, giftSent, online, facebook id]; online first.
    EXPECT_EQ(list[0][0], c.userId);
    EXPECT_EQ(list[0].size(), 8u);
    // Still the starting sum: the gift has been sent but not opened, so c's balance has not
    // changed.
    EXPECT_EQ(list[0][4], kStartMoney);
    EXPECT_EQ(list[0][5], 1);
    EXPECT_EQ(list[0][6], 1);
    EXPECT_EQ(list[1][0], b.userId);
    EXPECT_EQ(list[1][5], 0);
    EXPECT_EQ(list[1][6], 0);

    // The period turns at midnight UTC+7 (17:00 UTC), not at midnight UTC.
    auto giftSentToC = [&] {
        for (const Json& f : friendCmd(a, "loadFriend"))
            if (f[0] == c.userId) return f[5].get<int>();
        return -1;
    };
    // Noon plus 4 h 59 min is 23:59 in UTC+7, the last minute of the period in which the gift was
    // sent.
    clock.setWallMillis((kNoon + 4 * 3600 + 59 * 60) * 1000);  // 16:59 UTC
    EXPECT_EQ(giftSentToC(), 1);
    EXPECT_EQ(gift(a, "sendGift", uid(c)), Json::array({SocialStore::kAlreadySent}));
    clock.setWallMillis((kNoon + 5 * 3600) * 1000);  // 17:00 UTC
    EXPECT_EQ(giftSentToC(), 0);
    // A new period allows a new gift, even though c has not opened the earlier one.
    EXPECT_EQ(gift(a, "sendGift", uid(c)), Json::array({0}));

    // The batch load's element 4 is the same list.
    Json batch = call(a, "User.php", "batchLoad");
    EXPECT_EQ(ids(batch[4]), ids(friendCmd(a, "loadFriend")));
}

TEST_F(SocialCommandsTest, OnlineChangesRaiseFlagsAndReachEachViewerOnce) {
    Session a = guest("a"), b = guest("b"), c = guest("c");
    befriend(a, b);
    befriend(a, c);
    friendCmd(a, "loadFriend");  // the full list: changes count from here
    store->takeFlags(a.userId);

    SocialStore(*store).signedOut(b.userId);
    EXPECT_EQ(store->takeFlags(a.userId) & flag_bits::kFriendOffline, flag_bits::kFriendOffline);
    // The reply is two lists of ids, first those who came on line and then those who went off
    // line, since this viewer last looked.
    EXPECT_EQ(friendCmd(a, "loadFriendOnNOff"), Json::array({Json::array(), Json::array({b.userId})}));
    EXPECT_EQ(friendCmd(a, "loadFriendOnNOff"), Json::array({Json::array(), Json::array()})) << "reported once";

    b = guest("b");  // signs in again
    EXPECT_EQ(store->takeFlags(a.userId) & flag_bits::kFriendOnline, flag_bits::kFriendOnline);
    EXPECT_EQ(friendCmd(a, "loadFriendOnNOff"), Json::array({Json::array({b.userId}), Json::array()}));

    // c sends nothing for longer than the idle time: the next request of
    // anyone finds c gone, and c's friends hear of it.
    clock.advanceMillis((SocialStore::kIdleSeconds + 1) * 1000);
    store->takeFlags(a.userId);
    // What the request asks for does not matter. It is here because handling any request also
    // looks for idle users.
    friendCmd(b, "loadFriendRequest");
    EXPECT_FALSE(SocialStore(*store).online(c.userId));
    EXPECT_NE(store->takeFlags(a.userId) & flag_bits::kFriendOffline, 0);
    Json changes = friendCmd(a, "loadFriendOnNOff");
    EXPECT_EQ(changes[1], Json::array({c.userId}));
    EXPECT_TRUE(SocialStore(*store).online(a.userId)) << "the viewer's own request keeps it on line";
    // A user with no friends raises nobody's flag.
    store->takeFlags(b.userId);
    // b serves as a bystander: the loner signs in and out, and b's flags must stay untouched.
    Session loner = guest("loner");
    SocialStore(*store).signedOut(loner.userId);
    EXPECT_EQ(store->takeFlags(b.userId) & (flag_bits::kFriendOnline | flag_bits::kFriendOffline), 0);

    // A week on, the old changes are gone; the list itself still tells all.
    auto events = [&] {
        int64_t n = -1;
        store->transact([&](AccountStore::Tx& tx) {
            n = std::get<int64_t>(tx.rows("SELECT COUNT(*) FROM presence_events")[0][0]);
            return false;
        });
        return n;
    };
    const int64_t before = events();
    clock.advanceMillis((SocialStore::kPresenceHistorySeconds + 1) * 1000);
    // The only request between the two counts. The total falls because the old rows go, but not to
    // zero, because c's own return is recorded.
    guest("c");
    EXPECT_LT(events(), before);
    EXPECT_GT(events(), 0);
    Json list = friendCmd(a, "loadFriend");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0][0], c.userId) << "c is on line again";
}

TEST_F(SocialCommandsTest, SearchFindsNamesMailsAndIdsButNeverTheSearcherOrBots) {
    Session a = guest("a");
    std::vector<Session> others;
    // Enough accounts that the result limit takes effect. One of them is renamed below, which
    // leaves 24 that the word "Guest" can find.
    for (int i = 0; i < 25; ++i) others.push_back(guest("g" + std::to_string(i)));
    // The name holds a percent sign and an underscore, which are wildcards in an SQL LIKE pattern,
    // so the search must treat them as text.
    store->setName(others[3].userId, "สมศรี 100%_ok");
    store->createBot("Guest bot", 100);
    std::string accountId;
    ASSERT_EQ(store->signUp("Mail@Example.com", "pw123456", &accountId), AccountStore::SignUpResult::Ok);
    // The e-mail sign-up gives only an account id. Linking it creates the player that a search can
    // return.
    auto mailUser = store->findOrCreateLinked(2, accountId, "dev-m", 100);

    auto search = [&](const std::string& text) { return ids(call(a, "User.php", "searchUser", Json::array({text}))); };
    // Blank text finds nobody. Taken as an empty pattern it would match every name.
    EXPECT_TRUE(search("   ").empty());
    EXPECT_TRUE(search("").empty());
    EXPECT_EQ(search("Guest").size(), SocialStore::kMaxSearchResults);
    for (int64_t id : search("Guest")) EXPECT_NE(id, a.userId);
    EXPECT_EQ(search("สมศรี"), std::vector<int64_t>{others[3].userId});
    EXPECT_EQ(search("0%_"), std::vector<int64_t>{others[3].userId}) << "wildcards are plain characters";
    // Spaces around the text are dropped and case is ignored. The address must still match whole,
    // so the domain alone finds nobody.
    EXPECT_EQ(search("  mail@example.COM "), std::vector<int64_t>{mailUser.id});
    EXPECT_TRUE(search("example.com").empty()) << "an e-mail matches whole";
    // Only the first result is checked, so the id match has to come before other possible hits on
    // the same digits.
    EXPECT_EQ(search(std::to_string(others[7].userId)).front(), others[7].userId);
    EXPECT_TRUE(search(std::to_string(a.userId)).empty());
    EXPECT_TRUE(search("bot").empty());
    // [uid, name, icon, 0, facebook id]
    Json one = call(a, "User.php", "searchUser", Json::array({"สมศรี"}))[0];
    EXPECT_EQ(one.size(), 5u);
    EXPECT_EQ(one[2], "0");
}

TEST_F(SocialCommandsTest, GiftsMoveMoneyOnceAndKeepTheBooksBalanced) {
    Session a = guest("a"), b = guest("b"), c = guest("c");
    befriend(a, b);
    befriend(a, c);
    SocialStore social(*store);
    // Chips held by the three players plus those in unopened gifts, less those the system created.
    // Sending moves chips from a balance to the unopened total and opening moves them back. A
    // system gift raises the unopened and the minted total alike, so the result changes only when
    // money appears or vanishes unlogged.
    auto books = [&] {
        return store->money(a.userId) + store->money(b.userId) + store->money(c.userId) + social.unopenedTotal() -
               social.mintedTotal();
    };
    const int64_t start = books();
    for (const Session& s : {a, b, c}) store->takeFlags(s.userId);

    struct Case {
        const char* what;
        Session from;
        Json target;
        int code;
    };
    // Each of these must fail before any money moves. a's balance after the first real gift,
    // exactly one gift below the start, confirms it.
    const Case refused[] = {
        {"no argument", a, Json::array(), SocialStore::kBadArgument},
        {"self", a, uid(a), SocialStore::kSelf},
        {"not a friend", b, uid(c), SocialStore::kNotFriend},
    };
    for (const Case& k : refused) EXPECT_EQ(gift(k.from, "sendGift", k.target), Json::array({k.code})) << k.what;

    ASSERT_EQ(gift(a, "sendGift", uid(b)), Json::array({0}));
    EXPECT_EQ(store->money(a.userId), kStartMoney - SocialStore::kFriendGiftChips);
    EXPECT_EQ(store->takeFlags(b.userId) & flag_bits::kGifts, flag_bits::kGifts);
    EXPECT_EQ(store->takeFlags(a.userId) & flag_bits::kMoney, flag_bits::kMoney);
    EXPECT_EQ(gift(a, "sendGift", uid(b)), Json::array({SocialStore::kAlreadySent}));
    // Too poor to give: nothing moves, nothing is written.
    ASSERT_TRUE(store->adjustMoney(c.userId, -(kStartMoney - 1), "test"));
    const int64_t poorStart = books();
    EXPECT_EQ(gift(c, "sendGift", uid(a)), Json::array({SocialStore::kNoMoney}));
    EXPECT_TRUE(gift(a, "loadGift").empty());
    EXPECT_EQ(books(), poorStart);

    // [sender, name, 0, icon, chips, time, facebook id]
    Json gifts = gift(b, "loadGift");
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0][0], a.userId);
    EXPECT_EQ(gifts[0][4], SocialStore::kFriendGiftChips);
    EXPECT_EQ(gifts[0][5], kNoon);
    // Gifts are opened by sender. c's attempt failed, so nothing from c is waiting.
    EXPECT_EQ(gift(b, "receiveGift", uid(c)), Json::array({SocialStore::kNothing}));
    Json opened = gift(b, "receiveGift", uid(a));
    // Stops here on a reply that is only an error code, before the second entry is read.
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[0], 0);
    EXPECT_EQ(opened[1], kStartMoney + SocialStore::kFriendGiftChips);
    EXPECT_EQ(store->money(b.userId), kStartMoney + SocialStore::kFriendGiftChips);
    EXPECT_EQ(gift(b, "receiveGift", uid(a)), Json::array({SocialStore::kNothing})) << "opened once";
    EXPECT_TRUE(gift(b, "loadGift").empty());

    // The system's daily gift: once a period, minted, from a system id.
    EXPECT_EQ(gift(b, "getSysGift"), Json::array({0}));
    EXPECT_EQ(store->takeFlags(b.userId) & flag_bits::kGifts, flag_bits::kGifts);
    EXPECT_EQ(gift(b, "getSysGift"), Json::array({SocialStore::kClaimed}));
    Json sys = gift(b, "loadGift");
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_LE(sys[0][0].get<int64_t>(), SocialStore::kLastSystemId);
    // The daily gift counts as minted when it is claimed, before b has opened it.
    EXPECT_EQ(social.mintedTotal(), SocialStore::kSystemGiftChips);
    EXPECT_EQ(gift(b, "receiveGift", Json::array({std::to_string(SocialStore::kSystemGiftSender)}))[0], 0);
    clock.advanceMillis(86400 * 1000);
    // This gift is left unopened on purpose or not, the books still balance, because it stands in
    // both the unopened and the minted total.
    EXPECT_EQ(gift(b, "getSysGift"), Json::array({0})) << "the next period";

    EXPECT_EQ(books(), start - (kStartMoney - 1)) << "only the test's own debit and logged mints";
}

TEST_F(SocialCommandsTest, MessagesGoToFriendsAsValidTextAndArriveOnceInOrder) {
    Session a = guest("a"), b = guest("b"), c = guest("c");
    befriend(a, b);
    store->takeFlags(b.userId);
    const std::string thai = "สวัสดี เพื่อน";
    struct Case {
        const char* what;
        Session to;
        // A Json rather than a string, so that the table can also hold the number 5 as a wrongly
        // typed text.
        Json text;
        int code;
    };
    // The limit is 256 and counts bytes: 256 pass and 257 do not. The last two rows are the only
    // ones accepted, and their order is the one b must see later.
    const Case cases[] = {
        {"not a friend", c, "hi", SocialStore::kNotFriend},
        {"empty", b, "", SocialStore::kBadText},
        {"257 bytes", b, std::string(257, 'x'), SocialStore::kBadText},
        {"not a text", b, 5, SocialStore::kBadArgument},
        {"256 bytes", b, std::string(256, 'y'), SocialStore::kOk},
        {"thai", b, thai, SocialStore::kOk},
    };
    for (const Case& k : cases) {
        Json args = Json::array({std::to_string(k.to.userId), k.text});
        EXPECT_EQ(friendCmd(a, "sendMessage", args), Json::array({k.code})) << k.what;
    }
    // Broken UTF-8 cannot come through the gateway's JSON; the store refuses it too.
    EXPECT_EQ(SocialStore(*store).sendMessage(a.userId, b.userId, "ok\xE0\xB8"), SocialStore::kBadText);
    EXPECT_EQ(store->takeFlags(b.userId) & flag_bits::kPrivateMessage, flag_bits::kPrivateMessage);
    // Separates the two directions in time: b's messages keep kNoon as their time, and the answer
    // to a carries kNoon + 5.
    clock.advanceMillis(5000);
    ASSERT_EQ(friendCmd(b, "sendMessage", Json::array({std::to_string(a.userId), "back"})), Json::array({0}));

    // [sender, name, icon, 0, time, content, facebook id], oldest first.
    Json got = friendCmd(b, "loadUserMessage");
    // Exactly the two accepted texts; none of the refused ones was stored.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][0], a.userId);
    EXPECT_EQ(got[0].size(), 7u);
    EXPECT_EQ(formDecode(got[0][5]), std::string(256, 'y'));
    EXPECT_EQ(formDecode(got[1][5]), thai);
    EXPECT_EQ(got[1][4], kNoon);
    EXPECT_TRUE(friendCmd(b, "loadUserMessage").empty()) << "delivered once";
    Json mine = friendCmd(a, "loadUserMessage");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0][4], kNoon + 5);
    // The message to c was refused because a and c are not friends, so nothing may have reached c.
    EXPECT_TRUE(friendCmd(c, "loadUserMessage").empty());
}

TEST_F(SocialCommandsTest, BatchLoadCarriesTheUsersOwnSystemMessages) {
    Session a = guest("a"), b = guest("b");
    SocialStore social(*store);
    const int64_t mid = social.addSystemMessage(a.userId, "ยินดีต้อนรับ");
    social.addSystemMessage(b.userId, "other");
    Json batch = call(a, "User.php", "batchLoad");
    // Each user was sent one message. A single entry with the id returned above shows that b's
    // does not leak into a's reply.
    ASSERT_EQ(batch[25].size(), 1u);
    EXPECT_EQ(batch[25][0][0], mid);
    EXPECT_EQ(batch[25][0][1], kNoon);
    EXPECT_EQ(formDecode(batch[25][0][2]), "ยินดีต้อนรับ");
}

TEST_F(SocialCommandsTest, InvitationsAndFriendsRoomsComeFromTheStoredDesks) {
    Session a = guest("a"), b = guest("b"), c = guest("c"), d = guest("d");
    befriend(a, b);
    befriend(a, c);
    befriend(a, d);
    SocialStore social(*store);
    social.signedOut(d.userId);
    const SocialStore::PrivateDesk desk{7, "127.0.0.1", 9123, a.userId, 250, "$argon2id$stand-in"};
    // Of the five ids only two qualify: d is off line, 424242 is no friend and a is the desk's
    // owner. The returned list tells who was actually invited.
    EXPECT_EQ(social.openPrivateDesk(desk, {b.userId, c.userId, d.userId, 424242, a.userId}),
              (std::vector<int64_t>{b.userId, c.userId}))
        << "online friends only";
    // Opening the desk seats nobody, not even its owner, so both seats are set here.
    social.setPrivateSeat(7, a.userId, true);
    social.setPrivateSeat(7, c.userId, true);

    // [inviter name, 0, icon, host, port, desk id, "", facebook id], once.
    Json inv = call(b, "User.php", "loadInvite");
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(inv[0].size(), 8u);
    EXPECT_EQ(formDecode(inv[0][3]), "127.0.0.1");
    EXPECT_EQ(inv[0][4], 9123);
    EXPECT_EQ(inv[0][5], 7);
    EXPECT_EQ(inv[0][6], "");
    // Reading the invitations takes them, so a second load is empty while the desk is still open.
    EXPECT_TRUE(call(b, "User.php", "loadInvite").empty());

    // a sits at the desk: 12 entries; b does not: 5.
    Json rooms = friendCmd(a, "checkFriendList");
    ASSERT_EQ(rooms.size(), 3u);
    // The rows are told apart by id, not by position. c sits at the desk and has the long record;
    // b and the absent d have the short one.
    for (const Json& r : rooms) {
        if (r[0] == c.userId) {
            ASSERT_EQ(r.size(), 12u);
            EXPECT_EQ(r[4], 1);
            EXPECT_EQ(formDecode(r[5]), "127.0.0.1");
            EXPECT_EQ(r[6], 9123);
            EXPECT_EQ(r[7], 7);
            // Two players, a and c, are seated at the desk.
            EXPECT_EQ(r[8], 2);
            EXPECT_EQ(r[9], 250);
            EXPECT_EQ(r[10], 1);
        } else {
            EXPECT_EQ(r.size(), 5u);
            EXPECT_EQ(r[4], 0);
        }
    }
    // b has a single friend, so the first row is a, who is seated.
    EXPECT_EQ(friendCmd(b, "checkFriendList")[0][4], 1);

    // A desk that closed is neither listed nor offered any more.
    social.closePrivateDesk(7);
    EXPECT_EQ(friendCmd(b, "checkFriendList")[0][4], 0);
    // c had not loaded its invitation before, so the empty reply comes from closing the desk and
    // not from an earlier read.
    EXPECT_TRUE(call(c, "User.php", "loadInvite").empty());
}
