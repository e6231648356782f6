// Tournament tables on the real table server over loopback, with bots, a
// blocking wire client written here and the real database: entries, blinds,
// places and their order on the wire, cut-short tables, the championship's
// close, and the money of every account against the money log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/table/TableServer.h"
#include "devserver/table/TournamentDesk.h"
#include "engine/Clock.h"

using namespace devserver;

namespace {

// Limit for one wait on the socket, not for a whole test: the time starts again with each poll, so
// a long tournament may run past it as long as frames keep coming.
constexpr int kWaitMs = 20000;
// Message types the client sends; the ones below are types it reads from the server.
constexpr int32_t kJoin = 80000, kQuit = 50000, kBuyin = 16000;
constexpr int32_t kDeskInfo = 40002, kWinInfo = 60002, kRefresh = 24003, kSngResult = 26002, kQuitAnswer = 50003,
                  kError = 990001, kJoinAnswer = 80001;

// One message from the server. The payload leaves out the length and the type, so offsets into it
// start right after those eight bytes.
struct Frame {
    int32_t type = 0;
    std::vector<uint8_t> p;
    // Reads a big-endian number at a byte offset. The narrowing casts restore the sign for widths
    // 4 and 1, so four bytes of FF give -1. A frame that is too short throws from the vector's
    // bounds check instead of yielding a made-up value.
    int64_t at(size_t pos, int width) const {
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v = (v << 8) | p.at(pos + static_cast<size_t>(i));
        if (width == 4) return static_cast<int32_t>(v);
        if (width == 1) return static_cast<int8_t>(v);
        return static_cast<int64_t>(v);
    }
};

// One player's socket: requests with its user header, frames read in order.
class Wire {
public:
    // Connects at once and owns the socket until destruction. The tests hold it by unique_ptr and
    // hand it on by reference, so the descriptor has one owner and is closed once.
    Wire(uint16_t port, int64_t uid, int64_t session) : uid_(uid), session_(session) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Without this option the small requests could be held back by the kernel to be merged
        // with later ones.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Wire() { ::close(fd_); }

