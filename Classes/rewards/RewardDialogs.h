#pragma once
// The lobby's reward dialogs: login reward, monthly card, daily offer,
// bankruptcy, exchange code and referral (promotion). They are made on the
// lobby layer of the moment when first wanted and go with it.
//
// The login reward, daily offer and bankruptcy dialogs open through the
// lobby's auto-show queue (HallAutoShowManager).
// Game thread only.
#include <deque>
#include <string>

#include "engine/Node.h"
#include "lobby/HallDialog.h"

namespace engine {
class EditBox;
class Label;
class Sprite;
}  // namespace engine
class HallLayer;
class MissionDialog;
class UIButton;

class BankruptcyDialog : public HallDialog {
public:
    static engine::RefPtr<BankruptcyDialog> create();
    // Chances left and the amount (chips, or one coin when the coin variant is on).
    void initBeforeShow();
    engine::Label* getMessage() const { return message_; }
    engine::Label* getAmount() const { return amount_; }
    UIButton* getYesButton() const { return yes_; }
    UIButton* getNoButton() const { return no_; }

private:
    bool initBankruptcy();
    engine::Label* message_ = nullptr;
    engine::Label* amount_ = nullptr;
    UIButton* yes_ = nullptr;
    UIButton* no_ = nullptr;
};

class ExchangeCodeDialog : public HallDialog {
public:
    static engine::RefPtr<ExchangeCodeDialog> create();
    void initBeforeShow();
    // What the server said; the waiting state ends with any answer.
    void answered(int code);
    void okPressed();
    bool isWaiting() const { return waiting_; }
    engine::EditBox* getCodeField() const { return field_; }
    engine::Label* getStatus() const { return status_; }
    UIButton* getOkButton() const { return ok_; }

private:
    bool initExchange();
    engine::EditBox* field_ = nullptr;
    engine::Label* status_ = nullptr;
    UIButton* ok_ = nullptr;
    bool waiting_ = false;
};

class LoginRewardDialog : public HallDialog {
public:
    static constexpr int DAYS = 5;
    static engine::RefPtr<LoginRewardDialog> create();
    void initBeforeShow();
    void claimPressed();
    void claimed();
    UIButton* getClaimButton() const { return claim_; }
    engine::Node* getDayCard(int day) const { return day >= 1 && day <= DAYS ? cards_[day - 1] : nullptr; }
    engine::Label* getDayLabel(int day) const { return day >= 1 && day <= DAYS ? labels_[day - 1] : nullptr; }

private:
    bool initLoginReward();
    engine::Node* cards_[DAYS] = {};
    engine::Label* labels_[DAYS] = {};
    engine::Node* chips_[DAYS] = {};
    engine::Node* gift_ = nullptr;
    engine::Label* title_ = nullptr;
    UIButton* claim_ = nullptr;
};

class DailyOfferDialog : public HallDialog {
public:
    static engine::RefPtr<DailyOfferDialog> create();
    void initBeforeShow();
    engine::Label* getPrice() const { return price_; }
    UIButton* getBuyButton() const { return buy_; }
    // The offer's picture, shown instead of the plain title and chip when it
    // is in the pre-download cache.
    engine::Sprite* getPicture() const { return picture_; }

private:
    bool initDailyOffer();
    engine::Sprite* picture_ = nullptr;
    engine::Node* band_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Node* chip_ = nullptr;
    engine::Label* chips_ = nullptr;
    engine::Label* price_ = nullptr;
    UIButton* buy_ = nullptr;
};

class MonthlyCardDialog : public HallDialog {
public:
    static engine::RefPtr<MonthlyCardDialog> create();
    // The time to the next UTC midnight: "Nh" on the hour, else "Nh" "Mm".
    static std::string timeToMidnight(int hourUTC, int minuteUTC);
    void initBeforeShow();
    engine::Label* getStatus() const { return status_; }
    UIButton* getBuyButton() const { return buy_; }

private:
    bool initMonthlyCard();
    engine::Label* status_ = nullptr;
    engine::Label* chips_ = nullptr;
    UIButton* buy_ = nullptr;
};

// The starter pack offered by the lobby's gift-pack promotion.
class GiftPackDialog : public HallDialog {
public:
    static engine::RefPtr<GiftPackDialog> create();
    void initBeforeShow();
    engine::Label* getChips() const { return chips_; }
    engine::Label* getPrice() const { return price_; }
    UIButton* getBuyButton() const { return buy_; }

private:
    bool initGiftPack();
    engine::Label* chips_ = nullptr;
    engine::Label* price_ = nullptr;
    UIButton* buy_ = nullptr;
};

class PromotionDialog : public HallDialog {
public:
    static engine::RefPtr<PromotionDialog> create();
    void initBeforeShow();
    void okPressed();
    void answered(bool success);
    bool isWaiting() const { return waiting_; }
    engine::EditBox* getCodeField() const { return field_; }
    engine::Label* getFriendCode() const { return friendCode_; }
    UIButton* getOkButton() const { return ok_; }

private:
    bool initPromotion();
    engine::Label* ownCode_ = nullptr;
    engine::Label* friendCode_ = nullptr;
    engine::EditBox* field_ = nullptr;
    UIButton* ok_ = nullptr;
    UIButton* share_ = nullptr;
    bool waiting_ = false;
};

class RewardDialogs {
public:
    static RewardDialogs* getInstance();

    // The dialog on the current lobby layer, made on first use; null without a lobby layer.
    BankruptcyDialog* bankruptcy();
    ExchangeCodeDialog* exchangeCode();
    LoginRewardDialog* loginReward();
    DailyOfferDialog* dailyOffer();
    MonthlyCardDialog* monthlyCard();
    GiftPackDialog* giftPack();
    PromotionDialog* promotion();
    MissionDialog* missions();

    bool isVisible(const HallDialog* dialog) const;
    bool anyVisible() const;

    // The lobby layer went: its dialogs are forgotten.
    void leaveHall();

    // Replies the dialogs wait for.
    void dailyRewardClaimed();
    void exchangeAnswered(int code);
    void referralAnswered(bool success);

private:
    RewardDialogs() = default;
    template <class D>
    D* on(engine::RefPtr<D>& slot, const char* name);
    engine::RefPtr<BankruptcyDialog> bankruptcy_;
    engine::RefPtr<ExchangeCodeDialog> exchange_;
    engine::RefPtr<LoginRewardDialog> login_;
    engine::RefPtr<DailyOfferDialog> dailyOffer_;
    engine::RefPtr<MonthlyCardDialog> monthly_;
    engine::RefPtr<GiftPackDialog> giftPack_;
    engine::RefPtr<PromotionDialog> promotion_;
    engine::RefPtr<MissionDialog> missions_;
};
