/*
 * Runs the special offer as a small state machine: 0 none, 1 offered, 2 running. setSpecialOffer
 * stores the offer, startSpecialOffer asks the server, and the answer moves the status to 2 or
 * back to 0. The scheduled update then measures the time left on the device clock and ends the
 * offer when none remains.
 */
#include "rewards/SpecialOfferManager.h"

#include "common/CurrentTimeMillis.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"
#include "rewards/RewardModel.h"

namespace {
constexpr const char* kTag = "OFFER";
}

SpecialOfferManager* SpecialOfferManager::getInstance() {
    static SpecialOfferManager* instance = [] {
        auto* m = new SpecialOfferManager();
        m->retain();
        return m;
    }();
    return instance;
}

SpecialOfferManager::SpecialOfferManager() : random_(CurrentTimeMillis::get()) {}

int32_t SpecialOfferManager::nextInt(int32_t bound) {
    // The generator's bounded draw: rejects the top values so every result is equally likely.
    int32_t r = random_.next(31);
    const int32_t m = bound - 1;
    for (int32_t u = r; u - (r = u % bound) + m < 0; u = random_.next(31)) {
    }
    return r;
}

void SpecialOfferManager::setSpecialOffer(int status, int durationSeconds) {
    status_ = status;
    duration_ = durationSeconds;
    // Repeated calls must not schedule a second update; the existing one stays until reset, idling
    // unless the status is 2.
    if (!updating_) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(
            [this](float dt) { update(dt); }, this, 0, false);
        updating_ = true;
    }
}

void SpecialOfferManager::randomSpecialOffer() {
    if (status_ != 1) return;
    if (nextInt(3) != 0) return;
    engine::NotificationCenter::getInstance()->postNotification(Messages::SPECIAL_OFFER_START);
}

void SpecialOfferManager::startSpecialOffer() {
    if (status_ != 1 || asking_) return;
    asking_ = true;
    RewardModel::getInstance()->showSpecialOffer();
}

void SpecialOfferManager::showSuperOfferAnswered(int code) {
    asking_ = false;
    // An answer that arrives after reset finds the status at 0 and is ignored.
    if (status_ != 1) return;
    if (code != 0) {
        ENGINE_LOG_INFO(kTag, "offer refused (%d)", code);
        status_ = 0;
        return;
    }
    status_ = 2;
    startTime_ = CurrentTimeMillis::get();
    lastElapsed_ = 0;
    if (onRunning) onRunning();
}

void SpecialOfferManager::showSuperOfferFailed() { asking_ = false; }

int64_t SpecialOfferManager::getRemainingMillis() {
    const int64_t elapsed = CurrentTimeMillis::get() - startTime_;
    lastElapsed_ = elapsed;
    const int64_t left = int64_t{duration_} * 1000 - elapsed;
    return left > 0 ? left : 0;
}

void SpecialOfferManager::onResume() {
    if (status_ != 2) return;
    // lastElapsed_ dates from the last time check, so a smaller value now means the clock went
    // back. A start time of 0 makes the whole clock reading count as elapsed, and the next update
    // finds no time left.
    if (CurrentTimeMillis::get() - startTime_ < lastElapsed_) startTime_ = 0;
}

void SpecialOfferManager::update(float) {
    if (status_ != 2) return;
    if (getRemainingMillis() > 0) return;
    // Cleared before posting so that observers see the offer ended and later frames do not post
    // again.
    status_ = 0;
    engine::NotificationCenter::getInstance()->postNotification(Messages::SPECIAL_OFFER_OVER);
}

void SpecialOfferManager::reset() {
    status_ = 0;
    duration_ = 0;
    startTime_ = 0;
    lastElapsed_ = 0;
    asking_ = false;
    if (updating_) {
        engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        updating_ = false;
    }
}
