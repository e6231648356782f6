// Writes the seed corpora of the gateway, file, web and table-server fuzzers
// from real traffic: the reference web and table servers run in this process,
// the client's own gateway signs in over HTTP and sends its commands, the
// client's request encoder plays a few hands on the table server, and the
// client's own writers store its files. What went over the wire or onto disk
// is what the seeds hold, with the session ids replaced by the markers the
// fuzzers put the live ones back into.
//
//   capture_corpus <corpus dir>   (rewrites gateway_replies/, stored_files/,
//                                  web_requests/ and table_server/ under it,
//                                  keeping the found_* inputs)
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "account/AccountLinks.h"
#include "account/LoginManager.h"
#include "account/UserModel.h"
#include "devserver/store/AccountStore.h"
#include "devserver/table/TableServer.h"
#include "devserver/web/PictureHost.h"
#include "devserver/web/WebServer.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "net/gateway/GatewayHttpClient.h"
#include "net/gateway/RequestController.h"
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
#include "storage/ConfigFile.h"
#include "storage/LocalDataManager.h"
#include "storage/MessageFiles.h"
#include "table/GameModel.h"

namespace {

namespace fs = std::filesystem;
using devserver::Json;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "capture_corpus: %s\n", what.c_str());
    std::exit(1);
}

fs::path corpusRoot;

void writeSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::path dir = corpusRoot / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += fuzzsupport::kSeparator;
        out += parts[i];
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("no file " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CaptureHost : public HostPlatform {
public:
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        if (method == "getDeviceId") return std::string("capture-device");
        return std::string();
    }
};

// Every exchange of the client's gateway, as it went over HTTP.
struct Exchange {
    std::string document;
    std::string reply;
};
std::mutex exchangesMutex;
std::vector<Exchange> exchanges;

// Drives the client's gateway until nothing is queued or in flight.
void pumpGateway() {
    RequestController* rc = RequestController::getInstance();
    for (int round = 0; round < 32; ++round) {
        rc->sendCommandsAsync();
        if (rc->waitingTasks() == 0 && rc->undeliveredResults() == 0 && rc->queuedCommands() == 0) {
            // The last result may still be on its way.
            if (!rc->waitForResults(1, std::chrono::milliseconds(300))) return;
        }
        if (!rc->waitForResults(1, std::chrono::seconds(10))) fail("the gateway did not answer");
        rc->handleResponsesInGLThread();
    }
}

// ---- table server ---------------------------------------------------------

std::string encode(mina::IRequest* request) {
    RequestEncoder encoder;
    std::unique_ptr<mina::IRequest> owned(request);
    std::unique_ptr<mina::IOBuffer> buffer(encoder.doEncode(nullptr, request));
    return std::string(reinterpret_cast<const char*>(buffer->getCharBuffer()),
                       static_cast<size_t>(buffer->getWriteOffset()));
}

std::string bigEndian(int64_t v) {
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(static_cast<uint64_t>(v) >> (56 - 8 * i));
    return out;
}

int32_t be32(const std::string& b, size_t p) {
    return static_cast<int32_t>((uint32_t(uint8_t(b[p])) << 24) | (uint32_t(uint8_t(b[p + 1])) << 16) |
                                (uint32_t(uint8_t(b[p + 2])) << 8) | uint32_t(uint8_t(b[p + 3])));
}
int64_t be64(const std::string& b, size_t p) {
    return static_cast<int64_t>((uint64_t(uint32_t(be32(b, p))) << 32) | uint32_t(be32(b, p + 4)));
}