    // Sends length, type, user id, session and then the request's own bytes. The length counts the
    // type and what follows but not itself: a join has 8 bytes of its own, so the length is 28 and
    // 32 bytes go out.
    void request(int32_t type, const std::vector<uint8_t>& rest = {}) {
        std::vector<uint8_t> body;
        put(body, uid_, 8);
        put(body, session_, 8);
        body.insert(body.end(), rest.begin(), rest.end());
        std::vector<uint8_t> f;
        put(f, static_cast<int64_t>(4 + body.size()), 4);
        put(f, type, 4);
        f.insert(f.end(), body.begin(), body.end());
        // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion; otherwise
        // SIGPIPE would end the whole test program.
        ASSERT_EQ(::send(fd_, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
    }
    void join(int64_t money) {
        std::vector<uint8_t> m;
        put(m, money, 8);
        request(kJoin, m);
    }
    void quit() { request(kQuit, std::vector<uint8_t>(8, 0)); }

    // Returns the next whole frame, or nothing on a timeout, an error or a closed connection. The
    // buffer is looked at before the socket, because one read may bring several frames or just
    // part of one, and what is left over stays for the next call.
    std::optional<Frame> next() {
        for (;;) {
            if (buf_.size() >= 8) {
                const size_t len = static_cast<size_t>((uint32_t{buf_[0]} << 24) | (uint32_t{buf_[1]} << 16) | (uint32_t{buf_[2]} << 8) | buf_[3]);
                // The length does not include its own four bytes. A length of 12 means 16 bytes in
                // the buffer, of which the last 8 are payload.
                if (buf_.size() >= 4 + len) {
                    Frame f;
                    f.type = static_cast<int32_t>((uint32_t{buf_[4]} << 24) | (uint32_t{buf_[5]} << 16) | (uint32_t{buf_[6]} << 8) | buf_[7]);
                    f.p.assign(buf_.begin() + 8, buf_.begin() + static_cast<std::ptrdiff_t>(4 + len));
                    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(4 + len));
                    return f;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kWaitMs) <= 0) return std::nullopt;
            uint8_t tmp[8192];
            const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
            if (n <= 0) return std::nullopt;
            buf_.insert(buf_.end(), tmp, tmp + n);
        }
    }
    // Frames up to and including the first of `type` (none when it never came).
    std::vector<Frame> until(int32_t type) {
        // Frames ahead of the match are used up too, so a test that needs them later must keep the
        // returned vector. A miss is recorded without ending the test.
        std::vector<Frame> seen;
        while (auto f = next()) {
            seen.push_back(*f);
            if (f->type == type) return seen;
        }
        ADD_FAILURE() << "no frame " << type;
        return seen;
    }

private:
    static void put(std::vector<uint8_t>& out, int64_t v, int width) {
        // The shift is done on the unsigned value, highest byte first, so negative numbers are
        // written as their two's complement bytes.
        for (int s = (width - 1) * 8; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> s));
    }
    int fd_ = -1;
    int64_t uid_, session_;
    std::vector<uint8_t> buf_;
};

class TournamentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store lives in memory and is new for each test, so accounts and tournament ids do
        // not carry over.
        store_ = AccountStore::open(":memory:");
        ASSERT_TRUE(store_);
        tours_ = std::make_unique<TournamentStore>(*store_);
    }
    void TearDown() override {
        // Some tests stop and drop the server themselves, which leaves nothing to do here.
        if (server_) server_->stop();
    }
    // Starts a server with no thinking time and no pauses, so a tournament plays out fast. The bot
    // delay decides how long a table waits for people: 0 fills it at once, while a long delay
    // keeps it from starting during the test.
    void startServer(uint64_t seed = 7, int botDelayMs = 0, int championshipCheckMs = 0) {
        TableServerOptions o;
        o.botThinkMs = 0;
        o.handPauseMs = 0;
        o.actionTimeoutMs = 5;  // the people here never act: they time out at once
        o.tournamentBotDelayMs = botDelayMs;
        o.championshipCheckMs = championshipCheckMs;  // 0: closed by the test hook only
        o.tournamentHandsPerLevel = 1;
        o.seed = seed;
        server_ = std::make_unique<TableServer>(*store_, o);
        // Port 0 lets the system choose a free port, which wire() then asks the server for.
        ASSERT_TRUE(server_->start("127.0.0.1", 0));
    }
    struct Person {
        int64_t id;
        int64_t session;
    };
    // Guests are looked up by device name, so people within one test need different names to be
    // different accounts.
    Person person(const std::string& device, int64_t money = 100'000) {
        const auto u = store_->findOrCreateGuest(device, money);
        return {u.id, store_->startSession(u.id)};
    }
    // Frames until the first hand of the table is dealt.
    void untilStarted(Wire& w) {
        // The first byte of a desk state is 1 once the table plays. The frames read on the way are
        // dropped, so nothing sent before the start can be waited for afterwards.
        while (auto f = w.next())
            if (f->type == kDeskInfo && f->at(0, 1) == 1) return;
        ADD_FAILURE() << "the table never started";
    }
    std::unique_ptr<Wire> wire(const Person& p) { return std::make_unique<Wire>(server_->port(), p.id, p.session); }
    // Wall time in seconds, the unit the ticket and championship calls are given here.
    int64_t now() const { return engine::clock().wallMillis() / 1000; }

    // Every account's money is what its log says it got, and the chips of
    // the tournaments balance: paid in = prizes + refunds + fees kept.
    void expectConserved(const std::vector<int64_t>& users) {
        // Checks the money twice, from the tournaments' audits and from the account logs, and then
        // compares the totals. The caller must name each person who entered, or the account side
        // comes out short. Nine entries of 1100 give 9900 paid in, which must equal 9000 in prizes
        // plus 900 in fees.
        int64_t fees = 0, paid = 0, prizes = 0, refunds = 0;
        for (int64_t t : tours_->tournamentIds()) {
            const auto a = tours_->audit(t);
            EXPECT_EQ(a.paidIn, a.prizes + a.refunds + a.feesKept) << "tournament " << t;
            fees += a.feesKept;
            paid += a.paidIn;
            prizes += a.prizes;
            refunds += a.refunds;
        }
        int64_t entries = 0, won = 0, back = 0;
        std::vector<int64_t> everyone = users;
        // Bots pay entries and win prizes from accounts of their own, so the sums do not balance
        // without them.
        for (int64_t b : store_->bots()) everyone.push_back(b);
        for (int64_t u : everyone) {
            EXPECT_EQ(store_->money(u), store_->loggedMoney(u, "")) << "user " << u;
            EXPECT_EQ(store_->loggedMoney(u, "desk_"), 0) << "tournament chips never pass through a cash desk";
            // Entries are logged as negative amounts; subtracting makes the total comparable with
            // what was paid in.
            entries -= store_->loggedMoney(u, "sng_entry");
            won += store_->loggedMoney(u, "sng_prize");
            back += store_->loggedMoney(u, "sng_refund");
        }
        EXPECT_EQ(entries, paid);
        EXPECT_EQ(won, prizes);
        EXPECT_EQ(back, refunds);
        EXPECT_EQ(entries, won + back + fees);
    }

    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<TournamentStore> tours_;
    std::unique_ptr<TableServer> server_;
};

}  // namespace

