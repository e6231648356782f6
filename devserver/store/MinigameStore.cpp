/*
 * Runs the slot machines and lottery wheels on the account database, so that a stake, its prize
 * and the record of it commit or roll back together. Settings are written by writeConfig, from the
 * constructor or configure(), and read back from the tables by each spin or draw. A play charges
 * the user, takes its outcome from the queue of forced results or from a weighted random draw,
 * pays, logs and commits. The slot_math functions work without the database and derive pay tables
 * from reel weights. All database work runs inside withDatabase, under the account store's lock.
 */
#include "devserver/store/MinigameStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "devserver/store/AccountStore.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "MINIGAME";

// Runs at each construction, so every statement must be repeatable: INSERT OR IGNORE keeps an
// existing house balance. The house is a single row, held to id 1 by its CHECK. Used free spins
// are keyed by day, so a new day starts at zero without any reset.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS slot_machines (
  ord INTEGER NOT NULL,
  type INTEGER PRIMARY KEY,
  cost INTEGER NOT NULL CHECK (cost > 0),
  free_per_day INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  share INTEGER NOT NULL,
  pay_table TEXT NOT NULL,
  weights TEXT NOT NULL,
  pool INTEGER NOT NULL CHECK (pool >= 0),
  last_winner INTEGER NOT NULL DEFAULT 0,
  last_win INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS slot_free_used (
  user_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  day INTEGER NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY (user_id, type, day)
);
CREATE TABLE IF NOT EXISTS slot_spins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  symbols TEXT NOT NULL,
  row INTEGER NOT NULL,
  cost INTEGER NOT NULL,
  reward INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS lottery_wheels (
  ord INTEGER NOT NULL,
  type INTEGER PRIMARY KEY,
  cost INTEGER NOT NULL CHECK (cost > 0),
  prizes TEXT NOT NULL,
  weights TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS lottery_draws (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  sector INTEGER NOT NULL,
  cost INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS minigame_house (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  balance INTEGER NOT NULL
);
INSERT OR IGNORE INTO minigame_house (id, balance) VALUES (1, 0);
CREATE TABLE IF NOT EXISTS minigame_forced (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  value TEXT NOT NULL
);
)SQL";

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }
// Whole days since the Unix epoch, so free spins renew at midnight UTC: second 86,399 is day 0,
// second 86,400 is day 1.
int64_t today() { return nowSeconds() / 86400; }

