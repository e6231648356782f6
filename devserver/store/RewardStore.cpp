/*
 * Pays rewards to accounts and keeps the state that decides whether one is due. Flags and dates
 * live in reward_state, while a payment first claims a unique row in grants through claimKey and
 * then moves chips or coins, all inside one store_.transact callback. Returning false from the
 * callback gives up what it wrote, so a failure halfway leaves neither the grant nor the money;
 * readers return false because they have nothing to keep. Refusal codes sit in locals outside the
 * callback and so survive the rollback.
 */
#include "devserver/store/RewardStore.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "devserver/store/ShopCatalog.h"
#include "devserver/store/TextRules.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";

// The primary key on grants is what stops a second payment, since a kind and key pair can exist
// once. referral_code stays NULL until a code is made, because a UNIQUE column accepts many NULLs
// but not two empty strings. The CHECK holds shop_discount to a single row. The defaults of
// reward_state match those of State, so a missing row and a fresh one read alike.
const char* kRewardSchema = R"SQL(
CREATE TABLE IF NOT EXISTS reward_state (
  user_id INTEGER PRIMARY KEY,
  ladder_day INTEGER NOT NULL DEFAULT 0,
  last_daily INTEGER NOT NULL DEFAULT -1,
  monthly_until INTEGER NOT NULL DEFAULT 0,
  pack_bought INTEGER NOT NULL DEFAULT 0,
  offer_day INTEGER NOT NULL DEFAULT -1,
  offer_opened_at INTEGER NOT NULL DEFAULT 0,
  referral_code TEXT UNIQUE,
  introducer TEXT NOT NULL DEFAULT '',
  coin_bankruptcy INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS grants (
  kind TEXT NOT NULL,
  grant_key TEXT NOT NULL,
  user_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  chips INTEGER NOT NULL,
  coins INTEGER NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (kind, grant_key)
);
CREATE TABLE IF NOT EXISTS gift_codes (
  code TEXT PRIMARY KEY,
  chips INTEGER NOT NULL,
  uses_left INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS gift_code_expiry (
  code TEXT PRIMARY KEY,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS shop_discount (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  percent INTEGER NOT NULL,
  start_at INTEGER NOT NULL,
  end_at INTEGER NOT NULL,
  poster_text TEXT NOT NULL,
  poster_value INTEGER NOT NULL
);
)SQL";

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }
// Rounds down rather than toward zero, so times before 1970 get negative days: -1 gives (-1 -
// 86399) / 86400 = -1, while 86399 gives 0 and 86400 gives 1.
int64_t dayOf(int64_t seconds) { return seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400; }

int64_t i64(const AccountStore::SqlValue& v) {
    const int64_t* p = std::get_if<int64_t>(&v);
    return p ? *p : 0;
}
std::string str(const AccountStore::SqlValue& v) {
    const std::string* p = std::get_if<std::string>(&v);
    return p ? *p : std::string();
}

// Must run before an UPDATE on reward_state, which would otherwise match no row for a new account
// and change nothing without an error. An existing row stays as it is.
void ensureRow(AccountStore::Tx& tx, int64_t userId) {
    tx.exec("INSERT OR IGNORE INTO reward_state (user_id) VALUES (?)", {userId});
}

// One row of reward_state; zeros when the account has none yet.
struct State {
    int64_t ladderDay = 0, lastDaily = -1, monthlyUntil = 0, packBought = 0, offerDay = -1, offerOpenedAt = 0;
    std::string referralCode, introducer;
    int64_t coinBankruptcy = 0;
};

State readState(AccountStore::Tx& tx, int64_t userId) {
    State s;
    const auto rows = tx.rows(
        "SELECT ladder_day, last_daily, monthly_until, pack_bought, offer_day, offer_opened_at, "
        "COALESCE(referral_code, ''), introducer, coin_bankruptcy FROM reward_state WHERE user_id = ?",
        {userId});
    if (rows.empty()) return s;
    const auto& r = rows[0];
    s.ladderDay = i64(r[0]);
    s.lastDaily = i64(r[1]);
    s.monthlyUntil = i64(r[2]);
    s.packBought = i64(r[3]);
    s.offerDay = i64(r[4]);
    s.offerOpenedAt = i64(r[5]);
    s.referralCode = str(r[6]);
    s.introducer = str(r[7]);
    s.coinBankruptcy = i64(r[8]);
    return s;
}

// Inserts the grant's unique row; false when it was granted before.
bool claimKey(AccountStore::Tx& tx, const char* kind, const std::string& key, int64_t userId, int64_t chips,
              int64_t coins) {
    const int64_t now = nowSeconds();
    // OR IGNORE makes a key clash succeed without changing a row, so exec alone cannot reveal a
    // repeat; changes() has to be read before another statement runs. The day is stored because
    // the bankruptcy count filters on it.
    if (!tx.exec("INSERT OR IGNORE INTO grants (kind, grant_key, user_id, day, chips, coins, at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {std::string(kind), key, userId, dayOf(now), chips, coins, now}))
        return false;
    return tx.changes() == 1;
}

bool userExists(AccountStore::Tx& tx, int64_t userId) {
    return !tx.rows("SELECT 1 FROM users WHERE id = ?", {userId}).empty();
}

// Four random bytes become eight hex digits, and the ninth char of the buffer holds the
// terminator. Uniqueness is not checked here; referralCode relies on the UNIQUE column for that.
std::string newCode() {
    unsigned char raw[4];
    randombytes_buf(raw, sizeof raw);
    char hex[9];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    std::string code(hex, 8);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

int32_t statusOf(const State& s, int64_t now) {
    // The running window is tested first so that it can outlast midnight: opened at 23:30 UTC, the
    // offer still gives 2 at 00:15 and turns to 1 at 00:30. Opened at noon, it gives 0 from 13:00
    // until the day ends.
    if (s.offerOpenedAt > 0 && now < s.offerOpenedAt + RewardStore::kSpecialOfferSeconds) return 2;
    return s.offerDay == dayOf(now) ? 0 : 1;
}

// The loop has no break, so the last monthly card in the catalogue sets the share. The division
// drops any remainder, and a card ending exactly now pays nothing.
int64_t monthlyShare(const State& s, int64_t now) {
    const ShopProduct* card = nullptr;
    for (const ShopProduct& p : shopCatalog())
        if (p.kind == ShopProduct::Kind::MonthlyCard) card = &p;
    if (!card || s.monthlyUntil <= now) return 0;
    return card->extra / kMonthlyCardDays;
}

}  // namespace

const int64_t RewardStore::kLadder[RewardStore::kLadderDays] = {1000, 2000, 3000, 5000, 10000};

RewardStore::RewardStore(AccountStore& store) : store_(store) {
    if (!store_.ensureSchema(kRewardSchema)) ENGINE_LOG_ERROR(kTag, "reward tables could not be made");
}

RewardStore::DailyState RewardStore::dailyState(int64_t userId) const {
    DailyState d;
    d.ladder.assign(kLadder, kLadder + kLadderDays);
    store_.transact([&](AccountStore::Tx& tx) {
        const State s = readState(tx, userId);
        const int64_t today = dayOf(nowSeconds());
        if (s.lastDaily == today) {
            d.day = static_cast<int32_t>(std::max<int64_t>(1, s.ladderDay));
            d.reward = 0;
        } else {
            // The same rule as in claimDaily; the two must change together. A claim yesterday at
            // ladder day 3 gives day 4 and 5000, after day 5 the min holds it at 5 and 10000, and
            // an older last claim gives day 1 and 1000.
            d.day = s.lastDaily == today - 1 ? static_cast<int32_t>(std::min<int64_t>(s.ladderDay + 1, kLadderDays)) : 1;
            d.reward = kLadder[d.day - 1];
        }
        return false;  // read only
    });
    return d;
}

RewardStore::Balance RewardStore::claimDaily(int64_t userId) {
    Balance b;
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId)) return false;
        ensureRow(tx, userId);
        const State s = readState(tx, userId);
        const int64_t now = nowSeconds();
        const int64_t today = dayOf(now);
        if (s.lastDaily == today) return false;
        const int64_t day = s.lastDaily == today - 1 ? std::min<int64_t>(s.ladderDay + 1, kLadderDays) : 1;
        const int64_t chips = kLadder[day - 1] + monthlyShare(s, now);
        // The key is account and day, for example 42:20000, so the day stays paid even if
        // last_daily were reset.
        if (!claimKey(tx, "daily", std::to_string(userId) + ":" + std::to_string(today), userId, chips, 0))
            return false;
        if (!tx.moveMoney(userId, chips, "grant:daily")) return false;
        if (!tx.exec("UPDATE reward_state SET ladder_day = ?, last_daily = ? WHERE user_id = ?", {day, today, userId}))
            return false;
        b = {kOk, tx.money(userId), tx.coins(userId), chips};
        return true;
    });
    return b;
}

