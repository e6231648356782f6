/*
 * Holds the missions in a map by tab number, with a second map of changed flags. Two server
 * replies feed it: setMissionLists fills tabs 1 to 4, setCollectInfo fills tab 5 and the bag.
 * Storing a list, changing a state or removing an entry raises the tab's flag, which the dialog
 * clears before it reads the list again. The periodic update sends the reload, and its marker
 * holds back further ones until an accepted reply or refreshFailed clears it. A successful
 * exchange is paid from the bag before its entry leaves the list.
 */
#include "rewards/MissionManager.h"

#include <algorithm>

#include "account/ConfigModel.h"
#include "common/CurrentTimeMillis.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "rewards/MissionModel.h"
#include "table/TablePictures.h"

namespace {

constexpr const char* kTag = "MISSION";
constexpr int kNoticeNetworkError = 6;
constexpr int kNoticeCollectAll = 5;

int32_t serverTime() { return RequestController::getInstance()->getServerTime(); }

// [id, description, reward, state, current, total, share reward, reward type]
std::unique_ptr<MissionData> plainMission(const JSONNode& e, int type) {
    // Entries that are too short are dropped as a whole; extra elements at the end are ignored.
    if (!e.is_array() || e.size() < 8) return nullptr;
    auto m = std::make_unique<MissionData>();
    m->setMissionId(JSONHelper::optInt(e, 0));
    m->setMissionType(type);
    m->setDescription(JSONHelper::optString(e, 1));
    m->setMissionReward(JSONHelper::optInt64(e, 2));
    m->setMissionState(JSONHelper::optInt(e, 3));
    m->setCurNum(JSONHelper::optInt64(e, 4));
    m->setTotalNum(JSONHelper::optInt64(e, 5));
    m->setFBShareReward(JSONHelper::optInt64(e, 6));
    m->setRewardType(JSONHelper::optInt(e, 7));
    return m;
}

// [id, expire, description, reward, state, current, total, image, show time, share reward, reward type]
std::unique_ptr<MissionData> eventMission(const JSONNode& e) {
    if (!e.is_array() || e.size() < 11) return nullptr;
    auto m = std::make_unique<MissionData>();
    m->setMissionId(JSONHelper::optInt(e, 0));
    m->setMissionType(MissionManager::EVENT);
    m->setExpireTime(JSONHelper::optInt(e, 1));
    m->setDescription(JSONHelper::optString(e, 2));
    m->setMissionReward(JSONHelper::optInt64(e, 3));
    m->setMissionState(JSONHelper::optInt(e, 4));
    m->setCurNum(JSONHelper::optInt64(e, 5));
    m->setTotalNum(JSONHelper::optInt64(e, 6));
    m->setImageUrl(JSONHelper::optString(e, 7));
    // Just the value 1 turns the countdown text on; other numbers leave it off.
    m->setShowTime(JSONHelper::optInt(e, 8) == 1);
    m->setFBShareReward(JSONHelper::optInt64(e, 9));
    m->setRewardType(JSONHelper::optInt(e, 10));
    return m;
}

// Reads id and count pairs from one flat array: [101, 2, 102, 5] becomes item 101 twice and item
// 102 five times. A last id without a count is left out, and a value that is not an array gives an
// empty result.
std::vector<MissionFestivalItem> flatItems(const JSONNode& a) {
    std::vector<MissionFestivalItem> out;
    if (!a.is_array()) return out;
    for (size_t i = 0; i + 1 < a.size(); i += 2)
        out.push_back({JSONHelper::optInt(a, static_cast<int>(i)), JSONHelper::optInt(a, static_cast<int>(i) + 1)});
    return out;
}

}  // namespace

MissionManager* MissionManager::getInstance() {
    static MissionManager instance;
    return &instance;
}

// Asking for a type with no entry creates an empty list, so the reference is valid for it too.
// clearMissionLists ends the life of such references.
const std::vector<std::unique_ptr<MissionData>>& MissionManager::getMissions(int type) { return lists_[type]; }

// Returns the first match or null. The list keeps ownership, so the pointer is good until the
// mission is removed or its list replaced.
MissionData* MissionManager::getMissionData(int id, int type) {
    for (auto& m : lists_[type])
        if (m->getMissionId() == id) return m.get();
    return nullptr;
}

// The badge flags are raised here but not lowered: a list without finished missions leaves an
// earlier unreported flag standing for takeFinished.
void MissionManager::setMissions(int type, std::vector<std::unique_ptr<MissionData>> list) {
    for (const auto& m : list) {
        if (m->getMissionState() == STATE_IN_PROGRESS) newMissionFlag_ = true;
        if (m->getMissionState() == STATE_FINISHED) missionFinishedFlag_ = true;
    }
    lists_[type] = std::move(list);
    updated_[type] = true;
}

