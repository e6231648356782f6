// Window events become engine input (no display needed: events are built by
// hand), also in a resized, letterboxed frame.
#include "SdlInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"
#include "engine/TouchDispatcher.h"
#include "engine/testing/FrameStepper.h"
#include "engine/window/FrontEnd.h"

using namespace engine;
using engine::window::SdlInput;

namespace {

// Writes each touch down as "what id x,y", with the coordinates cut to whole numbers, so that a
// test can compare a whole sequence at once.
struct Recorder : TouchDelegate {
    std::vector<std::string> events;
    // The comma runs record() and then returns true, which claims the touch; the moves and the end
    // that follow are wanted here too.
    bool onTouchBegan(Touch* t) override { return record("began", t), true; }
    void onTouchMoved(Touch* t) override { record("moved", t); }
    void onTouchEnded(Touch* t) override { record("ended", t); }
    void onTouchCancelled(Touch* t) override { record("cancelled", t); }
    void record(const char* what, Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(t->getID()) + " " +
                         std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                         std::to_string(static_cast<int>(t->getLocation().y)));
    }
};

class BackLayer : public Layer {
public:
    ENGINE_CREATE_FUNC(BackLayer)
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// SDL_Event is a union, and motion and button events keep x and y in different places, so only the
// member that fits the type is filled. The rest stays zero, including the motion event's mask of
// held buttons, so a drag has to be recognised from the press before it.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y down, and not in points as
// for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    return e;
}

// A nonzero repeat marks a key press that the system repeats while the key is held.
SDL_Event key(SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        auto* d = Director::getInstance();
        d->setFrameSize(800, 480);
        scene_ = Scene::create();
        back_ = BackLayer::create();
        back_->setBackKeyEnabled(true);
        scene_->addChild(back_);
        d->runWithScene(scene_);
        // Lets the scene start running before the recorder is added and the events come in.
        engine::testing::runFrames(1);
        d->getTouchDispatcher()->addTargetedDelegate(&recorder_, 0, true);
    }
    // The dispatcher belongs to the Director, which outlives the fixture, and was given the
    // address of a member; it has to come out before the fixture is destroyed.
    void TearDown() override { Director::getInstance()->getTouchDispatcher()->removeDelegate(&recorder_); }

    // A window of 400 x 240 points showing an 800 x 480 pixel frame.
    SdlInput::Outcome feed(const SDL_Event& e) { return input_.handle(e, 400, 240, 800, 480); }

    SdlInput input_;
    Recorder recorder_;
    RefPtr<Scene> scene_;
    RefPtr<BackLayer> back_;
};

TEST_F(SdlInputTest, LeftMouseButtonIsOneTouchInDesignPoints) {
    feed(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: nothing
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_BUTTON_RIGHT));
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    feed(mouse(SDL_MOUSEMOTION, 150, 60));
    // The release is at (150, 200), which is pixel (300, 400) and, with y flipped, 480 - 400 = 80.
    feed(mouse(SDL_MOUSEBUTTONUP, 150, 200));
    engine::testing::runFrames(1);
    // Window points double into frame pixels, then y flips: (100, 60) -> (200, 360).
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{"began 0 200,360", "moved 0 300,360", "ended 0 300,80"}));
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwn) {
    // Touch ids are the finger id plus one, 7 becoming 8, which keeps 0 for the mouse. The
    // position (0.25, 0.75) is (200, 360) from the top and so (200, 120) in design points.
    feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 8, 0.25f, 0.75f));
    feed(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    engine::testing::runFrames(1);
    // The second finger is still down at the end, so lifting the first must end its own touch
    // only.
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"began 8 400,240", "began 9 200,120", "ended 8 400,240"}));
}

TEST_F(SdlInputTest, FocusLostCancelsTheMouseTouch) {
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed(lost);
    feed(mouse(SDL_MOUSEBUTTONUP, 100, 60));  // released outside: already over
    engine::testing::runFrames(1);
    // Exactly two, the press and its cancellation: the release that comes later must not add an
    // end to a touch that is already over.
    ASSERT_EQ(recorder_.events.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // coordinates open.
    EXPECT_EQ(recorder_.events[1].rfind("cancelled 0", 0), 0u);
}

// The outcome depends on what came before: a restore counts only after a minimise, and a repeated
// minimise or a later "shown" reports nothing. The caller therefore gets background and foreground
// as a pair.
TEST_F(SdlInputTest, MinimiseAndRestoreAreTheBackgroundAndTheForegroundOnce) {
    auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    using O = SdlInput::Outcome;
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_RESTORED)), O::None) << "an un-maximise is no foreground";
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_MINIMIZED)), O::EnteredBackground);
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_MINIMIZED)), O::None);
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_FOCUS_LOST)), O::None) << "focus alone does not pause";
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_RESTORED)), O::EnteredForeground);
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_SHOWN)), O::None);
    engine::testing::runFrames(1);
    // The press and one cancellation. The focus loss that follows the minimise finds no touch left
    // to cancel.
    ASSERT_EQ(recorder_.events.size(), 2u);
    EXPECT_EQ(recorder_.events[1].rfind("cancelled 0", 0), 0u) << "a held button does not outlive the minimise";
}

