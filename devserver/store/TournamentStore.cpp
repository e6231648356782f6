/*
 * Keeps sit-and-go tables and the timed championships they feed, moving chips in the same
 * transaction as the row that accounts for them. A table is opened, players enter, each entry is
 * then placed or refunded, and finish settles what the house keeps; placing also adds points to
 * the table's championship. Once a championship has ended, closing it freezes the ranks into
 * reward rows and pays them, and takeUserResult reports each reward once. Database work runs
 * inside store_.transact, whose callback returns true to keep its writes; callbacks that only read
 * return false.
 */
#include "devserver/store/TournamentStore.h"

#include <algorithm>
#include <sstream>

#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";

// The primary key of tournament_entries allows one entry per player and table. The partial unique
// index stops two placed entries from sharing a place, while playing and refunded rows, which keep
// place 0, stay outside it. Tickets have their own id because one player may buy several for the
// same championship.
const char* kTournamentSchema = R"SQL(
CREATE TABLE IF NOT EXISTS tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  desk_type INTEGER NOT NULL,
  championship_id INTEGER NOT NULL DEFAULT 0,
  buy_in INTEGER NOT NULL CHECK (buy_in >= 0),
  fee INTEGER NOT NULL CHECK (fee >= 0),
  state INTEGER NOT NULL DEFAULT 0,
  fees_kept INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS tournament_entries (
  tournament_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  paid INTEGER NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  place INTEGER NOT NULL DEFAULT 0,
  prize INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (tournament_id, user_id)
);
CREATE UNIQUE INDEX IF NOT EXISTS tournament_places ON tournament_entries(tournament_id, place) WHERE state = 1;
CREATE TABLE IF NOT EXISTS championships (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL,
  desk_type INTEGER NOT NULL,
  buy_in INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  scores TEXT NOT NULL,
  rewards TEXT NOT NULL,
  ticket_seconds INTEGER NOT NULL,
  ticket_price INTEGER NOT NULL,
  ticket_max INTEGER NOT NULL,
  poster TEXT NOT NULL,
  poster_at INTEGER NOT NULL,
  poster_priority INTEGER NOT NULL,
  counted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS championship_tickets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  championship_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  bought_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  price INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS championship_scores (
  championship_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  points INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (championship_id, user_id)
);
CREATE TABLE IF NOT EXISTS championship_rewards (
  championship_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  rank INTEGER NOT NULL,
  points INTEGER NOT NULL,
  reward INTEGER NOT NULL,
  announced INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (championship_id, user_id)
);
)SQL";

// Entry states (0: playing, written as a literal in the queries), and the
// tournament's finished state (0: open).
constexpr int64_t kPlaced = 1;
// The schema's index and the sum in finish() spell these entry states as literals 1 and 2, so a
// changed value has to be changed there too.
constexpr int64_t kRefunded = 2;
// Belongs to the state column of tournaments, not of the entries, so sharing the value 1 with
// kPlaced is no clash.
constexpr int64_t kFinished = 1;

using Tx = AccountStore::Tx;
using Row = AccountStore::SqlRow;

// A NULL or a value of another type reads as 0, which the callers take as "none".
int64_t i64(const AccountStore::SqlValue& v) {
    const int64_t* p = std::get_if<int64_t>(&v);
    return p ? *p : 0;
}

std::string text(const AccountStore::SqlValue& v) {
    const std::string* p = std::get_if<std::string>(&v);
    return p ? *p : std::string();
}

// Splits a stored list. An empty item or one out of range is logged and skipped, and the items
// after it move up: "50,x,20" gives 50 and 20. A number with trailing characters still counts, as
// std::stoll stops at the first one it cannot use.
std::vector<int64_t> numbers(const std::string& list, char sep) {
    std::vector<int64_t> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, sep)) {
        try {
            out.push_back(std::stoll(item));
        } catch (...) {
            ENGINE_LOG_WARN(kTag, "championship list item '%s' is not a number", item.c_str());
        }
    }
    return out;
}

// Written so that numbers() with ',' reads it back. The position is the meaning: the first score
// is for place 1.
std::string scoresText(const std::vector<int32_t>& scores) {
    std::string s;
    for (size_t i = 0; i < scores.size(); ++i) s += (i ? "," : "") + std::to_string(scores[i]);
    return s;
}

