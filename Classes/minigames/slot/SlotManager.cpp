/*
 * Runs a slot spin from the lever to the last coin and matches server replies to spins.
 * leverTriggered starts the spin; startReelMove checks it, numbers it in spinNo_ and queues that
 * number in sentSpins_. A reply or a failure takes the front number off and touches the reels only
 * if it equals spinNo_. addResult then hands the symbols to the dialog's reels, stopReelColMove
 * counts the columns as they stop, and stopDropChip frees the lever and the buttons. The pairing
 * relies on answers coming back in the order the spins were sent, one for each.
 */
#include "minigames/slot/SlotManager.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "engine/Log.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "minigames/slot/SlotDialog.h"
#include "table/MainGameManager.h"

namespace {
constexpr const char* kTag = "SLOT";
constexpr int kDialogZ = 3;
}  // namespace

SlotManager* SlotManager::getInstance() {
    static SlotManager instance;
    return &instance;
}

int SlotManager::randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

// --- dialog ------------------------------------------------------------------------

void SlotManager::initSlotDialog(engine::Node* parent) {
    if (!parent) return;
    // The same parent keeps its dialog; a different one gets a fresh dialog, and the old one goes
    // together with its spin state.
    if (dialog_ && dialog_->getParent() == parent) return;
    clearSlotDialog();
    dialog_ = SlotDialog::create();
    if (dialog_) dialog_->setName("dialog_slot");
    parent->addChild(dialog_, kDialogZ);
}

void SlotManager::showSlotDialog() {
    if (!dialog_) initSlotDialog(HallManager::getInstance()->getHallLayer());
    if (!dialog_) return;
    dialog_->initBeforeShow();
    dialog_->show();
}

void SlotManager::hideSlotDialog() {
    if (dialog_) dialog_->hide();
}

bool SlotManager::isDialogVisible() const { return dialog_ && dialog_->isShown(); }

void SlotManager::clearSlotDialog() {
    if (dialog_) dialog_->getRain()->stopRain();
    // Has to come before resetSpinState, which clears the flag this test reads.
    if (isReelStart_) AudioManager::getInstance()->stopBackgroundMusic();
    resetSpinState();
    dialog_ = nullptr;
}

void SlotManager::resetSpinState() {
    isReelStart_ = false;
    results_.clear();
    stoppedReels_ = 0;
    AudioManager::getInstance()->stopEffect(coinDropID_);
    coinDropID_ = -1;
    curSpinFree_ = false;
    // A reply still on its way belongs to a spin nobody shows any more.
    ++spinNo_;
}

// --- data --------------------------------------------------------------------------

void SlotManager::setSlotCfgs(std::vector<std::unique_ptr<SlotJackpotData>> cfgs) {
    cfgs_ = std::move(cfgs);
    // A selection that still fits is kept: with index 2, a list of three keeps it and a list of
    // two falls back to 0.
    if (curIndex_ >= static_cast<int>(cfgs_.size())) curIndex_ = 0;
    refreshHasFree();
}

void SlotManager::clearCfg() {
    cfgs_.clear();
    curIndex_ = 0;
    hasFree_ = false;
}

SlotJackpotData* SlotManager::getSlotDataByIndex(int i) const {
    return i >= 0 && i < static_cast<int>(cfgs_.size()) ? cfgs_[static_cast<size_t>(i)].get() : nullptr;
}

// An unknown type leaves the selection alone, and among duplicates the last match wins. Unlike
// changeSlotType, this doesn't tell the dialog.
void SlotManager::setCurTypeIndex(int type) {
    for (size_t i = 0; i < cfgs_.size(); ++i)
        if (cfgs_[i]->getType() == type) curIndex_ = static_cast<int>(i);
}

void SlotManager::setCurSelectedJackpotNum(int64_t jackpot) {
    if (SlotJackpotData* m = getCurTypeSlotData()) m->setJackpotNum(jackpot);
}

