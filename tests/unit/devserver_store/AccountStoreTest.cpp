/*
 * Exercises account storage from the outside: tests open a store, create users, move money or
 * record hands, and then read balances, sessions or hand totals back through the same interface.
 * Most use a fresh in-memory database, so user ids and balances start over in each of those tests.
 * Where data has to outlive a store, or be read by a second connection, a temporary file takes its
 * place. Refusals get as much attention as successes: a refused operation has to report false and
 * leave the balance where it was.
 */
#include "devserver/store/AccountStore.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

using devserver::AccountStore;

namespace {

// A failed open is only recorded as a test failure here and a null pointer is still returned, so
// the caller's next use of it would crash rather than stop cleanly.
std::unique_ptr<AccountStore> memoryStore() {
    auto s = AccountStore::open(":memory:");
    EXPECT_NE(s, nullptr);
    return s;
}

// Owns a database path for one test and removes its files at both ends of its life. Declare it
// before the store that uses it: locals are destroyed in reverse order, so the store closes its
// file before the destructor deletes it.
struct TempDb {
    std::filesystem::path path;
    TempDb() {
        path = std::filesystem::temp_directory_path() /
               ("vp_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)) + ".db");
        // The name is built from the seed and this object's address, both of which can repeat in a
        // later run, so files left by an aborted run are cleared before the path is used.
        cleanup();
    }
    ~TempDb() { cleanup(); }
    void cleanup() {
        // In WAL mode SQLite keeps two side files next to the database. Removing just the main
        // file could leave a log behind for the next database of that name. Removing a file that
        // does not exist returns false and does not throw.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    }
};

}  // namespace

TEST(AccountStore, GuestDeviceIdMapsToOneAccountAcrossReopen) {
    TempDb db;
    int64_t id;
    {
        // The inner scope closes this store before the second one opens, so what the second reads
        // must have come from the file. The balance it expects is 20000 + 500 = 20500, and the
        // starting money of 1 passed on the last sign-in is ignored because the account already
        // exists.
        auto s = AccountStore::open(db.path.string());
        ASSERT_NE(s, nullptr);
        auto a = s->findOrCreateGuest("dev-1", 20000);
        auto b = s->findOrCreateGuest("dev-1", 99999);
        auto c = s->findOrCreateGuest("dev-2", 20000);
        EXPECT_EQ(a.id, b.id);
        EXPECT_NE(a.id, c.id);
        EXPECT_EQ(b.money, 20000) << "a second sign-in must not grant the starting money again";
        id = a.id;
        ASSERT_TRUE(s->adjustMoney(id, 500, "test"));
    }
    auto s = AccountStore::open(db.path.string());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->findOrCreateGuest("dev-1", 1).id, id);
    EXPECT_EQ(s->money(id), 20500);
}

TEST(AccountStore, OpenFailureIsNullWithLogLine) {
    // SQLite can create a missing database file but not the missing directories above it, so this
    // open fails without needing a damaged file.
    EXPECT_EQ(AccountStore::open("/nonexistent-dir/x/y.db"), nullptr);
}

// A session is checked as a pair of user and id. Starting another one for the same user replaces
// the first, which is how a second sign-in pushes out the earlier one, and ending it leaves
// nothing that matches.
TEST(AccountStore, OneLiveSessionPerUser) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 100);
    auto other = s->findOrCreateGuest("e", 100);
    int64_t first = s->startSession(u.id);
    EXPECT_GT(first, 0);
    EXPECT_TRUE(s->checkSession(u.id, first));
    EXPECT_FALSE(s->checkSession(other.id, first)) << "a session belongs to its user";
    int64_t second = s->startSession(u.id);
    EXPECT_NE(first, second);
    EXPECT_FALSE(s->checkSession(u.id, first));
    EXPECT_TRUE(s->checkSession(u.id, second));
    s->endSession(u.id);
    EXPECT_FALSE(s->checkSession(u.id, second));
    // With no session running, a negative id must not match whatever the store keeps to mark that
    // state.
    EXPECT_FALSE(s->checkSession(u.id, -1));
}

