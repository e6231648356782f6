/*
 * Draws and animates the moving parts of the slot dialog, as nodes that a create function builds
 * and update(dt) moves on frame by frame. The lever, the coin rain and the odometer reach the rest
 * of the dialog only through stored callbacks. Sprites and labels are held as raw pointers, which
 * stay valid because the nodes are children of the part that uses them. The rain and the win
 * display are scheduled only while they run; the lever, the odometer and the lights are scheduled
 * from creation on.
 */
#include "minigames/slot/SlotParts.h"

#include <algorithm>
#include <cmath>

#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
namespace tex = TextureConstants::single_imgs::jackpot;
constexpr float kKnobSize = 44;
constexpr float kStickHeight = 150;
}  // namespace

void setTreePaused(engine::Node* node, bool paused) {
    if (!node) return;
    if (paused)
        node->pause();
    else
        node->resume();
    for (const auto& child : node->getChildren()) setTreePaused(child.get(), paused);
}

// --- lever -----------------------------------------------------------------------

engine::RefPtr<SlotLever> SlotLever::create(Callbacks callbacks) {
    auto lever = engine::adoptRef(new SlotLever());
    if (!lever->initLever(std::move(callbacks))) return nullptr;
    return lever;
}

bool SlotLever::initLever(Callbacks callbacks) {
    if (!init()) return false;
    cb_ = std::move(callbacks);
    setUITouchEnabled(true);
    setContentSize(engine::Size(kKnobSize, TRAVEL + kKnobSize));
    auto stick = engine::Sprite::create(tex::LEVER_STICK, engine::Size(12, kStickHeight));
    stick->setAnchorPoint(engine::Vec2(0.5f, 0));
    stick->setPosition(kKnobSize / 2, 0);
    stick_ = stick.get();
    addChild(stick);
    auto knob = engine::Sprite::create(std::string(tex::LEVER_BALL_PREFIX) + "1.png", engine::Size(kKnobSize, kKnobSize));
    knob_ = knob.get();
    addChild(knob, 1);
    setKnobY(0);
    scheduleUpdate();
    return true;
}

void SlotLever::setBallColour(int machineIndex) {
    knob_->setTexture(std::string(tex::LEVER_BALL_PREFIX) + std::to_string(std::clamp(machineIndex, 0, 2) + 1) + ".png");
}

// y is the offset from the top position, clamped to 0 down to -140, so callers may overshoot. The
// stick's scale is 1 at 0, 0.5 at -35 and stays at 0.05 from -66.5 down.
void SlotLever::setKnobY(float y) {
    knobY_ = std::clamp(y, -TRAVEL, 0.0f);
    const float top = TRAVEL + kKnobSize / 2;
    knob_->setPosition(kKnobSize / 2, top + knobY_);
    // The stick shrinks with the knob (it turns towards the viewer).
    stick_->setScaleY(std::max(0.05f, (TRAVEL / 2 + knobY_) / (TRAVEL / 2)));
}

// Starts from wherever the knob stands. The touch stays off until update finds the lever idle with
// no spin running.
void SlotLever::autoPull() {
    mode_ = Mode::Pulling;
    v_ = PULL_SPEED;
    a_ = PULL_ACC;
    touchOn_ = false;
}

void SlotLever::startReturn() {
    mode_ = Mode::Returning;
    v_ = RETURN_SPEED;
    a_ = RETURN_ACC;
}

bool SlotLever::onTouchBegan(engine::Touch* touch) {
    if (!touchOn_ || mode_ != Mode::Idle || (cb_.spinRunning && cb_.spinRunning())) return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!knob_->getBoundingBox().containsPoint(p)) return false;
    mode_ = Mode::Dragging;
    // Both starts are kept so that the knob moves by the finger's travel and doesn't jump to it:
    // caught at 170 and dragged to 110, it goes from 0 to -60, still short of the pivot at -70.
    dragStartY_ = p.y;
    dragStartKnob_ = knobY_;
    touchOn_ = false;
    if (cb_.pullStarted) cb_.pullStarted();
    return true;
}

void SlotLever::onTouchMoved(engine::Touch* touch) {
    if (mode_ != Mode::Dragging) return;
    setKnobY(dragStartKnob_ + convertToNodeSpace(touch->getLocation()).y - dragStartY_);
}

