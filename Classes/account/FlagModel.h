#pragma once
// The server's change flags: a bit mask of data that changed for this user,
// carried by every gateway reply, by the table server's user event and by
// the model's own poll. Each set bit asks the owner of that data to reload it.
//
// The poll runs in the per-frame pump on the injectable clock: every 3 s
// while polling is on, it sends getFlag unless a flag arrived since the last
// pass or the player sits at a table. Polling is on only while a user is
// signed in (set by the sign-in's batch load, cleared at logout and at a
// restart with the cover) and the app is in the foreground.
// Game thread only.
#include <cstdint>
#include <functional>
#include <optional>

#include "common/NamedLink.h"
#include "net/gateway/RequestControllerObserver.h"

class FlagModel : public RequestControllerObserver {
public:
    static constexpr int32_t INVITE = 0x1;
    static constexpr int32_t FRIEND_REQUEST = 0x2;
    static constexpr int32_t FRIEND_RESPONSE = 0x4;
    static constexpr int32_t GIFTS = 0x8;
    static constexpr int32_t CHIPS = 0x10;
    static constexpr int32_t FRIEND_ONLINE = 0x20;
    static constexpr int32_t FRIEND_ONLINE_2 = 0x40;
    static constexpr int32_t PRIVATE_MESSAGE = 0x80;
    static constexpr int32_t FRIENDS = 0x100;
    static constexpr int32_t MISSIONS = 0x400;

    static constexpr int64_t POLL_INTERVAL_MS = 3000;
    static constexpr int64_t NEED_FLAG_INTERVAL_MS = 1000;

    static FlagModel* getInstance();

    // The reload each bit asks for, in the order they run.
    struct Actions {
        NamedLink<void()> loadInvite{"FriendModel::loadInvite"};
        NamedLink<void()> loadFriendRequest{"FriendModel::loadFriendRequest"};
        NamedLink<void()> loadFriendResponse{"FriendModel::loadFriendResponse"};
        NamedLink<void()> loadGifts{"GiftModel::loadGifts"};
        NamedLink<void()> loadUserChip{"UserModel::loadUserChip"};
        NamedLink<void()> loadFriendOnOff{"FriendModel::loadFriendOnOff"};
        NamedLink<void()> loadPrivateMessage{"FriendModel::loadPrivateMessage"};
        NamedLink<void()> loadFriends{"FriendModel::loadFriends"};
        NamedLink<void()> loadMissions{"MissionModel::loadMissions"};
    };
    Actions& actions() { return actions_; }
    // Whether the player sits at a table (no poll then); MainGameManager's
    // in-game state unless replaced.
    void setAtTable(std::function<bool()> atTable) { atTable_ = std::move(atTable); }

    // Sign-in state: polling may only run while signed in.
    void setSignedIn(bool signedIn);
    bool isSignedIn() const { return signedIn_; }
    // Foreground / background: polling on (when signed in with a user id > 0) or off.
    void onResume();
    void onPause();
    bool isPolling() const { return polling_; }

    void processFlag(int32_t bits);
    // 1 (and the request time stored) when a flag is needed and more than
    // 1000 ms passed since the last flag request, else 0.
    int32_t commandNeedFlag();
    void getFlag();
    // One pump pass: polls when 3 s passed since the last pass.
    void pollTick();

    void requestResponsed(Command* command, const JSONNode& result, int32_t flag, int32_t serverTime) override;
    void requestFailed(Command* command) override;

private:
    FlagModel() = default;
    static int64_t nowMs();

    Actions actions_;
    std::function<bool()> atTable_;
    bool signedIn_ = false;
    bool polling_ = false;
    bool flagReceived_ = false;
    bool needFlag_ = true;
    std::optional<int64_t> lastFlagRequest_;
    std::optional<int64_t> lastPass_;
};
