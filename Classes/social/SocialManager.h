#pragma once
// Every social list the screens show: friends (online first), friend
// requests and acceptances waiting to be shown, private-room invitations,
// received gifts, the last search and friends' open rooms. The lists own
// their records; readers get copies of the pointers, valid until the list is
// next replaced. The "Updated" flags tell a screen to rebuild on its next
// refresh; the screen that rebuilt clears them. Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "social/SocialData.h"

class SocialManager {
public:
    static SocialManager* getInstance();

    // --- friends ---------------------------------------------------------
    // Takes the list, sorts it and marks the friend and invite lists; the
    // conversations of players no longer friends are hidden (never deleted).
    void setFriendList(std::vector<FriendData*> list);
    std::vector<FriendData*> getFriendList() const;
    bool isFriend(int64_t uid) const;
    const FriendData* findFriend(int64_t uid) const;
    void delFriend(int64_t uid);
    void friendOnLine(int64_t uid);
    void friendOffLine(int64_t uid);
    void sortCurFriendList();
    void giftSendSuccess(int64_t uid);

    // --- requests and acceptances ------------------------------------------
    // Queued unless one from the same id already waits (the new one is dropped).
    void addUserAsFriend(AddFriendData* data);
    AddFriendData* getFrontAddRequest() const;
    void frontAddRequestProceed();
    void addAccepted(AddFriendData* data);
    AddFriendData* getFrontAcceptResponse() const;
    void frontAcceptResponseProceed();

    // --- search ------------------------------------------------------------
    void setSearchList(std::vector<AddFriendData*> list);
    std::vector<AddFriendData*> getSearchList() const;
    void clearSearchList();

    // --- gifts -------------------------------------------------------------
    // Replaces the gifts; newGiftFlag when not empty, giftListUpdated always.
    void setGiftList(std::vector<GiftData*> list);
    std::vector<GiftData*> getGiftList() const;
    bool hasGift() const { return !gifts_.empty(); }
    bool hasNewGift() const { return newGiftFlag_; }
    // Every gift from that sender is opened.
    void giftOpenSuccess(int64_t uid);

    // --- private rooms -----------------------------------------------------
    // Queued unless an invitation to the same desk (host, port, desk id) waits.
    void gameInviteReceived(PrivateRoomData* data);
    PrivateRoomData* getFrontInviteData() const;
    void frontInviteProceed();
    size_t getInviteCount() const { return invites_.size(); }
    void setPrivateRoomList(std::vector<PrivateRoomData*> list);
    std::vector<PrivateRoomData*> getPrivateRoomList() const;
    void clearPrivateRoomList();

    // The lobby was entered: its new dialogs rebuild every list.
    void refresh();
    // Sign-out.
    void clearSocialLists();

    // --- flags, in slot order ----------------------------------------------
    virtual bool getFriendListUpdated() const { return friendListUpdated_; }
    virtual void setFriendListUpdated(bool v) { friendListUpdated_ = v; }
    virtual bool getInviteListUpdated() const { return inviteListUpdated_; }
    virtual void setInviteListUpdated(bool v) { inviteListUpdated_ = v; }
    virtual bool getGiftListUpdated() const { return giftListUpdated_; }
    virtual void setGiftListUpdated(bool v) { giftListUpdated_ = v; }
    virtual bool getSearchListUpdated() const { return searchListUpdated_; }
    virtual void setSearchListUpdated(bool v) { searchListUpdated_ = v; }
    virtual bool getPrivateRoomUpdated() const { return privateRoomUpdated_; }
    virtual void setPrivateRoomUpdated(bool v) { privateRoomUpdated_ = v; }
    virtual bool getNewGiftFlag() const { return newGiftFlag_; }
    virtual void setNewGiftFlag(bool v) { newGiftFlag_ = v; }
    virtual bool getIsShowGiftTab() const { return isShowGiftTab_; }
    virtual void setIsShowGiftTab(bool v) { isShowGiftTab_ = v; }
    virtual bool getIsShowMsgTab() const { return isShowMsgTab_; }
    virtual void setIsShowMsgTab(bool v) { isShowMsgTab_ = v; }

protected:
    SocialManager() = default;
    virtual ~SocialManager() = default;

private:
    template <class T>
    static std::vector<T*> pointers(const std::vector<std::unique_ptr<T>>& list);

    std::vector<std::unique_ptr<FriendData>> friends_;
    std::deque<std::unique_ptr<AddFriendData>> addRequests_;
    std::deque<std::unique_ptr<AddFriendData>> acceptResponses_;
    std::deque<std::unique_ptr<PrivateRoomData>> invites_;
    std::vector<std::unique_ptr<GiftData>> gifts_;
    std::vector<std::unique_ptr<AddFriendData>> searchResults_;
    std::vector<std::unique_ptr<PrivateRoomData>> privateRooms_;

    bool friendListUpdated_ = false;
    bool inviteListUpdated_ = false;
    bool giftListUpdated_ = false;
    bool searchListUpdated_ = false;
    bool privateRoomUpdated_ = false;
    bool newGiftFlag_ = false;
    bool isShowGiftTab_ = false;
    bool isShowMsgTab_ = false;
};
