#pragma once
// Tournaments on the shared database: sit-and-go entries, places and prizes,
// and the scheduled championship with its tickets, points and rewards.
//
// Money moves only here and only in transactions that also write the row
// that explains it: an entry debits buy-in + fee ("sng_entry"), a place pays
// its prize ("sng_prize"), an entry that never played is refunded
// ("sng_refund"), a ticket is paid ("championship_ticket") and a reward is
// credited once ("championship_reward"). Table stacks of a tournament are its
// own chips and never touch an account. Per tournament: entries paid =
// prizes + refunds + fees kept.
//
// Times are Unix seconds of engine::clock(). Internally synchronised through
// the AccountStore; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/store/AccountStore.h"

namespace devserver {

// One reward band of a championship: ranks first..last (0-based) get chips.
struct RewardBand {
    int32_t first = 0;
    int32_t last = 0;
    int64_t chips = 0;
};

struct ChampionshipTerms {
    int64_t id = 0;  // set by the store
    int64_t start = 0;
    int64_t end = 0;
    int32_t deskType = 13001;
    int64_t buyIn = 1'000;
    int64_t fee = 100;
    std::vector<int32_t> scores{100, 60, 30, 20, 10, 5, 3, 2, 1};  // points for places 1, 2, ...
    std::vector<RewardBand> rewards{{0, 0, 50'000}, {1, 2, 20'000}, {3, 9, 5'000}};
    int64_t ticketSeconds = 3600;
    int64_t ticketPrice = 2'000;
    int32_t ticketMax = 3;
    std::string poster;  // picture address; empty: no poster
    int64_t posterAt = 0;
    int32_t posterPriority = 1;
    bool counted = false;
};

class TournamentStore {
public:
    // Ticket purchase codes.
    static constexpr int kOk = 0;
    static constexpr int kNoMoney = 1;
    static constexpr int kTicketValid = 1102;
    static constexpr int kTicketLimit = 1103;
    static constexpr int kWrongTime = 30006;

    // The store must outlive this object. Creates the tournament tables.
    explicit TournamentStore(AccountStore& store);

    // ---- sit-and-go tables --------------------------------------------------
    // A new tournament; 0 when it cannot be written.
    int64_t openTournament(int32_t deskType, int64_t championshipId, int64_t buyIn, int64_t fee);
    // Debits buy-in + fee and writes the entry, in one transaction. False
    // (nothing moves) when the money is short or the user already entered.
    bool enter(int64_t tournamentId, int64_t userId);
    // Gives an entry that has no place back its buy-in + fee (left before the
    // start, the table stopped before it was full). False when none is open.
    bool refundEntry(int64_t tournamentId, int64_t userId);
    // Writes the place, pays its prize and adds the championship points (not
    // to bots, not once the championship is counted), in one transaction.
    // False (nothing written) when the entry is not open.
    bool place(int64_t tournamentId, int64_t userId, int32_t place, int64_t prize);
    // Marks the tournament done and keeps what no prize or refund took as fees.
    bool finish(int64_t tournamentId);
    // After a crash: every entry without a place is refunded and its
    // tournament closed. Returns the chips refunded.
    int64_t refundOpenEntries();

    struct Audit {
        int entries = 0;
        int64_t paidIn = 0;
        int64_t prizes = 0;
        int64_t refunds = 0;
        int64_t feesKept = 0;
        bool finished = false;
        std::vector<int32_t> places;  // of the placed entries, ascending
    };
    Audit audit(int64_t tournamentId) const;
    std::vector<int64_t> tournamentIds() const;

    // ---- championship --------------------------------------------------------
    // Stores a new championship; returns its id (0 on failure).
    int64_t putChampionship(const ChampionshipTerms& terms);
    // A new championship with the default terms starting at `start` and lasting `seconds`.
    int64_t scheduleChampionship(int64_t start, int64_t seconds);
    // Moves the window of a stored championship (test hook: end it now).
    bool setWindow(int64_t championshipId, int64_t start, int64_t end);
    std::optional<ChampionshipTerms> championship(int64_t championshipId) const;
    // The one open at `now`, else the next to come, else the last one over.
    std::optional<ChampionshipTerms> shownChampionship(int64_t now) const;
    // The one open at `now`, else the last one that started.
    std::optional<ChampionshipTerms> resultChampionship(int64_t now) const;
    // The one open at `now`.
    std::optional<ChampionshipTerms> openChampionship(int64_t now) const;
    // Ended and not counted yet.
    std::vector<int64_t> championshipsToClose(int64_t now) const;

    struct TicketReply {
        int code = kNoMoney;
        int64_t money = 0;        // after paying (kOk)
        int32_t ticketsLeft = 0;  // kOk
        int64_t secondsLeft = 0;  // kTicketValid
    };
    // One transaction: window, valid ticket, limit, money, then debit and store.
    TicketReply buyTicket(int64_t userId, int64_t now);
    // Seconds left on the user's newest ticket for the championship (0 none).
    int64_t ticketSecondsLeft(int64_t championshipId, int64_t userId, int64_t now) const;
    int32_t ticketsLeft(int64_t championshipId, int64_t userId) const;

    // Ranks the points (more first; equal points: who reached them first),
    // pays the rewards and marks the championship counted, all in one
    // transaction and only once. False when it was counted already or is
    // still open.
    bool closeChampionship(int64_t championshipId, int64_t now);

    struct Ranked {
        int64_t userId = 0;
        std::string name;
        std::string icon;
        std::string facebookId;
        int32_t rank = 0;
        int32_t points = 0;
        int64_t reward = 0;
    };
    // Everyone with points, best first (at most `limit`).
    std::vector<Ranked> ranking(int64_t championshipId, size_t limit = 100) const;
    struct UserResult {
        int32_t rank = -1;
        int32_t points = 0;
        bool counted = false;
        int64_t reward = 0;  // not announced before; announced by this call
        int64_t money = 0;   // the account after the reward (with a reward only)
    };
    // The user's standing; an unannounced reward is marked announced here.
    UserResult takeUserResult(int64_t championshipId, int64_t userId);

    // The reward band's chips for a 0-based rank (0 outside every band).
    static int64_t rewardFor(const std::vector<RewardBand>& bands, int32_t rank);

private:
    AccountStore& store_;
};

}  // namespace devserver
