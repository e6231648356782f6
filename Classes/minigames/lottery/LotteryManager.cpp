/*
 * Runs a spin from the press to the result and keeps the player's balances in line with the
 * server. startSpin() checks the coins, numbers the spin and sends it; lotteryReply() or
 * lotteryRequestFailed() takes the oldest number off sentSpins_ and acts on the wheel just when
 * that number is still spinNo_. A good reply sets rewardIndex_, which the wheel polls, and the
 * stopped wheel calls showResult(). Replies are therefore expected in the order of sending.
 */
#include "minigames/lottery/LotteryManager.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "engine/Log.h"
#include "lobby/ChipCounter.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryDialog.h"
#include "minigames/lottery/LotteryStoreDialog.h"
#include "minigames/lottery/LotteryTrunTable.h"
#include "rewards/ShopManager.h"
#include "table/MainGameManager.h"

namespace {
constexpr const char* kTag = "LOTTERY";
constexpr int kDialogZ = 3;

bool atTable() { return MainGameManager::getInstance()->getInGame(); }
}  // namespace

LotteryManager* LotteryManager::getInstance() {
    static LotteryManager instance;
    return &instance;
}

void LotteryManager::initDialog(engine::Node* parent) {
    if (!parent) return;
    // The same parent keeps its dialog, so repeated calls do not disturb a running spin.
    if (dialog_ && dialog_->getParent() == parent) return;
    clearDialog();
    dialog_ = LotteryDialog::create();
    if (dialog_) dialog_->setName("dialog_lottery");
    parent->addChild(dialog_, kDialogZ);
}

void LotteryManager::showDialog() {
    if (!dialog_) initDialog(HallManager::getInstance()->getHallLayer());
    if (!dialog_) return;
    // Done before showing, so the wheel, the mark and the chip count match the current type and
    // balance.
    dialog_->changeType(curTypeIndex_);
    dialog_->show();
}

void LotteryManager::hideDialog() {
    if (dialog_) dialog_->hide();
}

bool LotteryManager::isDialogVisible() const { return dialog_ && dialog_->isShown(); }

void LotteryManager::clearDialog() {
    if (dialog_) dialog_->resetTurnTable();
    // A reply still on its way must not brake the next dialog's wheel.
    rewardIndex_ = -1;
    spinning_ = false;
    // sentSpins_ keeps its entries, because their replies still have to be taken off in order.
    // With spin 4 on its way this makes spinNo_ 5 and the next spin 6; the first reply takes 4 and
    // fails the match, the second takes 6 and passes.
    ++spinNo_;
    dialog_ = nullptr;
}

const LotteryData* LotteryManager::getType(int i) const {
    return i >= 0 && i < static_cast<int>(cfgs_.size()) ? cfgs_[static_cast<size_t>(i)].get() : nullptr;
}

std::vector<int64_t> LotteryManager::getRewards(int i) const {
    const LotteryData* d = getType(i);
    return d ? d->getRewardArry() : std::vector<int64_t>{};
}

void LotteryManager::setLotteryCfgs(std::vector<std::unique_ptr<LotteryData>> cfgs) {
    // An empty list leaves the present types in place.
    if (cfgs.empty()) return;
    cfgs_ = std::move(cfgs);
    curTypeIndex_ = 0;
}

void LotteryManager::changeType(int i) {
    if (i < 0 || i > 2 || i == curTypeIndex_ || !getType(i)) return;
    curTypeIndex_ = i;
    if (dialog_) dialog_->changeType(i);
}

void LotteryManager::startSpin() {
    const LotteryData* type = getType(curTypeIndex_);
    if (!dialog_ || !type || spinning_) return;
    User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    // No coins are taken off here; the new balance comes with the reply.
    if (user->getZrCoin() < type->getCost()) {
        showLotteryStoreDialog();
        return;
    }
    // Cleared before the wheel starts, or a sector left from earlier could brake it.
    rewardIndex_ = -1;
    spinning_ = true;
    dialog_->startSpin();
    ++spinNo_;
    // Queued before the request goes out, so an answer finds its number waiting.
    sentSpins_.push_back(spinNo_);
    UserModel::getInstance()->lottery(type->getType());
}

