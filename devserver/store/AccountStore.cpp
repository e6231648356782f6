/*
 * Keeps accounts, sessions, money, coins, hand results, purchases and the shared configuration in
 * one SQLite database. Public methods take the one mutex in Impl and then work through Stmt, which
 * borrows a cached prepared statement, and Transaction, which rolls back unless committed. Impl's
 * own helpers and Tx do not lock; they rely on the caller holding the mutex. Since that mutex is
 * not recursive, code run by withDatabase or transact must not call the store's public methods.
 * Chips move together with a money_log row, and recoverDeskStacks later works out from those rows
 * and the hand results what was left on desks. Session watchers have a separate mutex and are
 * called after the database lock is released.
 */
#include "devserver/store/AccountStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <utility>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";

// Runs at each open, and IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach an old database. The guest index leaves bots out because they share login type 1
// and an empty device id. The CHECKs on money and coins back up the range tests in the code, and
// the primary key of purchases is what makes a charge count once.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  money INTEGER NOT NULL DEFAULT 0 CHECK (money >= 0),
  coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  avatar TEXT NOT NULL DEFAULT '0',
  level INTEGER NOT NULL DEFAULT 1,
  cur_exp INTEGER NOT NULL DEFAULT 0,
  total_exp INTEGER NOT NULL DEFAULT 0,
  win_num INTEGER NOT NULL DEFAULT 0,
  lose_num INTEGER NOT NULL DEFAULT 0,
  biggest_win INTEGER NOT NULL DEFAULT 0,
  best_hand TEXT NOT NULL DEFAULT '',
  tournament_rank INTEGER NOT NULL DEFAULT 0,
  honor INTEGER NOT NULL DEFAULT 0,
  friend_capacity INTEGER NOT NULL DEFAULT 100,
  purchased INTEGER NOT NULL DEFAULT 0,
  login_type INTEGER NOT NULL DEFAULT 1,
  account_id TEXT NOT NULL DEFAULT '',
  bot INTEGER NOT NULL DEFAULT 0,
  login_count INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT 0,
  last_login_at INTEGER NOT NULL DEFAULT 0,
  flags INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS users_guest ON users(device_id) WHERE login_type = 1 AND bot = 0;
CREATE UNIQUE INDEX IF NOT EXISTS users_linked ON users(login_type, account_id) WHERE account_id <> '';
CREATE TABLE IF NOT EXISTS sessions (
  user_id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hand_results (
  hand_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  net INTEGER NOT NULL,
  PRIMARY KEY (hand_id, user_id)
);
CREATE TABLE IF NOT EXISTS money_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  delta INTEGER NOT NULL,
  reason TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS platform_accounts (
  email TEXT PRIMARY KEY,
  account_id TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS uploaded_icons (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL,
  bytes BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS coin_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  delta INTEGER NOT NULL,
  reason TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS purchases (
  charge_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  chips INTEGER NOT NULL,
  order_id TEXT NOT NULL,
  at INTEGER NOT NULL
);
)SQL";

// The global configuration and the reports; the seed runs before the
// triggers exist, so a fresh store starts at version 1.
const char* kConfigSchema = R"SQL(
CREATE TABLE IF NOT EXISTS config_version (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  version INTEGER NOT NULL
);
INSERT OR IGNORE INTO config_version (id, version) VALUES (1, 1);
CREATE TABLE IF NOT EXISTS gifts (
  id INTEGER PRIMARY KEY,
  price INTEGER NOT NULL CHECK (price >= 0),
  picture TEXT NOT NULL,
  state INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS phrases (
  id INTEGER PRIMARY KEY,
  text TEXT NOT NULL,
  state INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS collect_items (
  id INTEGER PRIMARY KEY,
  icon TEXT NOT NULL,
  state INTEGER NOT NULL DEFAULT 1
);
INSERT OR IGNORE INTO gifts (id, price, picture, state) VALUES
  (1, 100, 'gift_rose', 1), (2, 200, 'gift_beer', 1), (3, 500, 'gift_cake', 1), (4, 1000, 'gift_wine', 1),
  (5, 2000, 'gift_ring', 1), (6, 5000, 'gift_car', 1), (7, 300, 'gift_coffee', 1);
INSERT OR IGNORE INTO phrases (id, text, state) VALUES
  (1, 'สวัสดีครับ', 1), (2, 'เล่นเร็วหน่อย', 1), (3, 'ยินดีด้วย', 1), (4, 'โชคดีนะ', 1),
  (5, 'ขอบคุณมาก', 1), (6, 'มือดีมาก', 1);
INSERT OR IGNORE INTO collect_items (id, icon, state) VALUES
  (1, 'item_lantern', 1), (2, 'item_drum', 1), (3, 'item_elephant', 1), (4, 'item_lotus', 1), (5, 'item_boat', 1);
CREATE TRIGGER IF NOT EXISTS gifts_ins AFTER INSERT ON gifts BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS gifts_upd AFTER UPDATE ON gifts BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS gifts_del AFTER DELETE ON gifts BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS phrases_ins AFTER INSERT ON phrases BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS phrases_upd AFTER UPDATE ON phrases BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS phrases_del AFTER DELETE ON phrases BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS items_ins AFTER INSERT ON collect_items BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS items_upd AFTER UPDATE ON collect_items BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TRIGGER IF NOT EXISTS items_del AFTER DELETE ON collect_items BEGIN UPDATE config_version SET version = version + 1; END;
CREATE TABLE IF NOT EXISTS reports (
  reporter_id INTEGER NOT NULL,
  reported_id INTEGER NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (reporter_id, reported_id)
);
)SQL";

// The order is a contract with readUser, which reads by position: add a column at the end and read
// it there. The flags column is left out; only raiseFlags and takeFlags touch it.
constexpr const char* kUserColumns =
    "id, device_id, name, money, coins, avatar, level, cur_exp, total_exp, win_num, lose_num, "
    "biggest_win, best_hand, tournament_rank, honor, friend_capacity, purchased, login_type, "
    "account_id, bot, login_count, created_at, last_login_at";

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }

// Gives two hex digits per byte, so 12 bytes make 24 characters. The buffer has one more for the
// terminating zero that sodium_bin2hex writes, and resize cuts it off again.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.resize(bytes * 2);
    return hex;
}

// SQL NULL becomes an empty string. The byte count is asked for after the text, as SQLite wants
// it, and keeps embedded zero bytes.
std::string text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
             : std::string();
}

}  // namespace

