#pragma once
// One line of the table log: the left column (a player's name or the board
// label), the text, and its kind (0 chat or winner, 1 board).
#include <cstdint>
#include <string>

class RecordData {
public:
    static constexpr int32_t TYPE_CHAT_OR_WINNER = 0;
    static constexpr int32_t TYPE_BOARD = 1;

    virtual ~RecordData() = default;
    virtual const std::string& getSender() const { return sender_; }
    virtual void setSender(const std::string& value) { sender_ = value; }
    virtual const std::string& getContent() const { return content_; }
    virtual void setContent(const std::string& value) { content_ = value; }
    virtual int32_t getRecordType() const { return recordType_; }
    virtual void setRecordType(int32_t value) { recordType_ = value; }

private:
    std::string sender_;
    std::string content_;
    int32_t recordType_ = TYPE_CHAT_OR_WINNER;
};