TEST_F(SdlInputTest, KeysGoToTheBackKeyAndTheFocusedEditBox) {
    feed(key(SDLK_ESCAPE));
    feed(key(SDLK_ESCAPE, 1));  // held down: one back key only
    feed(key(SDLK_AC_BACK));
    engine::testing::runFrames(1);
    // One for Escape and one for the Android back key; the repeated Escape does not count.
    EXPECT_EQ(back_->backs, 2);

    auto box = EditBox::create(Size(100, 30));
    scene_->addChild(box);
    box->beginEditing();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text buffer has a fixed size, so the write is bounded by it. The text mixes a Thai
    // letter of three bytes in UTF-8 with two of a single byte.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ก1x");
    feed(text);
    feed(key(SDLK_BACKSPACE));
    // Backspace takes the last character, x, and must leave the bytes of the Thai letter whole.
    EXPECT_EQ(box->getText(), "ก1");
    feed(key(SDLK_RETURN));
    EXPECT_FALSE(box->isEditing());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(feed(quit), SdlInput::Outcome::Quit);
}

}  // namespace

namespace {

// Three small buttons near the edges and in the middle of the 800 x 480 design.
class ResizedWindowTest : public ::testing::Test {
protected:
    // Runs the whole chain without a window: a headless front end, a scene with a menu, and one
    // step so that the scene is running before the first click.
    void SetUp() override {
        engine::testing::resetEngine();
        front_ = engine::window::createHeadless({800, 480, "test", true});
        scene_ = Scene::create();
        std::vector<RefPtr<MenuItem>> items;
        for (const Vec2 at : kCentres) {
            // Each item reports its own centre, so a test sees which button was hit and not only
            // that one was.
            auto item = MenuItem::create([this, at](Ref*) { hits.push_back(at); });
            // At 40 x 30 a click may be off by at most 20 points across and 15 up or down. A
            // letterbox bar of 100 or 60 left out of the sum would miss the button.
            item->setContentSize(Size(40, 30));
            item->setPosition(at);
            items.push_back(item);
        }
        auto menu = Menu::create(items);
        // With the menu at the origin, the items' positions are design coordinates.
        menu->setPosition(0, 0);
        scene_->addChild(menu);
        Director::getInstance()->runWithScene(scene_);
        front_->step(1.f / 60);
    }

    static constexpr Vec2 kCentres[3] = {{30, 20}, {400, 240}, {770, 460}};
    std::unique_ptr<engine::window::FrontEnd> front_;
    RefPtr<Scene> scene_;
    std::vector<Vec2> hits;
};

TEST_F(ResizedWindowTest, ClicksAtAButtonsCentreReachItAfterAResize) {
    struct Case {
        int w, h;
        float scale, barX, barY;  // the letterbox, worked out by hand
    };
    // The scale is the smaller of w / 800 and h / 480, and a bar is half of what is left over:
    // 1000 x 480 stays at scale 1 with (1000 - 800) / 2 = 100 at each side, and 800 x 600 gets
    // (600 - 480) / 2 = 60 above and below.
    const Case cases[] = {{800, 480, 1, 0, 0}, {1600, 960, 2, 0, 0}, {1000, 480, 1, 100, 0}, {800, 600, 1, 0, 60}};
    for (const Case& c : cases) {
        front_->resize(c.w, c.h);
        // One step after the resize, so that the new size has been drawn before a click is mapped
        // through it.
        front_->step(1.f / 60);
        SdlInput input;
        for (const Vec2 at : kCentres) {
            hits.clear();
            const int px = static_cast<int>(c.barX + at.x * c.scale);
            // Mouse positions count down from the top, hence the subtraction from the height. In
            // the 800 x 600 window the button at (30, 20) is clicked at y = 600 - (60 + 20) = 520.
            const int py = static_cast<int>(c.h - (c.barY + at.y * c.scale));
            // Window and frame have the same size here, so a window point is one pixel; only the
            // letterbox is under test.
            input.handle(mouse(SDL_MOUSEBUTTONDOWN, px, py), c.w, c.h, c.w, c.h);
            input.handle(mouse(SDL_MOUSEBUTTONUP, px, py), c.w, c.h, c.w, c.h);
            front_->step(1.f / 60);
            // Exactly one hit, so a click that sets off two buttons fails as well. It is an
            // assertion because hits[0] is read next.
            ASSERT_EQ(hits.size(), 1u) << c.w << "x" << c.h << " at " << at.x << "," << at.y;
            EXPECT_EQ(hits[0].x, at.x);
            EXPECT_EQ(hits[0].y, at.y);
        }
        // The frame is the window, with the design letterboxed inside it.
        EXPECT_EQ(front_->renderer().frame().width(), c.w);
        EXPECT_EQ(front_->renderer().frame().height(), c.h);
    }
}

// The size is also a whole multiple of 5 x 3. Four fifths of 2560 x 1400 is 2048 x 1120; the
// height limits it, 1120 / 3 gives 373 whole steps, and so 1865 x 1119. For 1024 x 768 the width
// limits it: 819 / 5 gives 163 steps and 815 x 489.
TEST(WindowSize, FirstWindowIsTheLargest5By3InsideFourFifthsOfTheDisplay) {
    using engine::window::initialWindowSize;
    using engine::window::WindowSize;
    EXPECT_EQ(initialWindowSize(1920, 1080), (WindowSize{1440, 864}));
    EXPECT_EQ(initialWindowSize(2560, 1400), (WindowSize{1865, 1119}));
    EXPECT_EQ(initialWindowSize(1024, 768), (WindowSize{815, 489}));
    EXPECT_EQ(initialWindowSize(900, 600), (WindowSize{800, 480})) << "never below the design size";
    EXPECT_EQ(initialWindowSize(3840, 2160), (WindowSize{2880, 1728}));
}

}  // namespace