// One connection, one mutex, statements prepared once and cached by their text.
class AccountStore::Impl {
public:
    // Takes over the connection; the destructor closes it.
    explicit Impl(sqlite3* db) : db_(db) {}
    ~Impl() {
        // Statements go first, because sqlite3_close refuses a connection that still has
        // unfinalised ones.
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    // A cached statement, reset and unbound when the scope ends.
    class Stmt {
    public:
        // Two live Stmts with the same SQL text would share one statement and disturb each other,
        // which is one reason for the many small scopes below. If preparing failed, binds do
        // nothing and row() and exec() return false, so callers need to check only those.
        Stmt(Impl& impl, const char* sql) : db_(impl.db_), st_(impl.prepare(sql)) {}
        ~Stmt() {
            if (st_) {
                // Reset ends a read that was not run to its end, so it holds no lock; clearing the
                // bindings keeps old values from reaching the next user of the cached statement.
                sqlite3_reset(st_);
                sqlite3_clear_bindings(st_);
            }
        }
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;

        // Parameters count from 1, while the columns read by i64 and str count from 0.
        Stmt& bind(int i, int64_t v) {
            if (st_) sqlite3_bind_int64(st_, i, v);
            return *this;
        }
        Stmt& bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass temporaries such
            // as the result of std::to_string.
            if (st_) sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        // True while a row is available.
        bool row() {
            if (!st_) return false;
            int rc = sqlite3_step(st_);
            if (rc == SQLITE_ROW) return true;
            // An error also ends the rows, so a caller sees it as "no row"; only the log tells the
            // two apart.
            if (rc != SQLITE_DONE) ENGINE_LOG_ERROR(kTag, "step failed: %s", sqlite3_errmsg(db_));
            return false;
        }
        // Runs to completion; false on error.
        bool exec() {
            if (!st_) return false;
            int rc;
            while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                ENGINE_LOG_ERROR(kTag, "step failed: %s", sqlite3_errmsg(db_));
                return false;
            }
            return true;
        }
        // The column readers are meaningful only after row() returned true.
        int64_t i64(int col) const { return sqlite3_column_int64(st_, col); }
        std::string str(int col) const { return text(st_, col); }
        sqlite3_stmt* raw() const { return st_; }

    private:
        sqlite3* db_;
        sqlite3_stmt* st_;
    };

    // BEGIN IMMEDIATE ... COMMIT, rolled back unless commit() was called.
    class Transaction {
    public:
        // IMMEDIATE takes the write lock at the start, so a balance read inside cannot be changed
        // by another connection before it is written back. Transactions do not nest: a second
        // BEGIN fails and ok() is false.
        explicit Transaction(Impl& impl) : impl_(impl) { ok_ = Stmt(impl_, "BEGIN IMMEDIATE").exec(); }
        ~Transaction() {
            // Callers declare the transaction before their statements, so on an early return the
            // statements are reset before this rollback runs.
            if (ok_ && !done_) Stmt(impl_, "ROLLBACK").exec();
        }
        bool ok() const { return ok_; }
        // A failed COMMIT leaves the transaction open: the destructor rolls it back.
        bool commit() {
            if (!ok_) return false;
            done_ = Stmt(impl_, "COMMIT").exec();
            return done_;
        }

    private:
        Impl& impl_;
        bool ok_ = false;
        bool done_ = false;
    };