// A prepared statement, finalized at the end of its scope.
class Q {
public:
    // A failed prepare leaves st_ null. bind() then does nothing and row() and exec() return
    // false, so callers can chain calls and check only the last result.
    Q(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
            ENGINE_LOG_ERROR(kTag, "prepare failed: %s", sqlite3_errmsg(db));
            st_ = nullptr;
        }
    }
    ~Q() { sqlite3_finalize(st_); }
    Q(const Q&) = delete;
    Q& operator=(const Q&) = delete;
    Q& bind(int i, int64_t v) {
        if (st_) sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Q& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which lets callers bind temporaries such as
        // the result of joinNumbers.
        if (st_) sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps to the next row. An error is logged and also returns false, so to the caller it looks
    // like the end of the rows. Read columns only after a true result.
    bool row() {
        if (!st_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) ENGINE_LOG_ERROR(kTag, "step failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    // Steps past any rows until the statement is done. True means it ran without error, not that
    // it changed a row; callers that care ask sqlite3_changes.
    bool exec() {
        if (!st_) return false;
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) ENGINE_LOG_ERROR(kTag, "step failed: %s", sqlite3_errmsg(db_));
        return rc == SQLITE_DONE;
    }
    int64_t i64(int c) const { return sqlite3_column_int64(st_, c); }
    std::string str(int c) const {
        const unsigned char* t = sqlite3_column_text(st_, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Takes several statements separated by semicolons, as kSchema and writeConfig need. SQLite
// allocates the error text, so it is released with sqlite3_free.
bool run(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        ENGINE_LOG_ERROR(kTag, "%s", err ? err : "exec failed");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class Tx {
public:
    // IMMEDIATE takes the write lock at the start, so what a spin reads cannot be changed by
    // another connection before it writes.
    explicit Tx(sqlite3* db) : db_(db), ok_(run(db, "BEGIN IMMEDIATE")) {}
    // This lets the functions below give up with a plain return: whatever they had charged or
    // counted is undone here.
    ~Tx() {
        if (ok_ && !done_) run(db_, "ROLLBACK");
    }
    bool ok() const { return ok_; }
    bool commit() {
        done_ = true;
        return ok_ && run(db_, "COMMIT");
    }

private:
    sqlite3* db_;
    bool ok_;
    bool done_ = false;
};

// Writes a list as comma-separated text, such as "2,6,8", the form splitNumbers reads back from
// the table columns.
template <class T>
std::string joinNumbers(const T& values) {
    std::ostringstream out;
    bool first = true;
    for (auto v : values) {
        if (!first) out << ',';
        out << v;
        first = false;
    }
    return out.str();
}

// Empty items are skipped, so an empty text gives an empty list. std::stoll throws on an item that
// does not start with a number, so these columns must hold what joinNumbers writes.
std::vector<int64_t> splitNumbers(const std::string& text) {
    std::vector<int64_t> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::stoll(item));
    return out;
}

// Rebuilds only what drawSymbols needs. The weights are stored flat, reel after reel: with six
// symbols, reel 1, symbol index 2 is at 1 * 6 + 2 = 8. A missing weight becomes 0, and that symbol
// is then not drawn.
SlotMachineSettings machineFromRow(int32_t type, int32_t cost, const std::string& weights) {
    SlotMachineSettings m;
    m.type = type;
    m.cost = cost;
    const std::vector<int64_t> w = splitNumbers(weights);
    for (int r = 0; r < kSlotReels; ++r)
        for (int s = 0; s < kSlotSymbols; ++s) {
            const size_t i = static_cast<size_t>(r * kSlotSymbols + s);
            m.weights[r][s] = i < w.size() ? static_cast<uint32_t>(w[i]) : 0;
        }
    return m;
}

// Changes an account and logs the move; it belongs inside the caller's transaction so that both
// stand or fall together. A zero delta succeeds without a log row, which is how a losing spin
// passes through, and without checking that the user exists.
bool addMoney(sqlite3* db, int64_t userId, int64_t delta, const char* reason) {
    if (delta == 0) return true;
    // Test and change are one statement. With 50 chips and a delta of -100 the WHERE clause
    // matches no row, so the change count is 0 and the result is false, the same as for an unknown
    // user.
    Q s(db, "UPDATE users SET money = money + ? WHERE id = ? AND money + ? >= 0");
    s.bind(1, delta).bind(2, userId).bind(3, delta);
    if (!s.exec() || sqlite3_changes(db) != 1) return false;
    Q log(db, "INSERT INTO money_log (user_id, delta, reason, at) VALUES (?, ?, ?, ?)");
    log.bind(1, userId).bind(2, delta).bind(3, std::string(reason)).bind(4, nowSeconds());
    return log.exec();
}

// The house may go below zero: it advances jackpot seeds and pays wins before stakes have covered
// them.
bool addHouse(sqlite3* db, int64_t delta) {
    Q s(db, "UPDATE minigame_house SET balance = balance + ? WHERE id = 1");
    s.bind(1, delta);
    return s.exec();
}

// Takes the oldest queued result of this kind. The delete is part of the caller's transaction, so
// a play that rolls back leaves the entry in the queue.
std::optional<std::string> takeForced(sqlite3* db, const char* kind) {
    Q s(db, "SELECT id, value FROM minigame_forced WHERE kind = ? ORDER BY id LIMIT 1");
    s.bind(1, std::string(kind));
    if (!s.row()) return std::nullopt;
    const int64_t id = s.i64(0);
    std::string value = s.str(1);
    Q del(db, "DELETE FROM minigame_forced WHERE id = ?");
    del.bind(1, id);
    del.exec();
    return value;
}

// Switches every machine and wheel off, then writes the given ones and switches them on. Those
// left out keep their rows, including a machine's pool, and come back with it if configured again.
// Call it inside a transaction, because the first step alone would leave nothing to play.
void writeConfig(sqlite3* db, const MinigameSettings& settings) {
    run(db, "UPDATE slot_machines SET active = 0; UPDATE lottery_wheels SET active = 0;");
    int ord = 0;
    for (const SlotMachineSettings& m : settings.machines) {
        const std::vector<int64_t> table = slot_math::payTable(m, settings.returnToPlayer, settings.jackpotShare);
        std::vector<uint32_t> flat;
        for (const auto& reel : m.weights) flat.insert(flat.end(), reel.begin(), reel.end());
        // The part of each paid stake that goes to the pool, in whole chips: a cost of 100 with a
        // share of 0.05 gives 5.
        const int64_t share = std::llround(m.cost * settings.jackpotShare);
        bool existed = false;
        {
            Q s(db, "SELECT 1 FROM slot_machines WHERE type = ?");
            s.bind(1, m.type);
            existed = s.row();
        }
        // Only a new machine gets a pool, equal to its seed and taken from the house. The UPDATE
        // below leaves the pool alone, so new settings do not wipe out a jackpot that has grown.
        // It also fills the two texts inserted empty here.
        if (!existed) {
            Q ins(db,
                  "INSERT INTO slot_machines (ord, type, cost, free_per_day, seed, share, pay_table, weights, pool) "
                  "VALUES (?, ?, ?, ?, ?, ?, '', '', ?)");
            ins.bind(1, ord).bind(2, m.type).bind(3, m.cost).bind(4, m.freePerDay).bind(5, m.seed);
            ins.bind(6, share).bind(7, m.seed);
            ins.exec();
            addHouse(db, -m.seed);
        }
        Q up(db,
             "UPDATE slot_machines SET ord = ?, cost = ?, free_per_day = ?, seed = ?, share = ?, pay_table = ?, "
             "weights = ?, active = 1 WHERE type = ?");
        up.bind(1, ord).bind(2, m.cost).bind(3, m.freePerDay).bind(4, m.seed).bind(5, share);
        up.bind(6, joinNumbers(table)).bind(7, joinNumbers(flat)).bind(8, m.type);
        up.exec();
        ++ord;
    }
    ord = 0;
    for (const WheelSettings& w : settings.wheels) {
        // Wheels have no pool to protect, so one upsert covers both new and existing types.
        Q s(db,
            "INSERT INTO lottery_wheels (ord, type, cost, prizes, weights, active) VALUES (?, ?, ?, ?, ?, 1) "
            "ON CONFLICT(type) DO UPDATE SET ord = excluded.ord, cost = excluded.cost, prizes = excluded.prizes, "
            "weights = excluded.weights, active = 1");
        s.bind(1, ord++).bind(2, w.type).bind(3, w.cost).bind(4, joinNumbers(w.prizes)).bind(5, joinNumbers(w.weights));
        s.exec();
    }
}

}  // namespace

// randombytes_uniform gives each value below the bound the same chance, which a plain modulo of a
// random number would not.
uint32_t sodiumUniform(uint32_t upperBound) { return upperBound == 0 ? 0 : randombytes_uniform(upperBound); }

MinigameSettings MinigameSettings::defaults() {
    MinigameSettings s;
    const int32_t costs[] = {100, 1000, 10000};
    // Symbol 1 (jackpot) rarest, 2 (the "any" pays) common; reels differ a little.
    const std::array<std::array<uint32_t, kSlotSymbols>, kSlotReels> weights = {{
        {2, 6, 8, 10, 12, 14},
        {2, 6, 9, 10, 11, 14},
        {2, 6, 8, 11, 12, 13},
    }};
    for (int i = 0; i < 3; ++i) {
        SlotMachineSettings m;
        m.type = i + 1;
        m.cost = costs[i];
        m.freePerDay = 1;
        // The seed is 500 bets. Each reel's default weights add up to 52 with 2 for the jackpot
        // symbol, so a jackpot comes once in 26 * 26 * 26 = 17,576 spins, and the seed returns
        // about 0.028 of a bet per spin.
        m.seed = int64_t{500} * costs[i];
        m.weights = weights;
        s.machines.push_back(m);
    }
    const int64_t base[kWheelSectors] = {100,  200,   300,   500,   800,    1000,   1500,   2000,
                                         3000, 5000,  10000, 20000, 50000,  100000, 500000};
    // The weights add up to 1,002, so the top sector comes once in 1,002 draws. The average prize
    // is about 1,568 chips per coin staked.
    const uint32_t sectorWeights[kWheelSectors] = {160, 150, 140, 130, 110, 100, 80, 60, 40, 20, 6, 3, 1, 1, 1};
    const int32_t wheelCosts[] = {1, 10, 100};
    for (int i = 0; i < 3; ++i) {
        WheelSettings w;
        w.type = i + 1;
        w.cost = wheelCosts[i];
        for (int k = 0; k < kWheelSectors; ++k) {
            // Prizes grow with the cost, so all three wheels return the same average per coin.
            w.prizes[k] = base[k] * wheelCosts[i];
            w.weights[k] = sectorWeights[k];
        }
        s.wheels.push_back(w);
    }
    return s;
}

namespace slot_math {

// Maps three symbols to a pay table row, or to -1 when they pay nothing or one is out of range.
// Row 0 is the jackpot, rows 1 to 4 are three of a kind for symbols 3 to 6, row 5 is any mix of
// those symbols, and rows 6 to 8 are three, two or one of symbol 2. So 3,4,5 gives 5, 1,2,2 gives
// 7 and 1,3,4 gives -1.
int classify(int a, int b, int c) {
    const int v[3] = {a, b, c};
    for (int x : v)
        if (x < 1 || x > kSlotSymbols) return -1;
    if (a == 1 && b == 1 && c == 1) return 0;
    if (a == b && b == c && a >= 3) return a - 2;  // 3..6 -> rows 1..4
    // Must come after the three-of-a-kind test, since 4,4,4 would match here too.
    if (a >= 3 && b >= 3 && c >= 3) return 5;
    const int twos = (a == 2) + (b == 2) + (c == 2);
    if (twos == 3) return 6;
    if (twos == 2) return 7;
    if (twos == 1) return 8;
    return -1;
}

// Adds up the exact chance of each row over every combination, treating the reels as independent.
// The sum is normally below 1; the rest is the chance of winning nothing. If a reel has no weight
// at all, every row stays at 0.
std::array<double, kSlotRows> rowProbabilities(const SlotMachineSettings& m) {
    std::array<double, kSlotRows> p{};
    double totals[kSlotReels] = {0, 0, 0};
    for (int r = 0; r < kSlotReels; ++r)
        for (uint32_t w : m.weights[r]) totals[r] += w;
    for (int a = 1; a <= kSlotSymbols; ++a)
        for (int b = 1; b <= kSlotSymbols; ++b)
            for (int c = 1; c <= kSlotSymbols; ++c) {
                const int row = classify(a, b, c);
                if (row < 0 || totals[0] <= 0 || totals[1] <= 0 || totals[2] <= 0) continue;
                p[row] += m.weights[0][a - 1] / totals[0] * (m.weights[1][b - 1] / totals[1]) *
                          (m.weights[2][c - 1] / totals[2]);
            }
    return p;
}

namespace {
// How the rows' entries relate to each other (in bets).
constexpr double kShape[kSlotRows] = {0, 60, 30, 15, 8, 2, 10, 3, 1};
}  // namespace

// Finds the one scale that makes the whole machine return returnToPlayer. With a target of 0.95, a
// jackpot part of 0.05 and a shaped sum of 1.8, the scale is 0.5: row 1 pays 0.5 * 60 = 30 bets,
// or 3,000 chips at a cost of 100.
std::vector<int64_t> payTable(const SlotMachineSettings& m, double returnToPlayer, double share) {
    const auto p = rowProbabilities(m);
    // Two things flow back through the jackpot, both in bets per spin: the share that players put
    // into the pool, and the seed the house puts in after each win.
    const double jackpotPart = share + p[0] * static_cast<double>(m.seed) / m.cost;
    double shaped = 0;
    for (int r = 1; r < kSlotRows; ++r) shaped += p[r] * kShape[r];
    // If the jackpot part alone reaches the target, the other rows pay 0 instead of a negative
    // amount.
    const double scale = shaped > 0 ? std::max(0.0, returnToPlayer - jackpotPart) / shaped : 0;
    std::vector<int64_t> table(kSlotRows, 0);
    // spinSlot pays the live pool for row 0, not this entry.
    table[0] = m.seed;
    for (int r = 1; r < kSlotRows; ++r) table[r] = std::llround(scale * kShape[r] * m.cost);
    return table;
}

// The return of a paid spin with the rounded table, which can differ slightly from the target
// given to payTable. Rows missing from a short table count as 0.
double exactReturn(const SlotMachineSettings& m, const std::vector<int64_t>& table, double share) {
    const auto p = rowProbabilities(m);
    double ret = share + p[0] * static_cast<double>(m.seed) / m.cost;
    for (int r = 1; r < kSlotRows && r < static_cast<int>(table.size()); ++r)
        ret += p[r] * static_cast<double>(table[r]) / m.cost;
    return ret;
}

// Picks an index in proportion to its weight. For weights 2, 6, 8 and a pick of 7, the first step
// leaves 5, which is below 6, so the result is 1. An entry of weight 0 is passed over.
int drawWeighted(const uint32_t* weights, size_t count, const UniformSource& uniform) {
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) total += weights[i];
    // The random source takes a 32-bit bound, so a larger total cannot be drawn; this and an
    // all-zero or empty list give index 0.
    if (total == 0 || total > std::numeric_limits<uint32_t>::max()) return 0;
    uint32_t pick = uniform(static_cast<uint32_t>(total));
    for (size_t i = 0; i < count; ++i) {
        if (pick < weights[i]) return static_cast<int>(i);
        pick -= weights[i];
    }
    return static_cast<int>(count - 1);
}

std::array<int, kSlotReels> drawSymbols(const SlotMachineSettings& m, const UniformSource& uniform) {
    std::array<int, kSlotReels> out{};
    // Symbols count from 1 while weights are indexed from 0.
    for (int r = 0; r < kSlotReels; ++r) out[r] = 1 + drawWeighted(m.weights[r].data(), kSlotSymbols, uniform);
    return out;
}

}  // namespace slot_math

// Keeps a reference, so the account store must outlive this object.
MinigameStore::MinigameStore(AccountStore& store) : store_(store) {
    store_.withDatabase([](sqlite3* db) {
        run(db, kSchema);
        Q s(db, "SELECT COUNT(*) FROM slot_machines");
        // Defaults go in only when the table has no machine at all, active or not, so configured
        // settings survive a restart.
        if (s.row() && s.i64(0) == 0) {
            Tx tx(db);
            writeConfig(db, MinigameSettings::defaults());
            tx.commit();
        }
    });
}

void MinigameStore::configure(const MinigameSettings& settings) {
    store_.withDatabase([&](sqlite3* db) {
        Tx tx(db);
        writeConfig(db, settings);
        tx.commit();
    });
}

std::vector<MinigameStore::Machine> MinigameStore::machines() {
    std::vector<Machine> out;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "SELECT type, cost, pay_table, pool FROM slot_machines WHERE active = 1 ORDER BY ord");
        while (s.row())
            out.push_back({static_cast<int32_t>(s.i64(0)), static_cast<int32_t>(s.i64(1)), splitNumbers(s.str(2)),
                           s.i64(3)});
    });
    return out;
}

