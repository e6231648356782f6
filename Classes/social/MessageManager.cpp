/*
 * Keeps the conversations and system messages in memory and the conversations on disk too. An
 * incoming or outgoing message runs through addMsg, which finds or creates the conversation, sets
 * its new mark, sorts the list and rewrites that one file. readMsgFromLocal brings the files back
 * for the logged-in user, whose id is part of each file access. Screens learn of changes through
 * msgListNeedUpdate_, and receive borrowed pointers that this class can free.
 */
#include "social/MessageManager.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Log.h"
#include "net/gateway/RequestController.h"
#include "social/SocialManager.h"
#include "storage/LocalDataManager.h"
#include "storage/MessageFiles.h"

namespace {

constexpr const char* kTag = "SOCIAL";
// These keys are used for both writing and reading, so renaming one makes histories already stored
// unreadable.
constexpr const char* kFrom = "msg_from";
constexpr const char* kContent = "msg_content";
constexpr const char* kTime = "msg_time";

}  // namespace

MessageManager* MessageManager::getInstance() {
    static MessageManager instance;
    return &instance;
}

// Gives 0 when nobody is logged in; saving and loading then do nothing.
int64_t MessageManager::localUserId() {
    const User* u = UserModel::getInstance()->getUser();
    return u ? u->getUserID() : 0;
}

void MessageManager::addFriendMsg(const std::string& content, int64_t uid, int32_t time) {
    // addMsg checks this too, but here it also keeps newMsgFlag_ from being raised for a message
    // that is dropped.
    if (uid <= 0) return;
    addMsg(1, content, uid, time);
    newMsgFlag_ = true;
}

void MessageManager::addUserMsg(const std::string& content, int64_t uid) {
    // An outgoing message has no time from a reply, so the server clock is used.
    addMsg(0, content, uid, RequestController::getInstance()->getServerTime());
}

void MessageManager::addMsg(int32_t from, const std::string& content, int64_t uid, int32_t time) {
    if (uid <= 0) {
        ENGINE_LOG_WARN(kTag, "message for user %lld dropped", static_cast<long long>(uid));
        return;
    }
    MessageData* conversation = findConversation(uid);
    if (!conversation) {
        conversations_.push_back(std::make_unique<MessageData>(uid));
        conversation = conversations_.back().get();
    }
    conversation->addMsg(std::make_unique<SingleMsg>(from, content, time));
    // The latest message decides: one from the friend sets the mark, an own answer clears it.
    conversation->setHasNewMsg(from != 0);
    // Sorting moves the owning pointers, not the objects, so conversation still points to the
    // right one for the save below.
    sortMsgList();
    savetoLocal(*conversation);
    msgListNeedUpdate_ = true;
}

void MessageManager::savetoLocal(const MessageData& conversation) const {
    const int64_t me = localUserId();
    if (me <= 0) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The whole conversation is written each time, so messages dropped at the limit leave the file
    // too. The new mark is not among the saved fields.
    for (const auto& m : conversation.getMsgs()) {
        nlohmann::ordered_json item;
        item[kFrom] = m->getMsgFrom();
        item[kContent] = m->getContent();
        item[kTime] = m->getTime();
        list.push_back(std::move(item));
    }
    if (!MessageFiles::write(me, conversation.getUid(), list))
        ENGINE_LOG_WARN(kTag, "conversation %lld not saved", static_cast<long long>(conversation.getUid()));
}

void MessageManager::deleteMsgByUid(int64_t uid) {
    MessageFiles::remove(localUserId(), uid);
    // Frees the conversation, so pointers from getMessageList or findConversation for this uid
    // must not be used afterwards.
    conversations_.erase(std::remove_if(conversations_.begin(), conversations_.end(),
                                        [uid](const auto& c) { return c->getUid() == uid; }),
                         conversations_.end());
    msgListNeedUpdate_ = true;
}

void MessageManager::removeNotFriMsg() {
    // A list that came back empty or short must not cost the player the
    // history: the conversations are only left out of the list.
    msgListNeedUpdate_ = true;
}

