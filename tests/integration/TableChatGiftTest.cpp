// Chat and gifts at a real table: the client signs in through the cover and
// sits down; a scripted socket peer with its own account joins the same desk.
// Phrases, Thai text, the peer's reply, a gift by touches and a gift after the
// peer left, then a lost configuration file filled again at the next sign-in.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/ConfigModel.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/LoginManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/UIButton.h"
#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"
#include "engine/EditBox.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "storage/ConfigFile.h"
#include "storage/LocalDataManager.h"
#include "table/ChatManager.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"
#include "table/RecordManager.h"
#include "table/TableDialog.h"
#include "table/TablePanels.h"

namespace {

using e2e::ClientHarness;
using namespace e2e;

// A player of the table protocol written from the wire rules: frames of a
// length, a type and a big-endian payload, requests with the user header.
class SocketPeer {
public:
    // One message as received: the length prefix is dropped and the type is split off, so payload
    // offsets start right after the type.
    struct Frame {
        int32_t type = 0;
        std::vector<uint8_t> payload;
    };

    // Connects to the loopback address and records the outcome in connected_ instead of throwing,
    // so the test must check connected() before it sends. The user and session ids are kept
    // because each request starts with them.
    SocketPeer(uint16_t port, int64_t uid, int64_t session) : uid_(uid), session_(session) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // Requests are small, so Nagle's algorithm is switched off to keep one from being held
        // back until earlier data is acknowledged.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~SocketPeer() { ::close(fd_); }
    bool connected() const { return connected_; }

    // Builds the body first, because the length in front depends on it. An 8-byte buy-in gives a
    // body of 8 + 8 + 8 = 24 bytes, a length field of 28 and 32 bytes on the wire.
    void request(int32_t type, const std::vector<uint8_t>& rest = {}) {
        std::vector<uint8_t> body;
        put64(body, uid_);
        put64(body, session_);
        body.insert(body.end(), rest.begin(), rest.end());
        std::vector<uint8_t> frame;
        // The length counts the type and the body but not its own four bytes; poll() relies on the
        // same rule.
        put32(frame, static_cast<int32_t>(4 + body.size()));
        put32(frame, type);
        frame.insert(frame.end(), body.begin(), body.end());
        ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    }
    // Every complete frame that arrived, without waiting.
    std::vector<Frame> poll() {
        // Drains the socket until nothing is ready. A closed connection or an error also just ends
        // the loop, and whatever is already buffered is still split into frames below.
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            // The leading :: picks the system call; inside this class a plain poll would name the
            // member function.
            if (::poll(&p, 1, 0) <= 0) break;
            uint8_t tmp[8192];
            const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
            if (n <= 0) break;
            buf_.insert(buf_.end(), tmp, tmp + n);
        }
        std::vector<Frame> out;
        // Eight bytes are the smallest frame: a length and a type with an empty payload.
        while (buf_.size() >= 8) {
            const uint32_t len = get32(buf_, 0);
            // TCP keeps no message borders, so a frame may arrive in pieces. With a length of 28
            // the loop stops until 32 bytes are there, and the partial frame stays buffered for
            // the next call.
            if (buf_.size() < 4 + len) break;
            Frame f;
            f.type = static_cast<int32_t>(get32(buf_, 4));
            // The payload runs from byte 8 to byte 4 + len; for a length of 28 that is bytes 8 to
            // 31, or 24 bytes.
            f.payload.assign(buf_.begin() + 8, buf_.begin() + 4 + len);
            buf_.erase(buf_.begin(), buf_.begin() + 4 + len);
            out.push_back(std::move(f));
        }
        return out;
    }

    // Writes the most significant byte first, so 80000 (0x13880) becomes 00 01 38 80. The unsigned
    // cast makes negative values shift as plain bits.
    static void put32(std::vector<uint8_t>& b, int32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    }
    static void put64(std::vector<uint8_t>& b, int64_t v) {
        for (int s = 56; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> s));
    }
    // Each byte is widened to 32 unsigned bits before the shift; left as a promoted int, a high
    // byte of 0x80 or more would reach the sign bit. Four bytes must exist from the given offset.
    static uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
    }
    // Joins two unsigned halves, so a low half with its top bit set is not sign-extended over the
    // high half.
    static int64_t get64(const std::vector<uint8_t>& b, size_t at) {
        return static_cast<int64_t>((uint64_t{get32(b, at)} << 32) | get32(b, at + 4));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    int64_t uid_, session_;
    // Bytes received but not yet taken as whole frames; they must survive between calls to poll().
    std::vector<uint8_t> buf_;
};

