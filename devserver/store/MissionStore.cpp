/*
 * Keeps players' missions and a festival item exchange in the account store's database, so
 * progress, claimed rewards and balances change together. Work runs in callbacks given to the
 * account store's transact: reads return false because they have nothing to keep, and writes
 * return true only once their last step has succeeded. A mission starts as a stored definition,
 * gains progress as hands are counted or from a referral count the caller supplies, and is paid
 * once per period when claimed. Festival items collect in a bag and are traded for chips while the
 * festival is open. The constructor must create the tables before anything else is called.
 */
#include "devserver/store/MissionStore.h"

#include <sstream>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";

// IF NOT EXISTS lets this run on each start over an existing database. The period is part of the
// progress key, so a daily mission gets a fresh row each day and nothing has to be reset. The
// CHECK on festival holds that table to a single row, and the one on count keeps a bag from going
// negative.
const char* kMissionSchema = R"SQL(
CREATE TABLE IF NOT EXISTS mission_defs (
  id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  description TEXT NOT NULL,
  reward INTEGER NOT NULL,
  reward_type INTEGER NOT NULL,
  total INTEGER NOT NULL,
  share_reward INTEGER NOT NULL,
  goal INTEGER NOT NULL,
  category INTEGER NOT NULL,
  expire_at INTEGER NOT NULL,
  image_url TEXT NOT NULL,
  PRIMARY KEY (id, type)
);
CREATE TABLE IF NOT EXISTS mission_progress (
  user_id INTEGER NOT NULL,
  mission_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  period INTEGER NOT NULL,
  current INTEGER NOT NULL,
  state INTEGER NOT NULL,
  shared INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, mission_id, type, period)
);
CREATE TABLE IF NOT EXISTS festival (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL,
  title TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS festival_exchanges (
  id INTEGER PRIMARY KEY,
  chips INTEGER NOT NULL,
  need TEXT NOT NULL,
  repeatable INTEGER NOT NULL,
  image_url TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS festival_bag (
  user_id INTEGER NOT NULL,
  item_id INTEGER NOT NULL,
  count INTEGER NOT NULL CHECK (count >= 0),
  PRIMARY KEY (user_id, item_id)
);
)SQL";

using SqlRow = AccountStore::SqlRow;
int64_t now() { return engine::clock().wallMillis() / 1000; }
// Whole days on the wall clock: second 86399 is day 0, second 86400 is day 1. Daily missions turn
// over at that boundary.
int64_t today() { return now() / 86400; }
// A value that holds no integer, such as NULL or text, reads as 0 instead of throwing.
int64_t i64(const AccountStore::SqlValue& v) {
    const int64_t* p = std::get_if<int64_t>(&v);
    return p ? *p : 0;
}
std::string str(const AccountStore::SqlValue& v) {
    const std::string* p = std::get_if<std::string>(&v);
    return p ? *p : std::string();
}

// The order is a contract: readDef picks columns by position and addDefinition binds its eleven
// values in the same order. The SELECT in claim spells the list out again, so a new column has to
// be added there too.
constexpr const char* kDefColumns =
    "id, type, description, reward, reward_type, total, share_reward, goal, category, expire_at, image_url";

MissionStore::Definition readDef(const SqlRow& r) {
    MissionStore::Definition d;
    d.id = static_cast<int32_t>(i64(r[0]));
    d.type = static_cast<int32_t>(i64(r[1]));
    d.description = str(r[2]);
    d.reward = i64(r[3]);
    d.rewardType = static_cast<int32_t>(i64(r[4]));
    d.total = i64(r[5]);
    d.shareReward = i64(r[6]);
    d.goal = static_cast<MissionStore::Goal>(i64(r[7]));
    d.category = static_cast<int32_t>(i64(r[8]));
    d.expireAt = i64(r[9]);
    d.imageUrl = str(r[10]);
    return d;
}

// Daily progress is filed under the current day, all other types under 0, which makes them last
// for good.
int64_t periodOf(int32_t type) { return type == MissionStore::kDaily ? today() : 0; }

// Progress of one mission; none stored reads as nothing done.
MissionStore::Progress progressOf(AccountStore::Tx& tx, int64_t userId, const MissionStore::Definition& d,
                                  int64_t referrals) {
    MissionStore::Progress p{d, 0, MissionStore::kInProgress};
    const auto rows = tx.rows(
        "SELECT current, state FROM mission_progress WHERE user_id = ? AND mission_id = ? AND type = ? AND period = ?",
        {userId, int64_t{d.id}, int64_t{d.type}, periodOf(d.type)});
    if (!rows.empty()) {
        p.current = i64(rows[0][0]);
        p.state = static_cast<int32_t>(i64(rows[0][1]));
    }
    // The count for these missions comes from the caller, so a stored count is ignored. The state
    // is worked out afresh too, unless the reward was already taken: with a total of 1, no
    // referrals gives in progress and one gives finished, but a rewarded mission stays rewarded.
    if (d.goal == MissionStore::Goal::Referrals) {
        p.current = referrals;
        if (p.state != MissionStore::kRewarded) p.state = referrals >= d.total ? MissionStore::kFinished : MissionStore::kInProgress;
    }
    return p;
}

// Writes count and state for the current period. On conflict only those two columns change, so the
// shared flag set by claimShare survives.
bool store(AccountStore::Tx& tx, int64_t userId, const MissionStore::Progress& p) {
    return tx.exec(
        "INSERT INTO mission_progress (user_id, mission_id, type, period, current, state) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(user_id, mission_id, type, period) DO UPDATE SET current = excluded.current, state = excluded.state",
        {userId, int64_t{p.def.id}, int64_t{p.def.type}, periodOf(p.def.type), p.current, int64_t{p.state}});
}

// Type 0 selects all types. An expire_at of 0 means no end; otherwise the mission is gone from the
// very second it names.
std::vector<MissionStore::Definition> liveDefinitions(AccountStore::Tx& tx, int32_t type) {
    std::vector<MissionStore::Definition> out;
    const std::string sql = std::string("SELECT ") + kDefColumns +
                            " FROM mission_defs WHERE (? = 0 OR type = ?) AND (expire_at = 0 OR expire_at > ?) "
                            "ORDER BY type, id";
    // The statement text is one of a fixed few: the cache keys it by pointer-free text.
    static const std::string cached = sql;
    for (const SqlRow& r : tx.rows(cached.c_str(), {int64_t{type}, int64_t{type}, now()})) out.push_back(readDef(r));
    return out;
}

// Packs item and count pairs into one column: {5,2} and {7,1} become "5:2,7:1". An empty list
// gives empty text.
std::string needText(const std::vector<std::pair<int32_t, int32_t>>& need) {
    std::ostringstream out;
    for (size_t i = 0; i < need.size(); ++i) out << (i ? "," : "") << need[i].first << ":" << need[i].second;
    return out.str();
}

// Reverses needText. Pieces without a colon are skipped, and a part that doesn't begin with a
// number reads as 0.
std::vector<std::pair<int32_t, int32_t>> needOf(const std::string& text) {
    std::vector<std::pair<int32_t, int32_t>> out;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto colon = part.find(':');
        if (colon == std::string::npos) continue;
        out.emplace_back(std::atoi(part.substr(0, colon).c_str()), std::atoi(part.substr(colon + 1).c_str()));
    }
    return out;
}

}  // namespace

