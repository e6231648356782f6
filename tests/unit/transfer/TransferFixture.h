/*
 * Gives each test a picture server on a free local port and a temp folder for storage, and points
 * the client's configuration and download manager at both. A test asks for a picture, the worker
 * fetches it, and frame() hands finished results over on the test's own thread; frameUntil() and
 * settle() repeat that until a condition holds or a budget runs out. The second server, for broken
 * replies, exists only after startFaultServer(). TearDown() stops the transfers before the servers
 * they talk to, and releases a stalled reply before joining the fault server's thread.
 */
#pragma once
// Real HTTP against the reference web server on an OS port (and, for faults
// it never makes, a small server of the test's own), with the storage root in
// a temp folder. Frames are the transfer deliveries, run after a bounded wait
// for the worker's result; nothing sleeps.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cairo.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/ClientConfig.h"
#include "support/Png.h"
#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "net/transfer/DownLoadManager.h"
#include "net/transfer/RedirectManager.h"
#include "net/transfer/Transfers.h"
#include "net/transfer/UploadManager.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"
#include "support/TempDir.h"

namespace transfertest {

namespace fs = std::filesystem;

// The host answers the external path; nothing else is asked of it here.
class PathHost : public HostPlatform {
public:
    explicit PathHost(std::string path) : path_(std::move(path)) {}
    // Only the method name is looked at. Other calls get an empty string, not nullopt, so they
    // still count as answered.
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        if (method == "getExternalPath") return path_;
        return std::string();
    }

private:
    std::string path_;
};

using testsupport::pngBytes;

class TransferFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The host and the writable path are set before any storage path is asked for, because the
        // folders created below and the cache root further down are derived from them.
        host_ = std::make_shared<PathHost>(dir_.path() + "external/");
        HostBridge::setHost(host_);
        engine::FileUtils::getInstance()->setWritablePath(dir_.path() + "writable/");
        for (const char* folder : {Constants::FOLDER_FACEBOOK, Constants::FOLDER_CUSTOM, Constants::FOLDER_GIFT,
                                   Constants::FOLDER_TASK, Constants::FOLDER_FESTIVAL, Constants::FOLDER_COLLECTION,
                                   Constants::FOLDER_POST, Constants::FOLDER_PREDOWNLOAD})
            fs::create_directories(StoragePaths::folderPath(folder));
        store_ = devserver::AccountStore::open(":memory:");
        web_ = std::make_unique<devserver::WebServer>(*store_);
        // Port 0 lets the system pick a free port. The number is known only after the start, so
        // every address is built below this line.
        ASSERT_TRUE(web_->start("127.0.0.1", 0));
        base_ = "http://127.0.0.1:" + std::to_string(web_->port());
        ClientConfig config;
        config.pictureHost = base_;
        config.uploadUrl = base_ + "/icon/Upload.php";
        config.graphBase = base_ + "/graph/";
        ClientConfig::set(config);
        DownLoadManager::getInstance()->setCacheRoot(StoragePaths::getStorageRoot());
    }

    void TearDown() override {
        // Transfers end first, so no worker is still talking to a server that is being shut down.
        Transfers::stopAll();
        if (faults_) {
            // A stalled handler would otherwise hold its server thread for up to 20 seconds. It is
            // woken first, then stop() makes the listening call return, and only then can the join
            // finish.
            releaseStall();
            faults_->stop();
            faultThread_.join();
        }
        web_->stop();
        HostBridge::setHost(nullptr);
    }

    // One frame's deliveries, after waiting (bounded) for something to deliver.
    void frame() {
        // The wait covers download results only. Redirect and upload results are taken if they
        // have arrived, and otherwise by a later frame.
        DownLoadManager::getInstance()->waitForResults(1, std::chrono::milliseconds(20));
        DownLoadManager::getInstance()->handleResponseInGLThread();
        RedirectManager::getInstance()->handleResponseInGLThread();
        UploadManager::getInstance()->handleResponseInGLThread();
    }
    bool frameUntil(const std::function<bool()>& done, int budget = 500) {
        // The condition is tested before each frame, so one that already holds runs none, and
        // again on return, so the last frame counts. With 500 frames of at most 20 ms waiting
        // each, a condition that never holds gives up after about 10 seconds.
        for (int i = 0; i < budget && !done(); ++i) frame();
        return done();
    }
    // Frames until no download is under way for the path.
    bool settle(const std::string& path) {
        // True means the download is over, not that it worked; a failed one settles too.
        return frameUntil([&] { return !DownLoadManager::getInstance()->isFetching(path); });
    }

    std::string folder(const char* name) const { return StoragePaths::folderPath(name); }
    static void write(const std::string& path, const std::string& bytes) { testsupport::writeBytes(path, bytes); }
    static size_t filesIn(const std::string& dir) {
        size_t n = 0;
        // Leftover ".temp" files are counted as well, so a result of zero rules out partial
        // downloads.
        for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    // A guest with a live session: (user id, session id).
    std::pair<int64_t, int64_t> guest(const std::string& device) {
        const auto user = store_->findOrCreateGuest(device, 1000);
        return {user.id, store_->startSession(user.id)};
    }

    // A server of the test's own for what the reference server never does.
    void startFaultServer() {
        faults_ = std::make_unique<httplib::Server>();
        // The body is a whole picture, so the status alone has to make the client refuse it.
        faults_->Get("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(pngBytes(8, 8), "image/png");
        });
        faults_->Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        // The declared length matches the shortened body, so the transfer itself succeeds. The cut
        // falls inside the PNG's 12 byte end chunk, which only a check of the content can notice.
        faults_->Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            const std::string png = pngBytes(16, 16);
            res.set_content(png.substr(0, png.size() - 10), "image/png");
        });
        // A whole picture followed by 5 * 1,048,576 = 5,242,880 bytes of padding.
        faults_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string png = pngBytes(8, 8);
            res.set_content(png + std::string(5u << 20, 'x'), "image/png");
        });
        faults_->Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "image/png", [this](size_t offset, size_t, httplib::DataSink& sink) {
                // Four of the 1000 announced bytes are sent, so the client has a reply under way
                // when the data stops.
                if (offset == 0) {
                    sink.write("\x89PNG", 4);
                    return true;
                }
                // Nothing more until the test ends (bounded).
                std::unique_lock<std::mutex> lock(stallMutex_);
                stallCv_.wait_for(lock, std::chrono::seconds(20), [this] { return stallReleased_; });
                // Returning false makes the server drop the connection instead of completing the
                // reply.
                return false;
            });
        });
        faults_->Get(R"(/badgraph/([^/]+)/picture)", [](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.matches[1];
            res.set_redirect(id == "ftp1" ? "ftp://127.0.0.1/x.png" : "file:///etc/hostname", 302);
        });
        // Binding comes before the thread starts, so the port is known here and the address can be
        // built without waiting.
        const int port = faults_->bind_to_any_port("127.0.0.1");
        faultBase_ = "http://127.0.0.1:" + std::to_string(port);
        faultThread_ = std::thread([this] { faults_->listen_after_bind(); });
        for (int i = 0; i < 1000000 && !faults_->is_running(); ++i) std::this_thread::yield();
    }
    void releaseStall() {
        {
            // The flag changes under the mutex, so a handler cannot test it, find it false and
            // then miss the wake-up before it sleeps.
            std::lock_guard<std::mutex> lock(stallMutex_);
            stallReleased_ = true;
        }
        stallCv_.notify_all();
    }

    // Declared first and so destroyed last, after the store and the servers. For the same reason
    // web_ follows store_, which it was built on.
    testsupport::TempDir dir_{"vp-transfer"};
    std::shared_ptr<PathHost> host_;
    std::unique_ptr<devserver::AccountStore> store_;
    std::unique_ptr<devserver::WebServer> web_;
    std::string base_;
    std::unique_ptr<httplib::Server> faults_;
    std::thread faultThread_;
    std::string faultBase_;
    std::mutex stallMutex_;
    std::condition_variable stallCv_;
    bool stallReleased_ = false;
};

}  // namespace transfertest