// Bands are split by ';' and their three fields by ',', so 5000 chips for rank 0 and 1000 for
// ranks 1 to 2 become "0,0,5000;1,2,1000".
std::string rewardsText(const std::vector<RewardBand>& bands) {
    std::string s;
    for (size_t i = 0; i < bands.size(); ++i)
        s += (i ? ";" : "") + std::to_string(bands[i].first) + "," + std::to_string(bands[i].last) + "," +
             std::to_string(bands[i].chips);
    return s;
}

// A band without exactly three readable numbers is dropped and the others stand.
std::vector<RewardBand> parseRewards(const std::string& s) {
    std::vector<RewardBand> out;
    std::stringstream in(s);
    std::string band;
    while (std::getline(in, band, ';')) {
        auto n = numbers(band, ',');
        if (n.size() == 3) out.push_back({static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), n[2]});
    }
    return out;
}

// readTerms() takes these columns by position, so both must change together. The trailing blank
// matters, because termsWhere() appends its WHERE clause directly.
constexpr const char* kChampionshipColumns =
    "SELECT id, start_at, end_at, desk_type, buy_in, fee, scores, rewards, ticket_seconds, ticket_price, "
    "ticket_max, poster, poster_at, poster_priority, counted FROM championships ";

ChampionshipTerms readTerms(const Row& r) {
    ChampionshipTerms t;
    t.id = i64(r[0]);
    t.start = i64(r[1]);
    t.end = i64(r[2]);
    t.deskType = static_cast<int32_t>(i64(r[3]));
    t.buyIn = i64(r[4]);
    t.fee = i64(r[5]);
    // Drops whatever scores a fresh ChampionshipTerms starts with, since the stored ones are
    // appended below.
    t.scores.clear();
    for (int64_t v : numbers(text(r[6]), ',')) t.scores.push_back(static_cast<int32_t>(v));
    t.rewards = parseRewards(text(r[7]));
    t.ticketSeconds = i64(r[8]);
    t.ticketPrice = i64(r[9]);
    t.ticketMax = static_cast<int32_t>(i64(r[10]));
    t.poster = text(r[11]);
    t.posterAt = i64(r[12]);
    t.posterPriority = static_cast<int32_t>(i64(r[13]));
    t.counted = i64(r[14]) != 0;
    return t;
}

// Returns the first matching row only, so a clause that can match several needs its own ORDER BY.
// `where` becomes part of the SQL text; values belong in `p`.
std::optional<ChampionshipTerms> termsWhere(Tx& tx, const std::string& where, std::initializer_list<AccountStore::SqlValue> p) {
    const std::string sql = std::string(kChampionshipColumns) + where;
    auto rows = tx.rows(sql.c_str(), p);
    if (rows.empty()) return std::nullopt;
    return readTerms(rows[0]);
}

// The window includes its start but not its end: one from 100 to 200 is open at 100 and 199 and
// over at 200. If windows overlap, the latest start wins, then the higher id.
std::optional<ChampionshipTerms> openAt(Tx& tx, int64_t now) {
    return termsWhere(tx, "WHERE start_at <= ? AND end_at > ? ORDER BY start_at DESC, id DESC LIMIT 1", {now, now});
}

// Without a ticket the answer is 0, which lies before any present time and so reads as expired.
int64_t newestTicketExpiry(Tx& tx, int64_t championshipId, int64_t userId) {
    auto rows = tx.rows("SELECT COALESCE(MAX(expires_at), 0) FROM championship_tickets WHERE championship_id = ? AND user_id = ?",
                        {championshipId, userId});
    return rows.empty() ? 0 : i64(rows[0][0]);
}

// Expired tickets count too, so ticketMax limits the purchases over the whole championship, not
// the tickets valid at one moment.
int64_t ticketsBought(Tx& tx, int64_t championshipId, int64_t userId) {
    auto rows = tx.rows("SELECT COUNT(*) FROM championship_tickets WHERE championship_id = ? AND user_id = ?",
                        {championshipId, userId});
    return rows.empty() ? 0 : i64(rows[0][0]);
}

