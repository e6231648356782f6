// Arbitrary request bodies to the reference web server: the gateway, the
// e-mail account platform and the sandbox store, each through its parsing and
// command dispatch against a fresh store. Afterwards the store must still keep
// its books: every account's money is the sum of its logged movements, no
// money or coins are negative, and no player account exists without a device
// id or a platform id.
//
// Input: requests separated by "\n#\n"; the first byte of each picks the
// endpoint ('g' gateway, 'u' sign-up, 'i' sign-in, 'p' purchase), the rest is
// the body. "@USER@" and "@SESSION@" in a body become the id and session of
// the last signed-in user (a guest signed in before the first request), so
// seeds can reach the commands behind the session check.
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"

namespace {

std::string dbPath;

struct Signed {
    int64_t userId = 0;
    int64_t sessionId = 0;
};

std::string withSession(std::string body, const Signed& s) {
    fuzzsupport::replaceAll(body, "@USER@", std::to_string(s.userId));
    fuzzsupport::replaceAll(body, "@SESSION@", std::to_string(s.sessionId));
    return body;
}

// The ids a successful login reply hands out.
void learnSession(const devserver::Json& reply, Signed& s) {
    const auto it = reply.find("result");
    if (it == reply.end() || !it->is_array() || it->size() < 2 || (*it)[0] != 0 || !(*it)[1].is_array()) return;
    const devserver::Json& user = (*it)[1];
    if (user.size() < 2 || !user[0].is_number_integer() || !user[1].is_number_integer()) return;
    s.userId = user[0].get<int64_t>();
    s.sessionId = user[1].get<int64_t>();
}

int64_t queryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "audit query failed: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

void audit() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    struct Check {
        const char* what;
        const char* sql;
    };
    const Check checks[] = {
        {"money that no logged movement explains",
         "SELECT COUNT(*) FROM users u WHERE u.money <> "
         "(SELECT COALESCE(SUM(delta), 0) FROM money_log m WHERE m.user_id = u.id)"},
        {"logged movements of no account", "SELECT COUNT(*) FROM money_log WHERE user_id NOT IN (SELECT id FROM users)"},
        {"negative money or coins", "SELECT COUNT(*) FROM users WHERE money < 0 OR coins < 0"},
        {"an account without a device or platform id",
         "SELECT COUNT(*) FROM users WHERE bot = 0 AND device_id = '' AND account_id = ''"},
        {"a purchase credited twice", "SELECT COUNT(*) - COUNT(DISTINCT charge_id) FROM purchases"},
        {"an uploaded avatar of no account", "SELECT COUNT(*) FROM uploaded_icons WHERE user_id NOT IN (SELECT id FROM users)"},
        {"an avatar naming an upload that is not stored",
         "SELECT COUNT(*) FROM users WHERE CAST(avatar AS INTEGER) >= 101 AND avatar GLOB '[0-9]*' "
         "AND CAST(avatar AS INTEGER) NOT IN (SELECT id FROM uploaded_icons)"},
    };
    for (const Check& c : checks) {
        if (queryInt(db, c.sql) != 0) {
            std::fprintf(stderr, "store invariant broken: %s\n", c.what);
            std::abort();
        }
    }
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLogs();
    const std::string dir = fuzzsupport::scratchDir("vp-fuzz-web");
    dbPath = dir + "/store.db";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove(dbPath);
    std::filesystem::remove(dbPath + "-wal");
    std::filesystem::remove(dbPath + "-shm");
    {
        auto store = devserver::AccountStore::open(dbPath);
        if (!store) std::abort();
        store->setPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        devserver::WebServer server(*store);
        Signed current;
        const auto guest = store->findOrCreateGuest("fuzz-device", 20000);
        current = {guest.id, store->startSession(guest.id)};

        for (std::string_view part : fuzzsupport::split(data, size)) {
            if (part.empty()) continue;
            const std::string body = withSession(std::string(part.substr(1)), current);
            switch (part[0]) {
                case 'g': {
                    const devserver::Json reply = server.handleGateway(body);
                    (void)reply.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
                    learnSession(reply, current);
                    break;
                }
                case 'u':
                    (void)server.handleSignUp(body);
                    break;
                case 'i':
                    (void)server.handleSignIn(body);
                    break;
                case 'p':
                    (void)server.handlePurchase(body);
                    break;
                case 'f': {
                    // The upload form's fields, one a line: uid, sid, then the file's bytes.
                    const size_t a = body.find('\n');
                    const size_t b = a == std::string::npos ? a : body.find('\n', a + 1);
                    if (b == std::string::npos) break;
                    (void)server.pictures().handleUpload(body.substr(0, a), body.substr(a + 1, b - a - 1),
                                                         body.substr(b + 1));
                    break;
                }
                default:
                    break;
            }
        }
    }
    audit();
    return 0;
}
