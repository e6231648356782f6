/*
 * Keeps the blocked and reported player ids in memory and converts the blocked ones to and from
 * stored JSON text. Lookups scan the lists in order, and that same scan keeps duplicates out.
 * Blocking or releasing changes memory only, so saveChatBlocksToLocal must follow for the change
 * to last; readChatBlocksFromLocal replaces the list with the one stored for the current user id.
 */
#include "social/BlacklistManager.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "common/JSONHelper.h"
#include "engine/Log.h"
#include "storage/LocalDataManager.h"

namespace {

bool contains(const std::vector<int64_t>& list, int64_t uid) {
    return std::find(list.begin(), list.end(), uid) != list.end();
}

int64_t localUserId() {
    const User* u = UserModel::getInstance()->getUser();
    return u ? u->getUserID() : 0;
}

}  // namespace

BlacklistManager* BlacklistManager::getInstance() {
    static BlacklistManager instance;
    return &instance;
}

void BlacklistManager::blockPlayerChat(int64_t uid) {
    if (!contains(blocked_, uid)) blocked_.push_back(uid);
}

void BlacklistManager::releasePlayerChat(int64_t uid) {
    blocked_.erase(std::remove(blocked_.begin(), blocked_.end(), uid), blocked_.end());
}

bool BlacklistManager::isPlayerChatBlocked(int64_t uid) const { return contains(blocked_, uid); }

void BlacklistManager::reportPlayer(int64_t uid) {
    if (!contains(reported_, uid)) reported_.push_back(uid);
}

bool BlacklistManager::isPlayerReported(int64_t uid) const { return contains(reported_, uid); }

void BlacklistManager::saveChatBlocksToLocal() const {
    LocalDataManager::getInstance()->saveChatBlockedPlayers(genChatBlockInfo(), localUserId());
}

void BlacklistManager::readChatBlocksFromLocal() {
    resolveChatBlockInfo(LocalDataManager::getInstance()->readChatBlockedPlayers(localUserId()));
}

std::string BlacklistManager::genChatBlockInfo() const {
    JSONNode list = JSONNode::array();
    for (int64_t uid : blocked_) list.push_back(std::to_string(uid));
    return list.dump();
}

void BlacklistManager::resolveChatBlockInfo(const std::string& text) {
    // Cleared first so that ids from a previous user do not carry over, even when the text is
    // empty or unreadable.
    blocked_.clear();
    if (text.empty()) return;
    // Parsing with exceptions off gives a discarded value for bad text, which is not an array and
    // so lands in the warning branch.
    const JSONNode list = JSONNode::parse(text, nullptr, false);
    if (!list.is_array()) {
        ENGINE_LOG_WARN("SOCIAL", "stored chat block list unreadable, starting empty");
        return;
    }
    for (const JSONNode& id : list) {
        const int64_t uid = JSONHelper::nodeToInt64(id);
        // Goes through blockPlayerChat so that repeated ids are kept once.
        if (uid > 0) blockPlayerChat(uid);
    }
}
