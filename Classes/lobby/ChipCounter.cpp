/*
 * Shows a chip amount in a label and animates changes. countTo stores the start, target and clock,
 * then update moves the number each frame until the time is up. show is the one place that writes
 * both shown_ and the label text, so they cannot drift apart.
 */
#include "lobby/ChipCounter.h"

#include "common/PokerUtil.h"
#include "engine/Label.h"

engine::RefPtr<ChipCounter> ChipCounter::create(float fontSize) {
    auto counter = engine::adoptRef(new ChipCounter());
    if (!counter->initCounter(fontSize)) return nullptr;
    return counter;
}

bool ChipCounter::initCounter(float fontSize) {
    if (!init()) return false;
    auto label = engine::Label::create("", "", fontSize);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label_ = label.get();
    addChild(label);
    show(0);
    scheduleUpdate();
    return true;
}

void ChipCounter::show(int64_t chips) {
    shown_ = chips;
    label_->setString(PokerUtil::getChipStr(chips));
}

void ChipCounter::setChipNum(int64_t chips) {
    counting_ = false;
    target_ = chips;
    show(chips);
}

void ChipCounter::countTo(int64_t target) {
    // Starts from the number on screen, so a new target given in mid-count carries on without a
    // jump.
    from_ = shown_;
    target_ = target;
    elapsed_ = 0;
    counting_ = from_ != target;
    if (!counting_) show(target);
}

void ChipCounter::update(float dt) {
    if (!counting_) return;
    elapsed_ += dt;
    if (elapsed_ >= COUNT_UP_SECONDS) {
        counting_ = false;
        show(target_);
        return;
    }
    const double f = static_cast<double>(elapsed_) / COUNT_UP_SECONDS;
    // From 1000 to 4000 after 0.6 s, f is 0.5 and 2500 is shown; a lower target gives a negative
    // difference and counts down.
    show(from_ + static_cast<int64_t>(static_cast<double>(target_ - from_) * f));
}
