#pragma once
// The lobby screen: the player's avatar, name, level and chips across the
// top, the main menu of cells in the middle, the player's details under it
// and the feature buttons along the bottom, with the casino and buy-in
// dialogs over them. While on screen it listens for the table hand-over's
// outcome, the e-mail sign-in from the lobby, the avatar upload and the end
// of the special offer. Its back key asks whether to quit the game.
#include <cstdint>
#include <vector>

#include "app/AbstractLayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class BuyInDialog;
class DynamicImage;
class ChipCounter;
class DeskList;
class SelectCasinoDialog;
class UIButton;

class HallLayer : public AbstractLayer {
public:
    static engine::RefPtr<HallLayer> create();

    bool init() override;
    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // Name, avatar and level from the user record.
    void initUserInfo();
    void setChipNum(int64_t chips);
    ChipCounter* getChipCounter() const { return chipCounter_; }
    // Honour, career wins, biggest win, level, experience, best hand.
    void initDetails();
    // A Facebook account (login kind 3) keeps its own avatar and name.
    void adaptToLoginType(int loginType);
    void showPromotionButton(int type);
    // The glowing shop button while a special offer runs, the plain one otherwise.
    void showShopButtons(bool specialOffer);

    // Attention glows of the social, mission and slot buttons.
    enum class Glow { Message, Gift, MissionReward, NewMission, Slot };
    void setGlow(Glow glow, bool on);
    bool isGlowing(Glow glow) const;

    // Any of the lobby's own dialogs is shown (casino, buy-in).
    bool anyOwnDialogVisible() const;

    SelectCasinoDialog* getSelectCasinoDialog() const { return casinoDialog_; }
    BuyInDialog* getBuyInDialog() const { return buyInDialog_; }
    DeskList* getDeskList() const { return deskList_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getLevelLabel() const { return level_; }
    engine::Label* getHonorLabel() const { return honor_; }
    engine::Label* getCareerLabel() const { return career_; }
    engine::Label* getBiggestWinLabel() const { return biggestWin_; }
    engine::Label* getExpLabel() const { return exp_; }
    UIButton* getAvatarButton() const { return avatarBtn_; }
    DynamicImage* getAvatarView() const { return avatar_; }
    UIButton* getNameEditButton() const { return nameEditBtn_; }
    UIButton* getShopButton() const { return shopBtn_; }
    UIButton* getShopOfferButton() const { return shopOfferBtn_; }
    UIButton* getFriendsButton() const { return friendsBtn_; }
    UIButton* getMissionsButton() const { return missionsBtn_; }
    UIButton* getSettingsButton() const { return settingsBtn_; }
    UIButton* getExchangeButton() const { return exchangeBtn_; }
    UIButton* getPromotionButton() const { return promotionBtn_; }
    // The promotion button of a type (0 free chips, 1 monthly card, 2 gift
    // pack, 3 daily offer); null for any other type.
    UIButton* getPromotionTypeButton(int type) const {
        return type >= 0 && type < PROMOTION_TYPES ? promotionTypeBtns_[type] : nullptr;
    }
    UIButton* getFacebookButton() const { return facebookBtn_; }
    UIButton* getLotteryButton() const { return lotteryBtn_; }
    UIButton* getSlotButton() const { return slotBtn_; }

protected:
    HallLayer() = default;

private:
    void buildTopBar();
    void buildDetails();
    void buildBottomBar();
    void layoutBottomBar();
    engine::Sprite* addGlow(UIButton* button, engine::Color3B colour);
    void friendsPressed();
    void missionsPressed();
    void facebookPressed();

    ChipCounter* chipCounter_ = nullptr;
    DeskList* deskList_ = nullptr;
    SelectCasinoDialog* casinoDialog_ = nullptr;
    BuyInDialog* buyInDialog_ = nullptr;
    DynamicImage* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* level_ = nullptr;
    engine::Label* honor_ = nullptr;
    engine::Label* career_ = nullptr;
    engine::Label* biggestWin_ = nullptr;
    engine::Label* exp_ = nullptr;
    engine::Label* bestHandCaption_ = nullptr;
    engine::Node* bestHand_ = nullptr;
    UIButton* avatarBtn_ = nullptr;
    UIButton* nameEditBtn_ = nullptr;
    UIButton* shopBtn_ = nullptr;
    UIButton* shopOfferBtn_ = nullptr;
    UIButton* friendsBtn_ = nullptr;
    UIButton* missionsBtn_ = nullptr;
    UIButton* settingsBtn_ = nullptr;
    UIButton* exchangeBtn_ = nullptr;
    UIButton* promotionBtn_ = nullptr;
    static constexpr int PROMOTION_TYPES = 4;
    UIButton* promotionTypeBtns_[PROMOTION_TYPES] = {};
    UIButton* facebookBtn_ = nullptr;
    UIButton* lotteryBtn_ = nullptr;
    UIButton* slotBtn_ = nullptr;
    static constexpr int kGlowCount = 5;
    engine::Sprite* glows_[kGlowCount] = {};
    UIButton* glowOwners_[kGlowCount] = {};
    std::vector<UIButton*> bottomButtons_;
};
