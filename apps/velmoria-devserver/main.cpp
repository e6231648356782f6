// The reference servers on their own: the table and web servers on one
// database, serving until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pthread.h>

#include "devserver/store/AccountStore.h"
#include "devserver/store/ServerSettings.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/table/TableServer.h"
#include "devserver/web/WebServer.h"

namespace {

struct Args {
    std::string host = "127.0.0.1";
    int tablePort = 0;
    int webPort = 0;
    std::string db;
    int bots = 4;
    int botThinkMs = 1000;
    int streetPauseMs = 2200;
    uint64_t seed = 0;
    bool seedGiven = false;
    // A championship starting this many seconds from now (unset: none is scheduled).
    long long championshipIn = -1;
    long long championshipSeconds = 3600;
    // Stored in the database's settings when given; the login announces them.
    long long latestVersion = -1;
    std::optional<std::string> updatePicture;
};

void usage() {
    std::fprintf(stderr,
                 "usage: velmoria-devserver [--host ADDR] [--table-port N] [--web-port N] [--db FILE]\n"
                 "                          [--bots N] [--bot-think-ms MS] [--street-pause-ms MS] [--seed S]\n"
                 "                          [--championship-in SECONDS] [--championship-seconds SECONDS]\n"
                 "                          [--latest-version N] [--update-picture URL]\n"
                 "--latest-version and --update-picture (an http(s) address, empty for none) are stored\n"
                 "in the database and announced at every login from then on.\n");
}

bool parseNumber(const char* text, long long min, long long max, long long* out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno || !end || *end || v < min || v > max) return false;
    *out = v;
    return true;
}

bool parse(int argc, char** argv, Args* a) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        if (k == "--help" || k == "-h") return false;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "missing value after %s\n", k.c_str());
            return false;
        }
        const char* v = argv[++i];
        long long n = 0;
        if (k == "--host") {
            a->host = v;
        } else if (k == "--db") {
            a->db = v;
        } else if (k == "--table-port" && parseNumber(v, 0, 65535, &n)) {
            a->tablePort = static_cast<int>(n);
        } else if (k == "--web-port" && parseNumber(v, 0, 65535, &n)) {
            a->webPort = static_cast<int>(n);
        } else if (k == "--bots" && parseNumber(v, 0, 8, &n)) {
            a->bots = static_cast<int>(n);
        } else if (k == "--bot-think-ms" && parseNumber(v, 0, 600000, &n)) {
            a->botThinkMs = static_cast<int>(n);
        } else if (k == "--street-pause-ms" && parseNumber(v, 0, 600000, &n)) {
            a->streetPauseMs = static_cast<int>(n);
        } else if (k == "--championship-in" && parseNumber(v, 0, 365LL * 86400, &n)) {
            a->championshipIn = n;
        } else if (k == "--championship-seconds" && parseNumber(v, 1, 365LL * 86400, &n)) {
            a->championshipSeconds = n;
        } else if (k == "--latest-version" && parseNumber(v, 0, INT32_MAX, &n)) {
            a->latestVersion = n;
        } else if (k == "--update-picture" && devserver::ServerSettings::usablePicture(v)) {
            a->updatePicture = v;
        } else if (k == "--seed" && parseNumber(v, 0, INT64_MAX, &n)) {
            a->seed = static_cast<uint64_t>(n);
            a->seedGiven = true;
        } else {
            std::fprintf(stderr, "bad option %s %s\n", k.c_str(), v);
            return false;
        }
    }
    return true;
}

// The data folder of the reference servers: $XDG_DATA_HOME/velmoria-devserver
// or ~/.local/share/velmoria-devserver.
std::string defaultDatabase() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    base /= "velmoria-devserver";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    return (base / "velmoria.db").string();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, &args)) {
        usage();
        return 2;
    }
    if (args.db.empty()) args.db = defaultDatabase();

    // Signals are taken by sigwait below, never by a handler, so stopping runs
    // as ordinary code on the main thread. Blocked before any thread starts, so
    // every thread inherits the mask.
    // A shell starts background jobs with SIGINT ignored; an ignored signal is
    // dropped before sigwait could see it, so the default disposition comes back.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto store = devserver::AccountStore::open(args.db);
    if (!store) {
        std::fprintf(stderr, "cannot open the database %s\n", args.db.c_str());
        return 1;
    }

    devserver::ServerSettings settings(*store);
    if ((args.latestVersion >= 0 && !settings.setLatestVersion(static_cast<int32_t>(args.latestVersion))) ||
        (args.updatePicture && !settings.setUpdatePicture(*args.updatePicture))) {
        std::fprintf(stderr, "cannot store the update settings in %s\n", args.db.c_str());
        return 1;
    }

    if (args.championshipIn >= 0) {
        const long long start = std::time(nullptr) + args.championshipIn;
        devserver::TournamentStore(*store).scheduleChampionship(start, args.championshipSeconds);
        std::printf("championship from %lld for %lld seconds\n", start, args.championshipSeconds);
    }

    devserver::TableServerOptions options;
    options.botsPerDesk = args.bots;
    options.botThinkMs = args.botThinkMs;
    options.streetPauseMs = args.streetPauseMs;
    // Only an explicit --seed replays deals; otherwise every hand is shuffled
    // from a cryptographic source.
    if (args.seedGiven) options.seed = args.seed;
    devserver::TableServer table(*store, options);

    // The web server hands out this table server and tells it which desk type
    // each player's joins are for, and to forget it when they sign in anew.
    devserver::WebServer web(*store);
    web.setJoinAnnouncer([&table](int64_t userId, int32_t deskType) { table.expectJoin(userId, deskType); });
    web.setJoinForgetter([&table](int64_t userId) { table.forgetJoin(userId); });
    web.setDeskLeaver([&table](int64_t userId) { table.leaveDesk(userId); });

    // Listeners in start order; each prints its line once it is bound.
    struct Listener {
        const char* name;
        std::function<bool()> start;
        std::function<uint16_t()> port;
        std::function<void()> stop;
    };
    std::vector<Listener> listeners;
    listeners.push_back({"table", [&] { return table.start(args.host, static_cast<uint16_t>(args.tablePort)); },
                         [&] { return table.port(); }, [&] { table.stop(); }});
    listeners.push_back({"web",
                         [&] {
                             web.setTableServer(args.host, table.port());
                             return web.start(args.host, args.webPort);
                         },
                         [&] { return static_cast<uint16_t>(web.port()); }, [&] { web.stop(); }});

    size_t started = 0;
    for (; started < listeners.size(); ++started) {
        Listener& l = listeners[started];
        if (!l.start()) {
            std::fprintf(stderr, "%s server could not start on %s\n", l.name, args.host.c_str());
            break;
        }
        std::printf("%s server listening on %s:%u\n", l.name, args.host.c_str(), l.port());
        std::fflush(stdout);
    }

    int code = 1;
    if (started == listeners.size()) {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        std::fprintf(stderr, "signal %d: stopping\n", sig);
        code = 0;
    }
    // Stop in reverse order; the table server settles its open hands.
    while (started > 0) listeners[--started].stop();
    return code;
}
