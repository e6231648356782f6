/*
 * Puts the wheel, the bet panel, the chip counter and the coin store into one dialog and passes
 * touches on to LotteryManager. Touches go up to the manager, which decides and then calls back
 * down: a wheel press becomes the manager's startSpin(), which calls the dialog's startSpin() if
 * the spin is allowed. When the wheel stops, the manager's showResult() leads to the dialog's in
 * the same way. The bets stay locked from the start of a spin until showResult() or
 * resetTurnTable().
 */
#include "minigames/lottery/LotteryDialog.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "lobby/ChipCounter.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/lottery/LotteryStoreDialog.h"
#include "minigames/lottery/LotteryTrunTable.h"
#include "minigames/slot/SlotParts.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs::lottery;
constexpr const char* kCaptions[LotteryBetPanel::ITEMS] = {"1", "10", "100"};
constexpr float kItemGap = 84;

std::string grouped(int32_t n) {
    // A negative number is shown as 0, so the grouping never has to deal with a sign.
    std::string digits = std::to_string(n < 0 ? 0 : n);
    // Works from the right so that earlier positions stay valid: 1234567 gets a comma at 4, then
    // at 1, giving 1,234,567. The index is signed because it starts at 0 or below for up to three
    // digits, which ends the loop at once.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}
}  // namespace

engine::RefPtr<LotteryBetItem> LotteryBetItem::create(int index, const std::string& caption,
                                                      std::function<void(int)> touched) {
    auto item = engine::adoptRef(new LotteryBetItem());
    if (!item->init()) return nullptr;
    auto button = table_buttons::make(tex::BET_ITEM, caption, 72, 20, [index, touched] { touched(index); });
    item->button_ = button.get();
    item->addChild(button);
    auto coin = engine::Sprite::create(std::string(tex::COIN_PREFIX) + std::to_string(index + 1) + ".png",
                                       engine::Size(22, 22));
    coin->setPosition(-50, 0);
    item->addChild(coin, 1);
    return item;
}

engine::RefPtr<LotteryBetPanel> LotteryBetPanel::create() {
    auto panel = engine::adoptRef(new LotteryBetPanel());
    if (!panel->init()) return nullptr;
    auto mark = engine::Sprite::create(tex::BET_MARK, engine::Size(80, 52));
    panel->mark_ = mark.get();
    panel->addChild(mark, 0);
    for (int i = 0; i < ITEMS; ++i) {
        // The callback holds a plain pointer on purpose: a RefPtr would let the panel's own child
        // keep the panel alive for good.
        auto item = LotteryBetItem::create(i, kCaptions[i], [panel = panel.get()](int k) {
            // Tested here as well as on the buttons, so the type cannot change through a bet item
            // while a spin is under way.
            if (!panel->enabled_) return;
            panel->select(k);
            LotteryManager::getInstance()->changeType(k);
        });
        item->setPosition(0, -kItemGap * static_cast<float>(i));
        panel->items_.push_back(item.get());
        panel->addChild(item, 1);
    }
    auto coins = engine::Label::create("0", "", 20);
    coins->setColor(engine::Color3B(255, 220, 90));
    coins->setPosition(-14, -kItemGap * 3 + 10);
    panel->coins_ = coins.get();
    panel->addChild(coins, 1);
    auto add = table_buttons::make(tex::BTN_ADD_COIN, "", 34, 16,
                                   [] { LotteryManager::getInstance()->showLotteryStoreDialog(); });
    add->setPosition(52, -kItemGap * 3 + 10);
    panel->add_ = add.get();
    panel->addChild(add, 1);
    // Has to follow the loop, since select() reads the item's position from items_.
    panel->select(0);
    panel->scheduleUpdate();
    return panel;
}

void LotteryBetPanel::select(int i) {
    if (i < 0 || i >= ITEMS) return;
    mark_->setPosition(items_[static_cast<size_t>(i)]->getPosition());
}

void LotteryBetPanel::setEnabled(bool on) {
    enabled_ = on;
    // The add-coins button is left out, so the store can still be opened during a spin.
    for (LotteryBetItem* item : items_) item->getButton()->setEnabled(on);
}

