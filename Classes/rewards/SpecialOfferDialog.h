#pragma once
// The table's double-chips offer: the lucky-player text with the time left
// (days, hours, minutes and seconds, every frame), "buy" switches to the
// confirmation whose "yes" leaves the table for the shop; "later" and "no"
// close it. Game thread only.
#include "lobby/HallDialog.h"

namespace engine {
class Label;
}
class UIButton;

class SpecialOfferDialog : public HallDialog {
public:
    static engine::RefPtr<SpecialOfferDialog> create();
    void showOffer();
    void showConfirm();
    bool isConfirming() const { return confirming_; }
    engine::Label* getMessage() const { return message_; }
    // "Nd Nh Nm Ns" of milliseconds.
    static std::string remainingText(int64_t millis);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    bool initOffer();
    void refreshText();
    engine::Label* message_ = nullptr;
    UIButton* buy_ = nullptr;
    UIButton* later_ = nullptr;
    UIButton* yes_ = nullptr;
    UIButton* no_ = nullptr;
    bool confirming_ = false;
};
