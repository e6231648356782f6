#pragma once
// The lobby's social dialogs, built on the lobby layer when first needed and
// again for every new lobby layer: the social dialog (friends, messages,
// gifts and search tabs), the private-message dialog (a conversation or the
// system messages), the friend-request dialog and the private-room
// invitation dialog. Node names for the automatic player are listed at each
// class. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/HallDialog.h"
#include "social/SocialUi.h"

namespace engine {
class EditBox;
class Label;
}
class HallLayer;

// Tabs "friends_tab_friends/messages/gifts/search", the shown tab's list
// "dialog_friends/messages/gifts/search"; close "dialog_close";
// friends: "social_edit", "friend_gift_<row>", "friend_write_<row>",
// "friend_delete_<row>"; messages: "message_system", "message_open_<row>",
// "message_delete_<row>"; gifts: "gift_open_<row>", "gift_sendback_<row>";
// search: "search_field", "search_go", "search_add_<row>"; paging
// "social_page_prev/next".
class SocialDialog : public HallDialog {
public:
    enum Tab { FRIENDS = 0, MESSAGES = 1, GIFTS = 2, SEARCH = 3, TABS = 4 };
    static constexpr int ROWS = 5;
    static engine::RefPtr<SocialDialog> create();

    void initBeforeShow();
    void selectTab(int tab);
    int getTab() const { return tab_; }
    // Each lobby frame: rebuild the shown tab when its list is marked.
    void refreshIfMarked();
    void rebuild();
    void setPage(int page);

    // Outcomes the lobby passes on.
    void giftSent(int64_t uid, bool ok);
    void giftOpened(int64_t uid, bool ok);
    void friendAdded(int64_t uid, bool ok);
    void searchFailed();
    void search();

    struct Row {
        int64_t uid = 0;
        engine::Node* node = nullptr;
        engine::Label* name = nullptr;
        engine::Label* detail = nullptr;
        UIButton* action = nullptr;   // gift / open / open gift / add
        UIButton* second = nullptr;   // write / delete message / send back
        UIButton* remove = nullptr;   // delete friend (edit mode)
        engine::Node* mark = nullptr; // online, new, system icon
    };
    const std::vector<Row>& getRows() const { return rows_; }
    UIButton* getTabButton(int tab) const { return tab >= 0 && tab < TABS ? tabs_[tab] : nullptr; }
    engine::Label* getCounter() const { return counter_; }
    engine::Label* getEmptyLabel() const { return empty_; }
    engine::EditBox* getSearchField() const { return searchField_; }
    UIButton* getSearchButton() const { return searchGo_; }
    UIButton* getEditButton() const { return edit_; }
    UIButton* getSystemRow() const { return system_; }
    bool isSearching() const { return searching_; }

private:
    bool initSocial();
    void didHide() override;
    void buildFriends();
    void buildMessages();
    void buildGifts();
    void buildSearch();
    Row& addRow(int slot, int64_t uid);
    void showPaging(size_t count);
    Row* rowOf(int64_t uid);

    UIButton* tabs_[TABS] = {};
    UILayer* list_ = nullptr;
    engine::Label* counter_ = nullptr;
    engine::Label* empty_ = nullptr;
    engine::EditBox* searchField_ = nullptr;
    UIButton* searchGo_ = nullptr;
    UIButton* edit_ = nullptr;
    UIButton* system_ = nullptr;
    UIButton* prev_ = nullptr;
    UIButton* next_ = nullptr;
    std::vector<Row> rows_;
    int tab_ = FRIENDS;
    int page_ = 0;
    bool editMode_ = false;
    bool searching_ = false;
    bool searchFailed_ = false;
    bool searchedOnce_ = false;
};

// "dialog_private_message": "msg_field", "msg_send", "msg_close"; the shown
// lines "msg_line_<i>", oldest first.
class PrivateMsgDialog : public HallDialog {
public:
    static constexpr int LINES = 8;
    static engine::RefPtr<PrivateMsgDialog> create();
    void showFor(int64_t uid);
    void showSystem();
    void refresh();
    void sendPressed();
    void sendAnswered(int64_t uid, bool ok);
    int64_t getUid() const { return uid_; }
    bool isSystemView() const { return system_; }
    const std::vector<engine::Label*>& getLines() const { return lines_; }
    engine::Label* getCounter() const { return counter_; }
    engine::EditBox* getField() const { return field_; }
    UIButton* getSendButton() const { return send_; }
    void show() override;
    void hide() override;

private:
    bool initMsg();
    engine::Label* title_ = nullptr;
    engine::Label* counter_ = nullptr;
    engine::EditBox* field_ = nullptr;
    UIButton* send_ = nullptr;
    std::vector<engine::Label*> lines_;
    int64_t uid_ = 0;
    bool system_ = false;
};

// "dialog_add_friend": "friend_accept", "friend_refuse", "friend_close".
class AddFriendDialog : public HallDialog {
public:
    static engine::RefPtr<AddFriendDialog> create();
    // The front request, when there is one.
    void showFrontRequest();
    UIButton* getAcceptButton() const { return accept_; }
    UIButton* getRefuseButton() const { return refuse_; }
    engine::Label* getNameLabel() const { return name_; }

private:
    bool initAdd();
    void closeCallback() override;
    engine::Label* name_ = nullptr;
    engine::Node* avatarSlot_ = nullptr;
    UIButton* accept_ = nullptr;
    UIButton* refuse_ = nullptr;
};

// "dialog_private_invite": "invite_join", "invite_later", "invite_close".
class PrivateInviteDialog : public HallDialog {
public:
    static engine::RefPtr<PrivateInviteDialog> create();
    void showFrontInvitation();
    UIButton* getJoinButton() const { return join_; }
    UIButton* getLaterButton() const { return later_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getRoomLabel() const { return room_; }

private:
    bool initInvite();
    void closeCallback() override;
    engine::Label* name_ = nullptr;
    engine::Label* room_ = nullptr;
    engine::Node* avatarSlot_ = nullptr;
    UIButton* join_ = nullptr;
    UIButton* later_ = nullptr;
};

// The four dialogs of the current lobby layer.
class SocialDialogs {
public:
    static SocialDialogs* getInstance();
    // Null without a lobby layer; built for a new one.
    SocialDialog* social();
    PrivateMsgDialog* messages();
    AddFriendDialog* addFriend();
    PrivateInviteDialog* invite();
    template <class D>
    static bool isShown(D* d) {
        return d && d->isShown();
    }

private:
    bool ensure();
    HallLayer* owner_ = nullptr;
    engine::RefPtr<SocialDialog> social_;
    engine::RefPtr<PrivateMsgDialog> messages_;
    engine::RefPtr<AddFriendDialog> addFriend_;
    engine::RefPtr<PrivateInviteDialog> invite_;
};
