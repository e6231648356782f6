#pragma once
// The reference web server: the JSON gateway, the e-mail account platform and
// the sandbox store, over HTTP on its own threads. Embedded in-process by the
// app and by tests; port 0 lets the OS choose.
//
//   POST /json/gateway2.php   {"tUri", "args"} -> {"errorcode", "result"}
//   POST /account/signup      {"email", "password"} -> {"ok", "accountId" | "error"}
//   POST /account/signin      same
//   POST /sandbox/purchase    {"userId", "sessionId", "chargeId"} -> {"ok", "receipt", "signature" | "error"}
//   pictures, the avatar upload and the Graph stand-in: see PictureHost.h
#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "devserver/store/FlagBits.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/PictureHost.h"

namespace httplib {
class Server;
}

namespace devserver {

class AccountStore;

class WebServer {
public:
    // Gateway statuses (result[0] of a batch reply).
    static constexpr int kStatusOk = 0;
    static constexpr int kStatusBadRequest = 1;
    static constexpr int kStatusSessionInvalid = 3;
    static constexpr int kStatusForceUpgrade = 5;

    // Login result codes (element 0 of the login reply).
    static constexpr int kLoginAccountUnusable = 11;
    static constexpr int kLoginUnknownPlatformAccount = 7001;
    // How long the account platform's token for a checked password holds.
    static constexpr int64_t kPlatformTokenSeconds = 600;
    static constexpr int kLoginFacebookRefused = 7002;

    // Change flag raised when a user's chips or coins changed behind the client.
    static constexpr int32_t kFlagMoney = flag_bits::kMoney;

    using FacebookVerifier = std::function<bool(const std::string& facebookId, const std::string& token)>;

    // The store must outlive the server.
    explicit WebServer(AccountStore& store);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and starts serving; false (with a log line) when the address cannot be bound.
    bool start(const std::string& host, int port);
    int port() const { return port_; }
    // Stops serving and joins the server's threads. Safe to call twice.
    void stop();

    // Register commands before start().
    CommandRegistry& commands() { return registry_; }

    // The table server handed out by choseGameServer: a dotted IPv4 text and a port.
    void setTableServer(const std::string& host, int port);
    std::pair<std::string, int> tableServer() const;

    // Settings (before start()).
    void setStartingMoney(int64_t chips) { startingMoney_ = chips; }
    int64_t startingMoney() const { return startingMoney_; }
    // Lottery coins a new account starts with.
    void setStartingCoins(int32_t coins) { startingCoins_ = coins; }
    int32_t startingCoins() const { return startingCoins_; }
    // Announced to the client at login as the latest version, and the
    // picture of the update poster named with it (empty: the client shows
    // the plain update notice). Both live in the store's settings
    // (ServerSettings.h): every login reads them, any server on the same
    // database announces them, and they outlast a restart.
    void setLatestVersion(int32_t version);
    int32_t latestVersion() const;
    void setUpdatePicture(const std::string& url);
    std::string updatePicture() const;
    // Clients below this version get the force-upgrade status.
    void setMinimumVersion(int32_t version) { minimumVersion_ = version; }
    // Decides Facebook sign-ins. None is set by default: a Facebook id alone
    // proves nothing, so without a verifier Facebook sign-in is refused.
    void setFacebookVerifier(FacebookVerifier verifier);
    bool verifyFacebook(const std::string& id, const std::string& token) const;

    AccountStore& store() const { return store_; }
    // Pictures, the avatar upload and the Graph stand-in (PictureHost.h).
    PictureHost& pictures() { return pictures_; }

    // The hooks below are called on worker threads, so what they call must be
    // thread-safe; they may be set or replaced while the server runs.

    // Where a user still sits, for element 19 of the batch load. Unset:
    // nobody sits anywhere.
    struct Seat {
        std::string host;
        int port = 0;
        int32_t gameMode = 0;
    };
    using SeatLocator = std::function<std::optional<Seat>(int64_t userId)>;
    void setSeatLocator(SeatLocator locator);
    std::optional<Seat> seatOf(int64_t userId) const;

