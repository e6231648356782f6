// The SDL window in a real X display (a private Xvfb): resizing it and F11
// go through the window system and back as window events, and a click at a
// button's centre still reaches that button. Skipped where Xvfb is missing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "engine/window/FrontEnd.h"

using namespace engine;

namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = std::min(all.find(':', start), all.size());
        const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// An X server of our own, on a display number it picks itself (-displayfd).
class PrivateDisplay {
public:
    PrivateDisplay() {
        if (!onPath("Xvfb")) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        pid_ = pid;
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<PrivateDisplay>();
        if (display_->name().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
        ::setenv("DISPLAY", display_->name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        engine::testing::resetEngine();
        // The window keeps its size and place in the settings: not the user's.
        settingsDir_ = std::filesystem::temp_directory_path() / ("vp_window_" + std::to_string(::getpid()));
        std::filesystem::create_directories(settingsDir_);
        FileUtils::getInstance()->setWritablePath(settingsDir_.string() + "/");
        Settings::getInstance()->reload();

        front_ = engine::window::createWindow({800, 480, "test", false});
        ASSERT_NE(front_, nullptr);
        window_ = SDL_GetWindowFromID(1);
        ASSERT_NE(window_, nullptr);
        auto scene = Scene::create();
        std::vector<RefPtr<MenuItem>> items;
        for (const Vec2 at : kCentres) {
            auto item = MenuItem::create([this, at](Ref*) { hits.push_back(at); });
            item->setContentSize(Size(40, 30));
            item->setPosition(at);
            items.push_back(item);
        }
        auto menu = Menu::create(items);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        Director::getInstance()->runWithScene(scene);
        front_->step(1.f / 60);
    }
    void TearDown() override {
        front_.reset();
        if (!settingsDir_.empty()) std::filesystem::remove_all(settingsDir_);
        engine::testing::resetEngine();
    }

    // Frames until the window system's answer arrived (the frame has the
    // size), or about five seconds of waiting for its events.
    bool stepUntilFrameIs(int w, int h) {
        for (int i = 0; i < 500; ++i) {
            front_->step(1.f / 60);
            if (front_->width() == w && front_->height() == h) return true;
            SDL_WaitEventTimeout(nullptr, 10);
        }
        return false;
    }

    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // A click where the button's centre is in the window, as the window
    // system reports it; the letterbox is worked out by hand.
    void expectClicksLand(int w, int h, float scale, float barX, float barY) {
        for (const Vec2 at : kCentres) {
            hits.clear();
            SDL_Event e{};
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(barX + at.x * scale);
            e.button.y = static_cast<int>(h - (barY + at.y * scale));
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.state = SDL_PRESSED;
            push(e);
            e.type = SDL_MOUSEBUTTONUP;
            e.button.state = SDL_RELEASED;
            push(e);
            front_->step(1.f / 60);
            front_->step(1.f / 60);
            ASSERT_EQ(hits.size(), 1u) << w << "x" << h << " at " << at.x << "," << at.y;
            EXPECT_EQ(hits[0], at) << w << "x" << h;
        }
        EXPECT_EQ(front_->renderer().frame().width(), w);
        EXPECT_EQ(front_->renderer().frame().height(), h);
    }

    static constexpr Vec2 kCentres[3] = {{30, 20}, {400, 240}, {770, 460}};
    std::unique_ptr<PrivateDisplay> display_;
    std::filesystem::path settingsDir_;
    std::unique_ptr<engine::window::FrontEnd> front_;
    SDL_Window* window_ = nullptr;
    std::vector<Vec2> hits;
};

TEST_F(RealWindowTest, ResizesAndFullScreenKeepClicksOnTheirButtons) {
    expectClicksLand(800, 480, 1, 0, 0);

    struct Size2 {
        int w, h;
        float scale, barX, barY;
    };
    const Size2 sizes[] = {{1600, 960, 2, 0, 0}, {1000, 480, 1, 100, 0}, {800, 600, 1, 0, 60}};
    for (const Size2& s : sizes) {
        SDL_SetWindowSize(window_, s.w, s.h);
        ASSERT_TRUE(stepUntilFrameIs(s.w, s.h)) << s.w << "x" << s.h << ": now " << front_->width() << "x"
                                                << front_->height();
        expectClicksLand(s.w, s.h, s.scale, s.barX, s.barY);
    }

    // F11: the whole 1920 x 1080 screen, the 800 x 480 design at 2.25 in the middle.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.windowID = SDL_GetWindowID(window_);
    f11.key.state = SDL_PRESSED;
    f11.key.keysym.sym = SDLK_F11;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    push(f11);
    ASSERT_TRUE(stepUntilFrameIs(1920, 1080)) << "now " << front_->width() << "x" << front_->height();
    EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    expectClicksLand(1920, 1080, 2.25f, 60, 0);

    // F11 again: back to the window it was.
    push(f11);
    ASSERT_TRUE(stepUntilFrameIs(800, 600)) << "now " << front_->width() << "x" << front_->height();
    expectClicksLand(800, 600, 1, 0, 60);

    // The windowed size is what the next start opens at.
    front_.reset();
    Settings::getInstance()->reload();
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("window_width"), 800);
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("window_height"), 600);
}

}  // namespace