void SlotManager::refreshSlotData(int type, int64_t jackpot, bool hasFree, std::unique_ptr<SlotLastWinnerInfo> winner) {
    for (auto& m : cfgs_) {
        if (m->getType() != type) continue;
        m->setJackpotNum(jackpot);
        m->setHasFree(hasFree);
        // Each matching machine gets its own copy, since the loop goes on after a match and a
        // moved winner would be gone for the next one. Null clears the last winner.
        m->setLastWinnerInfo(winner ? std::make_unique<SlotLastWinnerInfo>(*winner) : nullptr);
    }
    refreshHasFree();
}

void SlotManager::refreshHasFree() { hasFree_ = checkHasFree(); }

bool SlotManager::checkHasFree() const {
    for (const auto& m : cfgs_)
        if (m->getHasFree()) return true;
    return false;
}

void SlotManager::refreshSlotDataInfo() {
    if (isDialogVisible()) dialog_->refreshInfo();
}

// --- spin ---------------------------------------------------------------------------

void SlotManager::changeSlotType(int index) {
    if (index == curIndex_ || !getSlotDataByIndex(index)) return;
    curIndex_ = index;
    if (dialog_) dialog_->changeSlotType(index);
}

void SlotManager::setButtonsEnabled(bool on) {
    if (dialog_) dialog_->setButtonsEnabled(on);
}

void SlotManager::startLevelRoll() {
    setButtonsEnabled(false);
    if (dialog_) dialog_->closeBetDialog();
}

void SlotManager::leverTriggered() {
    if (isReelStart_) return;
    AudioManager::getInstance()->playSound(SoundConstants::SLOT_ROLL_STICK);
    // Set before startReelMove, which clears it again when it refuses the spin; the other way
    // round, a refused spin would leave the lever locked.
    isReelStart_ = true;
    startReelMove();
}

void SlotManager::StopLevelWithoutReel() {
    setButtonsEnabled(true);
    isReelStart_ = false;
}

void SlotManager::startReelMove() {
    const SlotJackpotData* m = getCurTypeSlotData();
    User* user = UserModel::getInstance()->getUser();
    if (!m || !user || !dialog_) {
        StopLevelWithoutReel();
        return;
    }
    // Fixed here for the whole spin, as refreshSlotData can change the machine's own flag before
    // the reels stop.
    curSpinFree_ = m->getHasFree();
    if (!curSpinFree_ && user->getUserMoney() < m->getCost()) {
        StopLevelWithoutReel();
        HallManager::getInstance()->addNotification(HallManager::NOTIFY_MONEY_NOT_ENOUGH);
        return;
    }
    // A new spin starts from nothing, whatever an earlier one left.
    results_.clear();
    stoppedReels_ = 0;
    // The number is queued before the request goes out, so an answer finds it. If spin 5 is sent
    // and the dialog is then cleared, spinNo_ becomes 6 and the reply, popping 5, moves no reels.
    ++spinNo_;
    sentSpins_.push_back(spinNo_);
    UserModel::getInstance()->slot(m->getType());
    AudioManager::getInstance()->playBackgroundMusic(SoundConstants::SLOT_ROLL_REEL);
    dialog_->startReels();
}

void SlotManager::addResult(std::unique_ptr<SlotReelResult> result) {
    if (!result) return;
    const std::vector<int32_t>& symbols = result->getResult();
    if (dialog_)
        for (int k = 0; k < SlotReel::COLUMNS && k < static_cast<int>(symbols.size()); ++k)
            dialog_->getReel()->setResult(k, symbols[static_cast<size_t>(k)]);
    if (!curSpinFree_)
        if (const SlotJackpotData* m = getCurTypeSlotData())
            ENGINE_LOG_INFO(kTag, "slot cost %d", m->getCost());
    results_.push_back(std::move(result));
}

void SlotManager::stopReelColMove() {
    if (!isReelStart_) return;
    // Equality makes this fire once a spin; startReelMove sets the count back to zero.
    if (++stoppedReels_ == SlotReel::COLUMNS) stopReelMove();
}

