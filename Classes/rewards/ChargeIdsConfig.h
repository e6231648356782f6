#pragma once
// Reads the host's charge catalogue into the shop's product list and the
// lottery store's coin packs (LotteryManager holds those; nothing else reads
// "lotteryData"). A catalogue of six members or fewer is
// asked for again, at most MAX_RETRIES times; after that the shop is empty.
// Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "rewards/ShopData.h"

class ChargeIdsConfig {
public:
    static constexpr int MAX_RETRIES = 3;
    static ChargeIdsConfig* getInstance();

    // Asks the host and parses its answer.
    void initChargeIdData();
    // Parses one catalogue text; false when it has six members or fewer.
    bool parse(const std::string& text);

    int32_t getClientType() const { return clientType_; }
    // True when prices are whole numbers.
    bool getCurrencyType() const { return currencyType_; }

private:
    ChargeIdsConfig() = default;
    int32_t clientType_ = -1;
    bool currencyType_ = false;
};
