// A list of 100 avatars of distinct uploaded pictures: first fetched from the
// reference web server (cold), then shown again from the picture cache
// (warm). Prints one line:
//   transfers avatars=100 cold_ms=X warm_ms=Y
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ClientConfig.h"
#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"
#include "engine/Log.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "net/transfer/DownLoadManager.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/Transfers.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"

namespace {

constexpr int kAvatars = 100;

// Answers the path for getExternalPath and an empty string for any other method, never nullopt.
class PathHost : public HostPlatform {
public:
    explicit PathHost(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        return method == "getExternalPath" ? path_ : std::string();
    }

private:
    std::string path_;
};

// Called by cairo for each piece of the encoded picture; a status other than success would stop
// the encoding.
cairo_status_t append(void* out, const unsigned char* data, unsigned int n) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
    return CAIRO_STATUS_SUCCESS;
}

// Paints one flat colour whose red and green come from the two digits of n: 37 gives red 0.7 and
// green 0.3. That keeps the pictures distinct for the 100 in use; cairo limits colours to 1.0, so
// 110 would look like 100.
std::string avatarPng(int n) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, (n % 10) / 10.0, (n / 10) / 10.0, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(s, &append, &out);
    cairo_surface_destroy(s);
    return out;
}

// Times from creating the images until each has a file to show, or returns -1 if some never got
// one. The images are released on return, so a second call starts with new objects and can gain
// only from what was cached outside them.
double showAll(const std::vector<std::string>& ids) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<engine::RefPtr<DynamicImage>> list;
    for (const std::string& id : ids) {
        list.push_back(DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(56, 56)));
        list.back()->setCustomImgData(id, true);
    }
    auto shown = [&] {
        for (auto& v : list)
            if (v->getShownFile().empty()) return false;
        return true;
    };
    // The frames' deliveries, each after a bounded wait for a finished task.
    for (int frame = 0; frame < 100000 && !shown(); ++frame) {
        // The wait ends after 5 ms even without a result, so the frame limit also bounds the whole
        // loop, at about 500 s of waiting.
        DownLoadManager::getInstance()->waitForResults(1, std::chrono::milliseconds(5));
        DownLoadManager::getInstance()->handleResponseInGLThread();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return shown() ? ms : -1.0;
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::string dir = (std::filesystem::temp_directory_path() / "vp-bench-transfers").string() + "/";
    // Files left by an interrupted run would make the cold pass warm.
    std::filesystem::remove_all(dir);
    HostBridge::setHost(std::make_shared<PathHost>(dir));
    std::filesystem::create_directories(StoragePaths::folderPath(Constants::FOLDER_CUSTOM));

    auto store = devserver::AccountStore::open(":memory:");
    devserver::WebServer web(*store);
    if (!store || !web.start("127.0.0.1", 0)) return 1;
    ClientConfig config;
    config.pictureHost = "http://127.0.0.1:" + std::to_string(web.port());
    ClientConfig::set(config);

    std::vector<std::string> ids;
    for (int i = 0; i < kAvatars; ++i) {
        const auto user = store->findOrCreateGuest("bench-" + std::to_string(i), 0);
        // Each picture belongs to its own guest, and the id the store gives it is what the images
        // are asked for by.
        ids.push_back(std::to_string(*store->storeUploadedIcon(user.id, avatarPng(i))));
    }
    const double cold = showAll(ids);
    const double warm = showAll(ids);
    std::printf("transfers avatars=%d cold_ms=%.1f warm_ms=%.1f\n", kAvatars, cold, warm);
    // The client side stops before the server it talks to, and the folder goes last.
    Transfers::stopAll();
    web.stop();
    HostBridge::setHost(nullptr);
    std::filesystem::remove_all(dir);
    // A pass that did not finish still prints its -1.0, but the exit code then tells the caller.
    return cold < 0 || warm < 0 ? 1 : 0;
}
