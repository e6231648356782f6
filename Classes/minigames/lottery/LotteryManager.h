#pragma once
// The lottery's controller: the wheel types, the store's coin packs, the
// current type, the drawn sector and the lottery dialog of the current lobby
// layer.
//
// Every `lottery` command sent gets the number of its spin; a reply applies
// its balances whatever happens, but sets the drawn sector (which brakes the
// wheel) only for the spin it belongs to while that spin's dialog exists.
// Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "common/JSONHelper.h"
#include "engine/Node.h"
#include "minigames/lottery/LotteryData.h"

class LotteryDialog;

class LotteryManager {
public:
    static LotteryManager* getInstance();

    virtual ~LotteryManager() = default;
    virtual int getCurTypeIndex() const { return curTypeIndex_; }
    virtual void setCurTypeIndex(int v) { curTypeIndex_ = v; }
    virtual int getRewardIndex() const { return rewardIndex_; }
    virtual void setRewardIndex(int v) { rewardIndex_ = v; }
    virtual const std::vector<std::unique_ptr<LotteryItemData>>& getLotteryItemData() const { return items_; }

    void initDialog(engine::Node* parent);
    void showDialog();
    void hideDialog();
    bool isDialogVisible() const;
    void clearDialog();
    LotteryDialog* getDialog() const { return dialog_.get(); }

    void changeType(int i);
    void startSpin();
    void lotterySuccessed(int index, int64_t chips, int32_t coins);
    void lotteryFailed();
    void showResult();
    void showLotteryStoreDialog();
    // The prizes of type i (empty outside the types).
    std::vector<int64_t> getRewards(int i) const;
    const LotteryData* getType(int i) const;
    size_t typeCount() const { return cfgs_.size(); }
    void setLotteryCfgs(std::vector<std::unique_ptr<LotteryData>> cfgs);
    void clearLotteryCfgs() { cfgs_.clear(); }
    // The store's coin packs: ChargeIdsConfig sets them from the host's
    // charge catalogue ("lotteryData").
    void setLotteryItemData(std::vector<std::unique_ptr<LotteryItemData>> items) { items_ = std::move(items); }
    void clearLotteryItemData() { items_.clear(); }
    // Buys pack i through the shop's purchase (the receipt check credits the coins).
    void buyItem(int i);

    // Replies (UserModel).
    void lotteryReply(const JSONNode& result);
    void lotteryRequestFailed();
    size_t pendingReplies() const { return sentSpins_.size(); }
    bool isSpinning() const { return spinning_; }

private:
    LotteryManager() = default;

    int curTypeIndex_ = 0;
    int rewardIndex_ = -1;
    std::vector<std::unique_ptr<LotteryItemData>> items_;
    std::vector<std::unique_ptr<LotteryData>> cfgs_;
    engine::RefPtr<LotteryDialog> dialog_;
    int64_t spinNo_ = 0;
    std::deque<int64_t> sentSpins_;
    bool spinning_ = false;
};
