#pragma once
// The friend commands of the web server (class "Friend.php"; the search is
// sent by UserModel and read here), the private messages, the friends'
// room list and the invitations (class "User.php"). Every argument is a JSON
// string. Replies go to SocialManager, MessageManager, the lobby
// (HallManager's social forwarders) and the private-room screen.
// Game thread only.
#include <cstdint>
#include <string>

#include "net/gateway/BaseModel.h"

class FriendModel : public BaseModel {
public:
    static FriendModel* getInstance();

    void loadFriends();
    void loadFriendRequest();
    void loadFriendResponse();
    void loadFriendOnOff();
    void addFriendInSearch(int64_t uid);
    void acceptFriend(int64_t uid);
    void refuseFriend(int64_t uid);
    void delFriend(int64_t uid);
    // Over the table socket, with the current desk number.
    void addFriendInGame(int64_t uid);
    void sendPrivateMessage(int64_t uid, const std::string& text);
    void loadPrivateMessage();
    void loadPrivateRoomList();
    void loadInvite();

    // Reply readers, by function (public for the search, which UserModel receives).
    static void readFriendList(const JSONNode& result);
    static void readSearchResult(const JSONNode& result);

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    FriendModel() = default;
    void send(const char* className, const char* function, const JSONNode& args);
    void readFriendRequests(const JSONNode& result);
    void readAcceptances(const JSONNode& result);
    void readOnOff(const JSONNode& result);
    void readMessages(const JSONNode& result);
    void readRooms(const JSONNode& result);
    void readInvites(const JSONNode& result);
};
