#pragma once
// Missions and festival collections on the shared database: stored
// definitions, per-account progress (daily missions per UTC day), rewards
// paid once in the transaction that marks them, the festival bag and its
// exchanges. Internally synchronised through the AccountStore; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/store/AccountStore.h"

namespace devserver {

class MissionStore {
public:
    enum Type { kDaily = 1, kEvent = 2, kCommon = 3, kInvite = 4 };
    enum State { kInProgress = 1, kFinished = 2, kRewarded = 4 };
    // What a mission counts.
    enum class Goal { Hands, Wins, WinsWithCategory, ChipsWon, Referrals };
    struct Definition {
        int32_t id = 0;
        int32_t type = kDaily;
        std::string description;
        int64_t reward = 0;
        int32_t rewardType = 1;  // 1 chips, 2 coins
        int64_t total = 1;
        int64_t shareReward = 0;
        Goal goal = Goal::Hands;
        int32_t category = 0;    // WinsWithCategory: at least this hand category
        int64_t expireAt = 0;    // event missions, Unix seconds
        std::string imageUrl;
    };
    struct Progress {
        Definition def;
        int64_t current = 0;
        int32_t state = kInProgress;
    };
    struct Exchange {
        int32_t id = 0;
        int64_t chips = 0;
        std::vector<std::pair<int32_t, int32_t>> need;  // item, count
        bool repeatable = false;
        std::string imageUrl;
    };
    static constexpr int kTradeItemsMissing = 12003;
    static constexpr int kTradeClosed = 12004;

    // Creates the tables and, on an empty database, the built-in missions.
    explicit MissionStore(AccountStore& store);

    void addDefinition(const Definition& d);
    // The account's missions of a type with their progress now (invite
    // missions count the account's referrals).
    std::vector<Progress> missions(int64_t userId, int32_t type, int64_t referrals = 0);
    // One finished hand of one player, counted into every mission it serves.
    void countHand(int64_t userId, bool won, int32_t category, int64_t net);
    struct Claim {
        int code = 1;
        int64_t chips = 0;  // balances after
        int64_t coins = 0;
    };
    // Finished -> rewarded with the credit in one transaction; else code 1.
    Claim claim(int64_t userId, int32_t id, int32_t type, int64_t referrals = 0);
    // The share reward, once per mission and account (per day for daily ones).
    Claim claimShare(int64_t userId, int32_t id, int32_t type);

    // --- festival ---------------------------------------------------------------
    void setFestival(int64_t start, int64_t end, const std::string& titleImage);
    int64_t festivalEnd() const;
    std::string festivalTitle() const;
    void addExchange(const Exchange& e);
    std::vector<Exchange> exchanges() const;
    // The bag grows by one (the table's festival drop).
    void addItem(int64_t userId, int32_t itemId);
    std::vector<std::pair<int32_t, int32_t>> bag(int64_t userId) const;
    struct Trade {
        int code = 1;
        int64_t chips = 0;
        int64_t coins = 0;
        bool keep = false;
    };
    // Inside the festival window: the items and the chips in one transaction.
    Trade trade(int64_t userId, int32_t exchangeId);

private:
    AccountStore& store_;
};

}  // namespace devserver
