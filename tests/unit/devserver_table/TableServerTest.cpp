// The table server over loopback, driven by a tiny blocking client written
// here from the wire rules (not the project's client), so each side checks the
// other.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <filesystem>
#include <map>
#include <optional>

#include <sodium.h>

#include "devserver/store/AccountStore.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/FlagBits.h"
#include "devserver/store/SocialStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/table/TableServer.h"
#include "engine/Clock.h"
#include "engine/Log.h"

using namespace devserver;

namespace {

constexpr int kWaitMs = 10000;  // bound of every wait; a healthy run takes milliseconds

struct Out {
    std::vector<uint8_t> b;
    Out& i8(int8_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
    Out& i32(int32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s)); return *this; }
    Out& i64(int64_t v) { for (int s = 56; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> s)); return *this; }
    Out& text(const std::string& t) { i32(static_cast<int32_t>(t.size())); b.insert(b.end(), t.begin(), t.end()); return *this; }
};

struct In {
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    uint64_t raw(int w) {
        uint64_t v = 0;
        for (int i = 0; i < w; ++i) v = (v << 8) | b.at(pos++);
        return v;
    }
    int8_t i8() { return static_cast<int8_t>(raw(1)); }
    int32_t i32() { return static_cast<int32_t>(raw(4)); }
    int64_t i64() { return static_cast<int64_t>(raw(8)); }
    void skip(size_t n) { pos += n; }
    bool atEnd() const { return pos == b.size(); }
};

struct Frame {
    int32_t type = 0;
    std::vector<uint8_t> payload;
};

class Client {
public:
    Client(uint16_t port, int64_t uid = 0, int64_t session = 0) : uid_(uid), session_(session) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }

    void raw(const std::vector<uint8_t>& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    void frame(int32_t type, const Out& payload) {
        Out f;
        f.i32(static_cast<int32_t>(4 + payload.b.size())).i32(type);
        f.b.insert(f.b.end(), payload.b.begin(), payload.b.end());
        raw(f.b);
    }
    // A request with this client's user header.
    Out header() const { Out o; o.i64(uid_).i64(session_); return o; }
    void request(int32_t type, const Out& rest = Out{}) {
        Out o = header();
        o.b.insert(o.b.end(), rest.b.begin(), rest.b.end());
        frame(type, o);
    }

    std::optional<Frame> next(int timeoutMs = kWaitMs) {
        for (;;) {
            if (buf_.size() >= 8) {
                uint32_t len = (uint32_t{buf_[0]} << 24) | (uint32_t{buf_[1]} << 16) | (uint32_t{buf_[2]} << 8) | buf_[3];
                if (buf_.size() >= 4 + len) {
                    Frame f;
                    f.type = static_cast<int32_t>((uint32_t{buf_[4]} << 24) | (uint32_t{buf_[5]} << 16) | (uint32_t{buf_[6]} << 8) | buf_[7]);
                    f.payload.assign(buf_.begin() + 8, buf_.begin() + 4 + len);
                    buf_.erase(buf_.begin(), buf_.begin() + 4 + len);
                    seen.push_back(f.type);
                    return f;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            uint8_t tmp[4096];
            ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
            if (n <= 0) {
                eof_ = true;
                return std::nullopt;
            }
            buf_.insert(buf_.end(), tmp, tmp + n);
        }
    }
    // The next frame of `type`, skipping others.
    std::optional<Frame> waitFor(int32_t type) {
        while (auto f = next()) {
            if (f->type == type) return f;
        }
        return std::nullopt;
    }
    bool closedByServer() {
        while (next()) {
        }
        return eof_;
    }

    std::vector<int32_t> seen;

private:
    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    int64_t uid_, session_;
    std::vector<uint8_t> buf_;
};

struct Account {
    int64_t id;
    int64_t session;
};

// A join's answer and the desk state sent right after it, or the error it got.
struct Seating {
    int32_t error = 0;       // 0: seated
    int64_t buyIn = 0;       // join answer
    int32_t smallBlind = 0;  // join answer
    int32_t deskNum = 0;
    int64_t minRaise = 0;    // a big blind while no hand runs
    int32_t deskSmallBlind = 0;
    int32_t countDownMs = 0;
    int seat = -1;
};

Seating joinDesk(Client& c, int64_t uid, int64_t buyIn) {
    c.request(80000, Out().i64(buyIn));
    Seating s;
    std::optional<Frame> f;
    while ((f = c.next()) && f->type != 80001) {
        if (f->type == 990001) {
            s.error = In{f->payload}.i32();
            return s;
        }
    }
    auto info = f ? c.waitFor(40002) : std::nullopt;
    if (!info) {
        s.error = -1;
        return s;
    }
    In j{f->payload};
    s.buyIn = j.i64();
    s.smallBlind = j.i32();
    In in{info->payload};
    in.i8();
    s.deskNum = in.i32();
    in.skip(4 + 1);
    s.minRaise = in.i64();
    in.skip(3);
    s.deskSmallBlind = in.i32();
    in.skip(4 + 8 + 1 + 1);
    s.countDownMs = in.i32();
    in.skip(8 + 10);
    for (int n = in.i8(); n > 0; --n) {
        int64_t player = in.i64();
        int8_t seat = in.i8();
        in.skip(8 + 1 + 8 + 8);
        if (player == uid) s.seat = seat;
    }
    return s;
}

// A desk-info frame: the desk, the hand and the seat of `uid`.
void readDeskInfo(const Frame& f, int64_t uid, int32_t& deskNum, int32_t& hand, int& seat) {
    In in{f.payload};
    in.i8();
    deskNum = in.i32();
    hand = in.i32();
    in.skip(1 + 8 + 3 + 4 + 4 + 8 + 1 + 1 + 4 + 8 + 10);
    for (int n = in.i8(); n > 0; --n) {
        int64_t player = in.i64();
        int8_t at = in.i8();
        in.skip(8 + 1 + 8 + 8);
        if (player == uid) seat = at;
    }
}

// A next-player frame naming `seat`: a call or check.
void callIfAsked(Client& c, const Frame& f, int seat, int32_t deskNum, int32_t hand) {
    In in{f.payload};
    in.skip(8);
    int32_t round = in.i32();
    in.skip(16);
    if (in.i8() == seat) c.request(20000, Out().i32(deskNum).i32(hand).i32(round).i32(3).i64(0));
}

class TableServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = AccountStore::open(":memory:");
        ASSERT_TRUE(store_);
    }
    void TearDown() override {
        if (server_) server_->stop();
    }
    // Unless `deskClocks`, every desk gets a minute per action, so a test that
    // thinks between frames never times a player out.
    void startServer(TableServerOptions o = {}, bool deskClocks = false) {
        o.handPauseMs = 0;
        o.botThinkMs = 0;
        o.botJoinDelayMs = 0;
        if (o.actionTimeoutMs == 0 && !deskClocks) o.actionTimeoutMs = 60000;
        server_ = std::make_unique<TableServer>(*store_, o);
        ASSERT_TRUE(server_->start("127.0.0.1", 0));
        ASSERT_NE(server_->port(), 0);
    }
    Account account(const std::string& device, int64_t money = 100000) {
        auto u = store_->findOrCreateGuest(device, money);
        return {u.id, store_->startSession(u.id)};
    }
    std::unique_ptr<Client> client(const Account& a) { return std::make_unique<Client>(server_->port(), a.id, a.session); }
    // Joins an ordinary desk of type 10001 (blinds 10/20, buy-in 400..4000).
    void join(Client& c, const Account& a, int64_t money, int seat = -1) {
        server_->expectJoin(a.id, 10001);
        if (seat >= 0) server_->assignSeat(a.id, seat);
        c.request(80000, Out().i64(money));
    }

    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<TableServer> server_;
};

}  // namespace

