#pragma once
// The slot machine's controller: the machines with their jackpots and last
// winners, the current machine, the spin in progress and the slot dialog of
// the current lobby layer.
//
// Every `slot` command sent gets the number of its spin; a reply applies its
// jackpot data and chip total whatever happens, but animates only the spin it
// belongs to, while that spin's dialog still exists. Clearing the dialog
// resets the spin state, so the next lobby's lever is free.
// Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "common/JSONHelper.h"
#include "engine/Node.h"
#include "minigames/slot/SlotData.h"

class SlotDialog;

class SlotManager {
public:
    static constexpr int MACHINES = 3;

    static SlotManager* getInstance();

    // --- dialog ---------------------------------------------------------------
    void initSlotDialog(engine::Node* parent);
    void showSlotDialog();
    void hideSlotDialog();
    bool isDialogVisible() const;
    void clearSlotDialog();
    SlotDialog* getDialog() const { return dialog_.get(); }

    // --- data -------------------------------------------------------------------
    void setSlotCfgs(std::vector<std::unique_ptr<SlotJackpotData>> cfgs);
    const std::vector<std::unique_ptr<SlotJackpotData>>& getSlotCfgs() const { return cfgs_; }
    void clearCfg();
    SlotJackpotData* getSlotDataByIndex(int i) const;
    SlotJackpotData* getCurTypeSlotData() const { return getSlotDataByIndex(curIndex_); }
    int getCurTypeIndex() const { return curIndex_; }
    // Selects the machine whose type equals `type`.
    void setCurTypeIndex(int type);
    void setCurSelectedJackpotNum(int64_t jackpot);
    void refreshSlotData(int type, int64_t jackpot, bool hasFree, std::unique_ptr<SlotLastWinnerInfo> winner);
    void refreshHasFree();
    bool checkHasFree() const;
    bool getHasFree() const { return hasFree_; }
    void refreshSlotDataInfo();

    // --- spin ---------------------------------------------------------------------
    void changeSlotType(int index);
    void startLevelRoll();
    // The lever triggered: the spin starts.
    void leverTriggered();
    void StopLevelWithoutReel();
    void startReelMove();
    void addResult(std::unique_ptr<SlotReelResult> result);
    SlotReelResult* getReelResult() const { return results_.empty() ? nullptr : results_.front().get(); }
    void stopReelColMove();
    void stopReelMove();
    void stopDropChip();
    void clearReelResult() { results_.clear(); }
    void slotFailed();

    // --- replies (UserModel) --------------------------------------------------------
    void slotReply(const JSONNode& result);
    void slotRequestFailed();

    bool getIsReelStart() const { return isReelStart_; }
    int getCoinDropID() const { return coinDropID_; }
    int getStoppedReels() const { return stoppedReels_; }
    bool isCurSpinFree() const { return curSpinFree_; }
    // Spins sent whose reply has not come yet.
    size_t pendingReplies() const { return sentSpins_.size(); }

    int randomInt(int lo, int hi);

private:
    SlotManager() = default;
    void resetSpinState();
    void setButtonsEnabled(bool on);

    std::vector<std::unique_ptr<SlotJackpotData>> cfgs_;
    int curIndex_ = 0;
    std::vector<std::unique_ptr<SlotReelResult>> results_;
    bool isReelStart_ = false;
    int coinDropID_ = -1;
    bool curSpinFree_ = false;
    int stoppedReels_ = 0;
    bool hasFree_ = false;
    engine::RefPtr<SlotDialog> dialog_;
    // The spin the dialog shows, and the spins of the replies still to come.
    int64_t spinNo_ = 0;
    std::deque<int64_t> sentSpins_;
    std::mt19937 rng_{std::random_device{}()};
};
