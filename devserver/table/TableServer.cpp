/*
 * Runs poker desks for TCP clients on one event-loop thread. Received bytes are cut into frames,
 * the sender's session is checked, and a handler changes a table; pump then turns the table's
 * events into frames, which are queued per connection and written when the handler ends. Timers
 * and a queue of zero-delay work drive deals, bots and time-outs through that same pump. Chips
 * leave an account when a player sits down and return when the player leaves. Other threads reach
 * the desks through onLoop, or use the few maps kept behind a mutex.
 */
#include "devserver/table/TableServer.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <sodium.h>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <pthread.h>

#include <sodium.h>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/FlagBits.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/TextRules.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/table/Evaluator.h"
#include "devserver/table/Bot.h"
#include "devserver/table/HoldemTable.h"
#include "devserver/table/OutQueue.h"
#include "devserver/table/PrivateDesks.h"
#include "devserver/table/Protocol.h"
#include "devserver/table/TournamentDesk.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/mina/IOBuffer.h"

namespace devserver {

namespace {

// The hand's part in the player's missions: hands, wins, wins by category, chips won.
void countMissions(AccountStore& store, const SeatResult& r) {
    int32_t category = 0;
    // The category stays 0 unless the cards were shown and a best five exists, because handValue
    // is given all five cards.
    if (r.showdown && r.best[0] != kNoCard) category = handCategory(handValue(r.best, 5));
    MissionStore(store).countHand(r.playerId, r.won, category, r.net);
}

}  // namespace

namespace {

constexpr const char* kTag = "TABLE";
using Bytes = std::vector<uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;
// A client that stops reading is dropped rather than buffered without end.
constexpr size_t kMaxQueuedBytes = 8u << 20;

// Builds a frame in a growing buffer and copies it once into shared, constant bytes. A broadcast
// can then pass the same frame to several connections without encoding it again for each.
template <class F>
SharedBytes makeFrame(F&& write) {
    mina::IOBuffer buf(256);
    buf.setAutoExpansion(true);
    write(buf);
    return std::make_shared<const Bytes>(buf.getCharBuffer(), buf.getCharBuffer() + buf.getSize());
}

// Deadlines and rate windows use the monotonic clock, so setting the system time neither fires nor
// delays them.
int64_t nowMs() { return engine::clock().monotonicMillis(); }

constexpr size_t kMaxChatBytes = 200;

// Widens each byte to uint32_t before shifting; a plain int could be shifted into its sign bit
// when the first byte is 0x80 or more.
int32_t readBE32(const uint8_t* p) {
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}

// Reads comma-separated numbers in pairs, type then num: "3,1,2,13" fills the first two cards and
// leaves the other three at their default. An item that is no number discards the whole hand, and
// an odd number at the end is ignored.
std::array<WireCard, 5> bestHandFromText(const std::string& text) {
    std::array<WireCard, 5> out{};
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            values.push_back(std::stoi(item));
        } catch (...) {
            return {};
        }
    }
    for (size_t i = 0; i + 1 < values.size() && i / 2 < out.size(); i += 2)
        out[i / 2] = WireCard{static_cast<int8_t>(values[i]), static_cast<int8_t>(values[i + 1])};
    return out;
}

// Bots look like the players of a Thai room: a nickname (numbered once the
// list has gone round) and one of the built-in avatars 1 to 6.
std::string botName(int64_t seq) {
    static const char* const kNames[] = {"สมชาย", "Nok", "Lek", "ปิยะ", "มานี", "Beam", "อรุณ", "Ploy",
                                         "Ton",    "วิชัย", "Fon", "สุดา", "Mek", "Bank", "ชัยวัฒน์", "Oil"};
    constexpr int64_t kCount = static_cast<int64_t>(sizeof kNames / sizeof kNames[0]);
    // Sequence numbers start at 1 and there are 16 names: number 16 gives the last name plain,
    // number 17 gives index 0 in round 1 and so the first name followed by " 2".
    const int64_t i = (seq - 1) % kCount;
    const int64_t round = (seq - 1) / kCount;
    std::string name = kNames[i];
    if (round > 0) {
        name += ' ';
        name += std::to_string(round + 1);
    }
    return name;
}

// Bots' choices only vary their play; seeded they replay with the deals.
uint64_t botSeed(std::optional<uint64_t> seed) {
    // The table is seeded with the same number, so the bots' generator is moved off it by a fixed
    // pattern; otherwise both would start from one seed. Without a seed the start is random.
    if (seed) return *seed ^ 0x9E3779B97F4A7C15ull;
    uint64_t raw;
    randombytes_buf(&raw, sizeof raw);
    return raw;
}

// Cycles through the six avatars: bots 1 to 6 get "1" to "6", bot 7 gets "1" again.
std::string botAvatar(int64_t seq) { return std::to_string(1 + (seq - 1) % 6); }

}  // namespace

// Holds the server's whole state. Apart from the members behind sharedMutex_, it belongs to the
// loop thread, which is why the handlers take no locks. Before start and after stop there is no
// such thread, and onLoop lets one caller at a time stand in for it.
class TableServer::Impl {
public:
    struct Desk;

    // One client socket with its unparsed input and queued output. conns_ owns it while it is
    // open, and a pending read or write holds another reference, so the object outlives close()
    // until those handlers have run. Once closed it stays closed; a client that returns gets a new
    // Connection.
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(asio::ip::tcp::socket s, Impl& owner, uint64_t connId, std::string from)
            : socket(std::move(s)), impl(owner), id(connId), address(std::move(from)), firstRequestTimer(socket.get_executor()) {}

        asio::ip::tcp::socket socket;
        Impl& impl;
        uint64_t id;
        std::string address;  // the peer's, for the per-address cap
        // Guards against sockets that connect and never speak.
        asio::steady_timer firstRequestTimer;
        // Set by the first keep-alive or the first request with a valid session; until then the
        // first-request timer may close the connection.
        bool greeted = false;
        // Frames counted in the current one-second window.
        int64_t frameWindowStart = 0;
        int32_t framesInWindow = 0;
        std::array<uint8_t, 8192> chunk{};
        // Bytes received but not yet served. Between reads it begins at a frame's length field,
        // since whole frames are removed after they are handled.
        Bytes in;
        OutQueue out;
        bool flushPending = false;  // queued frames wait for the handler's end
        bool closed = false;
        int64_t userId = 0;  // bound by the first request with a valid session
        int64_t boundSession = 0;  // the session checked for userId; 0 once it changed
        std::deque<int64_t> chatTimes;  // recent chat lines, for the rate limit

