/*
 * Starts the store, then the table server, then the web server, since each later one needs what
 * came before: both servers work on the one store, and the web server is given the table's port
 * and callbacks into it. stop() takes them down in the opposite order.
 */
#include "EmbeddedServers.h"

#include "devserver/store/PosterStore.h"
#include "devserver/store/TournamentStore.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace app {

namespace {
constexpr const char* kHost = "127.0.0.1";
}

bool EmbeddedServers::start(const std::string& dbPath, const devserver::TableServerOptions& tableOptions,
                            int64_t startingMoney, int32_t startingCoins, bool seedPosters) {
    store_ = devserver::AccountStore::open(dbPath);
    if (!store_) return false;
    table_ = std::make_unique<devserver::TableServer>(*store_, tableOptions);
    // Port 0 lets the system choose, so table_->port() is read only after this succeeds. On
    // failure the members made so far stay until stop() or the destructor releases them.
    if (!table_->start(kHost, 0)) {
        ENGINE_LOG_ERROR("APP", "the embedded table server did not start");
        return false;
    }
    web_ = std::make_unique<devserver::WebServer>(*store_);
    web_->setStartingMoney(startingMoney);
    web_->setStartingCoins(startingCoins);
    web_->setTableServer(kHost, table_->port());
    // The callbacks keep this raw pointer, so the table object must outlive the web server.
    devserver::TableServer* table = table_.get();
    web_->setJoinAnnouncer([table](int64_t userId, int32_t deskType) { table->expectJoin(userId, deskType); });
    web_->setJoinForgetter([table](int64_t userId) { table->forgetJoin(userId); });
    web_->setDeskLeaver([table](int64_t userId) { table->leaveDesk(userId); });
    if (!web_->start(kHost, 0)) {
        ENGINE_LOG_ERROR("APP", "the embedded web server did not start");
        return false;
    }
    // The lobby's own posters: a coin offer and a web link.
    if (seedPosters) devserver::PosterStore(*store_).seedDefaults(baseUrl(), engine::clock().wallMillis() / 1000);
    // A championship week is always on, so the lobby shows its cell.
    if (seedPosters) {
        devserver::TournamentStore tours(*store_);
        const int64_t now = engine::clock().wallMillis() / 1000;
        // Schedules only when none is shown or the last has ended, so a restart on the same
        // database keeps a running week.
        const auto shown = tours.shownChampionship(now);
        if (!shown || shown->end <= now) tours.scheduleChampionship(now, 7 * 24 * 3600);
    }
    ENGINE_LOG_INFO("APP", "embedded servers: web %s:%d, table %s:%u", kHost, web_->port(), kHost,
                    static_cast<unsigned>(table_->port()));
    return true;
}

void EmbeddedServers::stop() {
    // The web side first: no new join may be announced to a stopped table.
    if (web_) web_->stop();
    if (table_) table_->stop();
    // Null checks and resets make a second stop() harmless, as when the destructor follows an
    // explicit call.
    web_.reset();
    table_.reset();
    store_.reset();
}

// Needs a started web server: web_ is dereferenced unchecked.
std::string EmbeddedServers::baseUrl() const { return std::string("http://") + kHost + ":" + std::to_string(web_->port()); }

std::string EmbeddedServers::gatewayUrl() const { return baseUrl() + "/json/gateway2.php"; }

}  // namespace app
