/*
 * Plain value records that start at zero or empty. ConfigModel::update fills them through the
 * setters and copies them into its lists, and its lookups hand out further copies, so changing a
 * returned record does not alter the model. The state value that decides whether an entry is kept
 * is not stored in them.
 */
#pragma once
// The three records of the global configuration: a table gift, a quick chat
// phrase and a collection item.
#include <cstdint>
#include <string>

class GiftConfig {
public:
    virtual ~GiftConfig() = default;
    virtual int32_t getGiftID() const { return giftID_; }
    virtual void setGiftID(int32_t value) { giftID_ = value; }
    virtual int32_t getGiftPrice() const { return giftPrice_; }
    virtual void setGiftPrice(int32_t value) { giftPrice_ = value; }
    // Returned by value, so the caller's string outlives the record.
    virtual std::string getGiftImgID() const { return giftImgID_; }
    virtual void setGiftImgID(const std::string& value) { giftImgID_ = value; }

private:
    int32_t giftID_ = 0;
    int32_t giftPrice_ = 0;
    std::string giftImgID_;
};

class ChatMsgConfig {
public:
    virtual ~ChatMsgConfig() = default;
    virtual int32_t getMsgID() const { return msgID_; }
    virtual void setMsgID(int32_t value) { msgID_ = value; }
    virtual std::string getMsgStr() const { return msgStr_; }
    virtual void setMsgStr(const std::string& value) { msgStr_ = value; }

private:
    int32_t msgID_ = 0;
    std::string msgStr_;
};

class CollectConfig {
public:
    virtual ~CollectConfig() = default;
    // ConfigModel looks collection items up by this id, whereas chat phrases are fetched by
    // position.
    virtual int32_t getItemID() const { return itemID_; }
    virtual void setItemID(int32_t value) { itemID_ = value; }
    virtual std::string getIcon() const { return icon_; }
    virtual void setIcon(const std::string& value) { icon_ = value; }

private:
    int32_t itemID_ = 0;
    std::string icon_;
};