        // Keeps one read outstanding at a time: the next starts after the frames of this one are
        // served, so chunk is never overwritten while it is being copied. The captured self keeps
        // the connection alive while the read waits.
        void startRead() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(chunk), [self](const asio::error_code& ec, size_t n) {
                if (ec) {
                    self->close(nullptr);
                    return;
                }
                self->onBytes(n);
                // The answers to all frames of this read leave together, before the loop waits for
                // more input.
                self->impl.flushDirty();
                if (!self->closed) self->startRead();
            });
        }

        // TCP keeps no frame borders, so a read may end inside a frame or hold several. A ping is
        // 32 bytes with its length field: if 20 arrive first, the loop stops and keeps them, and
        // the next 12 complete it.
        void onBytes(size_t n) {
            in.insert(in.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
            size_t start = 0;
            while (!closed && in.size() - start >= 4) {
                int32_t len = readBE32(&in[start]);
                // The length covers the type code, so 4 is the least it can be. The upper limit is
                // tested before waiting for the rest, so an oversized frame is refused on its
                // first four bytes instead of being buffered.
                if (len < 4 || len > impl.options_.maxFrameBytes) {
                    ENGINE_LOG_WARN(kTag, "connection %llu: frame length %d out of range, closing",
                                    static_cast<unsigned long long>(id), len);
                    close(nullptr);
                    return;
                }
                if (in.size() - start < 4 + static_cast<size_t>(len)) break;
                if (!impl.countFrame(*this)) return;
                int32_t type = readBE32(&in[start + 4]);
                // Points into the input buffer, past 4 bytes of length and 4 of type. Handlers
                // must copy what they keep, because the bytes are removed when this loop ends.
                const uint8_t* payload = &in[start + 8];
                size_t payloadLen = static_cast<size_t>(len) - 4;
                start += 4 + static_cast<size_t>(len);
                if (!impl.onFrame(*this, type, payload, payloadLen)) {
                    close(nullptr);
                    return;
                }
            }
            // Served frames are removed in one go after the loop, so the remainder is moved once
            // and not once per frame.
            in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(start));
        }

        // Queues a frame without writing it. A closed connection drops it silently, so broadcasts
        // need not check first; the call may itself close the connection, so callers must not
        // count on it being open afterwards.
        void send(const SharedBytes& bytes) {
            if (closed) return;
            // Counts the write in flight as well as the waiting bytes, so the 8 MiB limit bounds
            // everything held for this client.
            if (out.size() + bytes->size() > kMaxQueuedBytes) {
                ENGINE_LOG_WARN(kTag, "connection %llu: not reading, closing", static_cast<unsigned long long>(id));
                close(nullptr);
                return;
            }
            out.add(bytes->data(), bytes->size());
            // With a write in flight, its completion handler picks up the new bytes; with a flush
            // pending, the connection is already on the dirty list. Marking it again would only
            // list it twice.
            if (out.writing() || flushPending) return;
            // Written when the current handler is done: the frames it sends
            // to this socket (a hand start, a showdown) leave in one syscall.
            flushPending = true;
            impl.markDirty(shared_from_this());
        }

        // Everything queued goes out in one write: a hand start or a
        // showdown is a burst of small frames for the same socket.
        void writeNext() {
            // The returned buffer is the one in flight and must stay untouched until writeDone.
            // New frames go to the other buffer, so sending during the write does not move these
            // bytes. Callers check first that no write is running.
            const std::vector<uint8_t>& bytes = out.startWrite();
            ++impl.socketWrites_;
            // A socket with room takes it all at once: no asynchronous
            // operation (and no completion handler) for the usual write.
            asio::error_code tried;
            size_t sent = socket.write_some(asio::buffer(bytes), tried);
            if (!tried && sent == bytes.size()) {
                out.writeDone();
                return;
            }
            // would_block and try_again mean that the socket is full for now, and the asynchronous
            // write below takes over. Any other error ends the connection.
            if (tried && tried != asio::error::would_block && tried != asio::error::try_again) {
                out.writeDone();
                close(nullptr);
                return;
            }
            // After would_block nothing was sent. After a partial write the rest follows from
            // where it stopped: 3000 of 5000 bytes sent leaves 2000 for the asynchronous write.
            if (tried) sent = 0;
            auto self = shared_from_this();
            asio::async_write(socket, asio::buffer(bytes.data() + sent, bytes.size() - sent),
                              [self](const asio::error_code& ec, size_t) {
                                  // Released even if the connection was closed meanwhile, since
                                  // the operation no longer points at the buffer.
                                  self->out.writeDone();
                                  if (self->closed) return;
                                  if (ec) {
                                      self->close(nullptr);
                                      return;
                                  }
                                  // Frames that arrived during the write were not put on the dirty
                                  // list, so this handler has to start the next write itself.
                                  if (self->out.hasWaiting()) self->writeNext();
                              });
        }

        // May be called from several places for one connection: the flag is set first, so later
        // calls, such as the one from the read that this close aborts, return at once. A null
        // reason means that nothing is logged here.
        void close(const char* why) {
            if (closed) return;
            closed = true;
            if (why) ENGINE_LOG_INFO(kTag, "connection %llu: %s", static_cast<unsigned long long>(id), why);
            asio::error_code ignored;
            firstRequestTimer.cancel();
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
            // The queued frames stay until the pending write's handler has run:
            // that write still points at them.
            impl.onClosed(*this);
        }
    };

    // A person or bot sitting at a desk, stored under the user id, so one user sits at one desk at
    // a time. The connection is held weakly: losing it does not free the seat, and a reconnect
    // puts the new one in. The desk pointer is plain, which works because leave and closeDesk
    // erase the entry before the desk is released.
    struct Member {
        int64_t userId = 0;
        bool bot = false;
        std::weak_ptr<Connection> conn;
        Desk* desk = nullptr;
        int seat = -1;
        // Chips asked for while the player was still in a running hand. The account is charged
        // later, in applyBuyin, not when this is set.
        int64_t pendingBuyIn = 0;
        // Set when time-outs reach the limit and acted on after the hand, so a player is not
        // removed in the middle of pump's event loop.
        bool kick = false;
    };

    // One table with its timers, buy-in limits and bots' random numbers. Timers and queued work
    // hold it weakly and test closed, so a late callback on a closed desk does nothing.
    struct Desk : std::enable_shared_from_this<Desk> {
        Desk(asio::io_context& io, int32_t num, int32_t type, const TableConfig& cfg, std::optional<uint64_t> seed)
            : deskNum(num), deskType(type), table(cfg, seed), rng(botSeed(seed)),
              handTimer(io), actionTimer(io), botTimer(io), botJoinTimer(io) {}

        int32_t deskNum;
        int32_t deskType;
        HoldemTable table;
        std::mt19937_64 rng;
        // Indexed by seat, alongside the table's own seats. A seat change has to update this, the
        // table and members_ together, because broadcasts and head counts go by this array.
        std::array<int64_t, 9> seatUser{};  // 0: nobody
        // A maximum of 0 means no upper limit.
        int64_t minBuyIn = 0, maxBuyIn = 0;
        bool isPrivate = false;
        std::string passwordHash;  // crypto_pwhash_str; empty: no password
        std::vector<int64_t> invited;
        int64_t creator = 0;
        bool closed = false;
        // Set while a deal or a bot's arrival is already scheduled, so the many callers of the
        // schedule functions don't start a second one.
        bool handArmed = false, botJoinArmed = false;
        // The (hand, street) whose first action was already paced.
        std::pair<int32_t, int8_t> pacedStreet{-1, -1};
        // Bumped whenever the turn is re-armed: a queued bot move whose turn
        // moved on meanwhile is dropped, as a cancelled timer would be.
        uint64_t turnGen = 0;
        asio::steady_timer handTimer, actionTimer, botTimer, botJoinTimer;
        // Set at tournament tables: their stacks are tournament chips.
        std::unique_ptr<TournamentDesk> tour;

        // Reads the hand number when called, so a frame carries the hand the table is in at that
        // moment.
        wire::DeskPrefix prefix() const { return {deskNum, table.handNumber()}; }
    };

    // Settles what an earlier run left behind before any client can connect, so the loop thread
    // does not exist yet and the store is used directly.
    Impl(AccountStore& store, TableServerOptions options)
        : store_(store), options_(std::move(options)), tours_(store_), acceptor_(io_), championshipTimer_(io_) {
        script_ = parseCards(options_.scriptedDeck);
        // Tournament entries an earlier run left without a place are refunded.
        tours_.refundOpenEntries();
        // Stacks an earlier run could not settle go back before anyone sits
        // down, and hand numbers continue so no result is overwritten.
        store_.recoverDeskStacks();
        handSeq_ = store_.lastHandId();
        // Bots made by earlier runs on this database sit down again before new
        // ones are made, and new ones continue the names.
        freeBots_ = store_.bots();
        // seatBot takes bots from the back, so the reversed list seats the store's first bot
        // first.
        std::reverse(freeBots_.begin(), freeBots_.end());
        // The number of known bots is the last name number used: with 3 in the store, the next new
        // bot is number 4.
        botSeq_ = static_cast<int64_t>(freeBots_.size());
        // The callback only posts, so the connection map is touched on the loop thread whichever
        // thread reports the change.
        sessionWatch_ = store_.watchSessions([this](int64_t userId) {
            asio::post(io_, [this, userId] { unbindSession(userId); });
        });
    }

    // The watch goes first, so that no session change is posted to the loop while it is being
    // taken down.
    ~Impl() {
        store_.unwatchSessions(sessionWatch_);
        stop();
    }

    // ---- lifecycle ----------------------------------------------------------

    bool start(const std::string& host, uint16_t port) {
        // Refused while a loop thread exists, since a second one would run the same state at the
        // same time.
        if (thread_.joinable()) return false;
        asio::error_code ec;
        // make_address parses numeric addresses and does not look names up, so "localhost" is
        // translated by hand.
        auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
        if (ec) {
            ENGINE_LOG_ERROR(kTag, "bad listen address %s", host.c_str());
            return false;
        }
        asio::ip::tcp::endpoint endpoint(address, port);
        acceptor_.open(endpoint.protocol(), ec);
        // Each step runs only if those before it succeeded, so ec still holds the first failure
        // when it is logged.
        if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (!ec) acceptor_.non_blocking(true, ec);  // accept() drains what is waiting
        if (ec) {
            ENGINE_LOG_ERROR(kTag, "cannot listen on %s:%u: %s", host.c_str(), port, ec.message().c_str());
            asio::error_code ignored;
            acceptor_.close(ignored);
            return false;
        }
        host_ = host;
        // Read back from the socket, because port 0 asks the system to choose a free one.
        port_ = acceptor_.local_endpoint().port();
        // The first accept and the championship check are set up before the thread starts, so they
        // cannot race with a running handler.
        accept();
        armChampionshipCheck();
        // Without this guard run() would return as soon as it had nothing left to wait for.
        work_.emplace(asio::make_work_guard(io_));
        // Held until running_ is set, so onLoop sees either no loop at all or one it can post to.
        std::lock_guard<std::mutex> lock(loopMutex_);
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "table-loop");
            // Recorded before the loop runs its first handler, so onLoop calls made inside a
            // handler are recognised as already being on this thread.
            loopThread_ = std::this_thread::get_id();
            io_.run();
        });
        running_ = true;
        return true;
    }

    // Empties the desks and connections on the loop thread, waits for that, then ends the thread.
    // It must be called from another thread, because it blocks on work that the loop has to do. A
    // call when nothing runs returns at once.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(loopMutex_);
            if (!running_) return;
        }
        std::promise<void> done;
        // Capturing by reference works because this function waits below until the work is done.
        asio::post(io_, [&] {
            shutdownAll();
            done.set_value();
        });
        done.get_future().wait();
        work_.reset();
        io_.stop();
        thread_.join();
        loopThread_ = std::thread::id{};
        {
            // Until this turns false onLoop keeps posting, even though the thread has ended; what
            // it posted is served by the poll below.
            std::lock_guard<std::mutex> lock(loopMutex_);
            running_ = false;
        }
        // Calls that were posted while the loop was stopping run here, so
        // none of their callers waits for ever.
        std::lock_guard<std::mutex> direct(directMutex_);
        // A stopped io_context runs nothing until it is restarted; without this the poll would
        // return at once and the waiting callers would hang.
        io_.restart();
        io_.poll();
    }

    // Runs f on the loop thread and returns its result. Before start and
    // after stop (nothing else runs the state then) it runs on the caller's
    // thread, one caller at a time.
    template <class F>
    auto onLoop(F&& f) -> decltype(f()) {
        // On the loop thread f runs directly: posting it and then waiting would block the very
        // thread that has to run it.
        if (std::this_thread::get_id() == loopThread_.load()) return f();
        std::packaged_task<decltype(f())()> task(std::forward<F>(f));
        auto result = task.get_future();
        bool posted = false;
        {
            // The test and the post happen under one lock, so stop cannot turn running_ off in
            // between. A task posted here is therefore reached by the loop or by the poll at the
            // end of stop.
            std::lock_guard<std::mutex> lock(loopMutex_);
            if (running_) {
                // The task lives on the caller's stack and is captured by reference; the caller
                // stays in result.get() until it has run. An exception thrown by f comes out there
                // too.
                asio::post(io_, [&task] { task(); });
                posted = true;
            }
        }
        if (!posted) {
            std::lock_guard<std::mutex> direct(directMutex_);
            task();
        }
        return result.get();
    }

    // ---- shared with other threads -------------------------------------------

    void expectJoin(int64_t userId, int32_t deskType) {
        // Announces which desk type the user's next join means, since the join request itself
        // carries only the money. A later call replaces an earlier one.
        std::lock_guard<std::mutex> lock(sharedMutex_);
        expected_[userId] = deskType;
    }

    void forgetJoin(int64_t userId) {
        std::lock_guard<std::mutex> lock(sharedMutex_);
        expected_.erase(userId);
    }

    std::optional<TableServer::Sitting> sittingOf(int64_t userId) {
        // The whole answer is put together in one step on the loop thread, so the desk and the
        // stack belong to the same moment. A user who sits nowhere gives nullopt.
        return onLoop([this, userId]() -> std::optional<TableServer::Sitting> {
            const Member* m = member(userId);
            if (!m || !m->desk) return std::nullopt;
            const Desk& d = *m->desk;
            return TableServer::Sitting{d.deskType, d.table.seatCount(), d.table.config().smallBlind,
                                        d.table.seat(m->seat).stack};
        });
    }

    void leaveDesk(int64_t userId) {
        onLoop([this, userId] {
            // Not a quit the client sent: its own quit, arriving later, gets the answer.
            if (member(userId)) leave(userId, wire::quit_reason::kConfirmed, false);
            return 0;
        });
    }

    // A wish for one sitting: seatHuman takes it out when the user next sits down, while an
    // announced desk type stays until it is forgotten.
    void assignSeat(int64_t userId, int seat) {
        std::lock_guard<std::mutex> lock(sharedMutex_);
        assignedSeat_[userId] = seat;
    }

    std::vector<InvitationInfo> invitationsFor(int64_t userId) {
        // Searches the invited lists of the open private desks; a desk drops out of the map when
        // it closes, so the result names no closed one.
        std::lock_guard<std::mutex> lock(sharedMutex_);
        std::vector<InvitationInfo> out;
        for (const auto& [id, desk] : privateInvites_)
            for (int64_t invited : desk.second)
                if (invited == userId) out.push_back(desk.first);
        return out;
    }

    // Swapping the list out under the lock hands each request over once and leaves the list empty
    // for the next call.
    std::vector<std::pair<int64_t, int64_t>> takeFriendRequests() {
        std::lock_guard<std::mutex> lock(sharedMutex_);
        std::vector<std::pair<int64_t, int64_t>> out;
        out.swap(friendRequests_);
        return out;
    }

    Stats stats() {
        return onLoop([this] {
            Stats s;
            s.desks = static_cast<int>(desks_.size());
            s.connections = static_cast<int>(conns_.size());
            // Tournament stacks are left out because they are not account money; adding them would
            // upset a comparison with the balances.
            for (const auto& [num, d] : desks_)
                if (!d->tour) s.chipsOnTables += d->table.chipsOnTable();
            for (const auto& [num, d] : desks_) s.tournamentDesks += d->tour ? 1 : 0;
            s.tournamentsFinished = tournamentsFinished_;
            // Fees of closed desks are kept in a running sum and those of open desks are read from
            // their tables, so a desk's fees are counted once before and after it closes.
            s.feesTaken = feesClosed_;
            for (const auto& [num, d] : desks_) s.feesTaken += d->table.feesTaken();
            s.handsPlayed = handsPlayed_;
            s.actionsRefused = actionsRefused_;
            s.chatDropped = chatDropped_;
            s.giftsRefused = giftsRefused_;
            s.giftsPaid = giftsPaid_;
            s.festivalDrops = festivalDrops_;
            s.botMoneyCreated = botMoneyCreated_;
            s.socketWrites = socketWrites_;
            return s;
        });
    }

    uint16_t port() const { return port_; }
    const std::string& host() const { return host_; }