    // Told which desk type a user's table joins are for (the table server's
    // expectJoin).
    using JoinAnnouncer = std::function<void(int64_t userId, int32_t deskType)>;
    void setJoinAnnouncer(JoinAnnouncer announcer);
    void announceJoin(int64_t userId, int32_t deskType) const;

    // Told that a user signed in anew, so the table side drops the join
    // announced in the earlier session (TableServer::forgetJoin).
    using JoinForgetter = std::function<void(int64_t userId)>;
    void setJoinForgetter(JoinForgetter forgetter);
    void forgetJoin(int64_t userId) const;

    // Stands a user up from the table server's desks (TableServer::leaveDesk)
    // before the after-desk sync reads their money. Unset, the money is read
    // as it stands.
    using DeskLeaver = std::function<void(int64_t userId)>;
    void setDeskLeaver(DeskLeaver leaver);
    void leaveDesk(int64_t userId) const;

    // The seasonal look served by loadCoverShow: [start, end, cover URL, lottery URL].
    struct CoverShow {
        int64_t start = 0;
        int64_t end = 0;
        std::string coverUrl;
        std::string lotteryUrl;
    };
    void setCoverShow(CoverShow show) { coverShow_ = std::move(show); }
    const CoverShow& coverShow() const { return coverShow_; }

    // The gateway's envelope on one request body (what POST /json/gateway2.php
    // answers); public so it can be driven without a socket.
    Json handleGateway(const std::string& body) const;
    // What POST /account/signup, /account/signin and /sandbox/purchase answer.
    Json handleSignUp(const std::string& body) const;
    Json handleSignIn(const std::string& body) const;
    Json handlePurchase(const std::string& body) const;

    // How many times [className, function] was dispatched by this server: batch
    // commands by their class and function, the sign-in as
    // ("LoginTH", "processLogin"). Commands the server does not know are not
    // counted. Any thread.
    int64_t servedCount(const std::string& className, const std::string& function) const;
    // The arguments the last dispatched batch command [className, function]
    // came with; null when none was. Any thread.
    Json lastArguments(const std::string& className, const std::string& function) const;

private:
    Json handleBatch(const Json& args) const;
    Json handleLogin(const Json& args) const;
    // What the account platform hands the client with a checked password:
    // the login command takes an e-mail account only with it.
    std::string platformTokenFor(const std::string& accountId) const;
    void countServed(const std::string& className, const std::string& function,
                     const Json* arguments = nullptr) const;
    template <class Hook>
    Hook hook(const Hook& h) const {
        std::lock_guard<std::mutex> lock(hooksMutex_);
        return h;
    }

    AccountStore& store_;
    CommandRegistry registry_;
    PictureHost pictures_{store_};
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex tableMutex_;
    std::string tableHost_;
    int tablePort_ = 0;

    // Tests change these while worker threads answer requests.
    std::atomic<int64_t> startingMoney_{20000};
    std::atomic<int32_t> startingCoins_{0};
    std::atomic<int32_t> minimumVersion_{0};
    // May be replaced while the server runs (tests do). Copied out under the
    // lock and called outside it, so a slow hook holds up no other request.
    mutable std::mutex hooksMutex_;
    FacebookVerifier facebookVerifier_;
    SeatLocator seatLocator_;
    JoinAnnouncer joinAnnouncer_;
    JoinForgetter joinForgetter_;
    DeskLeaver deskLeaver_;
    CoverShow coverShow_;

    // Keys come from the registry or the login target only, so the map stays small.
    mutable std::mutex servedMutex_;
    mutable std::map<std::pair<std::string, std::string>, int64_t> served_;
    mutable std::map<std::pair<std::string, std::string>, Json> lastArguments_;
};

}  // namespace devserver