std::vector<MinigameStore::Wheel> MinigameStore::wheels() {
    std::vector<Wheel> out;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "SELECT type, cost, prizes FROM lottery_wheels WHERE active = 1 ORDER BY ord");
        while (s.row())
            out.push_back({static_cast<int32_t>(s.i64(0)), static_cast<int32_t>(s.i64(1)), splitNumbers(s.str(2))});
    });
    return out;
}

// Lists the active machines with the user's free spin state and the last jackpot winner. The user
// and day conditions sit in the join, not in WHERE; otherwise a machine the user has not spun for
// free today would drop out of the list.
std::vector<MinigameStore::JackpotInfo> MinigameStore::jackpots(int64_t userId) {
    std::vector<JackpotInfo> out;
    const int64_t day = today();
    store_.withDatabase([&](sqlite3* db) {
        Q s(db,
            "SELECT m.type, m.pool, m.free_per_day - COALESCE(f.used, 0), m.last_win, u.id, u.name, u.avatar, "
            "u.login_type, u.account_id FROM slot_machines m "
            "LEFT JOIN slot_free_used f ON f.user_id = ? AND f.type = m.type AND f.day = ? "
            "LEFT JOIN users u ON u.id = m.last_winner "
            "WHERE m.active = 1 ORDER BY m.ord");
        s.bind(1, userId).bind(2, day);
        while (s.row()) {
            JackpotInfo j;
            j.type = static_cast<int32_t>(s.i64(0));
            j.pool = s.i64(1);
            j.hasFree = s.i64(2) > 0;
            // Without a last winner the joined user id is NULL, which reads as 0, and the winner
            // fields stay unset.
            if (s.i64(4) > 0) {
                j.lastWin = s.i64(3);
                j.winnerName = s.str(5);
                j.winnerAvatar = s.str(6);
                // The account id of an e-mail login (type 2) is not passed on.
                if (s.i64(7) == 3) j.winnerFacebookId = s.str(8);
            }
            out.push_back(std::move(j));
        }
    });
    return out;
}

