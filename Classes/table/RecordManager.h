#pragma once
// The table log the record dialog shows: chat lines, one line per winner of
// each hand and the board of each hand that went to a showdown. Memory only,
// at most 30 lines (the oldest go first), emptied when the table is left.
// The need-update flag tells the table controller to redraw the record view
// on its next frame. Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "table/RecordData.h"

class Player;

class RecordManager {
public:
    static constexpr size_t MAX_RECORDS = 30;
    // Bytes of a winner's name before it is cut and ".." added.
    static constexpr size_t WINNER_NAME_BYTES = 8;

    static RecordManager* getInstance();
    virtual ~RecordManager() = default;

    void addRecord(const std::string& sender, const std::string& content, int32_t type);
    // The name of the record at that place (empty without one) and the text.
    void addChatRecord(int playerIndex, const std::string& text);
    // A finished hand: its winners, then the board when there was a showdown.
    void addGameRes();
    void clearRecord();
    std::vector<RecordData> getRecordList() const;

    virtual bool getNeedUpdateRecord() const { return needUpdate_; }
    virtual void setNeedUpdateRecord(bool need) { needUpdate_ = need; }

    // The name cut at the last whole UTF-8 character within 8 bytes, with
    // ".." when anything was cut.
    static std::string winnerName(const std::string& name);
    // "♣", "♦", "♥", "♠" by card type 0 to 3, empty otherwise.
    static std::string suitSymbol(int type);

protected:
    RecordManager() = default;

private:
    void addWinnerInfo(const Player& player);
    void addBoardInfo();

    std::deque<std::unique_ptr<RecordData>> records_;
    bool needUpdate_ = false;
};