void MessageManager::readMsgFromLocal() {
    const int64_t me = localUserId();
    if (me <= 0) return;
    for (MessageFiles::Conversation& stored : MessageFiles::readAll(me)) {
        // What is in memory wins over the file, so calling this twice makes no duplicates.
        if (findConversation(stored.otherUserId)) continue;
        auto conversation = std::make_unique<MessageData>(stored.otherUserId);
        for (const auto& m : stored.messages) {
            if (!m.is_object()) continue;
            // Adds to the conversation directly rather than through the manager's addMsg, which
            // would write the file again and mark old messages as new.
            conversation->addMsg(std::make_unique<SingleMsg>(JSONHelper::optInt(m, kFrom),
                                                             JSONHelper::optString(m, kContent),
                                                             JSONHelper::optInt(m, kTime)));
        }
        conversations_.push_back(std::move(conversation));
    }
    msgListNeedUpdate_ = true;
}

// The pointers are borrowed and stay valid until the conversation is deleted or the list cleared.
std::vector<MessageData*> MessageManager::getMessageList() const {
    std::vector<MessageData*> out;
    const SocialManager* social = SocialManager::getInstance();
    for (const auto& c : conversations_)
        if (social->isFriend(c->getUid())) out.push_back(c.get());
    return out;
}

MessageData* MessageManager::findConversation(int64_t uid) const {
    for (const auto& c : conversations_)
        if (c->getUid() == uid) return c.get();
    return nullptr;
}

void MessageManager::sortMsgList() {
    // Conversations with new messages come first and the order is otherwise kept: A read, B new, C
    // read, D new becomes B, D, A, C.
    std::stable_sort(conversations_.begin(), conversations_.end(),
                     [](const auto& a, const auto& b) { return a->getHasNewMsg() && !b->getHasNewMsg(); });
}

// Clears memory alone; the files stay and readMsgFromLocal can load them again.
void MessageManager::clearMsgList() { conversations_.clear(); }

// Neither sorts nor saves: the conversation keeps its place until the next addMsg.
void MessageManager::markRead(int64_t uid) {
    if (MessageData* c = findConversation(uid)) {
        c->setHasNewMsg(false);
        msgListNeedUpdate_ = true;
    }
}

bool MessageManager::hasNewMsg() const {
    // Goes through the friends-only list, so a hidden conversation can't signal a message the
    // player has no way to find.
    for (const MessageData* c : getMessageList())
        if (c->getHasNewMsg()) return true;
    return std::any_of(sysMessages_.begin(), sysMessages_.end(), [](const auto& m) { return m->getIsNewMsg(); });
}

// ---------------------------------------------------------------- system messages

void MessageManager::parseSysMessages(const JSONNode& list) {
    std::vector<SysMessageData*> out;
    if (list.is_array()) {
        for (const JSONNode& r : list) {
            // Three fields are read, so shorter rows are passed over.
            if (!r.is_array() || r.size() < 3) continue;
            const int32_t mid = JSONHelper::optInt(r, 0);
            out.push_back(new SysMessageData(mid, JSONHelper::optInt(r, 1), JSONHelper::optString(r, 2),
                                             !LocalDataManager::getInstance()->isSysMsgViewed(mid)));
        }
    }
    setSysMessages(std::move(out));
}

// Takes ownership of the pointers and frees the previous messages first, so never pass in what
// getSysMessages returned. The flag is raised here but not lowered when nothing is new.
void MessageManager::setSysMessages(std::vector<SysMessageData*> list) {
    sysMessages_.clear();
    for (SysMessageData* m : list) {
        if (!m) continue;
        if (m->getIsNewMsg()) newMsgFlag_ = true;
        sysMessages_.emplace_back(m);
    }
    msgListNeedUpdate_ = true;
}

std::vector<SysMessageData*> MessageManager::getSysMessages() const {
    std::vector<SysMessageData*> out;
    for (const auto& m : sysMessages_) out.push_back(m.get());
    return out;
}

void MessageManager::clearSysMsgs() { sysMessages_.clear(); }

void MessageManager::markSysMessagesViewed() {
    LocalDataManager* local = LocalDataManager::getInstance();
    for (auto& m : sysMessages_) {
        // Only the unviewed ones: one stored key per message, written once.
        if (!m->getIsNewMsg()) continue;
        // The viewed state is stored by id, which lets parseSysMessages recognise the message when
        // the server sends it again.
        local->setSysMsgViewed(m->getMid());
        m->setIsNewMsg(false);
    }
    msgListNeedUpdate_ = true;
}