void SlotManager::stopReelMove() {
    AudioManager* audio = AudioManager::getInstance();
    audio->stopBackgroundMusic();
    const SlotReelResult* r = getReelResult();
    if (!dialog_ || !r) {
        stopDropChip();
        return;
    }
    dialog_->getWinNums()->countTo(r->getReward());
    // A negative type is no win: no coins fall, so the round is closed here. On a win isReelStart_
    // stays true and the lever blocked until stopDropChip runs.
    if (r->getType() < 0) {
        stopDropChip();
        return;
    }
    coinDropID_ = audio->playEffect(SoundConstants::SLOT_COIN_DROP);
    dialog_->getRain()->start(r->getType(), curIndex_);
}

void SlotManager::stopDropChip() {
    setButtonsEnabled(true);
    if (dialog_) dialog_->restyleSpinBtn();
    results_.clear();
    isReelStart_ = false;
    AudioManager::getInstance()->stopEffect(coinDropID_);
    coinDropID_ = -1;
}

void SlotManager::slotFailed() {
    StopLevelWithoutReel();
    AudioManager::getInstance()->stopBackgroundMusic();
    results_.clear();
    stoppedReels_ = 0;
    if (dialog_) dialog_->resetReels();
    HallManager::getInstance()->addNotification(HallManager::NOTIFY_NETWORK_ERROR);
}

// --- replies --------------------------------------------------------------------------

void SlotManager::slotReply(const JSONNode& r) {
    // -1 can't equal spinNo_, which starts at 0 and only grows, so a reply with nothing queued is
    // never current. The entry is taken off before the reply is checked, because a broken reply
    // uses up its place too.
    const int64_t spin = sentSpins_.empty() ? -1 : sentSpins_.front();
    if (!sentSpins_.empty()) sentSpins_.pop_front();
    const bool current = spin == spinNo_ && dialog_ && isReelStart_ && results_.empty();
    if (!r.is_array() || r.empty() || JSONHelper::optInt(r, 0, -1) != 0) {
        if (current) slotFailed();
        return;
    }
    UserModel* model = UserModel::getInstance();
    const JSONNode jackpot = JSONHelper::opt(r, 5);
    if (jackpot.is_array()) model->responseRefreshJackpot(jackpot);
    // The server moved the chips whatever the reels show; at a table the table owns the figure.
    const JSONNode chips = JSONHelper::opt(r, 4);
    if (chips.is_number_integer() && !MainGameManager::getInstance()->getInGame())
        if (User* user = model->getUser()) user->setUserMoney(JSONHelper::optInt64(r, 4));

    const JSONNode symbols = JSONHelper::optJSONArray(r, 1);
    std::vector<int32_t> values;
    // Values of 1 to 6 are accepted, and the loop ends at the first other one: 2, 7, 1 stops after
    // the 7 and the reply is refused, though its jackpot and chips above have been applied.
    bool usable = symbols.is_array() && symbols.size() >= 3;
    for (size_t k = 0; usable && k < 3; ++k) {
        const int32_t s = JSONHelper::optInt(symbols, static_cast<int>(k), -1);
        usable = s >= 1 && s <= 6;
        values.push_back(s);
    }
    if (!usable) {
        ENGINE_LOG_WARN(kTag, "slot reply without three usable symbols");
        if (current) slotFailed();
        return;
    }
    if (!current) return;  // the reels of that spin are gone
    addResult(std::make_unique<SlotReelResult>(JSONHelper::optInt(r, 2, -1), JSONHelper::optInt64(r, 3), values));
}

void SlotManager::slotRequestFailed() {
    const int64_t spin = sentSpins_.empty() ? -1 : sentSpins_.front();
    if (!sentSpins_.empty()) sentSpins_.pop_front();
    if (spin == spinNo_ && dialog_ && isReelStart_) slotFailed();
}
