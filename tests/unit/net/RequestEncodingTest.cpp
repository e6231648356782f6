/*
 * Encodes table requests through RequestEncoder and compares the frames byte for byte with ones
 * assembled by hand. SetUp logs in a user with fixed ids first, because a request takes the ids
 * when it is constructed. A frame is length, type, user id, session id and then the request's own
 * fields; the sync request leaves the ids out. The length field counts the type but not itself,
 * while dataLength() counts neither, so a dataLength() of 40 goes with a length of 44 and a frame
 * of 48 bytes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "account/UserModel.h"
#include "engine/Clock.h"
#include "net/mina/IOBuffer.h"
#include "net/table/ClientUserAddFriendRequest.h"
#include "net/table/ClientUserBuyinRequest.h"
#include "net/table/ClientUserChipRequest.h"
#include "net/table/ClientUserCreateDeskRequest.h"
#include "net/table/ClientUserForceChipRequest.h"
#include "net/table/ClientUserGiftRequest.h"
#include "net/table/ClientUserJoinDeskRequest.h"
#include "net/table/ClientUserJoinSpDeskRequest.h"
#include "net/table/ClientUserLogoutRequest.h"
#include "net/table/ClientUserMsgRequest.h"
#include "net/table/ClientUserQuitDeskRequest.h"
#include "net/table/RequestEncoder.h"
#include "net/table/UserPingRequest.h"
#include "net/table/UserSyncRequest.h"
#include "unit/net/FrameBytes.h"

namespace {

// The two halves differ, so swapped words would show in the hex text.
constexpr int64_t kUserId = 0x0000000100000002LL;
constexpr int64_t kSessionId = 0x1122334455667788LL;

class RequestEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The user model is shared by all tests, so each one starts from a fresh record before
        // logging in.
        UserModel::getInstance()->initUser();
        UserModel::getInstance()->getUser()->userLoginSuccess(kUserId, kSessionId);
    }

    static std::unique_ptr<mina::IOBuffer> encode(mina::IRequest& request) {
        // The raw pointer from doEncode is owned by the caller; wrapping it here frees the buffer
        // when the test is done with it.
        return std::unique_ptr<mina::IOBuffer>(RequestEncoder().doEncode(nullptr, &request));
    }

    // The length is passed in as a number worked out by hand, not computed from the fields, so a
    // wrong length in the encoder cannot be matched by the same mistake here. With no fields it is
    // 4 + 8 + 8 = 20.
    static wire::Bytes header(int32_t length, int32_t type) {
        return wire::Bytes().i32(length).i32(type).i64(kUserId).i64(kSessionId);
    }
};

TEST_F(RequestEncodingTest, SyncRequestIsNineBytesWithoutUserHeader) {
    UserSyncRequest request;
    // Length 5 is the four type bytes plus one byte of data, and 2A F8 is type 11000.
    EXPECT_EQ(wire::hex(*encode(request)), "00 00 00 05 00 00 2A F8 01");
}

TEST_F(RequestEncodingTest, FramesCarryTheUserHeaderThenTheFields) {
    // The ping carries the current time, so the clock is pinned to a known value until the end of
    // the test.
    engine::ManualClock clock(0x0000018B0000ABCDLL);
    engine::ScopedClock scoped(clock);
    struct Case {
        std::unique_ptr<mina::IRequest> request;
        wire::Bytes expected;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<ClientUserLogoutRequest>(), header(20, 13000)});
    cases.push_back({std::make_unique<ClientUserForceChipRequest>(), header(20, 28000)});
    cases.push_back({std::make_unique<UserPingRequest>(), header(28, 10010).i64(0x0000018B0000ABCDLL)});
    cases.push_back({std::make_unique<ClientUserChipRequest>(7, 12, 2, 3, 500),
                     header(44, 20000).i32(7).i32(12).i32(2).i32(3).i64(500)});
    // The receiver id for everyone is -1, sent as a full 64-bit field.
    cases.push_back({std::make_unique<ClientUserGiftRequest>(ClientUserGiftRequest::kEveryone, 9),
                     header(32, 15000).i64(-1).i32(9)});
    cases.push_back({std::make_unique<ClientUserBuyinRequest>(2000), header(28, 16000).i64(2000)});
    cases.push_back({std::make_unique<ClientUserMsgRequest>(3, "hi"), header(30, 14000).i32(3).text("hi")});
    // 61 = 20 for type and ids, 8 + 4 + 1 for the fixed fields, 4 + 4 for the password, 4 for the
    // invitation count and 2 * 8 for the invited ids.
    cases.push_back({std::make_unique<ClientUserCreateDeskRequest>(5000, 100, "pass", std::vector<int64_t>{11, 12}),
                     header(61, 18000).i64(5000).i32(100).i8(0).text("pass").i32(2).i64(11).i64(12)});
    cases.push_back({std::make_unique<ClientUserJoinSpDeskRequest>(800, 42, "pw"),
                     header(38, 19000).i64(800).i32(42).text("pw")});
    cases.push_back({std::make_unique<ClientUserAddFriendRequest>(6, 77), header(32, 27000).i32(6).i64(77)});
    cases.push_back({std::make_unique<ClientUserQuitDeskRequest>(6, 13), header(28, 50000).i32(6).i32(13)});
    cases.push_back({std::make_unique<ClientUserJoinDeskRequest>(1500), header(28, 80000).i64(1500)});
    for (Case& c : cases) {
        const std::string name = c.request->toString();
        auto frame = encode(*c.request);
        EXPECT_EQ(wire::hex(*frame), wire::hex(c.expected)) << name;
        // The frame is 8 bytes longer than dataLength() because of the length and type fields in
        // front.
        EXPECT_EQ(c.request->dataLength(), frame->getSize() - 8) << name;
    }
}

TEST_F(RequestEncodingTest, ChipRequestForDeskSevenEndsWithTheChipAmount) {
    ClientUserChipRequest request(7, 12, 2, 3, 500);
    auto frame = encode(request);
    // 16 bytes of ids, four ints and the 8-byte chip amount: 16 + 16 + 8 = 40.
    EXPECT_EQ(request.dataLength(), 40);
    EXPECT_EQ(frame->getSize(), 48);
    EXPECT_EQ(wire::hex(frame->getCharBuffer(), 4), "00 00 00 2C");
    // The amount fills the last 8 of the 48 bytes; 01 F4 is 500.
    EXPECT_EQ(wire::hex(frame->getCharBuffer() + 40, 8), "00 00 00 00 00 00 01 F4");
}

TEST_F(RequestEncodingTest, VariableLengthsFollowTheTextsAndInvitations) {
    struct Case {
        std::unique_ptr<mina::IRequest> request;
        int32_t dataLength;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<ClientUserMsgRequest>(1, "0123456789"), 34});
    // Five Thai code points of three UTF-8 bytes each make 15. Counting characters would give 5
    // and cut the text short. The 24 are the ids, the desk number and the text's own count.
    cases.push_back({std::make_unique<ClientUserMsgRequest>(1, "ดูไพ่"), 24 + 15});
    // The empty password and empty invitation list still send their 4-byte counts: 16 + 8 + 4 + 1
    // + 4 + 4 = 37. The next row adds 4 bytes of password and two ids of 8, giving 57.
    cases.push_back({std::make_unique<ClientUserCreateDeskRequest>(1, 2, "", std::vector<int64_t>{}), 37});
    cases.push_back({std::make_unique<ClientUserCreateDeskRequest>(1, 2, "abcd", std::vector<int64_t>{5, 6}), 57});
    cases.push_back({std::make_unique<ClientUserJoinSpDeskRequest>(1, 2, ""), 32});
    for (Case& c : cases) {
        EXPECT_EQ(c.request->dataLength(), c.dataLength) << c.request->toString();
        EXPECT_EQ(encode(*c.request)->getSize(), c.dataLength + 8) << c.request->toString();
    }
}

// The ids are the record's at construction, not at sending.
TEST_F(RequestEncodingTest, UserHeaderIsTakenWhenTheRequestIsBuilt) {
    ClientUserLogoutRequest request;
    // If the ids were read while encoding, the frame would now carry 99 and 98 instead of the ones
    // from SetUp.
    UserModel::getInstance()->getUser()->userLoginSuccess(99, 98);
    EXPECT_EQ(wire::hex(*encode(request)), wire::hex(header(20, 13000)));

    // A fresh record has -1 for both ids, and a request built before login sends them as they are.
    UserModel::getInstance()->initUser();
    ClientUserForceChipRequest fresh;
    EXPECT_EQ(wire::hex(*encode(fresh)), wire::hex(wire::Bytes().i32(20).i32(28000).i64(-1).i64(-1)));
}

TEST_F(RequestEncodingTest, DebugTextsNameTheFieldsButNeverTheSessionOrPassword) {
    struct Case {
        std::unique_ptr<mina::IRequest> request;
        std::string text;
    };
    std::vector<Case> cases;
    // The user id may appear in these texts, in decimal, here 4294967298.
    const std::string uid = std::to_string(kUserId);
    cases.push_back({std::make_unique<UserSyncRequest>(), "UserSyncRequest"});
    cases.push_back({std::make_unique<UserPingRequest>(), "UserPingRequest [user_id=" + uid + "]"});
    cases.push_back({std::make_unique<ClientUserChipRequest>(7, 12, 2, 3, 500),
                     "ClientUserChipRequest [deskNum=7, hand = 12, curRound = 2, type = 3, chip = 500]"});
    cases.push_back({std::make_unique<ClientUserMsgRequest>(3, "hi"), "ClientUserMsgRequest [deskNum=3, msg = hi]"});
    cases.push_back({std::make_unique<ClientUserGiftRequest>(-1, 9), "ClientUserGiftRequest [toUid=-1, giftId = 9]"});
    cases.push_back({std::make_unique<ClientUserBuyinRequest>(20), "ClientUserBuyinRequest [chip=20]"});
    // The password is the word searched for below, so a text that printed it would be caught even
    // if the expected string were changed along with it.
    cases.push_back({std::make_unique<ClientUserCreateDeskRequest>(50, 2, "secret", std::vector<int64_t>{1}),
                     "ClientUserCreateDeskRequest [money=50, userid=" + uid + "]"});
    cases.push_back({std::make_unique<ClientUserJoinSpDeskRequest>(80, 42, "secret"),
                     "ClientUserJoinSpDeskRequest [money=80, userid=" + uid + ", deskID = 42]"});
    cases.push_back({std::make_unique<ClientUserJoinDeskRequest>(15),
                     "ClientUserJoinDeskRequest [money=15, userid=" + uid + "]"});
    cases.push_back({std::make_unique<ClientUserAddFriendRequest>(6, 77),
                     "ClientUserAddFriendRequest [deskID=6, toUid = 77]"});
    cases.push_back({std::make_unique<ClientUserQuitDeskRequest>(6, 13),
                     "ClientUserQuitDeskRequest [deskNum=6, hand = 13]"});
    cases.push_back({std::make_unique<ClientUserLogoutRequest>(), "ClientUserLogoutRequest [user_id=" + uid + "]"});
    cases.push_back({std::make_unique<ClientUserForceChipRequest>(),
                     "ClientUserForceChipRequest [user_id=" + uid + "]"});
    for (Case& c : cases) {
        const std::string text = c.request->toString();
        EXPECT_EQ(text, c.text);
        // Searched for in decimal, the form in which the user id is printed.
        EXPECT_EQ(text.find(std::to_string(kSessionId)), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
}

}  // namespace
