#pragma once
// The buy-in dialog at the table: the table's minimum and maximum, the
// user's money, and a slider whose fraction p (0 to 1) chooses the amount.
// OK buys in with p, the close button (and the back key) leaves the table,
// the shop button goes to the shop.
#include <cstdint>
#include <functional>

#include "table/TableDialog.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class MainGameBuyinDialog : public TableDialog {
public:
    static constexpr float SLIDER_WIDTH = 300;
    static constexpr float SLIDER_X = 60;   // in the content, left end
    static constexpr float SLIDER_Y = 120;

    static engine::RefPtr<MainGameBuyinDialog> create();

    struct Actions {
        std::function<int64_t(double)> amountOf;  // the amount for a fraction
        std::function<void(double)> onBuy;
        std::function<void()> onClose;
        std::function<void()> onShop;
    };
    void setActions(Actions actions) { actions_ = std::move(actions); }

    // Fills the texts and puts the slider at the minimum.
    void initDialog(int64_t minimum, int64_t maximum, int64_t money);
    void setPercent(double p);
    double getPercent() const { return percent_; }
    int64_t getMinimum() const { return minimum_; }
    int64_t getMaximum() const { return maximum_; }

    void onOk();
    void onShop();
    UIButton* getOkButton() const { return ok_; }
    UIButton* getShopButton() const { return shop_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;

protected:
    MainGameBuyinDialog() = default;
    bool initBuyin();
    void onCloseRequested() override;

private:
    bool percentAt(engine::Touch* touch, double& p) const;

    Actions actions_;
    int64_t minimum_ = 0;
    int64_t maximum_ = 0;
    double percent_ = 0;
    bool dragging_ = false;
    engine::Label* amount_ = nullptr;
    engine::Label* limits_ = nullptr;
    engine::Label* money_ = nullptr;
    engine::Sprite* thumb_ = nullptr;
    engine::ProgressTimer* fill_ = nullptr;
    UIButton* ok_ = nullptr;
    UIButton* shop_ = nullptr;
};
