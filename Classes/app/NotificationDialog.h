#pragma once
// The screen layers' shared notice: a text and an OK button over a full-screen
// layer that takes every touch while it is shown, so nothing below it can be
// pressed. Each style sets the text, what OK does and whether the back key
// closes the notice (otherwise the back key is taken and ignored).
#include <functional>
#include <string>

#include "app/UILayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class UIButton;

class NotificationDialog : public UILayer {
public:
    enum class Style { None, ForceUpgrade, SessionInvalid, ServerInvalid, NetworkError };

    static engine::RefPtr<NotificationDialog> create();
    bool init() override;

    // A new version is out; OK opens the store page.
    void setStyleForceUpgrade(std::function<void()> openStore);
    // Something went wrong with the connection; OK restarts with the cover.
    void setStyleSessionInvalid(std::function<void()> restart);
    // The server is under maintenance; OK ends the process.
    void setStyleServerInvalid(std::function<void()> exitProcess);
    // The network error; OK and the back key close the notice.
    void setStyleNetworkError();
    // Any other notice: `onOk` runs after the notice closed.
    void setStyle(const std::string& text, std::function<void()> onOk, bool backKeyCloses);

    void show();
    void hide();
    Style getStyle() const { return style_; }
    const std::string& getText() const;
    bool isBackKeyClosing() const { return backKeyCloses_; }
    UIButton* getOkButton() const { return ok_; }

    void keyBackClicked() override;
    void layout();

protected:
    NotificationDialog() = default;

private:
    void applyStyle(Style style, const std::string& text, std::function<void()> onOk,
                    bool closeFirst, bool backKeyCloses);
    void onOkPressed();

    Style style_ = Style::None;
    engine::Sprite* background_ = nullptr;
    engine::Label* text_ = nullptr;
    UIButton* ok_ = nullptr;
    std::function<void()> onOk_;
    bool closeOnOk_ = true;
    bool backKeyCloses_ = true;
};