private:
    friend struct Connection;

    // Waits for one connection, takes in those already queued behind it, then waits again. An
    // error on an open acceptor starts the wait anew, so one failed accept does not stop the
    // server from listening.
    void accept() {
        acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) {
                if (!acceptor_.is_open()) return;  // closed by stop
                if (ec != asio::error::operation_aborted) ENGINE_LOG_WARN(kTag, "accept: %s", ec.message().c_str());
                accept();
                return;
            }
            adopt(std::move(socket));
            // A busy loop comes back here once a turn: every connection already
            // waiting is taken now, not one a turn.
            for (int i = 0; i < 256; ++i) {
                asio::error_code again;
                asio::ip::tcp::socket next(io_);
                acceptor_.accept(next, again);
                // The acceptor is non-blocking, so an empty queue comes back as an error and ends
                // the loop. The 256 rounds at most keep a rush of connections from holding up the
                // desks.
                if (again) break;
                adopt(std::move(next));
            }
            accept();
        });
    }

    void adopt(asio::ip::tcp::socket socket) {
        asio::error_code ignored;
        // Frames are already gathered into one write per handler, so holding back small packets
        // would only add delay.
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        socket.non_blocking(true, ignored);  // writes are tried at once (Connection::writeNext)
        auto peer = socket.remote_endpoint(ignored);
        // A peer that has already gone has no address; such sockets share the name "?" and with it
        // one per-address count.
        std::string from = ignored ? std::string("?") : peer.address().to_string();
        if (!admit(from)) {
            socket.close(ignored);
            return;
        }
        auto conn = std::make_shared<Connection>(std::move(socket), *this, ++connSeq_, from);
        // The table entry and the address count go up together, and onClosed lowers the count only
        // for a connection still in the table. Both must change as a pair or the cap drifts.
        conns_[conn->id] = conn;
        ++perAddress_[conn->address];
        armFirstRequest(*conn);
        conn->startRead();
    }

    void shutdownAll() {
        asio::error_code ignored;
        acceptor_.close(ignored);
        int64_t now = nowMs();
        std::vector<std::shared_ptr<Desk>> desks;
        // Works on a copy, because closing a desk erases it from desks_ and would spoil the
        // iteration.
        for (auto& [num, d] : desks_) desks.push_back(d);
        championshipTimer_.cancel();
        for (auto& d : desks) {
            if (d->tour) {
                // Cut short: the places are paid; tournament chips never reach an account.
                cutShortTournament(*d);
                removeTournamentPlayers(*d, -1);
                continue;
            }
            if (d->table.handRunning()) {
                ENGINE_LOG_INFO(kTag, "desk %d: hand %d settled at shutdown, bets returned", d->deskNum,
                                d->table.handNumber());
                // Bets already put in are paid back from cancelHand's list; the chips still in
                // front of a player are returned seat by seat below.
                for (auto [player, chips] : d->table.cancelHand()) store_.returnFromDesk(player, chips);
                // Throws away the events of the cancelled hand, so nothing about it is broadcast.
                d->table.takeEvents();
            }
            for (int s = 0; s < d->table.seatCount(); ++s) {
                if (!d->table.seat(s).occupied) continue;
                int64_t player = d->table.seat(s).playerId;
                int64_t back = d->table.removePlayer(s, now);
                if (back > 0) store_.returnFromDesk(player, back);
            }
            closeDesk(*d);
        }
        members_.clear();
        // Copied for the same reason as the desks: close() leads to onClosed, which erases from
        // conns_.
        std::vector<std::shared_ptr<Connection>> conns;
        for (auto& [id, c] : conns_) conns.push_back(c);
        for (auto& c : conns) c->close(nullptr);
        conns_.clear();
    }

    // Undoes what adopt and authenticate set up for this connection. The member keeps the seat, so
    // a player whose line drops stays at the desk.
    void onClosed(Connection& c) {
        auto counted = perAddress_.find(c.address);
        if (counted != perAddress_.end() && conns_.count(c.id) && --counted->second <= 0) perAddress_.erase(counted);
        if (c.userId != 0) {
            // The user may already have a newer connection in this slot, so the entry is removed
            // only if it still points at this one.
            auto it = userConn_.find(c.userId);
            if (it != userConn_.end() && it->second.lock().get() == &c) userConn_.erase(it);
        }
        // May drop the table's last reference, so callers that go on using the connection must
        // hold one of their own, as the read and write handlers do.
        conns_.erase(c.id);
    }

    // ---- requests -----------------------------------------------------------

    static const wire::Header& headerOf(const wire::Header& h) { return h; }
    // Together with the overload above, lets serve treat a request that is just a header like one
    // that contains it.
    template <class Request>
    static const wire::Header& headerOf(const Request& q) {
        return q.h;
    }

    // A request that decodes is served once its session checks out; one that
    // does not decode closes the connection (false).
    template <class Request, class Handler>
    bool serve(Connection& c, int32_t type, const std::optional<Request>& q, Handler&& handle) {
        // The two failures differ: a payload too short closes the connection, while a failed
        // session check is answered with an error and leaves it open, so the client can try again.
        if (!q) return rejectShort(c, type);
        if (authenticate(c, headerOf(*q))) handle(*q);
        return true;
    }

    bool rejectShort(Connection& c, int32_t type) {
        ENGINE_LOG_WARN(kTag, "connection %llu: request %d shorter than its fields, closing",
                        static_cast<unsigned long long>(c.id), type);
        return false;
    }

    // False closes the connection.
    bool onFrame(Connection& c, int32_t type, const uint8_t* p, size_t n) {
        using namespace wire;
        switch (type) {
        case code::kSync:
            // The keep-alive carries no user header: nothing to check.
            if (!decodeSync(p, n)) return rejectShort(c, type);
            // Stops the first-request timer although no user is known yet; a client that only
            // sends keep-alives is allowed to stay.
            greet(c);
            c.send(makeFrame([](mina::IOBuffer& b) { encodeSyncResponse(b); }));
            return true;
        case code::kPing:
            return serve(c, type, decodePing(p, n), [&](const PingRequest& q) { onPing(c, q); });
        case code::kLogout:
            return serve(c, type, decodeHeader(p, n), [&](const Header& h) {
                // Leaves the desk without a quit answer, since the client asked to sign out and
                // not to stand up.
                if (member(h.userId)) leave(h.userId, quit_reason::kConfirmed, false);
                // Signed out: the next join is announced afresh.
                forgetJoin(h.userId);
                privateDesks_.social().signedOut(h.userId);
            });
        case code::kMsg:
            return serve(c, type, decodeMsg(p, n), [&](const MsgRequest& q) { onMsg(c, q); });
        case code::kGift:
            return serve(c, type, decodeGift(p, n), [&](const GiftRequest& q) { onGift(c, q); });
        case code::kBuyin:
            return serve(c, type, decodeBuyin(p, n), [&](const BuyinRequest& q) { onBuyin(c, q); });
        case code::kCreateDesk:
            return serve(c, type, decodeCreateDesk(p, n), [&](const CreateDeskRequest& q) { onCreateDesk(c, q); });
        case code::kJoinSpDesk:
            return serve(c, type, decodeJoinSpDesk(p, n), [&](const JoinSpDeskRequest& q) { onJoinSpDesk(c, q); });
        case code::kChip:
            // Takes no connection: an accepted action is announced to the whole desk, and a
            // refused one gets no answer.
            return serve(c, type, decodeChip(p, n), [&](const ChipRequest& q) { onChip(q); });
        case code::kAddFriend:
            return serve(c, type, decodeAddFriend(p, n), [&](const AddFriendRequest& q) {
                backAtDesk(q.h.userId);
                onAddFriend(q);
            });
        case code::kForceChip:
            return serve(c, type, decodeHeader(p, n), [&](const Header& h) { onForceChip(c, h.userId); });
        case code::kQuit:
            return serve(c, type, decodeQuit(p, n), [&](const QuitRequest& q) { onQuit(c, q); });
        case code::kJoin:
            return serve(c, type, decodeJoin(p, n), [&](const JoinRequest& q) { onJoin(c, q); });
        default:
            ENGINE_LOG_WARN(kTag, "connection %llu: unknown request type %d, closing",
                            static_cast<unsigned long long>(c.id), type);
            return false;
        }
    }

    void sendError(Connection& c, int32_t code) {
        c.send(makeFrame([code](mina::IOBuffer& b) { wire::encodeError(b, code); }));
    }

    // Binds a connection to a user with its first valid request and checks later ones against
    // that. A match with the remembered session is settled from memory; anything else goes to the
    // store, and a failure is answered here.
    bool authenticate(Connection& c, const wire::Header& h) {
        // The session this connection already proved: no store query on the loop.
        if (c.boundSession != 0 && c.userId == h.userId && c.boundSession == h.sessionId) return true;
        // A connection serves one user for its lifetime. Another user id is refused before the
        // store is asked, even if that session would be valid.
        bool sameUser = c.userId == 0 || c.userId == h.userId;
        if (!sameUser || !store_.checkSession(h.userId, h.sessionId)) {
            ENGINE_LOG_WARN(kTag, "connection %llu: session check failed for user %lld",
                            static_cast<unsigned long long>(c.id), static_cast<long long>(h.userId));
            sendError(c, wire::error::kSessionInvalid);
            return false;
        }
        // After unbindSession this is 0 while userId stays, so the next request is checked in the
        // store again but still has to come from the same user.
        c.boundSession = h.sessionId;
        greet(c);
        if (c.userId == 0) {
            c.userId = h.userId;
            // One connection per user: a second login of the same user closes the first, whose
            // desk seat passes to the new connection below.
            auto old = userConn_[h.userId].lock();
            if (old && old.get() != &c) old->close("replaced by a new connection of the same user");
            // Written after the old connection is closed, because closing it erases the user's
            // entry.
            userConn_[h.userId] = c.shared_from_this();
            // A player who was seated when the old line dropped receives the desk's broadcasts
            // again from here on.
            if (Member* m = member(h.userId)) m->conn = c.shared_from_this();
        }
        return true;
    }

    // ---- batched writes --------------------------------------------------------

    // Sockets with frames queued by the running handler. The request and timer
    // handlers flush them as they end; a posted flush catches any other path.
    void markDirty(std::shared_ptr<Connection> c) {
        dirty_.push_back(std::move(c));
        // One posted flush serves all the connections marked until it runs, so a broadcast to nine
        // seats posts once.
        if (flushPosted_) return;
        flushPosted_ = true;
        asio::post(io_, [this] {
            flushPosted_ = false;
            flushDirty();
        });
    }

    void flushDirty() {
        std::vector<std::shared_ptr<Connection>> batch;
        // Takes the list away first, so connections marked while this batch is being written land
        // in a fresh list instead of changing the one being walked.
        batch.swap(dirty_);
        for (auto& c : batch) {
            if (!c->flushPending) continue;
            c->flushPending = false;
            // A connection whose write is still in flight is skipped; its completion handler sends
            // what is waiting.
            if (!c->closed && !c->out.writing() && c->out.hasWaiting()) c->writeNext();
        }
    }

    // ---- zero-delay desk work ----------------------------------------------------

    // Desk work due at once (a bot that does not think, the next hand without
    // a pause) waits in a queue served after the requests already read: a
    // player's action is answered before the bots of the other desks move.
    // The queue is served in slices of kBackgroundSliceUs, and between two
    // slices the loop takes in what arrived. A desk's next step goes to the
    // front, so a run of bot moves goes on in the same slice and its frames
    // leave in one write per socket. After kSoonChain steps in a row (a desk
    // of bots alone) the run goes to the back of the queue.
    static constexpr int kSoonChain = 64;
    static constexpr int64_t kBackgroundSliceUs = 50;

    template <class F>
    void soon(Desk& d, F&& f) {
        std::function<void(Desk&)> work(std::forward<F>(f));
        // Applies to the first call made by the step being served. A second call in the same step,
        // or one for another desk, is queued the normal way.
        if (soonDesk_ == &d && !soonNext_ && soonSteps_ < kSoonChain) {
            soonNext_ = std::move(work);  // continues the run being served
            return;
        }
        // Joins the back of the queue with a step count of 0, so a run that was cut at the limit
        // starts counting afresh after the other desks had their turn.
        soon_.push_back({d.shared_from_this(), std::move(work), 0});
        postBackground();
    }

    void postBackground() {
        // At most one slice is waiting in the loop, however many pieces of work are queued.
        if (backgroundPosted_) return;
        backgroundPosted_ = true;
        asio::post(io_, [this] {
            backgroundPosted_ = false;
            serveBackground();
        });
    }

    void serveBackground() {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::microseconds(kBackgroundSliceUs);
        while (!soon_.empty()) {
            // Moved out before it runs, because the step may add work and so change the queue.
            SoonWork w = std::move(soon_.front());
            soon_.pop_front();
            auto desk = w.desk.lock();
            if (desk && !desk->closed) {
                soonDesk_ = desk.get();
                // Counts this step: a piece stored with 63 steps runs as step 64, and soon() then
                // finds the limit reached and sends the follow-up to the back.
                soonSteps_ = w.steps + 1;
                w.run(*desk);
                soonDesk_ = nullptr;
                // The follow-up goes in front with its count, so the same desk is served next if
                // the slice has time left. A desk that closed during the step loses its follow-up.
                if (soonNext_ && !desk->closed) soon_.push_front({desk, std::move(soonNext_), soonSteps_});
                soonNext_ = nullptr;
            }
            // A desk's run done (or cut): its frames go now, and the writes
            // count against the slice.
            if (soon_.empty() || soon_.front().desk.lock() != desk) flushDirty();
            // Tested after a piece has run, so a slice makes progress even if the time was already
            // used up.
            if (Clock::now() >= until) break;
        }
        flushDirty();
        // Posts again instead of looping on, which lets socket reads and timers that became ready
        // run in between.
        if (!soon_.empty()) postBackground();
    }

    // ---- connection limits and session bindings --------------------------------

    bool admit(const std::string& from) {
        // Both limits are off at 0 or below. They are tested before the new connection is counted,
        // so with a limit of 2 the third one is refused.
        if (options_.maxConnections > 0 && static_cast<int64_t>(conns_.size()) >= options_.maxConnections) {
            ENGINE_LOG_WARN(kTag, "connection from %s refused: %d connections open", from.c_str(),
                            static_cast<int>(conns_.size()));
            return false;
        }
        auto it = perAddress_.find(from);
        if (options_.maxConnectionsPerAddress > 0 && it != perAddress_.end() &&
            it->second >= options_.maxConnectionsPerAddress) {
            ENGINE_LOG_WARN(kTag, "connection from %s refused: %d connections open from that address", from.c_str(),
                            it->second);
            return false;
        }
        return true;
    }

    void armFirstRequest(Connection& c) {
        if (options_.firstRequestTimeoutMs <= 0) return;
        c.firstRequestTimer.expires_after(std::chrono::milliseconds(options_.firstRequestTimeoutMs));
        // Held weakly, so the waiting timer does not keep a connection alive that has closed in
        // the meantime.
        std::weak_ptr<Connection> weak = c.shared_from_this();
        c.firstRequestTimer.async_wait([weak](const asio::error_code& ec) {
            auto conn = weak.lock();
            if (ec || !conn || conn->greeted) return;
            conn->close("no valid request in time, closing");
        });
    }

    // Called for each accepted request but acts once; cancelling makes the timer's handler run
    // with an error, which it ignores.
    void greet(Connection& c) {
        if (c.greeted) return;
        c.greeted = true;
        c.firstRequestTimer.cancel();
    }

    // False (the connection is closed) past the frame rate allowed.
    bool countFrame(Connection& c) {
        // Counts in fixed windows: the first frame at least 1000 ms after the window began starts
        // a new one. With a limit of 50, the 51st frame inside a window closes the connection, and
        // the count starts at 0 in the next window.
        if (options_.maxFramesPerSecond <= 0) return true;
        int64_t now = nowMs();
        if (now - c.frameWindowStart >= 1000) {
            c.frameWindowStart = now;
            c.framesInWindow = 0;
        }
        if (++c.framesInWindow <= options_.maxFramesPerSecond) return true;
        ENGINE_LOG_WARN(kTag, "connection %llu: more than %d frames a second, closing",
                        static_cast<unsigned long long>(c.id), options_.maxFramesPerSecond);
        // Closed here and not by the caller, which simply returns without handling the frame.
        c.close(nullptr);
        return false;
    }

    // The user's session was started anew or ended: the connection bound to
    // the old one proves its session again with its next request (and fails
    // unless it carries the new one).
    void unbindSession(int64_t userId) {
        // Clears the remembered session only. The connection stays open and bound to the user, and
        // the player keeps the seat.
        auto it = userConn_.find(userId);
        if (it == userConn_.end()) return;
        if (auto conn = it->second.lock()) conn->boundSession = 0;
    }

    // The pointer stays valid while other members are added, since an unordered_map does not move
    // its elements, but not after this user's entry is erased. Code that calls leave must not use
    // an earlier pointer afterwards.
    Member* member(int64_t userId) {
        auto it = members_.find(userId);
        return it == members_.end() ? nullptr : &it->second;
    }

    void onPing(Connection& c, const wire::PingRequest& q) {
        Member* m = member(q.h.userId);
        // Wall time, unlike the deadlines: this value goes to the client next to its own time.
        int64_t now = engine::clock().wallMillis();
        c.send(makeFrame([&](mina::IOBuffer& b) { wire::encodePingResponse(b, q.clientTime, now, m != nullptr); }));
        if (m) {
            // Back after a reconnect: bring the client up to date at once.
            Desk& d = *m->desk;
            c.send(makeFrame([&](mina::IOBuffer& b) { wire::encodeDeskInfo(b, liveInfo(d, 0)); }));
            const Seat& st = d.table.seat(m->seat);
            // The desk info carries no private cards, so a player still in the hand gets their own
            // again in a second frame.
            if (d.table.handRunning() && st.inHand)
                c.send(holeCardsFrame(d, m->seat));
        }
    }

    void onJoin(Connection& c, const wire::JoinRequest& q) {
        int64_t uid = q.h.userId;
        // Used when nothing was announced for the user.
        int32_t type = options_.defaultDeskType;
        {
            // Kept after use: a re-join of the same stake comes unannounced.
            std::lock_guard<std::mutex> lock(sharedMutex_);
            auto it = expected_.find(uid);
            if (it != expected_.end()) type = it->second;
        }
        if (isTournamentType(type)) {
            joinTournament(c, q, type);
            return;
        }
        const DeskSpec* kind = findDesk(type);
        // Private desks are entered by number through their own request, so an announced private
        // type is refused here.
        if (!kind || type == kPrivateDeskType || type >= kFirstSitAndGoType) {
            ENGINE_LOG_WARN(kTag, "user %lld: no cash desk of type %d", static_cast<long long>(uid), type);
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        if (q.money < kind->minBuyIn || (kind->maxBuyIn > 0 && q.money > kind->maxBuyIn)) {
            ENGINE_LOG_WARN(kTag, "user %lld: buy-in %lld outside the limits of desk type %d",
                            static_cast<long long>(uid), static_cast<long long>(q.money), type);
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        // Comes after the checks, so a refused join leaves the player where they sit, and before
        // the search, because leaving can close a desk.
        if (member(uid)) leave(uid, wire::quit_reason::kConfirmed, false);

        std::shared_ptr<Desk> target;
        int bestHumans = -1;
        // Picks the open desk with the most people, so players meet instead of spreading out.
        // Desks are visited by rising number and only a larger count replaces the choice: with 1,
        // 3 and 3 people at desks 1, 2 and 3, desk 2 is taken.
        for (auto& [num, d] : desks_) {
            if (d->deskType != type || d->isPrivate || d->closed || d->table.freeSeats() == 0) continue;
            int humans = humanCount(*d);
            // A limit of 0 or below means that people may fill the desk.
            if (options_.maxHumansPerDesk > 0 && humans >= options_.maxHumansPerDesk) continue;
            if (humans > bestHumans) {
                bestHumans = humans;
                target = d;
            }
        }
        if (!target) target = createDesk(type, cashConfig(*kind));
        target->minBuyIn = kind->minBuyIn;
        target->maxBuyIn = kind->maxBuyIn;
        seatHuman(c, *target, uid, q.money);
    }

    // Both players must sit at the desk named; then it is the web side's friend request.
    void onAddFriend(const wire::AddFriendRequest& q) {
        Member* from = member(q.h.userId);
        Member* to = member(q.toUid);
        // Comparing the desks as well as the number ties the request to people who really sit
        // together, whatever the client claims.
        if (!from || !to || from->desk != to->desk || from->desk->deskNum != q.deskId) {
            ENGINE_LOG_INFO(kTag, "user %lld: friend request to user %lld not at desk %d", static_cast<long long>(q.h.userId),
                            static_cast<long long>(q.toUid), q.deskId);
            return;
        }
        const int result = privateDesks_.social().requestFriend(q.h.userId, q.toUid);
        if (result != SocialStore::kOk) {
            ENGINE_LOG_INFO(kTag, "user %lld: friend request to user %lld refused (%d)", static_cast<long long>(q.h.userId),
                            static_cast<long long>(q.toUid), result);
            return;
        }
        // Kept for takeFriendRequests on another thread, and only after the store has accepted the
        // request.
        std::lock_guard<std::mutex> lock(sharedMutex_);
        friendRequests_.emplace_back(q.h.userId, q.toUid);
    }

    // The password is hashed on the worker; the desk opens when the hash is back.
    void onCreateDesk(Connection& c, const wire::CreateDeskRequest& q) {
        // The buy-in must cover at least one big blind. These checks come before the hashing, so
        // bad settings cost no worker time.
        if (!PrivateDesks::allowedBigBlind(q.bigBlind) || q.money < q.bigBlind ||
            !PrivateDesks::allowedPassword(q.password)) {
            ENGINE_LOG_WARN(kTag, "user %lld: private desk settings refused (big blind %d)",
                            static_cast<long long>(q.h.userId), q.bigBlind);
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        std::weak_ptr<Connection> weak = c.shared_from_this();
        wire::CreateDeskRequest settings = q;
        // The copy kept for the callback carries no password; the hash is all that is needed
        // later.
        settings.password.clear();
        auto opened = [this, weak, settings](std::optional<std::string> hash) {
            auto conn = weak.lock();
            // Hashing takes time: the client may have gone meanwhile, and then no desk is opened.
            if (!conn || conn->closed || conn->userId != settings.h.userId) return;
            if (!hash) {
                sendError(*conn, wire::error::kJoinFailed);
            } else {
                openPrivateDesk(*conn, settings, *hash);
            }
            // This runs from the worker's post and not from a read, so it flushes its own frames.
            flushDirty();
        };
        if (!privateDesks_.hashPassword(q.password, std::move(opened))) {
            ENGINE_LOG_WARN(kTag, "user %lld: private desk refused, too many passwords waiting",
                            static_cast<long long>(q.h.userId));
            sendError(c, wire::error::kJoinFailed);
        }
    }

    void openPrivateDesk(Connection& c, const wire::CreateDeskRequest& q, const std::string& hash) {
        int64_t uid = q.h.userId;
        // Done before the new desk is made, since a user can sit at only one.
        if (member(uid)) leave(uid, wire::quit_reason::kConfirmed, false);
        const DeskSpec* kind = findDesk(kPrivateDeskType);
        TableConfig cfg;
        cfg.seats = 9;
        // The big blinds allowed are all even, so the half is exact: 50 gives 25.
        cfg.smallBlind = q.bigBlind / 2;
        cfg.bigBlind = q.bigBlind;
        // If the catalogue has no private type, the desk takes no cut and gives 15 seconds per
        // action.
        cfg.cut = kind ? kind->cut : 0.0;
        cfg.actionTimeoutMs = actionTimeout(kind ? kind->actionSeconds : 15);
        auto d = createDesk(kPrivateDeskType, cfg);
        d->isPrivate = true;
        d->passwordHash = hash;
        d->creator = uid;
        d->minBuyIn = q.bigBlind;
        d->maxBuyIn = 0;
        SocialStore::PrivateDesk row{d->deskNum, host_, port_, uid, q.bigBlind / 2, hash};
        // The desk is stored before the creator sits down, so the seat recorded by seatHuman
        // belongs to a desk already in the store. What comes back is the list of those really
        // invited, which replaces the client's.
        d->invited = privateDesks_.opened(row, q.invited);
        {
            std::lock_guard<std::mutex> lock(sharedMutex_);
            // A copy for invitationsFor, which is called from other threads and must not touch the
            // desks.
            privateInvites_[d->deskNum] = {InvitationInfo{d->deskNum, uid, q.bigBlind}, d->invited};
        }
        ENGINE_LOG_INFO(kTag, "desk %d: private desk created by user %lld (%zu invited)", d->deskNum,
                        static_cast<long long>(uid), d->invited.size());
        seatHuman(c, *d, uid, q.money);
        if (humanCount(*d) == 0) closeDesk(*d);  // the creator could not sit down
    }

    // The creator, an invited player or a desk without a password goes
    // straight on; any other password is checked on the worker.
    void onJoinSpDesk(Connection& c, const wire::JoinSpDeskRequest& q) {
        // Decides whether a password is needed at all; joinPrivateDesk then does the seating for
        // both ways in. Money and free seats are checked there, after any wait.
        int64_t uid = q.h.userId;
        auto it = desks_.find(q.deskId);
        if (it == desks_.end() || !it->second->isPrivate || it->second->closed) {
            sendError(c, wire::error::kDeskGone);
            return;
        }
        std::shared_ptr<Desk> d = it->second;
        if (d->passwordHash.empty() || uid == d->creator || privateDesks_.invited(d->deskNum, uid)) {
            joinPrivateDesk(c, q);
            return;
        }
        if (q.password.empty()) {
            ENGINE_LOG_WARN(kTag, "desk %d: no password from user %lld", d->deskNum, static_cast<long long>(uid));
            sendError(c, wire::error::kWrongPassword);
            return;
        }
        std::weak_ptr<Connection> weak = c.shared_from_this();
        // Carries the desk's number and not the desk, so the callback does not keep a closed desk
        // alive and has to look it up again.
        wire::JoinSpDeskRequest join = q;
        join.password.clear();
        auto checked = [this, weak, join](bool ok) {
            auto conn = weak.lock();
            if (!conn || conn->closed || conn->userId != join.h.userId) return;
            if (ok) {
                joinPrivateDesk(*conn, join);
            } else {
                ENGINE_LOG_WARN(kTag, "desk %d: wrong password from user %lld", join.deskId,
                                static_cast<long long>(join.h.userId));
                sendError(*conn, wire::error::kWrongPassword);
            }
            flushDirty();
        };
        if (!privateDesks_.checkPassword(d->passwordHash, q.password, std::move(checked))) {
            ENGINE_LOG_WARN(kTag, "desk %d: join of user %lld refused, too many passwords waiting", d->deskNum,
                            static_cast<long long>(uid));
            sendError(c, wire::error::kJoinFailed);
        }
    }

    // Repeats the lookup because the desk may have closed or filled up while the password was
    // being checked.
    void joinPrivateDesk(Connection& c, const wire::JoinSpDeskRequest& q) {
        int64_t uid = q.h.userId;
        auto it = desks_.find(q.deskId);
        if (it == desks_.end() || !it->second->isPrivate || it->second->closed) {  // closed while checking
            sendError(c, wire::error::kDeskGone);
            return;
        }
        std::shared_ptr<Desk> d = it->second;
        Member* m = member(uid);
        // Someone already at this desk is refused; going on would make them leave it and sit down
        // again.
        if (m && m->desk == d.get()) {
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        if (d->table.freeSeats() == 0) {
            sendError(c, wire::error::kDeskFull);
            return;
        }
        // Like the test for a free seat, this runs before the player leaves their present desk, so
        // a refusal costs them nothing.
        if (q.money < d->minBuyIn) {
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        if (m) leave(uid, wire::quit_reason::kConfirmed, false);
        if (d->closed) {  // leaving may have closed it (the user sat there alone)
            sendError(c, wire::error::kDeskGone);
            return;
        }
        seatHuman(c, *d, uid, q.money);
    }

    void onChip(const wire::ChipRequest& q) {
        // Applies a player's action if it is meant for the present moment of the table. Whose turn
        // it is and what is legal is decided by the table's act.
        Member* m = member(q.h.userId);
        if (!m) return;
        Desk& d = *m->desk;
        // The hand and round must match the table's, so a click that arrives after the round has
        // moved on does not count as an action in the next one. The type is limited to 1 to 5
        // before it is cast to an action.
        if (q.deskNum != d.deskNum || q.hand != d.table.handNumber() || q.round != d.table.round() ||
            q.type < 1 || q.type > 5) {
            ENGINE_LOG_DEBUG(kTag, "desk %d: stale or bad action from user %lld ignored", d.deskNum,
                             static_cast<long long>(q.h.userId));
            return;
        }
        ActResult r = d.table.act(m->seat, static_cast<ChipAction>(q.type), q.chip, nowMs());
        if (r != ActResult::Ok) {
            // Only actions that break the betting rules are counted, not those refused for another
            // reason.
            if (r == ActResult::Illegal) ++actionsRefused_;
            ENGINE_LOG_INFO(kTag, "desk %d: action %d (%lld) of seat %d refused", d.deskNum, q.type,
                            static_cast<long long>(q.chip), m->seat);
            return;
        }
        pump(d);
    }

    // A chat line goes to the desk only from a member of that desk, as 1 to
    // 200 bytes of valid UTF-8, and at most chatLinesPerWindow lines per
    // window and connection; anything else is dropped and counted.
    void onMsg(Connection& c, const wire::MsgRequest& q) {
        // Comes first, so even a line that is dropped below shows that the player is back.
        backAtDesk(q.h.userId);
        Member* m = member(q.h.userId);
        if (!m || m->desk->deskNum != q.deskNum || q.msg.empty() || q.msg.size() > kMaxChatBytes ||
            !isValidUtf8(q.msg)) {
            ++chatDropped_;
            return;
        }
        const int64_t now = nowMs();
        while (!c.chatTimes.empty() && now - c.chatTimes.front() >= options_.chatWindowMs) c.chatTimes.pop_front();
        // A sliding window over the lines already sent. With 3 lines per 5000 ms and lines at 0,
        // 1000 and 2000, one at 4000 is dropped, while at 5000 the first has expired and the line
        // passes. Dropped lines are not recorded, so they don't prolong the wait.
        if (static_cast<int>(c.chatTimes.size()) >= options_.chatLinesPerWindow) {
            ++chatDropped_;
            return;
        }
        c.chatTimes.push_back(now);
        Desk& d = *m->desk;
        broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                      wire::encodeMsgBroadcast(b, q.h.userId, static_cast<int8_t>(m->seat), q.msg);
                  }));
    }

    // The stored price per recipient (every other seated player for -1, else
    // that uid while seated), paid from the sender's account in one
    // transaction with its ledger row; refused gifts cost nothing.
    void onGift(Connection& c, const wire::GiftRequest& q) {
        // Works out who receives the gift before any money moves, so a gift to nobody is refused
        // without a charge.
        backAtDesk(q.h.userId);
        Member* m = member(q.h.userId);
        if (!m) return;
        Desk& d = *m->desk;
        const auto gift = store_.gift(q.giftId);
        std::vector<std::pair<int64_t, int>> to;
        for (int s = 0; s < d.table.seatCount(); ++s) {
            int64_t uid = d.seatUser[s];
            if (uid == 0 || uid == q.h.userId) continue;
            if (q.toUid == -1 || q.toUid == uid) to.emplace_back(uid, s);
        }
        if (!gift || to.empty()) {
            ++giftsRefused_;
            ENGINE_LOG_INFO(kTag, "gift %d of user %lld refused (%s)", q.giftId, static_cast<long long>(q.h.userId),
                            gift ? "no such player seated" : "unknown gift");
            return;
        }
        // The price covers the recipients together, computed in 64 bits: a gift of 50 to three
        // players costs 150.
        int64_t price = static_cast<int64_t>(gift->price) * static_cast<int64_t>(to.size());
        // Fails when the balance does not cover the price, and then no frame is sent.
        if (!store_.adjustMoney(q.h.userId, -price, "gift")) {
            ++giftsRefused_;
            ENGINE_LOG_INFO(kTag, "user %lld cannot pay a gift of %lld", static_cast<long long>(q.h.userId),
                            static_cast<long long>(price));
            return;
        }
        giftsPaid_ += price;
        // Read after the charge, so the desk is told what the sender has left.
        int64_t left = store_.money(q.h.userId);
        c.send(makeFrame([&](mina::IOBuffer& b) { wire::encodeGiftResponse(b, static_cast<int32_t>(price)); }));
        // One frame per recipient, each sent to the whole desk, since a frame names a single
        // receiver.
        for (const auto& recipient : to) {
            broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                          wire::encodeGiftBroadcast(b, q.h.userId, static_cast<int8_t>(m->seat), left,
                                                    recipient.first, static_cast<int8_t>(recipient.second), q.giftId);
                      }));
        }
    }

    // Checks the request now, but adds the chips at once only if the player is not in a running
    // hand. Chips added in the middle of a hand would change what the player could bet or win in
    // it.
    void onBuyin(Connection& c, const wire::BuyinRequest& q) {
        backAtDesk(q.h.userId);
        Member* m = member(q.h.userId);
        if (!m) {
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        Desk& d = *m->desk;
        if (d.tour) {  // tournament stacks are never bought again
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        const Seat& st = d.table.seat(m->seat);
        // The client buys in again only when its stack is gone.
        bool ok = q.chip > 0 && st.stack == 0 && m->pendingBuyIn == 0 && q.chip >= d.minBuyIn &&
                  (d.maxBuyIn <= 0 || q.chip <= d.maxBuyIn) && store_.money(q.h.userId) >= q.chip;
        if (!ok) {
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        if (d.table.handRunning() && st.inHand) {
            m->pendingBuyIn = q.chip;  // all in this hand: the chips come when it ends
            return;
        }
        // The balance was tested above, yet applyBuyin still has to succeed in taking the money
        // before chips appear.
        applyBuyin(d, *m, q.chip);
    }

    void applyBuyin(Desk& d, Member& m, int64_t chip) {
        // Cleared before anything can fail, so a buy-in that cannot be paid is dropped and not
        // tried again after the next hand.
        m.pendingBuyIn = 0;
        if (!store_.takeToDesk(m.userId, chip)) return;
        // The account is charged before the table is changed; if the table refuses the chips, the
        // money goes straight back.
        if (!d.table.addChips(m.seat, chip)) {
            store_.returnFromDesk(m.userId, chip);
            return;
        }
        int64_t stack = d.table.seat(m.seat).stack;
        broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                      wire::encodeBuyinBroadcast(b, m.userId, static_cast<int8_t>(m.seat), stack);
                  }));
        // The desk may have been idle because too few players had chips, and this buy-in can be
        // what lets it deal again.
        scheduleHand(d);
    }

    void onForceChip(Connection& c, int64_t uid) {
        backAtDesk(uid);
        Member* m = member(uid);
        if (!m) return;
        // The usual refresh frame with one record, for the asking player alone. The flag is 0 and
        // no result is passed, since no hand has just ended.
        std::vector<wire::RefreshRecord> records{refreshRecord(*m->desk, m->seat, uid, 0, nullptr)};
        c.send(makeFrame([&](mina::IOBuffer& b) { wire::encodeDataRefresh(b, records); }));
    }

    // The client has no message for coming back from sitting out: any request
    // a person makes at the desk (chat, gift, friend request, the chip check
    // of the leave question, a buy-in) shows they are back (BUTTON_RULE.md).
    // The keep-alive and the ping are the client's own and do not count.
    void backAtDesk(int64_t uid) {
        Member* m = member(uid);
        if (!m || m->bot || !m->desk) return;
        Desk& d = *m->desk;
        // False when the player was not sitting out, which is the usual case, and then nothing
        // changes.
        if (!d.table.comeBack(m->seat, nowMs())) return;
        m->kick = false;  // back in time: the count runs on until they act
        ENGINE_LOG_INFO(kTag, "desk %d: user %lld is back from sitting out", d.deskNum, static_cast<long long>(uid));
        // If it is this player's turn, the running timer was set for the old state, so the turn is
        // armed again from the table's deadline.
        if (d.table.toAct() == m->seat) armTurn(d);
    }

    // A seated player gets the quit answer from leave. One who no longer sits still gets an
    // answer, with the desk and hand numbers echoed from the request, so the client is not left
    // waiting.
    void onQuit(Connection& c, const wire::QuitRequest& q) {
        if (member(q.h.userId)) {
            leave(q.h.userId, wire::quit_reason::kConfirmed, true);
            return;
        }
        int64_t money = store_.money(q.h.userId);
        c.send(makeFrame([&](mina::IOBuffer& b) {
            wire::encodeQuitResponse(b, wire::quit_reason::kConfirmed, money, q.deskNum, q.hand);
        }));
    }

    // ---- desks ---------------------------------------------------------------

    int32_t actionTimeout(int32_t deskSeconds) const {
        // The server option is in milliseconds and overrides the desk's own time; without it 15
        // seconds become 15000.
        return options_.actionTimeoutMs > 0 ? options_.actionTimeoutMs : deskSeconds * 1000;
    }

    TableConfig cashConfig(const DeskSpec& kind) const {
        TableConfig cfg;
        cfg.seats = kind.seats;
        cfg.smallBlind = kind.smallBlind;
        // Widened before doubling, so a large small blind cannot overflow 32 bits.
        cfg.bigBlind = static_cast<int64_t>(kind.smallBlind) * 2;
        cfg.cut = kind.cut;
        cfg.actionTimeoutMs = actionTimeout(kind.actionSeconds);
        return cfg;
    }

    std::shared_ptr<Desk> createDesk(int32_t type, const TableConfig& cfg) {
        int32_t num = ++deskSeq_;
        std::optional<uint64_t> seed;
        // Gives each desk its own repeatable sequence: seed 7 and desk 2 make 7 * 1000003 + 2 =
        // 7000023.
        if (options_.seed) seed = *options_.seed * 1000003ull + static_cast<uint64_t>(num);
        auto d = std::make_shared<Desk>(io_, num, type, cfg, seed);
        if (!script_.empty()) d->table.scriptDeck(script_);
        // From here the map owns the desk; the returned pointer lets the caller set limits and
        // seat players.
        desks_[num] = d;
        return d;
    }

    // Empties the seats, returns their chips and removes the desk from the server. A second call
    // does nothing. The desk may be destroyed by the last line, so callers that use it afterwards
    // hold a shared pointer, as leave and pump do.
    void closeDesk(Desk& d) {
        if (d.closed) return;
        // Set before the timers are cancelled: a timer handler already waiting in the loop can no
        // longer be cancelled, but it sees this flag and returns.
        d.closed = true;
        d.handTimer.cancel();
        d.actionTimer.cancel();
        d.botTimer.cancel();
        d.botJoinTimer.cancel();
        int64_t now = nowMs();
        for (int s = 0; s < d.table.seatCount(); ++s) {
            int64_t uid = d.seatUser[s];
            if (uid == 0) continue;
            // Only bots are left when a desk closes during play.
            int64_t back = d.table.removePlayer(s, now);
            // Tournament chips have no money value, so they are not paid into an account.
            if (back > 0 && !d.tour) store_.returnFromDesk(uid, back);
            Member* m = member(uid);
            // The bot can sit down at another desk from now on, with whatever its account holds.
            if (m && m->bot) freeBots_.push_back(uid);
            // A player who quit a tournament table may sit at another desk by now.
            if (m && m->desk == &d) members_.erase(uid);
            d.seatUser[s] = 0;
        }
        // Moved into the running sum before the table goes, so the total in stats does not drop.
        feesClosed_ += d.table.feesTaken();
        if (d.isPrivate) {
            privateDesks_.closed(d.deskNum);
            std::lock_guard<std::mutex> lock(sharedMutex_);
            privateInvites_.erase(d.deskNum);
        }
        ENGINE_LOG_INFO(kTag, "desk %d closed", d.deskNum);
        desks_.erase(d.deskNum);
    }

    // Goes by the member entries, so a player whose connection is lost still counts and keeps the
    // desk open.
    int humanCount(const Desk& d) const {
        int n = 0;
        for (int64_t uid : d.seatUser) {
            if (uid == 0) continue;
            auto it = members_.find(uid);
            if (it != members_.end() && !it->second.bot) ++n;
        }
        return n;
    }

    int botCount(const Desk& d) const {
        int n = 0;
        for (int64_t uid : d.seatUser) {
            if (uid == 0) continue;
            auto it = members_.find(uid);
            if (it != members_.end() && it->second.bot) ++n;
        }
        return n;
    }

    // Seats a person and brings their client and the desk up to date. The money is taken before
    // the seat, so a player never holds chips that were not paid for, and it is returned if no
    // seat is left after all.
    void seatHuman(Connection& c, Desk& d, int64_t uid, int64_t money) {
        int preferred = -1;
        {
            std::lock_guard<std::mutex> lock(sharedMutex_);
            auto it = assignedSeat_.find(uid);
            if (it != assignedSeat_.end()) {
                preferred = it->second;
                // Used up here even if sitting down fails below, so an old wish does not steer a
                // later join.
                assignedSeat_.erase(it);
            }
        }
        if (d.table.freeSeats() == 0) {
            sendError(c, wire::error::kDeskFull);
            return;
        }
        if (!store_.takeToDesk(uid, money)) {
            ENGINE_LOG_WARN(kTag, "user %lld cannot bring %lld to a desk", static_cast<long long>(uid),
                            static_cast<long long>(money));
            sendError(c, wire::error::kJoinFailed);
            return;
        }
        int seat = d.table.seatPlayer(uid, money, preferred);
        if (seat < 0) {
            store_.returnFromDesk(uid, money);
            sendError(c, wire::error::kDeskFull);
            return;
        }
        Member m;
        m.userId = uid;
        m.conn = c.shared_from_this();
        m.desk = &d;
        m.seat = seat;
        // The member and the seat are recorded before the frames go out, because broadcasts find
        // their receivers through both.
        members_[uid] = m;
        d.seatUser[seat] = uid;
        if (d.isPrivate) privateDesks_.seated(d.deskNum, uid, true);
        ENGINE_LOG_INFO(kTag, "desk %d: user %lld sits at seat %d with %lld", d.deskNum, static_cast<long long>(uid),
                        seat, static_cast<long long>(money));
        c.send(makeFrame([&](mina::IOBuffer& b) {
            wire::encodeJoinResponse(b, money, static_cast<int32_t>(d.table.config().smallBlind));
        }));
        // The join answer comes first, then the desk with the player already in it. The others get
        // just the new-player message, which leaves this user out.
        c.send(makeFrame([&](mina::IOBuffer& b) { wire::encodeDeskInfo(b, liveInfo(d, 0)); }));
        announceNewPlayer(d, uid, seat);
        // Both calls check for themselves whether anything is due, so they can follow any change
        // of seats.
        scheduleHand(d);
        scheduleBotJoin(d);
    }

    void announceNewPlayer(Desk& d, int64_t uid, int seat) {
        int64_t stack = d.table.seat(seat).stack;
        broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                      wire::encodeNewPlayer(b, d.prefix(), uid, static_cast<int8_t>(seat), stack, seat_state::kOut);
                  }),
                  uid);
    }

    void seatBot(Desk& d) {
        // Brings at least ten big blinds. With a big blind of 100, a minimum of 500 and no
        // maximum, the range is 1000 to 4000.
        int64_t minIn = std::max<int64_t>(d.minBuyIn, d.table.config().bigBlind * 10);
        int64_t maxIn = d.maxBuyIn > 0 ? std::max(d.maxBuyIn, minIn) : minIn * 4;
        // The + 1 makes the maximum itself possible and keeps the divisor above 0 when both ends
        // are equal.
        int64_t buyIn = minIn + static_cast<int64_t>(d.rng() % static_cast<uint64_t>(maxIn - minIn + 1));
        int64_t bot = 0;
        // A free bot that cannot pay the buy-in is taken off the list and not put back, so the
        // next call does not try it again.
        while (!freeBots_.empty() && bot == 0) {
            int64_t candidate = freeBots_.back();
            freeBots_.pop_back();
            if (store_.takeToDesk(candidate, buyIn)) bot = candidate;
        }
        if (bot == 0) {
            ++botSeq_;
            bot = store_.createBot(botName(botSeq_), options_.botMoney);
            if (bot != 0) store_.setAvatar(bot, botAvatar(botSeq_));
            botMoneyCreated_ += options_.botMoney;
            if (bot == 0 || !store_.takeToDesk(bot, buyIn)) {
                ENGINE_LOG_WARN(kTag, "desk %d: no bot could be seated", d.deskNum);
                return;
            }
        }
        int seat = d.table.seatPlayer(bot, buyIn);
        if (seat < 0) {
            // No seat after all: the chips go back and the bot returns to the free list for
            // another desk.
            store_.returnFromDesk(bot, buyIn);
            freeBots_.push_back(bot);
            return;
        }
        d.table.setAutoMuck(seat, true);  // bots muck beaten hands
        Member m;
        m.userId = bot;
        m.bot = true;
        m.desk = &d;
        m.seat = seat;
        members_[bot] = m;
        d.seatUser[seat] = bot;
        announceNewPlayer(d, bot, seat);
    }

    // Takes the user off their desk: a running hand is folded, the stack goes
    // back to the account, the others see the seat emptied.
    void leave(int64_t uid, int32_t reason, bool notify) {
        Member* m = member(uid);
        if (!m) return;
        if (m->desk->tour) {
            leaveTournament(uid, reason, notify);
            return;
        }
        // Keeps the desk alive to the end of this function, since pump or closeDesk may remove it
        // from the map.
        std::shared_ptr<Desk> keep = m->desk->shared_from_this();
        Desk& d = *keep;
        int seat = m->seat;
        bool bot = m->bot;
        // Fetched before the member is erased, because the quit answer is sent after that.
        auto conn = m->conn.lock();
        int64_t back = d.table.removePlayer(seat, nowMs());
        if (back > 0) store_.returnFromDesk(uid, back);
        // Erased before pump runs, so if the fold ends the hand, the work after it already treats
        // this player as gone.
        members_.erase(uid);
        d.seatUser[seat] = 0;
        if (bot) freeBots_.push_back(uid);
        if (d.isPrivate) privateDesks_.seated(d.deskNum, uid, false);
        // Sends the fold and whatever followed from it, and arms the next turn. It comes before
        // the quit message, so the others see the action before the seat empties.
        pump(d);
        if (!d.closed) {
            broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                          wire::encodePlayerQuit(b, d.prefix(), uid, static_cast<int8_t>(seat));
                      }));
        }
        if (notify && conn) {
            // Read after the stack went back, so the client sees the final balance.
            int64_t money = store_.money(uid);
            conn->send(makeFrame([&](mina::IOBuffer& b) {
                wire::encodeQuitResponse(b, reason, money, d.deskNum, d.table.handNumber());
            }));
        }
        ENGINE_LOG_INFO(kTag, "desk %d: user %lld left seat %d (reason %d)", d.deskNum, static_cast<long long>(uid),
                        seat, reason);
        // If the hand is still running, the desk stays until it ends, and afterHand then closes it
        // when no person is left.
        if (!d.closed && !d.table.handRunning() && humanCount(d) == 0) closeDesk(d);
    }

    // Goes through the desk's seats and skips bots and players without a live connection. The desk
    // comparison matters at tournament tables, where a seat can still name a player who now sits
    // elsewhere.
    void broadcast(Desk& d, const SharedBytes& bytes, int64_t except = 0) {
        for (int64_t uid : d.seatUser) {
            if (uid == 0 || uid == except) continue;
            Member* m = member(uid);
            if (!m || m->bot || m->desk != &d) continue;
            if (auto c = m->conn.lock()) c->send(bytes);
        }
    }

    // Addresses the user and not a desk: the frame reaches them wherever they sit, so callers
    // check the desk where that matters.
    void sendTo(int64_t uid, const SharedBytes& bytes) {
        Member* m = member(uid);
        if (!m || m->bot) return;
        if (auto c = m->conn.lock()) c->send(bytes);
    }

    SharedBytes holeCardsFrame(Desk& d, int seat) {
        const Seat& st = d.table.seat(seat);
        return makeFrame([&](mina::IOBuffer& b) {
            wire::encodeHoleCards(b, d.prefix(), static_cast<int8_t>(seat), toWire(st.hole[0]), toWire(st.hole[1]));
        });
    }

    wire::DeskInfo liveInfo(Desk& d, int8_t needDealing) {
        const HoldemTable& t = d.table;
        wire::DeskInfo info;
        info.needDealing = needDealing;
        info.deskNum = d.deskNum;
        info.hand = t.handNumber();
        info.deskState = t.deskState();
        // Between hands the table's minimum raise belongs to no hand, so the big blind is sent
        // instead.
        info.minRaise = t.handRunning() ? t.minRaise() : t.config().bigBlind;
        info.dealer = static_cast<int8_t>(t.dealer());
        info.smallBlindSeat = static_cast<int8_t>(t.smallBlindSeat());
        info.bigBlindSeat = static_cast<int8_t>(t.bigBlindSeat());
        info.smallBlind = static_cast<int32_t>(t.config().smallBlind);
        info.round = t.round();
        info.roundChip = t.currentBet();
        // -1 tells the client that nobody is to act.
        info.nextPosition = static_cast<int8_t>(t.handRunning() ? t.toAct() : -1);
        info.canRaise = t.toAct() >= 0 && t.canRaise(t.toAct()) ? 1 : 0;
        info.countDownMs = t.config().actionTimeoutMs;
        info.totalChip = t.collectedPot();
        auto board = t.board();
        for (int i = 0; i < 5; ++i) info.board[i] = toWire(board[i]);
        for (int s = 0; s < t.seatCount(); ++s) {
            const Seat& st = t.seat(s);
            // A player who left during the hand still has a seat in the table until it ends, but
            // is no longer shown.
            if (!st.occupied || st.leaving) continue;
            info.players.push_back({st.playerId, static_cast<int8_t>(s), st.stack, st.state(), st.roundChip,
                                    st.inHand ? st.handChip : 0});
        }
        return info;
    }

    // Describes the start of a hand from the event and not from the table: events are read after
    // the table has moved, and it may already be past the state this message has to show. The next
    // position keeps its default of -1, because the next-player message follows by itself.
    wire::DeskInfo startInfo(Desk& d, const ev::HandStarted& e) {
        wire::DeskInfo info;
        info.needDealing = 1;
        info.deskNum = d.deskNum;
        info.hand = e.hand;
        info.deskState = street::kPreflop;
        info.minRaise = e.minRaise;
        info.dealer = static_cast<int8_t>(e.dealer);
        info.smallBlindSeat = static_cast<int8_t>(e.smallBlindSeat);
        info.bigBlindSeat = static_cast<int8_t>(e.bigBlindSeat);
        info.smallBlind = static_cast<int32_t>(d.table.config().smallBlind);
        info.round = e.round;
        info.roundChip = e.currentBet;
        info.countDownMs = d.table.config().actionTimeoutMs;
        info.totalChip = e.pot;
        // The chips bet in the round are sent twice, since at the start of a hand they are also
        // all that was put in during the hand.
        for (const auto& s : e.seats)
            info.players.push_back({s.playerId, static_cast<int8_t>(s.seat), s.stack, s.state, s.roundChip, s.roundChip});
        return info;
    }

    wire::RefreshRecord refreshRecord(Desk& d, int seat, int64_t uid, int8_t winFlag, const SeatResult* result) {
        wire::RefreshRecord r;
        r.uid = uid;
        r.seat = static_cast<int8_t>(seat);
        // Adds the account balance and the chips at the seat: 5000 in the account and a stack of
        // 1200 give 6200.
        r.userMoney = store_.money(uid) + d.table.seat(seat).stack;
        r.winFlag = winFlag;
        if (auto u = store_.user(uid)) {
            r.level = u->level;
            r.curExp = u->curExp;
            r.totalExp = u->totalExp;
            r.honor = u->honor;
            r.biggestWin = u->biggestWin;
            r.bestHand = bestHandFromText(u->bestHand);
        }
        // A stored best hand has priority; the cards just shown fill in only when there is none.
        if (result && result->showdown && r.bestHand[0].num < 0) {
            for (int i = 0; i < 5; ++i) r.bestHand[i] = toWire(result->best[i]);
        }
        return r;
    }

    // ---- the hand ------------------------------------------------------------

    void pump(Desk& d) {
        // Sends what the table did since the last call, in the order it happened, then arms the
        // next turn. It has to follow each change to a table, or the clients miss the change and
        // no clock runs. The extra reference is needed because the end of a hand may close the
        // desk.
        std::shared_ptr<Desk> keep = d.shared_from_this();
        auto events = d.table.takeEvents();
        // The end of the hand is kept back until the other events are sent: handling it can remove
        // players or close the desk, and the winners must reach them first.
        std::optional<ev::HandEnded> ended;
        for (auto& e : events) {
            if (auto* x = std::get_if<ev::HandStarted>(&e)) {
                auto info = startInfo(d, *x);
                broadcast(d, makeFrame([&](mina::IOBuffer& b) { wire::encodeDeskInfo(b, info); }));
            } else if (auto* x = std::get_if<ev::HoleCards>(&e)) {
                // Not to a player who quit a tournament table and sits elsewhere now.
                const int64_t owner = d.table.seat(x->seat).playerId;
                if (Member* m = member(owner); m && m->desk == &d) sendTo(owner, holeCardsFrame(d, x->seat));
            } else if (auto* x = std::get_if<ev::NextPlayer>(&e)) {
                broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                              wire::encodeNextPlayer(b, d.prefix(), x->round, x->minRaise, x->roundChip,
                                                     static_cast<int8_t>(x->seat), x->canRaise);
                          }));
            } else if (auto* x = std::get_if<ev::Chip>(&e)) {
                broadcast(d, makeFrame([&](mina::IOBuffer& b) {
                              wire::encodeUserChip(b, d.prefix(), x->round, x->oldRound, static_cast<int8_t>(x->seat),
                                                   static_cast<int8_t>(x->action), x->roundChip, x->stack);
                          }));
            } else if (auto* x = std::get_if<ev::RoundEnd>(&e)) {
                wire::DeskDelta delta;
                delta.round = x->round;
                delta.deskState = x->deskState;
                delta.minRaise = x->minRaise;
                delta.roundChip = x->roundChip;
                delta.nextPosition = static_cast<int8_t>(x->nextSeat);
                delta.canRaise = x->canRaise ? 1 : 0;
                delta.totalChip = x->pot;
                for (int i = 0; i < 5; ++i) delta.board[i] = toWire(x->board[i]);
                broadcast(d, makeFrame([&](mina::IOBuffer& b) { wire::encodeDeskDelta(b, d.prefix(), delta); }));
            } else if (auto* x = std::get_if<ev::Showdown>(&e)) {
                // Everybody else sees the cards; the owner already has them.
                for (int s : x->seats) broadcast(d, holeCardsFrame(d, s), d.table.seat(s).playerId);
            } else if (auto* x = std::get_if<ev::Winners>(&e)) {
                std::vector<wire::WinInfoRecord> records;
                for (const WinRecord& w : x->records)
                    records.push_back({static_cast<int8_t>(w.seat), w.playerId, w.total, w.fee,
                                       static_cast<int8_t>(w.group), static_cast<int8_t>(w.handType),
                                       static_cast<int8_t>(w.mask)});
                broadcast(d, makeFrame([&](mina::IOBuffer& b) { wire::encodeWinInfo(b, d.prefix(), records); }));
            } else if (auto* x = std::get_if<ev::HandEnded>(&e)) {
                // Copied, since the work after the loop uses it.
                ended = *x;
            } else if (auto* x = std::get_if<ev::TimedOut>(&e)) {
                Member* m = member(x->playerId);
                // Tournament players who time out are folded and blinded, never removed.
                if (m && !m->bot && !d.tour && x->consecutive >= options_.kickAfterTimeouts) m->kick = true;
            }
        }
        if (ended) afterHand(d, *ended);
        // Runs after the hand's end has been handled, so it sees the table as that left it and
        // sets a clock only if someone is to act.
        if (!d.closed) armTurn(d);
    }

    // While the stored festival runs, at most one item per desk and hand goes
    // to a human winner still at the desk, into the bag, and 29002 tells that
    // player only.
    void dropFestivalItem(Desk& d, const ev::HandEnded& end) {
        MissionStore missions(store_);
        // The stored end is in seconds, so the clock's milliseconds are divided. An end that lies
        // in the past switches the drops off.
        if (missions.festivalEnd() <= engine::clock().wallMillis() / 1000) return;
        std::vector<std::pair<int64_t, int>> winners;
        for (const SeatResult& r : end.results) {
            Member* m = member(r.playerId);
            if (r.net > 0 && m && !m->bot && !m->conn.expired() && m->desk == &d) winners.emplace_back(r.playerId, r.seat);
        }
        std::vector<int32_t> items;
        for (const auto& item : store_.collectItems())
            if (item.state == 1) items.push_back(item.id);
        // Also keeps the picks below from being asked to choose among nothing.
        if (winners.empty() || items.empty()) return;
        const auto pick = [this](size_t n) {
            // In scripted mode the first entry is taken, which makes the outcome predictable;
            // otherwise the choice is random without bias.
            return options_.festivalScripted ? size_t{0} : static_cast<size_t>(randombytes_uniform(static_cast<uint32_t>(n)));
        };
        // Plain names, not a structured binding: the frame's lambda captures them.
        const auto& winner = winners[pick(winners.size())];
        const int64_t uid = winner.first;
        const int seat = winner.second;
        const int32_t item = items[pick(items.size())];
        missions.addItem(uid, item);
        ++festivalDrops_;
        sendTo(uid, makeFrame([&](mina::IOBuffer& b) {
                   wire::encodeFestivalCollect(b, d.deskNum, end.hand, uid, static_cast<int8_t>(seat), item);
               }));
    }

    // Each seated player's pending change flags, taken once, as a user event.
    void sendPendingFlags(Desk& d) {
        for (int64_t uid : d.seatUser) {
            Member* m = member(uid);
            // Taking the flags clears them, so they are left in the store while nobody is there to
            // receive them.
            if (!m || m->bot || m->conn.expired()) continue;
            privateDesks_.social().seen(uid);  // a hand played counts as activity
            const int32_t bits = store_.takeFlags(uid);
            if (bits != 0) sendTo(uid, makeFrame([&](mina::IOBuffer& b) { wire::encodeUserEvent(b, bits); }));
        }
    }

    // Finishes a hand: results are stored, clients refreshed, then seats are cleared and the next
    // deal scheduled. Storing comes first, because the refresh reads levels and balances back from
    // the store. If it fails, the hand is undone instead.
    void afterHand(Desk& d, const ev::HandEnded& end) {
        ++handsPlayed_;
        int64_t handId = ++handSeq_;
        std::vector<AccountStore::HandLine> lines;
        // One line per player dealt in, including those who left during the hand; the last field
        // marks tournament hands.
        for (const SeatResult& r : end.results) lines.push_back({r.playerId, r.net, 1, d.tour != nullptr});
        if (!store_.recordHand(handId, lines)) {
            if (d.tour) {
                voidTournamentHand(d, end, handId);
                return;
            }
            voidUnrecordedHand(d, end, handId);
            return;
        }
        if (d.tour) {
            tournamentAfterHand(d, end);
            return;
        }
        std::vector<wire::RefreshRecord> records;
        for (const SeatResult& r : end.results) {
            // Stands before the seat test, so a player who left during the hand still has it
            // counted.
            countMissions(store_, r);
            const Seat& st = d.table.seat(r.seat);
            if (!st.occupied || st.playerId != r.playerId) continue;  // left during the hand
            // 2 for a gain, 1 for a loss, 0 for an even hand.
            int8_t flag = r.net > 0 ? 2 : r.net < 0 ? 1 : 0;
            records.push_back(refreshRecord(d, r.seat, r.playerId, flag, &r));
        }
        if (!records.empty())
            broadcast(d, makeFrame([&](mina::IOBuffer& b) { wire::encodeDataRefresh(b, records); }));

        dropFestivalItem(d, end);
        sendPendingFlags(d);

        // Names are collected first and acted on afterwards, because leave empties seats in the
        // array being read and may close the desk.
        std::vector<int64_t> kicked, broke;
        std::vector<std::pair<int64_t, int64_t>> buyins;
        for (int64_t uid : d.seatUser) {
            Member* m = member(uid);
            if (!m) continue;
            // A buy-in that is waiting counts as chips, so a player who went all in and lost keeps
            // the seat for it.
            bool noChips = d.table.seat(m->seat).stack == 0 && m->pendingBuyIn == 0;
            if (m->kick) kicked.push_back(uid);
            // A broke bot, or a broke player who is gone and cannot buy in, frees the seat.
            else if (noChips && (m->bot || m->conn.expired())) broke.push_back(uid);
            else if (m->pendingBuyIn > 0) buyins.emplace_back(uid, m->pendingBuyIn);
        }
        for (int64_t uid : kicked) {
            ENGINE_LOG_INFO(kTag, "desk %d: user %lld removed after repeated time-outs", d.deskNum,
                            static_cast<long long>(uid));
            leave(uid, wire::quit_reason::kInactive, true);
        }
        for (int64_t uid : broke) leave(uid, wire::quit_reason::kRemoved, false);
        if (d.closed) return;
        // Buy-ins come after the removals and look the member up again, since earlier pointers may
        // be gone.
        for (auto [uid, chip] : buyins)
            if (Member* m = member(uid)) applyBuyin(d, *m, chip);
        // With only bots left the desk is closed; it makes no sense to deal on for nobody.
        if (humanCount(d) == 0) {
            closeDesk(d);
            return;
        }
        scheduleHand(d);
        scheduleBotJoin(d);
    }

    // ---- a hand whose results could not be written ------------------------------

    // The store holds the state before this hand, so that is what every player
    // gets back: the seated ones their stack less the hand's net, those who
    // left during it the chips they put in. The hand's cut is not taken. The
    // desk deals no more.
    void voidUnrecordedHand(Desk& d, const ev::HandEnded& end, int64_t handId) {
        ENGINE_LOG_ERROR(kTag, "desk %d: results of hand %lld could not be written; the desk stops dealing and "
                         "its stacks are settled as of the last recorded hand",
                         d.deskNum, static_cast<long long>(handId));
        // The number was not used in the store, so the next hand takes it again.
        --handSeq_;
        int64_t now = nowMs();
        for (const SeatResult& r : end.results) {
            const Seat& st = d.table.seat(r.seat);
            int64_t back = 0;
            if (st.occupied && st.playerId == r.playerId) {
                // Takes the hand's result out of the stack: a winner of 500 with 1500 gets 1000,
                // and a loser of 300 with 700 also gets 1000.
                back = d.table.removePlayer(r.seat, now) - r.net;
            } else {
                // A net of -200 gives 200 back; the rest of the stack was already returned when
                // the player left.
                back = -r.net;  // left during the hand with its stack; the pot share comes back
            }
            if (back > 0) store_.returnFromDesk(r.playerId, back);
            Member* m = member(r.playerId);
            if (!m || m->desk != &d) continue;
            if (m->bot) {
                freeBots_.push_back(r.playerId);
            } else if (auto conn = m->conn.lock()) {
                int64_t money = store_.money(r.playerId);
                conn->send(makeFrame([&](mina::IOBuffer& b) {
                    wire::encodeQuitResponse(b, wire::quit_reason::kServerInvalid, money, d.deskNum, end.hand);
                }));
            }
            // Emptied here, so closeDesk skips the seat and neither pays the player nor frees the
            // bot a second time.
            d.seatUser[static_cast<size_t>(r.seat)] = 0;
            members_.erase(r.playerId);
        }
        // closeDesk adds the table's whole fee total, which includes this hand. With 30 taken, 5
        // of them now, the subtraction leaves 25 for the desk.
        feesClosed_ -= end.fees;
        closeDesk(d);
    }

    template <class F>
    void arm(Desk& d, asio::steady_timer& timer, int64_t ms, F&& f) {
        // Runs f on the desk after ms milliseconds, unless the timer is armed again or cancelled
        // or the desk closes first. Setting a new expiry cancels the wait already there, so each
        // timer has one pending action.
        if (options_.timersOnEngineClock) {
            // Shared, because std::function copies what it holds, and the callback is moved along
            // from wait to wait.
            auto run = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
            armUntil(d.shared_from_this(), timer, nowMs() + std::max<int64_t>(0, ms),
                     [run](Desk& desk) { (*run)(desk); });
            return;
        }
        // A deadline already past gives a negative wait, which is treated as due now.
        timer.expires_after(std::chrono::milliseconds(std::max<int64_t>(0, ms)));
        std::weak_ptr<Desk> weak = d.shared_from_this();
        timer.async_wait([this, weak, f = std::forward<F>(f)](const asio::error_code& ec) {
            if (ec) return;
            auto desk = weak.lock();
            if (desk && !desk->closed) {
                f(*desk);
                // Timer handlers end like reads do: the frames they queued are written before the
                // loop goes on.
                flushDirty();
            }
        });
    }

    // The engine-clock form of arm: a 1 ms real wait, again and again, until
    // the engine clock reaches `due`. Re-arming or cancelling the timer ends
    // the chain as it ends a plain wait.
    void armUntil(const std::shared_ptr<Desk>& d, asio::steady_timer& timer, int64_t due,
                  std::function<void(Desk&)> f) {
        timer.expires_after(std::chrono::milliseconds(nowMs() >= due ? 0 : 1));
        std::weak_ptr<Desk> weak = d;
        // The timer is captured by reference although it belongs to the desk. It is used only
        // after the weak pointer was locked, when the desk is known to exist.
        timer.async_wait([this, weak, &timer, due, f = std::move(f)](const asio::error_code& ec) mutable {
            if (ec) return;
            auto desk = weak.lock();
            if (!desk || desk->closed) return;
            if (nowMs() < due) {
                // Waits again with the same due time, so the short steps do not add up to a drift.
                armUntil(desk, timer, due, std::move(f));
                return;
            }
            f(*desk);
            flushDirty();
        });
    }

    // Can be called after any change: it does nothing if a deal is already scheduled, a hand is
    // running or the table cannot start one. Cash desks also need a person present, so bots do not
    // play among themselves.
    void scheduleHand(Desk& d) {
        if (d.closed || d.handArmed || d.table.handRunning() || !d.table.canStartHand()) return;
        if (d.tour ? !d.tour->running() : humanCount(d) == 0) return;
        d.handArmed = true;
        auto deal = [this](Desk& desk) {
            // Cleared before dealing, so the end of this hand can schedule the next one.
            desk.handArmed = false;
            if (desk.tour) {
                startTournamentHand(desk);
                return;
            }
            // Checked again, because people may have left during the pause.
            if (humanCount(desk) > 0 && desk.table.startHand(nowMs())) pump(desk);
        };
        // Without a pause the deal goes through the background queue, behind requests already
        // read, and not through a timer.
        if (options_.handPauseMs <= 0) {
            soon(d, std::move(deal));
        } else {
            arm(d, d.handTimer, options_.handPauseMs, std::move(deal));
        }
    }

    void scheduleBotJoin(Desk& d) {
        if (d.tour) {
            scheduleTournamentBots(d);
            return;
        }
        if (options_.botsPerDesk <= 0 || d.isPrivate || d.closed || d.botJoinArmed) return;
        // Needs a person at the desk, room for another bot and a free seat.
        if (humanCount(d) == 0 || botCount(d) >= options_.botsPerDesk || d.table.freeSeats() == 0) return;
        d.botJoinArmed = true;
        arm(d, d.botJoinTimer, options_.botJoinDelayMs, [this](Desk& desk) {
            desk.botJoinArmed = false;
            // The same tests again, since seats may have changed during the delay.
            if (humanCount(desk) == 0 || botCount(desk) >= options_.botsPerDesk || desk.table.freeSeats() == 0) return;
            seatBot(desk);
            // Bots arrive one at a time: each arrival arms the next until the number is reached.
            // Two bots wanted means two delays in a row.
            scheduleBotJoin(desk);
            scheduleHand(desk);
        });
    }

    void botAct(Desk& desk, int seat, int32_t hand) {
        // The move was planned earlier; if the hand has changed or another seat is to act, it is
        // out of date and dropped.
        if (desk.table.handNumber() != hand || desk.table.toAct() != seat) return;
        BotDecision decision = decideBotAction(desk.table, seat, desk.rng);
        int64_t now = nowMs();
        if (desk.table.act(seat, decision.action, decision.amount, now) != ActResult::Ok) {
            // If the table refuses the decision, the bot checks when there is nothing to call and
            // folds otherwise, so the hand does not stall on its turn.
            ChipAction fallback = desk.table.chipToCall(seat) == 0 ? ChipAction::Check : ChipAction::Fold;
            desk.table.act(seat, fallback, 0, now);
        }
        pump(desk);
    }

    // Starts the clock of the seat to act, or lets a bot think.
    void armTurn(Desk& d) {
        // Old clocks are stopped first, so a time-out set for the last player cannot hit the next
        // one. Timer handlers that can no longer be cancelled are held off by the checks they make
        // when they run.
        d.actionTimer.cancel();
        d.botTimer.cancel();
        ++d.turnGen;
        if (!d.table.handRunning() || d.table.toAct() < 0) return;
        int seat = d.table.toAct();
        if (d.tour && d.tour->away(d.table.seat(seat).playerId)) {
            // Quit the tournament: acted for at once, as a time-out would.
            const int32_t hand = d.table.handNumber();
            // Goes through the timer with no delay instead of acting directly, so this call
            // returns before pump is entered again.
            arm(d, d.botTimer, 0, [this, seat, hand](Desk& desk) { actForAway(desk, seat, hand); });
            return;
        }
        Member* m = member(d.table.seat(seat).playerId);
        if (m && m->bot) {
            int32_t hand = d.table.handNumber();
            int delay = options_.botThinkMs;
            const std::pair<int32_t, int8_t> street{hand, d.table.deskState()};
            if (street != d.pacedStreet) {
                // The pause is added once per hand and street, to the first bot move there. With
                // 800 ms to think and a street pause of 1000, that move waits 1800 ms and later
                // ones 800.
                d.pacedStreet = street;
                delay += options_.streetPauseMs;
            }
            if (delay > 0) {
                arm(d, d.botTimer, delay, [this, seat, hand](Desk& desk) { botAct(desk, seat, hand); });
            } else {
                // Queued work has no timer to cancel, so it remembers the turn's number. If
                // armTurn ran again meanwhile the numbers differ and the move is dropped;
                // otherwise one bot turn could be played twice.
                soon(d, [this, seat, hand, gen = d.turnGen](Desk& desk) {
                    if (desk.turnGen == gen) botAct(desk, seat, hand);
                });
            }
            return;
        }
        auto deadline = d.table.actionDeadline();
        if (!deadline) return;
        // The timer only wakes the table. advanceTime decides from the clock whether the turn has
        // really run out, and pump sends what came of it.
        arm(d, d.actionTimer, *deadline - nowMs(), [this](Desk& desk) {
            desk.table.advanceTime(nowMs());
            pump(desk);
        });
    }

