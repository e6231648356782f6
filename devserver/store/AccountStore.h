#pragma once
// SQLite (WAL) account store shared by the web and table servers in one process.
//
// Internally synchronised: every method may be called from any thread (one
// connection behind one mutex; SQLite work here is short). Every statement is
// prepared with bound parameters, so text from a peer is only ever data.
// Money moves inside transactions.
//
// Money for a player seated at a desk lives in the desk (table server memory)
// between takeToDesk and returnFromDesk, so the sum of all account money, all
// desk stacks and all pots stays constant.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace devserver {

class AccountStore {
public:
    // path may be ":memory:"; returns nullptr (with a log line) if it cannot be opened.
    static std::unique_ptr<AccountStore> open(const std::string& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    struct User {
        int64_t id = 0;
        std::string deviceId;
        std::string name;
        int64_t money = 0;
        int32_t coins = 0;
        std::string avatar = "0";  // built-in avatar number, custom picture id or URL
        int32_t level = 1;
        int32_t curExp = 0;
        int32_t totalExp = 0;
        int32_t winNum = 0;
        int32_t loseNum = 0;
        int64_t biggestWin = 0;
        std::string bestHand;      // "type,number,..." of up to five cards; empty when none
        int32_t tournamentRank = 0;
        int32_t honor = 0;
        int32_t friendCapacity = 100;
        bool purchased = false;
        int32_t loginType = 1;     // 1 guest, 2 e-mail account, 3 Facebook
        std::string accountId;     // e-mail platform or Facebook id, empty for guests
        bool bot = false;
        int64_t loginCount = 0;    // touchLogin calls; 1 right after the first sign-in
        int64_t createdAt = 0;     // Unix seconds
        int64_t lastLoginAt = 0;   // Unix seconds
    };

    // Guest sign-in: the same device id always maps to the same account. A
    // new account starts with `startingMoney` chips and `startingCoins` coins.
    User findOrCreateGuest(const std::string& deviceId, int64_t startingMoney, int32_t startingCoins = 0);
    // Sign-in bound to a platform account id (login type 2 or 3): the same
    // (type, account id) always maps to the same game account.
    User findOrCreateLinked(int32_t loginType, const std::string& accountId,
                            const std::string& deviceId, int64_t startingMoney, int32_t startingCoins = 0);
    std::optional<User> user(int64_t userId);

    // Profile fields the client may change. False when the user does not exist.
    bool setName(int64_t userId, const std::string& name);
    bool setAvatar(int64_t userId, const std::string& avatar);
    // Counts one sign-in and stamps its time. False when the user does not exist.
    bool touchLogin(int64_t userId, int64_t unixSeconds);
    // Career figures after a finished hand (table server). A hand that came
    // out even (net 0) counts neither as a win nor as a loss.
    void addHandStats(int64_t userId, int64_t net, int32_t experience);

    // One live session per user: starting a new one ends the old one.
    // Ids are random 64-bit values from a cryptographic source (libsodium).
    int64_t startSession(int64_t userId);
    bool checkSession(int64_t userId, int64_t sessionId) const;
    void endSession(int64_t userId);
    // Told the user id after a session was started or ended, on the thread
    // that did it (outside the store's lock). The table server keeps checked
    // sessions bound to its connections in memory and drops them here.
    // unwatchSessions returns once no call of that watcher is running.
    using SessionWatcher = std::function<void(int64_t userId)>;
    int watchSessions(SessionWatcher watcher);
    void unwatchSessions(int id);

    int64_t money(int64_t userId) const;
    int32_t coins(int64_t userId) const;
    // Takes `amount` from the account into a desk. False (nothing moves) when the
    // account has less than `amount` or amount <= 0.
    bool takeToDesk(int64_t userId, int64_t amount);
    // Returns chips from a desk to the account (cash-out, leave, shutdown).
    void returnFromDesk(int64_t userId, int64_t amount);
    // Credits or debits (e.g. sandbox purchase, rewards); false if it would go negative.
    bool adjustMoney(int64_t userId, int64_t delta, const std::string& reason);
    bool adjustCoins(int64_t userId, int32_t delta, const std::string& reason);

    // Records one finished hand's net result per player (for the integration test's
    // bookkeeping: starting money + net of the hands == final money).
    void recordHandResult(int64_t handId, int64_t userId, int64_t net);
    // One finished hand: every player's result row and career figures in one
    // transaction, so a failure or a crash part-way leaves no half-written
    // hand for recoverDeskStacks to turn into chips made or lost. False (with
    // a log line, nothing written) when any row fails.
    struct HandLine {
        int64_t userId = 0;
        int64_t net = 0;
        int32_t experience = 0;
        // Played with tournament chips: counts in the career figures, not in
        // the money a desk owes back.
        bool tournamentChips = false;
    };
    bool recordHand(int64_t handId, const std::vector<HandLine>& lines);
    // Test hook: the next recordHand fails after writing `rows` rows (as a
    // full disk or a lost connection would). Negative: off.
    void failNextHandAfterRows(int rows);
    int64_t netOfHands(int64_t userId) const;
    // The highest hand id recorded: a table server numbers its hands on from it.
    int64_t lastHandId() const;

    // Chips that went to a desk and never came back because the process ended
    // without settling (a crash, a kill): per user, what was taken to desks
    // plus the results of the finished hands minus what came back. Each such
    // balance is credited to its account ("desk_recover"), so a hand that was
    // running when the process ended is void, as a clean stop makes it.
    // Returns the total credited. Only while no table server serves this store.
    int64_t recoverDeskStacks();

    // Bots are ordinary accounts flagged as bots so the table server can seat them.
    int64_t createBot(const std::string& name, int64_t money);
    std::vector<int64_t> bots() const;

    // E-mail account platform: passwords kept only as libsodium password hashes.
    enum class SignUpResult { Ok, Registered, Invalid };
    SignUpResult signUp(const std::string& email, const std::string& password, std::string* accountId);
    // Empty when the e-mail is unknown or the password does not match.
    std::optional<std::string> signIn(const std::string& email, const std::string& password);
    // The cost of new password hashes: libsodium's interactive level unless
    // lowered (fuzzing uses the minimum so that a sign-up takes microseconds).
    void setPasswordHashCost(unsigned long long opsLimit, size_t memLimit);
    // True when `accountId` was handed out by signUp.
    bool platformAccountExists(const std::string& accountId) const;
    // The proof of a password just checked that the login command asks for:
    // "<expiry unix seconds>.<hex MAC>" over the account id and the expiry,
    // made with libsodium's crypto_auth under a server key kept in the
    // database (made at random on first use).
    std::string platformToken(const std::string& accountId, int64_t expiresAt) const;
    // True when `token` was made by platformToken for this account and has
    // not expired at `nowSeconds`.
    bool checkPlatformToken(const std::string& accountId, const std::string& token, int64_t nowSeconds) const;

    // Server change flags (bit set per kind of data that changed for a user);
    // the web side answers and clears them on getFlag.
    void raiseFlags(int64_t userId, int32_t bits);
    int32_t takeFlags(int64_t userId);

    // Credits `chips` and records the purchase in one transaction, once per
    // chargeId: a replayed chargeId credits nothing, returns false and hands back
    // the first order id. False without an order id when the user is unknown or
    // chips <= 0.
    bool recordPurchase(int64_t userId, const std::string& chargeId, int64_t chips, std::string* orderId);

    // Runs `work` on the store's connection under its lock, for stores of other
    // features that keep their tables in the same database (their money moves
    // then share one transaction with the accounts).
    void withDatabase(const std::function<void(sqlite3* db)>& work);

    // ---- global configuration (gifts, quick phrases, collection items) ----
    // Seeded on first open; any inserted, changed or deleted row raises the
    // version by one. State 1 marks an entry in use.
    struct StoredGift {
        int32_t id = 0;
        int32_t price = 0;
        std::string picture;
        int32_t state = 1;
    };
    struct StoredPhrase {
        int32_t id = 0;
        std::string text;
        int32_t state = 1;
    };
    struct StoredItem {
        int32_t id = 0;
        std::string icon;
        int32_t state = 1;
    };
    int64_t configVersion() const;
    std::vector<StoredGift> gifts() const;
    std::vector<StoredPhrase> phrases() const;
    std::vector<StoredItem> collectItems() const;
    std::optional<StoredGift> gift(int32_t giftId) const;
    // Inserts or replaces a gift (tests, operators).
    bool putGift(const StoredGift& gift);

    // A player's report of another, stored once per pair. False when it was
    // already stored or either id is not a user.
    bool storeReport(int64_t reporterId, int64_t reportedId);

    // Uploaded avatars. Ids start above 100 (lower numbers are built-in
    // avatars). Storing one also makes it the user's avatar, in one
    // transaction. nullopt when the user does not exist or the write fails.
    static constexpr int64_t kFirstUploadedIconId = 101;
    std::optional<int64_t> storeUploadedIcon(int64_t userId, const std::string& bytes);
    std::optional<std::string> uploadedIcon(int64_t iconId) const;
    int64_t uploadedIconCount() const;

    class Impl;  // opaque; public only so the implementation's helpers can name it

    // --- units of work of the stores built on this database ------------------
    // (rewards, receipts, missions). A value bound to or read from a statement.
    using SqlValue = std::variant<int64_t, std::string>;
    using SqlRow = std::vector<SqlValue>;
    // Statements inside one transaction, under the store's lock. Only valid
    // inside transact().
    class Tx {
    public:
        // Runs a statement to completion; false on error.
        bool exec(const char* sql, std::initializer_list<SqlValue> params = {});
        // Every row of a query (integers and texts; NULL reads as 0).
        std::vector<SqlRow> rows(const char* sql, std::initializer_list<SqlValue> params = {});
        // Rows changed by the last exec.
        int changes() const;
        // Money and coins within [0, max], logged in the money log; false
        // (nothing moves) otherwise or for an unknown user.
        bool moveMoney(int64_t userId, int64_t delta, const std::string& reason);
        bool moveCoins(int64_t userId, int64_t delta, const std::string& reason);
        int64_t money(int64_t userId);
        int64_t coins(int64_t userId);

    private:
        friend class AccountStore;
        explicit Tx(Impl& impl) : impl_(impl) {}
        Impl& impl_;
    };
    // Runs `body` in one transaction: committed when it returns true, rolled
    // back otherwise (and when it throws). False when rolled back.
    bool transact(const std::function<bool(Tx&)>& body);
    // Creates tables of another store (CREATE ... IF NOT EXISTS statements).
    bool ensureSchema(const char* sql);
    // The chip and coin moves of the money log, summed per user and reason
    // prefix (tests balance grants against balances).
    int64_t loggedMoney(int64_t userId, const std::string& reasonPrefix) const;
    int64_t loggedCoins(int64_t userId, const std::string& reasonPrefix) const;


private:
    explicit AccountStore(sqlite3* db);
    void sessionChanged(int64_t userId);
    bool loadTokenKey();
    std::unique_ptr<Impl> impl_;
    std::string tokenKey_;  // crypto_auth key, set once at open
    std::mutex watchMutex_;
    std::map<int, SessionWatcher> watchers_;
    int watchSeq_ = 0;
    unsigned long long hashOpsLimit_;
    size_t hashMemLimit_;
};

}  // namespace devserver