TEST_F(TableServerTest, KeepAlivePingAndSessionChecks) {
    startServer();
    Account a = account("dev-a"), b = account("dev-b");
    Client c(server_->port(), a.id, a.session);
    ASSERT_TRUE(c.connected());
    c.raw({0, 0, 0, 5, 0, 0, 0x2A, 0xF8, 1});  // keep-alive, no user header
    auto sync = c.next();
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->type, 11001);
    EXPECT_EQ(sync->payload, std::vector<uint8_t>{2});

    Client wrong(server_->port(), a.id, a.session + 1);
    wrong.request(10010, Out().i64(777));
    auto err = wrong.next();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->type, 990001);
    EXPECT_EQ(In{err->payload}.i32(), 40001);
    server_->expectJoin(a.id, 10001);
    wrong.request(80000, Out().i64(1000));
    EXPECT_EQ(wrong.next()->type, 990001);
    EXPECT_EQ(store_->money(a.id), 100000);  // never served

    c.request(10010, Out().i64(123456789));
    auto ping = c.next();
    ASSERT_TRUE(ping);
    ASSERT_EQ(ping->type, 10011);
    In in{ping->payload};
    EXPECT_EQ(in.i64(), 123456789);
    in.i64();
    EXPECT_EQ(in.i8(), 0);
    EXPECT_TRUE(in.atEnd());

    // The connection belongs to the first user that proved its session.
    Out other;
    other.i64(b.id).i64(b.session).i64(1);
    c.frame(10010, other);
    EXPECT_EQ(c.next()->type, 990001);
}

TEST_F(TableServerTest, ScriptedHeadsUpHandInTheOrderTheClientExpects) {
    TableServerOptions o;
    // Heads-up, the button (seat 0) posts the small blind; cards go to seat 1 first.
    o.scriptedDeck = "Kc Ah Ks Ad 2c 7d 9h Js 3c";
    startServer(o);
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 0);
    auto joined = ca->next();
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->type, 80001);
    In j{joined->payload};
    EXPECT_EQ(j.i64(), 1000);
    EXPECT_EQ(j.i32(), 10);
    auto info = ca->next();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->type, 40002);
    EXPECT_EQ(info->payload.size(), 1u + 4 + 4 + 1 + 8 + 3 + 4 + 4 + 8 + 1 + 1 + 4 + 8 + 10 + 1 + 34);
    EXPECT_EQ(store_->money(a.id), 99000);

    join(*cb, b, 1000, 1);
    ASSERT_TRUE(ca->waitFor(10002));  // A sees B sit down

    // Hand start for B: full state, own hole cards, then the turn.
    auto start = cb->waitFor(40002);
    while (start && start->payload[0] != 1) start = cb->waitFor(40002);
    ASSERT_TRUE(start);
    In s{start->payload};
    EXPECT_EQ(s.i8(), 1);  // needDealing
    int32_t deskNum = s.i32();
    int32_t hand = s.i32();
    EXPECT_EQ(s.i8(), 1);    // pre-flop
    EXPECT_EQ(s.i64(), 20);  // min raise
    EXPECT_EQ(s.i8(), 0);    // dealer
    EXPECT_EQ(s.i8(), 0);    // small blind
    EXPECT_EQ(s.i8(), 1);    // big blind
    auto hole = cb->next();
    ASSERT_TRUE(hole);
    ASSERT_EQ(hole->type, 30001);
    In h{hole->payload};
    EXPECT_EQ(h.i32(), deskNum);
    EXPECT_EQ(h.i32(), hand);
    EXPECT_EQ(h.i8(), 1);
    EXPECT_EQ(h.i8(), 0);   // Kc: clubs
    EXPECT_EQ(h.i8(), 13);  // king
    auto turn = cb->next();
    ASSERT_TRUE(turn);
    ASSERT_EQ(turn->type, 17002);

    auto chip = [&](Client& c, int32_t round, int32_t type, int64_t amount) {
        c.request(20000, Out().i32(deskNum).i32(hand).i32(round).i32(type).i64(amount));
    };
    chip(*ca, 1, 3, 10);  // A calls
    auto acted = cb->waitFor(20002);
    ASSERT_TRUE(acted);
    In ac{acted->payload};
    ac.skip(8);
    EXPECT_EQ(ac.i32(), 1);
    EXPECT_EQ(ac.i32(), 1);
    EXPECT_EQ(ac.i8(), 0);
    EXPECT_EQ(ac.i8(), 3);
    EXPECT_EQ(ac.i64(), 20);
    EXPECT_EQ(ac.i64(), 980);
    chip(*cb, 1, 2, 0);  // B checks: round over
    auto delta = ca->waitFor(70002);
    ASSERT_TRUE(delta);
    In d{delta->payload};
    d.skip(8);
    EXPECT_EQ(d.i32(), 3);
    EXPECT_EQ(d.i8(), 2);  // flop
    chip(*cb, 3, 5, 0);  // B all in
    chip(*ca, 3, 3, 980);

    auto shown = ca->waitFor(30001);  // B's cards shown to A
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->payload[8], 1);
    auto win = ca->waitFor(60002);
    ASSERT_TRUE(win);
    In w{win->payload};
    w.skip(8);
    ASSERT_EQ(w.i8(), 2);
    std::map<int, std::tuple<int64_t, int64_t, int8_t, int8_t, int8_t>> records;
    for (int i = 0; i < 2; ++i) {
        int8_t seat = w.i8();
        w.i64();
        int64_t total = w.i64(), fee = w.i64();
        int8_t rank = w.i8(), type = w.i8();
        int8_t used = type > 1 ? w.i8() : 0;
        records[seat] = {total, fee, rank, type, used};
    }
    EXPECT_TRUE(w.atEnd());
    EXPECT_EQ(records[0], std::make_tuple(int64_t{2000}, int64_t{0}, int8_t{0}, int8_t{3}, int8_t{0b0111011}));
    EXPECT_EQ(std::get<0>(records[1]), 0);
    EXPECT_EQ(std::get<2>(records[1]), -1);
    auto refresh = ca->waitFor(24003);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->payload.size(), 1u + 2 * 52);
    In r{refresh->payload};
    r.skip(1 + 8);
    EXPECT_EQ(r.i8(), 0);
    EXPECT_EQ(r.i64(), 99000 + 2000);  // account plus stack

    // B is broke and buys in again; the next hand starts.
    cb->request(16000, Out().i64(400));
    auto buyin = ca->waitFor(16002);
    ASSERT_TRUE(buyin);
    In bi{buyin->payload};
    EXPECT_EQ(bi.i64(), b.id);
    EXPECT_EQ(bi.i8(), 1);
    EXPECT_EQ(bi.i64(), 400);
    ASSERT_TRUE(ca->waitFor(17002));

    // A leaves during that hand: it folds, B is told, A gets its money back.
    ca->request(50000, Out().i32(deskNum).i32(hand + 1));
    auto quit = ca->waitFor(50003);
    ASSERT_TRUE(quit);
    In q{quit->payload};
    EXPECT_EQ(q.i32(), 0);
    int64_t moneyA = q.i64();
    EXPECT_EQ(moneyA, store_->money(a.id));
    ASSERT_TRUE(cb->waitFor(50002));
    cb->request(50000, Out().i32(deskNum).i32(hand + 1));
    ASSERT_TRUE(cb->waitFor(50003));
    EXPECT_EQ(store_->money(a.id) + store_->money(b.id), 200000);
    EXPECT_EQ(store_->netOfHands(a.id), store_->money(a.id) - 100000);
    EXPECT_EQ(server_->stats().chipsOnTables, 0);
    EXPECT_EQ(store_->recoverDeskStacks(), 0) << "a player who left mid-hand is square";
}

