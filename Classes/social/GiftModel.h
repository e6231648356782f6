#pragma once
// The gift commands of the web server (class "Gift.php"): the received-gift
// list, sending a gift to a friend, opening the gifts of one sender and the
// daily system gift. Arguments are JSON strings. Game thread only.
#include <cstdint>
#include <string>

#include "net/gateway/BaseModel.h"

class GiftModel : public BaseModel {
public:
    static GiftModel* getInstance();

    void loadGifts();
    void sendGift(int64_t uid);
    void receiveGift(int64_t uid);
    void getSysGift();

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    GiftModel() = default;
    void send(const char* function, const JSONNode& args);
    void readGifts(const JSONNode& result);
    void readOpened(int64_t uid, const JSONNode& result);
};
