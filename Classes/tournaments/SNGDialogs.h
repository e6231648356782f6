#pragma once
// The sit-and-go level chooser and the sit-and-go result.
//
// The chooser: the player's chips, a slider whose position picks one of the
// n levels (desk types 12001 + i; level i covers [i / n, (i + 1) / n)), the
// level's buy-in + fee, its three prizes (50 / 30 / 20 % of nine buy-ins) and
// the OK, shop and close buttons. OK is off while the chips are below
// buy-in + fee. The selected level survives closing and reopening while the
// lobby layer lives.
//
// The result: the place's medal, and for the top three the reward (with its
// share of the pool) and the pool; otherwise a thank-you with the place.
#include <cstdint>
#include <string>

#include "lobby/BuyInSlider.h"
#include "lobby/HallDialog.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class HallLayer;

class SNGBuyinDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{580, 380};
    static constexpr float BAR_LEFT = 110;
    static constexpr float BAR_WIDTH = 360;
    static constexpr float BAR_Y = 188;
    static constexpr const char* NODE_NAME = "sng_buyin_dialog";

    static engine::RefPtr<SNGBuyinDialog> create();
    // The lobby layer's chooser, made and added the first time.
    static SNGBuyinDialog* of(HallLayer* layer);

    void initSNG();
    // `opening`: refresh the level's texts even when the level is the same.
    void changeViewByPercent(float p, bool opening = false);
    // The level for p among n, -1 for none (p = 1, n = 0).
    static int getCurDeskIndex(int n, float p);
    static std::string getChipToJoinStr(int64_t buyin, int64_t fee);
    void checkMoneyEnough(int64_t cost);
    void setWinnerChips(int64_t buyin);
    // The prize of place 1, 2 or 3 for this buy-in.
    static int64_t prizeOf(int place, int64_t buyin);
    void setBuyinYellow(float x);
    void okCallback();
    void shopCallback();
    void closeCallback() override;

    float getPercent() const { return percent_; }
    int getSelectedIndex() const { return selected_; }
    UIButton* getOkButton() const { return ok_; }
    UIButton* getShopButton() const { return shop_; }
    engine::Sprite* getThumb() const { return slider_.thumb(); }
    engine::Label* getChipsLabel() const { return chips_; }
    engine::Label* getCostLabel() const { return cost_; }
    engine::Label* getPrizeLabel(int place) const { return place >= 1 && place <= 3 ? prizes_[place - 1] : nullptr; }
    engine::Label* getHintLabel() const { return hint_; }
    bool isCostGrey() const { return costGrey_; }
    // A panel point as a world point (touches in tests and autoplay).
    engine::Vec2 panelToWorld(engine::Vec2 panelPoint) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    bool initSNGDialog();
    engine::Vec2 toPanel(engine::Touch* touch) const;
    bool touchInPanel(engine::Vec2 p) const;
    void dragAt(engine::Vec2 p);

    float percent_ = 0.5f;
    int selected_ = 0;
    bool tracking_ = false;
    bool costGrey_ = false;
    engine::Label* chips_ = nullptr;
    engine::Label* cost_ = nullptr;
    engine::Label* prizes_[3] = {};
    engine::Label* hint_ = nullptr;
    BuyInSlider slider_{BAR_LEFT, BAR_WIDTH, BAR_Y};
    UIButton* ok_ = nullptr;
    UIButton* shop_ = nullptr;
};

class SNGResDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{420, 320};
    static constexpr const char* NODE_NAME = "sng_result_dialog";

    static engine::RefPtr<SNGResDialog> create();
    // The dialog on that layer, made and added the first time.
    static SNGResDialog* of(engine::Node* layer, int z);

    void initRes(int place, int64_t bonus);
    void setStyleTopThree(bool topThree);
    void setRankIcon(int place);
    void setRankText(int place);
    void setRewardChipNum(int place, int64_t bonus);
    // The pool a place's bonus was drawn from (0 for place 4 and lower).
    static int64_t poolOf(int place, int64_t bonus);
    void okCallback();

    bool isTopThree() const { return topThree_; }
    engine::Label* getTitleLabel() const { return title_; }
    engine::Label* getRankLabel() const { return rank_; }
    engine::Label* getRewardLabel() const { return reward_; }
    engine::Label* getTotalLabel() const { return total_; }
    engine::Sprite* getMedal() const { return medal_; }
    UIButton* getOkButton() const { return ok_; }
    const std::string& getMedalName() const { return medalName_; }

private:
    bool initResDialog();
    bool topThree_ = false;
    std::string medalName_;
    engine::Label* title_ = nullptr;
    engine::Label* rank_ = nullptr;
    engine::Label* rewardCaption_ = nullptr;
    engine::Label* reward_ = nullptr;
    engine::Label* totalCaption_ = nullptr;
    engine::Label* total_ = nullptr;
    engine::Sprite* medal_ = nullptr;
    UIButton* ok_ = nullptr;
};