void SlotLever::onTouchEnded(engine::Touch* touch) {
    if (mode_ != Mode::Dragging) return;
    onTouchMoved(touch);
    const bool past = knobY_ <= PIVOT;
    // The return is under way before a callback runs, so it can't overwrite what the callback does
    // to the lever. keep holds the lever alive should the callback drop its last other reference.
    startReturn();
    engine::RefPtr<SlotLever> keep(this);
    if (past) {
        if (cb_.triggered) cb_.triggered();
    } else if (cb_.released) {
        cb_.released();
    }
}

void SlotLever::onTouchCancelled(engine::Touch*) {
    if (mode_ != Mode::Dragging) return;
    startReturn();
    if (cb_.released) cb_.released();
}

void SlotLever::update(float dt) {
    switch (mode_) {
        case Mode::Idle:
            // Polled on each idle frame: the touch comes back once no spin is running, so
            // setLeverTouchEnabled(false) holds only until then.
            if (!touchOn_ && !(cb_.spinRunning && cb_.spinRunning())) touchOn_ = true;
            return;
        case Mode::Dragging:
            return;
        case Mode::Pulling:
            // Downward speeds are negative, so adding a_ slows the pull, but never below 100 units
            // a second. With dt 0.016 the first frame gives -995.2, about 16 units.
            v_ = std::min(v_ + a_ * dt, -MIN_DOWN_SPEED);
            setKnobY(knobY_ + v_ * dt);
            if (knobY_ <= -TRAVEL) {
                startReturn();
                engine::RefPtr<SlotLever> keep(this);
                if (cb_.triggered) cb_.triggered();
            }
            return;
        case Mode::Returning:
            v_ = std::max(v_ + a_ * dt, MIN_UP_SPEED);
            setKnobY(knobY_ + v_ * dt);
            if (knobY_ >= 0) mode_ = Mode::Idle;
            return;
    }
}

// --- coin rain -----------------------------------------------------------------------

engine::RefPtr<SlotDropChipAnimation> SlotDropChipAnimation::create(engine::Size area, std::function<void()> ended) {
    auto rain = engine::adoptRef(new SlotDropChipAnimation());
    if (!rain->init()) return nullptr;
    rain->setContentSize(area);
    rain->ended_ = std::move(ended);
    return rain;
}

float SlotDropChipAnimation::durationFor(int type) {
    // A zero duration makes update end the rain on its first call, without a coin.
    if (type < 0) return 0;
    if (type == 0) return 5;
    return static_cast<float>((9 - type) / 9) + 0.8f;
}

void SlotDropChipAnimation::start(int type, int machineIndex) {
    stopRain();
    duration_ = durationFor(type);
    machine_ = std::clamp(machineIndex, 0, 2);
    elapsed_ = addAcc_ = 0;
    added_ = 0;
    raining_ = true;
    scheduleUpdate();
}

void SlotDropChipAnimation::stopRain() {
    for (Coin& c : coins_) c.sprite->removeFromParent();
    coins_.clear();
    raining_ = false;
    unscheduleUpdate();
}

void SlotDropChipAnimation::addCoin() {
    const int n = static_cast<int>(rng_() % 3) + machine_ + 1;
    auto sprite = engine::Sprite::create(std::string(tex::SLOTCHIP_0) + std::to_string(n) + ".png", engine::Size(40, 40));
    const engine::Size area = getContentSize();
    sprite->setPosition(static_cast<float>(rng_() % static_cast<unsigned>(std::max(1.0f, area.width))), area.height + 20);
    sprite->setRotation(45 + static_cast<float>(rng_() % 91));
    coins_.push_back({sprite.get(), 100.0f * (4 - static_cast<int>(rng_() % 9)), 0});
    addChild(sprite);
    ++added_;
}

