#pragma once
// The private conversations, one per friend, each stored in its own file
// (MessageFiles) and rewritten at every change, and the system messages.
// Conversations of players who are no longer friends stay on disk and in
// memory but are not listed; a file goes only with deleteMsgByUid (a
// confirmed friend removal or the player's own delete). Game thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/JSONHelper.h"
#include "social/MessageData.h"

class MessageManager {
public:
    static MessageManager* getInstance();

    void addFriendMsg(const std::string& content, int64_t uid, int32_t time);
    void addUserMsg(const std::string& content, int64_t uid);
    // An id of 0 or less is nobody's: nothing is kept or written.
    void addMsg(int32_t from, const std::string& content, int64_t uid, int32_t time);
    void deleteMsgByUid(int64_t uid);
    // The friend list changed: non-friends' conversations drop out of the list.
    void removeNotFriMsg();
    void readMsgFromLocal();

    // The conversations with current friends, in list order.
    std::vector<MessageData*> getMessageList() const;
    MessageData* findConversation(int64_t uid) const;
    void sortMsgList();
    void clearMsgList();
    void markRead(int64_t uid);
    bool hasNewMsg() const;

    // The batch load's system messages: [[mid, time, content], ...]; each new
    // unless already viewed on this device.
    void parseSysMessages(const JSONNode& list);
    void setSysMessages(std::vector<SysMessageData*> list);
    std::vector<SysMessageData*> getSysMessages() const;
    void clearSysMsgs();
    // Opening the system view: the unviewed ones become viewed.
    void markSysMessagesViewed();

    virtual bool getMsgListNeedUpdate() const { return msgListNeedUpdate_; }
    virtual void setMsgListNeedUpdate(bool v) { msgListNeedUpdate_ = v; }
    virtual bool getNewMsgFlag() const { return newMsgFlag_; }
    virtual void setNewMsgFlag(bool v) { newMsgFlag_ = v; }

protected:
    MessageManager() = default;
    virtual ~MessageManager() = default;

private:
    void savetoLocal(const MessageData& conversation) const;
    static int64_t localUserId();

    std::vector<std::unique_ptr<MessageData>> conversations_;
    std::vector<std::unique_ptr<SysMessageData>> sysMessages_;
    bool msgListNeedUpdate_ = false;
    bool newMsgFlag_ = false;
};
