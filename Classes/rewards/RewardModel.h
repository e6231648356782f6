#pragma once
// The reward commands of the lobby and the table and their replies: the
// daily login reward, bankruptcy protection, promotion packs, the
// double-chips offer, referral and exchange codes. Replies land in the
// lobby's state (HallManager), the shop (ShopManager), the offer
// (SpecialOfferManager) and the reward dialogs (RewardDialogs). Whenever a
// reward arrives while the player sits at a table, the chip figure is left
// to the table. Game thread only.
#include <string>

#include "net/gateway/BaseModel.h"

class RewardModel : public BaseModel {
public:
    static RewardModel* getInstance();

    void getDailyReward();
    void getBankruptReward();
    void loadPromotionInfo(int type);
    void showSpecialOffer();
    void setFriendReferralCode(const std::string& code);
    void exchangeGiftCode(const std::string& code);

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

    void responseDailyReward(const JSONNode& result);
    void responseBankruptcy(const JSONNode& result);
    void responsePackShow(const JSONNode& result);
    void responseSuperOffer(const JSONNode& result);
    void responseIntroducer(const JSONNode& result, const std::string& sentCode);
    void responseGiftCode(const JSONNode& result);

private:
    RewardModel() = default;
};