// A frame of `type` or the error that came first (type 990001).
std::optional<Frame> answerOf(Client& c, int32_t type) {
    while (auto f = c.next()) {
        if (f->type == type || f->type == 990001) return f;
    }
    return std::nullopt;
}

int32_t errorOf(const std::optional<Frame>& f) {
    if (!f) return -1;
    return f->type == 990001 ? In{f->payload}.i32() : 0;
}

TEST_F(TableServerTest, PrivateDeskSettingsAreCheckedBeforeAnythingMoves) {
    startServer();
    Account owner = account("owner");
    struct Case {
        const char* what;
        int64_t money;
        int32_t bigBlind;
        std::string password;
        int32_t error;
    };
    const Case cases[] = {
        {"a big blind off the list", 1000, 300, "", 50001},
        {"below one big blind", 99, 100, "", 50001},
        {"seven characters", 1000, 100, "abcdefg", 50001},
        {"seven Thai characters", 1000, 100, "สวัสดีค", 50001},
        {"broken UTF-8", 1000, 100, std::string("ab\xE0\xB8"), 50001},
        {"six Thai characters (18 bytes)", 50000, 20000, "สวัสดี", 0},
        {"no password", 1000, 20, "", 0},
    };
    for (const Case& k : cases) {
        auto co = client(owner);
        co->request(18000, Out().i64(k.money).i32(k.bigBlind).i8(0).text(k.password).i32(0));
        EXPECT_EQ(errorOf(answerOf(*co, 80001)), k.error) << k.what;
        if (k.error != 0) {
            EXPECT_EQ(store_->money(owner.id), 100000) << k.what;
        }
    }
}

TEST_F(TableServerTest, PrivateDeskPasswordInvitationsFullAndGone) {
    engine::LogCapture log;
    startServer();
    SocialStore social(*store_);
    Account owner = account("owner");
    auto co = client(owner);
    std::vector<Account> guests;
    for (int i = 0; i < 9; ++i) guests.push_back(account("guest" + std::to_string(i)));
    // Guests 0 and 1 are the owner's friends; only 0 is on line. 2 is a stranger.
    for (int i : {0, 1}) {
        ASSERT_EQ(social.requestFriend(owner.id, guests[i].id), SocialStore::kOk);
        ASSERT_EQ(social.agree(guests[i].id, owner.id), SocialStore::kOk);
    }
    social.seen(owner.id);
    social.seen(guests[0].id);
    social.signedOut(guests[1].id);
    for (const Account& g : guests) store_->takeFlags(g.id);

    co->request(18000, Out().i64(1000).i32(100).i8(0).text("secret").i32(3).i64(guests[0].id).i64(guests[1].id)
                           .i64(guests[2].id));
    ASSERT_TRUE(co->waitFor(80001));
    auto info = co->waitFor(40002);
    ASSERT_TRUE(info);
    In in{info->payload};
    in.i8();
    int32_t deskId = in.i32();
    auto invites = server_->invitationsFor(guests[0].id);
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].deskId, deskId);
    EXPECT_EQ(invites[0].fromUserId, owner.id);
    EXPECT_TRUE(server_->invitationsFor(guests[1].id).empty()) << "an offline friend";
    EXPECT_TRUE(server_->invitationsFor(guests[2].id).empty()) << "not a friend";
    EXPECT_EQ(store_->takeFlags(guests[0].id) & flag_bits::kInvitation, flag_bits::kInvitation);
    EXPECT_EQ(store_->takeFlags(guests[1].id) & flag_bits::kInvitation, 0);
    EXPECT_EQ(store_->takeFlags(guests[2].id) & flag_bits::kInvitation, 0);

    // Only a hash is kept, and it is the password's.
    const std::string hash = social.storedPasswordHash(deskId);
    EXPECT_NE(hash, "secret");
    EXPECT_EQ(hash.find("secret"), std::string::npos);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), "secret", 6), 0);

    // The web side's view: the invitation once, the owner's room while he sits there.
    auto delivered = social.takeInvitations(guests[0].id);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].desk.deskId, deskId);
    EXPECT_EQ(delivered[0].desk.port, server_->port());
    EXPECT_TRUE(social.takeInvitations(guests[0].id).empty());
    auto rooms = social.friendRooms(guests[0].id);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_TRUE(rooms[0].inPrivate);
    EXPECT_EQ(rooms[0].players, 1);
    EXPECT_EQ(rooms[0].desk.smallBlind, 50);

    struct Case {
        const char* what;
        std::string password;
        int32_t desk;
        int64_t money;
        int32_t error;
    };
    const Case refused[] = {{"wrong", "wrong", deskId, 500, 30004},
                            {"empty", "", deskId, 500, 30004},
                            {"a prefix", "secre", deskId, 500, 30004},
                            {"no such desk", "secret", deskId + 100, 500, 30005},
                            {"below a big blind", "secret", deskId, 50, 50001}};
    for (const Case& c : refused) {
        auto g = client(guests[2]);
        g->request(19000, Out().i64(c.money).i32(c.desk).text(c.password));
        EXPECT_EQ(errorOf(answerOf(*g, 80001)), c.error) << c.what;
    }
    EXPECT_EQ(store_->money(guests[2].id), 100000);

    std::vector<std::unique_ptr<Client>> seated;
    auto sit = [&](const Account& a, const std::string& password) {
        seated.push_back(client(a));
        seated.back()->request(19000, Out().i64(500).i32(deskId).text(password));
        return errorOf(answerOf(*seated.back(), 80001));
    };
    EXPECT_EQ(sit(guests[0], ""), 0) << "invited: no password needed";
    // The invitation is used up: coming back takes the password.
    seated.back()->request(50000, Out().i32(deskId).i32(0));
    ASSERT_TRUE(seated.back()->waitFor(50003));
    seated.pop_back();
    EXPECT_EQ(sit(guests[0], ""), 30004);
    seated.pop_back();
    EXPECT_EQ(sit(guests[0], "secret"), 0);
    EXPECT_EQ(sit(guests[2], "secret"), 0);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(sit(guests[i], "secret"), 0) << i;
    EXPECT_EQ(social.friendRooms(guests[0].id)[0].players, 9);
    EXPECT_EQ(sit(guests[1], "secret"), 30002) << "full";

    // Gifts move chips between accounts while they sit; only the system's are new.
    ASSERT_EQ(social.sendGift(guests[0].id, owner.id), SocialStore::kOk);
    ASSERT_EQ(social.claimSystemGift(guests[2].id), SocialStore::kOk);
    ASSERT_EQ(social.openGifts(guests[2].id, SocialStore::kSystemGiftSender).code, SocialStore::kOk);
    int64_t total = store_->money(owner.id);
    for (const Account& g : guests) total += store_->money(g.id);
    EXPECT_EQ(total + server_->stats().chipsOnTables + social.unopenedTotal() - social.mintedTotal(), 1'000'000)
        << "accounts, stacks and unopened gifts, less what was minted";

    // Closing the desk takes it off the web side's lists.
    co->request(50000, Out().i32(deskId).i32(0));
    ASSERT_TRUE(co->waitFor(50003));
    co->request(19000, Out().i64(500).i32(deskId).text(""));
    EXPECT_EQ(errorOf(answerOf(*co, 80001)), 0) << "the creator needs no password";
    co->request(50000, Out().i32(deskId).i32(0));
    ASSERT_TRUE(co->waitFor(50003));
    for (auto& c : seated) {
        c->request(50000, Out().i32(deskId).i32(0));
        ASSERT_TRUE(c->waitFor(50003));
    }
    EXPECT_FALSE(social.friendRooms(guests[0].id)[0].inPrivate);
    EXPECT_TRUE(social.storedPasswordHash(deskId).empty());
    EXPECT_FALSE(log.contains("secret")) << log.text();
    EXPECT_FALSE(log.contains(hash));
}