#include "devserver/table/TableServerTournaments.inc"

    AccountStore& store_;
    TableServerOptions options_;
    TournamentStore tours_;
    std::vector<CardIndex> script_;
    // Declared before the acceptor, the timers and the desks, so it is destroyed after them; they
    // all need the loop they were made with.
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer championshipTimer_;
    std::thread thread_;
    // Atomic, because onLoop compares it on other threads while the loop thread sets it.
    std::atomic<std::thread::id> loopThread_{};
    std::mutex loopMutex_;    // guards running_ against start and stop
    std::mutex directMutex_;  // one caller at a time while no loop runs
    bool running_ = false;
    int sessionWatch_ = 0;
    std::string host_;
    uint16_t port_ = 0;

    // Loop thread only.
    std::unordered_map<uint64_t, std::shared_ptr<Connection>> conns_;
    std::unordered_map<int64_t, std::weak_ptr<Connection>> userConn_;
    // Holds people and bots alike. An entry exists while the user sits somewhere, so finding none
    // means that they are at no desk.
    std::unordered_map<int64_t, Member> members_;
    std::unordered_map<std::string, int> perAddress_;
    std::vector<std::shared_ptr<Connection>> dirty_;
    bool flushPosted_ = false;
    struct SoonWork {
        std::weak_ptr<Desk> desk;
        // Receives the desk as an argument instead of capturing it, so the weak pointer beside it
        // stays the one link to the desk.
        std::function<void(Desk&)> run;
        int steps = 0;  // of the desk's run before this one
    };
    std::deque<SoonWork> soon_;
    bool backgroundPosted_ = false;
    Desk* soonDesk_ = nullptr;  // the desk whose run is being served
    int soonSteps_ = 0;
    std::function<void(Desk&)> soonNext_;
    std::map<int32_t, std::shared_ptr<Desk>> desks_;
    // Bots without a desk, used from the back before a new one is made.
    std::vector<int64_t> freeBots_;
    uint64_t connSeq_ = 0;
    int32_t deskSeq_ = 0;
    // Counts hands over all desks and continues from the store; the hand number clients see is the
    // table's own.
    int64_t handSeq_ = 0;
    int64_t handsPlayed_ = 0;
    int64_t actionsRefused_ = 0;
    int64_t chatDropped_ = 0;
    int64_t giftsRefused_ = 0;
    int64_t giftsPaid_ = 0;
    int64_t festivalDrops_ = 0;
    int64_t botSeq_ = 0;
    int64_t botMoneyCreated_ = 0;
    // Fees of desks that no longer exist; those of open desks are still in their tables.
    int64_t feesClosed_ = 0;
    int64_t tournamentsFinished_ = 0;
    int64_t socketWrites_ = 0;

    // Any thread.
    std::mutex sharedMutex_;
    std::unordered_map<int64_t, int32_t> expected_;
    std::unordered_map<int64_t, int> assignedSeat_;
    std::map<int32_t, std::pair<InvitationInfo, std::vector<int64_t>>> privateInvites_;
    std::vector<std::pair<int64_t, int64_t>> friendRequests_;

    // Last: its worker is joined before the loop it posts to goes away.
    PrivateDesks privateDesks_{store_, io_};
};

