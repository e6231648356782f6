#pragma once
// The contents of the table's chat, profile and record dialogs.
//
// ChatPanel: the configured quick phrases (a touch puts the phrase into the
// input) and the input line with its send button; the input stops at 200
// bytes, at a whole character.
// SocialPanel: the tapped player's profile with add friend, send gift, block
// or unblock and report, and the gift page (five gifts per page, to that
// player or to everybody at the table).
// RecordPanel: the table log, newest at the bottom, scrolled to the end.
// Each panel passes touches on to its buttons (the table's touch walk).
// Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "app/UILayer.h"
#include "engine/EditBox.h"

namespace engine {
class Label;
class ScrollView;
class Sprite;
}  // namespace engine
class DynamicImage;
class UIButton;

class ChatPanel : public UILayer, public engine::EditBoxDelegate {
public:
    static engine::RefPtr<ChatPanel> create(engine::Size size, std::function<void(const std::string&)> onSend);
    // Rebuilds the phrase buttons from the configuration.
    void refreshPhrases();
    void setInputText(const std::string& text);
    engine::EditBox* getInput() const { return input_; }
    UIButton* getSendButton() const { return send_; }
    const std::vector<UIButton*>& getPhraseButtons() const { return phrases_; }

    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

private:
    ChatPanel() = default;
    void build(engine::Size size);
    void send();

    std::function<void(const std::string&)> onSend_;
    engine::Node* phraseArea_ = nullptr;
    std::vector<UIButton*> phrases_;
    engine::EditBox* input_ = nullptr;
    UIButton* send_ = nullptr;
};

class SocialPanel : public UILayer {
public:
    static constexpr int GIFTS_PER_PAGE = 5;

    static engine::RefPtr<SocialPanel> create(engine::Size size);
    // The profile page of the player at that place.
    void showProfile(int index);
    // Button states and texts again (blocked, reported, friend request sent).
    void refreshProfile();
    void showGiftPage(int page);
    bool isGiftPageShown() const;
    int getGiftPage() const { return page_; }
    void setSendToAll(bool all);
    bool isSendToAll() const { return toAll_; }

    UIButton* getAddFriendButton() const { return addFriend_; }
    UIButton* getGiftButton() const { return gift_; }
    UIButton* getBlockButton() const { return block_; }
    UIButton* getReportButton() const { return report_; }
    UIButton* getAllButton() const { return all_; }
    const std::vector<UIButton*>& getGiftCells() const { return giftCells_; }
    const std::vector<engine::Sprite*>& getGiftPictures() const { return giftPictures_; }
    engine::Label* getInfoLabel() const { return info_; }

private:
    SocialPanel() = default;
    void build(engine::Size size);
    void sendGift(int slot);

    engine::Node* profilePage_ = nullptr;
    engine::Node* giftPage_ = nullptr;
    DynamicImage* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* info_ = nullptr;
    UIButton* addFriend_ = nullptr;
    UIButton* gift_ = nullptr;
    UIButton* block_ = nullptr;
    UIButton* report_ = nullptr;
    UIButton* all_ = nullptr;
    UIButton* prev_ = nullptr;
    UIButton* next_ = nullptr;
    std::vector<UIButton*> giftCells_;
    std::vector<engine::Sprite*> giftPictures_;
    std::vector<engine::Label*> giftPrices_;
    int index_ = -1;
    int page_ = 0;
    bool toAll_ = false;
};

class RecordPanel : public UILayer {
public:
    static engine::RefPtr<RecordPanel> create(engine::Size size);
    void refresh();
    size_t lineCount() const { return lines_; }

private:
    RecordPanel() = default;
    engine::Size size_;
    engine::ScrollView* scroll_ = nullptr;
    size_t lines_ = 0;
};