    sqlite3_stmt* prepare(const char* sql) {
        // The text itself is the key, so SQL put together from changing values would add an entry
        // each time; pass values as parameters. The cache keeps ownership of what is returned.
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            ENGINE_LOG_ERROR(kTag, "prepare failed: %s", sqlite3_errmsg(db_));
            // Failures are not cached, so the same text is tried again at its next use.
            return nullptr;
        }
        cache_.emplace(sql, st);
        return st;
    }

    // Rows touched by the latest INSERT, UPDATE or DELETE. Read it under the same lock and before
    // another write. SQLite counts matched rows, so setting a value to what it already was still
    // counts 1.
    int changes() const { return sqlite3_changes(db_); }
    sqlite3* db() const { return db_; }
    sqlite3* raw() const { return db_; }
    // Valid only directly after the insert it belongs to.
    int64_t lastId() const { return sqlite3_last_insert_rowid(db_); }

    static User readUser(const Stmt& s) {
        User u;
        u.id = s.i64(0);
        u.deviceId = s.str(1);
        u.name = s.str(2);
        u.money = s.i64(3);
        u.coins = static_cast<int32_t>(s.i64(4));
        u.avatar = s.str(5);
        u.level = static_cast<int32_t>(s.i64(6));
        u.curExp = static_cast<int32_t>(s.i64(7));
        u.totalExp = static_cast<int32_t>(s.i64(8));
        u.winNum = static_cast<int32_t>(s.i64(9));
        u.loseNum = static_cast<int32_t>(s.i64(10));
        u.biggestWin = s.i64(11);
        u.bestHand = s.str(12);
        u.tournamentRank = static_cast<int32_t>(s.i64(13));
        u.honor = static_cast<int32_t>(s.i64(14));
        u.friendCapacity = static_cast<int32_t>(s.i64(15));
        u.purchased = s.i64(16) != 0;
        u.loginType = static_cast<int32_t>(s.i64(17));
        u.accountId = s.str(18);
        u.bot = s.i64(19) != 0;
        u.loginCount = s.i64(20);
        u.createdAt = s.i64(21);
        u.lastLoginAt = s.i64(22);
        return u;
    }

    std::optional<User> userById(int64_t id) {
        static const std::string sql = std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?";
        Stmt s(*this, sql.c_str());
        s.bind(1, id);
        if (!s.row()) return std::nullopt;
        return readUser(s);
    }

    // Returns the new id, or 0 on failure; ids start at 1, so 0 is never a user. Negative money is
    // raised to 0 before it meets the table's CHECK.
    int64_t insertUser(const std::string& deviceId, const std::string& name, int64_t money, int32_t loginType,
                       const std::string& accountId, bool bot) {
        Stmt s(*this,
               "INSERT INTO users (device_id, name, money, login_type, account_id, bot, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, deviceId).bind(2, name).bind(3, std::max<int64_t>(0, money)).bind(4, loginType);
        s.bind(5, accountId).bind(6, bot ? 1 : 0).bind(7, nowSeconds());
        if (!s.exec()) return 0;
        return lastId();
    }

    // A new player account named `namePrefix` + its id, with its starting
    // money and coins logged.
    User createAccount(const std::string& deviceId, const std::string& namePrefix, int64_t startingMoney,
                       int32_t startingCoins, int32_t loginType, const std::string& accountId) {
        // The name contains the id, which exists only after the insert, so the row goes in with an
        // empty name and is updated: prefix Guest and id 17 give Guest17. The transaction keeps
        // the half-made row from other connections.
        Transaction tx(*this);
        int64_t id = insertUser(deviceId, "", startingMoney, loginType, accountId, false);
        if (id > 0) {
            Stmt s(*this, "UPDATE users SET name = ?, coins = ? WHERE id = ?");
            const int32_t coins = std::max<int32_t>(0, startingCoins);
            s.bind(1, namePrefix + std::to_string(id)).bind(2, coins).bind(3, id);
            s.exec();
            // The starting balance is logged like a move, so that the sum of a user's log can
            // match the balance.
            logMoney(id, std::max<int64_t>(0, startingMoney), "start");
            if (coins > 0) {
                Stmt log(*this, "INSERT INTO coin_log (user_id, delta, reason, at) VALUES (?, ?, 'start', ?)");
                log.bind(1, id).bind(2, coins).bind(3, nowSeconds());
                log.exec();
            }
        }
        tx.commit();
        auto u = userById(id);
        return u ? *u : User{};
    }

    void logMoney(int64_t userId, int64_t delta, const std::string& reason) {
        Stmt s(*this, "INSERT INTO money_log (user_id, delta, reason, at) VALUES (?, ?, ?, ?)");
        s.bind(1, userId).bind(2, delta).bind(3, reason).bind(4, nowSeconds());
        s.exec();
    }

    // Moves money by `delta` inside the caller's transaction; see moveMoney.
    bool moveMoneyInline(int64_t userId, int64_t delta, const std::string& reason) {
        // For callers that already hold a transaction, where the BEGIN in moveMoney would fail. On
        // false the caller has to roll back whatever else it did.
        int64_t balance;
        {
            Stmt s(*this, "SELECT money FROM users WHERE id = ?");
            s.bind(1, userId);
            if (!s.row()) return false;
            balance = s.i64(0);
        }
        // The smallest int64 has no positive counterpart, so it has to be refused before the next
        // line negates it.
        if (delta == std::numeric_limits<int64_t>::min()) return false;
        // A balance of 500 and a delta of -600 compares 500 with 600 and refuses; -500 passes and
        // leaves 0.
        if (delta < 0 && balance < -delta) return false;
        // Compares against the limit minus delta, because the sum itself could overflow.
        if (delta > 0 && balance > std::numeric_limits<int64_t>::max() - delta) return false;
        {
            Stmt s(*this, "UPDATE users SET money = ? WHERE id = ?");
            s.bind(1, balance + delta).bind(2, userId);
            if (!s.exec()) return false;
        }
        logMoney(userId, delta, reason);
        return true;
    }

    // Moves money by `delta` in one transaction when the balance stays within
    // [0, INT64_MAX]; false (nothing moves) otherwise or for an unknown user.
    bool moveMoney(int64_t userId, int64_t delta, const std::string& reason) {
        // The early returns below leave the transaction uncommitted, and its destructor undoes it.
        Transaction tx(*this);
        if (!tx.ok()) return false;
        int64_t balance;
        {
            Stmt s(*this, "SELECT money FROM users WHERE id = ?");
            s.bind(1, userId);
            if (!s.row()) return false;
            balance = s.i64(0);
        }
        // Relies on the callers for the smallest int64: adjustMoney refuses it, and the desk
        // methods only pass an amount they have checked or its negative.
        if (delta < 0 && balance < -delta) return false;
        if (delta > 0 && balance > std::numeric_limits<int64_t>::max() - delta) return false;
        {
            Stmt s(*this, "UPDATE users SET money = ? WHERE id = ?");
            s.bind(1, balance + delta).bind(2, userId);
            if (!s.exec()) return false;
        }
        logMoney(userId, delta, reason);
        // Balance and log row become durable together, and success is reported only if the commit
        // worked.
        return tx.commit();
    }

    // A net of 0 counts as neither win nor loss. biggest_win starts at 0 and only grows, so a loss
    // cannot change it: from 200, a net of 300 makes it 300 and a net of -50 leaves it. The result
    // is true even if no such user exists.
    bool handStats(int64_t userId, int64_t net, int32_t experience) {
        Stmt s(*this,
               "UPDATE users SET win_num = win_num + ?, lose_num = lose_num + ?, "
               "biggest_win = MAX(biggest_win, ?), cur_exp = cur_exp + ?, total_exp = total_exp + ? WHERE id = ?");
        int64_t exp = std::max<int32_t>(0, experience);
        s.bind(1, net > 0 ? 1 : 0).bind(2, net < 0 ? 1 : 0).bind(3, net).bind(4, exp).bind(5, exp).bind(6, userId);
        return s.exec();
    }

    bool handRow(int64_t handId, int64_t userId, int64_t net) {
        // A repeated record of the same hand replaces the first, so a retry never counts twice.
        Stmt s(*this,
               "INSERT INTO hand_results (hand_id, user_id, net) VALUES (?, ?, ?) "
               "ON CONFLICT(hand_id, user_id) DO UPDATE SET net = excluded.net");
        s.bind(1, handId).bind(2, userId).bind(3, net);
        return s.exec();
    }

    // Guards the connection, the statement cache and the field below. Impl's methods expect it to
    // be held already.
    std::mutex mutex;
    // -1 means no failure is planned; recordHand's row count starts at 0 and so never equals it.
    int failHandAfterRows = -1;

private:
    sqlite3* db_;
    // std::less<> allows a lookup by const char* without building a string first.
    std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

using Stmt = AccountStore::Impl::Stmt;
using Transaction = AccountStore::Impl::Transaction;

// Returns a store that is ready for use, or nullptr after logging the reason; each failed step
// closes what the earlier ones opened.
std::unique_ptr<AccountStore> AccountStore::open(const std::string& path) {
    // Returns 1 when the library was already started, so only a negative result is a failure.
    if (sodium_init() < 0) {
        ENGINE_LOG_ERROR(kTag, "libsodium could not start");
        return nullptr;
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        ENGINE_LOG_ERROR(kTag, "cannot open database %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands out a handle even when opening fails, to carry the error message,
        // and it has to be closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5 s for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    // WAL lets the web and table sides read while one of them writes; an
    // in-memory database answers "memory" here, which is fine.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                     nullptr, &err) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, &err) != SQLITE_OK ||
        sqlite3_exec(db, kConfigSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        ENGINE_LOG_ERROR(kTag, "cannot prepare database %s: %s", path.c_str(), err ? err : "unknown error");
        // The message was allocated by SQLite, so it goes back through sqlite3_free, which accepts
        // null.
        sqlite3_free(err);
        sqlite3_close(db);
        return nullptr;
    }
    // From here on the store owns the connection, so the failure path below has nothing to close
    // by hand.
    std::unique_ptr<AccountStore> store(new AccountStore(db));
    if (!store->loadTokenKey()) {
        ENGINE_LOG_ERROR(kTag, "cannot keep the token key in %s", path.c_str());
        return nullptr;
    }
    return store;
}

// The key is kept in the database so that tokens stay valid across restarts. It is set during
// open, before anybody else has the store, which is why the token methods read it without a lock.
bool AccountStore::loadTokenKey() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    {
        Stmt s(*impl_, "SELECT value FROM settings WHERE key = 'platform_token_key'");
        if (s.row()) {
            const void* blob = sqlite3_column_blob(s.raw(), 0);
            int n = sqlite3_column_bytes(s.raw(), 0);
            // A stored value of another length is not used; a new key replaces it, and tokens made
            // with an older key stop verifying.
            if (blob && n == static_cast<int>(crypto_auth_KEYBYTES)) {
                tokenKey_.assign(static_cast<const char*>(blob), static_cast<size_t>(n));
                return true;
            }
        }
    }
    std::string key(crypto_auth_KEYBYTES, '\0');
    crypto_auth_keygen(reinterpret_cast<unsigned char*>(key.data()));
    Stmt s(*impl_, "INSERT OR REPLACE INTO settings (key, value) VALUES ('platform_token_key', ?)");
    // Bound directly as a blob, since Stmt::bind would store a string as text.
    if (s.raw()) sqlite3_bind_blob(s.raw(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!s.exec()) return false;
    // Adopted only after it was stored; otherwise tokens would be given out that fail after the
    // next start.
    tokenKey_ = std::move(key);
    return true;
}

namespace {

std::string tokenMac(const std::string& key, const std::string& accountId, int64_t expiresAt) {
    // The newline keeps the two parts apart: without it, account a1 with expiry 23 and account a
    // with expiry 123 would sign the same text. checkPlatformToken builds the same message, so
    // change both together.
    const std::string message = accountId + '\n' + std::to_string(expiresAt);
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                reinterpret_cast<const unsigned char*>(key.data()));
    char hex[crypto_auth_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return hex;
}

}  // namespace

std::string AccountStore::platformToken(const std::string& accountId, int64_t expiresAt) const {
    // The form is expiry, dot, MAC in hex, such as 5000. followed by 64 digits. The account id is
    // signed but not contained, so the checker has to be told whose token it is.
    return std::to_string(expiresAt) + "." + tokenMac(tokenKey_, accountId, expiresAt);
}

bool AccountStore::checkPlatformToken(const std::string& accountId, const std::string& token,
                                      int64_t nowSeconds) const {
    const size_t dot = token.find('.');
    // At most 18 digits may stand before the dot, so the value built below stays under 10^18 and
    // cannot overflow an int64.
    if (accountId.empty() || dot == std::string::npos || dot == 0 || dot > 18) return false;
    int64_t expiresAt = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        expiresAt = expiresAt * 10 + (token[i] - '0');
    }
    // A token is still good in the very second it expires.
    if (expiresAt < nowSeconds) return false;
    unsigned char mac[crypto_auth_BYTES];
    size_t macLen = 0;
    const std::string hex = token.substr(dot + 1);
    // Checks the length first, so the decoded bytes fit the array. No characters are skipped and
    // no end pointer is passed, so anything that is not a hex digit fails the decoding.
    if (hex.size() != crypto_auth_BYTES * 2 ||
        sodium_hex2bin(mac, sizeof mac, hex.data(), hex.size(), nullptr, &macLen, nullptr) != 0 ||
        macLen != sizeof mac)
        return false;
    const std::string message = accountId + '\n' + std::to_string(expiresAt);
    // The library recomputes the MAC and compares in constant time, so the timing does not tell
    // how many bytes were right.
    return crypto_auth_verify(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                              reinterpret_cast<const unsigned char*>(tokenKey_.data())) == 0;
}

AccountStore::AccountStore(sqlite3* db)
    : impl_(std::make_unique<Impl>(db)),
      hashOpsLimit_(crypto_pwhash_OPSLIMIT_INTERACTIVE),
      hashMemLimit_(crypto_pwhash_MEMLIMIT_INTERACTIVE) {}

// Affects only hashes made later. A stored hash carries its own cost parameters, so older accounts
// can still sign in.
void AccountStore::setPasswordHashCost(unsigned long long opsLimit, size_t memLimit) {
    hashOpsLimit_ = opsLimit;
    hashMemLimit_ = memLimit;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
AccountStore::~AccountStore() = default;

AccountStore::User AccountStore::findOrCreateGuest(const std::string& deviceId, int64_t startingMoney,
                                                   int32_t startingCoins) {
    // Held over both the lookup and the creation, so two calls with one device id cannot both find
    // nothing and insert. The starting amounts count only for a new account.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    {
        static const std::string sql =
            std::string("SELECT ") + kUserColumns + " FROM users WHERE device_id = ? AND login_type = 1 AND bot = 0";
        Stmt s(*impl_, sql.c_str());
        s.bind(1, deviceId);
        if (s.row()) return Impl::readUser(s);
    }
    return impl_->createAccount(deviceId, "Guest", startingMoney, startingCoins, 1, "");
}

AccountStore::User AccountStore::findOrCreateLinked(int32_t loginType, const std::string& accountId,
                                                    const std::string& deviceId, int64_t startingMoney,
                                                    int32_t startingCoins) {
    // Looks up by login type and account id; the device id is only stored with a new account. The
    // guest index covers login type 1 alone, so one device can have a guest and linked accounts
    // side by side.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    {
        static const std::string sql =
            std::string("SELECT ") + kUserColumns + " FROM users WHERE login_type = ? AND account_id = ?";
        Stmt s(*impl_, sql.c_str());
        s.bind(1, loginType).bind(2, accountId);
        if (s.row()) return Impl::readUser(s);
    }
    return impl_->createAccount(deviceId, "Player", startingMoney, startingCoins, loginType, accountId);
}

std::optional<AccountStore::User> AccountStore::user(int64_t userId) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->userById(userId);
}