void LotteryManager::lotterySuccessed(int index, int64_t chips, int32_t coins) {
    // This is what brakes the wheel: it reads the index while at full speed.
    rewardIndex_ = index;
    if (const LotteryData* type = getType(curTypeIndex_))
        ENGINE_LOG_INFO(kTag, "lottery cost %d, chips %lld", type->getCost(), static_cast<long long>(chips));
    if (User* user = UserModel::getInstance()->getUser()) {
        user->setZrCoin(coins);
        // The dialog counts up to it when the wheel stops.
        if (!atTable()) user->setUserMoneyWithAnimation(chips);
    }
}

void LotteryManager::lotteryFailed() {
    spinning_ = false;
    rewardIndex_ = -1;
    if (dialog_) dialog_->resetTurnTable();
    HallManager::getInstance()->addNotification(HallManager::NOTIFY_NETWORK_ERROR);
}

void LotteryManager::showResult() {
    // Reached from the wheel's stop, by which time the balances were set by the reply.
    AudioManager::getInstance()->playSound(SoundConstants::LOGINREWARD_CHIP);
    spinning_ = false;
    if (dialog_) dialog_->showResult();
    if (const User* user = UserModel::getInstance()->getUser())
        HallManager::getInstance()->addChipChangeAnim(user->getUserMoney());
    rewardIndex_ = -1;
}

void LotteryManager::showLotteryStoreDialog() {
    if (!dialog_) initDialog(HallManager::getInstance()->getHallLayer());
    if (!dialog_) return;
    // The store lives in the lottery dialog: opened straight from the lobby,
    // the wheel comes up under it, where the bought coins are spent.
    if (!dialog_->isShown()) showDialog();
    dialog_->showLotteryStoreDialog();
}

void LotteryManager::buyItem(int i) { ShopManager::getInstance()->buyLotteryItem(i); }

void LotteryManager::lotteryReply(const JSONNode& r) {
    // With nothing queued the number is -1, which spinNo_ never equals since it starts at 0 and
    // only grows.
    const int64_t spin = sentSpins_.empty() ? -1 : sentSpins_.front();
    if (!sentSpins_.empty()) sentSpins_.pop_front();
    const bool current = spin == spinNo_ && dialog_ && spinning_;
    // The reply is an array: status (0 for success), sector, chips, coins.
    if (!r.is_array() || r.empty() || JSONHelper::optInt(r, 0, -1) != 0) {
        if (current) lotteryFailed();
        return;
    }
    const int sector = JSONHelper::optInt(r, 1, -1);
    const JSONNode chips = JSONHelper::opt(r, 2);
    const JSONNode coins = JSONHelper::opt(r, 3);
    const size_t prizes = getRewards(curTypeIndex_).size();
    // The sector must have a prize on the wheel: with 12 prizes 0..11 pass, with 20 the limit is
    // still 15, so 0..14 pass.
    const bool usable = chips.is_number_integer() && coins.is_number_integer() && sector >= 0 &&
                        static_cast<size_t>(sector) < std::min<size_t>(prizes, 15);
    if (current && usable) {
        lotterySuccessed(sector, JSONHelper::optInt64(r, 2), JSONHelper::optInt(r, 3));
        return;
    }
    // A spin nobody shows any more, or a reply the wheel cannot land on: the
    // server's balances still hold.
    if (User* user = UserModel::getInstance()->getUser()) {
        // Each balance is taken on its own, so one bad field does not hold back the other.
        if (coins.is_number_integer()) user->setZrCoin(JSONHelper::optInt(r, 3));
        if (chips.is_number_integer() && !atTable()) user->setUserMoney(JSONHelper::optInt64(r, 2));
    }
    if (current) {
        ENGINE_LOG_WARN(kTag, "lottery reply with an unusable sector %d", sector);
        lotteryFailed();
    }
}

void LotteryManager::lotteryRequestFailed() {
    const int64_t spin = sentSpins_.empty() ? -1 : sentSpins_.front();
    // Takes the number off just as a reply does; otherwise later replies would be matched to the
    // wrong spin.
    if (!sentSpins_.empty()) sentSpins_.pop_front();
    if (spin == spinNo_ && dialog_ && spinning_) lotteryFailed();
}