void MissionManager::changeMissionState(int type, int id, int state) {
    if (MissionData* m = getMissionData(id, type)) {
        m->setMissionState(state);
        updated_[type] = true;
    }
}

// Takes out each entry with this id, and marks the tab when something really went, so an unknown
// id causes no rebuild.
void MissionManager::removeMission(int type, int id) {
    auto& list = lists_[type];
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& m) { return m->getMissionId() == id; }),
               list.end());
    if (list.size() != before) updated_[type] = true;
}

bool MissionManager::getMissionUpdate(int type) const {
    // Uses find because operator[] would insert an entry and is not available on a const map.
    auto it = updated_.find(type);
    return it != updated_.end() && it->second;
}

void MissionManager::setMissionUpdate(int type, bool flag) { updated_[type] = flag; }

// Element 0 is the refresh time, 1 to 4 are the lists and 5 and 6 the links. The list positions
// equal the type constants, so type serves directly as the index below; renumbering the constants
// would break the parsing.
void MissionManager::setMissionLists(const JSONNode& r) {
    if (!r.is_array() || r.size() < 7) return;
    dailyExpireTime_ = JSONHelper::optInt(r, 0);
    dailyRefreshing_ = false;
    if (dailyExpireTime_ < serverTime()) {
        // A refresh time already past would ask again at once, every frame.
        refreshFailed();
    } else {
        backoffMs_ = 0;
    }
    HallManager* hall = HallManager::getInstance();
    hall->setShareMissionGameLink(JSONHelper::optString(r, 5));
    hall->setShareMissionPicLink(JSONHelper::optString(r, 6));
    for (int type : {DAILY, EVENT, COMMON, INVITE}) {
        std::vector<std::unique_ptr<MissionData>> list;
        const JSONNode entries = JSONHelper::opt(r, type);
        if (entries.is_array()) {
            for (const JSONNode& e : entries) {
                auto m = type == EVENT ? eventMission(e) : plainMission(e, type);
                // A malformed entry is skipped and the rest of its list is kept.
                if (m) list.push_back(std::move(m));
            }
        }
        // Runs even when the element was no array, so the old list is then replaced by an empty
        // one.
        setMissions(type, std::move(list));
    }
}

// A finished mission outranks a new one: reporting it also drops the new flag, so one reply does
// not raise both badges in turn. takeNew leaves the finished flag alone.
bool MissionManager::takeFinished() {
    const bool finished = missionFinishedFlag_;
    if (finished) {
        missionFinishedFlag_ = false;
        newMissionFlag_ = false;
    }
    return finished;
}

bool MissionManager::takeNew() {
    const bool fresh = newMissionFlag_;
    newMissionFlag_ = false;
    return fresh;
}

void MissionManager::clearMissionLists() {
    lists_.clear();
    updated_.clear();
    bag_.clear();
    // Zero lies before the server's time, so the next update loads again, and with the backoff at
    // zero it does so without waiting.
    dailyExpireTime_ = 0;
    dailyRefreshing_ = false;
    newMissionFlag_ = false;
    missionFinishedFlag_ = false;
    festivalEndTime_ = 0;
    festivalTitleImage_.clear();
    backoffMs_ = 0;
    nextTryAt_ = 0;
}

void MissionManager::sendLoad() { MissionModel::getInstance()->loadMissions(); }

void MissionManager::refreshMissions() {
    sendLoad();
    // Marks the tabs without waiting for the answer; the reply marks its own tabs again when it is
    // stored.
    for (int type = DAILY; type <= FESTIVAL; ++type) updated_[type] = true;
}

void MissionManager::update() {
    if (dailyRefreshing_ || dailyExpireTime_ >= serverTime()) return;
    // A backoff of 0 means the last reply was good, so an expired refresh time reloads without
    // delay.
    if (backoffMs_ > 0 && CurrentTimeMillis::get() < nextTryAt_) return;
    // Set before sending, so a failure reported during the call can clear it and is not
    // overwritten afterwards.
    dailyRefreshing_ = true;
    sendLoad();
}

void MissionManager::refreshFailed() {
    dailyRefreshing_ = false;
    // Successive failures wait 30, 60, 120, 240 and 480 s; the next doubling to 960 s is cut to
    // 600 s and stays there. A reply with a future refresh time resets it to 0.
    backoffMs_ = backoffMs_ == 0 ? FIRST_BACKOFF_MS : std::min(backoffMs_ * 2, MAX_BACKOFF_MS);
    nextTryAt_ = CurrentTimeMillis::get() + backoffMs_;
    ENGINE_LOG_WARN(kTag, "mission refresh failed, next try in %lld s", static_cast<long long>(backoffMs_ / 1000));
}