MissionStore::MissionStore(AccountStore& s) : store_(s) {
    if (!store_.ensureSchema(kMissionSchema)) {
        ENGINE_LOG_ERROR(kTag, "mission tables could not be made");
        return;
    }
    // Starts false so that a failed query doesn't lead to seeding. The defaults go in only when no
    // definition exists, which leaves a configured set alone on later starts.
    bool empty = false;
    store_.transact([&](AccountStore::Tx& tx) {
        empty = tx.rows("SELECT 1 FROM mission_defs LIMIT 1").empty();
        return false;
    });
    if (!empty) return;
    // Values follow the field order used by readDef: this one pays 2000 chips after 3 hands, and
    // 500 more for sharing.
    addDefinition({101, kDaily, "เล่นให้ครบ 3 ตา", 2000, 1, 3, 500, Goal::Hands, 0, 0, ""});
    addDefinition({102, kDaily, "ชนะให้ได้ 2 ตา", 3000, 1, 2, 0, Goal::Wins, 0, 0, ""});
    // Reward type 2 pays coins, so the 1 here is one coin. The 7 is the lowest hand category that
    // counts.
    addDefinition({103, kDaily, "ชนะด้วยฟลัชขึ้นไป", 1, 2, 1, 0, Goal::WinsWithCategory, 7, 0, ""});
    addDefinition({301, kCommon, "ชนะเบี้ยรวม 100,000", 10000, 1, 100000, 1000, Goal::ChipsWon, 0, 0, ""});
    addDefinition({401, kInvite, "ชวนเพื่อนมาเล่น 1 คน", 20000, 1, 1, 0, Goal::Referrals, 0, 0, ""});
}

// Replaces a definition with the same id and type. Players' progress lives in another table and
// stays, so counts already made are measured against the new total.
void MissionStore::addDefinition(const Definition& d) {
    store_.transact([&](AccountStore::Tx& tx) {
        const std::string sql = std::string("INSERT OR REPLACE INTO mission_defs (") + kDefColumns +
                                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        static const std::string cached = sql;
        return tx.exec(cached.c_str(), {int64_t{d.id}, int64_t{d.type}, d.description, d.reward, int64_t{d.rewardType},
                                        d.total, d.shareReward, static_cast<int64_t>(d.goal), int64_t{d.category},
                                        d.expireAt, d.imageUrl});
    });
}