// Best first: more points, then whoever reached their total first.
std::vector<Row> standings(Tx& tx, int64_t championshipId) {
    // The account id is handed out only for login type 3 and ends up as facebookId in ranking().
    // The join leaves out scores whose user row does not exist. The user id as last key keeps the
    // order the same on every call.
    return tx.rows(
        "SELECT s.user_id, s.points, u.name, u.avatar, CASE WHEN u.login_type = 3 THEN u.account_id ELSE '' END "
        "FROM championship_scores s JOIN users u ON u.id = s.user_id WHERE s.championship_id = ? "
        "ORDER BY s.points DESC, s.reached ASC, s.user_id ASC",
        {championshipId});
}

}  // namespace

TournamentStore::TournamentStore(AccountStore& store) : store_(store) {
    // Each statement says IF NOT EXISTS, so an existing database keeps its rows, but a column
    // added to the schema text would not reach a table that is already there.
    if (!store_.ensureSchema(kTournamentSchema)) ENGINE_LOG_ERROR(kTag, "tournament tables could not be made");
}

// Ranks start at 0 here, unlike places, which start at 1. Both ends of a band are included and the
// first match wins: with 5000 for 0 to 0 and 1000 for 1 to 2, rank 2 gets 1000 and rank 3 nothing.
// Negative chips count as 0.
int64_t TournamentStore::rewardFor(const std::vector<RewardBand>& bands, int32_t rank) {
    for (const RewardBand& b : bands)
        if (rank >= b.first && rank <= b.last) return std::max<int64_t>(0, b.chips);
    return 0;
}

// ---- sit-and-go tables ----------------------------------------------------------

int64_t TournamentStore::openTournament(int32_t deskType, int64_t championshipId, int64_t buyIn, int64_t fee) {
    int64_t id = 0;
    store_.transact([&](Tx& tx) {
        if (!tx.exec("INSERT INTO tournaments (desk_type, championship_id, buy_in, fee) VALUES (?, ?, ?, ?)",
                     {int64_t{deskType}, championshipId, buyIn, fee}))
            return false;
        // last_insert_rowid() speaks of the connection's latest insert, so it has to be asked
        // before anything else is inserted.
        auto rows = tx.rows("SELECT last_insert_rowid()");
        id = rows.empty() ? 0 : i64(rows[0][0]);
        return id > 0;
    });
    return id;
}

bool TournamentStore::enter(int64_t tournamentId, int64_t userId) {
    return store_.transact([&](Tx& tx) {
        auto t = tx.rows("SELECT buy_in + fee FROM tournaments WHERE id = ? AND state = 0", {tournamentId});
        if (t.empty()) return false;
        const int64_t cost = i64(t[0][0]);
        // A second entry by the same player hits the primary key, inserts nothing and leaves
        // changes() at 0, so it is refused before any chips move. `paid` stores buy-in plus fee,
        // which lets a refund return exactly what was taken.
        if (!tx.exec("INSERT OR IGNORE INTO tournament_entries (tournament_id, user_id, paid) VALUES (?, ?, ?)",
                     {tournamentId, userId, cost}) ||
            tx.changes() != 1)
            return false;
        // Charging comes last: if it fails, the false result gives up the entry row as well.
        return tx.moveMoney(userId, -cost, "sng_entry");
    });
}

bool TournamentStore::refundEntry(int64_t tournamentId, int64_t userId) {
    return store_.transact([&](Tx& tx) {
        // Only an entry still playing can be refunded, so neither a second refund nor one after
        // placing pays out. The row stays behind as refunded, which also keeps that player from
        // entering the same tournament again.
        auto e = tx.rows("SELECT paid FROM tournament_entries WHERE tournament_id = ? AND user_id = ? AND state = 0",
                         {tournamentId, userId});
        if (e.empty()) return false;
        if (!tx.exec("UPDATE tournament_entries SET state = ? WHERE tournament_id = ? AND user_id = ?",
                     {kRefunded, tournamentId, userId}))
            return false;
        return tx.moveMoney(userId, i64(e[0][0]), "sng_refund");
    });
}

