#pragma once
// The reference table server: one Asio event loop on its own thread serving
// many connections, each a stream of frames (see Protocol.h). Desks run the
// hold'em rules of HoldemTable; money moves between the account store and the
// desks (buy-in takes it in, leaving and shutdown give the stack back), so the
// money of all accounts plus all stacks and pots stays constant apart from the
// desks' cut (feesTaken). Tournament tables (TOURNAMENTS.md) are the
// exception: their entry is paid once through the tournament store and their
// stacks are tournament chips that never return to an account.
//
// Every request but the keep-alive carries a user id and session id, checked
// against the store once per connection and then kept bound to it in memory
// (until the user's session changes); a wrong pair is answered with the
// session-invalid error and nothing else. A frame that is malformed (length below 4 or above the
// limit, unknown type, payload shorter than its fields) closes that
// connection; the others are served on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class AccountStore;

struct TableServerOptions {
    int botsPerDesk = 0;         // bots seated at a cash desk at most
    int botThinkMs = 1000;
    int botJoinDelayMs = 3000;   // empty seats wait this long before a bot takes one
    int handPauseMs = 6000;      // from the end of a hand (or the first join) to the next deal
    // Added to a bot's think time for the first action of a street, so players
    // see the cards dealt or the bets reach the pot before the bots go on.
    int streetPauseMs = 0;
    int actionTimeoutMs = 0;     // 0: the desk type's own countdown
    int kickAfterTimeouts = 3;   // consecutive time-outs before a player is removed
    int maxHumansPerDesk = 0;    // 0: any seat; otherwise the rest is left to bots
    // Deterministic mode for tests and peers that replay deals: decks and
    // bots follow this seed. Unset (live play), every hand is shuffled from a
    // cryptographic source.
    std::optional<uint64_t> seed;
    // Scripted mode: every hand's deck starts with these cards ("As Kd ...";
    // the seats after the button get their first cards, then their second
    // cards, then the five board cards follow).
    std::string scriptedDeck;
    int32_t defaultDeskType = 10001;  // a join nobody announced goes here
    int32_t maxFrameBytes = 64 * 1024;
    // A hostile or broken client closes only itself: a socket that sends no
    // valid first request in time, more connections than the caps, or more
    // frames a second than allowed is closed with a log line.
    int32_t firstRequestTimeoutMs = 10000;
    int32_t maxConnections = 4096;
    int32_t maxConnectionsPerAddress = 64;
    int32_t maxFramesPerSecond = 100;

    // Table chat: lines per connection within the window; the rest is dropped.
    int chatLinesPerWindow = 5;
    int chatWindowMs = 10'000;
    // Festival drops: one per desk and hand to a human winner, drawn from a
    // cryptographic source; scripted, always the first human winner and the
    // first item in use.
    bool festivalScripted = false;
    int64_t botMoney = 1'000'000'000;

    // Tournament tables (sit-and-go levels, championship; TOURNAMENTS.md).
    // Bots take every free seat of a waiting table this long after a player
    // sat down (negative: never).
    int tournamentBotDelayMs = 5000;
    int tournamentHandsPerLevel = 10;  // hands before the blinds rise
    // How often the loop looks for a championship whose window has ended.
    int championshipCheckMs = 1000;
    // The desks' waits (hand pause, bot thought, action clock, bot join) end
    // by the engine clock's monotonic time, looked at every millisecond,
    // instead of by the real clock: a test that steps a manual clock frame by
    // frame then gets its pauses in frames, whatever the machine's speed.
    bool timersOnEngineClock = false;
};

struct InvitationInfo {
    int32_t deskId = 0;
    int64_t fromUserId = 0;
    int32_t bigBlind = 0;  // an invited player enters without the password
};

class TableServer {
public:
    TableServer(AccountStore& store, TableServerOptions options = {});
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    // Binds (port 0: the OS chooses) and starts the loop thread.
    bool start(const std::string& host, uint16_t port);
    uint16_t port() const;
    const std::string& host() const;
    // Settles open hands (every chip put in goes back), returns every stack to
    // its account, closes all connections and joins the loop thread.
    void stop();

    // The desk type the user's joins are for (the web side's game-server
    // choice tells it). It stands until the next announcement, forgetJoin or
    // the user's logout request: the client joins the same stake again
    // without asking the web side, and that join must land on the same kind
    // of desk. A join nobody announced goes to defaultDeskType.
    void expectJoin(int64_t userId, int32_t deskType);
    // Drops the user's announcement (the web side calls it when the user
    // signs in anew).
    void forgetJoin(int64_t userId);
    // Stands the user up from any desk as their quit would (a hand in play is
    // folded, the stack goes back to the account) and returns when done. The
    // web side calls it before answering the after-desk sync: the client
    // sends its quit over the socket and asks for its money over HTTP at the
    // same moment, and the money must include the stack whichever comes first.
    void leaveDesk(int64_t userId);
    // The desk type and stack of the desk the user sits at, or none.
    struct Sitting {
        int32_t deskType = 0;
        int32_t seats = 0;
        int64_t smallBlind = 0;
        int64_t stack = 0;
    };
    std::optional<Sitting> sittingOf(int64_t userId);
    // Scripted mode: the seat the user takes at the next desk they join.
    void assignSeat(int64_t userId, int seat);

    // Championship test hooks. endChampionship ends the open championship's
    // window now and closes it at once (tables cut short and paid, ranks and
    // rewards, reason 10 to the players seated); false when none is open.
    // closeEndedChampionships runs the periodic check now. Both return when done.
    bool endChampionship();
    void closeEndedChampionships();

    struct Stats {
        int desks = 0;
        int connections = 0;
        int64_t chipsOnTables = 0;  // stacks plus pots
        int64_t feesTaken = 0;
        int64_t handsPlayed = 0;
        int64_t botMoneyCreated = 0;  // money given to bot accounts when they were made
        int64_t actionsRefused = 0;   // chip actions the rules refused (an amount or kind not allowed)
        int64_t chatDropped = 0;      // chat lines not broadcast (bad text, over the rate)
        int64_t giftsRefused = 0;     // gifts not paid (unknown gift, absent target, short money)
        int64_t giftsPaid = 0;        // chips paid for gifts; they leave the game
        int64_t festivalDrops = 0;    // festival items dropped to winners
        int64_t tournamentsFinished = 0;
        int tournamentDesks = 0;      // open tournament tables (their chips are not money)
        int64_t socketWrites = 0;     // writes handed to the sockets (a write holds every frame queued)
    };
    Stats stats();

    // Private desks the user was invited to and that still exist.
    std::vector<InvitationInfo> invitationsFor(int64_t userId);
    // Friend requests made at the desks since the last call: (from, to).
    std::vector<std::pair<int64_t, int64_t>> takeFriendRequests();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