std::vector<MissionStore::Progress> MissionStore::missions(int64_t userId, int32_t type, int64_t referrals) {
    std::vector<Progress> out;
    store_.transact([&](AccountStore::Tx& tx) {
        for (const Definition& d : liveDefinitions(tx, type)) out.push_back(progressOf(tx, userId, d, referrals));
        return false;
    });
    return out;
}

// Advances the live missions that one finished hand touches, all in one transaction: a single
// failed write drops the hand for every mission.
void MissionStore::countHand(int64_t userId, bool won, int32_t category, int64_t net) {
    store_.transact([&](AccountStore::Tx& tx) {
        for (const Definition& d : liveDefinitions(tx, 0)) {
            int64_t add = 0;
            switch (d.goal) {
                case Goal::Hands: add = 1; break;
                case Goal::Wins: add = won ? 1 : 0; break;
                case Goal::WinsWithCategory: add = won && category >= d.category ? 1 : 0; break;
                case Goal::ChipsWon: add = won && net > 0 ? net : 0; break;
                // Referral missions gain nothing from hands, which is also why progressOf can be
                // passed 0 referrals below.
                case Goal::Referrals: break;
            }
            if (add == 0) continue;
            Progress p = progressOf(tx, userId, d, 0);
            // Finished and rewarded missions stand still, so a later hand can't make a claimed one
            // claimable again.
            if (p.state != kInProgress) continue;
            // Capped at the total: 95,000 of 100,000 chips plus a win of 8,000 stores 100,000 and
            // finishes the mission.
            p.current = std::min(d.total, p.current + add);
            if (p.current >= d.total) p.state = kFinished;
            if (!store(tx, userId, p)) return false;
        }
        return true;
    });
}

// Pays a finished mission once. On any early return the result keeps its default values, as c is
// filled only after the payment.
MissionStore::Claim MissionStore::claim(int64_t userId, int32_t id, int32_t type, int64_t referrals) {
    Claim c;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows = tx.rows(
            "SELECT id, type, description, reward, reward_type, total, share_reward, goal, category, expire_at, "
            "image_url FROM mission_defs WHERE id = ? AND type = ?",
            {int64_t{id}, int64_t{type}});
        if (rows.empty()) return false;
        Progress p = progressOf(tx, userId, readDef(rows[0]), referrals);
        if (p.state != kFinished) return false;
        // Marked rewarded in the same transaction as the payment. A second claim then stops at the
        // state check above, and a failed payment returns false so the mark isn't kept.
        p.state = kRewarded;
        if (!store(tx, userId, p)) return false;
        const bool coins = p.def.rewardType == 2;
        if (coins ? !tx.moveCoins(userId, p.def.reward, "grant:mission") : !tx.moveMoney(userId, p.def.reward, "grant:mission"))
            return false;
        // Read through the transaction after the payment, so the balances include the reward.
        c = {0, tx.money(userId), tx.coins(userId)};
        return true;
    });
    return c;
}

// Pays the share bonus once per period, tracked by the shared flag apart from the mission's own
// state. A share reward of 0 means there is none to claim.
MissionStore::Claim MissionStore::claimShare(int64_t userId, int32_t id, int32_t type) {
    Claim c;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows = tx.rows("SELECT share_reward FROM mission_defs WHERE id = ? AND type = ?",
                                  {int64_t{id}, int64_t{type}});
        if (rows.empty() || i64(rows[0][0]) <= 0) return false;
        const int64_t chips = i64(rows[0][0]);
        // Must match periodOf, or the flag would land on a different row from the mission's
        // progress.
        const int64_t period = type == kDaily ? today() : 0;
        // Makes sure there is a row to flag when the player has no progress yet. IGNORE leaves an
        // existing count and state untouched.
        tx.exec("INSERT OR IGNORE INTO mission_progress (user_id, mission_id, type, period, current, state) "
                "VALUES (?, ?, ?, ?, 0, 1)",
                {userId, int64_t{id}, int64_t{type}, period});
        // The test and the mark are one statement: the first claim changes one row, a repeat finds
        // shared already 1 and changes none, which ends it before any chips move.
        if (!tx.exec("UPDATE mission_progress SET shared = 1 WHERE user_id = ? AND mission_id = ? AND type = ? AND "
                     "period = ? AND shared = 0",
                     {userId, int64_t{id}, int64_t{type}, period}) ||
            tx.changes() != 1)
            return false;
        if (!tx.moveMoney(userId, chips, "grant:share")) return false;
        c = {0, tx.money(userId), tx.coins(userId)};
        return true;
    });
    return c;
}