int32_t RewardStore::bankruptcyChancesLeft(int64_t userId) const {
    int64_t used = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        // No counter is kept: today's grant rows are counted, so the chances renew by themselves
        // when the UTC day changes.
        const auto rows = tx.rows("SELECT COUNT(*) FROM grants WHERE kind = 'bankrupt' AND user_id = ? AND day = ?",
                                  {userId, dayOf(nowSeconds())});
        used = rows.empty() ? 0 : i64(rows[0][0]);
        return false;
    });
    return static_cast<int32_t>(std::max<int64_t>(0, kBankruptcyChancesPerDay - used));
}

bool RewardStore::coinBankruptcy(int64_t userId) const {
    bool on = false;
    store_.transact([&](AccountStore::Tx& tx) {
        on = readState(tx, userId).coinBankruptcy == 1;
        return false;
    });
    return on;
}

void RewardStore::enableCoinBankruptcy(int64_t userId) {
    store_.transact([&](AccountStore::Tx& tx) {
        ensureRow(tx, userId);
        // coin_bankruptcy goes 0 not offered, 1 offered, 2 used. The WHERE clause permits just the
        // step from 0, so a used variant is not offered again.
        return tx.exec("UPDATE reward_state SET coin_bankruptcy = 1 WHERE user_id = ? AND coin_bankruptcy = 0",
                       {userId});
    });
}