// Frames until the peer has a frame of `type` that `match` accepts; the
// client plays its turns meanwhile.
std::optional<SocketPeer::Frame> awaitPeer(ClientHarness& h, SocketPeer& peer, int32_t type,
                                           const std::function<bool(const SocketPeer::Frame&)>& match = {}) {
    std::optional<SocketPeer::Frame> found;
    h.stepUntil(
        [&] {
            // The whole batch is consumed: the first match is kept and the other frames are
            // dropped, even those after it. A later call therefore sees newer frames only, which
            // is how two chat messages of the same type are told apart.
            for (auto& f : peer.poll())
                if (!found && f.type == type && (!match || match(f))) found = std::move(f);
            // The client must keep taking its turns, or the hand would stall on it while the test
            // waits.
            autoPlay();
            return found.has_value();
        },
        60L * 60);
    // Empty when the limit ran out, so callers assert on it before they read the payload.
    return found;
}

// The text starts after 13 bytes of other fields and runs to the end of the payload, so the frame
// must hold at least those 13.
std::string chatText(const SocketPeer::Frame& f) { return std::string(f.payload.begin() + 13, f.payload.end()); }

TEST(TableChatGiftTest, ChatAndGiftsBetweenTheClientAndASocketPeer) {
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    ASSERT_FALSE(ConfigModel::getInstance()->getGiftConfigs().empty()) << "the configuration arrived with sign-in";
    ClientHarness::tapCentre(HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown));
    MainGameManager* game = MainGameManager::getInstance();
    auto* layer = dynamic_cast<MainGameLayer*>(game->getTableLayer());
    ASSERT_NE(layer, nullptr);
    User* user = UserModel::getInstance()->getUser();
    const int64_t uid = user->getUserID();
    devserver::AccountStore& store = h.servers().store();

    // The peer signs in on the store and joins the client's desk.
    const auto peerAccount = store.findOrCreateGuest("socket-peer", 50000);
    const int64_t peerSession = store.startSession(peerAccount.id);
    // Registered before the join request goes out. That request carries just the buy-in, no desk,
    // so the desk type has to be given here.
    h.servers().table().expectJoin(peerAccount.id, game->getDeskType());
    SocketPeer peer(h.servers().table().port(), peerAccount.id, peerSession);
    ASSERT_TRUE(peer.connected());
    std::vector<uint8_t> buyIn;
    SocketPeer::put64(buyIn, game->getMinBuyin());
    peer.request(80000, buyIn);
    int peerIndex = -1;
    // Collected for the failure message alone: the frame types show how far the join got.
    std::vector<int32_t> peerSaw;
    ASSERT_TRUE(h.stepUntil([&] {
        for (const auto& f : peer.poll()) peerSaw.push_back(f.type);
        autoPlay();
        for (int i = 0; i < 9; ++i) {
            // The seat is looked up in the client's own player data by user id, so success means
            // the client has seen the peer sit down. The index is reused later for the bubble and
            // the seat node.
            const Player* p = PlayerManager::getInstance()->getPlayerData(i);
            if (p && p->getPlayerInDesk() && p->getPlayerUID() == peerAccount.id) peerIndex = i;
        }
        return peerIndex >= 0;
    })) << "the peer sits at the client's desk; it saw " << ::testing::PrintToString(peerSaw);

    // A quick phrase, then Thai free text, by touches.
    const std::string phrase = ConfigModel::getInstance()->getChatMsgConfig(0)->getMsgStr();
    const std::string thai = "สวัสดีทุกคน เล่นสนุกนะ";
    ClientHarness::tap(layer->getChatButton());
    h.frame();
    ASSERT_TRUE(layer->getChatDialog()->isOpen());
    ASSERT_FALSE(layer->getChatPanel()->getPhraseButtons().empty());
    ClientHarness::tap(layer->getChatPanel()->getPhraseButtons().at(0));
    h.frame();
    // Tapping a phrase just fills the input; nothing is sent until the send button is tapped,
    // which also closes the dialog.
    EXPECT_EQ(layer->getChatPanel()->getInput()->getText(), phrase);
    ClientHarness::tap(layer->getChatPanel()->getSendButton());
    h.frame();
    EXPECT_FALSE(layer->getChatDialog()->isOpen());
    auto first = awaitPeer(h, peer, 14002);
    ASSERT_TRUE(first);
    EXPECT_EQ(chatText(*first), phrase);
    ClientHarness::tap(layer->getChatButton());
    h.frame();
    layer->getChatPanel()->getInput()->insertText(thai);
    ClientHarness::tap(layer->getChatPanel()->getSendButton());
    auto second = awaitPeer(h, peer, 14002);
    ASSERT_TRUE(second);
    // An exact match also shows that the earlier phrase was not left in the input in front of the
    // Thai text.
    EXPECT_EQ(chatText(*second), thai);
    std::printf("e2e chat: peer received \"%s\" and \"%s\"\n", chatText(*first).c_str(), chatText(*second).c_str());

    // The peer answers: its bubble and the table log show it.
    const std::string reply = "ขอบคุณครับ";
    std::vector<uint8_t> msg;
    SocketPeer::put32(msg, game->getDeskNum());
    // The length is in bytes, not characters: this reply has 10 code points of three UTF-8 bytes
    // each, so 30.
    SocketPeer::put32(msg, static_cast<int32_t>(reply.size()));
    msg.insert(msg.end(), reply.begin(), reply.end());
    peer.request(14000, msg);
    ASSERT_TRUE(h.stepUntil([&] {
        // The frames are thrown away; reading them keeps the peer's socket from filling up while
        // the client is being watched.
        peer.poll();
        autoPlay();
        const ChatNode* b = ChatManager::getInstance()->getBubble(peerIndex);
        return b && b->isVisible() && b->getText() == reply;
    }));
    bool logged = false;
    // The log may hold other entries, so the whole list is searched for one with both this text
    // and this sender.
    for (const RecordData& r : RecordManager::getInstance()->getRecordList())
        logged = logged || (r.getContent() == reply && r.getSender() == peerAccount.name);
    EXPECT_TRUE(logged);

    // Chips credited behind the client's back reach it through the change
    // flag the table server sends at the end of the hand.
    ASSERT_TRUE(store.adjustMoney(uid, 5000, "test credit"));
    // Raised after the credit, so a client that reacts to the flag finds the new sum already in
    // the store.
    store.raiseFlags(uid, 0x10);
    ASSERT_TRUE(h.stepUntil([&] {
        peer.poll();
        autoPlay();
        // Both sides are read anew at each step, because the hands played meanwhile can move the
        // balance as well.
        return user->getUserMoney() == store.money(uid);
    }, 60L * 120)) << "client " << user->getUserMoney() << ", server " << store.money(uid);

    // A gift by touches: the peer's seat, the gift button, the cheapest gift on the first page.
    ClientHarness::tap(PlayerManager::getInstance()->getPlayerNode(peerIndex));
    h.frame();
    ASSERT_TRUE(layer->getSocialDialog()->isOpen());
    ClientHarness::tap(layer->getSocialPanel()->getGiftButton());
    h.frame();
    const int slot = 4;
    // The same slot picks the price here and the cell tapped below, so the expected charge belongs
    // to the gift that is sent.
    const int32_t price = ConfigModel::getInstance()->getGiftConfig(0, slot)->getGiftPrice();
    // The balances are taken right before the tap with no client frame in between, so the client
    // plays no turn between the snapshot and the gift.
    const int64_t clientBefore = user->getUserMoney();
    const int64_t serverBefore = store.money(uid);
    const int64_t peerBefore = store.money(peerAccount.id);
    ClientHarness::tapCentre(layer->getSocialPanel()->getGiftCells().at(slot));
    auto gift = awaitPeer(h, peer, 15002);
    ASSERT_TRUE(gift);
    // The payload opens with the giver's user id in eight bytes.
    EXPECT_EQ(SocketPeer::get64(gift->payload, 0), uid);
    EXPECT_TRUE(h.stepUntil([&] {
        peer.poll();
        autoPlay();
        return user->getUserMoney() == clientBefore - price;
    })) << "the client's money falls by the price";
    EXPECT_EQ(store.money(uid), serverBefore - price);
    // The giver pays the price, but the receiver is not credited with it.
    EXPECT_EQ(store.money(peerAccount.id), peerBefore);
    std::printf("e2e gift: price %d, client %lld -> %lld, server %lld -> %lld, peer %lld -> %lld\n", price,
                static_cast<long long>(clientBefore), static_cast<long long>(user->getUserMoney()),
                static_cast<long long>(serverBefore), static_cast<long long>(store.money(uid)),
                static_cast<long long>(peerBefore), static_cast<long long>(store.money(peerAccount.id)));

    // The peer leaves while the client has its profile open: no gift, no charge.
    ClientHarness::tap(PlayerManager::getInstance()->getPlayerNode(peerIndex));
    h.frame();
    ASSERT_TRUE(layer->getSocialDialog()->isOpen());
    ClientHarness::tap(layer->getSocialPanel()->getGiftButton());
    h.frame();
    std::vector<uint8_t> quit;
    SocketPeer::put32(quit, game->getDeskNum());
    SocketPeer::put32(quit, game->getCurHand());
    peer.request(50000, quit);
    ASSERT_TRUE(h.stepUntil([&] {
        autoPlay();
        const Player* p = PlayerManager::getInstance()->getPlayerData(peerIndex);
        // The seat counts as left when it has no data, when its player is no longer in the desk,
        // or when someone else has taken it.
        return !p || !p->getPlayerInDesk() || p->getPlayerUID() != peerAccount.id;
    })) << "the client sees the peer leave";
    // Taken after the departure is visible, so that chips moved by the hand up to then are not
    // mistaken for a charge.
    const int64_t clientLeft = user->getUserMoney();
    const int64_t serverLeft = store.money(uid);
    const auto paidBefore = h.servers().table().stats().giftsPaid;
    ClientHarness::tapCentre(layer->getSocialPanel()->getGiftCells().at(slot));
    // There is no event to wait for when nothing should happen, so 30 frames give a wrong charge
    // time to appear before the checks.
    for (int i = 0; i < 30; ++i) {
        autoPlay();
        h.frame();
    }
    EXPECT_EQ(h.servers().table().stats().giftsPaid, paidBefore);
    EXPECT_EQ(store.money(uid), serverLeft);
    EXPECT_EQ(user->getUserMoney(), clientLeft);

    // A lost configuration file: back in the lobby the player signs out and in
    // again as the guest; the sign-in asks with version 0 and the server's
    // answer fills the lists and the file again.
    game->exitMainGame();
    ASSERT_TRUE(h.stepUntil([] {
        autoPlay();
        return lobbyShown();
    }));
    // With a version above 0 stored, the 0 in the later request must come from the missing file
    // and not from a version that was never saved.
    ASSERT_GT(LocalDataManager::getInstance()->readConfigVersion(), 0) << "the first sign-in stored a version";
    std::filesystem::remove(ConfigFile::localPath());
    std::filesystem::remove(ConfigFile::tempPath());
    const devserver::WebServer& web = h.servers().web();
    // The first sign-in may already have made this request, so the count is taken as a baseline
    // and the wait below looks for a rise.
    const int64_t configRequests = web.servedCount("User.php", "loadGlobalConfigsAll");
    const int64_t firstSession = user->getSessionID();
    LoginManager::getInstance()->logout();
    CoverManager::getInstance()->cleanLayer();
    ASSERT_TRUE(h.stepUntil(coverShown));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil([firstSession] {
        // The user is fetched from the model again, so the check does not depend on the pointer
        // taken before the logout.
        return lobbyShown() && UserModel::getInstance()->getUser()->getSessionID() != firstSession;
    }));
    ASSERT_TRUE(h.stepUntil([&] { return web.servedCount("User.php", "loadGlobalConfigsAll") > configRequests; }));
    // Read after the count has risen; earlier, the last arguments could still be those of the
    // first sign-in.
    EXPECT_EQ(web.lastArguments("User.php", "loadGlobalConfigsAll"), devserver::Json::array({0}));
    ASSERT_TRUE(h.stepUntil([] { return !ConfigModel::getInstance()->getGiftConfigs().empty(); }));
    // The same price as before the loss shows that the list was refilled with the server's data,
    // not merely with something.
    EXPECT_EQ(ConfigModel::getInstance()->getGiftConfig(0, slot)->getGiftPrice(), price);
    EXPECT_TRUE(ConfigFile::read().has_value());
}

}  // namespace