void SlotDropChipAnimation::update(float dt) {
    if (!raining_) return;
    elapsed_ += dt;
    if (elapsed_ <= duration_) {
        addAcc_ += dt;
        // Coins depend on time, not on frames: a frame of 0.025 adds two and carries 0.005 over to
        // the next.
        while (addAcc_ >= ADD_CHIP_FREQUENCY) {
            addAcc_ -= ADD_CHIP_FREQUENCY;
            addCoin();
        }
    }
    for (auto it = coins_.begin(); it != coins_.end();) {
        engine::Sprite* s = it->sprite;
        s->setPositionY(s->getPositionY() - DROP_SPEED * dt);
        // addCoin gives rates from -400 to 400 in steps of 100. 360 is added per frame until the
        // rate is above 360, so -400 becomes -40, 320, then 680, and each coin settles between 400
        // and 720 degrees a second.
        if (it->flipRate <= 360) it->flipRate += 360;
        it->phase += it->flipRate * dt;
        s->setScaleX(std::cos(it->phase * 3.14159265f / 180));
        if (s->getPositionY() < -40) {
            s->removeFromParent();
            it = coins_.erase(it);
        } else {
            ++it;
        }
    }
    if ((added_ > 0 && coins_.empty() && elapsed_ > duration_) || (duration_ <= 0)) {
        // Switched off before the callback, so that ended_ can call start again; unscheduling
        // afterwards would stop the new rain.
        raining_ = false;
        unscheduleUpdate();
        engine::RefPtr<SlotDropChipAnimation> keep(this);
        if (ended_) ended_();
    }
}

// --- odometer ------------------------------------------------------------------------

engine::RefPtr<SlotJackNumsNode> SlotJackNumsNode::create() {
    auto node = engine::adoptRef(new SlotJackNumsNode());
    if (!node->initNums()) return nullptr;
    return node;
}

bool SlotJackNumsNode::initNums() {
    if (!init()) return false;
    setContentSize(engine::Size(DIGITS * DIGIT_WIDTH, DIGIT_HEIGHT));
    setClipsToBounds(true);
    for (int i = 0; i < DIGITS; ++i) {
        auto oldLabel = engine::Label::create("0", "", 24);
        auto newLabel = engine::Label::create("0", "", 24);
        oldLabel->setColor(engine::Color3B(255, 230, 120));
        newLabel->setColor(engine::Color3B(255, 230, 120));
        digits_.push_back({oldLabel.get(), newLabel.get(), false});
        addChild(oldLabel);
        addChild(newLabel);
    }
    setNum(0);
    scheduleUpdate();
    return true;
}

// Reads the digits a slide leads to and skips hidden leading places. Going from 100 to 99 it gives
// 099 until the slide ends, as the first place is still visible.
std::string SlotJackNumsNode::getShownText() const {
    std::string out;
    for (const Digit& d : digits_)
        if (d.oldLabel->isVisible()) out += d.moving ? d.newLabel->getString() : d.oldLabel->getString();
    return out;
}

namespace {
// Right-aligns in 11 places, so 1234 gets seven spaces in front and two values can be compared
// place by place. The clamp keeps the unsigned subtraction from wrapping.
std::string padded(int64_t v) {
    std::string s = std::to_string(std::clamp<int64_t>(v, 0, SlotJackNumsNode::MAX_SHOWN));
    return std::string(static_cast<size_t>(SlotJackNumsNode::DIGITS) - s.size(), ' ') + s;
}
}  // namespace

// During a slide offset runs from 0 to 30: the old digit rises from the middle while the new one
// follows 30 below and reaches the middle at the end.
void SlotJackNumsNode::layoutDigits(float offset) {
    for (size_t i = 0; i < digits_.size(); ++i) {
        const float x = DIGIT_WIDTH * (static_cast<float>(i) + 0.5f);
        Digit& d = digits_[i];
        d.oldLabel->setPosition(x, DIGIT_HEIGHT / 2 + (d.moving ? offset : 0));
        d.newLabel->setPosition(x, DIGIT_HEIGHT / 2 + (d.moving ? offset - DIGIT_HEIGHT : -DIGIT_HEIGHT));
        d.newLabel->setVisible(d.moving);
    }
}

void SlotJackNumsNode::setNum(int64_t value) {
    queue_.clear();
    moving_ = false;
    shown_ = std::clamp<int64_t>(value, 0, MAX_SHOWN);
    const std::string text = padded(shown_);
    for (size_t i = 0; i < digits_.size(); ++i) {
        digits_[i].moving = false;
        digits_[i].oldLabel->setString(std::string(1, text[i] == ' ' ? '0' : text[i]));
        digits_[i].oldLabel->setVisible(text[i] != ' ');
    }
    layoutDigits(0);
}

void SlotJackNumsNode::queueNum(int64_t value) { queue_.push_back(std::clamp<int64_t>(value, 0, MAX_SHOWN)); }