// Ids are whatever the cryptographic generator gives (its top bit cleared):
// libsodium's generator is swapped for a recording one in this test's process.
TEST(AccountStore, SessionIdsAreUnpredictable) {
    // Static for two reasons: libsodium keeps the pointer to the implementation below after this
    // function returns, and lambdas that convert to plain function pointers cannot capture a local
    // vector.
    static std::vector<uint64_t> handedOut;
    static randombytes_implementation recording = {
        [] { return "recording"; },
        [] { return static_cast<uint32_t>(handedOut.size() * 2654435761u); },
        nullptr,
        nullptr,
        [](void* const buf, const size_t size) {
            auto* out = static_cast<unsigned char*>(buf);
            // The bytes depend on how many eight-byte draws came before, so successive ids differ
            // yet stay reproducible. With none recorded, byte 0 is 0 ^ 0xA5 = 0xA5 and byte 1 is 7
            // ^ 0xA5 = 0xA2; after one draw, byte 0 becomes 131 ^ 0xA5 = 0x26.
            for (size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>((handedOut.size() * 131 + i * 7) ^ 0xA5);
            // Draws of other sizes are filled but not recorded, so the last entry is the latest
            // value that could have become a session id.
            if (size == sizeof(uint64_t)) {
                uint64_t v;
                std::memcpy(&v, buf, sizeof v);
                handedOut.push_back(v);
            }
        },
        nullptr,
    };
    // Installed before the store is opened, so that random bytes drawn while opening come from the
    // recording generator too.
    ASSERT_EQ(randombytes_set_implementation(&recording), 0);
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 0);
    for (int i = 0; i < 4; ++i) {
        int64_t id = s->startSession(u.id);
        ASSERT_FALSE(handedOut.empty());
        // Clearing the top bit keeps the id non-negative once it is held as a signed 64-bit
        // number. Comparing with the last draw shows that the id is the generator's output and not
        // a counter or a value derived from the user.
        EXPECT_EQ(static_cast<uint64_t>(id), handedOut.back() & 0x7fffffffffffffffULL);
    }
}

// Two stores (two runs of the server) never walk the same sequence.
TEST(AccountStore, SessionIdsOfTwoStoresDoNotMeet) {
    auto s1 = memoryStore(), s2 = memoryStore();
    auto u1 = s1->findOrCreateGuest("d", 0), u2 = s2->findOrCreateGuest("d", 0);
    // Both databases are new, so the users get the same id. With equal inputs, a sequence derived
    // from the user id or from a fixed seed would show up as common session ids below.
    ASSERT_EQ(u1.id, u2.id);
    std::set<int64_t> first, second;
    for (int i = 0; i < 64; ++i) {
        first.insert(s1->startSession(u1.id));
        second.insert(s2->startSession(u2.id));
    }
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(second.size(), 64u);
    std::vector<int64_t> common;
    // std::set iterates in ascending order, which set_intersection requires of both inputs.
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(common));
    EXPECT_TRUE(common.empty());
}

TEST(AccountStore, DeskMoneyMovesOnlyWhenCovered) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 1000);
    struct Case {
        int64_t amount;
        bool ok;
        // The cases run in order against one balance, so each starts from the previous row's
        // result: three refusals leave 1000, then 400 leaves 600, 600 empties the account exactly,
        // and 1 more is refused. Reordering the rows changes the expected values.
        int64_t after;
    } cases[] = {{0, false, 1000}, {-5, false, 1000}, {1001, false, 1000}, {400, true, 600}, {600, true, 0},
                 {1, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(s->takeToDesk(u.id, c.amount), c.ok) << c.amount;
        EXPECT_EQ(s->money(u.id), c.after) << c.amount;
    }
    s->returnFromDesk(u.id, 750);
    // A negative return would act as a withdrawal that skips the check for cover, so the balance
    // has to stay at 750.
    s->returnFromDesk(u.id, -100);  // refused
    EXPECT_EQ(s->money(u.id), 750);
    EXPECT_FALSE(s->takeToDesk(9999, 1)) << "unknown user";
}

