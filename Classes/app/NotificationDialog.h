#pragma once
// The screen layers' shared notice: a text, an OK button and, for some
// styles, a second button, over a full-screen layer that takes every touch
// while it is shown, so nothing below it can be pressed. Each style sets the
// text, what the buttons do and whether the back key closes the notice
// (otherwise the back key is taken and ignored).
//
// The lobby's notification ids (setStyleByType):
//   0 timeout kick (text 86)     1 not enough chips (116) + shop button
//   2 suggested update (169)     3 championship over (186)
//   4 rate the game (140), rate-now and later buttons
//   5 collect all items (36)     6 network error (107)
//   8 referrer is yourself (136) 9 wrong referral code (202)
// Id 7 and ids outside 0..9 have no style: the dialog keeps what it held.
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
    enum class Style {
        None,
        ForceUpgrade,
        SessionInvalid,
        ServerInvalid,
        NetworkError,
        TimeoutKick,
        MoneyNotEnough,
        SuggestUpdate,
        TourOver,
        RateNow,
        CollectNotEnough,
        SameReferral,
        WrongReferral,
        DeskFull,
        DeskNotExist,
        ExitGame,
        Logout,
    };

    // What the styles' second buttons and the exit question's yes do. The
    // defaults: no shop (logged), the host's rate and store pages, the
    // process ends.
    struct Actions {
        std::function<void()> toShop;
        std::function<void()> rate;
        std::function<void()> openStore;
        std::function<void()> exitGame;
    };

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

    // A question with two answers: each runs its action after the notice
    // closed (an empty action only closes).
    void setStyleChoice(const std::string& text, const std::string& okCaption, std::function<void()> onOk,
                        const std::string& secondCaption, std::function<void()> onSecond, bool backKeyCloses);
    // What the back key does besides closing (the notice must not close
    // without an answer); cleared by the next style.
    void setBackKeyAction(std::function<void()> action);

    void setActions(Actions actions);
    // A lobby notification id; false (the dialog as it was) for an id without a style.
    bool setStyleByType(int id);
    void setStyleTimeoutKick();
    // OK closes; the shop button closes and goes to the shop (`toShop`, or the actions' shop).
    void setStyleMoneyNotEnough(std::function<void()> toShop = {});
    void setStyleSuggestUpdate();
    void setStyleTourOver();
    void setStyleRateNow();
    void setStyleCollectNotEnough();
    void setStyleSameReferral();
    void setStyleWrongReferral();
    void setStyleDeskFull();
    void setStyleDeskNotExist();
    // Really quit? Yes ends the game, cancel closes.
    void setStyleExitGame();
    // Really sign out? Yes runs `signOut`, cancel closes.
    void setStyleLogout(std::function<void()> signOut);

    void show();
    void hide();
    Style getStyle() const { return style_; }
    const std::string& getText() const;
    bool isBackKeyClosing() const { return backKeyCloses_; }
    UIButton* getOkButton() const { return ok_; }
    // The second button (shop, later, cancel), or hidden.
    UIButton* getSecondButton() const { return second_; }
    bool hasSecondButton() const;

    void keyBackClicked() override;
    void layout();

protected:
    NotificationDialog() = default;

private:
    void applyStyle(Style style, const std::string& text, std::function<void()> onOk,
                    bool closeFirst, bool backKeyCloses);
    // A style with a second button: its caption and what it does after closing.
    void setSecond(const std::string& caption, std::function<void()> action);
    void setOkCaption(const std::string& caption);
    void onOkPressed();
    void onSecondPressed();

    Style style_ = Style::None;
    engine::Node* veil_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Label* text_ = nullptr;
    UIButton* ok_ = nullptr;
    UIButton* second_ = nullptr;
    std::function<void()> onOk_;
    std::function<void()> onSecond_;
    std::function<void()> onBackKey_;
    Actions actions_;
    bool closeOnOk_ = true;
    bool backKeyCloses_ = true;
};
