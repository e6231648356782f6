#pragma once
// What the headless screenshot tools share: their options (--dir DIR and
// --scale S), the output and data folders, a signed-in client to draw, and a
// writer that draws the running scene into DIR/<name>.png and prints the
// PNG's path.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/RUtils.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "lobby/DeskConfigManager.h"
#include "engine/testing/FrameStepper.h"
#include "storage/LocalDataManager.h"

namespace shot {

struct Options {
    std::string dir;
    float scale = 1.f;
};

// --dir DIR (or --out DIR) and --scale S; false on anything else or a scale outside (0, 8].
inline bool parseOptions(int argc, char** argv, const std::string& defaultDir, Options& out) {
    out.dir = defaultDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--dir" || a == "--out") && i + 1 < argc) out.dir = argv[++i];
        else if (a == "--scale" && i + 1 < argc) out.scale = std::strtof(argv[++i], nullptr);
        else return false;
    }
    return out.scale > 0.f && out.scale <= 8.f;
}

// Makes the output folder and its data/ folder (the tool's writable path); returns the latter.
inline std::string prepareFolders(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string data = (std::filesystem::path(dir) / "data/").string();
    std::filesystem::create_directories(data, ec);
    return data;
}

// The renderer's hooks, the stored settings in `dataDir`, the string table and
// a signed-in user record, as the client has them after sign-in.
inline User* prepareClient(const std::string& dataDir) {
    engine::render::installEngineHooks();
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::Settings::getInstance()->reload();
    LocalDataManager::getInstance()->commonDataInit();
    RUtils::getInstance()->init();
    UserModel::getInstance()->initUser();
    User* user = UserModel::getInstance()->getUser();
    user->userLoginSuccess(7004, 1);
    return user;
}

// The player every screenshot shows: a Thai name, avatar 3 and 1,234,567 chips.
inline User* preparePlayer(const std::string& dataDir) {
    User* user = prepareClient(dataDir);
    user->setUserInfoBase("สมศักดิ์ ใจดี", "3");
    user->setUserMoney(1'234'567);
    return user;
}

// The desk configurations reset to the first stake alone (400 to 4,000).
inline void addFirstStakeDesk() {
    DeskConfigManager::getInstance()->init();
    DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(10001, 400, 4000, 0.f, 0));
}

// `settleSeconds` of frames run before each shot, for tools that open a
// dialog and shoot at once (its show animation has to end first).
class Shooter {
public:
    Shooter(std::string tool, std::string dir, float scale, float settleSeconds = 0.f)
        : tool_(std::move(tool)), dir_(std::move(dir)), settleSeconds_(settleSeconds) {
        renderer_.setViewport(engine::render::Viewport{static_cast<int>(800 * scale), static_cast<int>(480 * scale),
                                                       scale, scale, 0.f, 0.f});
    }
    bool shoot(engine::Scene& scene, const std::string& name) {
        if (settleSeconds_ > 0.f) engine::testing::advance(settleSeconds_);
        renderer_.render(scene);
        const std::string path = (std::filesystem::path(dir_) / (name + ".png")).string();
        if (!renderer_.writePng(path)) {
            std::fprintf(stderr, "%s: could not write %s\n", tool_.c_str(), path.c_str());
            return false;
        }
        std::error_code ec;
        const auto abs = std::filesystem::absolute(path, ec);
        std::printf("%s\n", ec ? path.c_str() : abs.string().c_str());
        return true;
    }

private:
    std::string tool_;
    std::string dir_;
    float settleSeconds_ = 0.f;
    engine::render::Renderer renderer_;
};

}  // namespace shot
