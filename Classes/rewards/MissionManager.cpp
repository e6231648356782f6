#include "rewards/MissionManager.h"

#include "engine/Log.h"

MissionManager* MissionManager::getInstance() {
    static MissionManager instance;
    return &instance;
}

void MissionManager::setCollectionState(const JSONNode& state) {
    if (!state.is_array() || state.size() < 4) {
        ENGINE_LOG_INFO("MISSION", "collection state with %zu elements ignored", state.is_array() ? state.size() : 0);
        return;
    }
    festivalEndTime_ = JSONHelper::optInt(state, 0);
    festivalTitleImage_ = JSONHelper::optString(state, 1);
    myItems_.clear();
    const JSONNode bag = JSONHelper::optJSONArray(state, 2);
    for (size_t i = 0; i + 1 < bag.size(); i += 2) {
        const int32_t id = JSONHelper::optInt(bag, static_cast<int>(i));
        const int32_t count = JSONHelper::optInt(bag, static_cast<int>(i + 1));
        if (count > 0) myItems_.emplace_back(id, count);
    }
    festivalUpdated_ = true;
}

void MissionManager::addMyItem(int32_t itemId) {
    for (MissionFestivalItem& item : myItems_) {
        if (item.getItemID() == itemId) {
            item.setCount(item.getCount() + 1);
            festivalUpdated_ = true;
            return;
        }
    }
    myItems_.emplace_back(itemId, 1);
    festivalUpdated_ = true;
}