// The seat, the account and the balance are checked before the chances, so an account at or above
// the threshold gets kRefused even when its chances are gone too.
RewardStore::Balance RewardStore::claimBankruptcy(int64_t userId, int64_t threshold, bool seated) {
    Balance b;
    if (seated) {
        b.code = kSeated;
        return b;
    }
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId)) return false;
        if (tx.money(userId) >= threshold) return false;
        const int64_t today = dayOf(nowSeconds());
        const auto used =
            tx.rows("SELECT COUNT(*) FROM grants WHERE kind = 'bankrupt' AND user_id = ? AND day = ?", {userId, today});
        const int64_t n = used.empty() ? 0 : i64(used[0][0]);
        if (n >= kBankruptcyChancesPerDay) {
            b.code = kNoChances;
            return false;
        }
        ensureRow(tx, userId);
        const bool coin = readState(tx, userId).coinBankruptcy == 1;
        const int64_t chips = coin ? 0 : kBankruptcyChips;
        const int64_t coins = coin ? 1 : 0;
        // n + 1 numbers the claim within the day: the second one of account 42 on day 20000 is
        // 42:20000:2. Without it the key would allow a single claim a day.
        const std::string key = std::to_string(userId) + ":" + std::to_string(today) + ":" + std::to_string(n + 1);
        if (!claimKey(tx, "bankrupt", key, userId, chips, coins)) return false;
        if (coin) {
            // The coin variant is paid once; afterwards the account gets chips.
            if (!tx.moveCoins(userId, 1, "grant:bankrupt")) return false;
            if (!tx.exec("UPDATE reward_state SET coin_bankruptcy = 2 WHERE user_id = ?", {userId})) return false;
        } else if (!tx.moveMoney(userId, chips, "grant:bankrupt")) {
            return false;
        }
        // The granted field counts chips, so it is 0 for the coin variant.
        b = {kOk, tx.money(userId), tx.coins(userId), chips};
        return true;
    });
    return b;
}

