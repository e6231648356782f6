/*
 * Builds server frames byte by byte and checks what ResponseDecoder makes of them: the response
 * object, the status and the offset where reading stops. A frame is a four-byte length, a
 * four-byte type code and a payload, and the length counts the type code but not itself. Frames
 * reach the decoder through decodeBytes, or through decodeOne when one buffer holds two of them. A
 * complete frame with an acceptable length is used up by one call even if its payload is too long
 * or too short, so the next call starts on a length field. An incomplete frame stays in the
 * buffer, and an unacceptable length empties it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "net/mina/IOBuffer.h"
#include "net/table/DefaultResponse.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/ServerDeskInfoResponse.h"
#include "net/table/ServerUserDataRefreshResponse.h"
#include "net/table/ServerWinInfoResponse.h"
#include "unit/net/FrameBytes.h"

using wire::Bytes;

namespace {

using Status = ResponseDecoder::Status;

// The result of one decode call. It owns the response, so references taken from the response are
// good only while this object lives. The pointer is null after a dropped frame or a protocol
// error, which is why the tests check status before they use it.
struct Decoded {
    std::unique_ptr<BaseResponse> response;
    Status status = Status::Decoded;
    int32_t offset = 0;  // read offset afterwards
};

// Takes ownership of the raw pointer that decode returns and lets decode write the status through
// its second argument. The offset is read last because it has to show where decoding left the
// buffer. The buffer stays with the caller, so a second call continues with the next frame.
Decoded decodeOne(mina::IOBuffer& buffer) {
    Decoded out;
    out.response.reset(ResponseDecoder::decode(&buffer, &out.status));
    out.offset = buffer.getReadOffset();
    return out;
}

// Decodes from a buffer that starts at 16 bytes and must grow, since many of the frames are longer
// than that. The buffer is destroyed on return while the response lives on, so a response must not
// keep pointers into it.
Decoded decodeBytes(const Bytes& bytes) {
    mina::IOBuffer buffer(16);
    buffer.setAutoExpansion(true);
    wire::load(buffer, bytes);
    return decodeOne(buffer);
}

// The eight bytes, desk number and then hand number, that open many of the table payloads. Callers
// append the fields of the particular message to it.
Bytes desk(int32_t deskNum, int32_t hand) { return Bytes().i32(deskNum).i32(hand); }

// Every response class from hand-written payloads, checked through its debug
// text, which names every field the class keeps.
TEST(ResponseDecodingTest, EveryResponseClassReadsItsPayloadInWireOrder) {
    struct Case {
        int32_t type;
        Bytes payload;
        std::string text;
    };
    // The values within a payload mostly differ, so two fields read in the wrong order would swap
    // visibly in the text. Text is sent with its length in bytes: the Thai greeting has six code
    // points of three bytes, hence strLength = 18. Some fields are read but not printed, as in
    // type 29002, where only the item shows; for those the offset check proves that they were
    // consumed.
    const Case cases[] = {
        {10002, desk(3, 4).i64(1001).i8(5).i64(20000).i8(1),
         "ServerNewPlayerResponse [uid = 1001,seat = 5,handchip = 20000,state = 1]"},
        {10011, Bytes().i64(111).i64(222).i8(1),
         "UserPingResponse [request_time=111,response_time=222 , isInDesk = 1]"},
        {11001, Bytes().i8(2), "UserSyncResponse"},
        {14002, Bytes().i64(-5).i8(8).text("สวัสดี"),
         "ServerUserMsgResponse [uid=-5, seat = 8, strLength = 18, msg = สวัสดี]"},
        {15002, Bytes().i64(1).i8(2).i64(3).i64(4).i8(5).i32(6),
         "ServerGiftResponse [fromUid=1, fromSeat = 2, leftChip = 3, toUid = 4, toSeat = 5, giftID = 6]"},
        {15003, Bytes().i32(250), "ClientUserGiftResponse [money=250]"},
        {16002, Bytes().i64(9).i8(3).i64(7000), "ServerUserBuyinResponse [userID=9, seat = 3, handChip = 7000]"},
        {17002, desk(3, 4).i32(2).i64(200).i64(100).i8(6).i8(1),
         "ServerNextPlayerResponse [currentRound = 2,minRaise = 200,currentRoundChip = 100,nextPosition = "
         "6,canRaise = 1]"},
        {20002, desk(3, 4).i32(3).i32(2).i8(1).i8(4).i64(400).i64(9600),
         "ServerUserChipResponse [currentRound = 3,oldRound = 2,seat = 1,action = 4,currentRoundChip = "
         "400,currentHandChip = 9600]"},
        {25001, Bytes().i32(17), "ServerUserEventResponse [event =17]"},
        {26002, Bytes().i32(3).i32(1500), "ServerSNGResultResponse [event =3, bonus = 1500]"},
        {29002, desk(3, 4).i64(-1).i8(-1).i32(31), "ServerUserFestivalCollect [itemID = 31]"},
        {30001, desk(3, 4).i8(2).card(3, 1).card(1, 13),
         "ServerHoleCardResponse [seat =2,holeCard [type =3,num =1],holeCard [type =1,num =13]]"},
        {50002, desk(3, 4).i64(55).i8(6), "ServerUserQuitDeskResponse [userID =55, seat = 6]"},
        {50003, Bytes().i32(3).i64(1200).i32(8).i32(9),
         "UserQuitDeskResponse [reason =3, money = 1200, deskNum = 8, handNum = 9]"},
        {60002, desk(3, 4).i8(0), "ServerWinInfoResponse [count =0]"},
        {70002,
         desk(3, 4).i32(2).i8(2).i64(50).i64(25).i8(7).i8(0).i64(900).card(0, 2).card(1, 3).card(2, 4).card(-1, -1).card(
             -1, -1),
         "ServerDeskDeltaResponse [round = 2, deskState 2, minRaise = 50, currentRoundChip = 25, nextPosition = 7, "
         "canRaise = 0, totalChip = 900, communityCards[ type = 0, num = 2], communityCards[ type = 1, num = 3], "
         "communityCards[ type = 2, num = 4], communityCards[ type = -1, num = -1], communityCards[ type = -1, num = "
         "-1]]"},
        {80001, Bytes().i64(2000).i32(10), "ClientUserJoinDeskResponse [money=2000, smallBlind = 10]"},
        {990001, Bytes().i32(30002), "ServerErrorResponse [errorCode = 30002]"},
        {24003, Bytes().i8(0), "ServerUserDataRefreshResponse"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = wire::frame(c.type, c.payload);
        Decoded d = decodeBytes(bytes);
        ASSERT_EQ(d.status, Status::Decoded) << c.text;
        ASSERT_NE(d.response, nullptr) << c.text;
        EXPECT_EQ(d.response->toString(), c.text);
        // Catches a field read with the wrong width even where the text hides it. For type 25001
        // the frame is 4 + 4 + 4 = 12 bytes, and the offset must be 12.
        EXPECT_EQ(d.offset, static_cast<int32_t>(bytes.size())) << c.text;
        // The class name is the expected text up to its first space. A text without a space, such
        // as UserSyncResponse, makes find return npos, and substr then yields the whole text.
        EXPECT_EQ(std::string(ResponseDecoder::className(c.type)), c.text.substr(0, c.text.find(' ')));
    }
}

TEST(ResponseDecodingTest, FullDeskStateReadsBoardAndPlayers) {
    Bytes payload;
    // The fixed part of the desk state, in wire order and with mixed widths: the fields add up to
    // 51 bytes. The blind and the countdown are four bytes wide, while the chip amounts around
    // them are eight.
    payload.i8(1).i32(21).i32(300).i8(1).i64(40).i8(0).i8(1).i8(2).i32(20).i32(1).i64(40).i8(3).i8(1).i32(15000).i64(
        60);
    // Five board cards of two bytes each, type and then number. The ace is sent as 14 here and
    // expected as num =1 below, so the number is normalised on reading. Cards not dealt yet travel
    // as -1, -1 and are kept, so the board has five entries at any stage of the hand.
    payload.card(0, 1).card(1, 14).card(-1, -1).card(-1, -1).card(-1, -1);
    // The player count, followed by that many records of 8 + 1 + 8 + 1 + 8 + 8 = 34 bytes. The
    // last eight bytes of a record do not appear in the debug text, so only the sizes account for
    // them.
    payload.i8(2);
    payload.i64(7001).i8(1).i64(980).i8(1).i64(20).i64(123456);
    payload.i64(7002).i8(2).i64(960).i8(1).i64(40).i64(0);
    const Bytes bytes = wire::frame(40002, payload);
    // Checks the payload built above before the decoder is blamed: 8 for the header, 51 fixed, 10
    // for the board, 1 for the count and 2 x 34 for the players give 138 bytes.
    ASSERT_EQ(bytes.size(), 8u + 51 + 10 + 1 + 2 * ServerDeskInfoResponse::kPlayerRecordSize);

    Decoded d = decodeBytes(bytes);
    ASSERT_EQ(d.status, Status::Decoded);
    EXPECT_EQ(d.response->toString(),
              "ServerDeskInfoResponse [ needDealing =1,deskNum =21,hand =300,deskState =1,minRaise =40,dealerPosition "
              "=0,smallBlindPosition =1,bigBlindPosition =2,smallBlind =20,currentRound =1,currentRoundChip "
              "=40,nextPosition =3,canRaise =1,countDownTime =15000,currentTotalChip =60"
              "communicard [type =0,num =1]communicard [type =1,num =1]communicard [type =-1,num =-1]"
              "communicard [type =-1,num =-1]communicard [type =-1,num =-1]"
              "playerDatas [uid =7001,seat =1,handChip =980,state =1,roundChip =20]"
              "playerDatas [uid =7002,seat =2,handChip =960,state =1,roundChip =40]]");
    EXPECT_EQ(d.offset, static_cast<int32_t>(bytes.size()));
}

// A win record carries its mask only above hand type 1: 27 or 28 bytes.
TEST(ResponseDecodingTest, WinRecordsAreTwentySevenOrTwentyEightBytes) {
    // Nine bytes come before the records: desk, hand and count. The long record goes first on
    // purpose of position: if its mask byte were left unread, the second record would start one
    // byte early and its seat would come out as 109 instead of 6.
    Bytes payload = desk(3, 4).i8(2);
    payload.i8(4).i64(0).i64(1000).i64(50).i8(0).i8(5).i8(109);  // with mask
    payload.i8(6).i64(0).i64(-1).i64(-1).i8(1).i8(1);            // high card: no mask byte
    ASSERT_EQ(payload.size(), 9u + 28 + 27);
    const Bytes bytes = wire::frame(60002, payload);
    Decoded d = decodeBytes(bytes);
    ASSERT_EQ(d.status, Status::Decoded);
    EXPECT_EQ(d.offset, static_cast<int32_t>(bytes.size()));
    // The downcast is unchecked and rests on type 60002 producing this class. The reference points
    // into the response, so d has to stay alive while records is used.
    const auto& records = static_cast<ServerWinInfoResponse*>(d.response.get())->getWinInfos();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].getPlayerSeat(), 4);
    EXPECT_EQ(records[0].getWinChipTotal(), 1000);
    EXPECT_EQ(records[0].getWinChipFee(), 50);
    // The frame carries 1000 and 50 but no 950; the net win is the total less the fee.
    EXPECT_EQ(records[0].getWinChipReal(), 950);
    EXPECT_EQ(records[0].getCurGameRank(), 0);
    EXPECT_EQ(records[0].getHandType(), 5);
    EXPECT_EQ(records[0].getCardUsed(), 109);
    EXPECT_EQ(records[1].getPlayerSeat(), 6);
    EXPECT_EQ(records[1].getHandType(), 1);
    // Hand type 1 has no mask on the wire, so the field reads as zero instead of taking a byte
    // from whatever follows.
    EXPECT_EQ(records[1].getCardUsed(), 0);
}

TEST(ResponseDecodingTest, ProfileRecordsAreFiftyTwoBytes) {
    Bytes record;
    // The widths add up to 8 + 1 + 8 + 4 x 4 + 1 + 8 = 42 bytes, and five two-byte cards make 52.
    // The cards include 0, 0 and -1, -1 to show that such entries are not filtered out of the best
    // hand.
    record.i64(0).i8(3).i64(50000).i32(12).i32(340).i32(1000).i32(77).i8(2).i64(8800);
    record.card(3, 1).card(3, 13).card(0, 0).card(-1, -1).card(2, 12);
    ASSERT_EQ(record.size(), static_cast<size_t>(ServerUserDataRefreshResponse::kRecordSize));
    const Bytes bytes = wire::frame(24003, Bytes().i8(1).append(record));
    Decoded d = decodeBytes(bytes);
    ASSERT_EQ(d.status, Status::Decoded);
    EXPECT_EQ(d.offset, static_cast<int32_t>(bytes.size()));
    const auto& records = static_cast<ServerUserDataRefreshResponse*>(d.response.get())->getPlayerDatas();
    ASSERT_EQ(records.size(), 1u);
    const Player& p = records[0];
    EXPECT_EQ(p.getPlayerSeat(), 3);
    EXPECT_EQ(p.getUserMoney(), 50000);
    EXPECT_EQ(p.getPlayerLevel(), 12);
    EXPECT_EQ(p.getPlayerCurExp(), 340);
    EXPECT_EQ(p.getPlayerTotalExp(), 1000);
    EXPECT_EQ(p.getPlayerHonor(), 77);
    EXPECT_EQ(p.getWinFlag(), 2);
    EXPECT_EQ(p.getPlayerBiggestWin(), 8800);
    EXPECT_EQ(p.getBestHand().size(), 5u) << "the refresh keeps every card as sent";
}

TEST(ResponseDecodingTest, UnknownTypeCodesBecomeDefaultResponsesAndSkipTheirPayload) {
    // The codes include zero, a negative one and two direct neighbours of known codes, 990002 and
    // 40001, so a lookup by range would fail here. The payload must still be skipped: 4 + 4 + 10
    // puts the offset at 18.
    for (int32_t type : {0, 12345, -7, 990002, 40001}) {
        const Bytes bytes = wire::frame(type, Bytes().zeros(10));
        Decoded d = decodeBytes(bytes);
        ASSERT_EQ(d.status, Status::Decoded) << type;
        auto* unknown = dynamic_cast<DefaultResponse*>(d.response.get());
        ASSERT_NE(unknown, nullptr) << type;
        EXPECT_EQ(unknown->getType(), type);
        EXPECT_EQ(unknown->toString(), "DefaultResponse [type" + std::to_string(type) + "]");
        EXPECT_EQ(d.offset, 18) << type;
    }
}

// Extra payload bytes are skipped and the next frame decodes in step.
TEST(ResponseDecodingTest, PayloadsLongerThanTheFieldsEndAtTheFrameEnd) {
    const struct {
        int32_t type;
        Bytes payload;
    } cases[] = {
        {990001, Bytes().i32(5)},
        {11001, Bytes().i8(2)},
        {30001, desk(1, 1).i8(0).card(0, 1).card(0, 2)},
        {60002, desk(1, 1).i8(0)},
    };
    for (const auto& c : cases) {
        mina::IOBuffer buffer(16);
        buffer.setAutoExpansion(true);
        // The six extra zeros are counted in the frame's length. The appended payload goes into a
        // fresh Bytes object, because the table entry is const.
        const Bytes first = wire::frame(c.type, Bytes().append(c.payload).zeros(6));
        wire::load(buffer, first);
        wire::load(buffer, wire::frame(26002, Bytes().i32(1).i32(2)));
        Decoded d = decodeOne(buffer);
        ASSERT_EQ(d.status, Status::Decoded) << c.type;
        EXPECT_EQ(d.offset, static_cast<int32_t>(first.size())) << c.type;
        Decoded next = decodeOne(buffer);
        ASSERT_EQ(next.status, Status::Decoded) << c.type;
        EXPECT_EQ(next.response->toString(), "ServerSNGResultResponse [event =1, bonus = 2]");
        // The second frame must end exactly at the end of the buffer, which shows that neither
        // call read too much or too little.
        EXPECT_EQ(next.offset, buffer.getSize());
    }
}

// A payload shorter than the class's fields is dropped with a log line
// naming the class and code; the read stops at the frame's end and the next
// frame still decodes.
TEST(ResponseDecodingTest, ShortPayloadsAreDroppedAndTheStreamStaysInStep) {
    const struct {
        int32_t type;
        Bytes payload;
        const char* name;
    } cases[] = {
        {990001, Bytes().i8(1).i8(2), "ServerErrorResponse"},
        {10011, Bytes().i64(1), "UserPingResponse"},
        {14002, Bytes().i64(1).i8(0).i32(50).i8('x'), "ServerUserMsgResponse"},
        {20002, desk(1, 1).i32(1), "ServerUserChipResponse"},
        {40002, Bytes().i8(1).i32(2), "ServerDeskInfoResponse"},
        {60002, desk(1, 1).i8(3).i8(0), "ServerWinInfoResponse"},
        {24003, Bytes().i8(100).zeros(52), "ServerUserDataRefreshResponse"},
        {70002, desk(1, 1), "ServerDeskDeltaResponse"},
        {30001, Bytes(), "ServerHoleCardResponse"},
    };
    // The payloads run short in different places: inside a number, between fields, inside a text
    // that claims 50 bytes and has one, and inside a counted list. Type 24003 announces 100
    // records and brings the 52 bytes of just one. The frame loaded behind has plenty of bytes, so
    // a reader bounded by the buffer and not by the frame would wrongly succeed.
    for (const auto& c : cases) {
        engine::LogCapture log;
        mina::IOBuffer buffer(16);
        buffer.setAutoExpansion(true);
        const Bytes first = wire::frame(c.type, c.payload);
        wire::load(buffer, first);
        wire::load(buffer, wire::frame(15003, Bytes().i32(42)));
        Decoded d = decodeOne(buffer);
        EXPECT_EQ(d.status, Status::Dropped) << c.name;
        EXPECT_EQ(d.response, nullptr) << c.name;
        EXPECT_EQ(d.offset, static_cast<int32_t>(first.size())) << c.name;
        EXPECT_TRUE(log.contains(std::string(c.name) + " (type " + std::to_string(c.type) + ")")) << log.text();
        Decoded next = decodeOne(buffer);
        ASSERT_EQ(next.status, Status::Decoded) << c.name;
        EXPECT_EQ(next.response->toString(), "ClientUserGiftResponse [money=42]");
    }
}

TEST(ResponseDecodingTest, LengthFieldsOutsideTheFrameRulesAreProtocolErrors) {
    // A length must cover at least the four bytes of the type code and be at most 102400, so 3 and
    // 102401 lie just outside. INT32_MAX also catches a size sum that overflows, and -1 a
    // comparison made only against the upper limit.
    for (int32_t length : {-1, 0, 3, 102401, INT32_MAX}) {
        engine::LogCapture log;
        Decoded d = decodeBytes(Bytes().i32(length).i32(990001).zeros(16));
        EXPECT_EQ(d.status, Status::ProtocolError) << length;
        EXPECT_EQ(d.response, nullptr);
        // With a bad length the start of the next frame cannot be found, so all 4 + 4 + 16 = 24
        // bytes are consumed.
        EXPECT_EQ(d.offset, 24) << "the untrusted bytes are discarded";
        EXPECT_TRUE(log.contains("frame length " + std::to_string(length))) << log.text();
    }
    // The limit itself is a valid length.
    Decoded atLimit = decodeBytes(wire::frame(12345, Bytes().zeros(102400 - 4)));
    EXPECT_EQ(atLimit.status, Status::Decoded);
    EXPECT_EQ(atLimit.offset, 102404);
}

TEST(ResponseDecodingTest, AFrameNotYetCompleteIsLeftInTheBuffer) {
    const Bytes whole = wire::frame(990001, Bytes().i32(1));
    // The whole frame has 12 bytes. The cuts leave an empty buffer, part of the length field, a
    // full header without payload, and a frame one byte short. The offset must stay 0, even after
    // the length was readable, so that decoding can start over once more bytes arrive.
    for (size_t cut : {0u, 3u, 8u, 11u}) {
        Bytes part;
        part.v.assign(whole.v.begin(), whole.v.begin() + static_cast<long>(cut));
        Decoded d = decodeBytes(part);
        EXPECT_EQ(d.status, Status::Incomplete) << cut;
        EXPECT_EQ(d.offset, 0) << cut;
    }
}

}  // namespace
