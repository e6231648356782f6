/*
 * Answers the gateway, account and sandbox requests over HTTP, turning each request body into a
 * JSON reply. A gateway body is parsed by handleGateway, which passes its args to the login or to
 * handleBatch; a batch must pass the header, version and session checks before its commands run in
 * order through the registry. Handlers run on worker threads, so the table address, the hooks and
 * the served counters each sit behind their own mutex. start() installs the routes before it binds
 * and listens, and stop() ends the loop and joins its thread before the server object goes.
 */
#include "devserver/web/WebServer.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>

#include "devserver/store/AccountStore.h"
#include "devserver/web/FormEncoding.h"
#include "devserver/web/SandboxStore.h"
#include "devserver/web/SocialCommands.h"
#include "devserver/web/WebText.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";
// 1 << 20 is 1048576 bytes; start() gives it to the HTTP server as the largest body it accepts.
constexpr size_t kMaxRequestBytes = 1u << 20;

Json envelope(int errorcode, Json result) {
    Json reply = Json::object();
    reply["errorcode"] = errorcode;
    reply["result"] = std::move(result);
    return reply;
}

void answerJson(httplib::Response& res, const Json& body, int status = 200) {
    res.status = status;
    // With the replace handler, bytes that are not valid UTF-8 come out as replacement characters;
    // the default handler would throw from dump() and lose the whole reply.
    res.set_content(body.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace), "application/json");
}

Json parseObject(const std::string& body) {
    // The false turns parse exceptions off: bad text gives a discarded value, which is not an
    // object, so callers get null for it just as for a valid array or number.
    Json doc = Json::parse(body, nullptr, false);
    return doc.is_object() ? doc : Json();
}

Json platformError(const char* error) { return Json{{"ok", false}, {"error", error}}; }

// {"email": text, "password": text}; false (with a log line) for anything else.
bool readCredentials(const std::string& body, std::string& email, std::string& password) {
    Json in = parseObject(body);
    if (!in.is_object() || !in.contains("email") || !in["email"].is_string() || !in.contains("password") ||
        !in["password"].is_string()) {
        // Only the size is logged, since the body may hold a password.
        ENGINE_LOG_WARN(kTag, "malformed account request (%zu bytes)", body.size());
        return false;
    }
    email = in["email"].get<std::string>();
    password = in["password"].get<std::string>();
    return true;
}

}  // namespace

WebServer::WebServer(AccountStore& store) : store_(store) { registerBuiltInCommands(registry_); }

// A std::thread destroyed while still joinable ends the process, and the routes hold this object's
// pointer, so serving has to end before the members go.
WebServer::~WebServer() { stop(); }

void WebServer::setTableServer(const std::string& host, int port) {
    in_addr probe{};
    // A host that is not dotted IPv4 is only warned about and is still stored below; an empty host
    // skips the check.
    if (!host.empty() && inet_pton(AF_INET, host.c_str(), &probe) != 1)
        ENGINE_LOG_WARN(kTag, "table server host %s is not a dotted IPv4 address", host.c_str());
    std::lock_guard<std::mutex> lock(tableMutex_);
    tableHost_ = host;
    tablePort_ = port;
}

std::pair<std::string, int> WebServer::tableServer() const {
    // Host and port are copied under one lock, so a reader cannot get the host of one
    // setTableServer() call with the port of another.
    std::lock_guard<std::mutex> lock(tableMutex_);
    return {tableHost_, tablePort_};
}

void WebServer::setSeatLocator(SeatLocator locator) {
    std::lock_guard<std::mutex> lock(hooksMutex_);
    seatLocator_ = std::move(locator);
}

std::optional<WebServer::Seat> WebServer::seatOf(int64_t userId) const {
    // hook() copies the function under hooksMutex_ and releases it before the call, so the locator
    // may be replaced meanwhile and the running call keeps its own copy.
    SeatLocator locator = hook(seatLocator_);
    if (!locator) return std::nullopt;
    return locator(userId);
}

void WebServer::setJoinAnnouncer(JoinAnnouncer announcer) {
    std::lock_guard<std::mutex> lock(hooksMutex_);
    joinAnnouncer_ = std::move(announcer);
}

void WebServer::announceJoin(int64_t userId, int32_t deskType) const {
    // An unset hook is an empty std::function and tests false, so announcing without one does
    // nothing.
    if (JoinAnnouncer announcer = hook(joinAnnouncer_)) announcer(userId, deskType);
}

void WebServer::setJoinForgetter(JoinForgetter forgetter) {
    std::lock_guard<std::mutex> lock(hooksMutex_);
    joinForgetter_ = std::move(forgetter);
}

void WebServer::forgetJoin(int64_t userId) const {
    if (JoinForgetter forgetter = hook(joinForgetter_)) forgetter(userId);
}

void WebServer::setDeskLeaver(DeskLeaver leaver) {
    std::lock_guard<std::mutex> lock(hooksMutex_);
    deskLeaver_ = std::move(leaver);
}