int32_t RewardStore::specialOfferStatus(int64_t userId) const {
    int32_t status = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        status = statusOf(readState(tx, userId), nowSeconds());
        return false;
    });
    return status;
}

int RewardStore::openSpecialOffer(int64_t userId) {
    int code = kRefused;
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId)) return false;
        ensureRow(tx, userId);
        const int64_t now = nowSeconds();
        // Opening needs status 1: with 2 it would restart a running hour, and with 0 today's offer
        // has already been used.
        if (statusOf(readState(tx, userId), now) != 1) return false;
        if (!tx.exec("UPDATE reward_state SET offer_day = ?, offer_opened_at = ? WHERE user_id = ?",
                     {dayOf(now), now, userId}))
            return false;
        code = kOk;
        return true;
    });
    return code;
}

void RewardStore::setDiscount(const std::optional<Discount>& d) {
    store_.transact([&](AccountStore::Tx& tx) {
        // Clearing first lets nullopt end the discount and frees the fixed id 1 for the new row.
        // If the insert fails, the old discount is kept.
        if (!tx.exec("DELETE FROM shop_discount")) return false;
        if (!d) return true;
        return tx.exec(
            "INSERT INTO shop_discount (id, percent, start_at, end_at, poster_text, poster_value) "
            "VALUES (1, ?, ?, ?, ?, ?)",
            {int64_t{d->percent}, d->start, d->end, d->posterText, d->posterValue});
    });
}

// Returns the stored row whatever its window; the caller must compare start and end with the
// current time, as creditReceipt does.
std::optional<RewardStore::Discount> RewardStore::discount() const {
    std::optional<Discount> out;
    store_.transact([&](AccountStore::Tx& tx) {
        const auto rows =
            tx.rows("SELECT percent, start_at, end_at, poster_text, poster_value FROM shop_discount WHERE id = 1");
        if (!rows.empty()) {
            const auto& r = rows[0];
            out = Discount{static_cast<int32_t>(i64(r[0])), i64(r[1]), i64(r[2]), str(r[3]), i64(r[4])};
        }
        return false;
    });
    return out;
}

std::string RewardStore::referralCode(int64_t userId) {
    std::string code;
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId)) return false;
        ensureRow(tx, userId);
        code = readState(tx, userId).referralCode;
        if (!code.empty()) return false;
        // A clash with another account's code (one in four billion) tries again.
        for (int attempt = 0; attempt < 4 && code.empty(); ++attempt) {
            const std::string c = newCode();
            // OR IGNORE skips the update when the code is taken, leaving changes() at 0 and the
            // local code empty, so the loop goes round again. Four failures return an empty
            // string.
            if (tx.exec("UPDATE OR IGNORE reward_state SET referral_code = ? WHERE user_id = ?", {c, userId}) &&
                tx.changes() == 1)
                code = c;
        }
        return !code.empty();
    });
    return code;
}

std::string RewardStore::introducerOf(int64_t userId) const {
    std::string code;
    store_.transact([&](AccountStore::Tx& tx) {
        code = readState(tx, userId).introducer;
        return false;
    });
    return code;
}

int RewardStore::setIntroducer(int64_t userId, const std::string& raw) {
    const std::string code = trimBlanks(raw);
    int result = kReferralUnknown;
    store_.transact([&](AccountStore::Tx& tx) {
        if (code.empty() || !userExists(tx, userId)) return false;
        ensureRow(tx, userId);
        const State self = readState(tx, userId);
        // An account without a code of its own has an empty referralCode, which cannot match
        // because code is non-empty here. This test comes before the one for an earlier
        // introducer, so the own code gives kReferralOwn either way.
        if (code == self.referralCode) {
            result = kReferralOwn;
            return false;
        }
        if (!self.introducer.empty()) {
            result = kReferralAlreadySet;
            return false;
        }
        if (tx.rows("SELECT 1 FROM reward_state WHERE referral_code = ?", {code}).empty()) return false;
        if (!tx.exec("UPDATE reward_state SET introducer = ? WHERE user_id = ? AND introducer = ''", {code, userId}) ||
            tx.changes() != 1)
            return false;
        result = kOk;
        return true;
    });
    return result;
}