bool AccountStore::setName(int64_t userId, const std::string& name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "UPDATE users SET name = ? WHERE id = ?");
    s.bind(1, name).bind(2, userId);
    // False for an unknown user as well as for a database error; giving the name the user already
    // has is true.
    return s.exec() && impl_->changes() == 1;
}

bool AccountStore::setAvatar(int64_t userId, const std::string& avatar) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "UPDATE users SET avatar = ? WHERE id = ?");
    s.bind(1, avatar).bind(2, userId);
    return s.exec() && impl_->changes() == 1;
}

bool AccountStore::touchLogin(int64_t userId, int64_t unixSeconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "UPDATE users SET login_count = login_count + 1, last_login_at = ? WHERE id = ?");
    s.bind(1, unixSeconds).bind(2, userId);
    return s.exec() && impl_->changes() == 1;
}

void AccountStore::addHandStats(int64_t userId, int64_t net, int32_t experience) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handStats(userId, net, experience);
}

// Replaces the user's earlier session, since the table has one row per user: an older session id
// stops passing checkSession at once. Returns 0 if it could not be stored.
int64_t AccountStore::startSession(int64_t userId) {
    int64_t id = 0;
    // Positive and non-zero: the client keeps -1 for "no session".
    while (id <= 0) {
        uint64_t raw;
        randombytes_buf(&raw, sizeof raw);
        // Clearing the top bit makes the number non-negative; the loop draws again in the rare
        // case of 0.
        id = static_cast<int64_t>(raw & 0x7fffffffffffffffULL);
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Stmt s(*impl_,
               "INSERT INTO sessions (user_id, session_id) VALUES (?, ?) "
               "ON CONFLICT(user_id) DO UPDATE SET session_id = excluded.session_id");
        s.bind(1, userId).bind(2, id);
        if (!s.exec()) return 0;
    }
    // Called with the database lock released, so a watcher may query the store without blocking on
    // its own thread.
    sessionChanged(userId);
    return id;
}