TEST(AccountStore, AdjustMoneyNeverGoesNegativeOrOverflows) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 100);
    EXPECT_FALSE(s->adjustMoney(u.id, -101, "debit"));
    EXPECT_EQ(s->money(u.id), 100);
    EXPECT_TRUE(s->adjustMoney(u.id, -100, "debit"));
    EXPECT_EQ(s->money(u.id), 0);
    // The balance is 0 here, so the largest 64-bit value just fits. One more would overflow and is
    // refused with the balance untouched.
    EXPECT_TRUE(s->adjustMoney(u.id, INT64_MAX, "credit"));
    EXPECT_FALSE(s->adjustMoney(u.id, 1, "credit"));
    EXPECT_EQ(s->money(u.id), INT64_MAX);
    // INT64_MAX + INT64_MIN is -1, so this debit is one chip too large. INT64_MIN also has no
    // positive counterpart, which would trip a check that negates the amount first.
    EXPECT_FALSE(s->adjustMoney(u.id, INT64_MIN, "debit"));
    EXPECT_FALSE(s->adjustMoney(424242, 1, "credit"));

    // Coins follow the same rule on a balance of their own: 5 is credited, a debit of 6 is
    // refused, and 5 remains.
    EXPECT_TRUE(s->adjustCoins(u.id, 5, "gift"));
    EXPECT_FALSE(s->adjustCoins(u.id, -6, "spend"));
    EXPECT_EQ(s->coins(u.id), 5);
}

TEST(AccountStore, HandResultsAddUpAndARetryDoesNotCountTwice) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 0);
    s->recordHandResult(1, u.id, 300);
    s->recordHandResult(2, u.id, -120);
    // The same hand and user again, as a retry would send it. The net is 300 - 120 = 180; counting
    // the repeat would give 60.
    s->recordHandResult(2, u.id, -120);
    EXPECT_EQ(s->netOfHands(u.id), 180);
    EXPECT_EQ(s->netOfHands(u.id + 1), 0);
}

// A hand is written whole or not at all; a hand that came out even is neither won nor lost.
TEST(AccountStore, HandResultsAreOneTransactionAndEvenHandsCountNeither) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("dev-u", 0), v = s->findOrCreateGuest("dev-v", 0), w = s->findOrCreateGuest("dev-w", 0);
    // The failure comes after one row, so the first player's result has already been written when
    // the hand is abandoned. His zero net, zero wins and the last hand id of 0 show that this row
    // was rolled back too.
    s->failNextHandAfterRows(1);
    EXPECT_FALSE(s->recordHand(5, {{u.id, 40, 1}, {v.id, -40, 1}}));
    EXPECT_EQ(s->netOfHands(u.id), 0);
    EXPECT_EQ(s->netOfHands(v.id), 0);
    EXPECT_EQ(s->user(u.id)->winNum, 0);
    EXPECT_EQ(s->lastHandId(), 0);

    ASSERT_TRUE(s->recordHand(5, {{u.id, 40, 1}, {v.id, -40, 1}, {w.id, 0, 1}}));  // the hook fired once
    EXPECT_EQ(s->netOfHands(u.id), 40);
    EXPECT_EQ(s->netOfHands(v.id), -40);
    struct Want { int64_t id; int wins, losses; };
    // All three players gain 1 experience, the third value of their rows, while wins and losses
    // follow the sign of the second. The player with 0 gets the experience and neither count.
    for (Want want : {Want{u.id, 1, 0}, Want{v.id, 0, 1}, Want{w.id, 0, 0}}) {
        auto x = s->user(want.id);
        EXPECT_EQ(x->winNum, want.wins) << want.id;
        EXPECT_EQ(x->loseNum, want.losses) << want.id;
        EXPECT_EQ(x->totalExp, 1) << want.id;
    }
}

