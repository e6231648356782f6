/*
 * Keeps the gift, phrase and collection lists in line with a cached file and with the server's
 * reply. Both sources go through update(), which rebuilds all three lists; a reply is then also
 * written to the file and its version stored. localLoaded_ joins the two paths, because the stored
 * version counts only while it is true, both when asking and when judging the answer.
 */
#include "account/ConfigModel.h"

#include <algorithm>

#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "net/gateway/RequestController.h"
#include "storage/ConfigFile.h"
#include "storage/LocalDataManager.h"
#include "table/MainGameManager.h"

namespace {

constexpr const char* kTag = "CONFIG";

// Element of the configuration per list.
constexpr int kCollectsElement = 0;
constexpr int kGiftsElement = 1;
// Element 2 of the configuration is not read here.
constexpr int kChatMsgsElement = 3;

// An entry is kept when it has at least `size` values and its last read
// value (the state) is 1.
bool kept(const JSONNode& entry, size_t size) {
    // With size 4, the gift entry [7, 500, "rose", 1] is kept because index 3 holds 1; a 0 there
    // drops it. In a longer entry the state is still read at index size - 1, so extra values at
    // the end do no harm.
    return entry.is_array() && entry.size() >= size && JSONHelper::optInt(entry, static_cast<int>(size) - 1) == 1;
}

template <typename F>
void forEntries(const JSONNode& configuration, int element, F&& f) {
    const JSONNode list = JSONHelper::optJSONArray(configuration, element);
    for (const JSONNode& entry : list) f(entry);
}

}  // namespace

ConfigModel* ConfigModel::getInstance() {
    static ConfigModel instance;
    return &instance;
}

void ConfigModel::init() {
    localPath_ = ConfigFile::localPath();
    tempPath_ = ConfigFile::tempPath();
    gifts_.clear();
    chatMsgs_.clear();
    collects_.clear();
    localLoaded_ = false;
}

bool ConfigModel::loadLocal() {
    const std::optional<nlohmann::json> cached = ConfigFile::read();
    if (!cached) {
        ENGINE_LOG_INFO(kTag, "no cached configuration");
        localLoaded_ = false;
        return false;
    }
    // The value passes through text to turn the file's nlohmann::json into a JSONNode; save()
    // makes the opposite trip.
    localLoaded_ = update(JSONNode::parse(cached->dump()));
    if (!localLoaded_) ENGINE_LOG_WARN(kTag, "cached configuration is not an array, ignored");
    return localLoaded_;
}

void ConfigModel::loadConfigs() {
    const int version = localLoaded_ ? LocalDataManager::getInstance()->readConfigVersion() : 0;
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER,
                                                 ServerInterfaces::Functions::FUNCTION_LOADGLOBALCFG,
                                                 JSONNode::array({version}));
}

bool ConfigModel::update(const JSONNode& configuration) {
    // Tested before the lists are cleared, so a bad value cannot wipe a configuration that is
    // already in use.
    if (!configuration.is_array()) return false;
    gifts_.clear();
    chatMsgs_.clear();
    collects_.clear();
    forEntries(configuration, kGiftsElement, [this](const JSONNode& e) {
        if (!kept(e, 4)) return;
        GiftConfig g;
        g.setGiftID(JSONHelper::optInt(e, 0));
        g.setGiftPrice(JSONHelper::optInt(e, 1));
        g.setGiftImgID(JSONHelper::optString(e, 2));
        gifts_.push_back(g);
    });
    forEntries(configuration, kChatMsgsElement, [this](const JSONNode& e) {
        if (!kept(e, 3)) return;
        ChatMsgConfig m;
        m.setMsgID(JSONHelper::optInt(e, 0));
        m.setMsgStr(JSONHelper::optString(e, 1));
        chatMsgs_.push_back(m);
    });
    forEntries(configuration, kCollectsElement, [this](const JSONNode& e) {
        if (!kept(e, 3)) return;
        CollectConfig c;
        c.setItemID(JSONHelper::optInt(e, 0));
        c.setIcon(JSONHelper::optString(e, 1));
        collects_.push_back(c);
    });
    // Stable, so gifts of equal price keep the order of the configuration, and so their places on
    // the gift pages. Prices 100, 500, 100 become 500, then the first 100, then the second.
    std::stable_sort(gifts_.begin(), gifts_.end(),
                     [](const GiftConfig& a, const GiftConfig& b) { return a.getGiftPrice() > b.getGiftPrice(); });
    return true;
}

bool ConfigModel::save(const JSONNode& configuration) {
    return ConfigFile::write(nlohmann::json::parse(configuration.dump()));
}

std::optional<GiftConfig> ConfigModel::getGiftConfig(int page, int index) const {
    // The limit on index stops page 0, index 5 from quietly answering with the first gift of page
    // 1. Page 2, index 3 gives 2 * 5 + 3 = 13, the fourteenth gift.
    if (page < 0 || index < 0 || index >= GIFTS_PER_PAGE) return std::nullopt;
    const size_t n = static_cast<size_t>(page) * GIFTS_PER_PAGE + static_cast<size_t>(index);
    if (n >= gifts_.size()) return std::nullopt;
    return gifts_[n];
}

std::optional<GiftConfig> ConfigModel::findGift(int32_t giftId) const {
    // A linear search; if two gifts share an id, the one earlier in the price order is returned.
    for (const GiftConfig& g : gifts_)
        if (g.getGiftID() == giftId) return g;
    return std::nullopt;
}

std::optional<ChatMsgConfig> ConfigModel::getChatMsgConfig(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= chatMsgs_.size()) return std::nullopt;
    return chatMsgs_[static_cast<size_t>(index)];
}

std::optional<CollectConfig> ConfigModel::getCollectConfig(int32_t itemId) const {
    for (const CollectConfig& c : collects_)
        if (c.getItemID() == itemId) return c;
    return std::nullopt;
}

// The lists and the stored version stay as they were, and no new request is made from here.
void ConfigModel::requestFailed(Command*) { ENGINE_LOG_INFO(kTag, "configuration request failed"); }

void ConfigModel::processResult(const std::string& method, const JSONNode& result, Command*) {
    if (method != ServerInterfaces::Functions::FUNCTION_LOADGLOBALCFG) return;
    const int stored = localLoaded_ ? LocalDataManager::getInstance()->readConfigVersion() : 0;
    const int server = JSONHelper::optInt(result, 0);
    // If the file was read at version 12, a reply with 12 ends here. If no file was read, stored
    // is 0 and the same reply is applied.
    if (stored >= server) return;
    ENGINE_LOG_INFO(kTag, "versionChanged");
    const JSONNode configuration = JSONHelper::opt(result, 2);
    if (!update(configuration)) {
        ENGINE_LOG_WARN(kTag, "configuration of version %d is not an array, nothing changed", server);
        return;
    }
    // The file comes first: if the version were stored and the write then failed, an older file
    // could load next time under the new number, and the server would see no need to send the
    // newer lists.
    if (save(configuration)) {
        LocalDataManager::getInstance()->saveConfigVersion(server);
        localLoaded_ = true;
    } else {
        ENGINE_LOG_WARN(kTag, "configuration file not written, version %d not stored", stored);
    }
    // Set even when the file could not be written, because the lists in memory have changed either
    // way.
    MainGameManager::getInstance()->setConfigsUpdated(true);
}
