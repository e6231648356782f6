// The desktop client.
//
//   velmoria-poker [--headless] [--frames N] [--gateway URL] [--account-url URL]
//                  [--data-dir DIR] [--bots N] [--shot FILE.png] [--auto-seat] [--photo FILE]
//                  [--script] [--autoplay] [--hands N] [--tour] [--screenshots DIR]
//                  [--hand-history FILE] [--verbose]
//
// Without --gateway the reference web and table servers run in this process
// on ports the OS picks, with their database in the data folder. A window
// opens when a display is present (headless otherwise, or with --headless).
// With --frames N the client runs N frames of 1/60 s as fast as it can and
// exits 0 (a smoke check); otherwise it runs until the window is closed or
// the process gets SIGINT or SIGTERM.
// --shot writes the last frame as a PNG on the way out. --auto-seat signs in
// as a guest, takes a seat and plays (for measuring a running table).
// --photo names the picture the photo picker hands over (the lobby's
// gallery button). --script reads commands from stdin and answers each on
// stdout (Script.h); frames run only while a command needs them. --autoplay
// plays --hands N hands by itself (Autoplay.h); --tour opens every screen
// and dialog (Tour.h), with --screenshots DIR writing each as a PNG.
// --hand-history FILE appends the hands the client saw. --verbose shows the
// debug lines too.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AutoSeat.h"
#include "Autopilot.h"
#include "Autoplay.h"
#include "HandHistory.h"
#include "EmbeddedServers.h"
#include "Script.h"
#include "Tour.h"
#include "account/ClientWiring.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/AppDelegate.h"
#include "common/ClientConfig.h"
#include "common/PokerUtil.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/Renderer.h"
#include "engine/window/FrontEnd.h"
#include "host/HostBridge.h"
#include "net/gateway/RequestController.h"
#include "net/table/SocketResponseManager.h"
#include "net/transfer/Transfers.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/ToastOverlay.h"

namespace {

struct Args {
    bool headless = false;
    long frames = 0;
    std::string gateway;
    std::string accountUrl;
    std::string dataDir;
    std::string shot;
    std::string photo;
    int bots = 4;
    bool autoSeat = false;
    bool script = false;
    bool verbose = false;
    bool autoplay = false;
    int hands = 10;
    bool tour = false;
    std::string screenshots;
    std::string handHistory;
    // Modes that run frames themselves, one by one, rather than the window's loop.
    bool stepped() const { return script || autoplay || tour; }
};

void usage() {
    std::fprintf(stderr,
                 "usage: velmoria-poker [--headless] [--frames N] [--gateway URL] [--account-url URL]\n"
                 "                      [--data-dir DIR] [--bots N] [--shot FILE.png] [--auto-seat] [--photo FILE]\n"
                 "                      [--script] [--autoplay] [--hands N] [--tour] [--screenshots DIR]\n"
                 "                      [--hand-history FILE] [--verbose]\n");
}

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        const bool hasValue = i + 1 < argc;
        if (k == "--headless") a.headless = true;
        else if (k == "--auto-seat") a.autoSeat = true;
        else if (k == "--script") a.script = true;
        else if (k == "--verbose") a.verbose = true;
        else if (k == "--autoplay") a.autoplay = true;
        else if (k == "--tour") a.tour = true;
        else if (k == "--hands" && hasValue) a.hands = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else if (k == "--screenshots" && hasValue) a.screenshots = argv[++i];
        else if (k == "--hand-history" && hasValue) a.handHistory = argv[++i];
        else if (k == "--frames" && hasValue) a.frames = std::strtol(argv[++i], nullptr, 10);
        else if (k == "--gateway" && hasValue) a.gateway = argv[++i];
        else if (k == "--account-url" && hasValue) a.accountUrl = argv[++i];
        else if (k == "--data-dir" && hasValue) a.dataDir = argv[++i];
        else if (k == "--shot" && hasValue) a.shot = argv[++i];
        else if (k == "--photo" && hasValue) a.photo = argv[++i];
        else if (k == "--bots" && hasValue) a.bots = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else return false;
    }
    return a.frames >= 0 && a.frames <= 10'000'000 && a.bots >= 0 && a.bots <= 8 && a.hands >= 1 &&
           a.hands <= 100'000 && !(a.script && (a.autoplay || a.tour));
}

// The gateway URL without its path: where the account platform lives.
std::string baseOf(const std::string& gateway) {
    const auto scheme = gateway.find("://");
    const auto slash = gateway.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? gateway : gateway.substr(0, slash);
}

