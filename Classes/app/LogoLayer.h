#pragma once
// The first scene: the maker's and the publisher's logos, about eight seconds
// that cannot be skipped (no touches, no back key), then one slide to the
// cover. Times in seconds from the moment the layer comes on screen:
//   0     the light line scales from 0.1 to 1.25 over 0.5, then fades out
//         over 0.1; the logo sound starts;
//   0.6   the maker logo shows and plays velmoria_1..5, 0.05 a frame;
//   0.85  the maker wordmark shows and fades in over 0.5;
//   1.35  the game word shows and fades in over 0.5;
//   1.85  each of the three gets its highlight: shown, fades in over 0.5 and
//         out over 0.5, then 1 of waiting;
//   3.85  the three fade out over 0.5, each setting its faded-out flag;
//   4.35  with all three flags set, the publisher logo fades in over 1;
//   8.35  the hand-over: a forward slide to the cover, once.
// Every sprite's steps are laid out from the one start, so each step begins
// exactly where the previous ended, whatever the frame length; pausing the
// director freezes the whole sequence.
#include <array>

#include "app/GameLayerSwitchObserver.h"
#include "app/UILayer.h"

namespace engine {
class Sprite;
}

class LogoLayer : public UILayer, public GameLayerSwitchObserver {
public:
    static constexpr float LINE_SCALE_TIME = 0.5f;
    static constexpr float LINE_FADE_TIME = 0.1f;
    static constexpr float LOGO_FRAME_TIME = 0.05f;
    static constexpr int LOGO_FRAMES = 5;
    static constexpr float FADE_IN_TIME = 0.5f;
    static constexpr float HIGHLIGHT_WAIT_TIME = 1.0f;
    static constexpr float FADE_OUT_TIME = 0.5f;
    static constexpr float PUBLISHER_FADE_IN_TIME = 1.0f;
    static constexpr float PUBLISHER_WAIT_TIME = 3.0f;

    enum Part { MAKER_LOGO = 0, MAKER_WORDMARK = 1, GAME_WORD = 2 };

    static engine::RefPtr<LogoLayer> create();
    bool init() override;
    void onEnter() override;

    // The screen the logo hands over to (the cover's owner).
    static void setCoverObserver(GameLayerSwitchObserver* cover);
    static GameLayerSwitchObserver* getCoverObserver();

    engine::Layer* getLayer() override { return this; }
    // The layer goes with its scene; nothing is cached.
    void cleanLayer() override {}

    bool isFadedOut(Part part) const { return fadedOut_[part]; }
    bool isSwitched() const { return switched_; }

    engine::Sprite* getLine() const { return line_; }
    engine::Sprite* getPart(Part part) const { return parts_[part]; }
    engine::Sprite* getHighlight(Part part) const { return highlights_[part]; }
    engine::Sprite* getPublisherLogo() const { return publisher_; }

protected:
    LogoLayer() = default;

private:
    void start();
    void onFadedOut(Part part);
    void switchToCover();

    engine::Sprite* line_ = nullptr;
    std::array<engine::Sprite*, 3> parts_{};
    std::array<engine::Sprite*, 3> highlights_{};
    engine::Sprite* publisher_ = nullptr;
    std::array<bool, 3> fadedOut_{};
    bool switched_ = false;
    bool started_ = false;
};
