#pragma once
// Drives the director frame by frame for tests and headless runs. Time is
// stepped in whole microseconds, so advance(0.5) covers exactly 500000 us.
#include <cmath>
#include <cstdint>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"

namespace engine::testing {

// Runs n frames of dt seconds each.
inline void runFrames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
}

// Runs frames of dt until `seconds` have passed; the last frame is shorter
// when dt does not divide the time.
inline void advance(float seconds, float dt = 1.0f / 60) {
    int64_t left = std::llround(static_cast<double>(seconds) * 1e6);
    const int64_t stepUs = std::llround(static_cast<double>(dt) * 1e6);
    if (stepUs <= 0) return;
    while (left > 0) {
        const int64_t us = left < stepUs ? left : stepUs;
        Director::getInstance()->mainLoopMicros(us);
        left -= us;
    }
}

// Back to a fresh engine within one process: director, scheduler, actions,
// touches, notifications and texture sizes.
inline void resetEngine() {
    Director::getInstance()->reset();
    NotificationCenter::getInstance()->removeAll();
    TextureCache::getInstance()->reset();
}

}  // namespace engine::testing
