/*
 * Turns request payloads into structs and server messages into frames, both in big-endian order.
 * Decoders read their fields in wire order through a reader that remembers the first failure, so
 * they test for errors once at the end instead of after each field. Encoders chain their fields
 * onto a frame object that reserves the length on construction and fills it in on destruction.
 * Nothing in a payload names its fields, so the order of the calls is the format itself.
 */
#include "devserver/table/Protocol.h"

#include "net/mina/IOBuffer.h"

namespace devserver::wire {

namespace {

// Bounded big-endian reader with a sticky error: a read past the end yields 0
// and marks the reader bad; the decoder checks once at the end.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    size_t left() const { return n_ - pos_; }

    // Shifts the bytes in from the most significant end: 00 00 27 1A read with width 4 gives
    // 10010. A failed read consumes nothing, and since the error sticks, later reads also yield 0
    // even if they would have fitted.
    uint64_t raw(int width) {
        if (!ok_ || left() < static_cast<size_t>(width)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v = (v << 8) | p_[pos_++];
        return v;
    }
    int8_t i8() { return static_cast<int8_t>(raw(1)); }
    // The detour through uint32_t keeps the low 32 bits, whose top bit then becomes the sign: FF
    // FF FF FF reads as -1.
    int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(raw(4))); }
    int64_t i64() { return static_cast<int64_t>(raw(8)); }
    std::string text() {
        int32_t len = i32();
        // The sign is tested before the cast to size_t, where a negative count would turn into a
        // huge one. The limit and the bytes left are checked before the string is built, so a
        // false count allocates nothing.
        if (!ok_ || len < 0 || len > kMaxText || left() < static_cast<size_t>(len)) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_ + pos_), static_cast<size_t>(len));
        pos_ += static_cast<size_t>(len);
        return s;
    }
    // The braces matter: they evaluate their items from left to right, so the user id is read
    // before the session id. Arguments of an ordinary call would have no such order.
    Header header() { return Header{i64(), i64()}; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Gives the decoded value only if no read failed, so callers don't see a half-filled request.
// Bytes left over after the last field are not an error.
template <class T>
std::optional<T> done(const Reader& r, T value) {
    if (!r.ok()) return std::nullopt;
    return value;
}

// One frame: the length is patched in when the writer goes out of scope.
class Frame {
public:
    // Remembers where the length goes and writes a placeholder there. The byte count is reset
    // after the placeholder and before the type, so it covers the type and the payload but not the
    // length itself: an error frame with its one int32 counts 4 + 4 = 8.
    Frame(mina::IOBuffer& out, int32_t type) : out_(out), start_(out.getWriteOffset()) {
        out_.putInt(4);
        out_.resetWriteByteCount();
        out_.putInt(type);
    }
    // A temporary Frame dies at the end of its statement, so the one-line encoders have their
    // length patched before they return. A named one is patched when its function ends, after the
    // loops have added their records.
    ~Frame() { out_.putIntAt(out_.getWriteByteCount(), start_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Frame& i8(int8_t v) { out_.put(v); return *this; }
    Frame& i32(int32_t v) { out_.putInt(v); return *this; }
    Frame& i64(int64_t v) { out_.putLong(v); return *this; }
    Frame& card(WireCard c) { return i8(c.type).i8(c.num); }
    Frame& text(const std::string& s) {
        out_.putText(s);
        return *this;
    }
    Frame& desk(DeskPrefix d) { return i32(d.deskNum).i32(d.hand); }

private:
    mina::IOBuffer& out_;
    int start_;
};

}  // namespace

std::optional<Header> decodeHeader(const uint8_t* p, size_t n) {
    Reader r(p, n);
    Header h = r.header();
    return done(r, h);
}

std::optional<PingRequest> decodePing(const uint8_t* p, size_t n) {
    Reader r(p, n);
    PingRequest q;
    q.h = r.header();
    q.clientTime = r.i64();
    return done(r, q);
}

// The payload must hold at least one byte, whose value is ignored; there is no user header to
// read.
bool decodeSync(const uint8_t* p, size_t n) {
    Reader r(p, n);
    r.i8();
    return r.ok();
}

std::optional<MsgRequest> decodeMsg(const uint8_t* p, size_t n) {
    Reader r(p, n);
    MsgRequest q;
    q.h = r.header();
    q.deskNum = r.i32();
    q.msg = r.text();
    return done(r, q);
}

std::optional<GiftRequest> decodeGift(const uint8_t* p, size_t n) {
    Reader r(p, n);
    GiftRequest q;
    q.h = r.header();
    q.toUid = r.i64();
    q.giftId = r.i32();
    return done(r, q);
}

std::optional<BuyinRequest> decodeBuyin(const uint8_t* p, size_t n) {
    Reader r(p, n);
    BuyinRequest q;
    q.h = r.header();
    q.chip = r.i64();
    return done(r, q);
}

std::optional<CreateDeskRequest> decodeCreateDesk(const uint8_t* p, size_t n) {
    Reader r(p, n);
    CreateDeskRequest q;
    q.h = r.header();
    q.money = r.i64();
    q.bigBlind = r.i32();
    q.flag = r.i8();
    q.password = r.text();
    int32_t count = r.i32();
    // The count is compared with the bytes actually present before the loop: 3 invitations need 24
    // bytes left. The test for a negative count comes first, because the multiplication is done in
    // size_t.
    if (!r.ok() || count < 0 || count > kMaxInvited || r.left() < static_cast<size_t>(count) * 8) return std::nullopt;
    for (int32_t i = 0; i < count; ++i) q.invited.push_back(r.i64());
    return done(r, q);
}

std::optional<JoinSpDeskRequest> decodeJoinSpDesk(const uint8_t* p, size_t n) {
    Reader r(p, n);
    JoinSpDeskRequest q;
    q.h = r.header();
    q.money = r.i64();
    q.deskId = r.i32();
    q.password = r.text();
    return done(r, q);
}

std::optional<ChipRequest> decodeChip(const uint8_t* p, size_t n) {
    Reader r(p, n);
    ChipRequest q;
    q.h = r.header();
    q.deskNum = r.i32();
    q.hand = r.i32();
    q.round = r.i32();
    q.type = r.i32();
    q.chip = r.i64();
    return done(r, q);
}

std::optional<AddFriendRequest> decodeAddFriend(const uint8_t* p, size_t n) {
    Reader r(p, n);
    AddFriendRequest q;
    q.h = r.header();
    q.deskId = r.i32();
    q.toUid = r.i64();
    return done(r, q);
}

std::optional<QuitRequest> decodeQuit(const uint8_t* p, size_t n) {
    Reader r(p, n);
    QuitRequest q;
    q.h = r.header();
    q.deskNum = r.i32();
    q.hand = r.i32();
    return done(r, q);
}

std::optional<JoinRequest> decodeJoin(const uint8_t* p, size_t n) {
    Reader r(p, n);
    JoinRequest q;
    q.h = r.header();
    q.money = r.i64();
    return done(r, q);
}

void encodePingResponse(mina::IOBuffer& out, int64_t requestTime, int64_t responseTime, bool inDesk) {
    Frame(out, code::kPingResponse).i64(requestTime).i64(responseTime).i8(inDesk ? 1 : 0);
}

void encodeSyncResponse(mina::IOBuffer& out) { Frame(out, code::kSyncResponse).i8(2); }

void encodeError(mina::IOBuffer& out, int32_t errorCode) { Frame(out, code::kError).i32(errorCode); }

void encodeJoinResponse(mina::IOBuffer& out, int64_t money, int32_t smallBlind) {
    Frame(out, code::kJoinResponse).i64(money).i32(smallBlind);
}

void encodeDeskInfo(mina::IOBuffer& out, const DeskInfo& d) {
    Frame f(out, code::kDeskInfo);
    f.i8(d.needDealing).i32(d.deskNum).i32(d.hand).i8(d.deskState).i64(d.minRaise);
    f.i8(d.dealer).i8(d.smallBlindSeat).i8(d.bigBlindSeat).i32(d.smallBlind).i32(d.round).i64(d.roundChip);
    f.i8(d.nextPosition).i8(d.canRaise).i32(d.countDownMs).i64(d.totalChip);
    // Five cards go out on any street, 10 bytes in all, so the player count after them stays at a
    // fixed offset; undealt places carry whatever card the caller left there.
    for (const WireCard& c : d.board) f.card(c);
    // The count is one signed byte, so the list may hold at most 127 players.
    f.i8(static_cast<int8_t>(d.players.size()));
    for (const DeskPlayer& p : d.players) f.i64(p.uid).i8(p.seat).i64(p.handChip).i8(p.state).i64(p.roundChip).i64(p.inHand);
}

void encodeNewPlayer(mina::IOBuffer& out, DeskPrefix d, int64_t uid, int8_t seat, int64_t handChip, int8_t state) {
    Frame(out, code::kNewPlayer).desk(d).i64(uid).i8(seat).i64(handChip).i8(state);
}

void encodeHoleCards(mina::IOBuffer& out, DeskPrefix d, int8_t seat, WireCard a, WireCard b) {
    Frame(out, code::kHoleCard).desk(d).i8(seat).card(a).card(b);
}

void encodeNextPlayer(mina::IOBuffer& out, DeskPrefix d, int32_t round, int64_t minRaise, int64_t roundChip,
                      int8_t nextPosition, bool canRaise) {
    Frame(out, code::kNextPlayer).desk(d).i32(round).i64(minRaise).i64(roundChip).i8(nextPosition).i8(canRaise ? 1 : 0);
}

void encodeUserChip(mina::IOBuffer& out, DeskPrefix d, int32_t round, int32_t oldRound, int8_t seat, int8_t action,
                    int64_t roundChip, int64_t handChip) {
    Frame(out, code::kUserChip).desk(d).i32(round).i32(oldRound).i8(seat).i8(action).i64(roundChip).i64(handChip);
}

// The desk's state without its players: used when a betting round ends, where the seats are
// already known to the client.
void encodeDeskDelta(mina::IOBuffer& out, DeskPrefix d, const DeskDelta& x) {
    Frame f(out, code::kDeskDelta);
    f.desk(d).i32(x.round).i8(x.deskState).i64(x.minRaise).i64(x.roundChip).i8(x.nextPosition).i8(x.canRaise).i64(x.totalChip);
    for (const WireCard& c : x.board) f.card(c);
}

void encodeWinInfo(mina::IOBuffer& out, DeskPrefix d, const std::vector<WinInfoRecord>& records) {
    Frame f(out, code::kWinInfo);
    f.desk(d).i8(static_cast<int8_t>(records.size()));
    for (const WinInfoRecord& r : records) {
        f.i8(r.seat).i64(r.uid).i64(r.total).i64(r.fee).i8(r.rank).i8(r.handType);
        // Makes the record's size depend on its hand type: 27 bytes up to type 1, 28 above. A
        // reader has to look at the type before it can find the next record.
        if (r.handType > 1) f.i8(r.cardUsed);
    }
}

void encodeDataRefresh(mina::IOBuffer& out, const std::vector<RefreshRecord>& records) {
    Frame f(out, code::kDataRefresh);
    // Each record that follows is 52 bytes long: 42 of numbers and 10 for the five cards, which
    // are written even when there is no best hand.
    f.i8(static_cast<int8_t>(records.size()));
    for (const RefreshRecord& r : records) {
        f.i64(r.uid).i8(r.seat).i64(r.userMoney).i32(r.level).i32(r.curExp).i32(r.totalExp).i32(r.honor);
        f.i8(r.winFlag).i64(r.biggestWin);
        for (const WireCard& c : r.bestHand) f.card(c);
    }
}

void encodePlayerQuit(mina::IOBuffer& out, DeskPrefix d, int64_t uid, int8_t seat) {
    Frame(out, code::kPlayerQuit).desk(d).i64(uid).i8(seat);
}

void encodeQuitResponse(mina::IOBuffer& out, int32_t reason, int64_t money, int32_t deskNum, int32_t hand) {
    Frame(out, code::kQuitResponse).i32(reason).i64(money).i32(deskNum).i32(hand);
}

void encodeMsgBroadcast(mina::IOBuffer& out, int64_t uid, int8_t seat, const std::string& msg) {
    Frame(out, code::kMsgBroadcast).i64(uid).i8(seat).text(msg);
}

void encodeGiftBroadcast(mina::IOBuffer& out, int64_t fromUid, int8_t fromSeat, int64_t leftChip, int64_t toUid,
                         int8_t toSeat, int32_t giftId) {
    Frame(out, code::kGiftBroadcast).i64(fromUid).i8(fromSeat).i64(leftChip).i64(toUid).i8(toSeat).i32(giftId);
}

void encodeGiftResponse(mina::IOBuffer& out, int32_t price) { Frame(out, code::kGiftResponse).i32(price); }

void encodeBuyinBroadcast(mina::IOBuffer& out, int64_t uid, int8_t seat, int64_t handChip) {
    Frame(out, code::kBuyinBroadcast).i64(uid).i8(seat).i64(handChip);
}

void encodeUserEvent(mina::IOBuffer& out, int32_t event) { Frame(out, code::kUserEvent).i32(event); }

void encodeSngResult(mina::IOBuffer& out, int32_t place, int32_t bonus) { Frame(out, code::kSngResult).i32(place).i32(bonus); }

void encodeFestivalCollect(mina::IOBuffer& out, int32_t deskNum, int32_t hand, int64_t userId, int8_t seat,
                           int32_t itemId) {
    Frame(out, code::kFestivalCollect).i32(deskNum).i32(hand).i64(userId).i8(seat).i32(itemId);
}

}  // namespace devserver::wire
