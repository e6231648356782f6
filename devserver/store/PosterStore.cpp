/*
 * Keeps poster rows in one SQL table and picks the one to show for a kind at a given moment. Each
 * call wraps its statements in store_.transact and hands the result out through a captured local;
 * the callback's return value says whether its writes are kept, so the readers return false. The
 * constructor makes the table the other methods query, and seedDefaults inserts through add.
 */
#include "devserver/store/PosterStore.h"

#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";

const char* kPosterSchema = R"SQL(
CREATE TABLE IF NOT EXISTS posters (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind INTEGER NOT NULL,
  picture TEXT NOT NULL,
  interval_seconds INTEGER NOT NULL DEFAULT 86400,
  priority INTEGER NOT NULL DEFAULT 0,
  link TEXT NOT NULL DEFAULT '',
  start_at INTEGER NOT NULL DEFAULT 0,
  end_at INTEGER NOT NULL
);
)SQL";

// NULL or a value of another type reads as 0 instead of throwing, because std::get_if gives a null
// pointer on a mismatch.
int64_t i64(const AccountStore::SqlValue& v) {
    const int64_t* p = std::get_if<int64_t>(&v);
    return p ? *p : 0;
}
std::string str(const AccountStore::SqlValue& v) {
    const std::string* p = std::get_if<std::string>(&v);
    return p ? *p : std::string();
}

}  // namespace

PosterStore::PosterStore(AccountStore& store) : store_(store) {
    if (!store_.ensureSchema(kPosterSchema)) ENGINE_LOG_ERROR(kTag, "poster table could not be made");
}

int64_t PosterStore::add(const Poster& p) {
    int64_t id = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        if (!tx.exec("INSERT INTO posters (kind, picture, interval_seconds, priority, link, start_at, end_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {int64_t{p.kind}, p.picture, p.intervalSeconds, int64_t{p.priority}, p.link, p.start, p.end}))
            return false;
        // last_insert_rowid() reports the connection's latest insert, so it is read straight after
        // the INSERT in the same transaction.
        const auto rows = tx.rows("SELECT last_insert_rowid()");
        id = rows.empty() ? 0 : i64(rows[0][0]);
        return id > 0;
    });
    return id;
}

void PosterStore::removeAll() {
    store_.transact([](AccountStore::Tx& tx) { return tx.exec("DELETE FROM posters"); });
}

std::optional<PosterStore::Poster> PosterStore::live(int32_t kind, int64_t now) const {
    std::optional<Poster> out;
    store_.transact([&](AccountStore::Tx& tx) {
        // The window is half-open: with start 100 and end 200 a poster is live at 100 and 199 but
        // not at 200.
        const auto rows = tx.rows(
            "SELECT id, kind, picture, interval_seconds, priority, link, start_at, end_at FROM posters "
            "WHERE kind = ? AND start_at <= ? AND ? < end_at ORDER BY priority, id LIMIT 1",
            {int64_t{kind}, now, now});
        if (!rows.empty()) {
            const auto& r = rows[0];
            out = Poster{i64(r[0]), static_cast<int32_t>(i64(r[1])), str(r[2]), i64(r[3]),
                         static_cast<int32_t>(i64(r[4])), str(r[5]), i64(r[6]), i64(r[7])};
        }
        return false;
    });
    return out;
}

void PosterStore::seedDefaults(const std::string& pictureBase, int64_t now) {
    bool empty = false;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows = tx.rows("SELECT COUNT(*) FROM posters");
        empty = rows.empty() || i64(rows[0][0]) == 0;
        return false;
    });
    if (!empty) return;
    // Both windows open a day before now, so the seeds are live at once, and close 365 days after
    // it.
    const int64_t year = 365LL * 86400;
    add({0, kCoin, pictureBase + "/images/poker/poster/coin_600x360.png", 86400, 10, "", now - 86400, now + year});
    add({0, kWebLink, pictureBase + "/images/poker/poster/web_600x360.png", 86400, 20, pictureBase + "/news",
         now - 86400, now + year});
}

}  // namespace devserver