class TableLink {
public:
    explicit TableLink(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fail("cannot reach the table server");
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~TableLink() { ::close(fd_); }

    void send(const std::string& bytes) {
        sent += bytes;
        if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            fail("table server send");
    }
    // The next frame: (type, payload); nothing after 10 s or at the end.
    std::optional<std::pair<int32_t, std::string>> next() {
        for (;;) {
            if (in_.size() >= 8 && in_.size() >= 4 + static_cast<size_t>(be32(in_, 0))) {
                const size_t len = static_cast<size_t>(be32(in_, 0));
                std::pair<int32_t, std::string> f{be32(in_, 4), in_.substr(8, len - 4)};
                in_.erase(0, 4 + len);
                return f;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return std::nullopt;
            char buf[8192];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            in_.append(buf, static_cast<size_t>(n));
        }
    }

    std::string sent;

private:
    int fd_ = -1;
    std::string in_;
};

// Sits down, plays `hands` hands by calling whenever it is the player's turn,
// chats and gives a gift on the way, then stands up and logs out. Returns
// what the client sent.
std::string playHands(uint16_t port, int64_t uid, int hands) {
    TableLink link(port);
    link.send(encode(new UserPingRequest()));
    link.send(encode(new ClientUserJoinDeskRequest(2000)));
    int32_t desk = 0, hand = 0;
    int mySeat = -1, wins = 0;
    bool chatted = false;
    while (wins < hands) {
        auto f = link.next();
        if (!f) fail("the table went quiet");
        const std::string& p = f->second;
        if (f->first == 40002) {
            desk = be32(p, 1);
            hand = be32(p, 5);
            size_t at = 9 + 1 + 8 + 3 + 4 + 4 + 8 + 1 + 1 + 4 + 8 + 10;
            const int n = static_cast<int8_t>(p[at++]);
            for (int i = 0; i < n; ++i, at += 34)
                if (be64(p, at) == uid) mySeat = static_cast<int8_t>(p[at + 8]);
        } else if (f->first == 30001) {
            hand = be32(p, 4);
            if (!chatted) {
                link.send(encode(new ClientUserMsgRequest(desk, "สวัสดีครับ")));
                link.send(encode(new ClientUserGiftRequest(ClientUserGiftRequest::kEveryone, 3)));
                chatted = true;
            }
        } else if (f->first == 17002) {
            const int32_t round = be32(p, 8);
            if (static_cast<int8_t>(p[28]) == mySeat)
                link.send(encode(new ClientUserChipRequest(desk, hand, round, 3, 0)));
        } else if (f->first == 60002) {
            ++wins;
        } else if (f->first == 50003 || f->first == 990001) {
            break;
        }
    }
    link.send(encode(new UserSyncRequest()));
    link.send(encode(new ClientUserForceChipRequest()));
    link.send(encode(new ClientUserQuitDeskRequest(desk, hand)));
    for (auto f = link.next(); f && f->first != 50003; f = link.next()) {
    }
    link.send(encode(new ClientUserLogoutRequest()));
    return link.sent;
}

void captureTable(devserver::AccountStore& store, devserver::TableServer& table, int64_t uid, int64_t session) {
    const std::string real = bigEndian(session);
    auto marked = [&](std::string bytes) {
        fuzzsupport::replaceAll(bytes, real, "SESSION1");
        return bytes;
    };
    // The second player before the first sits down, so that the bots come after both.
    const auto second = store.findOrCreateGuest("capture-second", 100000);
    const int64_t secondSession = store.startSession(second.id);
    User* user = UserModel::getInstance()->getUser();
    user->userLoginSuccess(uid, session);
    table.expectJoin(uid, 10001);
    writeSeed("table_server", "hand_at_a_cash_desk", marked(playHands(table.port(), uid, 2)));

    // Every other request once, after sitting down.
    const std::string sit = encode(new UserPingRequest()) + encode(new ClientUserJoinDeskRequest(2000));
    const std::map<std::string, mina::IRequest*> single = {
        {"buyin", new ClientUserBuyinRequest(1500)},
        {"add_friend", new ClientUserAddFriendRequest(1, 2)},
        {"gift_to_player", new ClientUserGiftRequest(2, 5)},
        {"chip_raise", new ClientUserChipRequest(1, 1, 0, 4, 200)},
        {"chip_all_in", new ClientUserChipRequest(1, 1, 0, 5, 0)},
        {"fold", new ClientUserChipRequest(1, 1, 0, 1, 0)},
    };
    for (const auto& [name, request] : single) writeSeed("table_server", name, marked(sit + encode(request)));

    // A private desk made by one player and entered by the other, each on a connection.
    const std::string create =
        encode(new UserPingRequest()) + encode(new ClientUserCreateDeskRequest(3000, 50, "1234", {second.id}, 1));
    user->userLoginSuccess(second.id, secondSession);
    std::string enter =
        encode(new UserPingRequest()) + encode(new ClientUserJoinSpDeskRequest(3000, 1, "1234"));
    fuzzsupport::replaceAll(enter, bigEndian(secondSession), "SESSION2");
    writeSeed("table_server", "private_desk_two_players", marked(create) + std::string(fuzzsupport::kSeparator) + enter);
    writeSeed("table_server", "broken_frame_length", marked(sit) + std::string("\x7f\xff\xff\xff", 4));
}

// ---- web server -----------------------------------------------------------

// A client document with the live ids replaced by the web fuzzer's markers.
std::string markedDocument(const std::string& document) {
    Json doc = Json::parse(document);
    if (doc["tUri"] == RequestController::BATCH_COMMAND) {
        doc["args"][2] = "@USER@";
        doc["args"][3] = "@SESSION@";
    }
    return doc.dump();
}

void captureWeb(devserver::WebServer& web, int64_t uid, int64_t session) {
    std::vector<std::string> all;
    int n = 0;
    for (const Exchange& e : exchanges) {
        const std::string doc = "g" + markedDocument(e.document);
        writeSeed("web_requests", "client_exchange_" + std::to_string(++n), doc);
        all.push_back(doc);
    }
    writeSeed("web_requests", "client_session", join(all));

    httplib::Client http("127.0.0.1", web.port());
    const std::string credentials = R"({"email":"somchai@example.com","password":"pw-1234"})";
    std::vector<std::string> account;
    for (const char* path : {"/account/signup", "/account/signin"}) {
        auto res = http.Post(path, credentials, "application/json");
        if (!res || res->status != 200) fail(std::string("no answer from ") + path);
        account.push_back((std::string(path) == "/account/signup" ? "u" : "i") + credentials);
    }
    auto reply = Json::parse(http.Post("/account/signin", credentials, "application/json")->body);
    Json login = Json::parse(exchanges.front().document);
    login["args"][4] = reply["accountId"];
    account.push_back("g" + login.dump());
    writeSeed("web_requests", "email_account", join(account));

    // The sandbox hands out a signed receipt for a catalogue product; a
    // "chips" field is ignored, but stays in the seed as a client might send it.
    const std::string purchase = Json{{"userId", uid}, {"sessionId", session}, {"chargeId", "vp.chips.1"},
                                      {"chips", 5000}}.dump();
    auto res = http.Post("/sandbox/purchase", purchase, "application/json");
    if (!res || Json::parse(res->body).value("ok", false) != true) fail("the purchase was refused");
    std::string marked = purchase;
    fuzzsupport::replaceAll(marked, std::to_string(session), "\"@SESSION@\"");
    fuzzsupport::replaceAll(marked, "\"userId\":" + std::to_string(uid), "\"userId\":\"@USER@\"");
    writeSeed("web_requests", "purchase_twice", "p" + marked + std::string(fuzzsupport::kSeparator) + "p" + marked);
    // The avatar upload form (uid, sid, file a line each): a picture the
    // picture host draws, then bytes that are no picture.
    writeSeed("web_requests", "avatar_upload",
              "f@USER@\n@SESSION@\n" + devserver::PictureHost::drawGift("gift_rose") +
                  std::string(fuzzsupport::kSeparator) + "f@USER@\n@SESSION@\nnot a picture");
}

// ---- gateway replies ------------------------------------------------------

void captureReplies(devserver::WebServer& web) {
    std::vector<std::string> replies;
    for (const Exchange& e : exchanges) replies.push_back(e.reply);
    writeSeed("gateway_replies", "sign_in_and_commands", join(replies));
    writeSeed("gateway_replies", "login_only", replies.front());
    writeSeed("gateway_replies", "batch_load_fails", replies.front() + std::string(fuzzsupport::kSeparator) + "FAIL");
    // The answers of a batch with a stale session and of a malformed request.
    Json stale = Json::parse(exchanges.back().document);
    stale["args"][3] = "12345";
    const std::string staleReply = web.handleGateway(stale.dump()).dump();
    writeSeed("gateway_replies", "session_invalid", replies.front() + std::string(fuzzsupport::kSeparator) + staleReply);
    // Found by fuzzing: a reply time far from the device clock overflowed the
    // server-time offset.
    Json farTime = Json::parse(replies.front());
    farTime["result"][2] = INT32_MIN;
    writeSeed("gateway_replies", "server_time_far_from_the_clock", farTime.dump());
    writeSeed("gateway_replies", "bad_request",
              replies.front() + std::string(fuzzsupport::kSeparator) + web.handleGateway("{}").dump());
}

// ---- stored files ---------------------------------------------------------

void captureFiles(const std::string& dir) {
    const nlohmann::json config = nlohmann::json::parse(exchanges.front().reply)["result"];
    if (!ConfigFile::write(config)) fail("cannot write the configuration");
    const nlohmann::json messages = nlohmann::json::array(
        {{{"from", 9002}, {"time", 1700000000}, {"text", "ไปเล่นกัน"}}, {{"from", 7}, {"time", 1700000100}, {"text", "ok"}}});
    if (!MessageFiles::write(7, 9002, messages) || !MessageFiles::write(7, 9003, nlohmann::json::array()))
        fail("cannot write the message files");
    LocalDataManager* local = LocalDataManager::getInstance();
    local->saveEmail("somchai@example.com");
    local->savePassword("pw-1234");
    local->saveSoundEnable(false);
    local->savePosterShowTime(1700000000, 3);
    local->saveChatBlockedPlayers("9002,9005", 7);
    local->setSysMsgViewed(41);
    engine::Settings::getInstance()->flush();

    // The temporary twin is renamed away by a finished write; a stop just
    // before the rename leaves it holding the same bytes.
    const std::vector<std::string> files = {ConfigFile::localPath(),
                                            ConfigFile::localPath(),
                                            MessageFiles::fileFor(7, 9002),
                                            MessageFiles::fileFor(7, 9003),
                                            dir + engine::Settings::kFileName,
                                            dir + engine::Settings::kSecureFileName,
                                            dir + engine::Settings::kKeyFileName};
    std::vector<std::string> parts;
    for (const std::string& f : files) parts.push_back(readFile(f));
    writeSeed("stored_files", "every_file", join(parts));
    // A stop between writing the temporary configuration and renaming it.
    writeSeed("stored_files", "config_only_in_temp", join({"", parts[0]}));
    writeSeed("stored_files", "settings_without_key", join({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: capture_corpus <corpus dir>");
    corpusRoot = argv[1];
    fuzzsupport::silenceLogs();
    // Inputs the fuzzers found faults with ("found_*") stay as they are.
    for (const char* target : {"gateway_replies", "stored_files", "web_requests", "table_server"}) {
        if (!fs::is_directory(corpusRoot / target)) continue;
        for (const auto& entry : fs::directory_iterator(corpusRoot / target))
            if (entry.path().filename().string().rfind("found_", 0) != 0) fs::remove(entry.path());
    }

    const std::string dir = fuzzsupport::scratchDir("vp-capture") + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::Settings::getInstance()->reload();
    HostBridge::setHost(std::make_shared<CaptureHost>());

    auto store = devserver::AccountStore::open(":memory:");
    if (!store) fail("no store");
    // The table fuzzer's seeds name the players as users 1 and 2: number from 1 here too.
    store->withDatabase([](sqlite3* db) {
        sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'users'", nullptr, nullptr, nullptr);
    });
    store->setPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    devserver::TableServerOptions options;
    options.botsPerDesk = 3;
    options.botThinkMs = 0;
    options.botJoinDelayMs = 0;
    options.handPauseMs = 0;
    options.actionTimeoutMs = 60000;
    options.seed = 11;
    devserver::TableServer table(*store, options);
    devserver::WebServer web(*store);
    if (!table.start("127.0.0.1", 0) || !web.start("127.0.0.1", 0)) fail("the servers did not start");
    web.setTableServer("127.0.0.1", table.port());
    web.setJoinAnnouncer([&table](int64_t user, int32_t deskType) { table.expectJoin(user, deskType); });

    // The client's gateway over real HTTP, every exchange recorded.
    RequestController* rc = RequestController::getInstance();
    rc->setServerUrl("http://127.0.0.1:" + std::to_string(web.port()) + "/json/gateway2.php");
    rc->setTransport([](const std::string& url, const std::string& document, std::string& reply) {
        static GatewayHttpClient http;
        const bool ok = http.post(url, document, GatewayTransferLimits{}, reply);
        std::lock_guard<std::mutex> lock(exchangesMutex);
        if (ok) exchanges.push_back({document, reply});
        return ok;
    });
    AccountLinks::get() = AccountLinks{};
    GameModel::links().sendRequest = [](mina::IRequest* request) { delete request; };
    GameModel::links().setServer = [](const std::string&, uint16_t) {};

    LoginManager::getInstance()->bindService("", "", "", 1);
    pumpGateway();
    User* user = UserModel::getInstance()->getUser();
    if (!user || user->getUserID() <= 0) fail("the sign-in did not land");
    const int64_t uid = user->getUserID();
    const int64_t session = user->getSessionID();
    UserModel::getInstance()->loadUserChip();
    UserModel::getInstance()->loadPlayerData({std::to_string(uid)});
    UserModel::getInstance()->changeName("สมชาย");
    GameModel::getInstance()->joinDesk(0, 2000);
    GameModel::getInstance()->createPrivateDesk(40, "1234", true, 3000, {});
    GameModel::getInstance()->buyTourTicket();
    UserModel::getInstance()->loadUserInfoAfterGame();
    pumpGateway();
    if (exchanges.size() < 3) fail("too few exchanges");

    captureReplies(web);
    captureWeb(web, uid, session);
    captureFiles(dir);
    captureTable(*store, table, uid, session);

    table.stop();
    web.stop();
    std::printf("capture_corpus: %zu gateway exchanges captured into %s\n", exchanges.size(), argv[1]);
    return 0;
}