void MissionManager::setCollectInfo(const JSONNode& r) {
    if (!r.is_array() || r.size() < 4) return;
    festivalEndTime_ = JSONHelper::optInt(r, 0);
    festivalTitleImage_ = JSONHelper::optString(r, 1);
    bag_ = flatItems(JSONHelper::opt(r, 2));
    std::vector<std::unique_ptr<MissionData>> list;
    const JSONNode exchanges = JSONHelper::opt(r, 3);
    if (exchanges.is_array()) {
        for (const JSONNode& e : exchanges) {
            if (!e.is_array() || e.size() < 4) continue;
            auto x = std::make_unique<MissionFestivalData>();
            x->setMissionId(JSONHelper::optInt(e, 0));
            x->setMissionType(FESTIVAL);
            x->setMissionReward(JSONHelper::optInt64(e, 1));
            x->setItemNeed(flatItems(JSONHelper::opt(e, 2)));
            x->setImageUrl(JSONHelper::optString(e, 3));
            // The entry carries no state, so one is set here.
            x->setMissionState(STATE_IN_PROGRESS);
            list.push_back(std::move(x));
        }
    }
    // Stored directly and not through setMissions, which would raise the new mission badge because
    // these entries are in progress.
    lists_[FESTIVAL] = std::move(list);
    updated_[FESTIVAL] = true;
}

bool MissionManager::isFestivalRunning() const { return festivalEndTime_ > serverTime(); }

void MissionManager::addMyItem(int itemId) {
    auto it = std::find_if(bag_.begin(), bag_.end(), [itemId](const auto& i) { return i.itemId == itemId; });
    if (it != bag_.end())
        ++it->count;
    else
        bag_.push_back({itemId, 1});
    updated_[FESTIVAL] = true;
}

bool MissionManager::isItemEnough(const MissionFestivalItem& need) const {
    for (const auto& i : bag_)
        if (i.itemId == need.itemId) return i.count >= need.count;
    // An item missing from the bag satisfies just a need of zero or less.
    return need.count <= 0;
}

// Each need is checked by itself against the full bag. An exchange without needs, or an id not in
// the list, gives true.
bool MissionManager::isExchangeEnough(int exchangeId) {
    for (const auto& need : getExchangeNeedItem(exchangeId))
        if (!isItemEnough(need)) return false;
    return true;
}

std::vector<MissionFestivalItem> MissionManager::getExchangeNeedItem(int exchangeId) {
    // The cast gives null for an unknown id or a plain mission, and the result is then empty. The
    // needs are returned as a copy, so they outlive the exchange.
    if (auto* x = dynamic_cast<MissionFestivalData*>(getMissionData(exchangeId, FESTIVAL))) return x->getItemNeed();
    return {};
}

void MissionManager::reduceMyItem(int exchangeId) {
    for (const auto& need : getExchangeNeedItem(exchangeId)) {
        auto it = std::find_if(bag_.begin(), bag_.end(), [&](const auto& i) { return i.itemId == need.itemId; });
        if (it == bag_.end()) continue;
        it->count -= need.count;
        // Used-up items leave the bag: with 3 held, a need of 2 leaves 1, and a need of 3 removes
        // the entry.
        if (it->count < 1) bag_.erase(it);
    }
    updated_[FESTIVAL] = true;
}

std::string MissionManager::getItemIcon(int itemId) const {
    // An item without configuration gives an empty string, which the dialog answers by writing the
    // item's id.
    const auto config = ConfigModel::getInstance()->getCollectConfig(itemId);
    if (!config) return {};
    return table_pictures::itemPicture(config->getIcon());
}

void MissionManager::collectionExchangeResult(int exchangeId, int code, bool keep) {
    HallManager* hall = HallManager::getInstance();
    if (code == 0) {
        // Must come before the removal below, because the costs are read from the exchange's own
        // entry; once that is gone, nothing would be taken.
        reduceMyItem(exchangeId);
    } else if (code == -1) {
        if (hall->getHallLayer()) hall->addNotification(kNoticeNetworkError);
    } else if (code == TRADE_ITEMS_MISSING) {
        if (hall->getHallLayer()) hall->addNotification(kNoticeCollectAll);
    }
    // Applies to failures as well: without keep, the exchange disappears whatever the code was.
    if (!keep) removeMission(FESTIVAL, exchangeId);
}
