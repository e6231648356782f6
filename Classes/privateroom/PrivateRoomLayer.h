#pragma once
// The private-room screen: the friends' room list (title, tip line, rows of
// 750 x 122 with avatar, name, room, big blind, players /9, a lock for a
// room with a password and a join button; create and back buttons), the
// creation dialog (friend rows with check boxes, big blind, password) and
// the password dialog. While on screen it follows the outcome of a join or
// creation. Node names for the automatic player: "private_create",
// "private_back", "private_join_<row>", "private_page_prev/next",
// "create_bb_minus/plus", "create_all_friends", "create_password_box",
// "create_password_field", "create_friend_<row>", "create_ok",
// "password_field", "password_ok", "password_cancel"; the dialogs
// "dialog_create_room" and "dialog_room_password" with their close buttons
// "create_close" and "password_close"; the screen itself "private_rooms".
#include <cstdint>
#include <string>
#include <vector>

#include "app/AbstractLayer.h"
#include "lobby/HallDialog.h"
#include "social/SocialUi.h"

namespace engine {
class EditBox;
class Label;
}

class FriendRoomListTab : public UILayer {
public:
    static constexpr int ROWS_PER_PAGE = 3;
    static engine::RefPtr<FriendRoomListTab> create();
    void startLoading(const std::string& tip);
    void stopLoading();
    bool isLoading() const { return loading_; }
    // Rebuilds the rows while visible and the room list is marked.
    void updateList();
    void rebuild();
    struct Row {
        int64_t userId = 0;
        engine::Node* node = nullptr;
        engine::Label* name = nullptr;
        engine::Label* room = nullptr;
        engine::Label* blind = nullptr;
        engine::Label* players = nullptr;
        engine::Node* lock = nullptr;
        UIButton* join = nullptr;
    };
    const std::vector<Row>& getRows() const { return rows_; }
    engine::Label* getTip() const { return tip_; }
    engine::Label* getSpinner() const { return spinner_; }
    UIButton* getCreateButton() const { return create_; }
    UIButton* getBackButton() const { return back_; }
    void setPage(int page);

private:
    bool initTab();
    UILayer* list_ = nullptr;
    engine::Label* tip_ = nullptr;
    engine::Label* spinner_ = nullptr;
    UIButton* create_ = nullptr;
    UIButton* back_ = nullptr;
    UIButton* prev_ = nullptr;
    UIButton* next_ = nullptr;
    std::vector<Row> rows_;
    int page_ = 0;
    bool loading_ = false;
};

class CreateSettingDialog : public HallDialog {
public:
    static constexpr int FRIEND_ROWS = 5;
    static engine::RefPtr<CreateSettingDialog> create();
    void prepare(int bigBlindIndex);
    // Rebuilds the friend rows while shown and the invite list is marked.
    void updateList();
    void rebuildFriends();
    void changeBigBlind(int step);
    void setPasswordChecked(bool on);
    void createPressed();

    int getBigBlindIndex() const { return bbIndex_; }
    engine::Label* getBigBlindLabel() const { return bbLabel_; }
    engine::EditBox* getPasswordField() const { return password_; }
    social_ui::CheckBox& getPasswordBox() { return passwordBox_; }
    social_ui::CheckBox& getAllFriendsBox() { return allBox_; }
    struct FriendRow {
        int64_t userId = 0;
        social_ui::CheckBox box;
    };
    std::vector<FriendRow>& getFriendRows() { return friends_; }
    UIButton* getCreateButton() const { return ok_; }

private:
    bool initSettings();
    engine::Node* list_ = nullptr;
    engine::Label* bbLabel_ = nullptr;
    engine::EditBox* password_ = nullptr;
    social_ui::CheckBox passwordBox_;
    social_ui::CheckBox allBox_;
    UIButton* ok_ = nullptr;
    std::vector<FriendRow> friends_;
    int bbIndex_ = 4;
};

class PasswordInputDialog : public HallDialog {
public:
    static engine::RefPtr<PasswordInputDialog> create();
    void open();
    engine::EditBox* getField() const { return field_; }
    UIButton* getOkButton() const { return ok_; }
    UIButton* getCancelButton() const { return cancel_; }

private:
    bool initPassword();
    void onBackKey() override;
    engine::EditBox* field_ = nullptr;
    UIButton* ok_ = nullptr;
    UIButton* cancel_ = nullptr;
};

class PrivateRoomLayer : public AbstractLayer {
public:
    static engine::RefPtr<PrivateRoomLayer> create();
    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    void startLoading(const std::string& tip);
    // The list takes touches again; after a failure, the network notice.
    void stopLoading(bool failed);
    void updateCreateSetting();
    void updateRoomList();
    void showCreateSetting(int bigBlindIndex);
    void showPasswordInput();

    FriendRoomListTab* getRoomList() const { return list_; }
    CreateSettingDialog* getCreateSetting() const { return create_; }
    PasswordInputDialog* getPasswordDialog() const { return password_; }

private:
    PrivateRoomLayer() = default;
    void outcome(const std::string& text);

    FriendRoomListTab* list_ = nullptr;
    CreateSettingDialog* create_ = nullptr;
    PasswordInputDialog* password_ = nullptr;
};