// The public class only forwards to Impl, which decides for each call whether it goes to the loop
// thread, takes a lock or reads directly.
TableServer::TableServer(AccountStore& store, TableServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {}
// Defined here because destroying the unique_ptr needs the complete Impl. Impl's own destructor
// stops a server that is still running.
TableServer::~TableServer() = default;
bool TableServer::start(const std::string& host, uint16_t port) { return impl_->start(host, port); }
// Not synchronised with start: read it after start has returned, when the value is set.
uint16_t TableServer::port() const { return impl_->port(); }
const std::string& TableServer::host() const { return impl_->host(); }
void TableServer::stop() { impl_->stop(); }
void TableServer::expectJoin(int64_t userId, int32_t deskType) { impl_->expectJoin(userId, deskType); }
void TableServer::forgetJoin(int64_t userId) { impl_->forgetJoin(userId); }
void TableServer::assignSeat(int64_t userId, int seat) { impl_->assignSeat(userId, seat); }
void TableServer::leaveDesk(int64_t userId) { impl_->leaveDesk(userId); }
std::optional<TableServer::Sitting> TableServer::sittingOf(int64_t userId) { return impl_->sittingOf(userId); }
TableServer::Stats TableServer::stats() { return impl_->stats(); }
bool TableServer::endChampionship() { return impl_->endChampionship(); }
void TableServer::closeEndedChampionships() { impl_->closeEndedChampionships(); }
std::vector<InvitationInfo> TableServer::invitationsFor(int64_t userId) { return impl_->invitationsFor(userId); }
std::vector<std::pair<int64_t, int64_t>> TableServer::takeFriendRequests() { return impl_->takeFriendRequests(); }

}  // namespace devserver
