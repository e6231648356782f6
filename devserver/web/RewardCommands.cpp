// The reward and store commands: the receipt check, the daily login reward,
// bankruptcy protection, promotion packs, the double-chips offer, referral
// and exchange codes, and the batch-load elements that carry their state.
#include <algorithm>
#include <cstdint>
#include <string>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/RewardStore.h"
#include "devserver/store/ShopCatalog.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/SandboxStore.h"
#include "devserver/web/WebServer.h"
#include "devserver/web/WebText.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

// A refused receipt is answered with its code alone, so the client must look at the first entry
// before it reads any later one.
constexpr const char* kTag = "WEB";
constexpr int kBadReceipt = 1;
constexpr int kReceiptOfAnother = 2;
// The limit counts bytes and is inclusive: a code of 64 bytes is passed on, one of 65 is answered
// as unknown without asking the store.
constexpr size_t kMaxCodeBytes = 64;

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }

// The chips below which an account may ask for bankruptcy protection: the
// smallest buy-in of the first normal desk.
int64_t bankruptcyThreshold() {
    // With no such desk in the catalogue the threshold falls to 0, so the null result is never
    // dereferenced.
    const DeskSpec* d = findDesk(10001);
    return d ? d->minBuyIn : 0;
}

// A seat counts only when it names a reachable table, with a host and a positive port; a seat
// without either is treated as not seated.
bool seated(const CommandContext& ctx) {
    const auto s = ctx.server.seatOf(ctx.userId);
    return s && !s->host.empty() && s->port > 0;
}

// Entries are read by position, so the order must hold. The last two are fixed fillers. Both
// loadPackShow and batch element 1 use this one layout.
Json packJson(const RewardStore::Pack& p) { return Json::array({p.chargeId, p.price, p.chips, "", 0}); }

// [user id as text, receipt, signature] -> 11 values: [0, order id, product id,
// chips credited, 0, price in hundredths, transaction id, 0, user id, 0, coins].
Json verifyPurchase(CommandContext& ctx, const Json& args) {
    const std::string receipt = textAt(args, 1);
    const std::string signature = textAt(args, 2);
    const auto r = ReceiptSigner::instance().verify(receipt, signature);
    // The signature is checked before any field of the receipt is used. The signing key lives only
    // as long as the process, so a receipt issued before a restart also ends here.
    if (!r) {
        ENGINE_LOG_WARN(kTag, "receipt of user %lld refused: bad signature", static_cast<long long>(ctx.userId));
        return Json::array({kBadReceipt});
    }
    int64_t claimed = 0;
    // Three ids must agree: the one signed into the receipt, the signed-in user and the first
    // argument. A receipt issued to user 7 and presented by user 8 gives [2]. The null Json stands
    // in for a missing first argument, so args[0] is not read from an empty array.
    if (r->userId != ctx.userId || !readInt64(args.is_array() && !args.empty() ? args[0] : Json(), claimed) ||
        claimed != ctx.userId) {
        ENGINE_LOG_WARN(kTag, "receipt of user %lld presented by user %lld", static_cast<long long>(r->userId),
                        static_cast<long long>(ctx.userId));
        return Json::array({kReceiptOfAnother});
    }
    RewardStore rewards(ctx.store);
    // Only the two ids from the signed receipt are passed on. No price or chip amount is taken
    // from the request.
    const auto c = rewards.creditReceipt(ctx.userId, r->transactionId, r->chargeId);
    if (c.code != RewardStore::kOk) return Json::array({c.code});
    // Raised only after the credit went through, so a refused receipt leaves the flags as they
    // were.
    ctx.store.raiseFlags(ctx.userId, WebServer::kFlagMoney);
    ENGINE_LOG_INFO(kTag, "receipt %s credited %lld chips to user %lld", loggable(r->transactionId).c_str(),
                    static_cast<long long>(c.chips), static_cast<long long>(ctx.userId));
    // The price is widened before the multiplication, so the product is computed in 64 bits: a
    // price of 5 is sent as 500.
    return Json::array({0, c.orderId, r->chargeId, c.chips, 0, int64_t{c.price} * 100, r->transactionId, 0,
                        ctx.userId, 0, c.coins});
}

// Unlike its neighbours this reply has no leading code: a granted claim has two entries, a refused
// one has none.
Json dailyReward(CommandContext& ctx, const Json&) {
    const auto b = RewardStore(ctx.store).claimDaily(ctx.userId);
    // A refused claim answers nothing the client reads.
    if (b.code != RewardStore::kOk) return Json::array();
    return Json::array({b.chips, b.coins});
}

Json bankruptcyProtect(CommandContext& ctx, const Json&) {
    // Threshold and seat are worked out afresh for each claim, then handed to the store, which
    // decides and supplies the code.
    const auto b = RewardStore(ctx.store).claimBankruptcy(ctx.userId, bankruptcyThreshold(), seated(ctx));
    if (b.code != RewardStore::kOk) return Json::array({b.code});
    return Json::array({0, b.chips, b.coins});
}