bool AccountStore::checkSession(int64_t userId, int64_t sessionId) const {
    // Refuses 0, the value startSession returns on failure, and negative ids without a query.
    if (userId <= 0 || sessionId <= 0) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT 1 FROM sessions WHERE user_id = ? AND session_id = ?");
    s.bind(1, userId).bind(2, sessionId);
    return s.row();
}

void AccountStore::endSession(int64_t userId) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Stmt s(*impl_, "DELETE FROM sessions WHERE user_id = ?");
        s.bind(1, userId);
        s.exec();
    }
    // Watchers are told even when there was no session to delete.
    sessionChanged(userId);
}

int AccountStore::watchSessions(SessionWatcher watcher) {
    std::lock_guard<std::mutex> lock(watchMutex_);
    // The counter only goes up, so the id of a removed watcher is not given to another one.
    watchers_[++watchSeq_] = std::move(watcher);
    return watchSeq_;
}

// Waits for a notification in progress, because sessionChanged holds the same mutex while it
// calls. Once this returns the watcher is not called again, so what it refers to may be destroyed.
void AccountStore::unwatchSessions(int id) {
    std::lock_guard<std::mutex> lock(watchMutex_);
    watchers_.erase(id);
}

void AccountStore::sessionChanged(int64_t userId) {
    std::lock_guard<std::mutex> lock(watchMutex_);
    // Runs on the thread that changed the session, with watchMutex_ held: a watcher must not add
    // or remove watchers, start or end a session, or take long.
    for (auto& [id, watcher] : watchers_) watcher(userId);
}

int64_t AccountStore::money(int64_t userId) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT money FROM users WHERE id = ?");
    s.bind(1, userId);
    // An unknown user reads as 0, the same as an empty account.
    return s.row() ? s.i64(0) : 0;
}

int32_t AccountStore::coins(int64_t userId) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT coins FROM users WHERE id = ?");
    s.bind(1, userId);
    return s.row() ? static_cast<int32_t>(s.i64(0)) : 0;
}

// Takes chips out of the account for play. False if the amount is not positive or the balance too
// small. The reason texts of this method and returnFromDesk are what recoverDeskStacks searches
// for, so they have to stay the same.
bool AccountStore::takeToDesk(int64_t userId, int64_t amount) {
    if (amount <= 0) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->moveMoney(userId, -amount, "desk_in");
}

void AccountStore::returnFromDesk(int64_t userId, int64_t amount) {
    if (amount == 0) return;
    if (amount < 0) {
        ENGINE_LOG_ERROR(kTag, "refused a negative return from a desk (user %lld)", static_cast<long long>(userId));
        return;
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Nothing is returned to the caller, so the log entry is the only trace of chips that did not
    // arrive, until recoverDeskStacks finds the difference.
    if (!impl_->moveMoney(userId, amount, "desk_out"))
        ENGINE_LOG_ERROR(kTag, "could not return %lld chips to user %lld", static_cast<long long>(amount),
                         static_cast<long long>(userId));
}

void AccountStore::withDatabase(const std::function<void(sqlite3* db)>& work) {
    // The lock is held for the whole callback, so other users of the store wait for it.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    work(impl_->db());
}

bool AccountStore::adjustMoney(int64_t userId, int64_t delta, const std::string& reason) {
    // moveMoney negates the delta, and this one value cannot be negated.
    if (delta == std::numeric_limits<int64_t>::min()) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->moveMoney(userId, delta, reason);
}

bool AccountStore::adjustCoins(int64_t userId, int32_t delta, const std::string& reason) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The range test is part of the UPDATE, so no separate read is needed. With 30 coins and a
    // delta of -50 no row matches, changes() is 0 and the result is false. SQLite adds in 64 bits,
    // so the sum cannot wrap.
    Stmt s(*impl_,
           "UPDATE users SET coins = coins + ? WHERE id = ? AND coins + ? >= 0 AND coins + ? <= 2147483647");
    s.bind(1, delta).bind(2, userId).bind(3, delta).bind(4, delta);
    bool ok = s.exec() && impl_->changes() == 1;
    if (ok) ENGINE_LOG_DEBUG(kTag, "coins %+d for user %lld (%s)", delta, static_cast<long long>(userId), reason.c_str());
    return ok;
}

// Writes only the result row; the win and loss counts are left to addHandStats or recordHand.
void AccountStore::recordHandResult(int64_t handId, int64_t userId, int64_t net) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handRow(handId, userId, net);
}

// Writes the results and statistics of all players of a hand, or none of them. A hand without
// lines commits an empty transaction and is true.
bool AccountStore::recordHand(int64_t handId, const std::vector<HandLine>& lines) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Reads and disarms the planned failure in one step, so it hits one call only.
    const int failAfter = std::exchange(impl_->failHandAfterRows, -1);
    Transaction tx(*impl_);
    bool ok = tx.ok();
    int rows = 0;
    for (const HandLine& l : lines) {
        if (!ok) break;
        // Tested before a line is written: a value of 2 with five lines writes two and rolls them
        // back. A value that is not below the number of lines is never reached.
        if (rows == failAfter) {
            ENGINE_LOG_ERROR(kTag, "hand %lld: injected failure after %d rows", static_cast<long long>(handId), rows);
            ok = false;
            break;
        }
        // Tournament chips are not account money. Their net is stored as 0 so that
        // recoverDeskStacks does not pay them out, while the statistics still get the real net.
        ok = impl_->handRow(handId, l.userId, l.tournamentChips ? 0 : l.net) && impl_->handStats(l.userId, l.net, l.experience);
        ++rows;
    }
    if (ok) ok = tx.commit();
    if (!ok)
        ENGINE_LOG_ERROR(kTag, "hand %lld: results not written (rolled back)", static_cast<long long>(handId));
    return ok;
}

// Arms a failure for the next recordHand, which makes the rollback testable.
void AccountStore::failNextHandAfterRows(int rows) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->failHandAfterRows = rows;
}

int64_t AccountStore::netOfHands(int64_t userId) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT COALESCE(SUM(net), 0) FROM hand_results WHERE user_id = ?");
    s.bind(1, userId);
    return s.row() ? s.i64(0) : 0;
}

int64_t AccountStore::createBot(const std::string& name, int64_t money) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    // Login type 1 with an empty device id is possible for many bots at once only because the
    // guest index applies to rows with bot = 0.
    int64_t id = impl_->insertUser("", name, money, 1, "", true);
    if (id > 0) impl_->logMoney(id, std::max<int64_t>(0, money), "start");
    tx.commit();
    return id;
}

int64_t AccountStore::lastHandId() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT COALESCE(MAX(hand_id), 0) FROM hand_results");
    // 0 when no hand was recorded yet, so the next id can be taken as this plus one.
    return s.row() ? s.i64(0) : 0;
}

