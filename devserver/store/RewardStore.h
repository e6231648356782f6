#pragma once
// The reward side of an account on the shared database: the daily login
// ladder and the monthly card's daily share, bankruptcy protection, the
// double-chips offer, referral and exchange codes, promotion packs, and the
// crediting of verified store receipts.
//
// Every grant is one transaction that moves the money (logged with a reason
// starting "grant:") and inserts a row keyed uniquely per grant, so a grant
// can never be paid twice. Days are UTC days of engine::clock().
// Internally synchronised through the AccountStore; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/store/AccountStore.h"

namespace devserver {

class RewardStore {
public:
    // Daily ladder (day 1 to 5; a missed day starts over at 1).
    static constexpr int kLadderDays = 5;
    static const int64_t kLadder[kLadderDays];
    static constexpr int kBankruptcyChancesPerDay = 3;
    static constexpr int64_t kBankruptcyChips = 5000;
    static constexpr int64_t kSpecialOfferSeconds = 3600;
    // Chip totals at which the client asks for a new promotion pack.
    static constexpr int64_t kPromotionMin = 5000;
    static constexpr int64_t kPromotionMax = 1000000;

    // Result codes.
    static constexpr int kOk = 0;
    static constexpr int kRefused = 1;  // not due: claimed, not bankrupt, not offered, ...
    static constexpr int kSeated = 2;
    static constexpr int kNoChances = 3;
    static constexpr int kCodeUnknown = 1201;
    static constexpr int kCodeUsed = 1202;
    static constexpr int kReferralUnknown = 1;
    static constexpr int kReferralOwn = 2;
    static constexpr int kReferralAlreadySet = 3;
    static constexpr int kReceiptSeen = 4;
    static constexpr int kReceiptUnknownProduct = 5;
    static constexpr int kPackBought = 6;

    // The store must outlive this object. Creates the reward tables.
    explicit RewardStore(AccountStore& store);

    // --- daily login reward ---------------------------------------------------
    struct DailyState {
        int64_t reward = 0;  // what a claim today pays (0 once claimed)
        int32_t day = 1;     // the ladder day a claim today counts as
        std::vector<int64_t> ladder;
    };
    DailyState dailyState(int64_t userId) const;
    struct Balance {
        int code = kRefused;
        int64_t chips = 0;  // balances after the grant
        int64_t coins = 0;
        int64_t granted = 0;
    };
    // Pays today's ladder step plus the monthly card's daily share; once a day.
    Balance claimDaily(int64_t userId);

    // --- bankruptcy protection -----------------------------------------------
    int32_t bankruptcyChancesLeft(int64_t userId) const;
    bool coinBankruptcy(int64_t userId) const;
    // Offers the one-coin variant to an account (once it is used it is gone).
    void enableCoinBankruptcy(int64_t userId);
    // Below `threshold` chips, at no desk, within today's chances.
    Balance claimBankruptcy(int64_t userId, int64_t threshold, bool seated);

    // --- double-chips offer ----------------------------------------------------
    // 0 none, 1 offered (not yet opened today), 2 running.
    int32_t specialOfferStatus(int64_t userId) const;
    // Opens the offered window; kOk once, kRefused otherwise.
    int openSpecialOffer(int64_t userId);

    // --- chip discount (server-wide) -------------------------------------------
    struct Discount {
        int32_t percent = 0;
        int64_t start = 0;  // Unix seconds, start <= now < end
        int64_t end = 0;
        std::string posterText;
        int64_t posterValue = 0;
    };
    void setDiscount(const std::optional<Discount>& discount);
    std::optional<Discount> discount() const;

    // --- referral and exchange codes --------------------------------------------
    // The account's own code, made on first use.
    std::string referralCode(int64_t userId);
    std::string introducerOf(int64_t userId) const;
    int setIntroducer(int64_t userId, const std::string& code);
    // Accounts that named `userId`'s code.
    int64_t referralsOf(int64_t userId) const;
    // expiresAt: Unix seconds from which the code is refused as unknown; 0 never.
    void addGiftCode(const std::string& code, int64_t chips, int32_t uses, int64_t expiresAt = 0);
    Balance redeemGiftCode(int64_t userId, const std::string& code);

    // --- shop state and promotion packs ---------------------------------------
    bool packBought(int64_t userId) const;
    int64_t monthlyCardSecondsLeft(int64_t userId) const;
    // 1 monthly card, 2 starter pack, 3 daily offer: the next pack to offer.
    int32_t promotionType(int64_t userId) const;
    // The next pack of `type`, or of a later type when that one is not for sale.
    struct Pack {
        int32_t type = 3;
        std::string chargeId;
        int32_t price = 0;
        int64_t chips = 0;
    };
    Pack nextPack(int64_t userId, int32_t type) const;

    // --- verified store receipts ------------------------------------------------
    struct Credit {
        int code = kRefused;
        std::string orderId;
        int64_t chips = 0;   // chips credited
        int64_t coins = 0;   // coin balance after
        int64_t money = 0;   // chip balance after
        int32_t price = 0;
    };
    // Credits a verified receipt once per transaction id, from the catalogue.
    Credit creditReceipt(int64_t userId, const std::string& transactionId, const std::string& chargeId);

private:
    AccountStore& store_;
};

}  // namespace devserver