// Plays one spin in one transaction. The chips in accounts, pools and the house keep the same sum
// throughout: whatever one side gains another loses. Every early return rolls back, and callers
// must check the code before using the other fields.
MinigameStore::Spin MinigameStore::spinSlot(int64_t userId, int32_t type) {
    Spin spin;
    // Read once, so that the free spin is looked up and counted under the same day even if
    // midnight passes in between.
    const int64_t day = today();
    store_.withDatabase([&](sqlite3* db) {
        Tx tx(db);
        if (!tx.ok()) return;
        int64_t cost = 0, freePerDay = 0, seed = 0, share = 0, pool = 0;
        std::string weights, tableText;
        {
            Q s(db,
                "SELECT cost, free_per_day, seed, share, pool, weights, pay_table FROM slot_machines "
                "WHERE type = ? AND active = 1");
            s.bind(1, type);
            if (!s.row()) {
                spin.code = kUnknownType;
                return;
            }
            cost = s.i64(0), freePerDay = s.i64(1), seed = s.i64(2), share = s.i64(3), pool = s.i64(4);
            weights = s.str(5);
            tableText = s.str(6);
        }
        int64_t used = 0;
        {
            Q s(db, "SELECT used FROM slot_free_used WHERE user_id = ? AND type = ? AND day = ?");
            s.bind(1, userId).bind(2, type).bind(3, day);
            if (s.row()) used = s.i64(0);
        }
        {
            // A free spin charges nothing and a loss pays nothing, so without this check an
            // unknown user could get through to the commit.
            Q s(db, "SELECT 1 FROM users WHERE id = ?");
            s.bind(1, userId);
            if (!s.row()) return;
        }
        // With one free spin a day, the first spin finds 0 < 1 and raises the count to 1; the next
        // finds 1 < 1 false and pays.
        spin.free = used < freePerDay;
        if (spin.free) {
            Q s(db,
                "INSERT INTO slot_free_used (user_id, type, day, used) VALUES (?, ?, ?, 1) "
                "ON CONFLICT(user_id, type, day) DO UPDATE SET used = used + 1");
            s.bind(1, userId).bind(2, type).bind(3, day);
            if (!s.exec()) return;
        } else {
            if (!addMoney(db, userId, -cost, "slot")) {
                spin.code = kShort;
                return;
            }
            // The stake is split: at a cost of 1,000 and a share of 50, the pool gains 50 and the
            // house 950. The pool changes only in the local variable until the UPDATE further
            // down. Free spins add nothing to either.
            pool += share;
            addHouse(db, cost - share);
        }

        const SlotMachineSettings m = machineFromRow(type, static_cast<int32_t>(cost), weights);
        if (auto forced = takeForced(db, "slot")) {
            const std::vector<int64_t> v = splitNumbers(*forced);
            // Symbols missing from a forced entry become 0, which classify answers with -1, so the
            // spin pays nothing.
            for (int r = 0; r < kSlotReels; ++r) spin.symbols[r] = r < static_cast<int>(v.size()) ? int(v[r]) : 0;
        } else {
            spin.symbols = slot_math::drawSymbols(m, sodiumUniform);
        }
        spin.row = slot_math::classify(spin.symbols[0], spin.symbols[1], spin.symbols[2]);
        const std::vector<int64_t> table = splitNumbers(tableText);
        if (spin.row == 0) {
            // The winner gets the whole pool, including the share just added. With 60,000 in the
            // pool, a share of 5 and a seed of 50,000, the user gets 60,005, the pool restarts at
            // 50,000 and the house pays those 50,000.
            spin.reward = pool;
            pool = seed;
            addHouse(db, -seed);
            Q s(db, "UPDATE slot_machines SET last_winner = ?, last_win = ? WHERE type = ?");
            s.bind(1, userId).bind(2, spin.reward).bind(3, type);
            if (!s.exec()) return;
        } else if (spin.row > 0 && spin.row < static_cast<int>(table.size())) {
            spin.reward = table[spin.row];
            addHouse(db, -spin.reward);
        }
        {
            Q s(db, "UPDATE slot_machines SET pool = ? WHERE type = ?");
            s.bind(1, pool).bind(2, type);
            if (!s.exec()) return;
        }
        if (!addMoney(db, userId, spin.reward, "slot_win")) return;
        {
            Q s(db,
                "INSERT INTO slot_spins (user_id, type, symbols, row, cost, reward, at) VALUES (?, ?, ?, ?, ?, ?, ?)");
            s.bind(1, userId).bind(2, type).bind(3, joinNumbers(spin.symbols)).bind(4, spin.row);
            // A free spin is logged at cost 0, so slotTotals adds up what users really paid.
            s.bind(5, spin.free ? 0 : cost).bind(6, spin.reward).bind(7, nowSeconds());
            if (!s.exec()) return;
        }
        {
            Q s(db, "SELECT money FROM users WHERE id = ?");
            s.bind(1, userId);
            if (s.row()) spin.money = s.i64(0);
        }
        // Success is reported only once the commit has gone through.
        if (tx.commit()) spin.code = kOk;
    });
    // The rollback has taken the win back, so no reward may be shown.
    if (spin.code != kOk) spin.reward = 0;
    return spin;
}

