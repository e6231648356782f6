#pragma once
// The display metrics every layer lays itself out with: an 800 x 480 design
// scaled to fit the window, stretched along the axis where the window is
// relatively longer, so the design size always has the window's shape.
//
// One current instance, replaced by every Screen::init. Game thread only.
#include <memory>

class Screen {
public:
    static constexpr float DESIGN_WIDTH = 800.0f;
    static constexpr float DESIGN_HEIGHT = 480.0f;
    // Windows narrower than this (width / height) are not fitted by
    // LayoutUtil::fitScreen.
    static constexpr float MIN_ASPECT_RATIO = 1.5f;

    // Builds the current screen for a window of width x height pixels, logs
    // every value and returns it.
    static Screen* init(float width, float height);
    // The screen of the last init; an 800 x 480 one before the first.
    static Screen* getCurrentScreen();

    float getScreenWidth() const { return screenWidth_; }
    float getScreenHeight() const { return screenHeight_; }
    float getScaledDesignedWidth() const { return scaledDesignWidth_; }
    float getScaledDesignedHeight() const { return scaledDesignHeight_; }
    float getFitScreenScaleX() const { return fitScreenScaleX_; }
    float getFitScreenScaleY() const { return fitScreenScaleY_; }
    float getContentHeight() const { return contentHeight_; }
    float getMarginHeight() const { return marginHeight_; }
    float getContentHeightScale() const { return contentHeightScale_; }

    float getScaledX(float x) const { return x * fitScreenScaleX_; }
    float getScaledY(float y) const { return y * fitScreenScaleY_; }

    // Window width / height.
    float getAspectRatio() const { return screenHeight_ > 0 ? screenWidth_ / screenHeight_ : 0.0f; }

private:
    Screen(float width, float height);

    float screenWidth_;
    float screenHeight_;
    float scaledDesignWidth_ = DESIGN_WIDTH;
    float scaledDesignHeight_ = DESIGN_HEIGHT;
    float fitScreenScaleX_ = 1;
    float fitScreenScaleY_ = 1;
    float contentHeight_ = DESIGN_HEIGHT;
    float marginHeight_ = 0;
    float contentHeightScale_ = 1;
};