TEST_F(TableServerTest, AnInvitationReachesASeatedFriendAtTheHandsEnd) {
    startServer();
    SocialStore social(*store_);
    Account owner = account("owner"), g = account("dev-g"), h = account("dev-h");
    ASSERT_EQ(social.requestFriend(owner.id, g.id), SocialStore::kOk);
    ASSERT_EQ(social.agree(g.id, owner.id), SocialStore::kOk);
    social.seen(owner.id);
    social.seen(g.id);
    auto cg = client(g), ch = client(h), co = client(owner);
    join(*cg, g, 1000, 0);
    join(*ch, h, 1000, 1);
    auto start = cg->waitFor(40002);
    while (start && start->payload[0] != 1) start = cg->waitFor(40002);
    ASSERT_TRUE(start);
    In s{start->payload};
    s.i8();
    const int32_t deskNum = s.i32();
    const int32_t hand = s.i32();
    store_->takeFlags(g.id);

    co->request(18000, Out().i64(1000).i32(20).i8(0).text("").i32(1).i64(g.id));
    ASSERT_TRUE(co->waitFor(80001));
    // The button (g, small blind) folds: the hand ends and g hears of the invitation.
    cg->request(20000, Out().i32(deskNum).i32(hand).i32(1).i32(1).i64(0));
    auto event = cg->waitFor(25001);
    ASSERT_TRUE(event);
    EXPECT_EQ(In{event->payload}.i32() & flag_bits::kInvitation, flag_bits::kInvitation);
    EXPECT_EQ(store_->takeFlags(g.id), 0) << "delivered once";
    EXPECT_EQ(social.takeInvitations(g.id).size(), 1u);
}

TEST_F(TableServerTest, FriendRequestAtTheTableTakesTheWebPath) {
    startServer();
    SocialStore social(*store_);
    Account a = account("dev-a"), b = account("dev-b"), c = account("dev-c");
    auto ca = client(a), cb = client(b), cc = client(c);
    join(*ca, a, 1000, 0);
    ASSERT_TRUE(ca->waitFor(40002));
    join(*cb, b, 1000, 1);
    auto info = cb->waitFor(40002);
    ASSERT_TRUE(info);
    In in{info->payload};
    in.i8();
    const int32_t deskNum = in.i32();
    server_->expectJoin(c.id, 10101);  // another kind of desk
    cc->request(80000, Out().i64(1000));
    ASSERT_TRUE(cc->waitFor(40002));
    store_->takeFlags(b.id);

    ca->request(27000, Out().i32(deskNum).i64(c.id));      // not at this desk
    ca->request(27000, Out().i32(deskNum + 1).i64(b.id));  // the wrong desk
    ca->request(27000, Out().i32(deskNum).i64(b.id));
    ca->request(27000, Out().i32(deskNum).i64(b.id));      // again: no second request
    ca->request(28000);
    ASSERT_TRUE(ca->waitFor(24003));
    EXPECT_EQ(server_->takeFriendRequests(), (std::vector<std::pair<int64_t, int64_t>>{{a.id, b.id}}));
    auto pending = social.pendingRequests(b.id);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, a.id);
    EXPECT_TRUE(social.pendingRequests(c.id).empty());
    EXPECT_EQ(store_->takeFlags(b.id) & flag_bits::kFriendRequest, flag_bits::kFriendRequest);
}

TEST_F(TableServerTest, MalformedFramesCloseOnlyThatConnection) {
    startServer();
    Account a = account("dev-a");
    auto good = client(a);
    good->request(10010, Out().i64(1));
    ASSERT_TRUE(good->waitFor(10011));

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"length below 4", {0, 0, 0, 3, 0, 0, 0}},
        {"huge length", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0x27, 0x1A}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xF0}},
        {"unknown type", {0, 0, 0, 6, 0, 0, 0x30, 0x39, 1, 2}},
        {"ping shorter than its fields", {0, 0, 0, 14, 0, 0, 0x27, 0x1A, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"chat text running past the frame",
         {0, 0, 0, 30, 0, 0, 0x36, 0xB0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 3, 0xE8, 'h', 'i'}},
    };
    for (const auto& c : cases) {
        Client bad(server_->port());
        bad.raw(c.bytes);
        EXPECT_TRUE(bad.closedByServer()) << c.name;
        good->raw({0, 0, 0, 5, 0, 0, 0x2A, 0xF8, 1});
        auto alive = good->next();
        ASSERT_TRUE(alive) << c.name;
        EXPECT_EQ(alive->type, 11001) << c.name;
    }
}

// A socket that never speaks, one connection too many from an address, and a
// frame flood are each closed; the well-behaved connection is served on.
TEST_F(TableServerTest, HostileClientsCloseOnlyThemselves) {
    TableServerOptions o;
    o.firstRequestTimeoutMs = 200;
    o.maxConnectionsPerAddress = 3;
    o.maxFramesPerSecond = 20;
    startServer(o);
    const std::vector<uint8_t> keepAlive = {0, 0, 0, 5, 0, 0, 0x2A, 0xF8, 1};
    Account a = account("dev-a");
    auto good = client(a);
    good->request(10010, Out().i64(1));
    ASSERT_TRUE(good->waitFor(10011));

    {
        Client silent(server_->port());
        EXPECT_TRUE(silent.closedByServer());
    }
    {
        Client second(server_->port()), third(server_->port()), fourth(server_->port());
        EXPECT_TRUE(fourth.closedByServer());
        second.raw(keepAlive);
        EXPECT_EQ(second.next()->type, 11001);  // the cap counts open connections only
    }
    {
        Client flood(server_->port());
        std::vector<uint8_t> burst;
        for (int i = 0; i < 40; ++i) burst.insert(burst.end(), keepAlive.begin(), keepAlive.end());
        flood.raw(burst);
        EXPECT_TRUE(flood.closedByServer());
        EXPECT_LE(flood.seen.size(), 20u);
    }
    good->raw(keepAlive);
    auto alive = good->next();
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->type, 11001);
}

// The checked session stays bound to the connection until the user signs in
// anew or out; then the old session is refused again.
TEST_F(TableServerTest, ABoundSessionEndsWithTheUsersNextSignIn) {
    startServer();
    Account a = account("dev-a");
    auto c = client(a);
    c->request(10010, Out().i64(1));
    ASSERT_TRUE(c->waitFor(10011));
    c->request(10010, Out().i64(2));
    ASSERT_TRUE(c->waitFor(10011));
    store_->startSession(a.id);  // signed in again elsewhere
    c->request(10010, Out().i64(3));
    auto refused = c->next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->type, 990001);

    Account b = account("dev-b");
    auto d = client(b);
    d->request(10010, Out().i64(4));
    ASSERT_TRUE(d->waitFor(10011));
    store_->endSession(b.id);
    d->request(10010, Out().i64(5));
    EXPECT_EQ(d->next()->type, 990001);
}