// Plays one draw, paid in coins and won in chips. It has the same all-or-nothing shape as
// spinSlot, but the house balance takes no part.
MinigameStore::Draw MinigameStore::drawLottery(int64_t userId, int32_t type) {
    Draw draw;
    store_.withDatabase([&](sqlite3* db) {
        Tx tx(db);
        if (!tx.ok()) return;
        int64_t cost = 0;
        std::vector<int64_t> prizes, weights;
        {
            Q s(db, "SELECT cost, prizes, weights FROM lottery_wheels WHERE type = ? AND active = 1");
            s.bind(1, type);
            if (!s.row()) {
                draw.code = kUnknownType;
                return;
            }
            cost = s.i64(0);
            prizes = splitNumbers(s.str(1));
            weights = splitNumbers(s.str(2));
        }
        {
            // Checks and debits the coins in one statement. An unknown user changes no row either
            // and also gets kShort.
            Q s(db, "UPDATE users SET coins = coins - ? WHERE id = ? AND coins >= ?");
            s.bind(1, cost).bind(2, userId).bind(3, cost);
            if (!s.exec() || sqlite3_changes(db) != 1) {
                draw.code = kShort;
                return;
            }
        }
        if (auto forced = takeForced(db, "lottery")) {
            draw.sector = std::stoi(*forced);
        } else {
            std::vector<uint32_t> w(weights.begin(), weights.end());
            draw.sector = slot_math::drawWeighted(w.data(), w.size(), sodiumUniform);
        }
        // Stops before indexing the prizes when the sector does not exist, for instance with an
        // empty prize list; the rollback returns the coins.
        if (draw.sector < 0 || draw.sector >= static_cast<int>(prizes.size())) return;
        const int64_t prize = prizes[static_cast<size_t>(draw.sector)];
        if (!addMoney(db, userId, prize, "lottery")) return;
        {
            Q s(db, "INSERT INTO lottery_draws (user_id, type, sector, cost, prize, at) VALUES (?, ?, ?, ?, ?, ?)");
            s.bind(1, userId).bind(2, type).bind(3, draw.sector).bind(4, cost).bind(5, prize).bind(6, nowSeconds());
            if (!s.exec()) return;
        }
        {
            Q s(db, "SELECT money, coins FROM users WHERE id = ?");
            s.bind(1, userId);
            if (!s.row()) return;
            draw.money = s.i64(0);
            draw.coins = static_cast<int32_t>(s.i64(1));
        }
        if (tx.commit()) draw.code = kOk;
    });
    return draw;
}