void WebServer::leaveDesk(int64_t userId) const {
    if (DeskLeaver leaver = hook(deskLeaver_)) leaver(userId);
}

void WebServer::setFacebookVerifier(FacebookVerifier verifier) {
    std::lock_guard<std::mutex> lock(hooksMutex_);
    facebookVerifier_ = std::move(verifier);
}

bool WebServer::verifyFacebook(const std::string& id, const std::string& token) const {
    FacebookVerifier verifier = hook(facebookVerifier_);
    // Refuses when no verifier is set, and refuses an empty id without asking the verifier.
    return verifier && !id.empty() && verifier(id, token);
}

void WebServer::countServed(const std::string& className, const std::string& function,
                            const Json* arguments) const {
    std::lock_guard<std::mutex> lock(servedMutex_);
    ++served_[{className, function}];
    // The login is counted without arguments, so lastArguments() stays null for it while
    // servedCount() still rises.
    if (arguments) lastArguments_[{className, function}] = *arguments;
}

int64_t WebServer::servedCount(const std::string& className, const std::string& function) const {
    std::lock_guard<std::mutex> lock(servedMutex_);
    // find() rather than operator[], so that asking about a command that was not served adds no
    // zero entry.
    auto it = served_.find({className, function});
    return it == served_.end() ? 0 : it->second;
}

Json WebServer::lastArguments(const std::string& className, const std::string& function) const {
    std::lock_guard<std::mutex> lock(servedMutex_);
    auto it = lastArguments_.find({className, function});
    return it == lastArguments_.end() ? Json() : it->second;
}

bool WebServer::start(const std::string& host, int port) {
    // Refuses a second start while a server is held. After stop(), or after a failed bind, http_
    // is empty and start() may be called again.
    if (http_) return false;
    auto http = std::make_unique<httplib::Server>();
    http->set_payload_max_length(kMaxRequestBytes);
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    // An idle kept-alive connection holds its worker (and stop()) until this
    // runs out, so keep it short; loopback reconnects are cheap.
    http->set_keep_alive_timeout(1);
    http->set_keep_alive_max_count(100);
    // Headers and body go out as separate writes; without this each reply
    // waits for the peer's delayed acknowledgement.
    http->set_tcp_nodelay(true);

    http->Post("/json/gateway2.php", [this](const httplib::Request& req, httplib::Response& res) {
        Json reply = handleGateway(req.body);
        // Only the envelope's errorcode picks the HTTP status. A batch with a dead session has
        // errorcode 0 and kStatusSessionInvalid in result[0], so it still goes out as 200.
        const int status = reply.value("errorcode", 0) == 0 ? 200 : 400;
        answerJson(res, reply, status);
    });

    http->Post("/account/signup", [this](const httplib::Request& req, httplib::Response& res) {
        answerJson(res, handleSignUp(req.body));
    });
    http->Post("/account/signin", [this](const httplib::Request& req, httplib::Response& res) {
        answerJson(res, handleSignIn(req.body));
    });
    // Issues receipts only; the receipt check credits (SandboxStore.h).
    http->Post("/sandbox/purchase", [this](const httplib::Request& req, httplib::Response& res) {
        answerJson(res, handlePurchase(req.body));
    });

    pictures_.registerRoutes(*http);

    // Port 0 yields the port the system chose; a fixed port yields itself, or -1 when binding
    // fails. Binding here, not on the thread, lets start() report the failure to its caller.
    int bound = port == 0 ? http->bind_to_any_port(host) : (http->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        ENGINE_LOG_ERROR(kTag, "cannot listen on %s:%d", host.c_str(), port);
        return false;
    }
    port_ = bound;
    http_ = std::move(http);
    // The thread holds a plain pointer to the server, so http_ must stay alive until the thread is
    // joined.
    thread_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
    // stop() is only heard once the loop runs; wait for it (bounded) so an
    // early stop() cannot miss it.
    for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ENGINE_LOG_INFO(kTag, "web server on %s:%d", host.c_str(), port_);
    return true;
}

void WebServer::stop() {
    if (!http_) return;
    http_->stop();
    if (thread_.joinable()) thread_.join();
    // Reset only after the join, because the listening thread uses the object until its loop
    // returns.
    http_.reset();
}

Json WebServer::handleSignUp(const std::string& body) const {
    std::string email, password;
    // An unreadable body gets the same "invalid" answer as credentials the store rejects as
    // Invalid.
    if (!readCredentials(body, email, password)) return platformError("invalid");
    std::string id;
    switch (store_.signUp(email, password, &id)) {
        case AccountStore::SignUpResult::Ok:
            return Json{{"ok", true}, {"accountId", id}, {"token", platformTokenFor(id)}};
        case AccountStore::SignUpResult::Registered:
            return platformError("registered");
        case AccountStore::SignUpResult::Invalid:
            break;
    }
    return platformError("invalid");
}