int64_t RewardStore::referralsOf(int64_t userId) const {
    int64_t n = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        // An account without a row or a code joins to nothing and counts 0.
        const auto rows = tx.rows(
            "SELECT COUNT(*) FROM reward_state r JOIN reward_state me ON me.user_id = ? "
            "WHERE me.referral_code IS NOT NULL AND r.introducer = me.referral_code",
            {userId});
        n = rows.empty() ? 0 : i64(rows[0][0]);
        return false;
    });
    return n;
}

void RewardStore::addGiftCode(const std::string& code, int64_t chips, int32_t uses, int64_t expiresAt) {
    store_.transact([&](AccountStore::Tx& tx) {
        // Replacing a code resets its chips and uses, but its grant rows stay, so accounts that
        // redeemed it before are still refused.
        if (!tx.exec("INSERT OR REPLACE INTO gift_codes (code, chips, uses_left) VALUES (?, ?, ?)",
                     {code, chips, int64_t{uses}}))
            return false;
        // An expiry left from an earlier call for the same code has to go, or it would still limit
        // the new one.
        if (expiresAt <= 0) return tx.exec("DELETE FROM gift_code_expiry WHERE code = ?", {code});
        return tx.exec("INSERT OR REPLACE INTO gift_code_expiry (code, expires_at) VALUES (?, ?)", {code, expiresAt});
    });
}

RewardStore::Balance RewardStore::redeemGiftCode(int64_t userId, const std::string& code) {
    Balance b;
    b.code = kCodeUnknown;
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId)) return false;
        const auto rows = tx.rows("SELECT chips, uses_left FROM gift_codes WHERE code = ?", {code});
        if (rows.empty()) return false;
        // An expired code answers as an unknown one.
        const auto expiry = tx.rows("SELECT expires_at FROM gift_code_expiry WHERE code = ?", {code});
        if (!expiry.empty() && i64(expiry[0][0]) <= nowSeconds()) return false;
        const int64_t chips = i64(rows[0][0]);
        // The code is known from here on, so the refusals below answer kCodeUsed, whether its uses
        // ran out or this account redeemed it before.
        b.code = kCodeUsed;
        if (i64(rows[0][1]) <= 0) return false;
        if (!claimKey(tx, "giftcode", code + ":" + std::to_string(userId), userId, chips, 0)) return false;
        // The grant row limits an account to one redemption and uses_left limits the total. The
        // WHERE guard keeps the count from going below 0, and a miss undoes the grant row as well.
        if (!tx.exec("UPDATE gift_codes SET uses_left = uses_left - 1 WHERE code = ? AND uses_left > 0", {code}) ||
            tx.changes() != 1)
            return false;
        if (!tx.moveMoney(userId, chips, "grant:giftcode")) return false;
        b = {kOk, tx.money(userId), tx.coins(userId), chips};
        return true;
    });
    return b;
}

bool RewardStore::packBought(int64_t userId) const {
    bool bought = false;
    store_.transact([&](AccountStore::Tx& tx) {
        bought = readState(tx, userId).packBought != 0;
        return false;
    });
    return bought;
}

int64_t RewardStore::monthlyCardSecondsLeft(int64_t userId) const {
    int64_t left = 0;
    store_.transact([&](AccountStore::Tx& tx) {
        left = std::max<int64_t>(0, readState(tx, userId).monthlyUntil - nowSeconds());
        return false;
    });
    return left;
}

int32_t RewardStore::promotionType(int64_t userId) const {
    if (monthlyCardSecondsLeft(userId) <= 0) return 1;
    return packBought(userId) ? 3 : 2;
}