void SlotJackNumsNode::startChange(int64_t from, int64_t to) {
    const std::string a = padded(from), b = padded(to);
    bool any = false;
    for (size_t i = 0; i < digits_.size(); ++i) {
        Digit& d = digits_[i];
        d.moving = a[i] != b[i];
        if (!d.moving) continue;
        any = true;
        // A digit the new value has in front of the old one slides in from 0.
        d.oldLabel->setString(std::string(1, a[i] == ' ' ? '0' : a[i]));
        d.oldLabel->setVisible(true);
        d.newLabel->setString(std::string(1, b[i] == ' ' ? '0' : b[i]));
    }
    // Already the target while the digits still slide: update reads it to finish them, and
    // getShownNum runs ahead of the picture.
    shown_ = to;
    offset_ = 0;
    moving_ = any;
    layoutDigits(0);
}

void SlotJackNumsNode::update(float dt) {
    if (moving_) {
        offset_ += MOVE_SPEED * dt;
        // A slide takes 30 / 40 = 0.75 seconds. At its end the old labels take over the new digits
        // and go back to the middle, so the next slide starts from the same layout.
        if (offset_ >= DIGIT_HEIGHT) {
            const std::string text = padded(shown_);
            for (size_t i = 0; i < digits_.size(); ++i) {
                digits_[i].moving = false;
                digits_[i].oldLabel->setString(std::string(1, text[i] == ' ' ? '0' : text[i]));
                digits_[i].oldLabel->setVisible(text[i] != ' ');
            }
            moving_ = false;
            layoutDigits(0);
        } else {
            layoutDigits(offset_);
        }
        return;
    }
    if (!queue_.empty()) {
        const int64_t next = queue_.front();
        queue_.pop_front();
        startChange(shown_, next);
        return;
    }
    // With nothing queued the odometer adds 1 by itself, about every 0.75 seconds, and stops at
    // MAX_SHOWN. Only these steps reach onTick_, with shown_ already raised.
    if (shown_ < MAX_SHOWN) {
        startChange(shown_, shown_ + 1);
        if (onTick_) onTick_(shown_);
    }
}

// --- win display -------------------------------------------------------------------------

engine::RefPtr<SlotWinNumsNode> SlotWinNumsNode::create() {
    auto node = engine::adoptRef(new SlotWinNumsNode());
    if (!node->init()) return nullptr;
    auto label = engine::Label::create("$0", "", 24);
    label->setColor(engine::Color3B(255, 240, 160));
    node->label_ = label.get();
    node->addChild(label);
    return node;
}

void SlotWinNumsNode::setNum(int64_t value) {
    // A negative t_ means no count is running, so this also cuts short one in progress.
    t_ = -1;
    unscheduleUpdate();
    to_ = value;
    label_->setString(value == 0 ? "$0" : PokerUtil::getChipStr(value));
}

void SlotWinNumsNode::countTo(int64_t value) {
    if (value <= 0) {
        setNum(0);
        return;
    }
    from_ = 0;
    to_ = value;
    t_ = 0;
    scheduleUpdate();
}

void SlotWinNumsNode::update(float dt) {
    if (t_ < 0) return;
    t_ += dt;
    // The end goes through setNum for the exact amount. Until then the share is linear: 5000 shows
    // as 1250 after 0.25 seconds, worked out in double because float loses digits in large
    // amounts.
    if (t_ >= COUNT_SECONDS) {
        setNum(to_);
        return;
    }
    label_->setString(PokerUtil::getChipStr(from_ + static_cast<int64_t>(static_cast<double>(to_ - from_) * t_ / COUNT_SECONDS)));
}

// --- lights ---------------------------------------------------------------------------------

engine::RefPtr<SlotLightShine> SlotLightShine::create(const std::string& frame1, const std::string& frame2,
                                                      engine::Size size) {
    auto node = engine::adoptRef(new SlotLightShine());
    if (!node->init()) return nullptr;
    auto one = engine::Sprite::create(frame1, size);
    auto two = engine::Sprite::create(frame2, size);
    node->one_ = one.get();
    node->two_ = two.get();
    two->setVisible(false);
    node->addChild(one);
    node->addChild(two);
    node->scheduleUpdate();
    return node;
}

void SlotLightShine::update(float dt) {
    t_ += dt;
    // Frame 1 shows for the first 0.4 seconds and frame 2 up to 0.8; then the time starts at 0
    // again, dropping any overshoot.
    if (t_ >= 2 * INTERVAL) t_ = 0;
    frame_ = t_ >= INTERVAL ? 2 : 1;
    one_->setVisible(frame_ == 1);
    two_->setVisible(frame_ == 2);
}
