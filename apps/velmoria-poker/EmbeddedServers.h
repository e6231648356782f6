#pragma once
// The reference web and table servers in this process, on ports the OS
// picks, sharing one account store. The web side tells the table side which
// desk type each player's joins are for, and forgets it when they sign in anew.
#include <memory>
#include <string>

#include "devserver/store/AccountStore.h"
#include "devserver/table/TableServer.h"
#include "devserver/web/WebServer.h"

namespace app {

class EmbeddedServers {
public:
    ~EmbeddedServers() { stop(); }

    // `dbPath` may be ":memory:". New accounts get `startingMoney` chips and
    // `startingCoins` coins. `seedPosters`: a coin and a web-link poster when
    // the database has none. False (with a log line) when anything fails.
    bool start(const std::string& dbPath, const devserver::TableServerOptions& table = {},
               int64_t startingMoney = 20000, int32_t startingCoins = 0, bool seedPosters = true);
    void stop();

    // "http://127.0.0.1:PORT/json/gateway2.php"
    std::string gatewayUrl() const;
    // "http://127.0.0.1:PORT" (account platform, sandbox store, uploads).
    std::string baseUrl() const;

    devserver::AccountStore& store() { return *store_; }
    devserver::WebServer& web() { return *web_; }
    devserver::TableServer& table() { return *table_; }

private:
    std::unique_ptr<devserver::AccountStore> store_;
    std::unique_ptr<devserver::TableServer> table_;
    std::unique_ptr<devserver::WebServer> web_;
};

}  // namespace app