// Ctrl-C or a stop from the system ends the loop like the close button, so
// the embedded servers settle open hands and no stack is lost.
std::atomic<bool> stopRequested{false};
extern "C" void onStopSignal(int) { stopRequested.store(true); }

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        usage();
        return 2;
    }
    engine::setLogLevel(args.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    std::string dataDir = args.dataDir.empty() ? engine::FileUtils::defaultWritablePath() : args.dataDir;
    if (dataDir.back() != '/') dataDir.push_back('/');
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    ::chmod(dataDir.c_str(), 0700);
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::Settings::getInstance()->reload();
    installStopSignals();

    app::EmbeddedServers servers;
    std::string gateway = args.gateway;
    std::string base = args.accountUrl;
    if (gateway.empty()) {
        devserver::TableServerOptions table;
        table.botsPerDesk = args.bots;
        table.botThinkMs = 600;
        table.botJoinDelayMs = 500;
        table.handPauseMs = 3000;
        table.streetPauseMs = 2200;  // the deal, or the bets flying to the pot
        if (args.stepped() && args.headless) {
            // Nobody watches: the table moves as fast as the client keeps up.
            table.botThinkMs = 0;
            table.botJoinDelayMs = 0;
            table.handPauseMs = 300;
            table.streetPauseMs = 0;
        }
        if (!servers.start(dataDir + "devserver.db", table)) {
            std::fprintf(stderr, "velmoria-poker: the reference servers did not start\n");
            return 1;
        }
        gateway = servers.gatewayUrl();
        base = servers.baseUrl();
    } else if (base.empty()) {
        base = baseOf(gateway);
    }

    ClientConfig config;
    config.gatewayUrl = gateway;
    config.pictureHost = base;
    config.uploadUrl = base + "/icon/Upload.php";
    // The reference server stands in for the public Graph picture redirect.
    config.graphBase = base + "/graph/";
    ClientConfig::set(config);

    desktop::DesktopHostConfig hostConfig = desktop::DesktopHostConfig::defaults();
    hostConfig.hostDataDir = dataDir + "host/";
    hostConfig.externalPath = dataDir + "external/";
    hostConfig.accountBaseUrl = base;
    hostConfig.photoFile = args.photo;
    auto host = desktop::DesktopHost::install(hostConfig);

    engine::render::installEngineHooks();
    engine::window::FrontEndOptions frontOptions;
    // A window takes the size it had last time, or one that suits the display.
    frontOptions.headless = args.headless;
    auto frontEnd = engine::window::createFrontEnd(frontOptions);
    std::printf("velmoria-poker: %s front end, gateway %s\n", frontEnd->isHeadless() ? "headless" : "window",
                gateway.c_str());
    std::fflush(stdout);

    // After a lost drawing context the art is drawn again from scratch.
    AppDelegate::setGraphicsReloader([] { engine::render::ArtProvider::getInstance().clear(); });
    ClientWiring::wire();
    PokerUtil::setDeviceDpi(frontEnd->displayDpi());
    AppDelegate::nativeInit(static_cast<float>(frontEnd->width()), static_cast<float>(frontEnd->height()));
    // Minimising the window pauses the game as the host's background does.
    frontEnd->setLifecycleHandlers({[] { AppDelegate::getInstance()->applicationDidEnterBackground(); },
                                    [] { AppDelegate::getInstance()->applicationWillEnterForeground(); }});
    auto toast = std::make_unique<desktop::ToastOverlay>([&host] { return host->currentToast(); });

    int stopTarget = 0;
    app::AutoSeat autoSeat;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [&frontEnd, &autoSeat, &args](float) {
            if (stopRequested.load()) frontEnd->stop();
            if (args.autoSeat) autoSeat.step();
        },
        &stopTarget, 0, false);
    // One frame of 1/60 s for the automatic players. Headless, it waits a
    // moment for a gateway reply instead of spinning; in a window, frames
    // keep the window's pace.
    const auto stepFrame = [&frontEnd] {
        const auto start = std::chrono::steady_clock::now();
        if (stopRequested.load()) frontEnd->stop();
        if (!frontEnd->step(1.0f / 60)) return false;
        if (frontEnd->isHeadless()) {
            RequestController::getInstance()->waitForResults(1, std::chrono::milliseconds(2));
        } else {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 / 60));
        }
        return true;
    };
    autopilot::Driver driver(stepFrame);

    // Every hand the client sees, for the history file and the autoplay's lines.
    std::unique_ptr<autopilot::HandHistoryFile> history;
    if (!args.handHistory.empty()) {
        history = std::make_unique<autopilot::HandHistoryFile>(args.handHistory);
    }
    autopilot::Autoplay autoplay(driver, args.hands);
    autopilot::HandRecorder recorder(
        [] {
            const User* u = UserModel::getInstance()->getUser();
            return u ? u->getUserID() : int64_t{0};
        },
        [&history, &autoplay, &args](const autopilot::HandRecord& hand) {
            if (history) history->append(hand);
            if (args.autoplay) autoplay.handFinished(hand);
        });
    SocketResponseManager::getInstance()->setObserver(
        [&recorder](const BaseResponse& response) { recorder.observe(response); });
    int status = 0;

    if (history && !history->isOpen()) {
        status = 1;  // said in the log; nothing is played that could not be kept
    } else if (args.autoplay || args.tour) {
        if (args.autoplay && !autoplay.run().ok()) status = 1;
        if (args.tour && !driver.stopped()) {
            autopilot::Tour tour(driver, [&frontEnd](const std::string& path) { return frontEnd->writeFrame(path); },
                                 args.screenshots);
            if (tour.run().screens == 0) status = 1;
        }
    } else if (args.script) {
        autopilot::Script script(driver, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        script.run(std::cin);
    } else if (args.frames > 0) {
        for (long i = 0; i < args.frames && !stopRequested.load() && frontEnd->step(1.0f / 60); ++i) {
        }
    } else {
        frontEnd->run();
    }
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(&stopTarget);
    SocketResponseManager::getInstance()->setObserver({});
    if (stopRequested.load()) std::printf("velmoria-poker: stopping on a signal\n");
    // The last frame, as the player saw it: for bug reports and checks by eye.
    if (!args.shot.empty()) {
        if (frontEnd->writeFrame(args.shot)) std::printf("velmoria-poker: last frame written to %s\n", args.shot.c_str());
        else std::fprintf(stderr, "velmoria-poker: could not write %s\n", args.shot.c_str());
    }

    const User* user = UserModel::getInstance()->getUser();
    std::printf("velmoria-poker: %llu frames, %s\n",
                static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                user ? ("signed in as user " + std::to_string(user->getUserID()) + " with " +
                        std::to_string(user->getUserMoney()) + " chips")
                           .c_str()
                     : "not signed in");
    std::fflush(stdout);

    toast.reset();
    Transfers::stopAll();
    HostBridge::setHost(nullptr);
    host.reset();
    servers.stop();
    return status;
}
