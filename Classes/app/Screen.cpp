/*
 * Turns a window size in pixels into the design-space metrics layouts use: one scale shared by
 * both axes, a design size stretched to the window's shape, and a 5 : 3 content band with equal
 * margins. The constructor computes everything; the static functions only store and hand out the
 * single instance.
 */
#include "app/Screen.h"

#include <algorithm>

#include "engine/Log.h"

namespace {

constexpr const char* kTag = "SCREEN";

// The content band keeps the design's 5 : 3 shape.
constexpr float kContentAspect = 1.6666666f;

std::unique_ptr<Screen>& current() {
    static std::unique_ptr<Screen> screen;
    return screen;
}

}  // namespace

Screen::Screen(float width, float height) : screenWidth_(width), screenHeight_(height) {
    if (width <= 0 || height <= 0) {
        // A window without a size yet: keep the design metrics rather than
        // dividing by zero.
        ENGINE_LOG_WARN(kTag, "window size %f x %f is not usable, using the design size", width,
                        height);
        return;
    }
    // The tighter axis sets the scale, so neither scaled side falls below the design: 1600 x 720
    // gives min(1.5, 2) = 1.5, hence about 1066.7 x 480.
    const float s = std::min(height / DESIGN_HEIGHT, width / DESIGN_WIDTH);
    scaledDesignWidth_ = width / s;
    scaledDesignHeight_ = height / s;
    fitScreenScaleX_ = scaledDesignWidth_ / DESIGN_WIDTH;
    fitScreenScaleY_ = scaledDesignHeight_ / DESIGN_HEIGHT;
    // A window taller than 5 : 3 leaves a margin: 800 x 600 gives (600 - 480) / 2 = 60. For 1600 x
    // 720 it is (480 - 640) / 2 = -80, so the band takes the full height.
    float margin = (scaledDesignHeight_ - scaledDesignWidth_ / kContentAspect) * 0.5f;
    if (margin > 0) {
        contentHeight_ = scaledDesignHeight_ - 2 * margin;
    } else {
        margin = 0;
        contentHeight_ = scaledDesignHeight_;
    }
    marginHeight_ = margin;
    contentHeightScale_ = contentHeight_ / DESIGN_HEIGHT;
}

Screen* Screen::init(float width, float height) {
    // Deletes the previous Screen, so a pointer obtained earlier must not be used after this call.
    current().reset(new Screen(width, height));
    const Screen& s = *current();
    ENGINE_LOG_INFO(kTag, "_realWidth = %f", static_cast<double>(s.screenWidth_));
    ENGINE_LOG_INFO(kTag, "_realHeight = %f", static_cast<double>(s.screenHeight_));
    ENGINE_LOG_INFO(kTag, "_scaledDesignWidth = %f", static_cast<double>(s.scaledDesignWidth_));
    ENGINE_LOG_INFO(kTag, "_scaledDesignHeight = %f", static_cast<double>(s.scaledDesignHeight_));
    ENGINE_LOG_INFO(kTag, "_fitScreenScaleX = %f", static_cast<double>(s.fitScreenScaleX_));
    ENGINE_LOG_INFO(kTag, "_fitScreenScaleY = %f", static_cast<double>(s.fitScreenScaleY_));
    ENGINE_LOG_INFO(kTag, "_marginHeight = %f", static_cast<double>(s.marginHeight_));
    ENGINE_LOG_INFO(kTag, "_contentHeight = %f", static_cast<double>(s.contentHeight_));
    ENGINE_LOG_INFO(kTag, "_contentHeightScale = %f", static_cast<double>(s.contentHeightScale_));
    return current().get();
}

Screen* Screen::getCurrentScreen() {
    if (!current()) {
        current().reset(new Screen(DESIGN_WIDTH, DESIGN_HEIGHT));
    }
    return current().get();
}
