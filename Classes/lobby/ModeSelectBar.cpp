/*
 * Draws a two-sided switch and remembers which side is selected. Both setters store the side and
 * call apply(), which brings backgrounds and label colours in line. The bar handles no touches and
 * notifies nobody: its owner calls the setters.
 */
#include "lobby/ModeSelectBar.h"

#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {
namespace hall = TextureConstants::single_imgs::hall;
const engine::Color3B kOn(255, 255, 255);
const engine::Color3B kOff(150, 140, 120);
}  // namespace

engine::RefPtr<ModeSelectBar> ModeSelectBar::createModeSelectBar(const std::string& left, const std::string& right) {
    auto bar = engine::adoptRef(new ModeSelectBar());
    if (!bar->initBar(left, right)) return nullptr;
    return bar;
}

bool ModeSelectBar::initBar(const std::string& left, const std::string& right) {
    if (!init()) return false;
    const engine::Size size(WIDTH, HEIGHT);
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Both backgrounds span the whole bar at the same spot, so exactly one may be visible at a
    // time.
    auto makeBg = [&](const char* name) {
        auto bg = engine::Sprite::create(name);
        bg->setContentSize(size);
        bg->setPosition(WIDTH / 2, HEIGHT / 2);
        addChild(bg, 0);
        return bg.get();
    };
    leftBg_ = makeBg(hall::MODE_BAR_LEFT);
    rightBg_ = makeBg(hall::MODE_BAR_RIGHT);
    auto makeLabel = [&](const std::string& text, float x) {
        auto label = engine::Label::create(text, "", 18);
        label->setPosition(x, HEIGHT / 2);
        addChild(label, 1);
        return label.get();
    };
    // The labels sit at the middle of each half: 50 and 150 of 200.
    leftLabel_ = makeLabel(left, WIDTH / 4);
    rightLabel_ = makeLabel(right, WIDTH * 3 / 4);
    // Has to come last, since apply() uses all four child pointers.
    apply();
    return true;
}

void ModeSelectBar::leftSelected() {
    left_ = true;
    apply();
}

void ModeSelectBar::rightSelected() {
    left_ = false;
    apply();
}

void ModeSelectBar::apply() {
    leftBg_->setVisible(left_);
    rightBg_->setVisible(!left_);
    leftLabel_->setColor(left_ ? kOn : kOff);
    rightLabel_->setColor(left_ ? kOff : kOn);
}