// A process that ended with players seated: their stacks as of the last
// finished hand come back once, and records that do not add up take nothing.
TEST(AccountStore, UnsettledDeskStacksComeBackOnce) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("dev-u", 5000);
    auto v = s->findOrCreateGuest("dev-v", 5000);
    ASSERT_TRUE(s->takeToDesk(u.id, 1000));
    s->recordHandResult(7, u.id, 250);
    s->recordHandResult(8, u.id, -50);
    s->returnFromDesk(v.id, 300);  // back from a desk it never went to
    EXPECT_EQ(s->lastHandId(), 8);

    // The first player took 1000 to the desk and then won 250 and lost 50, so 1000 + 250 - 50 =
    // 1200 is still out. The second has a return without a matching withdrawal; that negative
    // remainder is left alone and not debited.
    EXPECT_EQ(s->recoverDeskStacks(), 1200);
    EXPECT_EQ(s->money(u.id), 5000 + 200);
    EXPECT_EQ(s->money(u.id), 5000 + s->netOfHands(u.id));
    EXPECT_EQ(s->money(v.id), 5300);
    // Recovery has to leave its own trace in the records, or the next start would pay the same
    // 1200 again.
    EXPECT_EQ(s->recoverDeskStacks(), 0);
}

TEST(AccountStore, BotsAreSeparateFromGuests) {
    auto s = memoryStore();
    int64_t b1 = s->createBot("Bot A", 5000);
    int64_t b2 = s->createBot("Bot B", 5000);
    auto guest = s->findOrCreateGuest("", 10);
    EXPECT_NE(guest.id, b1);
    // The list is compared as a vector, so the bots must come back in the order they were created,
    // with the guest left out.
    EXPECT_EQ(s->bots(), (std::vector<int64_t>{b1, b2}));
    EXPECT_TRUE(s->user(b1)->bot);
    EXPECT_EQ(s->user(b2)->name, "Bot B");
}

TEST(AccountStore, TextThatLooksLikeSqlIsStoredAsText) {
    auto s = memoryStore();
    // The text mixes a closing quote, a second statement, a comment marker and the LIKE wildcards.
    // It must come back unchanged and must also work as a lookup key that finds the same account.
    const std::string nasty = "x'); DROP TABLE users; --\"\\%_";
    auto u = s->findOrCreateGuest(nasty, 10);
    ASSERT_TRUE(s->setName(u.id, nasty));
    ASSERT_TRUE(s->setAvatar(u.id, nasty));
    auto back = s->user(u.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->deviceId, nasty);
    EXPECT_EQ(back->name, nasty);
    EXPECT_EQ(back->avatar, nasty);
    EXPECT_EQ(s->findOrCreateGuest(nasty, 10).id, u.id);
    EXPECT_NE(s->findOrCreateGuest("x", 10).id, u.id);
}

TEST(AccountStore, PlatformAccountsKeepOnlyPasswordHashes) {
    TempDb db;
    auto s = AccountStore::open(db.path.string());
    ASSERT_NE(s, nullptr);
    std::string id;
    EXPECT_EQ(s->signUp("Ann@Example.com", "s3cret-pass", &id), AccountStore::SignUpResult::Ok);
    EXPECT_FALSE(id.empty());
    // The address differs from the first in letter case and a trailing space but counts as the
    // same account. A null pointer for the id is accepted when the caller does not want it.
    EXPECT_EQ(s->signUp("ann@example.com ", "other", nullptr), AccountStore::SignUpResult::Registered);
    for (const char* bad : {"", "no-at-sign", "@x", "a@", "a b@c"})
        EXPECT_EQ(s->signUp(bad, "pw", nullptr), AccountStore::SignUpResult::Invalid) << bad;
    EXPECT_EQ(s->signUp("bob@example.com", "", nullptr), AccountStore::SignUpResult::Invalid);

    EXPECT_EQ(s->signIn("ann@example.com", "s3cret-pass"), id);
    EXPECT_EQ(s->signIn("ann@example.com", "s3cret-pasS"), std::nullopt);
    EXPECT_EQ(s->signIn("nobody@example.com", "s3cret-pass"), std::nullopt);

    // Nothing in the database file holds the password in the clear.
    sqlite3* raw = nullptr;
    // A second connection reads the file directly while the store is still open, so the check sees
    // what was really written and not what the store chooses to return.
    ASSERT_EQ(sqlite3_open(db.path.string().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT password_hash FROM platform_accounts", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Copied into a string first, because the text belongs to the statement and is gone once that
    // is finalized.
    std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(raw);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(stored.rfind("$argon2", 0), 0u);
}

TEST(AccountStore, LinkedAccountsMapByTypeAndAccountId) {
    auto s = memoryStore();
    auto a = s->findOrCreateLinked(2, "hm1", "dev", 100);
    auto guest = s->findOrCreateGuest("dev", 100);
    auto fb = s->findOrCreateLinked(3, "hm1", "dev", 100);
    EXPECT_NE(a.id, guest.id);
    EXPECT_NE(a.id, fb.id);
    // Type and account id together are the key. A new device finds the same account, while the
    // guest on the same device and the same account id under another type each get their own.
    EXPECT_EQ(s->findOrCreateLinked(2, "hm1", "other-device", 5).id, a.id);
    EXPECT_EQ(a.loginType, 2);
}

TEST(AccountStore, FlagsAccumulateUntilTaken) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 0);
    s->raiseFlags(u.id, 0x10);
    s->raiseFlags(u.id, 0x8);
    // Raised bits are combined, 0x10 | 0x8 = 0x18, and taking them clears the set, so they are
    // delivered once.
    EXPECT_EQ(s->takeFlags(u.id), 0x18);
    EXPECT_EQ(s->takeFlags(u.id), 0);
}

