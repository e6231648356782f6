/*
 * Keeps friendships, presence, gifts, messages and private desks in the tables of one
 * AccountStore. Each method runs one transaction: the body checks its conditions, writes the rows,
 * raises flag bits on the users concerned, and returns true to keep the work or false to drop it.
 * Results leave through captured variables, so a result code is set to its failure value first and
 * to kOk last. A raised flag only tells a client that something waits; the content is fetched by a
 * later call, and the take methods mark what they return so that it is handed out once.
 */
#include "devserver/store/SocialStore.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "devserver/store/FlagBits.h"
#include "devserver/store/TextRules.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";
// What a system sender is called in the gift list.
constexpr const char* kSystemName = "ผู้ดูแล";

// A friendship is two rows, one for each direction. A friend request is pending at state 0 and
// agreed at state 1, and its row outlives the answer. The UNIQUE key on friend_gifts is what
// limits a sender to one gift per receiver and period. AUTOINCREMENT keeps presence_events from
// reusing a seq after old events are deleted, which the stored cursors depend on. IF NOT EXISTS
// lets the script run again over existing tables.
const char* kSocialSchema = R"SQL(
CREATE TABLE IF NOT EXISTS friends (
  user_id INTEGER NOT NULL,
  friend_id INTEGER NOT NULL,
  since INTEGER NOT NULL,
  PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE IF NOT EXISTS friend_requests (
  from_id INTEGER NOT NULL,
  to_id INTEGER NOT NULL,
  at INTEGER NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  reported INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (from_id, to_id)
);
CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests(to_id, state);
CREATE TABLE IF NOT EXISTS presence (
  user_id INTEGER PRIMARY KEY,
  online INTEGER NOT NULL DEFAULT 0,
  last_seen INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS presence_idle ON presence(online, last_seen);
CREATE TABLE IF NOT EXISTS presence_events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  online INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS presence_events_user ON presence_events(user_id, seq);
CREATE INDEX IF NOT EXISTS presence_events_at ON presence_events(at);
CREATE TABLE IF NOT EXISTS onoff_cursor (
  viewer_id INTEGER PRIMARY KEY,
  seq INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS friend_gifts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  from_id INTEGER NOT NULL,
  to_id INTEGER NOT NULL,
  chips INTEGER NOT NULL CHECK (chips > 0),
  period INTEGER NOT NULL,
  at INTEGER NOT NULL,
  opened INTEGER NOT NULL DEFAULT 0,
  UNIQUE (from_id, to_id, period)
);
CREATE INDEX IF NOT EXISTS friend_gifts_to ON friend_gifts(to_id, opened);
CREATE TABLE IF NOT EXISTS social_mints (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  chips INTEGER NOT NULL,
  reason TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS private_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  from_id INTEGER NOT NULL,
  to_id INTEGER NOT NULL,
  content TEXT NOT NULL,
  at INTEGER NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS private_messages_to ON private_messages(to_id, delivered);
CREATE TABLE IF NOT EXISTS system_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  at INTEGER NOT NULL,
  content TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS private_desks (
  desk_id INTEGER PRIMARY KEY,
  host TEXT NOT NULL,
  port INTEGER NOT NULL,
  creator INTEGER NOT NULL,
  small_blind INTEGER NOT NULL,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS private_invites (
  desk_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  from_id INTEGER NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (desk_id, user_id)
);
CREATE TABLE IF NOT EXISTS private_seats (
  user_id INTEGER PRIMARY KEY,
  desk_id INTEGER NOT NULL
);
)SQL";

using Tx = AccountStore::Tx;
using Row = AccountStore::SqlRow;

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }

// A NULL or a value of another type reads as 0, so where 0 has a meaning of its own, callers test
// for the row first.
int64_t i64(const AccountStore::SqlValue& v) {
    const int64_t* p = std::get_if<int64_t>(&v);
    return p ? *p : 0;
}
std::string str(const AccountStore::SqlValue& v) {
    const std::string* p = std::get_if<std::string>(&v);
    return p ? *p : std::string();
}

// The columns of a person, for the statements below.
#define PERSON_COLUMNS "u.id, u.name, u.avatar, CASE WHEN u.login_type = 3 THEN u.account_id ELSE '' END"

// Reads the four PERSON_COLUMNS starting at column `at`; with at = 1 they are columns 1 to 4 and
// the statement's next column is 5. The fourth is empty unless login_type is 3.
SocialStore::Person personAt(const Row& r, size_t at) {
    return {i64(r[at]), str(r[at + 1]), str(r[at + 2]), str(r[at + 3])};
}

struct Account {
    bool exists = false;
    bool bot = false;
    int64_t capacity = 0;
};

// An unknown id gives the default Account, whose exists is false and whose capacity is 0.
Account accountOf(Tx& tx, int64_t id) {
    const auto rows = tx.rows("SELECT bot, friend_capacity FROM users WHERE id = ?", {id});
    if (rows.empty()) return {};
    return {true, i64(rows[0][0]) != 0, i64(rows[0][1])};
}

// One direction is enough to ask for, because agree() inserts both rows and removeFriend() deletes
// both.
bool friendsIn(Tx& tx, int64_t a, int64_t b) {
    return !tx.rows("SELECT 1 FROM friends WHERE user_id = ? AND friend_id = ?", {a, b}).empty();
}

int64_t countFriends(Tx& tx, int64_t id) {
    const auto rows = tx.rows("SELECT COUNT(*) FROM friends WHERE user_id = ?", {id});
    return rows.empty() ? 0 : i64(rows[0][0]);
}

// ORs the bits in, so flags already waiting for the user are kept.
bool raise(Tx& tx, int64_t userId, int32_t bits) {
    return tx.exec("UPDATE users SET flags = (flags | ?) WHERE id = ?", {static_cast<int64_t>(bits), userId});
}

// Presence changes are events the friends read with their next on/off call.
bool setPresence(Tx& tx, int64_t userId, bool online, int64_t now) {
    // A plain UPDATE, so the user's presence row must exist before this is called; seen() inserts
    // it first. The state and its event are written together, or the friends' on/off lists would
    // drift from what the friend list shows.
    if (!tx.exec("UPDATE presence SET online = ? WHERE user_id = ?", {int64_t{online ? 1 : 0}, userId}) ||
        !tx.exec("INSERT INTO presence_events (user_id, online, at) VALUES (?, ?, ?)",
                 {userId, int64_t{online ? 1 : 0}, now}))
        return false;
    const int64_t bit = online ? flag_bits::kFriendOnline : flag_bits::kFriendOffline;
    return tx.exec("UPDATE users SET flags = (flags | ?) WHERE id IN (SELECT friend_id FROM friends WHERE user_id = ?)",
                   {bit, userId});
}

int64_t lastPresenceSeq(Tx& tx) {
    // MAX over an empty table is NULL; COALESCE turns that into 0, which lies before every event.
    const auto rows = tx.rows("SELECT COALESCE(MAX(seq), 0) FROM presence_events");
    return rows.empty() ? 0 : i64(rows[0][0]);
}

bool moveCursor(Tx& tx, int64_t viewer, int64_t seq) {
    // One cursor row per viewer, made on first use and overwritten after that.
    return tx.exec(
        "INSERT INTO onoff_cursor (viewer_id, seq) VALUES (?, ?) ON CONFLICT(viewer_id) DO UPDATE SET seq = excluded.seq",
        {viewer, seq});
}

// Every friend of the viewer, online ones first, then by friendship age.
std::vector<SocialStore::Friend> friendRows(Tx& tx, int64_t viewer) {
    // The period is today's, so the gift column says whether the viewer has already sent this
    // friend a gift today, by the same day count sendGift() uses.
    const int64_t period = SocialStore::periodOf(nowSeconds());
    // A friend without a presence row counts as offline. The final u.id makes the order stable for
    // friendships of the same second. Columns 0 to 3 are the person, then money, gift sent and
    // online.
    const auto rows = tx.rows(
        "SELECT " PERSON_COLUMNS ", u.money, "
        "EXISTS (SELECT 1 FROM friend_gifts g WHERE g.from_id = ? AND g.to_id = u.id AND g.period = ?), "
        "COALESCE((SELECT p.online FROM presence p WHERE p.user_id = u.id), 0) AS on_line "
        "FROM friends f JOIN users u ON u.id = f.friend_id WHERE f.user_id = ? "
        "ORDER BY on_line DESC, f.since, u.id",
        {viewer, period, viewer});
    std::vector<SocialStore::Friend> out;
    for (const Row& r : rows) out.push_back({personAt(r, 0), i64(r[4]), i64(r[5]) != 0, i64(r[6]) != 0});
    return out;
}

bool allDigits(const std::string& text) {
    // Eighteen digits always fit in an int64_t, whose largest value has nineteen, so the
    // std::stoll in search() cannot throw.
    if (text.empty() || text.size() > 18) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SocialStore::SocialStore(AccountStore& store) : store_(store) {
    // Runs before any other method can, since their statements need these tables.
    if (!store_.ensureSchema(kSocialSchema)) ENGINE_LOG_ERROR(kTag, "social tables could not be made");
}

int64_t SocialStore::periodOf(int64_t unixSeconds) {
    // Shifts to local time first, so the day changes at local midnight as set by the offset, not
    // at midnight UTC.
    const int64_t local = unixSeconds + kPeriodOffsetSeconds;
    // Division in C++ rounds towards zero, so negative times need the shift to round down. For
    // local = -1, -86400 / 86400 gives day -1; a plain -1 / 86400 would give 0 and make that day
    // one with the next.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

// ---------------------------------------------------------------- friends

std::vector<SocialStore::Friend> SocialStore::friends(int64_t viewer) {
    std::vector<Friend> out;
    store_.transact([&](Tx& tx) {
        out = friendRows(tx, viewer);
        // The full list already shows the present state of each friend, so the cursor jumps to the
        // newest event; otherwise takeOnOff() would report the same changes again. Both steps
        // share a transaction, so no change can fall between them.
        return moveCursor(tx, viewer, lastPresenceSeq(tx));
    });
    return out;
}

bool SocialStore::areFriends(int64_t a, int64_t b) {
    bool yes = false;
    store_.transact([&](Tx& tx) {
        yes = friendsIn(tx, a, b);
        // Nothing was written, so there is nothing to keep. The other pure readers end the same
        // way, and their answer is the captured variable, not the result of transact.
        return false;
    });
    return yes;
}

int64_t SocialStore::friendCount(int64_t userId) {
    int64_t n = 0;
    store_.transact([&](Tx& tx) {
        n = countFriends(tx, userId);
        return false;
    });
    return n;
}

std::vector<SocialStore::Person> SocialStore::pendingRequests(int64_t viewer) {
    std::vector<Person> out;
    store_.transact([&](Tx& tx) {
        // Oldest request first, the requester's id breaking ties. Reading does not use a request
        // up: it is listed until agree() or refuse() settles it.
        for (const Row& r : tx.rows("SELECT " PERSON_COLUMNS " FROM friend_requests q JOIN users u ON u.id = q.from_id "
                                    "WHERE q.to_id = ? AND q.state = 0 ORDER BY q.at, q.from_id",
                                    {viewer}))
            out.push_back(personAt(r, 0));
        return false;
    });
    return out;
}

std::vector<SocialStore::Person> SocialStore::takeAcceptances(int64_t viewer) {
    std::vector<Person> out;
    store_.transact([&](Tx& tx) {
        // Looks from the asker's side: requests the viewer sent that were agreed to and not yet
        // reported. `at` holds the time of the answer by now, so they come in the order they were
        // answered.
        for (const Row& r : tx.rows("SELECT " PERSON_COLUMNS " FROM friend_requests q JOIN users u ON u.id = q.to_id "
                                    "WHERE q.from_id = ? AND q.state = 1 AND q.reported = 0 ORDER BY q.at, q.to_id",
                                    {viewer}))
            out.push_back(personAt(r, 0));
        if (out.empty()) return false;
        // Rows reported earlier match too, but setting them to 1 again changes nothing. Reading
        // and marking in one transaction keeps an acceptance that arrives in between from being
        // marked unseen.
        return tx.exec("UPDATE friend_requests SET reported = 1 WHERE from_id = ? AND state = 1", {viewer});
    });
    return out;
}

SocialStore::OnOff SocialStore::takeOnOff(int64_t viewer) {
    OnOff out;
    store_.transact([&](Tx& tx) {
        const auto cursor = tx.rows("SELECT seq FROM onoff_cursor WHERE viewer_id = ?", {viewer});
        // A viewer without a cursor starts at 0 and reads all events still kept.
        const int64_t from = cursor.empty() ? 0 : i64(cursor[0][0]);
        // The upper end is fixed before the events are read, and the cursor later moves to exactly
        // this point, so each event falls into one call and no other.
        const int64_t upTo = lastPresenceSeq(tx);
        // The last state of each friend that changed; a friend who came and
        // went again is reported as it stands now.
        std::map<int64_t, bool> last;
        for (const Row& r : tx.rows("SELECT e.user_id, e.online FROM presence_events e JOIN friends f "
                                    "ON f.friend_id = e.user_id AND f.user_id = ? WHERE e.seq > ? AND e.seq <= ? "
                                    "ORDER BY e.seq",
                                    {viewer, from, upTo}))
            last[i64(r[0])] = i64(r[1]) != 0;
        // With the cursor at 10, a friend who came on at seq 11 and left at 14 ends as false in
        // the map and appears in the offline list alone. The map also sorts both lists by user id.
        for (const auto& entry : last) (entry.second ? out.online : out.offline).push_back(entry.first);
        // Moves even when no friend changed, so that events of strangers are not scanned again
        // next time.
        return moveCursor(tx, viewer, upTo);
    });
    return out;
}

int SocialStore::requestFriend(int64_t from, int64_t to) {
    // Stays as the answer if a write below fails, since kOk is set only after the last one.
    int code = kBadArgument;
    if (to <= 0) return code;
    if (to == from) return kSelf;
    store_.transact([&](Tx& tx) {
        const Account target = accountOf(tx, to);
        const Account asker = accountOf(tx, from);
        // The comma sets the code and then yields false, which ends the transaction with nothing
        // written. The same form serves the other refusals.
        if (!target.exists || !asker.exists) return (code = kUnknownUser), false;
        if (target.bot) return (code = kBot), false;
        if (friendsIn(tx, from, to)) return (code = kAlreadyFriends), false;
        // Only the asker's room is tested here; agree() tests both sides when the friendship is
        // really made.
        if (countFriends(tx, from) >= asker.capacity) return (code = kFull), false;
        // Only a pending request counts as a duplicate. A row left at state 1 by a friendship
        // since ended does not block a new request.
        if (!tx.rows("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ? AND state = 0", {from, to}).empty())
            return (code = kDuplicate), false;
        // The primary key allows one row per direction, so asking again after an old answer
        // reopens that row: pending, unreported and with a new time. A plain INSERT would fail on
        // it.
        if (!tx.exec("INSERT INTO friend_requests (from_id, to_id, at, state, reported) VALUES (?, ?, ?, 0, 0) "
                     "ON CONFLICT(from_id, to_id) DO UPDATE SET at = excluded.at, state = 0, reported = 0",
                     {from, to, nowSeconds()}) ||
            !raise(tx, to, flag_bits::kFriendRequest))
            return false;
        code = kOk;
        return true;
    });
    return code;
}

int SocialStore::agree(int64_t viewer, int64_t requester) {
    int code = kNoRequest;
    store_.transact([&](Tx& tx) {
        // Without a pending request from this very user there is nothing to agree to, so nobody
        // can become a friend unasked.
        if (tx.rows("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ? AND state = 0", {requester, viewer})
                .empty())
            return false;
        if (friendsIn(tx, viewer, requester)) {
            code = kAlreadyFriends;
            return false;
        }
        const Account me = accountOf(tx, viewer), other = accountOf(tx, requester);
        if (!me.exists || !other.exists) return (code = kUnknownUser), false;
        // Either list may have filled up since the request was sent. With a capacity of 50, the
        // 50th friend is accepted and the 51st refused. The request stays pending, so it can be
        // agreed to later.
        if (countFriends(tx, viewer) >= me.capacity || countFriends(tx, requester) >= other.capacity)
            return (code = kFull), false;
        const int64_t now = nowSeconds();
        // Both directions get the same `since`, so each side sorts the friendship by the same age.
        // Setting reported back to 0 is what lets takeAcceptances() show the answer to the
        // requester, and the flag tells them to ask.
        if (!tx.exec("INSERT INTO friends (user_id, friend_id, since) VALUES (?, ?, ?), (?, ?, ?)",
                     {viewer, requester, now, requester, viewer, now}) ||
            !tx.exec("UPDATE friend_requests SET state = 1, reported = 0, at = ? WHERE from_id = ? AND to_id = ?",
                     {now, requester, viewer}) ||
            // A crossing request the other way is answered by the same friendship.
            !tx.exec("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ? AND state = 0", {viewer, requester}) ||
            !raise(tx, requester, flag_bits::kFriendResponse))
            return false;
        code = kOk;
        return true;
    });
    return code;
}

int SocialStore::refuse(int64_t viewer, int64_t requester) {
    int code = kNoRequest;
    store_.transact([&](Tx& tx) {
        // A delete that matches no row is not an error, so changes() has to tell whether a request
        // was there. The row is removed, not marked, and no flag is raised: the requester is not
        // told and may ask again.
        if (!tx.exec("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ? AND state = 0", {requester, viewer}) ||
            tx.changes() != 1)
            return false;
        code = kOk;
        return true;
    });
    return code;
}

int SocialStore::removeFriend(int64_t viewer, int64_t other) {
    int code = kNotFriend;
    store_.transact([&](Tx& tx) {
        if (!friendsIn(tx, viewer, other)) return false;
        // Both directions go in one statement, or one side would still list the other. Only the
        // other side is flagged, as the viewer made the change. The old request row may remain at
        // state 1, which requestFriend() allows for.
        if (!tx.exec("DELETE FROM friends WHERE (user_id = ? AND friend_id = ?) OR (user_id = ? AND friend_id = ?)",
                     {viewer, other, other, viewer}) ||
            !raise(tx, other, flag_bits::kFriends))
            return false;
        code = kOk;
        return true;
    });
    return code;
}

std::vector<SocialStore::Person> SocialStore::search(int64_t viewer, const std::string& text) {
    std::vector<Person> out;
    const std::string needle = trimBlanks(text);
    // The limit is in bytes, so text in a script of several bytes per character reaches it with
    // fewer characters.
    if (needle.empty() || needle.size() > kMaxSearchBytes || !isValidUtf8(needle)) return out;
    std::string email = needle;
    // The address is compared exactly, so it is lowered here; the name is lowered inside the
    // statement on both sides. The cast matters because std::tolower is undefined for negative
    // values.
    for (char& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // -1 stands for text that is not an id. Digits are searched as a name as well: "123" finds the
    // user with id 123 and names containing 123.
    const int64_t id = allDigits(needle) ? std::stoll(needle) : -1;
    // Bots and the viewer are left out. The id match is sorted first, so the LIMIT cannot cut it
    // off behind name matches with lower ids. The id is bound twice, once to match and once to
    // sort.
    store_.transact([&](Tx& tx) {
        // instr, not LIKE: '%' and '_' in the text are plain characters.
        for (const Row& r : tx.rows(
                 "SELECT " PERSON_COLUMNS " FROM users u WHERE u.bot = 0 AND u.id <> ? AND (u.id = ? "
                 "OR instr(lower(u.name), lower(?)) > 0 OR (u.login_type = 2 AND u.account_id IN "
                 "(SELECT account_id FROM platform_accounts WHERE email = ?))) "
                 "ORDER BY (u.id = ?) DESC, u.id LIMIT ?",
                 {viewer, id, needle, email, id, static_cast<int64_t>(kMaxSearchResults)}))
            out.push_back(personAt(r, 0));
        return false;
    });
    return out;
}

// ---------------------------------------------------------------- presence

void SocialStore::seen(int64_t userId) {
    const int64_t now = nowSeconds();
    store_.transact([&](Tx& tx) {
        // The old state must be read before the upsert, which makes a row for a user seen for the
        // first time.
        const auto was = tx.rows("SELECT online FROM presence WHERE user_id = ?", {userId});
        // A new row starts offline, so that the step below makes the change to online and records
        // its event. For a known user only last_seen moves.
        if (!tx.exec("INSERT INTO presence (user_id, online, last_seen) VALUES (?, 0, ?) "
                     "ON CONFLICT(user_id) DO UPDATE SET last_seen = excluded.last_seen",
                     {userId, now}))
            return false;
        // Only a real change makes an event; repeated calls from an online user add none and do
        // not raise the friends' flags again.
        if (was.empty() || i64(was[0][0]) == 0) {
            if (!setPresence(tx, userId, true, now)) return false;
            // Old changes are nobody's news: a viewer away that long reloads
            // the whole list when it signs in.
            if (!tx.exec("DELETE FROM presence_events WHERE at < ?", {now - kPresenceHistorySeconds})) return false;
        }
        // No timer runs here: whoever is seen next takes the silent users offline, each with an
        // event for their friends. The test is strict, so a user exactly kIdleSeconds old is still
        // online.
        for (const Row& r : tx.rows("SELECT user_id FROM presence WHERE online = 1 AND last_seen < ? AND user_id <> ?",
                                    {now - kIdleSeconds, userId}))
            if (!setPresence(tx, i64(r[0]), false, now)) return false;
        return true;
    });
}

void SocialStore::signedOut(int64_t userId) {
    store_.transact([&](Tx& tx) {
        const auto was = tx.rows("SELECT online FROM presence WHERE user_id = ?", {userId});
        // Someone already offline, perhaps through the idle sweep in seen(), must not produce a
        // second offline event.
        if (was.empty() || i64(was[0][0]) == 0) return false;
        return setPresence(tx, userId, false, nowSeconds());
    });
}

bool SocialStore::online(int64_t userId) {
    bool on = false;
    store_.transact([&](Tx& tx) {
        // Answers from the stored state without looking at last_seen, so a user who fell silent
        // counts as online until another user's seen() sweeps them out.
        const auto rows = tx.rows("SELECT online FROM presence WHERE user_id = ?", {userId});
        on = !rows.empty() && i64(rows[0][0]) != 0;
        return false;
    });
    return on;
}

// ---------------------------------------------------------------- gifts

int SocialStore::sendGift(int64_t from, int64_t to) {
    if (to <= 0) return kBadArgument;
    if (to == from) return kSelf;
    int code = kNotFriend;
    // Taken once, so that the gift's period and its time cannot fall on two sides of midnight.
    const int64_t now = nowSeconds();
    store_.transact([&](Tx& tx) {
        if (!friendsIn(tx, from, to)) return false;
        const int64_t period = periodOf(now);
        // Asked before any money moves, so that a repeat gets its own code. The table's UNIQUE key
        // holds the same rule.
        if (!tx.rows("SELECT 1 FROM friend_gifts WHERE from_id = ? AND to_id = ? AND period = ?", {from, to, period})
                 .empty())
            return (code = kAlreadySent), false;
        // The negative amount debits the sender. From here until openGifts() the chips are in
        // neither balance, only in the friend_gifts row.
        if (!tx.moveMoney(from, -kFriendGiftChips, "gift_out")) return (code = kNoMoney), false;
        // If the row or a flag cannot be written, returning false drops the debit as well, so the
        // sender does not pay for a gift that was never stored. The sender's own flag announces
        // the changed balance.
        if (!tx.exec("INSERT INTO friend_gifts (from_id, to_id, chips, period, at) VALUES (?, ?, ?, ?, ?)",
                     {from, to, kFriendGiftChips, period, now}) ||
            !raise(tx, to, flag_bits::kGifts) || !raise(tx, from, flag_bits::kMoney))
            return (code = kBadArgument), false;
        code = kOk;
        return true;
    });
    return code;
}

SocialStore::Opened SocialStore::openGifts(int64_t viewer, int64_t sender) {
    Opened out;
    store_.transact([&](Tx& tx) {
        // All unopened gifts of one sender are opened together: two of 500 chips give a sum of
        // 1000 and a count of 2. The count decides whether there is anything to open.
        const auto rows = tx.rows("SELECT COALESCE(SUM(chips), 0), COUNT(*) FROM friend_gifts "
                                  "WHERE to_id = ? AND from_id = ? AND opened = 0",
                                  {viewer, sender});
        if (rows.empty() || i64(rows[0][1]) == 0) return false;
        const int64_t chips = i64(rows[0][0]);
        // Marking and crediting belong to one transaction. Marked alone, the chips would be lost;
        // credited alone, the gift could be opened again.
        if (!tx.exec("UPDATE friend_gifts SET opened = 1 WHERE to_id = ? AND from_id = ? AND opened = 0",
                     {viewer, sender}) ||
            !tx.moveMoney(viewer, chips, "gift_in")) {
            out.code = kBadArgument;
            return false;
        }
        // The balance is read after the credit, so it already includes these chips.
        out = {kOk, tx.money(viewer), chips};
        return true;
    });
    return out;
}

std::vector<SocialStore::Gift> SocialStore::unopenedGifts(int64_t viewer) {
    std::vector<Gift> out;
    store_.transact([&](Tx& tx) {
        // The LEFT JOIN keeps gifts whose sender has no users row; an inner join would hide chips
        // the viewer can still open. The person's id is taken from the gift itself for the same
        // reason.
        for (const Row& r : tx.rows("SELECT g.id, g.from_id, COALESCE(u.name, ''), COALESCE(u.avatar, ''), "
                                    "CASE WHEN u.login_type = 3 THEN u.account_id ELSE '' END, g.chips, g.at "
                                    "FROM friend_gifts g LEFT JOIN users u ON u.id = g.from_id "
                                    "WHERE g.to_id = ? AND g.opened = 0 ORDER BY g.id",
                                    {viewer})) {
            Gift g{i64(r[0]), personAt(r, 1), i64(r[5]), i64(r[6])};
            // Ids up to kLastSystemId are system senders and get the fixed name, whatever a users
            // row with that id may hold.
            if (g.from.id <= kLastSystemId) g.from = {g.from.id, kSystemName, "", ""};
            out.push_back(std::move(g));
        }
        return false;
    });
    return out;
}

int SocialStore::claimSystemGift(int64_t viewer) {
    int code = kUnknownUser;
    const int64_t now = nowSeconds();
    store_.transact([&](Tx& tx) {
        if (!accountOf(tx, viewer).exists) return false;
        // The UNIQUE key makes a second claim in the same period an ignored insert, which is no
        // error; changes() is then 0 and the answer is kClaimed. The next period has a new number
        // and lets the claim through.
        if (!tx.exec("INSERT OR IGNORE INTO friend_gifts (from_id, to_id, chips, period, at) VALUES (?, ?, ?, ?, ?)",
                     {kSystemGiftSender, viewer, kSystemGiftChips, periodOf(now), now}))
            return false;
        if (tx.changes() != 1) return (code = kClaimed), false;
        // No balance is debited for this gift, so its chips are new and are recorded here. The
        // viewer's balance does not change yet: that happens when openGifts() is called with the
        // system sender's id.
        if (!tx.exec("INSERT INTO social_mints (user_id, chips, reason, at) VALUES (?, ?, 'system_gift', ?)",
                     {viewer, kSystemGiftChips, now}) ||
            !raise(tx, viewer, flag_bits::kGifts))
            return false;
        code = kOk;
        return true;
    });
    return code;
}

int64_t SocialStore::unopenedTotal() {
    int64_t n = 0;
    store_.transact([&](Tx& tx) {
        // Counts chips under way: out of the sender's balance, or newly minted, and not yet in the
        // receiver's.
        const auto rows = tx.rows("SELECT COALESCE(SUM(chips), 0) FROM friend_gifts WHERE opened = 0");
        n = rows.empty() ? 0 : i64(rows[0][0]);
        return false;
    });
    return n;
}

int64_t SocialStore::mintedTotal() {
    int64_t n = 0;
    store_.transact([&](Tx& tx) {
        // Sums system gifts from the moment they are claimed, opened or not, so a claimed and
        // unopened one is in this total and in unopenedTotal() at once.
        const auto rows = tx.rows("SELECT COALESCE(SUM(chips), 0) FROM social_mints");
        n = rows.empty() ? 0 : i64(rows[0][0]);
        return false;
    });
    return n;
}

// ---------------------------------------------------------------- messages

int SocialStore::sendMessage(int64_t from, int64_t to, const std::string& text) {
    if (to <= 0) return kBadArgument;
    if (to == from) return kSelf;
    // Checked before the friendship, so unusable text is answered with kBadText even when the two
    // are not friends. The limit counts bytes.
    if (text.empty() || text.size() > kMaxMessageBytes || !isValidUtf8(text)) return kBadText;
    int code = kNotFriend;
    store_.transact([&](Tx& tx) {
        if (!friendsIn(tx, from, to)) return false;
        // The row starts undelivered by the column's default, and the flag sends the receiver to
        // takeMessages().
        if (!tx.exec("INSERT INTO private_messages (from_id, to_id, content, at) VALUES (?, ?, ?, ?)",
                     {from, to, text, nowSeconds()}) ||
            !raise(tx, to, flag_bits::kPrivateMessage))
            return (code = kBadArgument), false;
        code = kOk;
        return true;
    });
    return code;
}

std::vector<SocialStore::Message> SocialStore::takeMessages(int64_t viewer) {
    std::vector<Message> out;
    store_.transact([&](Tx& tx) {
        for (const Row& r : tx.rows("SELECT m.id, " PERSON_COLUMNS ", m.at, m.content FROM private_messages m "
                                    "JOIN users u ON u.id = m.from_id WHERE m.to_id = ? AND m.delivered = 0 "
                                    "ORDER BY m.id",
                                    {viewer}))
            out.push_back({i64(r[0]), personAt(r, 1), i64(r[5]), str(r[6])});
        if (out.empty()) return false;
        // The rows were read in id order, so the last one holds the highest id. The bound keeps
        // the update from reaching past what was read.
        return tx.exec("UPDATE private_messages SET delivered = 1 WHERE to_id = ? AND delivered = 0 AND id <= ?",
                       {viewer, out.back().id});
    });
    return out;
}

int64_t SocialStore::addSystemMessage(int64_t userId, const std::string& content) {
    int64_t id = 0;
    store_.transact([&](Tx& tx) {
        if (!tx.exec("INSERT INTO system_messages (user_id, at, content) VALUES (?, ?, ?)",
                     {userId, nowSeconds(), content}))
            return false;
        // Must directly follow the insert in the same transaction, as another insert would change
        // the value. A result of 0 tells the caller that nothing was stored.
        const auto rows = tx.rows("SELECT last_insert_rowid()");
        id = rows.empty() ? 0 : i64(rows[0][0]);
        return true;
    });
    return id;
}

std::vector<SocialStore::SystemMessage> SocialStore::systemMessages(int64_t userId) {
    std::vector<SystemMessage> out;
    store_.transact([&](Tx& tx) {
        // Nothing is marked as read: each call gives the user's whole list again, oldest first.
        for (const Row& r : tx.rows("SELECT id, at, content FROM system_messages WHERE user_id = ? ORDER BY id",
                                    {userId}))
            out.push_back({i64(r[0]), i64(r[1]), str(r[2])});
        return false;
    });
    return out;
}

// ---------------------------------------------------------------- private desks

std::vector<int64_t> SocialStore::openPrivateDesk(const PrivateDesk& desk, const std::vector<int64_t>& invited) {
    std::vector<int64_t> out;
    store_.transact([&](Tx& tx) {
        out.clear();
        // A desk id can be used again. Invitations left from its earlier use are removed first, or
        // those guests would count as invited to the new desk; the desk row itself is replaced.
        if (!tx.exec("DELETE FROM private_invites WHERE desk_id = ?", {int64_t{desk.deskId}}) ||
            !tx.exec("INSERT OR REPLACE INTO private_desks (desk_id, host, port, creator, small_blind, password_hash, "
                     "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {int64_t{desk.deskId}, desk.host, int64_t{desk.port}, desk.creator, int64_t{desk.smallBlind},
                      desk.passwordHash, nowSeconds()}))
            return false;
        for (int64_t id : invited) {
            // For creator 5 and the list 5, 9, 9 only the first 9 goes on to the checks below.
            if (id == desk.creator || std::find(out.begin(), out.end(), id) != out.end()) continue;
            // Friends who are offline and people who are not friends are passed over without an
            // error. The returned list is therefore how the caller learns who was really invited.
            if (!friendsIn(tx, desk.creator, id)) continue;
            const auto on = tx.rows("SELECT online FROM presence WHERE user_id = ?", {id});
            if (on.empty() || i64(on[0][0]) == 0) continue;
            if (!tx.exec("INSERT OR IGNORE INTO private_invites (desk_id, user_id, from_id) VALUES (?, ?, ?)",
                         {int64_t{desk.deskId}, id, desk.creator}) ||
                !raise(tx, id, flag_bits::kInvitation))
                return false;
            out.push_back(id);
        }
        return true;
    });
    return out;
}

void SocialStore::closePrivateDesk(int32_t deskId) {
    store_.transact([&](Tx& tx) {
        // The && stops at the first failure and returns false, so a desk is not left half removed,
        // with seats or invitations pointing at nothing.
        return tx.exec("DELETE FROM private_desks WHERE desk_id = ?", {int64_t{deskId}}) &&
               tx.exec("DELETE FROM private_invites WHERE desk_id = ?", {int64_t{deskId}}) &&
               tx.exec("DELETE FROM private_seats WHERE desk_id = ?", {int64_t{deskId}});
    });
}

void SocialStore::closeAllPrivateDesks() {
    store_.transact([&](Tx& tx) {
        // The same three tables as closePrivateDesk(), emptied for all desks at once.
        return tx.exec("DELETE FROM private_desks") && tx.exec("DELETE FROM private_invites") &&
               tx.exec("DELETE FROM private_seats");
    });
}

void SocialStore::setPrivateSeat(int32_t deskId, int64_t userId, bool seated) {
    store_.transact([&](Tx& tx) {
        // An invitation lets its player in once; coming back takes the password.
        if (seated)
            return tx.exec("INSERT OR REPLACE INTO private_seats (user_id, desk_id) VALUES (?, ?)",
                           {userId, int64_t{deskId}}) &&
                   tx.exec("DELETE FROM private_invites WHERE desk_id = ? AND user_id = ?", {int64_t{deskId}, userId});
        // Matches the desk as well as the user. Each user has one seat row, so sitting down at
        // desk 12 replaces a seat at desk 8; if the leave for desk 8 comes in afterwards, it must
        // not remove the seat at 12.
        return tx.exec("DELETE FROM private_seats WHERE user_id = ? AND desk_id = ?", {userId, int64_t{deskId}});
    });
}

bool SocialStore::invitedTo(int32_t deskId, int64_t userId) {
    bool yes = false;
    store_.transact([&](Tx& tx) {
        // Whether the invitation was already delivered makes no difference: it holds until its
        // player sits down or the desk is closed or opened anew.
        yes = !tx.rows("SELECT 1 FROM private_invites WHERE desk_id = ? AND user_id = ?", {int64_t{deskId}, userId})
                   .empty();
        return false;
    });
    return yes;
}

std::string SocialStore::storedPasswordHash(int32_t deskId) {
    std::string hash;
    store_.transact([&](Tx& tx) {
        const auto rows = tx.rows("SELECT password_hash FROM private_desks WHERE desk_id = ?", {int64_t{deskId}});
        // With no such desk the result stays empty. The hash is returned as stored; comparing it
        // is left to the caller.
        if (!rows.empty()) hash = str(rows[0][0]);
        return false;
    });
    return hash;
}

std::vector<SocialStore::Invitation> SocialStore::takeInvitations(int64_t viewer) {
    std::vector<Invitation> out;
    store_.transact([&](Tx& tx) {
        // The inner joins pass over an invitation whose desk or inviter has no row. The rowid
        // gives the order in which the invitations were made.
        for (const Row& r : tx.rows("SELECT " PERSON_COLUMNS ", d.desk_id, d.host, d.port, d.creator, d.small_blind "
                                    "FROM private_invites i JOIN private_desks d ON d.desk_id = i.desk_id "
                                    "JOIN users u ON u.id = i.from_id WHERE i.user_id = ? AND i.delivered = 0 "
                                    "ORDER BY i.rowid",
                                    {viewer})) {
            // The password hash is not among the columns read, so the desk in an invitation leaves
            // that field at its default.
            Invitation inv;
            inv.from = personAt(r, 0);
            inv.desk.deskId = static_cast<int32_t>(i64(r[4]));
            inv.desk.host = str(r[5]);
            inv.desk.port = static_cast<int32_t>(i64(r[6]));
            inv.desk.creator = i64(r[7]);
            inv.desk.smallBlind = static_cast<int32_t>(i64(r[8]));
            out.push_back(std::move(inv));
        }
        if (out.empty()) return false;
        // Marks only invitations whose desk still has a row, in step with the join above. A
        // delivered row stays in the table, since invitedTo() needs it when the player arrives.
        return tx.exec("UPDATE private_invites SET delivered = 1 WHERE user_id = ? AND delivered = 0 "
                       "AND desk_id IN (SELECT desk_id FROM private_desks)",
                       {viewer});
    });
    return out;
}

std::vector<SocialStore::Room> SocialStore::friendRooms(int64_t viewer) {
    std::vector<Room> out;
    store_.transact([&](Tx& tx) {
        // Keeps the order of the friend list but, unlike friends(), does not move the viewer's
        // on/off cursor, so pending changes are still reported.
        for (Friend& f : friendRows(tx, viewer)) {
            Room room;
            room.who = std::move(f);
            // The id is read from room.who because f has just been moved from. user_id is the key
            // of private_seats, so there is at most one row. The inner count takes in everyone
            // seated at the desk, the friend included, not only the viewer's friends.
            const auto rows = tx.rows("SELECT d.desk_id, d.host, d.port, d.creator, d.small_blind, d.password_hash, "
                                      "(SELECT COUNT(*) FROM private_seats c WHERE c.desk_id = d.desk_id) "
                                      "FROM private_seats s JOIN private_desks d ON d.desk_id = s.desk_id "
                                      "WHERE s.user_id = ?",
                                      {room.who.person.id});
            if (!rows.empty()) {
                const Row& r = rows[0];
                room.inPrivate = true;
                room.desk = {static_cast<int32_t>(i64(r[0])), str(r[1]), static_cast<int32_t>(i64(r[2])), i64(r[3]),
                             static_cast<int32_t>(i64(r[4])), str(r[5])};
                room.players = static_cast<int32_t>(i64(r[6]));
            }
            // Added in either case: a friend without a private seat is still listed, with the desk
            // fields at their defaults.
            out.push_back(std::move(room));
        }
        return false;
    });
    return out;
}

}  // namespace devserver