// Asked while the server stops, the loop's callers get an answer, not a hang.
TEST_F(TableServerTest, CallsDuringStopReturn) {
    startServer();
    std::atomic<bool> done{false};
    std::thread asker([&] {
        while (!done) server_->stats();
    });
    server_->stop();
    server_->stats();  // after the stop: answered on this thread
    done = true;
    asker.join();
}

TEST_F(TableServerTest, BotsFillSeatsPlayAndChipsAreConserved) {
    TableServerOptions o;
    o.botsPerDesk = 3;
    o.seed = 99;
    startServer(o);
    Account a = account("dev-a");
    auto c = client(a);
    join(*c, a, 2000);
    ASSERT_TRUE(c->waitFor(80001));
    int32_t deskNum = 0, hand = 0, mySeat = -1;
    int wins = 0;
    while (wins < 5) {
        auto f = c->next();
        ASSERT_TRUE(f) << "no progress after " << wins << " hands";
        if (f->type == 40002) {
            readDeskInfo(*f, a.id, deskNum, hand, mySeat);
        } else if (f->type == 17002) {
            callIfAsked(*c, *f, mySeat, deskNum, hand);
        } else if (f->type == 60002) {
            ++wins;
        } else if (f->type == 50003) {
            break;  // went broke and the desk moved on without us
        }
    }
    c->request(50000, Out().i32(deskNum).i32(hand));
    ASSERT_TRUE(c->waitFor(50003));
    server_->stop();  // the bots may still be finishing a hand; stopping settles it
    TableServer::Stats st = server_->stats();
    EXPECT_GE(st.handsPlayed, 5);
    EXPECT_EQ(st.desks, 0);
    EXPECT_EQ(st.chipsOnTables, 0);
    int64_t total = store_->money(a.id);
    for (int64_t bot : store_->bots()) total += store_->money(bot);
    EXPECT_EQ(total + st.feesTaken, 100000 + st.botMoneyCreated);
    EXPECT_EQ(store_->netOfHands(a.id), store_->money(a.id) - 100000);
    EXPECT_EQ(store_->lastHandId(), st.handsPlayed);
    EXPECT_EQ(store_->recoverDeskStacks(), 0) << "a settled stop leaves nothing to recover";
}

TEST_F(TableServerTest, IdlePlayersAreRemovedForInactivity) {
    TableServerOptions o;
    o.actionTimeoutMs = 1;
    o.kickAfterTimeouts = 1;
    startServer(o);
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 0);
    join(*cb, b, 1000, 1);
    // Seat 0 has the button and acts first; it never answers.
    auto quit = ca->waitFor(50003);
    ASSERT_TRUE(quit);
    EXPECT_EQ(In{quit->payload}.i32(), 3);
    ASSERT_TRUE(cb->waitFor(50002));
    EXPECT_EQ(store_->money(a.id), 100000 - 10);  // its small blind stayed in the pot
    EXPECT_EQ(store_->money(b.id) + server_->stats().chipsOnTables, 100000 + 10);
}

TEST_F(TableServerTest, StopSettlesTheOpenHand) {
    startServer();
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000);
    join(*cb, b, 1000);
    ASSERT_TRUE(ca->waitFor(17002));  // a hand is running, blinds are in
    server_->stop();
    EXPECT_EQ(store_->money(a.id), 100000);
    EXPECT_EQ(store_->money(b.id), 100000);
    EXPECT_TRUE(ca->closedByServer());
    EXPECT_EQ(store_->recoverDeskStacks(), 0);
}

// The store fails between the two result rows of a hand: the desk stops,
// nobody's money changes, and a restart on the same database recovers nothing.
TEST_F(TableServerTest, AHandWhoseResultsCannotBeWrittenChangesNobodysMoney) {
    auto path = std::filesystem::temp_directory_path() / ("vp_table_fault_" + std::to_string(::getpid()) + ".db");
    auto cleanup = [&] {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    };
    cleanup();
    store_ = AccountStore::open(path.string());
    ASSERT_TRUE(store_);
    startServer();
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 0);
    join(*cb, b, 1000, 1);
    store_->failNextHandAfterRows(1);
    // Heads-up the button (seat 0) acts first: A folds, B wins the blinds.
    auto turn = ca->waitFor(17002);
    ASSERT_TRUE(turn);
    In t{turn->payload};
    int32_t deskNum = t.i32(), hand = t.i32();
    ca->request(20000, Out().i32(deskNum).i32(hand).i32(1).i32(1).i64(0));
    auto quit = cb->waitFor(50003);  // B is stood up with the money it had before the hand
    ASSERT_TRUE(quit);
    EXPECT_EQ(store_->money(a.id), 100000);
    EXPECT_EQ(store_->money(b.id), 100000);
    EXPECT_EQ(server_->stats().desks, 0);

    server_->stop();
    server_.reset();
    store_ = AccountStore::open(path.string());
    ASSERT_TRUE(store_);
    startServer();
    EXPECT_EQ(store_->money(a.id), 100000);
    EXPECT_EQ(store_->money(b.id), 100000);
    EXPECT_EQ(store_->netOfHands(a.id) + store_->netOfHands(b.id), 0);
    server_->stop();
    server_.reset();
    store_.reset();
    cleanup();
}

// The after-desk sync may reach the web side before the client's quit reaches
// this server: standing the player up from there settles the same way, once.
TEST_F(TableServerTest, LeaveDeskFromTheWebSideSettlesBeforeTheClientsQuit) {
    startServer();
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 0);
    join(*cb, b, 1000, 1);
    ASSERT_TRUE(ca->waitFor(17002));  // a hand is running, blinds are in

    server_->leaveDesk(a.id);
    ASSERT_TRUE(cb->waitFor(50002)) << "the others see the player leave";
    EXPECT_EQ(store_->money(b.id) + store_->money(a.id) + server_->stats().chipsOnTables, 200000);
    const int64_t settled = store_->money(a.id);
    EXPECT_GE(settled, 100000 - 20) << "only the blind stays in the pot";

    // The quit the client sent meanwhile still gets its answer, and moves nothing.
    ca->request(50000, Out().i32(0).i32(0));
    auto quit = ca->waitFor(50003);
    ASSERT_TRUE(quit);
    In in{quit->payload};
    EXPECT_EQ(in.i32(), 0);
    EXPECT_EQ(in.i64(), settled);
    EXPECT_EQ(store_->money(a.id), settled);

    server_->leaveDesk(a.id);  // nobody seated: nothing happens
    EXPECT_EQ(store_->money(a.id), settled);
}

// A stack an earlier run left on a desk (it was killed) is back before anyone sits down.
TEST_F(TableServerTest, StacksAnUnsettledRunLeftAreBackAtStart) {
    Account a = account("dev-a");
    ASSERT_TRUE(store_->takeToDesk(a.id, 700));
    store_->recordHandResult(41, a.id, 60);
    startServer();
    EXPECT_EQ(store_->money(a.id), 100000 + 60);
}

