// The championship's two web commands, sent and parsed by the user model.
#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "net/gateway/RequestController.h"
#include "tournaments/ChampionshipManager.h"

namespace {
namespace F = ServerInterfaces::Functions;
constexpr const char* kTag = "TOUR";
// The configuration reader's highest index is 13, so 14 elements are the least that let it find
// each position it asks for. The result reader's highest index is 6, hence 7 below.
constexpr size_t kCfgSize = 14;
constexpr size_t kResultSize = 7;
// 86,400,000 ms is 24 hours, passed as the poster's interval.
constexpr int64_t kPosterIntervalMs = 86400000;
constexpr int kPosterStyle = 3;
}  // namespace

void UserModel::loadChampionshipCfg() {
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER,
                                                 F::FUNCTION_LOAD_TOURNAMENT_CFG, JSONNode::array());
}

void UserModel::loadChampionshipResult() {
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER,
                                                 F::FUNCTION_LOAD_TOURNAMENT_RESULT, JSONNode::array());
}

// Reads the reply into locals first and then hands them to the manager group by group. A reply
// that is not an array or is too short changes nothing there.
void UserModel::responseLoadChampionshipCfg(const JSONNode& r) {
    if (!r.is_array() || r.size() < kCfgSize) {
        ENGINE_LOG_WARN(kTag, "championship configuration with %zu elements ignored", r.is_array() ? r.size() : size_t{0});
        return;
    }
    ChampionshipManager* m = ChampionshipManager::getInstance();
    const int32_t state = JSONHelper::optInt(r, 0);
    // Set before the state is tested, so that a state of 0 also takes effect and hides the button.
    m->setShowChampionshipBtn(state != 0);
    // Any other value than 1 shows the cell and keeps what was known.
    if (state != 1) return;
    const int32_t start = JSONHelper::optInt(r, 2);
    const int32_t end = JSONHelper::optInt(r, 3);
    const std::string poster = JSONHelper::optString(r, 4);
    const JSONNode desk = JSONHelper::optJSONArray(r, 5);
    std::vector<int> scores;
    // No element is skipped here, so a score keeps the position it had in the reply. The reward
    // loop below differs: it drops malformed rows, and later rewards move up.
    if (const JSONNode list = JSONHelper::optJSONArray(r, 6); list.is_array())
        for (size_t i = 0; i < list.size(); ++i) scores.push_back(JSONHelper::optInt(list, static_cast<int>(i)));
    const int32_t posterTime = JSONHelper::optInt(r, 8);
    std::vector<std::unique_ptr<TourRewardInfo>> rewards;
    if (const JSONNode list = JSONHelper::optJSONArray(r, 12); list.is_array()) {
        for (const JSONNode& e : list) {
            if (!e.is_array() || e.size() < 3) continue;
            rewards.push_back(std::make_unique<TourRewardInfo>(TourRewardInfo::fromServer(
                JSONHelper::optInt(e, 0), JSONHelper::optInt(e, 1), JSONHelper::optInt(e, 2))));
        }
    }
    m->setChampionshipStartInfo(start, end);
    m->setChampionshipDeskInfo(JSONHelper::optInt(desk, 0), JSONHelper::optInt(desk, 1), JSONHelper::optInt(desk, 2));
    m->setChampionshipTicketInfo(JSONHelper::optInt(r, 9), JSONHelper::optInt(r, 10), JSONHelper::optInt(r, 11));
    m->setChampionshipScoreList(std::move(scores));
    m->setChampionshipRewardList(std::move(rewards));
    // The poster is queued only while its time lies before the championship's end; equal times
    // queue nothing. With an end of 5000, a poster time of 4999 passes and 5000 does not.
    if (posterTime < end)
        ChampionshipManager::links().addPoster(poster, kPosterIntervalMs, kPosterStyle, JSONHelper::optInt(r, 13));
}

void UserModel::responseLoadChampionshipResult(const JSONNode& r) {
    if (!r.is_array() || r.size() < kResultSize) {
        ENGINE_LOG_WARN(kTag, "championship result with %zu elements ignored", r.is_array() ? r.size() : size_t{0});
        return;
    }
    std::vector<std::unique_ptr<TourRankedPlayerData>> ranks;
    if (const JSONNode list = JSONHelper::optJSONArray(r, 4); list.is_array()) {
        for (const JSONNode& e : list) {
            // Fields 0 to 6 are read below, so a shorter row is left out rather than shown half
            // filled.
            if (!e.is_array() || e.size() < 7) continue;
            auto p = std::make_unique<TourRankedPlayerData>();
            p->setUid(JSONHelper::optInt64(e, 0));
            p->setName(JSONHelper::optString(e, 1));
            p->setIcon(JSONHelper::optString(e, 2));
            p->setRank(JSONHelper::optInt(e, 3));
            p->setScore(JSONHelper::optInt(e, 4));
            p->setReward(JSONHelper::optInt(e, 5));
            p->setFacebookID(JSONHelper::optString(e, 6));
            ranks.push_back(std::move(p));
        }
    }
    const JSONNode result = JSONHelper::optJSONArray(r, 3);
    const int64_t reward = JSONHelper::optInt64(result, 0);
    const int64_t chipTotal = JSONHelper::optInt64(result, 1);
    ChampionshipManager* m = ChampionshipManager::getInstance();
    // Must come before setChampionshipUserInfo, which refreshes the screen: the refresh would
    // otherwise work with the previous counted flag.
    m->setResultCounted(JSONHelper::optInt(r, 2) == 1);
    // A missing rank becomes -1, the value the manager starts with. Elements 6 and 5 are passed in
    // that order because the setter takes the tickets left before the ticket's remaining time. The
    // call also stamps the arrival time from which that remaining time is derived.
    m->setChampionshipUserInfo(JSONHelper::optInt(r, 0, -1), JSONHelper::optInt(r, 1), reward,
                               JSONHelper::optInt(r, 6), JSONHelper::optInt(r, 5));
    m->setChampionshipRankList(std::move(ranks));
    // The total replaces the player's balance and already stands for the whole amount, so the
    // reward is not added to it. Zero or less leaves the balance as it is.
    if (chipTotal > 0)
        if (User* user = getUser()) user->setUserMoney(chipTotal);
}