// Always writes row 1, so a new festival replaces the previous one. Times are in seconds, as trade
// compares them with now().
void MissionStore::setFestival(int64_t start, int64_t end, const std::string& title) {
    store_.transact([&](AccountStore::Tx& tx) {
        return tx.exec("INSERT OR REPLACE INTO festival (id, start_at, end_at, title) VALUES (1, ?, ?, ?)",
                       {start, end, title});
    });
}

// Returns 0 when no festival is stored.
int64_t MissionStore::festivalEnd() const {
    int64_t end = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows = tx.rows("SELECT end_at FROM festival WHERE id = 1");
        end = rows.empty() ? 0 : i64(rows[0][0]);
        return false;
    });
    return end;
}

std::string MissionStore::festivalTitle() const {
    std::string title;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows = tx.rows("SELECT title FROM festival WHERE id = 1");
        if (!rows.empty()) title = str(rows[0][0]);
        return false;
    });
    return title;
}

void MissionStore::addExchange(const Exchange& e) {
    store_.transact([&](AccountStore::Tx& tx) {
        return tx.exec(
            "INSERT OR REPLACE INTO festival_exchanges (id, chips, need, repeatable, image_url) VALUES (?, ?, ?, ?, ?)",
            {int64_t{e.id}, e.chips, needText(e.need), int64_t{e.repeatable ? 1 : 0}, e.imageUrl});
    });
}

std::vector<MissionStore::Exchange> MissionStore::exchanges() const {
    std::vector<Exchange> out;
    store_.transact([&](AccountStore::Tx& tx) {
        for (const SqlRow& r : tx.rows("SELECT id, chips, need, repeatable, image_url FROM festival_exchanges ORDER BY id"))
            out.push_back({static_cast<int32_t>(i64(r[0])), i64(r[1]), needOf(str(r[2])), i64(r[3]) != 0, str(r[4])});
        return false;
    });
    return out;
}

// Adds one item: the first creates the row with a count of 1, later ones raise it.
void MissionStore::addItem(int64_t userId, int32_t itemId) {
    store_.transact([&](AccountStore::Tx& tx) {
        return tx.exec(
            "INSERT INTO festival_bag (user_id, item_id, count) VALUES (?, ?, 1) "
            "ON CONFLICT(user_id, item_id) DO UPDATE SET count = count + 1",
            {userId, int64_t{itemId}});
    });
}

std::vector<std::pair<int32_t, int32_t>> MissionStore::bag(int64_t userId) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    store_.transact([&](AccountStore::Tx& tx) {
        // Trades can leave rows with a count of 0, which are filtered out here.
        for (const SqlRow& r :
             tx.rows("SELECT item_id, count FROM festival_bag WHERE user_id = ? AND count > 0 ORDER BY item_id", {userId}))
            out.emplace_back(static_cast<int32_t>(i64(r[0])), static_cast<int32_t>(i64(r[1])));
        return false;
    });
    return out;
}

// Swaps bag items for chips. Checks run from festival to exchange to items, and payment comes
// last.
MissionStore::Trade MissionStore::trade(int64_t userId, int32_t exchangeId) {
    Trade t;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto fest = tx.rows("SELECT start_at, end_at FROM festival WHERE id = 1");
        const int64_t at = now();
        // The start second is inside the festival, the end second is not.
        if (fest.empty() || at < i64(fest[0][0]) || at >= i64(fest[0][1])) {
            t.code = kTradeClosed;
            return false;
        }
        const auto rows = tx.rows("SELECT chips, need, repeatable FROM festival_exchanges WHERE id = ?",
                                  {int64_t{exchangeId}});
        if (rows.empty()) return false;
        t.keep = i64(rows[0][2]) != 0;
        for (const auto& [item, count] : needOf(str(rows[0][1]))) {
            // The count condition makes check and deduction one step: with 1 item held and 2
            // needed no row matches, changes() is 0 and the trade ends. Returning false also gives
            // up deductions already made for earlier items in the list.
            if (!tx.exec("UPDATE festival_bag SET count = count - ? WHERE user_id = ? AND item_id = ? AND count >= ?",
                         {int64_t{count}, userId, int64_t{item}, int64_t{count}}) ||
                tx.changes() != 1) {
                t.code = kTradeItemsMissing;
                return false;
            }
        }
        if (!tx.moveMoney(userId, i64(rows[0][0]), "grant:festival")) return false;
        t.code = 0;
        t.chips = tx.money(userId);
        t.coins = tx.coins(userId);
        return true;
    });
    // A refused trade still reports current balances, read after the transaction has ended.
    if (t.code != 0) {
        t.chips = store_.money(userId);
        t.coins = store_.coins(userId);
    }
    return t;
}

}  // namespace devserver
