// Downloaded pictures as the player sees them, drawn headless against the
// reference web server (real HTTP on an OS port) into PNGs whose paths are
// printed: the table with uploaded avatars (wide, tall, square) and the
// Graph stand-in's pictures on every seat, the lobby with an uploaded
// avatar, and the network-error notice after a refused upload.
//
//   transfer-shot [--dir DIR]
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "common/ClientConfig.h"
#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/testing/FrameStepper.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "lobby/AvatarUpload.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/table/Updater.h"
#include "net/transfer/DownLoadManager.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/RedirectManager.h"
#include "net/transfer/Transfers.h"
#include "storage/LocalDataManager.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"

namespace {

class PathHost : public HostPlatform {
public:
    explicit PathHost(std::string path) : path_(std::move(path)) {}
    // Methods other than getExternalPath get an empty string, not nullopt, so to the caller they
    // count as answered.
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        return method == "getExternalPath" ? path_ : std::string();
    }

private:
    std::string path_;
};

// Cairo hands over the PNG in pieces, and each is added to the std::string that photo() passes as
// out. The explicit length keeps the zero bytes that PNG data contains.
cairo_status_t append(void* out, const unsigned char* data, unsigned int n) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
    return CAIRO_STATUS_SUCCESS;
}

// A photo of w x h: dark margins, a coloured middle square with a face, so a
// badly centred crop shows the margin.
std::string photo(int w, int h, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    // The square takes the shorter side and is centred on the longer one. For 200 x 100, side is
    // 100, x is 50 and y is 0, leaving 50 pixels of margin left and right; a 120 x 120 photo has
    // no margin.
    const double side = std::min(w, h), x = (w - side) / 2, y = (h - side) / 2;
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, side, side);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0.9, 0.75);
    cairo_arc(cr, x + side / 2, y + side * 0.42, side * 0.22, 0, 6.2832);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.3);
    // Cairo's y axis points down, so the angles from pi to two pi draw the upper half circle.
    // Centred on the bottom edge with a radius of 0.4 side, the shoulders stay inside the square.
    cairo_arc(cr, x + side / 2, y + side, side * 0.4, 3.1416, 6.2832);
    cairo_fill(cr);
    // The surface holds its own reference, so it outlives the context and can still be written out
    // below.
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(s, &append, &out);
    cairo_surface_destroy(s);
    return out;
}

// The path is printed only after the PNG has been written, so standard output lists just the
// pictures that were made. It is absolute and does not depend on the reader's working folder.
bool write(engine::render::Renderer& renderer, engine::Scene& scene, const std::string& dir, const char* name) {
    renderer.render(scene);
    const std::string path = std::filesystem::absolute(std::filesystem::path(dir) / (std::string(name) + ".png")).string();
    if (!renderer.writePng(path)) return false;
    std::printf("%s\n", path.c_str());
    return true;
}

// Frames until every view shows a downloaded file (bounded).
bool pumpUntilShown(const std::vector<DynamicImage*>& views) {
    // If every round uses up its 5 ms wait, the limit comes to 100 seconds, not counting the
    // frames themselves.
    for (int frame = 0; frame < 20000; ++frame) {
        bool all = true;
        // Judged afresh each round over the whole list; an empty list counts as shown at once.
        for (DynamicImage* v : views) all = all && !v->getShownFile().empty();
        if (all) return true;
        // Waits briefly for a transfer to finish, then runs a frame so that the pump started in
        // main() can pass the result to its view. Without the frame the views would never change.
        DownLoadManager::getInstance()->waitForResults(1, std::chrono::milliseconds(5));
        engine::testing::runFrames(1);
    }
    // A timeout does not end the run: the caller still writes the picture, with whatever is shown
    // by then, and the exit code becomes 1.
    return false;
}

}  // namespace