// Queues the symbols for one later spin. The entry is stored in the database and matched only by
// kind, so it goes to the next spin that gets as far as drawing, by any user on any machine.
void MinigameStore::forceSlot(const std::array<int, kSlotReels>& symbols) {
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "INSERT INTO minigame_forced (kind, value) VALUES ('slot', ?)");
        s.bind(1, joinNumbers(symbols));
        s.exec();
    });
}

// The sector counts from 0, as an index into the wheel's prizes.
void MinigameStore::forceLottery(int sector) {
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "INSERT INTO minigame_forced (kind, value) VALUES ('lottery', ?)");
        s.bind(1, std::to_string(sector));
        s.exec();
    });
}

// Negative values are normal: with the default machines a new database starts at -5,550,000, the
// sum of the three seeds.
int64_t MinigameStore::houseBalance() {
    int64_t out = 0;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "SELECT balance FROM minigame_house WHERE id = 1");
        if (s.row()) out = s.i64(0);
    });
    return out;
}

// Answers for inactive machines too. -1 means an unknown type and cannot be a real pool, since the
// table's CHECK keeps pools at 0 or more.
int64_t MinigameStore::pool(int32_t type) {
    int64_t out = -1;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db, "SELECT pool FROM slot_machines WHERE type = ?");
        s.bind(1, type);
        if (s.row()) out = s.i64(0);
    });
    return out;
}

// User id 0 adds up the spins of all users, which is why the id is bound twice. SUM over no rows
// is NULL, so COALESCE turns it into 0.
MinigameStore::Totals MinigameStore::slotTotals(int64_t userId) {
    Totals t;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db,
            "SELECT COUNT(*), COALESCE(SUM(cost), 0), COALESCE(SUM(reward), 0) FROM slot_spins "
            "WHERE ? = 0 OR user_id = ?");
        s.bind(1, userId).bind(2, userId);
        if (s.row()) t = {s.i64(0), s.i64(1), s.i64(2)};
    });
    return t;
}

// Works like slotTotals, but the cost is in coins and the prizes are in chips, so the two sums
// cannot be set against each other.
MinigameStore::Totals MinigameStore::lotteryTotals(int64_t userId) {
    Totals t;
    store_.withDatabase([&](sqlite3* db) {
        Q s(db,
            "SELECT COUNT(*), COALESCE(SUM(cost), 0), COALESCE(SUM(prize), 0) FROM lottery_draws "
            "WHERE ? = 0 OR user_id = ?");
        s.bind(1, userId).bind(2, userId);
        if (s.row()) t = {s.i64(0), s.i64(1), s.i64(2)};
    });
    return t;
}

}  // namespace devserver
