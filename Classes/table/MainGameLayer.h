#pragma once
// The full-screen layer of the table. It holds the views the table
// controllers draw into, the table's buttons and its dialogs, and opens the
// dialogs the hand flow asks for; it keeps no game state of its own.
//
// Contents, in the order they are built (initItems):
//   1. the table background (by card-back number) and the darkening veil of
//      the game-over showdown (hidden; opacity 180 when shown);
//   2. the table's inner area (where the deck sits) and the information bar;
//   3. the seats and the betting controls (the board and the pot are added
//      by MainGameManager::getLayer right after the layer is built);
//   4. buttons: back, chat, record, the special-offer chip button (visible
//      while a special offer runs);
//   5. dialogs, all hidden: chat, record, social (a player's profile), friend
//      request, invitation, special offer, buy-in, sit-and-go result,
//      championship score; the notice dialog is the base layer's.
// The chat, record and social dialogs hold TablePanels' contents; the
// invitation, special-offer and result dialogs are frames filled by their
// own features.
//
// While on screen it observes "special_offer_start" (start the offer, show
// the chip button) and "special_offer_over" (hide it). Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "app/AbstractLayer.h"
#include "common/NamedLink.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine
class ChatPanel;
class GameInfoBar;
class MainGameBuyinDialog;
class RecordPanel;
class SocialPanel;
class TableDialog;
class UIButton;

class MainGameLayer : public AbstractLayer {
public:
    static constexpr uint8_t GAMEOVER_SHADOW_OPACITY = 180;
    // The information bar's height as a share of the screen height.
    static constexpr float INFO_BAR_HEIGHT_SHARE = 0.435f;

    static engine::RefPtr<MainGameLayer> create();
    bool init() override;

    // What the layer needs of other features; an unset one logs
    // "not wired: <name>" once and answers false.
    struct Links {
        NamedLink<bool()> isSpecialOfferRunning{"SpecialOfferManager::isSpecialofferIng"};
        NamedLink<void()> startSpecialOffer{"SpecialOfferManager::startSpecialOffer"};
        NamedLink<void(MainGameLayer* layer)> showSpecialOfferDialog{"SpecialOfferDialog::show"};
        // The sit-and-go result dialog over this table (the plain frame while unset).
        NamedLink<void(MainGameLayer* layer, int32_t rank, int32_t bonus)> showSNGResult{"SNGResDialog::show"};
    };
    static Links& links();

    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // ---- what the hand flow opens ----
    // A seat's tap: the table controller remembers the player and opens the profile.
    void showPlayerInfo(int index);
    // Fills and opens the profile dialog of that place.
    void openPlayerInfo(int index);
    void refreshPlayerInfo();
    void setChatInputText(const std::string& text);
    void showBuyInDialog(int64_t minimum, int64_t maximum, int64_t money);
    // The shared notice with one OK button; `onOk` runs after it closed.
    void showNotice(const std::string& text, std::function<void()> onOk);
    // The leave question: OK runs `onYes`, cancel and the back key close it.
    void showExitDialog(const std::string& text, std::function<void()> onYes);
    // The lost connection: reconnect, or no (and the back key) leaves.
    void showReconnectNotice(const std::string& text, std::function<void()> onReconnect,
                             std::function<void()> onNo);
    // The bigger-desk notice: OK runs `onOk`, later closes it.
    void enterSuitTable(const std::string& text, std::function<void()> onOk);
    void showSNGResDialog(int32_t rank, int32_t bonus);
    void showSNGScoreDialog(int32_t rank, int32_t score);
    // The text in the colour (0xRRGGBB) at 0.435 of the screen height:
    // fade in 0.5 s, stay `seconds`, fade out 0.5 s.
    void showGameInfoBar(const std::string& text, int32_t rgb, float seconds);
    void showGameInfoBar(const std::string& text, engine::Color3B colour, float seconds);
    void showAddFriendDialog();
    void showAddAccept();
    void showAddRequestSent();
    void showInvite();
    void hideInvite();
    void hideMaingameSocial();
    void refreshLists();
    void refreshRecord();
    // A new hand: darkening and information bar hidden.
    void newGameInit();
    void showGameoverShadow();
    // Table background 1 to 6.
    void setGameBg(int n);
    // Leaving the table: the layer's own animations stop, every dialog and
    // the notice close, the loading veil and the information bar go.
    void cleanUp();

    // ---- button actions ----
    void onBack();
    void onChat();
    void onRecord();
    void onSpecialOffer();
    void showSpecialOfferButton(bool show);

    // ---- parts (controllers, tests) ----
    engine::Sprite* getTableBackground() const { return tableBg_; }
    engine::LayerColor* getGameoverShadow() const { return shadow_; }
    engine::Node* getInnerArea() const { return innerArea_; }
    GameInfoBar* getInfoBar() const { return infoBar_; }
    UIButton* getBackButton() const { return back_; }
    UIButton* getChatButton() const { return chat_; }
    UIButton* getRecordButton() const { return record_; }
    UIButton* getSpecialOfferButton() const { return specialOffer_; }
    TableDialog* getChatDialog() const { return chatDialog_; }
    TableDialog* getRecordDialog() const { return recordDialog_; }
    TableDialog* getSocialDialog() const { return socialDialog_; }
    TableDialog* getFriendRequestDialog() const { return friendDialog_; }
    TableDialog* getInviteDialog() const { return inviteDialog_; }
    TableDialog* getSpecialOfferDialog() const { return specialOfferDialog_; }
    MainGameBuyinDialog* getBuyInDialog() const { return buyInDialog_; }
    TableDialog* getSNGResultDialog() const { return sngResultDialog_; }
    TableDialog* getSNGScoreDialog() const { return sngScoreDialog_; }
    // True while any dialog of the table (not the notice) is open.
    bool isAnyDialogOpen() const;
    int getSocialIndex() const { return socialIndex_; }
    ChatPanel* getChatPanel() const { return chatPanel_; }
    SocialPanel* getSocialPanel() const { return socialPanel_; }
    RecordPanel* getRecordPanel() const { return recordPanel_; }

protected:
    MainGameLayer() = default;

private:
    void buildDialogs();
    TableDialog* addDialog(const std::string& title, engine::Size size);

    engine::Sprite* tableBg_ = nullptr;
    engine::LayerColor* shadow_ = nullptr;
    engine::Node* innerArea_ = nullptr;
    GameInfoBar* infoBar_ = nullptr;
    UIButton* back_ = nullptr;
    UIButton* chat_ = nullptr;
    UIButton* record_ = nullptr;
    UIButton* specialOffer_ = nullptr;
    TableDialog* chatDialog_ = nullptr;
    TableDialog* recordDialog_ = nullptr;
    TableDialog* socialDialog_ = nullptr;
    TableDialog* friendDialog_ = nullptr;
    TableDialog* inviteDialog_ = nullptr;
    TableDialog* specialOfferDialog_ = nullptr;
    MainGameBuyinDialog* buyInDialog_ = nullptr;
    TableDialog* sngResultDialog_ = nullptr;
    TableDialog* sngScoreDialog_ = nullptr;
    int socialIndex_ = -1;
    ChatPanel* chatPanel_ = nullptr;
    SocialPanel* socialPanel_ = nullptr;
    RecordPanel* recordPanel_ = nullptr;
    bool observing_ = false;
};
