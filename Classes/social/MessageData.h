/*
 * Holds messages in memory for MessageManager, which fills these objects from replies and files
 * and writes conversations back to disk. A MessageData owns its messages and limits their number
 * itself, whichever path they come in by. The system message stands apart, with an id and a new
 * mark of its own.
 */
#pragma once
// One private message, one conversation with a friend (oldest first, at
// most MAX messages) and one system message.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class SingleMsg {
public:
    SingleMsg(int32_t msgFrom, std::string content, int32_t time)
        : msgFrom_(msgFrom), content_(std::move(content)), time_(time) {}
    virtual ~SingleMsg() = default;
    // 1: the friend wrote it; 0: the local user did.
    virtual int32_t getMsgFrom() const { return msgFrom_; }
    virtual void setMsgFrom(int32_t v) { msgFrom_ = v; }
    virtual const std::string& getContent() const { return content_; }
    virtual void setContent(const std::string& v) { content_ = v; }
    virtual int32_t getTime() const { return time_; }
    virtual void setTime(int32_t v) { time_ = v; }

private:
    int32_t msgFrom_;
    std::string content_;
    int32_t time_;
};

class MessageData {
public:
    // Limits the saved file as well, since MessageManager writes out just what is held here.
    static constexpr size_t MAX = 30;
    explicit MessageData(int64_t uid) : uid_(uid) {}
    virtual ~MessageData() = default;
    virtual int64_t getUid() const { return uid_; }
    virtual void setUid(int64_t v) { uid_ = v; }
    virtual bool getHasNewMsg() const { return hasNewMsg_; }
    virtual void setHasNewMsg(bool v) { hasNewMsg_ = v; }
    // Appends, dropping the oldest beyond MAX.
    void addMsg(std::unique_ptr<SingleMsg> msg) {
        // Added first and trimmed after: with 30 held, the new one makes 31 and the oldest is
        // freed. Pointers to that message end with it.
        msgs_.push_back(std::move(msg));
        while (msgs_.size() > MAX) msgs_.pop_front();
    }
    // A view of the live queue, so don't call addMsg while looping over it.
    const std::deque<std::unique_ptr<SingleMsg>>& getMsgs() const { return msgs_; }

private:
    int64_t uid_;
    // One mark for the whole conversation, not a count of unread messages.
    bool hasNewMsg_ = false;
    std::deque<std::unique_ptr<SingleMsg>> msgs_;
};

class SysMessageData {
public:
    SysMessageData(int32_t mid, int32_t time, std::string content, bool isNewMsg)
        : mid_(mid), time_(time), content_(std::move(content)), isNewMsg_(isNewMsg) {}
    // The key under which the viewed state is looked up and stored.
    int32_t getMid() const { return mid_; }
    int32_t getTime() const { return time_; }
    const std::string& getContent() const { return content_; }
    bool getIsNewMsg() const { return isNewMsg_; }
    void setIsNewMsg(bool v) { isNewMsg_ = v; }

private:
    int32_t mid_;
    int32_t time_;
    std::string content_;
    bool isNewMsg_;
};
