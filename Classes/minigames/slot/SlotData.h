/*
 * Stores slot machine data as given, with no range or consistency checks, so callers must supply
 * usable values. SlotJackpotData owns its SlotLastWinnerInfo and lends it out as a raw pointer,
 * while SlotReelResult stands apart and holds one spin's outcome. Chip totals are 64-bit, whereas
 * costs, types and table entries are 32-bit.
 */
#pragma once
// The slot machine's records: a machine with its jackpot and last winner, a
// last winner, and the result of one spin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SlotLastWinnerInfo {
public:
    // Name comes before avatar here, the reverse of the member order; both are strings, so swapped
    // arguments would still compile.
    SlotLastWinnerInfo(std::string name, std::string avatar, int64_t winNums, std::string fbId)
        : avater_(std::move(avatar)), name_(std::move(name)), winNums_(winNums), fbID_(std::move(fbId)) {}
    virtual ~SlotLastWinnerInfo() = default;

    virtual const std::string& getAvater() const { return avater_; }
    virtual void setAvater(const std::string& v) { avater_ = v; }
    virtual const std::string& getname() const { return name_; }
    virtual void setname(const std::string& v) { name_ = v; }
    virtual int64_t getWinNums() const { return winNums_; }
    virtual void setWinNums(int64_t v) { winNums_ = v; }
    virtual const std::string& getFbID() const { return fbID_; }
    virtual void setFbID(const std::string& v) { fbID_ = v; }

private:
    std::string avater_;
    std::string name_;
    int64_t winNums_;
    std::string fbID_;
};

// The unique_ptr member rules out copying and the declared destructor suppresses the implicit
// move, so containers have to hold these records by pointer.
class SlotJackpotData {
public:
    // The jackpot starts at 0, the free flag at false and the winner at null until their setters
    // run.
    SlotJackpotData(int32_t type, int32_t cost, std::vector<int32_t> paytable)
        : type_(type), cost_(cost), paytable_(std::move(paytable)) {}
    virtual ~SlotJackpotData() = default;

    virtual int32_t getType() const { return type_; }
    virtual void setType(int32_t v) { type_ = v; }
    virtual int32_t getCost() const { return cost_; }
    virtual void setCost(int32_t v) { cost_ = v; }
    virtual int64_t getJackpotNum() const { return jackpotNum_; }
    virtual void setJackpotNum(int64_t v) { jackpotNum_ = v; }
    virtual const std::vector<int32_t>& getPaytable() const { return paytable_; }
    virtual void setPaytable(const std::vector<int32_t>& v) { paytable_ = v; }
    virtual bool getHasFree() const { return hasFree_; }
    virtual void setHasFree(bool v) { hasFree_ = v; }

    // Takes ownership and destroys the previous winner, so pointers obtained earlier from
    // getSlotLastWinnerInfo dangle; passing null clears the winner.
    void setLastWinnerInfo(std::unique_ptr<SlotLastWinnerInfo> info) { lastWinner_ = std::move(info); }
    // Null means no winner is recorded; callers must test for it and must not delete the result.
    const SlotLastWinnerInfo* getSlotLastWinnerInfo() const { return lastWinner_.get(); }

private:
    int32_t type_;
    int32_t cost_;
    int64_t jackpotNum_ = 0;
    std::vector<int32_t> paytable_;
    bool hasFree_ = false;
    std::unique_ptr<SlotLastWinnerInfo> lastWinner_;
};

class SlotReelResult {
public:
    SlotReelResult(int32_t type, int64_t reward, std::vector<int32_t> result)
        : type_(type), reward_(reward), result_(std::move(result)) {}
    virtual ~SlotReelResult() = default;

    virtual int32_t getType() const { return type_; }
    virtual void setType(int32_t v) { type_ = v; }
    virtual int64_t getReward() const { return reward_; }
    virtual void setReward(int64_t v) { reward_ = v; }
    virtual const std::vector<int32_t>& getResult() const { return result_; }
    virtual void setResult(const std::vector<int32_t>& v) { result_ = v; }

private:
    int32_t type_;
    int64_t reward_;
    std::vector<int32_t> result_;
};
