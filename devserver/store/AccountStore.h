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
#include <cstdint>
#include <functional>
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

    // Guest sign-in: the same device id always maps to the same account.
    User findOrCreateGuest(const std::string& deviceId, int64_t startingMoney);
    // Sign-in bound to a platform account id (login type 2 or 3): the same
    // (type, account id) always maps to the same game account.
    User findOrCreateLinked(int32_t loginType, const std::string& accountId,
                            const std::string& deviceId, int64_t startingMoney);
    std::optional<User> user(int64_t userId);

    // Profile fields the client may change. False when the user does not exist.
    bool setName(int64_t userId, const std::string& name);
    bool setAvatar(int64_t userId, const std::string& avatar);
    // Counts one sign-in and stamps its time. False when the user does not exist.
    bool touchLogin(int64_t userId, int64_t unixSeconds);
    // Career figures after a finished hand (table server).
    void addHandStats(int64_t userId, bool won, int64_t net, int32_t experience);

    // One live session per user: starting a new one ends the old one.
    // Ids are random 64-bit values from a cryptographic source (libsodium).
    int64_t startSession(int64_t userId);
    bool checkSession(int64_t userId, int64_t sessionId) const;
    void endSession(int64_t userId);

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
    // True when `accountId` was handed out by signUp.
    bool platformAccountExists(const std::string& accountId) const;

    // Server change flags (bit set per kind of data that changed for a user);
    // the web side answers and clears them on getFlag.
    void raiseFlags(int64_t userId, int32_t bits);
    int32_t takeFlags(int64_t userId);

    // Credits `chips` and records the purchase in one transaction, once per
    // chargeId: a replayed chargeId credits nothing, returns false and hands back
    // the first order id. False without an order id when the user is unknown or
    // chips <= 0.
    bool recordPurchase(int64_t userId, const std::string& chargeId, int64_t chips, std::string* orderId);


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
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