bool TournamentStore::place(int64_t tournamentId, int64_t userId, int32_t place, int64_t prize) {
    if (place < 1 || prize < 0) return false;
    return store_.transact([&](Tx& tx) {
        // The state = 0 condition lets an entry be placed once, so the prize is paid once. If
        // another player already holds this place, the unique index makes the update fail and
        // nothing is paid.
        if (!tx.exec("UPDATE tournament_entries SET state = ?, place = ?, prize = ? "
                     "WHERE tournament_id = ? AND user_id = ? AND state = 0",
                     {kPlaced, int64_t{place}, prize, tournamentId, userId}) ||
            tx.changes() != 1)
            return false;
        if (prize > 0 && !tx.moveMoney(userId, prize, "sng_prize")) return false;
        auto t = tx.rows("SELECT championship_id FROM tournaments WHERE id = ?", {tournamentId});
        const int64_t champ = t.empty() ? 0 : i64(t[0][0]);
        // Returning true from here on keeps the place and the prize even when there are no
        // championship points to give.
        if (champ <= 0) return true;
        auto c = tx.rows("SELECT scores, counted FROM championships WHERE id = ?", {champ});
        auto bot = tx.rows("SELECT bot FROM users WHERE id = ?", {userId});
        // Bots earn no points. The test is on `counted`, not on the end time, so a table that
        // finishes late still scores until the championship is counted; after that the standings
        // stay as they were paid.
        if (c.empty() || i64(c[0][1]) != 0 || bot.empty() || i64(bot[0][0]) != 0) return true;
        const auto scores = numbers(text(c[0][0]), ',');
        // With scores 50,30 place 2 earns 30 and place 3 earns 0. A first result of 0 still writes
        // a row, so the player appears in the standings; a later 0 leaves both the total and
        // `reached` unchanged.
        const int64_t points = place <= static_cast<int32_t>(scores.size()) ? scores[static_cast<size_t>(place - 1)] : 0;
        // `reached` orders equal totals: the one who got there first ranks first.
        return tx.exec(
            "INSERT INTO championship_scores (championship_id, user_id, points, reached) VALUES (?, ?, ?, "
            " (SELECT COALESCE(MAX(reached), 0) + 1 FROM championship_scores WHERE championship_id = ?)) "
            "ON CONFLICT(championship_id, user_id) DO UPDATE SET points = points + excluded.points, "
            " reached = CASE WHEN excluded.points > 0 THEN excluded.reached ELSE reached END",
            {champ, userId, points, champ});
    });
}

bool TournamentStore::finish(int64_t tournamentId) {
    return store_.transact([&](Tx& tx) {
        auto s = tx.rows(
            "SELECT COALESCE(SUM(paid), 0), COALESCE(SUM(prize), 0), "
            " COALESCE(SUM(CASE WHEN state = 2 THEN paid ELSE 0 END), 0) FROM tournament_entries WHERE tournament_id = ?",
            {tournamentId});
        // What came in minus what went out. Four entries of 110 with prizes of 300 and one refund
        // keep 440 - 300 - 110 = 30. An entry still playing would count as kept, so each one
        // should be placed or refunded first.
        const int64_t kept = s.empty() ? 0 : i64(s[0][0]) - i64(s[0][1]) - i64(s[0][2]);
        // Only an open tournament matches, so a second call returns false and leaves the recorded
        // fees alone.
        return tx.exec("UPDATE tournaments SET state = ?, fees_kept = ? WHERE id = ? AND state = 0",
                       {kFinished, kept, tournamentId}) &&
               tx.changes() == 1;
    });
}

// Takes every entry still playing for a leftover, so it must run before new tables take entries;
// otherwise it would refund players who are in a game.
int64_t TournamentStore::refundOpenEntries() {
    struct Open {
        int64_t tournament, user, paid;
    };
    // The entries are copied out first and each is then refunded in a transaction of its own, so
    // one failed refund does not undo the others.
    std::vector<Open> open;
    store_.transact([&](Tx& tx) {
        for (const Row& r : tx.rows("SELECT tournament_id, user_id, paid FROM tournament_entries WHERE state = 0"))
            open.push_back({i64(r[0]), i64(r[1]), i64(r[2])});
        return false;
    });
    int64_t total = 0;
    std::vector<int64_t> touched;
    for (const Open& e : open) {
        if (refundEntry(e.tournament, e.user)) {
            total += e.paid;
            ENGINE_LOG_WARN(kTag, "tournament %lld: the unplaced entry of user %lld is refunded after an unsettled stop",
                            static_cast<long long>(e.tournament), static_cast<long long>(e.user));
        }
        touched.push_back(e.tournament);
    }
    // std::unique removes only neighbouring duplicates, hence the sort; finish() is then called
    // once per tournament however many entries it had.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int64_t tour : touched) finish(tour);
    return total;
}

