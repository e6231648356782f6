#pragma once
// The base of the screen layers (cover, lobby, table, shop...). It takes part
// in the touch walk with its children searched, owns the background node, the
// waiting shadow (z 5) and the shared notice (z 4), and while it is on screen
// shows the four global notices:
//   "force_upgrade"   text 92, OK opens the store page;
//   "session_invalid" text 196, OK restarts with the cover;
//   "server_invalid"  text 156, OK ends the process;
//   "request_timeout" hides the waiting shadow, then the network error notice
//                     (text 107) that OK and the back key close.
// Start-up: the base layer, touch flags, initItems() (the screen's content),
// the hidden notice and shadow, the back key on, layout().
#include <functional>

#include "app/UILayer.h"

class NotificationDialog;

class AbstractLayer : public UILayer {
public:
    // What the global notices' buttons do. The defaults open the store page,
    // log that no restart is wired, and end the process; the app and tests
    // replace them.
    struct GlobalActions {
        std::function<void()> openStore;
        std::function<void()> restartWithCover;
        std::function<void()> exitProcess;
    };
    static GlobalActions& globalActions();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Builds the screen's content (nothing in the base).
    virtual void initItems() {}
    // Fits the background to the screen and centres background, shadow and notice.
    virtual void layout();

    void showLoading();
    void hideLoading();
    void showNetworkError();
    NotificationDialog* getNotification() const { return notification_; }
    // True while the notice or the waiting shadow is up.
    bool isNotificationLoadingVisible() const;

    engine::Node* getBackground() const { return background_; }
    UILayer* getLoadingShadow() const { return loading_; }

protected:
    AbstractLayer() = default;
    // Replaces the background node (from initItems).
    void setBackground(const engine::RefPtr<engine::Node>& background);
    // Centres background, shadow and notice in this layer's content size.
    void centreParts();

private:
    void onForceUpgrade();
    void onSessionInvalid();
    void onServerInvalid();
    void onRequestTimeout();

    engine::Node* background_ = nullptr;
    UILayer* loading_ = nullptr;
    NotificationDialog* notification_ = nullptr;
};
