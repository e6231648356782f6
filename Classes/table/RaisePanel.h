#pragma once
// The raise dialog: a vertical bar filled from the bottom to the slider
// position p (0 to 1), a thumb at height p, the amount above, and four quick
// buttons beside the bar at the heights of their marks: all in (1.0), the
// pot (0.43), half the pot (0.26) and a third (0.1). BetController turns p
// into chips.
//
// Dragging: a touch counts when it lies within the bar's band (widened by the
// thumb) and from 20 points below the bar to 20 points above it; below the
// bar p is 0 and within 5 points of its top p is 1.
//
// Coordinates below are in the panel's own space (anchor at the bottom
// centre). Game thread only.
#include <string>

#include "app/UITouchDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine
class UIButton;

class RaisePanel : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    static constexpr float WIDTH = 150;
    static constexpr float HEIGHT = 330;
    static constexpr float BAR_X = 112;
    static constexpr float BAR_BOTTOM = 40;
    static constexpr float BAR_HEIGHT = 240;
    static constexpr float BAR_WIDTH = 18;
    static constexpr float THUMB_WIDTH = 40;
    static constexpr float THUMB_HEIGHT = 22;
    // How far beyond the bar's ends a touch still counts, and how close to
    // the top a touch means the whole way.
    static constexpr float TOUCH_MARGIN = 20;
    static constexpr float TOP_SNAP = 5;

    static engine::RefPtr<RaisePanel> create();

    // p = 0, the view updated, the pot buttons enabled by the pot.
    void initBeforeShow();
    // The pot, half pot and third buttons are enabled only when that share of
    // the pot reaches the raise minimum.
    void setPotEnable();

    // Moves the thumb, fills the bar, relabels and stores p (clamped to 0..1).
    void setCurPercent(float p);
    float getCurPercent() const { return percent_; }

    void onQuickAllIn();
    void onQuickPot();
    void onQuickHalfPot();
    void onQuickThirdPot();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Slider position for a point in the panel's space (the rules above);
    // negative when the point lies outside the touch band.
    static float percentAt(engine::Vec2 local);

    UIButton* getAllInBtn() const { return allInBtn_; }
    UIButton* getPotBtn() const { return potBtn_; }
    UIButton* getHalfPotBtn() const { return halfPotBtn_; }
    UIButton* getThirdPotBtn() const { return thirdPotBtn_; }
    engine::Sprite* getThumb() const { return thumb_; }
    engine::ProgressTimer* getBar() const { return bar_; }
    engine::Label* getAmountLabel() const { return amount_; }
    bool isThumbPressed() const { return thumbPressed_; }

protected:
    RaisePanel() = default;
    bool init() override;

private:
    void setThumbPressed(bool pressed);
    void dragTo(engine::Touch* touch);

    float percent_ = 0;
    bool thumbPressed_ = false;
    bool dragging_ = false;
    engine::Sprite* thumb_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Label* amount_ = nullptr;
    UIButton* allInBtn_ = nullptr;
    UIButton* potBtn_ = nullptr;
    UIButton* halfPotBtn_ = nullptr;
    UIButton* thirdPotBtn_ = nullptr;
};