Json loadPackShow(CommandContext& ctx, const Json& args) {
    int64_t type = 3;
    // The default is set again on failure, so the result does not depend on what a failed read
    // leaves in the variable.
    if (!args.is_array() || args.empty() || !readInt64(args[0], type)) type = 3;
    // Clamping comes before the narrowing cast, so a huge number cannot wrap into a valid type: 9
    // becomes 3 and -5 becomes 1. The reply carries the type of the pack found, which need not be
    // the one asked for.
    const auto p = RewardStore(ctx.store).nextPack(ctx.userId, static_cast<int32_t>(std::clamp<int64_t>(type, 1, 3)));
    return Json::array({p.type, packJson(p)});
}

Json showSuperOffer(CommandContext& ctx, const Json&) {
    return Json::array({RewardStore(ctx.store).openSpecialOffer(ctx.userId)});
}

Json setIntroducer(CommandContext& ctx, const Json& args) {
    const std::string code = textAt(args, 0);
    // An empty code is left for the store to judge here, whereas giftCode refuses it itself.
    if (code.size() > kMaxCodeBytes) return Json::array({RewardStore::kReferralUnknown});
    return Json::array({RewardStore(ctx.store).setIntroducer(ctx.userId, code)});
}

Json giftCode(CommandContext& ctx, const Json& args) {
    const std::string code = textAt(args, 0);
    if (code.empty() || code.size() > kMaxCodeBytes) return Json::array({RewardStore::kCodeUnknown});
    const auto b = RewardStore(ctx.store).redeemGiftCode(ctx.userId, code);
    if (b.code != RewardStore::kOk) return Json::array({b.code});
    return Json::array({0, b.granted, b.chips});
}

}  // namespace

void fillRewardElements(CommandContext& ctx, Json& reply) {
    // The highest position written below is 29, so 30 entries are needed. A shorter reply is left
    // wholly untouched rather than half filled.
    if (!reply.is_array() || reply.size() < 30) return;
    RewardStore rewards(ctx.store);
    // One reading of the clock serves both the expiry test and the time sent to the client, so the
    // two cannot disagree.
    const int64_t now = nowSeconds();
    const int32_t promotion = rewards.promotionType(ctx.userId);
    reply[1] = promotion == 3 ? packJson(rewards.nextPack(ctx.userId, 3)) : Json::array();
    // The end is exclusive: with an end of 1000 the discount is sent at 999 and replaced by an
    // empty array at 1000.
    if (const auto d = rewards.discount(); d && now < d->end)
        reply[2] = Json::array({d->percent, d->start, d->end, d->posterText, now, d->posterValue});
    else
        reply[2] = Json::array();
    const std::string introducer = rewards.introducerOf(ctx.userId);
    // The introducer is wrapped in an array of its own, so having none is shown as [] and not as
    // an empty text.
    reply[7] = Json::array({rewards.referralCode(ctx.userId),
                            introducer.empty() ? Json::array() : Json::array({introducer})});
    reply[8] = rewards.bankruptcyChancesLeft(ctx.userId);
    reply[9] = RewardStore::kBankruptcyChips;
    reply[10] = rewards.packBought(ctx.userId) ? 1 : 0;
    reply[11] = rewards.monthlyCardSecondsLeft(ctx.userId);
    reply[12] = RewardStore::kSpecialOfferSeconds;
    reply[13] = rewards.specialOfferStatus(ctx.userId);
    const auto daily = rewards.dailyState(ctx.userId);
    Json ladder = Json::array();
    for (int64_t v : daily.ladder) ladder.push_back(v);
    reply[20] = Json::array({daily.reward, daily.day, 0, ladder, 1});
    reply[22] = Json::array({RewardStore::kPromotionMin, RewardStore::kPromotionMax, promotion});
    reply[29] = rewards.coinBankruptcy(ctx.userId) ? 1 : 0;
    // syncAfterDesk sends the result of the same missionListsJson, so a change to that layout
    // reaches both replies.
    reply[17] = missionListsJson(ctx);
    reply[26] = collectInfoJson(ctx);
}

void registerRewardCommands(CommandRegistry& r) {
    // The two texts are the names requests use. They may differ from the handler's name, as
    // getDailyReward2 does from dailyReward, so a handler can be renamed but its text cannot.
    r.add("Security.php", "verifyPurchaseTHIOS", verifyPurchase);
    r.add("User.php", "getDailyReward2", dailyReward);
    r.add("User.php", "bankruptcyProtect", bankruptcyProtect);
    r.add("User.php", "loadPackShow", loadPackShow);
    r.add("User.php", "showSuperOffer", showSuperOffer);
    r.add("User.php", "setIntroducer", setIntroducer);
    r.add("Gift.php", "giftcode", giftCode);
    registerMissionCommands(r);
}

}  // namespace devserver