// Pays back what users still had on desks when the server stopped. Per user it adds what went in,
// minus what came back, plus the hands' nets: 1000 in, nothing returned and a net of 250 leaves
// 1250. The payment is logged as desk_recover, which counts as returned, so a second run finds 0.
// Run it only while no desk is in play, or stacks still in use would be paid out.
int64_t AccountStore::recoverDeskStacks() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Collected first, so the query is finished and reset before the loop below opens write
    // transactions.
    std::vector<std::pair<int64_t, int64_t>> open;
    {
        // One pass over each table: what went to desks (negative deltas) and
        // came back, and the finished hands' results.
        Stmt s(*impl_,
               "SELECT user_id, SUM(x) FROM ("
               " SELECT user_id, -delta AS x FROM money_log"
               "  WHERE reason IN ('desk_in', 'desk_out', 'desk_recover')"
               " UNION ALL SELECT user_id, net AS x FROM hand_results)"
               " GROUP BY user_id HAVING SUM(x) <> 0");
        while (s.row()) open.emplace_back(s.i64(0), s.i64(1));
    }
    int64_t total = 0;
    for (const auto& [userId, balance] : open) {
        if (balance < 0) {
            // More came back than went in: the records disagree; take nothing.
            ENGINE_LOG_ERROR(kTag, "user %lld: desk records are %lld chips short; left as they are",
                             static_cast<long long>(userId), static_cast<long long>(-balance));
            continue;
        }
        // Each user is paid in a separate transaction, so one that fails does not undo the others.
        if (impl_->moveMoney(userId, balance, "desk_recover")) {
            ENGINE_LOG_WARN(kTag, "user %lld: %lld chips left on a desk by an unsettled stop are back",
                            static_cast<long long>(userId), static_cast<long long>(balance));
            total += balance;
        }
    }
    return total;
}

std::vector<int64_t> AccountStore::bots() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<int64_t> ids;
    Stmt s(*impl_, "SELECT id FROM users WHERE bot = 1 ORDER BY id");
    while (s.row()) ids.push_back(s.i64(0));
    return ids;
}

namespace {

// Trims white space and lower-cases, so differently typed forms of one e-mail meet the same
// primary key. signUp and signIn both have to go through it. The casts matter because the
// character functions are undefined for negative values.
std::string normalisedEmail(const std::string& email) {
    size_t b = 0, e = email.size();
    while (b < e && std::isspace(static_cast<unsigned char>(email[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(email[e - 1]))) --e;
    std::string out = email.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A rough form check, not a proof that the mailbox exists: up to 254 bytes, exactly one @ with
// something on both sides. A dot in the domain is not required.
bool plausibleEmail(const std::string& email) {
    if (email.empty() || email.size() > 254) return false;
    size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= email.size() || email.find('@', at + 1) != std::string::npos)
        return false;
    // Refuses spaces and control characters; bytes above 0x7f pass.
    for (unsigned char c : email)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// The upper limit bounds how much input a request can give the hash function.
bool plausiblePassword(const std::string& password) { return !password.empty() && password.size() <= 1024; }

// A hash of a random password with the same cost as the real ones.
const std::string& dummyHash() {
    // Made once, at first use; C++ lets one thread build a local static while others wait. If
    // memory runs out the string is empty, and verifying against it fails like any wrong password.
    static const std::string hash = [] {
        char out[crypto_pwhash_STRBYTES] = {};
        const std::string password = randomHex(16);
        if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return std::string();
        return std::string(out);
    }();
    return hash;
}

}  // namespace

AccountStore::SignUpResult AccountStore::signUp(const std::string& email, const std::string& password,
                                                std::string* accountId) {
    const std::string key = normalisedEmail(email);
    if (!plausibleEmail(key) || !plausiblePassword(password)) return SignUpResult::Invalid;
    // Hashing is deliberately slow; it runs outside the store's lock.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), hashOpsLimit_, hashMemLimit_) != 0) {
        ENGINE_LOG_ERROR(kTag, "password hashing ran out of memory");
        return SignUpResult::Invalid;
    }
    // Random rather than counted, so an account id tells nothing about the others; "hm" plus 24
    // hex digits.
    const std::string id = "hm" + randomHex(12);
    // Taken only now, but it covers both the lookup and the insert, so two sign-ups with the same
    // e-mail cannot both succeed.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    {
        Stmt s(*impl_, "SELECT 1 FROM platform_accounts WHERE email = ?");
        s.bind(1, key);
        // The lookup exists to tell this case from other insert failures, which are reported as
        // Invalid.
        if (s.row()) return SignUpResult::Registered;
    }
    Stmt s(*impl_, "INSERT INTO platform_accounts (email, account_id, password_hash) VALUES (?, ?, ?)");
    s.bind(1, key).bind(2, id).bind(3, std::string(hash));
    if (!s.exec()) return SignUpResult::Invalid;
    if (accountId) *accountId = id;
    return SignUpResult::Ok;
}

std::optional<std::string> AccountStore::signIn(const std::string& email, const std::string& password) {
    const std::string key = normalisedEmail(email);
    if (!plausibleEmail(key) || !plausiblePassword(password)) return std::nullopt;
    // Copied out under the lock, so that the slow verification below runs without it and does not
    // hold up other users of the store.
    std::string id, hash;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Stmt s(*impl_, "SELECT account_id, password_hash FROM platform_accounts WHERE email = ?");
        s.bind(1, key);
        if (s.row()) {
            id = s.str(0);
            hash = s.str(1);
        }
    }
    // A stored hash is never empty, so this means the e-mail has no account.
    if (hash.empty()) {
        // An unknown e-mail costs the same hash as a wrong password, so the
        // time of the answer does not tell which e-mails are registered.
        if (crypto_pwhash_str_verify(dummyHash().c_str(), password.data(), password.size()) == 0)
            ENGINE_LOG_ERROR(kTag, "the dummy password hash matched");
        return std::nullopt;
    }
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) return std::nullopt;
    return id;
}

bool AccountStore::platformAccountExists(const std::string& accountId) const {
    if (accountId.empty()) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT 1 FROM platform_accounts WHERE account_id = ?");
    s.bind(1, accountId);
    return s.row();
}

void AccountStore::raiseFlags(int64_t userId, int32_t bits) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Adds to what is already set: 1 stored and 4 raised gives 5, and raising 4 again changes
    // nothing.
    Stmt s(*impl_, "UPDATE users SET flags = (flags | ?) WHERE id = ?");
    s.bind(1, bits).bind(2, userId);
    s.exec();
}

// Returns the raised bits and clears them. Read and reset share one lock and one transaction, so a
// bit raised in between cannot be lost; an unknown user gives 0.
int32_t AccountStore::takeFlags(int64_t userId) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    int32_t bits = 0;
    {
        Stmt s(*impl_, "SELECT flags FROM users WHERE id = ?");
        s.bind(1, userId);
        if (!s.row()) return 0;
        bits = static_cast<int32_t>(s.i64(0));
    }
    if (bits != 0) {
        Stmt s(*impl_, "UPDATE users SET flags = 0 WHERE id = ?");
        s.bind(1, userId);
        s.exec();
    }
    tx.commit();
    return bits;
}