RewardStore::Pack RewardStore::nextPack(int64_t userId, int32_t type) const {
    const bool monthly = monthlyCardSecondsLeft(userId) > 0;
    const bool pack = packBought(userId);
    int32_t t = std::clamp(type, 1, 3);
    // These two steps cascade, so their order matters: with a card running and the pack bought, a
    // request for 1 moves to 2 and then to 3.
    if (t == 1 && monthly) t = 2;
    if (t == 2 && pack) t = 3;
    Pack out;
    out.type = t;
    for (const ShopProduct& p : shopCatalog()) {
        // The first catalogue match wins. Without one, the result has its type but an empty
        // chargeId and zero price and chips.
        const bool match = (t == 1 && p.kind == ShopProduct::Kind::MonthlyCard) ||
                           (t == 2 && p.kind == ShopProduct::Kind::StarterPack) ||
                           (t == 3 && p.kind == ShopProduct::Kind::Chips);
        if (match) {
            out.chargeId = p.chargeId;
            out.price = p.price;
            out.chips = p.chips;
            break;
        }
    }
    return out;
}

RewardStore::Credit RewardStore::creditReceipt(int64_t userId, const std::string& transactionId,
                                               const std::string& chargeId) {
    Credit c;
    ChargeVariant variant = ChargeVariant::Normal;
    const ShopProduct* product = findProduct(chargeId, &variant);
    if (!product) {
        c.code = kReceiptUnknownProduct;
        return c;
    }
    // discount() opens a transaction of its own, so it is read before this one starts.
    const std::optional<Discount> disc = discount();
    store_.transact([&](AccountStore::Tx& tx) {
        if (!userExists(tx, userId) || transactionId.empty()) return false;
        ensureRow(tx, userId);
        const State s = readState(tx, userId);
        const int64_t now = nowSeconds();
        int64_t chips = 0, coins = 0;
        switch (product->kind) {
            case ShopProduct::Kind::Chips:
                chips = product->chips;
                // 100000 chips at 20 percent become 120000. The product is taken before the
                // division, as 20 / 100 alone would be 0. Outside the window the plain amount is
                // paid.
                if (variant == ChargeVariant::Extra && disc && disc->start <= now && now < disc->end)
                    chips += product->chips * disc->percent / 100;
                // Doubling needs the hour started by openSpecialOffer to be running when the
                // receipt is credited; otherwise the plain amount is paid.
                if (variant == ChargeVariant::Special && statusOf(s, now) == 2) chips = product->chips * 2;
                break;
            case ShopProduct::Kind::MonthlyCard:
                chips = product->chips;
                break;
            case ShopProduct::Kind::StarterPack:
                if (s.packBought) {
                    c.code = kPackBought;
                    return false;
                }
                chips = product->chips;
                break;
            case ShopProduct::Kind::Coins:
                // For coin products the chips field holds the coin count and extra is added to it.
                coins = product->chips + product->extra;
                break;
        }
        // The key is the transaction id without the account, so one receipt cannot be credited to
        // two accounts.
        if (!claimKey(tx, "purchase", transactionId, userId, chips, coins)) {
            c.code = kReceiptSeen;
            return false;
        }
        if (chips > 0 && !tx.moveMoney(userId, chips, "grant:purchase")) return false;
        if (coins > 0 && !tx.moveCoins(userId, coins, "grant:purchase")) return false;
        if (product->kind == ShopProduct::Kind::MonthlyCard) {
            // Buying early extends the card: with 5 days left, the new end is 5 + kMonthlyCardDays
            // days away. An expired or missing card counts from now.
            const int64_t until = std::max(now, s.monthlyUntil) + kMonthlyCardDays * 86400;
            if (!tx.exec("UPDATE reward_state SET monthly_until = ? WHERE user_id = ?", {until, userId})) return false;
        }
        if (product->kind == ShopProduct::Kind::StarterPack &&
            !tx.exec("UPDATE reward_state SET pack_bought = 1 WHERE user_id = ?", {userId}))
            return false;
        if (!tx.exec("UPDATE users SET purchased = 1 WHERE id = ?", {userId})) return false;
        // Eight random bytes give 16 hex digits and a terminator, so the order id is vp plus 16
        // digits. It is returned to the caller but not stored here.
        unsigned char raw[8];
        randombytes_buf(raw, sizeof raw);
        char hex[17];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        c = {kOk, std::string("vp") + hex, chips, tx.coins(userId), tx.money(userId), product->price};
        return true;
    });
    return c;
}

}  // namespace devserver