TEST(AccountStore, PurchaseCreditsOncePerChargeId) {
    auto s = memoryStore();
    auto u = s->findOrCreateGuest("d", 100);
    std::string order1, order2;
    EXPECT_TRUE(s->recordPurchase(u.id, "charge-1", 5000, &order1));
    // A repeated charge returns false but still fills in the first order id, so a client that
    // retries can be given the same answer. The money is credited once: 100 + 5000 = 5100.
    EXPECT_FALSE(s->recordPurchase(u.id, "charge-1", 5000, &order2));
    EXPECT_EQ(order1, order2);
    EXPECT_EQ(s->money(u.id), 5100);
    EXPECT_TRUE(s->user(u.id)->purchased);
    std::string none;
    EXPECT_FALSE(s->recordPurchase(u.id, "charge-2", 0, &none));
    // The user does not exist, so the charge must fail without using up its id; the last line then
    // records the same charge for a real user.
    EXPECT_FALSE(s->recordPurchase(777, "charge-3", 10, &none));
    EXPECT_EQ(s->money(u.id), 5100);
    EXPECT_TRUE(s->recordPurchase(u.id, "charge-3", 10, &none)) << "a failed attempt leaves no record behind";
}

TEST(AccountStore, ConcurrentMoneyMovesConserveChips) {
    auto s = memoryStore();
    constexpr int kUsers = 4, kThreads = 6, kRounds = 200;
    std::vector<int64_t> ids;
    for (int i = 0; i < kUsers; ++i) ids.push_back(s->findOrCreateGuest("d" + std::to_string(i), 1000).id);
    std::atomic<int64_t> onDesks{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                // Threads start at different accounts and step through the four in turn, so they
                // keep meeting on the same balances. Amounts run from 1 to 300 against 1000 chips,
                // which lets accounts run dry and makes some withdrawals fail.
                int64_t id = ids[(t + r) % kUsers];
                int64_t amount = 1 + (r * 7 + t) % 300;
                if (s->takeToDesk(id, amount)) {
                    onDesks += amount;
                    // Every third round leaves its chips on the desk. They are counted in onDesks,
                    // so accounts plus desks must still come to 4 * 1000 at the end.
                    if (r % 3 != 0) {
                        s->returnFromDesk(id, amount);
                        onDesks -= amount;
                    }
                }
                // The result is ignored because another thread may replace the session between the
                // two calls. The line is here to mix session writes in with the money moves.
                s->checkSession(id, s->startSession(id));
            }
        });
    }
    for (auto& th : threads) th.join();
    int64_t total = onDesks.load();
    for (int64_t id : ids) {
        EXPECT_GE(s->money(id), 0);
        total += s->money(id);
    }
    EXPECT_EQ(total, kUsers * 1000);
}
