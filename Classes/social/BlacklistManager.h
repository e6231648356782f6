#pragma once
// The local block list: players whose table chat and gifts are hidden, kept
// per local user as a JSON array of decimal ids; and the players reported in
// this run (not stored). Each id at most once per list. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

class BlacklistManager {
public:
    static BlacklistManager* getInstance();

    void blockPlayerChat(int64_t uid);
    void releasePlayerChat(int64_t uid);
    bool isPlayerChatBlocked(int64_t uid) const;
    void reportPlayer(int64_t uid);
    bool isPlayerReported(int64_t uid) const;

    // Stored under the local user's id.
    void saveChatBlocksToLocal() const;
    void readChatBlocksFromLocal();
    // ["12","34"]; a text that is not such an array gives an empty list.
    std::string genChatBlockInfo() const;
    void resolveChatBlockInfo(const std::string& text);

    const std::vector<int64_t>& getBlocked() const { return blocked_; }

private:
    BlacklistManager() = default;
    std::vector<int64_t> blocked_;
    std::vector<int64_t> reported_;
};