// feesKept is the figure stored by finish(), while the other sums are added up afresh from the
// entries. A caller can therefore check that a finished table has paidIn equal to prizes, refunds
// and feesKept together.
TournamentStore::Audit TournamentStore::audit(int64_t tournamentId) const {
    Audit a;
    store_.transact([&](Tx& tx) {
        for (const Row& r : tx.rows("SELECT paid, state, place, prize FROM tournament_entries WHERE tournament_id = ?",
                                    {tournamentId})) {
            ++a.entries;
            a.paidIn += i64(r[0]);
            a.prizes += i64(r[3]);
            if (i64(r[1]) == kRefunded) a.refunds += i64(r[0]);
            if (i64(r[1]) == kPlaced) a.places.push_back(static_cast<int32_t>(i64(r[2])));
        }
        auto t = tx.rows("SELECT state, fees_kept FROM tournaments WHERE id = ?", {tournamentId});
        if (!t.empty()) {
            a.finished = i64(t[0][0]) == kFinished;
            a.feesKept = i64(t[0][1]);
        }
        return false;
    });
    // Sorted so that gaps or repeats in the places are easy to spot.
    std::sort(a.places.begin(), a.places.end());
    return a;
}

std::vector<int64_t> TournamentStore::tournamentIds() const {
    std::vector<int64_t> ids;
    store_.transact([&](Tx& tx) {
        for (const Row& r : tx.rows("SELECT id FROM tournaments ORDER BY id")) ids.push_back(i64(r[0]));
        return false;
    });
    return ids;
}

// ---- championship -----------------------------------------------------------------

int64_t TournamentStore::putChampionship(const ChampionshipTerms& t) {
    int64_t id = 0;
    store_.transact([&](Tx& tx) {
        // The id and the `counted` flag of the given terms are not used: the database assigns the
        // id, and a new championship starts uncounted.
        if (!tx.exec("INSERT INTO championships (start_at, end_at, desk_type, buy_in, fee, scores, rewards, ticket_seconds, "
                     "ticket_price, ticket_max, poster, poster_at, poster_priority) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {t.start, t.end, int64_t{t.deskType}, t.buyIn, t.fee, scoresText(t.scores), rewardsText(t.rewards),
                      t.ticketSeconds, t.ticketPrice, int64_t{t.ticketMax}, t.poster, t.posterAt, int64_t{t.posterPriority}}))
            return false;
        auto rows = tx.rows("SELECT last_insert_rowid()");
        id = rows.empty() ? 0 : i64(rows[0][0]);
        return id > 0;
    });
    return id;
}

int64_t TournamentStore::scheduleChampionship(int64_t start, int64_t seconds) {
    // Everything but the window comes from the defaults of ChampionshipTerms.
    ChampionshipTerms t;
    t.start = start;
    // At least one second long, because a window whose end equals its start would never be open.
    t.end = start + std::max<int64_t>(1, seconds);
    return putChampionship(t);
}

bool TournamentStore::setWindow(int64_t championshipId, int64_t start, int64_t end) {
    return store_.transact([&](Tx& tx) {
        // Moves only the window. Tickets already sold keep the expiry written when they were
        // bought.
        return tx.exec("UPDATE championships SET start_at = ?, end_at = ? WHERE id = ?", {start, end, championshipId}) &&
               tx.changes() == 1;
    });
}

std::optional<ChampionshipTerms> TournamentStore::championship(int64_t championshipId) const {
    std::optional<ChampionshipTerms> out;
    store_.transact([&](Tx& tx) {
        out = termsWhere(tx, "WHERE id = ?", {championshipId});
        return false;
    });
    return out;
}

std::optional<ChampionshipTerms> TournamentStore::openChampionship(int64_t now) const {
    std::optional<ChampionshipTerms> out;
    store_.transact([&](Tx& tx) {
        out = openAt(tx, now);
        return false;
    });
    return out;
}