// Credits a charge at most once. True only when this call added the chips. For a charge already
// booked the result is false but orderId receives the earlier order, which lets a caller tell a
// repeat from a failure.
bool AccountStore::recordPurchase(int64_t userId, const std::string& chargeId, int64_t chips,
                                  std::string* orderId) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    if (!tx.ok()) return false;
    {
        Stmt s(*impl_, "SELECT order_id FROM purchases WHERE charge_id = ?");
        s.bind(1, chargeId);
        if (s.row()) {
            if (orderId) *orderId = s.str(0);
            return false;
        }
    }
    // Tested after the lookup, so a repeated charge gets its order id whatever chip count comes
    // with it.
    if (chips <= 0) return false;
    const std::string order = "sb" + randomHex(10);
    {
        Stmt s(*impl_, "INSERT INTO purchases (charge_id, user_id, chips, order_id, at) VALUES (?, ?, ?, ?, ?)");
        s.bind(1, chargeId).bind(2, userId).bind(3, chips).bind(4, order).bind(5, nowSeconds());
        // This and the returns below undo the purchase row too, so a charge that failed can be
        // tried again.
        if (!s.exec()) return false;
    }
    {
        // Inline money move: the outer transaction already holds the write lock.
        int64_t balance;
        {
            Stmt s(*impl_, "SELECT money FROM users WHERE id = ?");
            s.bind(1, userId);
            // An unknown user: the purchase row inserted above disappears with the rollback.
            if (!s.row()) return false;
            balance = s.i64(0);
        }
        // Written as a subtraction because the sum could overflow.
        if (balance > std::numeric_limits<int64_t>::max() - chips) return false;
        Stmt s(*impl_, "UPDATE users SET money = ?, purchased = 1 WHERE id = ?");
        s.bind(1, balance + chips).bind(2, userId);
        if (!s.exec()) return false;
        impl_->logMoney(userId, chips, "purchase");
    }
    if (!tx.commit()) return false;
    // Handed out only after the commit, so a caller never holds an order id that was rolled back.
    if (orderId) *orderId = order;
    return true;
}

// ---------------------------------------------------------------- global configuration

int64_t AccountStore::configVersion() const {
    // Triggers raise the number for each row inserted, updated or deleted in gifts, phrases or
    // collect_items, so code that writes those tables need not do it.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT version FROM config_version WHERE id = 1");
    return s.row() ? s.i64(0) : 0;
}

std::vector<AccountStore::StoredGift> AccountStore::gifts() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<StoredGift> out;
    // Returns rows in any state, not only state 1; callers that offer gifts have to filter, or use
    // gift().
    Stmt s(*impl_, "SELECT id, price, picture, state FROM gifts ORDER BY id");
    while (s.row())
        out.push_back({static_cast<int32_t>(s.i64(0)), static_cast<int32_t>(s.i64(1)), s.str(2),
                       static_cast<int32_t>(s.i64(3))});
    return out;
}

std::vector<AccountStore::StoredPhrase> AccountStore::phrases() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<StoredPhrase> out;
    Stmt s(*impl_, "SELECT id, text, state FROM phrases ORDER BY id");
    while (s.row()) out.push_back({static_cast<int32_t>(s.i64(0)), s.str(1), static_cast<int32_t>(s.i64(2))});
    return out;
}

std::vector<AccountStore::StoredItem> AccountStore::collectItems() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<StoredItem> out;
    Stmt s(*impl_, "SELECT id, icon, state FROM collect_items ORDER BY id");
    while (s.row()) out.push_back({static_cast<int32_t>(s.i64(0)), s.str(1), static_cast<int32_t>(s.i64(2))});
    return out;
}

std::optional<AccountStore::StoredGift> AccountStore::gift(int32_t giftId) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A gift in another state is treated as if it did not exist, so it cannot be looked up for
    // use.
    Stmt s(*impl_, "SELECT id, price, picture, state FROM gifts WHERE id = ? AND state = 1");
    s.bind(1, giftId);
    if (!s.row()) return std::nullopt;
    return StoredGift{static_cast<int32_t>(s.i64(0)), static_cast<int32_t>(s.i64(1)), s.str(2),
                      static_cast<int32_t>(s.i64(3))};
}

// Adds a gift or overwrites the one with the same id. Either way a trigger raises the
// configuration version, even if the values are the same. A negative price breaks the table's
// CHECK and gives false.
bool AccountStore::putGift(const StoredGift& g) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_,
           "INSERT INTO gifts (id, price, picture, state) VALUES (?, ?, ?, ?) "
           "ON CONFLICT(id) DO UPDATE SET price = excluded.price, picture = excluded.picture, state = excluded.state");
    s.bind(1, g.id).bind(2, g.price).bind(3, g.picture).bind(4, g.state);
    return s.exec();
}

bool AccountStore::storeReport(int64_t reporterId, int64_t reportedId) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_,
           "INSERT OR IGNORE INTO reports (reporter_id, reported_id, at) "
           "SELECT ?, ?, ? WHERE EXISTS (SELECT 1 FROM users WHERE id = ?) AND EXISTS (SELECT 1 FROM users WHERE id = ?)");
    s.bind(1, reporterId).bind(2, reportedId).bind(3, nowSeconds()).bind(4, reporterId).bind(5, reportedId);
    // True only for the first report of this pair: a repeat is ignored because of the primary key,
    // and an unknown reporter or reported user selects no row. Both leave changes() at 0.
    return s.exec() && impl_->changes() == 1;
}

// ---- uploaded avatars ----

std::optional<int64_t> AccountStore::storeUploadedIcon(int64_t userId, const std::string& bytes) {
    // Stores the picture and makes it the user's avatar in one transaction, so no avatar names a
    // picture that is missing. Gives the new icon id, or nullopt with nothing changed.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    if (!tx.ok()) return std::nullopt;
    {
        Stmt s(*impl_, "SELECT 1 FROM users WHERE id = ?");
        s.bind(1, userId);
        if (!s.row()) return std::nullopt;
    }
    int64_t id = kFirstUploadedIconId;
    {
        Stmt s(*impl_, "SELECT MAX(id) FROM uploaded_icons");
        // MAX over an empty table yields one row holding NULL, so the type has to be tested.
        // Uploaded ids start at kFirstUploadedIconId and go on from the highest one; the
        // transaction keeps two uploads from getting the same id.
        if (s.row() && sqlite3_column_type(s.raw(), 0) != SQLITE_NULL) id = std::max(id, s.i64(0) + 1);
    }
    {
        Stmt s(*impl_, "INSERT INTO uploaded_icons (id, user_id, bytes) VALUES (?, ?, ?)");
        s.bind(1, id).bind(2, userId);
        // A blob, because Stmt::bind would store the string as text.
        sqlite3_bind_blob(s.raw(), 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        if (!s.exec()) return std::nullopt;
    }
    {
        Stmt s(*impl_, "UPDATE users SET avatar = ? WHERE id = ?");
        // The avatar column is text, so the id is kept as decimal digits.
        s.bind(1, std::to_string(id)).bind(2, userId);
        if (!s.exec()) return std::nullopt;
    }
    if (!tx.commit()) return std::nullopt;
    return id;
}

std::optional<std::string> AccountStore::uploadedIcon(int64_t iconId) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT bytes FROM uploaded_icons WHERE id = ?");
    s.bind(1, iconId);
    if (!s.row()) return std::nullopt;
    const void* data = sqlite3_column_blob(s.raw(), 0);
    const int n = sqlite3_column_bytes(s.raw(), 0);
    // SQLite returns a null pointer for an empty blob; that gives an empty string, while nullopt
    // is kept for an unknown id.
    return std::string(static_cast<const char*>(data), data ? static_cast<size_t>(n) : 0);
}