TEST_F(TableServerTest, ChatGiftsFriendRequestChipCheckAndLogout) {
    startServer(TableServerOptions{});
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 2);
    join(*cb, b, 1000, 5);
    ASSERT_TRUE(ca->waitFor(10002));
    ASSERT_TRUE(cb->waitFor(80001));
    auto info = cb->waitFor(40002);
    ASSERT_TRUE(info);
    int32_t deskNum = In{info->payload, 1}.i32();

    const std::string hello = "สวัสดี";
    ca->request(14000, Out().i32(deskNum).text(hello));
    for (Client* c : {ca.get(), cb.get()}) {
        auto msg = c->waitFor(14002);
        ASSERT_TRUE(msg);
        In in{msg->payload};
        EXPECT_EQ(in.i64(), a.id);
        EXPECT_EQ(in.i8(), 2);
        ASSERT_EQ(in.i32(), static_cast<int32_t>(hello.size()));
        EXPECT_EQ(std::string(msg->payload.begin() + 13, msg->payload.end()), hello);
    }

    int64_t before = store_->money(a.id);
    struct Gift { int64_t to; int32_t id; };
    ASSERT_EQ(store_->gift(1)->price, 100);
    for (Gift g : {Gift{-1, 1}, Gift{b.id, 1}}) {
        ca->request(15000, Out().i64(g.to).i32(g.id));
        auto paid = ca->waitFor(15003);
        ASSERT_TRUE(paid);
        EXPECT_EQ(In{paid->payload}.i32(), 100);  // one other player at the desk
        auto seen = cb->waitFor(15002);
        ASSERT_TRUE(seen);
        In in{seen->payload};
        EXPECT_EQ(in.i64(), a.id);
        EXPECT_EQ(in.i8(), 2);
        in.i64();
        EXPECT_EQ(in.i64(), b.id);
        EXPECT_EQ(in.i8(), 5);
        EXPECT_EQ(in.i32(), g.id);
    }
    EXPECT_EQ(store_->money(a.id), before - 200);

    ca->request(27000, Out().i32(deskNum).i64(b.id));
    ca->request(28000);
    auto check = ca->waitFor(24003);
    ASSERT_TRUE(check);
    In in{check->payload};
    ASSERT_EQ(in.i8(), 1);
    EXPECT_EQ(in.i64(), a.id);
    EXPECT_EQ(in.i8(), 2);
    int64_t whole = in.i64();
    EXPECT_EQ(server_->takeFriendRequests(), (std::vector<std::pair<int64_t, int64_t>>{{a.id, b.id}}));

    ca->request(13000);
    ASSERT_TRUE(cb->waitFor(50002));
    // Whatever the running hand cost, the account now holds all of it.
    EXPECT_LE(store_->money(a.id), whole);
    EXPECT_EQ(store_->money(a.id) + store_->money(b.id) + server_->stats().chipsOnTables, 200000 - 200);
}