std::optional<ChampionshipTerms> TournamentStore::shownChampionship(int64_t now) const {
    std::optional<ChampionshipTerms> out;
    store_.transact([&](Tx& tx) {
        out = openAt(tx, now);
        // With nothing open, the next one to start is shown, and only without such a one the last
        // that ended. At 500, one starting at 600 is preferred to one that ended at 400.
        if (!out) out = termsWhere(tx, "WHERE start_at > ? ORDER BY start_at ASC, id ASC LIMIT 1", {now});
        if (!out) out = termsWhere(tx, "WHERE end_at <= ? ORDER BY end_at DESC, id DESC LIMIT 1", {now});
        return false;
    });
    return out;
}

std::optional<ChampionshipTerms> TournamentStore::resultChampionship(int64_t now) const {
    std::optional<ChampionshipTerms> out;
    store_.transact([&](Tx& tx) {
        out = openAt(tx, now);
        // An upcoming championship is never picked, as it has no results. Since none is open at
        // this point, every one that has started has also ended, and the latest end wins.
        if (!out) out = termsWhere(tx, "WHERE start_at <= ? ORDER BY end_at DESC, id DESC LIMIT 1", {now});
        return false;
    });
    return out;
}

std::vector<int64_t> TournamentStore::championshipsToClose(int64_t now) const {
    std::vector<int64_t> ids;
    store_.transact([&](Tx& tx) {
        // Uses the same conditions as closeChampionship(), which tests them again when it writes,
        // so an id that someone else closes in between does no harm.
        for (const Row& r : tx.rows("SELECT id FROM championships WHERE end_at <= ? AND counted = 0 ORDER BY id", {now}))
            ids.push_back(i64(r[0]));
        return false;
    });
    return ids;
}

