#pragma once
// The private-room screen's controller: friends' open rooms (reloaded every
// time the screen is built), creating a room with a big blind from a fixed
// list, an optional password of at most six characters and invited online
// friends, and joining a friend's room (with its password when it has one).
// Both go through GameModel with half the player's chips as the buy-in.
// Passwords are handed on, never logged. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameLayerSwitchObserver.h"
#include "engine/Node.h"

class PrivateRoomLayer;

class PrivateRoomManager : public engine::Node, public GameLayerSwitchObserver {
public:
    static constexpr int32_t DESK_TYPE = 11001;
    static constexpr int BB_COUNT = 10;
    static constexpr int DEFAULT_BB_INDEX = 4;
    static constexpr int PASSWORD_MAX_CHARS = 6;

    static PrivateRoomManager* getInstance();

    void slideToPrivate(GameLayerSwitchObserver* from, int type);
    engine::Layer* getLayer() override;
    void cleanLayer() override;
    PrivateRoomLayer* getPrivateLayer() const { return layer_.get(); }
    void privateInit();
    void update(float dt) override;
    void leavePrivate();
    void privateToHall();
    void privateToMain();
    void privateToShop();

    void loadPrivateRoomSuccess();
    void loadPrivateRoomFailed();
    void showCreateSetting();
    void showPasswordInput(int64_t userId);
    void joinCurFriend(const std::string& password);
    // The first room of that friend; nothing while a join is running.
    void joinDesk(int64_t userId, const std::string& password);
    int32_t getCreateRoomBB(int index) const;
    void createDesk(int index, const std::string& password, const std::vector<int64_t>& invited);
    void showMoneyNotEnough();
    bool notidicationLoadingVisible() const;

    // The tip line: string 57 with the private desks' cut x 100 at its
    // shortest ("5", "2.5"); empty without that configuration.
    static std::string tipText();
    static std::string shortestPercent(float cut);
    // UTF-8 characters, not bytes.
    static size_t countChars(const std::string& text);
    // A join or creation was started and has not ended yet.
    bool isJoining() const { return joining_; }
    // The outcome of a join or creation reached the screen.
    void joinEnded() { joining_ = false; }
    int64_t getChosenUserId() const { return chosenUserId_; }

private:
    PrivateRoomManager() = default;
    int64_t halfMoney() const;

    engine::RefPtr<PrivateRoomLayer> layer_;
    int64_t chosenUserId_ = 0;
    bool joining_ = false;
};
