/*
 * Holds the values the shop screen reads: a product with its three ids, price and chips, and a
 * discount with its start, end and percentage. The setters store what they are given without
 * checking it, so ranges are the caller's concern.
 */
#pragma once
// Plain records of the shop: one product, the chip discount.
#include <cstdint>
#include <string>

class ShopItemData {
public:
    // Lets a derived product be deleted through a pointer to this class, which matters because the
    // accessors can be overridden.
    virtual ~ShopItemData() = default;
    virtual const std::string& getNormalId() const { return normalId_; }
    virtual void setNormalId(const std::string& v) { normalId_ = v; }
    virtual const std::string& getExtraId() const { return extraId_; }
    virtual void setExtraId(const std::string& v) { extraId_ = v; }
    virtual const std::string& getSpecialId() const { return specialId_; }
    virtual void setSpecialId(const std::string& v) { specialId_ = v; }
    virtual int32_t getPrice() const { return price_; }
    virtual void setPrice(int32_t v) { price_ = v; }
    virtual int64_t getChips() const { return chips_; }
    virtual void setChips(int64_t v) { chips_ = v; }
    virtual int64_t getExtraChips() const { return extraChips_; }
    virtual void setExtraChips(int64_t v) { extraChips_ = v; }
    virtual float getItemScale() const { return itemScale_; }
    virtual void setItemScale(float v) { itemScale_ = v; }

private:
    std::string normalId_, extraId_, specialId_;
    // Price and chips start at -1, which tells an unset product from one set to 0. Extra chips
    // start at 0, so a shop tile shows no bonus until one is set.
    int32_t price_ = -1;
    int64_t chips_ = -1;
    int64_t extraChips_ = 0;
    float itemScale_ = 1.0f;
};

class DiscountData {
public:
    int32_t getDiscountStart() const { return start_; }
    void setDiscountStart(int32_t v) { start_ = v; }
    int32_t getDiscountEnd() const { return end_; }
    void setDiscountEnd(int32_t v) { end_ = v; }
    int32_t getDiscountPercentage() const { return percentage_; }
    void setDiscountPercentage(int32_t v) { percentage_ = v; }

private:
    int32_t start_ = 0;
    int32_t end_ = 0;
    int32_t percentage_ = 0;
};