// Returns 2 for a bad command line, and 1 if the server or the table layer is not available or a
// picture or download fails. Later pictures are still tried after a failed one.
int main(int argc, char** argv) {
    std::string dir = "transfer-shots";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A --dir at the very end, with no value after it, falls through to the usage text.
        if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: transfer-shot [--dir DIR]\n");
            return 2;
        }
    }
    engine::setLogLevel(engine::LogLevel::Warn);
    // The trailing slash matters, because "external/" is joined on as plain text below:
    // transfer-shots/data/external/.
    const std::string data = (std::filesystem::path(dir) / "data/").string();
    // Clears only the data folder, not the pictures beside it. Files downloaded by an earlier run
    // would otherwise be found on disk, and the pictures would no longer prove that a transfer
    // worked.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // In place before the folderPath() calls below, so that the custom and Facebook folders can be
    // resolved against this host.
    HostBridge::setHost(std::make_shared<PathHost>(data + "external/"));
    std::filesystem::create_directories(StoragePaths::folderPath(Constants::FOLDER_CUSTOM));
    std::filesystem::create_directories(StoragePaths::folderPath(Constants::FOLDER_FACEBOOK));

    auto store = devserver::AccountStore::open(":memory:");
    devserver::WebServer web(*store);
    // Port 0 lets the system pick a free port, so the real number is known only after start(), and
    // base has to be built after it.
    if (!store || !web.start("127.0.0.1", 0)) return 1;
    const std::string base = "http://127.0.0.1:" + std::to_string(web.port());
    // All three addresses lead to the local server. They are set before the first avatar is asked
    // for, so no transfer starts with other addresses.
    ClientConfig config;
    config.pictureHost = base;
    config.uploadUrl = base + "/icon/Upload.php";
    config.graphBase = base + "/graph/";
    ClientConfig::set(config);

    engine::render::installEngineHooks();
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::Settings::getInstance()->reload();
    LocalDataManager::getInstance()->commonDataInit();
    RUtils::getInstance()->init();
    UserModel::getInstance()->initUser();
    User* user = UserModel::getInstance()->getUser();
    user->userLoginSuccess(7004, 1);
    user->setUserMoney(250000);

    // Uploaded pictures of three shapes, and stand-in Facebook ids of each shape.
    struct Shape {
        int w, h;
        double r, g, b;
    } shapes[] = {{200, 100, 0.8, 0.3, 0.3}, {100, 200, 0.3, 0.6, 0.9}, {120, 120, 0.4, 0.8, 0.4}};
    std::vector<std::string> icons;
    // Six accounts share three shapes through i % 3: icons 0 and 3 are wide, 1 and 4 tall, 2 and 5
    // square. icons keeps each stored number as text, the form in which the seats name their
    // picture.
    for (int i = 0; i < 6; ++i) {
        const auto u = store->findOrCreateGuest("shot-" + std::to_string(i), 0);
        const Shape& s = shapes[i % 3];
        icons.push_back(std::to_string(*store->storeUploadedIcon(u.id, photo(s.w, s.h, s.r, s.g, s.b))));
    }
    // The player's own avatar is the wide photo, which is the one the lobby picture shows later.
    user->setUserInfoBase("คุณ", icons[0]);

    auto* director = engine::Director::getInstance();
    Updater::getInstance()->start();  // the per-frame pump delivers the transfers
    engine::render::Renderer renderer;
    renderer.setViewport(engine::render::Viewport{800, 480, 1.f, 1.f, 0.f, 0.f});
    bool ok = true;

    // The table: uploaded avatars on six seats, Facebook pictures on three.
    {
        MainGameManager* game = MainGameManager::getInstance();
        game->setTableViews(MainGameViews::getInstance());
        auto scene = engine::Scene::create();
        auto* layer = dynamic_cast<MainGameLayer*>(game->getLayer());
        if (!layer) return 1;
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        director->runWithScene(scene);
        engine::testing::runFrames(1);
        game->checkGameMode(10001);
        game->setDeskState(0);
        PlayerManager* seats = PlayerManager::getInstance();
        const char* names[] = {"Nok", "ปิยะ", "Lek", "มานี", "คุณ", "Beam", "อรุณ", "สมชาย", "Joker"};
        const char* facebook[] = {"100001", "100002", "100004"};
        std::vector<DynamicImage*> views;
        for (int i = 0; i < 9; ++i) {
            Player* p = seats->getPlayerData(i);
            // Seat 4 carries the id 7004 that was logged in above, so it is the player's own seat;
            // the others get 8000 + i.
            p->setDataInGame(i == 4 ? 7004 : 8000 + i, i, 5000 + 1000 * i, 0, 0);
            p->setPlayerInDesk(true);
            // Seats 0 to 5 name an uploaded icon by number and leave the Facebook id empty, while
            // seats 6 to 8 give an address and an id. The shift by 5 spreads the icons: seat 0
            // takes icon 5, seat 1 icon 0 and seat 4 icon 3, a wide photo like the player's own
            // icon 0.
            if (i < 6) p->setDataFromPhp(names[i], icons[(i + 5) % 6], "", 0, 0);
            else p->setDataFromPhp(names[i], "http://graph.example/" + std::string(facebook[i - 6]), facebook[i - 6], 0, 0);
        }
        seats->showPlayersInGame();
        // Collected once the seats are on show. The pointers do not own the views, so they are
        // used only before cleanLayer() below.
        for (int i = 0; i < 9; ++i) views.push_back(seats->getPlayerNode(i)->getAvatarView());
        ok &= pumpUntilShown(views);
        ok &= write(renderer, *scene, dir, "table_downloaded_avatars");
        // The table is stopped and cleaned before the lobby takes over as the running scene.
        game->stopView();
        game->cleanLayer();
    }

    // The lobby with the uploaded avatar, then the notice of a refused upload.
    {
        HallManager* hall = HallManager::getInstance();
        auto scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(hall->getLayer()));
        director->runWithScene(scene);
        engine::testing::runFrames(2);
        ok &= pumpUntilShown({hall->getHallLayer()->getAvatarView()});
        ok &= write(renderer, *scene, dir, "lobby_uploaded_avatar");
        // Calls the failure handler directly. No upload is sent, so this picture shows the notice
        // and not a refusal by the server.
        AvatarUpload::iconUploadFail();
        engine::testing::runFrames(1);
        ok &= write(renderer, *scene, dir, "upload_refused_notice");
        hall->leaveHall();
        hall->cleanLayer();
    }

    // Transfers end before the server they talk to, and the host is released last.
    Transfers::stopAll();
    web.stop();
    HostBridge::setHost(nullptr);
    return ok ? 0 : 1;
}