Json WebServer::handleSignIn(const std::string& body) const {
    std::string email, password;
    if (!readCredentials(body, email, password)) return platformError("invalid");
    auto id = store_.signIn(email, password);
    if (!id) return platformError("bad_credentials");
    return Json{{"ok", true}, {"accountId", *id}, {"token", platformTokenFor(*id)}};
}

Json WebServer::handlePurchase(const std::string& body) const { return answerSandboxPurchase(store_, body); }

Json WebServer::handleGateway(const std::string& body) const {
    Json doc = Json::parse(body, nullptr, false);
    // Only the presence of args is checked here; handleBatch checks the shape of its own header.
    if (!doc.is_object() || !doc.contains("tUri") || !doc["tUri"].is_string() || !doc.contains("args")) {
        ENGINE_LOG_WARN(kTag, "malformed gateway request (%zu bytes)", body.size());
        return envelope(kStatusBadRequest, Json::array({kStatusBadRequest}));
    }
    const std::string uri = doc["tUri"].get<std::string>();
    Json result;
    if (uri == "LoginTH.processLogin") {
        countServed("LoginTH", "processLogin");
        result = handleLogin(doc["args"]);
    } else if (uri == "CommandTH.sendCommand") {
        result = handleBatch(doc["args"]);
    } else {
        ENGINE_LOG_WARN(kTag, "unknown gateway target");
        return envelope(kStatusBadRequest, Json::array({kStatusBadRequest}));
    }
    // Runs on the finished result, so login and batch replies pass through the same string
    // encoding; the bad-request replies above hold only a number and skip it.
    encodeArrayStrings(result);
    return envelope(0, std::move(result));
}

// Reads version, user, session, flag request and command list from args[1] to args[5]; args[0] is
// ignored. Every reply is [status, results, flag, seconds], with empty results and flag 0 when a
// check fails.
Json WebServer::handleBatch(const Json& args) const {
    // Wall milliseconds cut to whole seconds: 1700000000999 becomes 1700000000.
    const int64_t now = engine::clock().wallMillis() / 1000;
    int64_t version = 0, userId = 0, sessionId = 0, needFlag = 0;
    if (!args.is_array() || args.size() < 6 || !readInt64(args[1], version) || !readInt64(args[2], userId) ||
        !readInt64(args[3], sessionId) || !readInt64(args[4], needFlag) || !args[5].is_array()) {
        ENGINE_LOG_WARN(kTag, "malformed batch header");
        return Json::array({kStatusBadRequest, Json::array(), 0, now});
    }
    // A minimum of 0 turns the check off. It comes before the session check, so an outdated client
    // is told to upgrade even when its session is no longer valid.
    if (minimumVersion_ > 0 && version < minimumVersion_) return Json::array({kStatusForceUpgrade, Json::array(), 0, now});
    if (!store_.checkSession(userId, sessionId)) return Json::array({kStatusSessionInvalid, Json::array(), 0, now});
    noteSocialActivity(store_, userId);

    // One context serves the whole batch, so a flagsDelivered set by any command is still seen
    // after the loop.
    CommandContext ctx{store_, *this, userId, sessionId};
    Json results = Json::array();
    for (const Json& command : args[5]) {
        const bool wellFormed = command.is_array() && command.size() >= 2 && command[0].is_string() &&
                                command[1].is_string();
        const CommandHandler* handler =
            wellFormed ? registry_.find(command[0].get<std::string>(), command[1].get<std::string>()) : nullptr;
        // Every command, even a malformed or unknown one, pushes exactly one result, so results[i]
        // belongs to command i.
        if (!handler) {
            ENGINE_LOG_WARN(kTag, "unknown command %s.%s",
                            wellFormed ? loggable(command[0].get<std::string>()).c_str() : "?",
                            wellFormed ? loggable(command[1].get<std::string>()).c_str() : "?");
            results.push_back(Json::array({CommandRegistry::kUnknownCommand}));
            continue;
        }
        // A command without a third element gets an empty array; a third element is passed on
        // whatever its type, so handlers must check it themselves.
        const Json commandArgs = command.size() >= 3 ? command[2] : Json::array();
        // Counted before the handler runs, so a command that throws is counted too.
        countServed(command[0].get<std::string>(), command[1].get<std::string>(), &commandArgs);
        try {
            results.push_back((*handler)(ctx, commandArgs));
        } catch (const std::exception& e) {
            // An exception costs only this command's slot; earlier results stay and later commands
            // still run. The names matched a registry entry, so they are logged as they are.
            ENGINE_LOG_ERROR(kTag, "command %s.%s failed: %s", command[0].get<std::string>().c_str(),
                             command[1].get<std::string>().c_str(), e.what());
            results.push_back(Json::array({CommandRegistry::kHandlerFailed}));
        }
    }
    int32_t flag = 0;
    // Flags are taken only when the client asked with 1 and no command in this batch marked them
    // delivered; otherwise the reply carries 0.
    if (needFlag == 1 && !ctx.flagsDelivered) flag = store_.takeFlags(userId);
    return Json::array({kStatusOk, std::move(results), flag, now});
}

}  // namespace devserver