TournamentStore::TicketReply TournamentStore::buyTicket(int64_t userId, int64_t now) {
    TicketReply reply;
    store_.transact([&](Tx& tx) {
        const auto open = openAt(tx, now);
        if (!open) {
            reply.code = kWrongTime;
            return false;
        }
        const int64_t expiry = newestTicketExpiry(tx, open->id, userId);
        // A ticket expiring exactly now is over and a new one can be bought. With expiry 1000 and
        // now 970, the purchase is refused with 30 seconds left.
        if (expiry > now) {
            reply.code = kTicketValid;
            reply.secondsLeft = expiry - now;
            return false;
        }
        const int64_t bought = ticketsBought(tx, open->id, userId);
        if (bought >= open->ticketMax) {
            reply.code = kTicketLimit;
            return false;
        }
        // The price is taken before the ticket row is written; if that insert fails, returning
        // false gives the charge up too.
        if (!tx.moveMoney(userId, -open->ticketPrice, "championship_ticket")) {
            reply.code = kNoMoney;
            return false;
        }
        if (!tx.exec("INSERT INTO championship_tickets (championship_id, user_id, bought_at, expires_at, price) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {open->id, userId, now, now + open->ticketSeconds, open->ticketPrice})) {
            reply.code = kNoMoney;
            return false;
        }
        reply.code = kOk;
        // Read inside the transaction, so the balance already reflects the charge.
        reply.money = tx.money(userId);
        // `bought` was counted before the insert, hence the extra 1: with a limit of 3 and 1
        // bought earlier, 1 is left.
        reply.ticketsLeft = static_cast<int32_t>(std::max<int64_t>(0, open->ticketMax - bought - 1));
        return true;
    });
    return reply;
}

int64_t TournamentStore::ticketSecondsLeft(int64_t championshipId, int64_t userId, int64_t now) const {
    int64_t left = 0;
    store_.transact([&](Tx& tx) {
        // Without a ticket this is 0 minus now, which the lower bound turns into 0, just like an
        // expired one.
        left = std::max<int64_t>(0, newestTicketExpiry(tx, championshipId, userId) - now);
        return false;
    });
    return left;
}

int32_t TournamentStore::ticketsLeft(int64_t championshipId, int64_t userId) const {
    int64_t left = 0;
    store_.transact([&](Tx& tx) {
        auto t = termsWhere(tx, "WHERE id = ?", {championshipId});
        // An unknown championship leaves the result at 0, and so does one with more tickets sold
        // than its limit.
        if (t) left = std::max<int64_t>(0, t->ticketMax - ticketsBought(tx, championshipId, userId));
        return false;
    });
    return static_cast<int32_t>(left);
}

bool TournamentStore::closeChampionship(int64_t championshipId, int64_t now) {
    return store_.transact([&](Tx& tx) {
        auto t = termsWhere(tx, "WHERE id = ?", {championshipId});
        if (!t) return false;
        // The guard that makes a raced close pay once: only one caller flips it.
        if (!tx.exec("UPDATE championships SET counted = 1 WHERE id = ? AND counted = 0 AND end_at <= ?",
                     {championshipId, now}) ||
            tx.changes() != 1)
            return false;
        // Counts from 0, as rewardFor() expects. Any failure in the loop returns false, which
        // gives up the `counted` flag along with the payments, so a later call can try the whole
        // close again.
        int32_t rank = 0;
        for (const Row& r : standings(tx, championshipId)) {
            const int64_t user = i64(r[0]);
            const int64_t reward = rewardFor(t->rewards, rank);
            // Written for every ranked player, even with a reward of 0, because ranking() and
            // takeUserResult() read the final rank from this row.
            if (!tx.exec("INSERT INTO championship_rewards (championship_id, user_id, rank, points, reward) VALUES (?, ?, ?, ?, ?)",
                         {championshipId, user, int64_t{rank}, i64(r[1]), reward}))
                return false;
            if (reward > 0 && !tx.moveMoney(user, reward, "championship_reward")) return false;
            ++rank;
        }
        ENGINE_LOG_INFO(kTag, "championship %lld counted: %d ranked", static_cast<long long>(championshipId), rank);
        return true;
    });
}

std::vector<TournamentStore::Ranked> TournamentStore::ranking(int64_t championshipId, size_t limit) const {
    std::vector<Ranked> out;
    store_.transact([&](Tx& tx) {
        auto t = termsWhere(tx, "WHERE id = ?", {championshipId});
        if (!t) return false;
        int32_t rank = 0;
        for (const Row& r : standings(tx, championshipId)) {
            if (out.size() >= limit) break;
            Ranked x;
            x.userId = i64(r[0]);
            x.points = static_cast<int32_t>(i64(r[1]));
            x.name = text(r[2]);
            x.icon = text(r[3]);
            x.facebookId = text(r[4]);
            x.rank = rank;
            x.reward = rewardFor(t->rewards, rank);
            // Until the championship is counted, rank and reward are a forecast from the current
            // standings. Afterwards the stored row wins, so the list shows what was really paid.
            if (t->counted) {
                auto paid = tx.rows("SELECT rank, reward FROM championship_rewards WHERE championship_id = ? AND user_id = ?",
                                    {championshipId, x.userId});
                if (!paid.empty()) {
                    x.rank = static_cast<int32_t>(i64(paid[0][0]));
                    x.reward = i64(paid[0][1]);
                }
            }
            out.push_back(x);
            ++rank;
        }
        return false;
    });
    return out;
}

TournamentStore::UserResult TournamentStore::takeUserResult(int64_t championshipId, int64_t userId) {
    UserResult u;
    store_.transact([&](Tx& tx) {
        auto t = termsWhere(tx, "WHERE id = ?", {championshipId});
        if (!t) return false;
        u.counted = t->counted;
        // The live rank is found by walking the standings. A player without a score keeps the rank
        // and points UserResult starts with.
        int32_t rank = 0;
        for (const Row& r : standings(tx, championshipId)) {
            if (i64(r[0]) == userId) {
                u.rank = rank;
                u.points = static_cast<int32_t>(i64(r[1]));
                break;
            }
            ++rank;
        }
        if (!t->counted) return false;
        auto paid = tx.rows("SELECT rank, reward, announced FROM championship_rewards WHERE championship_id = ? AND user_id = ?",
                            {championshipId, userId});
        if (paid.empty()) return false;
        u.rank = static_cast<int32_t>(i64(paid[0][0]));
        // A reward of 0 or one already announced ends here, with the final rank filled in but no
        // reward reported.
        if (i64(paid[0][1]) <= 0 || i64(paid[0][2]) != 0) return false;
        // Marking and reporting belong together: the reward goes into the reply only after this
        // update succeeds, so later calls do not announce it again.
        if (!tx.exec("UPDATE championship_rewards SET announced = 1 WHERE championship_id = ? AND user_id = ?",
                     {championshipId, userId}))
            return false;
        u.reward = i64(paid[0][1]);
        // No chips move here. closeChampionship() has already paid the reward, and this is the
        // present balance.
        u.money = tx.money(userId);
        return true;
    });
    return u;
}

}  // namespace devserver
