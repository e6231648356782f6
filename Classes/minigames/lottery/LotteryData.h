/*
 * Holds plain values behind getters and setters and checks none of them. LotteryManager owns both
 * kinds of record and hands them out by position, so a bet item or a purchase button refers to a
 * record by its place in the manager's list.
 */
#pragma once
// The lottery's records: a wheel type and a coin pack of the store.
#include <cstdint>
#include <string>
#include <vector>

class LotteryData {
public:
    LotteryData(int32_t type, int32_t cost, std::vector<int64_t> rewards)
        : type_(type), cost_(cost), rewardArry_(std::move(rewards)) {}
    virtual ~LotteryData() = default;

    virtual int32_t getType() const { return type_; }
    virtual void setType(int32_t v) { type_ = v; }
    virtual int32_t getCost() const { return cost_; }
    virtual void setCost(int32_t v) { cost_ = v; }
    // A reference into the record, so it must not outlive it. The position of a prize in the list
    // is the sector number that a spin's reply names.
    virtual const std::vector<int64_t>& getRewardArry() const { return rewardArry_; }
    virtual void setRewardArry(const std::vector<int64_t>& v) { rewardArry_ = v; }

private:
    int32_t type_;
    // Compared with the player's coin balance before a spin; an equal balance is enough.
    int32_t cost_;
    std::vector<int64_t> rewardArry_;
};

class LotteryItemData {
public:
    LotteryItemData(std::string itemId, int32_t coinNum, int32_t extraNum, int32_t price)
        : itemID_(std::move(itemId)), coinNum_(coinNum), extraNum_(extraNum), price_(price) {}
    virtual ~LotteryItemData() = default;

    virtual const std::string& getItemID() const { return itemID_; }
    virtual void setItemID(const std::string& v) { itemID_ = v; }
    virtual int32_t getCoinNum() const { return coinNum_; }
    virtual void setCoinNum(int32_t v) { coinNum_ = v; }
    virtual int32_t getExtraNum() const { return extraNum_; }
    virtual void setExtraNum(int32_t v) { extraNum_ = v; }
    virtual int32_t getPrice() const { return price_; }
    virtual void setPrice(int32_t v) { price_ = v; }

private:
    std::string itemID_;
    int32_t coinNum_;
    // The store shows it when it is above 0 and leaves the line out otherwise.
    int32_t extraNum_;
    int32_t price_;
};
