#pragma once
// A dialog of the lobby: a full-screen layer over a dimmed veil with a framed
// panel in the middle. While shown it takes every touch (its children are
// offered the touch first) and the back key; it comes in and goes out with a
// short animation: a zoom, or a drop from above and a lift back up. The
// shown state changes at once; the animation only draws it.
#include <functional>

#include "app/UILayer.h"

class UIButton;

class HallDialog : public UILayer {
public:
    enum class Motion { Zoom, Drop };
    static constexpr float MOTION_SECONDS = 0.25f;

    virtual void show();
    virtual void hide();
    bool isShown() const { return shown_; }

    // The panel: origin at its bottom-left, sized like the frame.
    engine::Node* getPanel() const { return panel_; }
    UIButton* getCloseButton() const { return close_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

protected:
    HallDialog() = default;
    bool initDialog(engine::Size panelSize, Motion motion);
    // A new panel size (the frame follows, the close button stays top right).
    void resizePanel(engine::Size panelSize);
    // The close button and the back key; hides by default.
    virtual void closeCallback();
    virtual void onBackKey() { closeCallback(); }
    // After hide() (at once, before the animation ends).
    virtual void didHide() {}

private:
    engine::Node* panel_ = nullptr;
    engine::Node* veil_ = nullptr;
    engine::Node* frame_ = nullptr;
    UIButton* close_ = nullptr;
    Motion motion_ = Motion::Zoom;
    bool shown_ = false;
};