// Each kind of cash desk seats by its own configuration: seats, blinds, action
// time and buy-in limits; the buy-in leaves the account for the stack.
TEST_F(TableServerTest, AnnouncedJoinsSitAtADeskOfThatKind) {
    startServer({}, true);
    const struct Kind {
        int32_t type;
        int seats;
        int32_t smallBlind;
    } kinds[] = {
        {10001, 9, 10},    {10004, 9, 10'000},    // normal, nine seats
        {10102, 5, 100},   {10106, 5, 1'000'000}, // normal, five seats
        {10201, 9, 10},    {10205, 9, 100'000},   // fast, nine seats
        {10303, 5, 1'000}, {10306, 5, 1'000'000}, // fast, five seats
    };
    constexpr int64_t kMoney = 1'000'000'000;
    for (const Kind& k : kinds) {
        const DeskSpec* spec = findDesk(k.type);
        ASSERT_NE(spec, nullptr) << k.type;
        const std::string name = std::to_string(k.type);
        Account a = account("a-" + name, kMoney), b = account("b-" + name, kMoney);
        auto ca = client(a), cb = client(b);
        server_->expectJoin(a.id, k.type);
        for (int64_t outside : {spec->minBuyIn - 1, spec->maxBuyIn + 1})
            EXPECT_EQ(joinDesk(*ca, a.id, outside).error, 50001) << name << ": buy-in " << outside;
        EXPECT_EQ(store_->money(a.id), kMoney) << name;

        // The last seat of the kind exists: a's assigned seat is kept.
        server_->assignSeat(a.id, k.seats - 1);
        const Seating sa = joinDesk(*ca, a.id, spec->maxBuyIn);
        ASSERT_EQ(sa.error, 0) << name;
        EXPECT_EQ(sa.buyIn, spec->maxBuyIn) << name;
        EXPECT_EQ(store_->money(a.id), kMoney - spec->maxBuyIn) << name;
        EXPECT_EQ(sa.smallBlind, k.smallBlind) << name;
        EXPECT_EQ(sa.deskSmallBlind, k.smallBlind) << name;
        EXPECT_EQ(sa.minRaise, 2 * k.smallBlind) << name;
        EXPECT_EQ(sa.countDownMs, spec->actionSeconds * 1000) << name;
        EXPECT_EQ(sa.seat, k.seats - 1) << name;

        // A seat past the last one does not exist: b is seated elsewhere at the same desk.
        server_->expectJoin(b.id, k.type);
        server_->assignSeat(b.id, 8);
        const Seating sb = joinDesk(*cb, b.id, spec->minBuyIn);
        ASSERT_EQ(sb.error, 0) << name;
        EXPECT_EQ(sb.deskNum, sa.deskNum) << name;
        EXPECT_GE(sb.seat, 0) << name;
        EXPECT_LT(sb.seat, k.seats - 1) << name;
        EXPECT_EQ(store_->money(b.id), kMoney - spec->minBuyIn) << name;
    }
    EXPECT_EQ(server_->stats().desks, static_cast<int>(std::size(kinds)));
}

// The client joins the same stake again straight over the socket, without
// asking the web side: that join must find the announcement still there.
TEST_F(TableServerTest, AnUnannouncedRejoinSitsAtTheLastAnnouncedStake) {
    startServer();
    Account a = account("dev-a");
    auto c = client(a);
    const DeskSpec* stake = findDesk(10002);
    const DeskSpec* fallback = findDesk(TableServerOptions{}.defaultDeskType);
    // Both desks take this buy-in, so only the blinds tell where the player sat.
    const int64_t buyIn = stake->minBuyIn;
    ASSERT_LE(buyIn, fallback->maxBuyIn);
    ASSERT_NE(stake->smallBlind, fallback->smallBlind);

    // The small blind of the desk the join landed on, after standing up again.
    auto sitAndLeave = [&]() -> int32_t {
        const Seating s = joinDesk(*c, a.id, buyIn);
        if (s.error != 0) return -s.error;
        c->request(50000, Out().i32(s.deskNum).i32(0));
        return c->waitFor(50003) ? s.smallBlind : -1;
    };
    server_->expectJoin(a.id, stake->deskType);
    EXPECT_EQ(sitAndLeave(), stake->smallBlind) << "announced";
    EXPECT_EQ(sitAndLeave(), stake->smallBlind) << "the re-join";
    EXPECT_EQ(sitAndLeave(), stake->smallBlind) << "and the one after";

    server_->expectJoin(a.id, fallback->deskType);
    EXPECT_EQ(sitAndLeave(), fallback->smallBlind) << "a new announcement replaces the old";

    server_->expectJoin(a.id, stake->deskType);
    server_->forgetJoin(a.id);  // the user signed in anew
    EXPECT_EQ(sitAndLeave(), fallback->smallBlind) << "forgotten";

    server_->expectJoin(a.id, stake->deskType);
    c->request(13000);  // logout
    EXPECT_EQ(sitAndLeave(), fallback->smallBlind) << "signed out";
    EXPECT_EQ(store_->money(a.id), 100000) << "no hand was played";
}

namespace {

// The hole cards two players are dealt in the first hand of a fresh server.
std::vector<uint8_t> firstHandHoleCards(std::optional<uint64_t> seed) {
    auto store = AccountStore::open(":memory:");
    TableServerOptions o;
    o.seed = seed;
    o.handPauseMs = 0;
    o.actionTimeoutMs = 60000;
    TableServer server(*store, o);
    EXPECT_TRUE(server.start("127.0.0.1", 0));
    std::vector<uint8_t> cards;
    std::vector<std::unique_ptr<Client>> clients;
    for (const char* device : {"deal-a", "deal-b"}) {
        auto u = store->findOrCreateGuest(device, 100000);
        clients.push_back(std::make_unique<Client>(server.port(), u.id, store->startSession(u.id)));
        server.expectJoin(u.id, 10001);
        clients.back()->request(80000, Out().i64(1000));
    }
    for (auto& c : clients) {
        auto hole = c->waitFor(30001);
        if (!hole) continue;
        cards.insert(cards.end(), hole->payload.begin() + 9, hole->payload.end());
    }
    server.stop();
    return cards;
}

}  // namespace

TEST_F(TableServerTest, UnseededServersDealApartAndASeededOneRepeatsItself) {
    auto first = firstHandHoleCards(std::nullopt), second = firstHandHoleCards(std::nullopt);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(second.size(), 8u);
    // Four named cards alike by chance: about one run in six million.
    EXPECT_NE(first, second);
    EXPECT_EQ(firstHandHoleCards(424242), firstHandHoleCards(424242));
}

// Chat reaches the desk only as short, well-formed text at a bounded rate;
// gifts cost the stored price, refused ones nothing, and the chips in the
// accounts, on the table and paid for gifts always add up.
TEST_F(TableServerTest, ChatLimitsAndGiftPricesFromTheStore) {
    engine::ManualClock clock(1'750'000'000'000, 1'000'000);
    engine::ScopedClock scoped(clock);
    startServer(TableServerOptions{});
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 2);
    join(*cb, b, 1000, 5);
    auto info = cb->waitFor(40002);
    ASSERT_TRUE(info);
    int32_t deskNum = In{info->payload, 1}.i32();

    const struct {
        std::string text;
        int32_t desk;
        bool delivered;
    } lines[] = {
        {"", deskNum, false},
        {std::string(201, 'x'), deskNum, false},
        {"\xC0\xAF", deskNum, false},       // overlong
        {"\xE0\xB8", deskNum, false},       // cut short
        {"other desk", deskNum + 1, false},
        {std::string(200, 'y'), deskNum, true},
        {"ยินดี", deskNum, true},
    };
    for (const auto& l : lines) ca->request(14000, Out().i32(l.desk).text(l.text));
    for (const auto& l : lines) {
        if (!l.delivered) continue;
        auto msg = cb->waitFor(14002);
        ASSERT_TRUE(msg);
        EXPECT_EQ(std::string(msg->payload.begin() + 13, msg->payload.end()), l.text);
    }
    for (int i = 0; i < 5; ++i) ca->request(14000, Out().i32(deskNum).text("line " + std::to_string(i)));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(cb->waitFor(14002)) << i;  // 2 + 3 = the window's five
    ca->request(28000);  // answered once the two lines over the rate were handled
    ASSERT_TRUE(ca->waitFor(24003));
    clock.advanceMillis(10'000);
    ca->request(14000, Out().i32(deskNum).text("later"));
    auto later = cb->waitFor(14002);
    ASSERT_TRUE(later);
    EXPECT_EQ(std::string(later->payload.begin() + 13, later->payload.end()), "later");
    EXPECT_EQ(server_->stats().chatDropped, 7);

    const auto start = server_->stats();
    const int64_t total = store_->money(a.id) + store_->money(b.id) + start.chipsOnTables + start.feesTaken;
    const int64_t before = store_->money(a.id);
    ca->request(15000, Out().i64(b.id).i32(999));          // no such gift
    ca->request(15000, Out().i64(424242).i32(1));          // nobody of that id seated
    ASSERT_TRUE(store_->adjustMoney(a.id, -(store_->money(a.id) - 50), "test"));
    ca->request(15000, Out().i64(-1).i32(3));              // 500 with 50 in the account
    ca->request(28000);  // answered after the gifts: they were handled by then
    ASSERT_TRUE(ca->waitFor(24003));
    ASSERT_TRUE(store_->adjustMoney(a.id, before - 50, "test"));
    ca->request(15000, Out().i64(-1).i32(3));
    auto paid = ca->waitFor(15003);
    ASSERT_TRUE(paid);
    EXPECT_EQ(In{paid->payload}.i32(), 500);
    const auto s = server_->stats();
    EXPECT_EQ(s.giftsRefused, 3);
    EXPECT_EQ(store_->money(a.id), before - 500);
    EXPECT_EQ(store_->money(a.id) + store_->money(b.id) + s.chipsOnTables + s.feesTaken + s.giftsPaid, total);
}

// While the stored festival runs, the winner of a hand (and only the winner)
// gets one item, bagged in the store; a pending change flag goes out as a user
// event at the hand's end, to its own user only.
TEST_F(TableServerTest, FestivalDropsAndPendingFlagsGoToTheirPlayerAtTheHandsEnd) {
    TableServerOptions o;
    o.festivalScripted = true;
    startServer(o);
    MissionStore missions(*store_);
    missions.setFestival(engine::clock().wallMillis() / 1000 - 60, engine::clock().wallMillis() / 1000 + 3600,
                         "festival_title");
    Account a = account("dev-a"), b = account("dev-b");
    auto ca = client(a), cb = client(b);
    join(*ca, a, 1000, 0);
    join(*cb, b, 1000, 1);
    auto start = cb->waitFor(40002);
    while (start && start->payload[0] != 1) start = cb->waitFor(40002);
    ASSERT_TRUE(start);
    In s{start->payload};
    s.i8();
    const int32_t deskNum = s.i32();
    const int32_t hand = s.i32();
    store_->raiseFlags(b.id, 0x10);
    // The button (A, small blind) folds: B wins the blinds.
    ca->request(20000, Out().i32(deskNum).i32(hand).i32(1).i32(1).i64(0));
    auto drop = cb->waitFor(29002);
    ASSERT_TRUE(drop);
    In d{drop->payload};
    EXPECT_EQ(d.i32(), deskNum);
    EXPECT_EQ(d.i32(), hand);
    EXPECT_EQ(d.i64(), b.id);
    EXPECT_EQ(d.i8(), 1);
    const int32_t item = d.i32();
    EXPECT_EQ(item, store_->collectItems().front().id);
    EXPECT_EQ(missions.bag(b.id), (std::vector<std::pair<int32_t, int32_t>>{{item, 1}}));
    auto event = cb->waitFor(25001);
    ASSERT_TRUE(event);
    EXPECT_EQ(In{event->payload}.i32(), 0x10);
    EXPECT_EQ(store_->takeFlags(b.id), 0) << "taken once";

    ca->request(28000);  // answered after everything the hand's end sent to A
    ASSERT_TRUE(ca->waitFor(24003));
    ca->request(28000);
    ASSERT_TRUE(ca->waitFor(24003));
    for (int32_t type : ca->seen) {
        EXPECT_NE(type, 29002) << "the loser gets no drop";
        EXPECT_NE(type, 25001) << "A had no pending flags";
    }
    EXPECT_TRUE(missions.bag(a.id).empty());
    EXPECT_EQ(server_->stats().festivalDrops, 1);
}

// A player whose time runs out is sat out: the hands that follow are dealt
// without them (state -1, no cards). Never back, they are removed for
// inactivity once two hands went by without them (three time-outs in all).
// Back with a request of their own (a chat line), they are dealt in at the
// next hand and post the blinds that passed their seat meanwhile, as the
// positions of the hands they missed tell.
TEST_F(TableServerTest, ATimedOutPlayerSitsOutAndComesBackWithARequestOfTheirOwn) {
    for (bool comesBack : {false, true}) {
        SCOPED_TRACE(comesBack ? "comes back" : "never back");
        TableServerOptions o;
        o.botsPerDesk = 2;
        o.seed = 5;
        o.actionTimeoutMs = 100;
        o.kickAfterTimeouts = comesBack ? 100 : 3;
        startServer(o);
        Account a = account(comesBack ? "dev-back" : "dev-away");
        auto c = client(a);
        join(*c, a, 1000, 0);
        const int mine = 0, seats = 9;
        auto between = [&](int from, int to, int s) {
            int d = ((s - from) % seats + seats) % seats;
            return d > 0 && d < ((to - from) % seats + seats) % seats;
        };
        int32_t deskNum = 0;
        bool timedOut = false, chatted = false, missedBig = false, missedSmall = false;
        int lastBigBlind = -1, handsAway = 0;
        for (;;) {
            auto f = c->next();
            ASSERT_TRUE(f) << "no progress, " << handsAway << " hands away";
            In in{f->payload};
            if (f->type == 20002 && !timedOut) {
                in.skip(16);
                timedOut = in.i8() == mine;  // nobody answered for us: the server acted
            } else if (f->type == 30001 && timedOut) {
                in.skip(8);
                EXPECT_NE(in.i8(), mine) << "no cards while sitting out";
            } else if (f->type == 50003) {
                EXPECT_FALSE(comesBack);
                EXPECT_EQ(In{f->payload}.i32(), 3);  // inactivity
                EXPECT_EQ(handsAway, 2);
                break;
            } else if (f->type == 40002 && in.i8() == 1) {
                deskNum = in.i32();
                in.skip(4 + 1 + 8);
                const int dealer = in.i8(), sb = in.i8(), bb = in.i8();
                (void)dealer;
                in.skip(4 + 4 + 8 + 1 + 1 + 4);
                const int64_t pot = in.i64();
                in.skip(10);
                int8_t state = -1;
                int64_t roundChip = -1;
                for (int n = in.i8(); n > 0; --n) {
                    int64_t uid = in.i64();
                    in.skip(1 + 8);
                    int8_t st = in.i8();
                    int64_t rc = in.i64();
                    in.skip(8);
                    if (uid == a.id) state = st, roundChip = rc;
                }
                if (!timedOut) {
                    lastBigBlind = bb;
                    continue;
                }
                if (state < 0) {
                    ++handsAway;
                    missedBig = missedBig || between(lastBigBlind, bb, mine);
                    missedSmall = missedSmall || between(sb, bb, mine);
                    lastBigBlind = bb;
                    if (comesBack && handsAway == 2 && !chatted) {
                        chatted = true;
                        c->request(14000, Out().i32(deskNum).text("กลับมาแล้ว"));
                    }
                    continue;
                }
                ASSERT_TRUE(comesBack && chatted) << "dealt in while sitting out";
                EXPECT_TRUE(missedBig || missedSmall) << "two hands away miss a blind at three players";
                if (bb == mine) {
                    EXPECT_EQ(roundChip, 20);
                    EXPECT_EQ(pot, 0);
                } else if (sb == mine) {
                    EXPECT_EQ(roundChip, 10);
                    EXPECT_EQ(pot, 0);
                } else {
                    EXPECT_EQ(roundChip, missedBig ? 20 : 0);
                    EXPECT_EQ(pot, missedSmall ? 10 : 0);
                }
                auto hole = c->waitFor(30001);
                ASSERT_TRUE(hole);
                In h{hole->payload};
                h.skip(8);
                EXPECT_EQ(h.i8(), mine);
                break;
            }
        }
        server_->stop();
        TableServer::Stats st = server_->stats();
        int64_t total = store_->money(a.id);
        for (int64_t bot : store_->bots()) total += store_->money(bot);
        EXPECT_EQ(total + st.feesTaken, 100000 + st.botMoneyCreated);
        server_.reset();
        store_ = AccountStore::open(":memory:");
    }
}

TEST_F(TableServerTest, DeskWaitsOnTheEngineClockEndWhenThatClockHasMovedPastThem) {
    engine::ManualClock clock(1'750'000'000'000, 1'000'000);
    engine::ScopedClock scoped(clock);
    TableServerOptions o;
    o.botsPerDesk = 3;
    o.seed = 5;
    o.botThinkMs = 0;
    o.botJoinDelayMs = 0;
    o.actionTimeoutMs = 60000;
    // A minute's pause: by the real clock no deal could come within the test.
    o.handPauseMs = 60000;
    o.timersOnEngineClock = true;
    server_ = std::make_unique<TableServer>(*store_, o);
    ASSERT_TRUE(server_->start("127.0.0.1", 0));
    Account a = account("dev-a");
    auto c = client(a);
    join(*c, a, 2000);
    ASSERT_TRUE(c->waitFor(80001));
    while (auto f = c->next(200)) EXPECT_NE(f->type, 30001) << "dealt while the clock stood still";
    clock.advanceMillis(59000);
    while (auto f = c->next(200)) EXPECT_NE(f->type, 30001) << "dealt a second early";
    clock.advanceMillis(1000);
    EXPECT_TRUE(c->waitFor(30001)) << "the pause is over by the engine clock";
}

namespace {

// Every frame a lone player at a heads-up desk with one bot receives over
// `hands` hands, answering each of their turns with a call or check.
std::vector<Frame> headsUpFrames(int botThinkMs, int handPauseMs, int hands) {
    auto store = AccountStore::open(":memory:");
    TableServerOptions o;
    o.seed = 31337;
    o.botsPerDesk = 1;
    o.botThinkMs = botThinkMs;
    o.handPauseMs = handPauseMs;
    o.botJoinDelayMs = 0;
    o.actionTimeoutMs = 60000;
    TableServer server(*store, o);
    EXPECT_TRUE(server.start("127.0.0.1", 0));
    auto u = store->findOrCreateGuest("heads-up", 100000);
    Client c(server.port(), u.id, store->startSession(u.id));
    server.expectJoin(u.id, 10001);
    c.request(80000, Out().i64(4000));
    std::vector<Frame> frames;
    int32_t deskNum = 0, hand = 0;
    int mySeat = -1, ended = 0;
    while (ended < hands) {
        auto f = c.next();
        if (!f) {
            ADD_FAILURE() << "no frame after " << ended << " hands";
            break;
        }
        frames.push_back(*f);
        if (f->type == 40002) {
            readDeskInfo(*f, u.id, deskNum, hand, mySeat);
        } else if (f->type == 17002) {
            callIfAsked(c, *f, mySeat, deskNum, hand);
        } else if (f->type == 60002) {
            ++ended;
        }
    }
    server.stop();
    return frames;
}

}  // namespace

// Bots that do not think and hands without a pause run at once after the
// request that made them due, not on timers: the player must still get the
// same frames in the same order as with timed bots and pauses.
TEST_F(TableServerTest, ZeroDelayBotsAndHandsSendTheFramesTimedOnesDo) {
    const int hands = 25;
    std::vector<Frame> atOnce = headsUpFrames(0, 0, hands), timed = headsUpFrames(1, 1, hands);
    ASSERT_EQ(atOnce.size(), timed.size());
    for (size_t i = 0; i < atOnce.size(); ++i) {
        ASSERT_EQ(atOnce[i].type, timed[i].type) << "frame " << i;
        ASSERT_EQ(atOnce[i].payload, timed[i].payload) << "frame " << i << " of type " << atOnce[i].type;
    }
}
