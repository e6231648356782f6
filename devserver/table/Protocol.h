#pragma once
// The table server's side of the binary protocol: type codes, error codes, the
// requests it decodes and the messages it encodes.
//
// Frames in both directions: int32 length (= 4 + payload bytes, not counting
// itself), int32 type code, payload; all integers big-endian two's complement.
// A text is an int32 byte count followed by that many bytes of UTF-8; a card is
// two int8 values, suit then rank (ace = 1). Every request but the keep-alive
// starts with the sender's user id and session id (int64 each). Desk messages
// start with the desk number and hand number (int32 each).
//
// Decoders never read past the payload: a request shorter than its fields
// (or with a text count running past the end) decodes to nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/table/Card.h"

namespace mina {
class IOBuffer;
}

namespace devserver::wire {

namespace code {
// client to server
constexpr int32_t kPing = 10010;
constexpr int32_t kSync = 11000;
constexpr int32_t kLogout = 13000;
constexpr int32_t kMsg = 14000;
constexpr int32_t kGift = 15000;
constexpr int32_t kBuyin = 16000;
constexpr int32_t kCreateDesk = 18000;
constexpr int32_t kJoinSpDesk = 19000;
constexpr int32_t kChip = 20000;
constexpr int32_t kAddFriend = 27000;
constexpr int32_t kForceChip = 28000;
constexpr int32_t kQuit = 50000;
constexpr int32_t kJoin = 80000;
// server to client
constexpr int32_t kNewPlayer = 10002;
constexpr int32_t kPingResponse = 10011;
constexpr int32_t kSyncResponse = 11001;
constexpr int32_t kMsgBroadcast = 14002;
constexpr int32_t kGiftBroadcast = 15002;
constexpr int32_t kGiftResponse = 15003;
constexpr int32_t kBuyinBroadcast = 16002;
constexpr int32_t kNextPlayer = 17002;
constexpr int32_t kUserChip = 20002;
constexpr int32_t kDataRefresh = 24003;
constexpr int32_t kUserEvent = 25001;
constexpr int32_t kSngResult = 26002;
constexpr int32_t kFestivalCollect = 29002;
constexpr int32_t kHoleCard = 30001;
constexpr int32_t kDeskInfo = 40002;
constexpr int32_t kPlayerQuit = 50002;
constexpr int32_t kQuitResponse = 50003;
constexpr int32_t kWinInfo = 60002;
constexpr int32_t kDeskDelta = 70002;
constexpr int32_t kJoinResponse = 80001;
constexpr int32_t kError = 990001;
}  // namespace code

namespace error {
constexpr int32_t kDeskFull = 30002;
constexpr int32_t kWrongPassword = 30004;
constexpr int32_t kDeskGone = 30005;
constexpr int32_t kTourWrongTime = 30006;
constexpr int32_t kSessionInvalid = 40001;
constexpr int32_t kJoinFailed = 50001;
}  // namespace error

// Reasons of the quit answer.
namespace quit_reason {
constexpr int32_t kConfirmed = 0;
constexpr int32_t kRemoved = 1;
constexpr int32_t kInactive = 3;
constexpr int32_t kTourOver = 10;
constexpr int32_t kServerInvalid = 11;
}  // namespace quit_reason

// ---- requests -------------------------------------------------------------

struct Header {
    int64_t userId = 0;
    int64_t sessionId = 0;
};

struct PingRequest { Header h; int64_t clientTime = 0; };
struct MsgRequest { Header h; int32_t deskNum = 0; std::string msg; };
struct GiftRequest { Header h; int64_t toUid = 0; int32_t giftId = 0; };
struct BuyinRequest { Header h; int64_t chip = 0; };
struct CreateDeskRequest {
    Header h;
    int64_t money = 0;
    int32_t bigBlind = 0;
    int8_t flag = 0;
    std::string password;
    std::vector<int64_t> invited;
};
struct JoinSpDeskRequest { Header h; int64_t money = 0; int32_t deskId = 0; std::string password; };
struct ChipRequest { Header h; int32_t deskNum = 0; int32_t hand = 0; int32_t round = 0; int32_t type = 0; int64_t chip = 0; };
struct AddFriendRequest { Header h; int32_t deskId = 0; int64_t toUid = 0; };
struct QuitRequest { Header h; int32_t deskNum = 0; int32_t hand = 0; };
struct JoinRequest { Header h; int64_t money = 0; };

// Texts longer than this are refused (chat lines, passwords).
constexpr int32_t kMaxText = 4096;
// Invitations in one create-desk request.
constexpr int32_t kMaxInvited = 200;

std::optional<Header> decodeHeader(const uint8_t* p, size_t n);
std::optional<PingRequest> decodePing(const uint8_t* p, size_t n);
bool decodeSync(const uint8_t* p, size_t n);
std::optional<MsgRequest> decodeMsg(const uint8_t* p, size_t n);
std::optional<GiftRequest> decodeGift(const uint8_t* p, size_t n);
std::optional<BuyinRequest> decodeBuyin(const uint8_t* p, size_t n);
std::optional<CreateDeskRequest> decodeCreateDesk(const uint8_t* p, size_t n);
std::optional<JoinSpDeskRequest> decodeJoinSpDesk(const uint8_t* p, size_t n);
std::optional<ChipRequest> decodeChip(const uint8_t* p, size_t n);
std::optional<AddFriendRequest> decodeAddFriend(const uint8_t* p, size_t n);
std::optional<QuitRequest> decodeQuit(const uint8_t* p, size_t n);
std::optional<JoinRequest> decodeJoin(const uint8_t* p, size_t n);

// ---- messages -------------------------------------------------------------

struct DeskPrefix { int32_t deskNum = 0; int32_t hand = 0; };

struct DeskPlayer {
    int64_t uid = 0;
    int8_t seat = -1;
    int64_t handChip = 0;  // stack
    int8_t state = -1;
    int64_t roundChip = 0;
    int64_t inHand = 0;  // chips put in during the hand (the client skips it)
};

struct DeskInfo {
    int8_t needDealing = 0;
    int32_t deskNum = 0;
    int32_t hand = 0;
    int8_t deskState = 0;
    int64_t minRaise = 0;
    int8_t dealer = -1, smallBlindSeat = -1, bigBlindSeat = -1;
    int32_t smallBlind = 0;
    int32_t round = 0;
    int64_t roundChip = 0;
    int8_t nextPosition = -1;
    int8_t canRaise = 0;
    int32_t countDownMs = 0;
    int64_t totalChip = 0;
    std::array<WireCard, 5> board{};
    std::vector<DeskPlayer> players;
};

struct DeskDelta {
    int32_t round = 0;
    int8_t deskState = 0;
    int64_t minRaise = 0;
    int64_t roundChip = 0;
    int8_t nextPosition = -1;
    int8_t canRaise = 0;
    int64_t totalChip = 0;
    std::array<WireCard, 5> board{};
};

struct WinInfoRecord {
    int8_t seat = -1;
    int64_t uid = 0;  // the client skips it
    int64_t total = 0;
    int64_t fee = 0;
    int8_t rank = -1;
    int8_t handType = 0;
    int8_t cardUsed = 0;  // sent only when handType > 1
};

struct RefreshRecord {
    int64_t uid = 0;  // the client skips it
    int8_t seat = -1;
    int64_t userMoney = 0;
    int32_t level = 0, curExp = 0, totalExp = 0, honor = 0;
    int8_t winFlag = 0;
    int64_t biggestWin = 0;
    std::array<WireCard, 5> bestHand{};
};

// Each appends one whole frame to `out`.
void encodePingResponse(mina::IOBuffer& out, int64_t requestTime, int64_t responseTime, bool inDesk);
void encodeSyncResponse(mina::IOBuffer& out);
void encodeError(mina::IOBuffer& out, int32_t errorCode);
void encodeJoinResponse(mina::IOBuffer& out, int64_t money, int32_t smallBlind);
void encodeDeskInfo(mina::IOBuffer& out, const DeskInfo& info);
void encodeNewPlayer(mina::IOBuffer& out, DeskPrefix d, int64_t uid, int8_t seat, int64_t handChip, int8_t state);
void encodeHoleCards(mina::IOBuffer& out, DeskPrefix d, int8_t seat, WireCard a, WireCard b);
void encodeNextPlayer(mina::IOBuffer& out, DeskPrefix d, int32_t round, int64_t minRaise, int64_t roundChip,
                      int8_t nextPosition, bool canRaise);
void encodeUserChip(mina::IOBuffer& out, DeskPrefix d, int32_t round, int32_t oldRound, int8_t seat, int8_t action,
                    int64_t roundChip, int64_t handChip);
void encodeDeskDelta(mina::IOBuffer& out, DeskPrefix d, const DeskDelta& delta);
void encodeWinInfo(mina::IOBuffer& out, DeskPrefix d, const std::vector<WinInfoRecord>& records);
void encodeDataRefresh(mina::IOBuffer& out, const std::vector<RefreshRecord>& records);
void encodePlayerQuit(mina::IOBuffer& out, DeskPrefix d, int64_t uid, int8_t seat);
void encodeQuitResponse(mina::IOBuffer& out, int32_t reason, int64_t money, int32_t deskNum, int32_t hand);
void encodeMsgBroadcast(mina::IOBuffer& out, int64_t uid, int8_t seat, const std::string& msg);
void encodeGiftBroadcast(mina::IOBuffer& out, int64_t fromUid, int8_t fromSeat, int64_t leftChip, int64_t toUid,
                         int8_t toSeat, int32_t giftId);
void encodeGiftResponse(mina::IOBuffer& out, int32_t price);
void encodeBuyinBroadcast(mina::IOBuffer& out, int64_t uid, int8_t seat, int64_t handChip);
void encodeUserEvent(mina::IOBuffer& out, int32_t event);
// A tournament place and its prize (26002).
void encodeSngResult(mina::IOBuffer& out, int32_t place, int32_t bonus);
// A festival item dropped to the winner of that desk's hand.
void encodeFestivalCollect(mina::IOBuffer& out, int32_t deskNum, int32_t hand, int64_t userId, int8_t seat,
                           int32_t itemId);

}  // namespace devserver::wire
