#pragma once
// The global configuration: table gifts (dearest first), quick chat phrases
// and collection items. Cached in the configuration file and refreshed after
// every sign-in: the stored version goes to the server, which answers with
// the configuration when its own version is newer.
//
// The stored version is only trusted while the cached file was actually read:
// with no usable file the request carries version 0, so a lost or damaged file
// is filled again instead of leaving the lists empty. The version is stored
// only after the new file was written. Game thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "account/ConfigData.h"
#include "net/gateway/BaseModel.h"

class ConfigModel : public BaseModel {
public:
    static ConfigModel* getInstance();

    // Sign-in order: init, loadLocal, loadConfigs.
    void init();
    // Applies the cached file; false (lists left empty) when there is none or
    // it is not a configuration.
    bool loadLocal();
    void loadConfigs();
    // Rebuilds the lists from a configuration; a value that is not an array
    // changes nothing and answers false.
    bool update(const JSONNode& configuration);
    bool save(const JSONNode& configuration);

    std::vector<GiftConfig> getGiftConfigs() const { return gifts_; }
    // Gift page * 5 + index, as the table's gift panel pages them.
    std::optional<GiftConfig> getGiftConfig(int page, int index) const;
    // The gift with that id.
    std::optional<GiftConfig> findGift(int32_t giftId) const;
    std::vector<ChatMsgConfig> getChatMsgConfigs() const { return chatMsgs_; }
    std::optional<ChatMsgConfig> getChatMsgConfig(int index) const;
    std::vector<CollectConfig> getCollectConfigs() const { return collects_; }
    std::optional<CollectConfig> getCollectConfig(int32_t itemId) const;

    static constexpr int GIFTS_PER_PAGE = 5;

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    ConfigModel() = default;

    std::vector<GiftConfig> gifts_;
    std::vector<ChatMsgConfig> chatMsgs_;
    std::vector<CollectConfig> collects_;
    std::string localPath_;
    std::string tempPath_;
    bool localLoaded_ = false;
};
