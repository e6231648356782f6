#pragma once
// The buy-in of a casino: its minimum and maximum, the player's chips, a
// slider whose fraction p (0 to 1) chooses the amount between them, the speed
// switch (normal / fast; it keeps its side while the lobby layer lives) and
// the OK, shop and close buttons. It takes every touch while shown; slider and
// switch are hit-tested in the panel's own coordinates.
#include <cstdint>

#include "lobby/BuyInSlider.h"
#include "lobby/HallDialog.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ModeSelectBar;

class BuyInDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{580, 360};
    static constexpr float BAR_LEFT = 110;
    static constexpr float BAR_WIDTH = 360;
    static constexpr float BAR_Y = 180;
    static constexpr float THUMB_SIZE = BuyInSlider::THUMB_SIZE;
    static constexpr float SLIDER_SLACK = BuyInSlider::SLACK;
    static constexpr float SPEED_X = 360;
    static constexpr float SPEED_Y = 112;

    static engine::RefPtr<BuyInDialog> create();

    void initBuyIn(int64_t min, int64_t max, int64_t chips);
    void changeViewByPercent(float p);
    // The percent at a touch's x in panel coordinates (0 left of the bar, 1 right of it).
    void setBuyinYellow(float x);
    void setCurChip(int64_t chips);
    void okCallback();
    void shopCallback();
    void closeCallback() override;

    float getPercent() const { return percent_; }
    bool isNormalSpeed() const { return normalSpeed_; }
    bool isNineSeats() const { return nineSeats_; }
    UIButton* getOkButton() const { return ok_; }
    UIButton* getShopButton() const { return shop_; }
    ModeSelectBar* getSpeedBar() const { return speed_; }
    engine::Sprite* getThumb() const { return slider_.thumb(); }
    bool isThumbPressed() const { return thumbPressed_; }
    engine::Label* getMinLabel() const { return min_; }
    engine::Label* getMaxLabel() const { return max_; }
    engine::Label* getChipsLabel() const { return chips_; }
    engine::Label* getBuyInLabel() const { return buyIn_; }
    engine::Label* getHintLabel() const { return hint_; }
    // A panel point as a world point (for touches in tests and autoplay).
    engine::Vec2 panelToWorld(engine::Vec2 panelPoint) const;

    bool touchInPanel(engine::Vec2 p) const;
    bool btnTouched(engine::Vec2 p) const;
    bool chipProgressTouched(engine::Vec2 p) const;
    bool speedBarTouched(engine::Vec2 p) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    BuyInDialog() = default;
    bool initBuyInDialog();
    void didHide() override;

private:
    engine::Vec2 toPanel(engine::Touch* touch) const;
    // Thumb and slider for a touch that began or moved.
    void dragAt(engine::Vec2 p);
    void setThumbPressed(bool pressed);

    float percent_ = 0;
    bool nineSeats_ = true;
    bool normalSpeed_ = true;
    bool tracking_ = false;
    bool thumbPressed_ = false;
    engine::Label* min_ = nullptr;
    engine::Label* max_ = nullptr;
    engine::Label* chips_ = nullptr;
    engine::Label* buyIn_ = nullptr;
    engine::Label* hint_ = nullptr;
    BuyInSlider slider_{BAR_LEFT, BAR_WIDTH, BAR_Y};
    ModeSelectBar* speed_ = nullptr;
    UIButton* ok_ = nullptr;
    UIButton* shop_ = nullptr;
};