void LotteryBetPanel::update(float) {
    const User* user = UserModel::getInstance()->getUser();
    const int32_t coins = user ? user->getZrCoin() : 0;
    // Runs on each update, so the label is rewritten just when the balance differs from the one
    // shown.
    if (coins == shownCoins_) return;
    shownCoins_ = coins;
    coins_->setString(grouped(coins));
}

engine::RefPtr<LotteryDialog> LotteryDialog::create() {
    auto dialog = engine::adoptRef(new LotteryDialog());
    if (!dialog->initLottery()) return nullptr;
    return dialog;
}

bool LotteryDialog::initLottery() {
    if (!initDialog(PANEL_SIZE, Motion::Drop)) return false;
    engine::Node* panel = getPanel();
    auto bg = engine::Sprite::create(tex::LOTTERY_BG, PANEL_SIZE);
    bg->setContentSize(PANEL_SIZE);
    bg->setPosition(PANEL_SIZE.width / 2, PANEL_SIZE.height / 2);
    panel->addChild(bg, 0);

    // The press does not turn the wheel by itself; the manager may refuse it or open the store
    // instead.
    auto wheel = LotteryTrunTable::create([] { LotteryManager::getInstance()->startSpin(); },
                                          [] { LotteryManager::getInstance()->showResult(); });
    wheel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    wheel->setPosition(300, PANEL_SIZE.height / 2 - 6);
    // The wheel asks for this at full speed, and the first value of 0 or more lets it brake.
    wheel->setRewardIndexSource([] { return LotteryManager::getInstance()->getRewardIndex(); });
    wheel_ = wheel.get();
    panel->addChild(wheel, 1);

    auto bets = LotteryBetPanel::create();
    bets->setPosition(610, 330);
    panel_ = bets.get();
    panel->addChild(bets, 2);

    auto chips = ChipCounter::create(22);
    chips->setPosition(300, 24);
    chips_ = chips.get();
    panel->addChild(chips, 2);

    auto store = LotteryStoreDialog::create();
    store_ = store.get();
    // A child of the dialog and not of the panel, so the pausing in show() and didHide() does not
    // reach it.
    addChild(store, 10);
    return true;
}

void LotteryDialog::changeType(int i) {
    LotteryManager* mgr = LotteryManager::getInstance();
    wheel_->setPrizes(mgr->getRewards(i));
    wheel_->setCoinPicture(i);
    panel_->select(i);
    const User* user = UserModel::getInstance()->getUser();
    // Set at once here, while showResult() counts up to the balance after a spin.
    chips_->setChipNum(user ? user->getUserMoney() : 0);
}

void LotteryDialog::startSpin() {
    wheel_->spin();
    panel_->setEnabled(false);
}

void LotteryDialog::showResult() {
    panel_->setEnabled(true);
    const User* user = UserModel::getInstance()->getUser();
    chips_->countTo(user ? user->getUserMoney() : 0);
}

void LotteryDialog::resetTurnTable() {
    wheel_->resetTurnTable();
    panel_->setEnabled(true);
}

void LotteryDialog::showLotteryStoreDialog() {
    // Rebuilt at each opening, so packs that were replaced in the meantime show up.
    store_->refreshItems();
    store_->show();
}

void LotteryDialog::show() {
    // Undoes the pause from didHide() before the dialog appears; without it the panel's children
    // would stay frozen.
    for (const auto& child : getPanel()->getChildren()) setTreePaused(child.get(), false);
    HallDialog::show();
}

void LotteryDialog::hide() { HallDialog::hide(); }

void LotteryDialog::didHide() {
    // Stops work nobody sees, such as the bet panel's coin check. The wheel's phase is not reset
    // here.
    for (const auto& child : getPanel()->getChildren()) setTreePaused(child.get(), true);
}

void LotteryDialog::onBackKey() {
    // The store lies on top, so the first back key closes it and the next one closes the lottery.
    if (store_->isShown()) {
        store_->hide();
        return;
    }
    closeCallback();
}