TEST_F(TournamentServerTest, ASitAndGoFillsWithBotsPlaysOutAndPaysEachPlaceOnce) {
    startServer();
    const Person p = person("sng");
    // The join request carries an amount but no desk type, so the server has to be told beforehand
    // which kind of table this user is heading for.
    server_->expectJoin(p.id, kFirstSitAndGoType);
    auto w = wire(p);
    w->join(1100);
    auto first = w->until(kJoinAnswer);
    EXPECT_EQ(first.back().at(0, 8), 1100) << "buy-in + fee taken";
    EXPECT_EQ(store_->money(p.id), 100'000 - 1100);

    // Blinds rise every hand; the first three hands start at 10, 15, 20.
    std::vector<int64_t> blinds;
    int32_t lastHand = -1;
    std::vector<Frame> frames;
    bool placed = false, refreshSeen = false;
    int32_t place = 0, bonus = -1;
    while (auto f = w->next()) {
        frames.push_back(*f);
        // A hand sends more than one desk state, so a blind is noted just when the hand number at
        // offset 5 changes. The small blind is at offset 21 and the number of seated players at
        // offset 61.
        if (f->type == kDeskInfo && f->at(0, 1) == 1 && f->at(5, 4) != lastHand) {
            lastHand = static_cast<int32_t>(f->at(5, 4));
            if (blinds.empty()) {
                EXPECT_EQ(f->at(61, 1), 9) << "the first hand waits for a full table";
            }
            if (blinds.size() < 3) blinds.push_back(f->at(21, 4));
        }
        if (f->type == kSngResult && !placed) {
            placed = true;
            place = static_cast<int32_t>(f->at(0, 4));
            bonus = static_cast<int32_t>(f->at(4, 4));
            // Right after that hand's win records, before its profiles.
            ASSERT_GE(frames.size(), 2u);
            // The result itself is already the last element, so the search starts one before it.
            size_t i = frames.size() - 2;
            while (i > 0 && frames[i].type == kSngResult) --i;
            EXPECT_EQ(frames[i].type, kWinInfo);
        }
        // Once the player is placed a prize may be in the account, and the difference below would
        // no longer be the stack.
        if (f->type == kRefresh && !placed && !refreshSeen) {
            // Profile money = account + stack: the stack is not in the account.
            for (size_t n = 0, pos = 1; n < static_cast<size_t>(f->at(0, 1)); ++n, pos += 52) {
                if (f->at(pos, 8) != p.id) continue;
                refreshSeen = true;
                const int64_t stack = f->at(pos + 9, 8) - store_->money(p.id);
                EXPECT_GT(stack, 0);
                // Nine starting stacks of 1500 are all the chips in play, so no stack can exceed
                // 13,500.
                EXPECT_LE(stack, 9 * 1500);
            }
        }
        if (f->type == kQuitAnswer) break;
    }
    EXPECT_TRUE(refreshSeen);
    EXPECT_EQ(blinds, (std::vector<int64_t>{10, 15, 20}));
    ASSERT_TRUE(placed);
    ASSERT_FALSE(frames.empty());
    // The loop also ends on a timeout or a closed connection; this tells those from a proper
    // finish.
    EXPECT_EQ(frames.back().type, kQuitAnswer);
    EXPECT_EQ(frames.back().at(0, 4), 1) << "the desk removes the rest with reason 1";
    EXPECT_EQ(frames.back().at(4, 8), store_->money(p.id));

    const auto ids = tours_->tournamentIds();
    ASSERT_EQ(ids.size(), 1u);
    const auto a = tours_->audit(ids[0]);
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.paidIn, 9 * 1100);
    EXPECT_EQ(a.prizes, 9000);
    // The prize shown on the wire must match the rule. Second place, for example, gets 2700 and
    // ends with 101,600 in the account, while places from the fourth down get 0.
    EXPECT_EQ(bonus, TournamentDesk::prizeFor(place, 1000, 9));
    EXPECT_EQ(store_->money(p.id), 100'000 - 1100 + bonus);
    expectConserved({p.id});
}

TEST_F(TournamentServerTest, NoRebuyAndLeavingBeforeTheStartRefundsTheEntryAndClosesAnEmptyTable) {
    // Bots wait a minute, so the table is still filling when the player leaves. Once it had
    // started there would be no refund.
    startServer(7, 60'000);
    const Person p = person("early");
    server_->expectJoin(p.id, kFirstSitAndGoType + 1);
    auto w = wire(p);
    w->join(5500);
    w->until(kJoinAnswer);
    EXPECT_EQ(store_->money(p.id), 100'000 - 5500);
    EXPECT_EQ(server_->stats().tournamentDesks, 1);
    w->request(kBuyin, {0, 0, 0, 0, 0, 0, 0x03, 0xE8});  // 1000 more chips: no re-buys
    EXPECT_EQ(w->until(kError).back().at(0, 4), 50001);
    EXPECT_EQ(store_->money(p.id), 100'000 - 5500);
    w->quit();
    const auto answer = w->until(kQuitAnswer).back();
    EXPECT_EQ(answer.at(0, 4), 0);
    EXPECT_EQ(answer.at(4, 8), 100'000) << "refunded in the quit answer";
    EXPECT_EQ(store_->money(p.id), 100'000);
    // The player was alone at the table, so leaving must remove the desk as well.
    EXPECT_EQ(server_->stats().tournamentDesks, 0);
    EXPECT_EQ(store_->loggedMoney(p.id, "sng_refund"), 5500);
}

TEST_F(TournamentServerTest, AJoinBelowTheEntryOrWithoutTheMoneyIsRefused) {
    startServer(7, 60'000);
    // One chip short of the entry of 1100, so the second join below fails on the account and not
    // on the amount offered.
    const Person p = person("short", 1099);
    server_->expectJoin(p.id, kFirstSitAndGoType);
    auto w = wire(p);
    w->join(1000);  // the buy-in without the fee
    EXPECT_EQ(w->until(kError).back().at(0, 4), 50001);
    w->join(1100);
    EXPECT_EQ(w->until(kError).back().at(0, 4), 50001) << "1099 chips cannot pay 1100";
    EXPECT_EQ(store_->money(p.id), 1099);
}

TEST_F(TournamentServerTest, StopCutsTheTournamentShortAndPaysByStack) {
    startServer();
    const Person p = person("stop");
    server_->expectJoin(p.id, kFirstSitAndGoType);
    auto w = wire(p);
    w->join(1100);
    // The test expects nine places and the full prizes, so the table must be full and playing
    // before the stop.
    untilStarted(*w);
    server_->stop();  // the sockets close with it: the places are in the store
    server_.reset();
    const auto ids = tours_->tournamentIds();
    ASSERT_EQ(ids.size(), 1u);
    const auto a = tours_->audit(ids[0]);
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.prizes, 9000);
    // Where the player stands depends on the moment of the stop, so the balance is checked against
    // the logged prize and not against a fixed number.
    EXPECT_EQ(store_->money(p.id), 100'000 - 1100 + store_->loggedMoney(p.id, "sng_prize"));
    expectConserved({p.id});
}

TEST_F(TournamentServerTest, EntriesAnEarlierRunLeftUnplacedAreRefundedAtStart) {
    const Person a = person("a"), b = person("b");
    // Written straight to the store while no server runs, this leaves the state an interrupted run
    // would: two paid entries of 1100 and no finish.
    const int64_t tour = tours_->openTournament(kFirstSitAndGoType, 0, 1000, 100);
    ASSERT_TRUE(tours_->enter(tour, a.id));
    ASSERT_TRUE(tours_->enter(tour, b.id));
    ASSERT_TRUE(tours_->place(tour, b.id, 9, 0));  // knocked out before the crash
    startServer();
    // The refund is already booked when the start returns. The other player keeps the ninth place
    // given before and gets nothing back.
    EXPECT_EQ(store_->money(a.id), 100'000);
    EXPECT_EQ(store_->money(b.id), 100'000 - 1100);
    EXPECT_TRUE(tours_->audit(tour).finished);
    // Of the 2200 paid in, 1100 went back and no prize was paid, so the placed player's whole
    // entry has to show up as fees kept.
    expectConserved({a.id, b.id});
}

TEST_F(TournamentServerTest, ManySeededTournamentsPlaceOneToNineOnceAndConserveChips) {
    std::vector<int64_t> people;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        // The delay gives both people time to sit down before bots take the other seats.
        startServer(seed, 1500);
        const Person stays = person("stays" + std::to_string(seed));
        const Person quits = person("quits" + std::to_string(seed));
        people.push_back(stays.id);
        people.push_back(quits.id);
        // Odd seeds play the second table type and even seeds the first, so the entry is 5500 or
        // 1100.
        const int32_t type = kFirstSitAndGoType + static_cast<int32_t>(seed % 2);
        const int64_t cost = findDesk(type)->minBuyIn + findDesk(type)->fee;
        server_->expectJoin(stays.id, type);
        server_->expectJoin(quits.id, type);
        auto ws = wire(stays);
        auto wq = wire(quits);
        ws->join(cost);
        // Waiting for the answer fixes the order in which the two people are seated.
        ws->until(kJoinAnswer);
        wq->join(cost);
        wq->until(kJoinAnswer);
        // The quit has to come after the start, since leaving earlier would bring a refund and
        // break the balance expected below.
        untilStarted(*wq);
        wq->quit();  // folded and blinded from now on, no refund
        EXPECT_EQ(wq->until(kQuitAnswer).back().at(4, 8), 100'000 - cost);
        const auto last = ws->until(kQuitAnswer).back();
        EXPECT_EQ(last.at(0, 4), 1) << "seed " << seed;
        server_->stop();
        // The store stays while the server goes, so the next round runs on top of the accounts and
        // tournaments of the rounds before.
        server_.reset();
    }
    const auto ids = tours_->tournamentIds();
    // Eight people made four tournaments, which shows that each pair shared a table.
    ASSERT_EQ(ids.size(), 4u);
    for (int64_t id : ids) {
        const auto a = tours_->audit(id);
        EXPECT_TRUE(a.finished) << id;
        EXPECT_EQ(a.places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << id;
        EXPECT_EQ(a.refunds, 0) << id;
    }
    expectConserved(people);
}

TEST_F(TournamentServerTest, TheChampionshipNeedsItsWindowAndATicketAndItsCloseCountsOnce) {
    // The window opened a second ago and lasts an hour, so it cannot end by itself during the
    // test.
    const int64_t champ = tours_->scheduleChampionship(now() - 1, 3600);
    const auto terms = *tours_->championship(champ);
    startServer(11, 0);
    const Person p = person("champ");
    server_->expectJoin(p.id, kChampionshipDeskType);
    auto w = wire(p);
    w->join(terms.buyIn + terms.fee);
    EXPECT_EQ(w->until(kError).back().at(0, 4), 50001) << "no ticket";
    ASSERT_EQ(tours_->buyTicket(p.id, now()).code, TournamentStore::kOk);
    // The refused join used up neither the connection nor the expected table, so the same request
    // works once the ticket is bought.
    w->join(terms.buyIn + terms.fee);
    w->until(kJoinAnswer);
    untilStarted(*w);

    // The close is done when the call returns. Its messages wait in the socket and are read
    // afterwards.
    EXPECT_TRUE(server_->endChampionship());
    EXPECT_FALSE(server_->endChampionship()) << "nothing open any more";
    std::vector<Frame> frames = w->until(kQuitAnswer);
    int32_t place = 0, bonus = 0;
    for (const Frame& f : frames)
        if (f.type == kSngResult) {
            place = static_cast<int32_t>(f.at(0, 4));
            bonus = static_cast<int32_t>(f.at(4, 4));
        }
    ASSERT_GE(place, 1) << "placed by stack when the tables were cut short";
    EXPECT_EQ(frames.back().at(0, 4), 10) << "tournament over";
    EXPECT_TRUE(tours_->championship(champ)->counted);
    const auto rank = tours_->ranking(champ);
    ASSERT_EQ(rank.size(), 1u) << "bots earn no points";
    EXPECT_EQ(rank[0].userId, p.id);
    // Scores are stored from index 0, so first place reads element 0.
    EXPECT_EQ(rank[0].points, terms.scores[static_cast<size_t>(place - 1)]);
    // The player is alone in the ranking and so takes the first reward, whatever the place at the
    // table was. The ticket, the buy-in and the fee are spent, and the table's prize comes on top.
    const int64_t expected = 100'000 - terms.ticketPrice - terms.buyIn - terms.fee + bonus + terms.rewards[0].chips;
    EXPECT_EQ(store_->money(p.id), expected);
    EXPECT_EQ(frames.back().at(4, 8), expected) << "the quit answer carries the reward too";
    // A further pass over ended championships must find this one counted and pay nothing again.
    server_->closeEndedChampionships();
    EXPECT_EQ(store_->loggedMoney(p.id, "championship_reward"), terms.rewards[0].chips) << "paid once";

    // After the window the table answers the wrong-time error.
    w->join(terms.buyIn + terms.fee);
    EXPECT_EQ(w->until(kError).back().at(0, 4), 30006);
    expectConserved({p.id});
}

TEST_F(TournamentServerTest, AHandWhoseResultsCannotBeWrittenEndsTheTournamentOnTheStacksBeforeIt) {
    startServer();
    // Set before anyone joins, so the first hand to be saved is the one that fails.
    store_->failNextHandAfterRows(0);
    const Person p = person("void");
    server_->expectJoin(p.id, kFirstSitAndGoType);
    auto w = wire(p);
    w->join(1100);
    const auto frames = w->until(kQuitAnswer);
    EXPECT_EQ(frames.back().at(0, 4), 11) << "server invalid";
    int32_t place = 0, seat = -1;
    for (const Frame& f : frames) {
        if (f.type == kSngResult) place = static_cast<int32_t>(f.at(0, 4));
        if (f.type == kJoinAnswer) continue;
        // Player records start at offset 62 and are 34 bytes long, with the user id first and the
        // seat in the byte after it. The seat is taken once, from the earliest desk state that
        // lists the player.
        if (f.type == kDeskInfo && seat < 0)  // the first desk state after the join lists the player
            for (size_t i = 0, pos = 62; i < static_cast<size_t>(f.at(61, 1)); ++i, pos += 34)
                if (f.at(pos, 8) == p.id) seat = static_cast<int>(f.at(pos + 8, 1));
    }
    ASSERT_GE(seat, 0);
    // Seats count from 0 and places from 1. As the void hand changes no stack, the player on seat
    // 4 comes fifth.
    EXPECT_EQ(place, seat + 1) << "equal stacks before the void hand: places by seat";
    const auto a = tours_->audit(tours_->tournamentIds().at(0));
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.prizes, 9000);
    expectConserved({p.id});
}

TEST_F(TournamentServerTest, TheCloseCutsEveryChampionshipTableShortBeforeRanking) {
    const int64_t champ = tours_->scheduleChampionship(now() - 1, 3600);
    const auto terms = *tours_->championship(champ);
    startServer(3, 0);
    const Person a = person("a"), b = person("b");
    std::vector<std::unique_ptr<Wire>> wires;
    for (const Person& p : {a, b}) {
        ASSERT_EQ(tours_->buyTicket(p.id, now()).code, TournamentStore::kOk);
        server_->expectJoin(p.id, kChampionshipDeskType);
        wires.push_back(wire(p));
        wires.back()->join(terms.buyIn + terms.fee);
        // The second person may join just after the first table has started; joining sooner could
        // put both at one table.
        untilStarted(*wires.back());  // full at once: the second gets a table of its own
    }
    EXPECT_EQ(server_->stats().tournamentDesks, 2);
    ASSERT_TRUE(server_->endChampionship());
    std::map<int64_t, int64_t> prize;
    for (size_t i = 0; i < wires.size(); ++i) {
        const auto frames = wires[i]->until(kQuitAnswer);
        EXPECT_EQ(frames.back().at(0, 4), 10);
        // A result without a prize still adds an entry of 0, so the size of the map counts the
        // people who were told a place, not the winners.
        for (const Frame& f : frames)
            if (f.type == kSngResult) prize[i == 0 ? a.id : b.id] = f.at(4, 4);
    }
    EXPECT_EQ(prize.size(), 2u) << "each told its place before the close";
    EXPECT_EQ(server_->stats().tournamentDesks, 0);
    const auto rank = tours_->ranking(champ);
    ASSERT_EQ(rank.size(), 2u);
    for (const auto& r : rank) {
        // The reward follows the rank across both tables, while the prize belongs to the player's
        // own table, so the two are looked up separately.
        const int64_t reward = TournamentStore::rewardFor(terms.rewards, r.rank);
        EXPECT_EQ(store_->money(r.userId), 100'000 - terms.ticketPrice - terms.buyIn - terms.fee + prize[r.userId] + reward);
    }
    expectConserved({a.id, b.id});
}

TEST_F(TournamentServerTest, APlayerWhoQuitARunningTableHearsOnlyTheTableJoinedNext) {
    startServer(5, 0);
    const Person p = person("hopper");
    server_->expectJoin(p.id, kFirstSitAndGoType);
    auto w = wire(p);
    w->join(1100);
    // The first table must be in play, because it then carries on after the player quits and goes
    // on producing messages that must not arrive here.
    untilStarted(*w);
    w->quit();
    // Everything up to the quit answer is read away, so a frame of the old table seen later is one
    // sent too late.
    w->until(kQuitAnswer);
    server_->expectJoin(p.id, kFirstSitAndGoType + 1);
    w->join(5500);
    w->until(kJoinAnswer);
    // The desk number of the new table, against which the rest of the connection's messages are
    // compared.
    const int64_t desk = w->until(kDeskInfo).back().at(1, 4);
    // Desk messages start with their desk number; the desk state carries its own after one byte.
    const std::set<int32_t> deskMessages = {10002, 17002, 20002, 29002, 30001, 50002, 60002, 70002};
    int results = 0;
    for (const Frame& f : w->until(kQuitAnswer)) {
        if (f.type == kDeskInfo) {
            EXPECT_EQ(f.at(1, 4), desk);
        }
        if (deskMessages.count(f.type)) {
            EXPECT_EQ(f.at(0, 4), desk) << f.type;
        }
        if (f.type == kSngResult) ++results;
    }
    // The old entry gets a place too, at a table the player has left, and that result must stay
    // off this connection.
    EXPECT_EQ(results, 1) << "its own place at the second table only";
}

TEST_F(TournamentServerTest, TheLoopClosesAChampionshipWhenItsWindowEnds) {
    // With a start one second back and a length of three, about two seconds remain for buying the
    // ticket and joining.
    const int64_t champ = tours_->scheduleChampionship(now() - 1, 3);  // ends within seconds
    const auto terms = *tours_->championship(champ);
    // Bots stay away for a minute, so the table is still waiting at the close, and the server
    // looks for ended windows every 50 ms.
    startServer(9, 60'000, 50);
    const Person p = person("late");
    ASSERT_EQ(tours_->buyTicket(p.id, now()).code, TournamentStore::kOk);
    server_->expectJoin(p.id, kChampionshipDeskType);
    auto w = wire(p);
    w->join(terms.buyIn + terms.fee);
    w->until(kJoinAnswer);
    const auto last = w->until(kQuitAnswer).back();
    EXPECT_EQ(last.at(0, 4), 10);
    // Buy-in and fee come back, but the price of the ticket does not.
    EXPECT_EQ(last.at(4, 8), 100'000 - terms.ticketPrice) << "the table never filled: the entry is back";
    // The championship counts as closed even though nobody was placed in it.
    EXPECT_TRUE(tours_->championship(champ)->counted);
    expectConserved({p.id});
}