int64_t AccountStore::uploadedIconCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT COUNT(*) FROM uploaded_icons");
    return s.row() ? s.i64(0) : 0;
}

// --- units of work of other stores ------------------------------------------

namespace {

// Binds in list order from 1, so the list has to follow the question marks in the SQL.
void bindAll(Stmt& s, std::initializer_list<AccountStore::SqlValue> params) {
    int i = 1;
    for (const auto& p : params) {
        if (const int64_t* v = std::get_if<int64_t>(&p)) {
            s.bind(i, *v);
        } else {
            s.bind(i, std::get<std::string>(p));
        }
        ++i;
    }
}

}  // namespace

// Runs inside transact's lock and transaction, so it takes neither. The statement stays cached
// under its text.
bool AccountStore::Tx::exec(const char* sql, std::initializer_list<SqlValue> params) {
    Stmt s(impl_, sql);
    bindAll(s, params);
    return s.exec();
}

std::vector<AccountStore::SqlRow> AccountStore::Tx::rows(const char* sql, std::initializer_list<SqlValue> params) {
    Stmt s(impl_, sql);
    bindAll(s, params);
    std::vector<SqlRow> out;
    while (s.row()) {
        SqlRow row;
        const int n = sqlite3_column_count(s.raw());
        for (int c = 0; c < n; ++c) {
            // Text columns become strings and any other type is read as int64, so NULL arrives as
            // 0 and a fraction is cut off. Callers have to read each value with the matching type.
            if (sqlite3_column_type(s.raw(), c) == SQLITE_TEXT) {
                row.emplace_back(s.str(c));
            } else {
                row.emplace_back(s.i64(c));
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

int AccountStore::Tx::changes() const { return impl_.changes(); }

bool AccountStore::Tx::moveMoney(int64_t userId, int64_t delta, const std::string& reason) {
    return impl_.moveMoneyInline(userId, delta, reason);
}

bool AccountStore::Tx::moveCoins(int64_t userId, int64_t delta, const std::string& reason) {
    // Keeps the delta within 32 bits, so the additions in the SQL stay far from the 64-bit limit.
    if (delta < -2147483647LL || delta > 2147483647LL) return false;
    Stmt s(impl_,
           "UPDATE users SET coins = coins + ? WHERE id = ? AND coins + ? >= 0 AND coins + ? <= 2147483647");
    s.bind(1, delta).bind(2, userId).bind(3, delta).bind(4, delta);
    // The count is read before the log insert below, which would replace it.
    if (!s.exec() || impl_.changes() != 1) return false;
    Stmt log(impl_, "INSERT INTO coin_log (user_id, delta, reason, at) VALUES (?, ?, ?, ?)");
    log.bind(1, userId).bind(2, delta).bind(3, reason).bind(4, nowSeconds());
    // If this fails the coins have already moved, so the body given to transact has to return
    // false to undo them.
    return log.exec();
}

// Sees the changes made earlier in the same transaction, before they are committed.
int64_t AccountStore::Tx::money(int64_t userId) {
    Stmt s(impl_, "SELECT money FROM users WHERE id = ?");
    s.bind(1, userId);
    return s.row() ? s.i64(0) : 0;
}

int64_t AccountStore::Tx::coins(int64_t userId) {
    Stmt s(impl_, "SELECT coins FROM users WHERE id = ?");
    s.bind(1, userId);
    return s.row() ? s.i64(0) : 0;
}

// Runs the body as one unit: its writes stay only if it returns true and the commit works.
// Returning false rolls them back, and so does an exception, through the destructor. The body
// should be short, since the store is locked meanwhile.
bool AccountStore::transact(const std::function<bool(Tx&)>& body) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    if (!tx.ok()) return false;
    Tx work(*impl_);
    if (!body(work)) return false;
    return tx.commit();
}

// Runs a script statement by statement in one transaction, so a schema is added whole or not at
// all. The statements are used once and therefore bypass the cache. An empty or null script
// succeeds.
bool AccountStore::ensureSchema(const char* sql) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Transaction tx(*impl_);
    if (!tx.ok()) return false;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(impl_->raw(), rest, -1, &st, &tail) != SQLITE_OK) {
            ENGINE_LOG_ERROR(kTag, "schema failed: %s", sqlite3_errmsg(impl_->raw()));
            return false;
        }
        if (!st) break;  // only whitespace left
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        // A statement that returns a row counts as failed too, so queries do not belong in the
        // script.
        if (rc != SQLITE_DONE) {
            ENGINE_LOG_ERROR(kTag, "schema failed: %s", sqlite3_errmsg(impl_->raw()));
            return false;
        }
        // SQLite set tail to the first character after the statement it compiled, where the next
        // one starts.
        rest = tail;
    }
    return tx.commit();
}

// Adds up a user's logged moves whose reason starts with the prefix: "desk_" covers desk_in,
// desk_out and desk_recover.
int64_t AccountStore::loggedMoney(int64_t userId, const std::string& reasonPrefix) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Compared with substr rather than LIKE, so an underscore or percent sign is an ordinary
    // character. The length bound is in bytes while substr counts characters, so prefixes have to
    // be plain ASCII.
    Stmt s(*impl_, "SELECT COALESCE(SUM(delta), 0) FROM money_log WHERE user_id = ? AND substr(reason, 1, ?) = ?");
    s.bind(1, userId).bind(2, static_cast<int64_t>(reasonPrefix.size())).bind(3, reasonPrefix);
    return s.row() ? s.i64(0) : 0;
}

// The same sum over coin_log, so it covers what createAccount and Tx::moveCoins logged there.
int64_t AccountStore::loggedCoins(int64_t userId, const std::string& reasonPrefix) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Stmt s(*impl_, "SELECT COALESCE(SUM(delta), 0) FROM coin_log WHERE user_id = ? AND substr(reason, 1, ?) = ?");
    s.bind(1, userId).bind(2, static_cast<int64_t>(reasonPrefix.size())).bind(3, reasonPrefix);
    return s.row() ? s.i64(0) : 0;
}

}  // namespace devserver
