/*
 * Builds the table screen and stands between the player and MainGameManager: the hand flow's calls
 * fill and open dialogs, notices and the information bar here, while taps and the back key are
 * passed on to the manager. initItems creates the parts in back-to-front groups and ends with the
 * dialogs, so most later methods just show, fill or hide what is already there. The parts are kept
 * as plain pointers because the layer's child list owns them. Message observers live only between
 * onEnter and onExit, and features outside the table are reached through the shared Links.
 */
#include "table/MainGameLayer.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "table/BetController.h"
#include "table/ChatManager.h"
#include "table/GameInfoBar.h"
#include "table/MainGameBuyinDialog.h"
#include "table/MainGameManager.h"
#include "table/MissionCollectManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/TableButtons.h"
#include "table/TableDialog.h"
#include "table/TablePanels.h"

namespace {

namespace tex = TextureConstants::single_imgs;

// Z orders of the layer's parts (the board is at 3, the pot at 5 and flying
// chips at 6, added by the table controllers).
constexpr int kBackgroundZ = -10;
// Just above the background, so the veil darkens the table picture alone; whatever is added at -8
// or higher is drawn over it undimmed.
constexpr int kShadowZ = -9;
constexpr int kInnerAreaZ = -8;
constexpr int kInfoBarZ = 8;
constexpr int kButtonsZ = 30;
constexpr int kDialogZ = 40;
// The shared notice and the loading veil lie over everything of the table
// (seats, pot and betting controls included).
constexpr int kNoticeZ = 50;
// One step above the notice, so a notice opened while the veil is up stays covered until the veil
// is hidden.
constexpr int kLoadingZ = 51;
// Captions of the two-button notices.
constexpr const char* kYesCaption = "OK";
// Thai for "connect".
constexpr const char* kReconnectCaption = "เชื่อมต่อ";
// Thai for "no".
constexpr const char* kNoCaption = "ไม่";
// Thai for "later".
constexpr const char* kLaterCaption = "ไว้ทีหลัง";

// The inner area of the table (the felt inside the rail), in layer space.
constexpr float kInnerWidth = 560;
constexpr float kInnerHeight = 250;
// With a height of 250 around this centre the area reaches from y 125 to y 375. Only its x follows
// the window.
constexpr float kInnerCentreY = 250;

const std::string& text(R::string::name n) { return RUtils::getInstance()->getString(n); }

// Takes the colour apart byte by byte: 0xFF8000 becomes red 255, green 128, blue 0. Bits above the
// lowest 24 are ignored.
engine::Color3B colourOf(int32_t rgb) {
    return engine::Color3B(static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                           static_cast<uint8_t>(rgb & 0xFF));
}

// A text line inside a dialog frame.
engine::Label* addLine(TableDialog* dialog, float y, float size) {
    const engine::Size frame = dialog->getContent()->getContentSize();
    // 40 narrower than the frame, so wrapped text keeps clear of the rim.
    auto label = engine::Label::create("", "", size, engine::Size(frame.width - 40, 0), engine::TextHAlignment::Center);
    label->setPosition(frame.width / 2, y);
    dialog->getContent()->addChild(label, 1);
    // The content node keeps the label alive once the local reference ends; callers get a pointer
    // they do not own.
    return label.get();
}

}  // namespace

// One set for all table layers, made on first use. Wiring done once therefore still holds when a
// later visit builds a new layer.
MainGameLayer::Links& MainGameLayer::links() {
    static Links value;
    return value;
}

engine::RefPtr<MainGameLayer> MainGameLayer::create() {
    // adoptRef takes over the first reference, so a failed init frees the half-made layer on
    // return and the caller gets null.
    auto layer = engine::adoptRef(new MainGameLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool MainGameLayer::init() {
    if (!AbstractLayer::init()) return false;
    // The notice and the loading veil belong to the base layer, so they can be lifted only after
    // its init has succeeded; either may be missing.
    if (NotificationDialog* notice = getNotification()) notice->setLocalZOrder(kNoticeZ);
    if (engine::Node* loading = getLoadingShadow()) loading->setLocalZOrder(kLoadingZ);
    return true;
}

void MainGameLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    // 1. Background and the game-over darkening.
    auto bg = engine::Sprite::create(TextureConstants::numbered(tex::table::TABLE_BG_PREFIX, 1,
                                                                tex::table::TABLE_BG_SUFFIX),
                                     engine::Size(win.width, win.height));
    bg->setPosition(win.width / 2, win.height / 2);
    tableBg_ = bg.get();
    addChild(bg, kBackgroundZ);
    // Starts hidden; showGameoverShadow brings it up and newGameInit takes it away again.
    auto shadow = engine::LayerColor::create(engine::Color4B(0, 0, 0, GAMEOVER_SHADOW_OPACITY));
    shadow->setVisible(false);
    shadow_ = shadow.get();
    addChild(shadow, kShadowZ);

    // 2. Inner area and information bar.
    auto inner = engine::Node::create();
    inner->setContentSize(engine::Size(kInnerWidth, kInnerHeight));
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(win.width / 2, kInnerCentreY);
    innerArea_ = inner.get();
    addChild(inner, kInnerAreaZ);
    auto bar = GameInfoBar::create();
    // A window 480 high puts the bar at 208.8.
    bar->setPosition(win.width / 2, win.height * INFO_BAR_HEIGHT_SHARE);
    infoBar_ = bar.get();
    addChild(bar, kInfoBarZ);

    // 3. Seats and betting controls.
    PlayerManager::getInstance()->initPlayers(this);
    BetController::getInstance()->initBetBtns(this);

    // 4. Buttons.
    auto button = [this](const char* texture, const std::string& caption, float width, engine::Vec2 at,
                         void (MainGameLayer::*action)()) {
        // The closure copies the layer pointer and the member pointer, because taps arrive long
        // after initItems has returned. The layer pointer holds no reference; the button is a
        // child of this very layer.
        auto created = table_buttons::make(texture, caption, width, 15, [this, action] { (this->*action)(); });
        created->setPosition(at);
        addChild(created, kButtonsZ);
        return created.get();
    };
    // Places are counted from the window's edges, so the top and right buttons move with its size
    // while chat and record stay at fixed offsets from the lower left corner.
    back_ = button(tex::buttons::BTN_BACK, "<", 54, engine::Vec2(34, win.height - 26), &MainGameLayer::onBack);
    chat_ = button(tex::table_icons::BTN_CHAT, "", 54, engine::Vec2(34, 26), &MainGameLayer::onChat);
    record_ = button(tex::table_icons::BTN_RECORD, "", 54, engine::Vec2(96, 26), &MainGameLayer::onRecord);
    specialOffer_ = button(tex::buttons::BTN_SPECIAL_OFFER, "", 40, engine::Vec2(win.width - 30, win.height - 28),
                           &MainGameLayer::onSpecialOffer);
    back_->setName("table_back");
    chat_->setName("table_chat");
    record_->setName("table_records");
    specialOffer_->setName("table_offer");
    // Sets the first state only; later the offer messages observed in onEnter change it. An
    // unwired link answers false, which leaves the button hidden.
    showSpecialOfferButton(links().isSpecialOfferRunning());

    // Chat bubbles beside the seats, the festival bag and its drop.
    ChatManager::getInstance()->initChats(this);
    MissionCollectManager::getInstance()->initCollect(this);

    // 5. Dialogs.
    buildDialogs();
}

TableDialog* MainGameLayer::addDialog(const std::string& title, engine::Size size) {
    auto dialog = TableDialog::create(title, size);
    addChild(dialog, kDialogZ);
    return dialog.get();
}

void MainGameLayer::buildDialogs() {
    chatDialog_ = addDialog("", engine::Size(460, 320));
    recordDialog_ = addDialog("", engine::Size(460, 320));
    // Untitled on purpose of its use: openPlayerInfo sets the player's name as title each time it
    // opens.
    socialDialog_ = addDialog("", engine::Size(460, 300));
    friendDialog_ = addDialog(text(R::string::send_friend_request), engine::Size(360, 220));
    inviteDialog_ = addDialog(text(R::string::invitation), engine::Size(360, 220));
    specialOfferDialog_ = addDialog("", engine::Size(420, 300));
    // Not a TableDialog, so it cannot go through addDialog or into the dialog lists of cleanUp and
    // isAnyDialogOpen; both handle it separately.
    auto buyIn = MainGameBuyinDialog::create();
    buyInDialog_ = buyIn.get();
    addChild(buyIn, kDialogZ);
    sngResultDialog_ = addDialog(text(R::string::congratulations), engine::Size(360, 240));
    sngScoreDialog_ = addDialog(text(R::string::congratulations), engine::Size(360, 240));
    chatDialog_->setName("dialog_chat");
    recordDialog_->setName("dialog_records");
    socialDialog_->setName("dialog_profile");
    friendDialog_->setName("dialog_friend_request");
    inviteDialog_->setName("dialog_invite");
    specialOfferDialog_->setName("dialog_table_offer");
    buyInDialog_->setName("dialog_table_buyin");
    sngResultDialog_->setName("dialog_sng_result");
    sngScoreDialog_->setName("dialog_sng_score");
    // Gives both result frames an empty line at mid-height. firstLine finds it again when a result
    // arrives and the text is filled in.
    for (TableDialog* dialog : {sngResultDialog_, sngScoreDialog_}) {
        addLine(dialog, dialog->getContent()->getContentSize().height / 2, 17);
    }
    // Room for a panel under the title: a content area of 460 by 320 leaves 460 by 280.
    auto inside = [](TableDialog* dialog) {
        const engine::Size frame = dialog->getContent()->getContentSize();
        return engine::Size(frame.width, frame.height - 40);  // below the title
    };
    // Sends first and closes after. Inside this callback `text` is the typed message and hides the
    // string-table helper of the same name.
    auto chat = ChatPanel::create(inside(chatDialog_), [this](const std::string& text) {
        MainGameManager::getInstance()->sendChatMsg(text);
        chatDialog_->close();
    });
    chatPanel_ = chat.get();
    chatDialog_->getContent()->addChild(chat, 1);
    // Lets a refresh of the dialog, as refreshLists asks for, reach the phrases in the panel.
    chatDialog_->setOnRefresh([this] { chatPanel_->refreshPhrases(); });
    auto social = SocialPanel::create(inside(socialDialog_));
    socialPanel_ = social.get();
    // No refresh hook is set for this dialog; openPlayerInfo and refreshPlayerInfo call the panel
    // themselves.
    socialDialog_->getContent()->addChild(social, 1);
    // Placed at (10, 10), the panel keeps 10 free at the left, right and bottom and ends right
    // below the title: a 460 by 320 frame gives 440 by 270, with its top edge at 280.
    auto records = RecordPanel::create(engine::Size(inside(recordDialog_).width - 20, inside(recordDialog_).height - 10));
    records->setPosition(10, 10);
    recordPanel_ = records.get();
    recordDialog_->getContent()->addChild(records, 1);
    recordDialog_->setOnRefresh([this] { recordPanel_->refresh(); });
}

void MainGameLayer::onEnter() {
    AbstractLayer::onEnter();
    // Entering again without an exit in between must not register the observers twice, or each
    // message would be handled twice.
    if (observing_) return;
    observing_ = true;
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(
        this,
        [](engine::Ref*) {
            // The button shows once the server has opened the offer (SpecialOfferManager).
            links().startSpecialOffer();
        },
        Messages::SPECIAL_OFFER_START);
    centre->addObserver(this, [this](engine::Ref*) { showSpecialOfferButton(false); }, Messages::SPECIAL_OFFER_OVER);
}

void MainGameLayer::onExit() {
    // The observer for the end of the offer holds a bare pointer to this layer, so it has to be
    // gone before the layer can be freed. The flag also allows a fresh registration on the next
    // onEnter.
    if (observing_) {
        auto* centre = engine::NotificationCenter::getInstance();
        centre->removeObserver(this, Messages::SPECIAL_OFFER_START);
        centre->removeObserver(this, Messages::SPECIAL_OFFER_OVER);
        observing_ = false;
    }
    AbstractLayer::onExit();
}

void MainGameLayer::keyBackClicked() {
    // An open dialog takes the back key itself (it is in front of this layer).
    MainGameManager::getInstance()->keyBackClicked();
}

// ---- what the hand flow opens ----

namespace {
// The first text line of a frame dialog.
engine::Label* firstLine(TableDialog* dialog) {
    for (const auto& child : dialog->getContent()->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label && label != dialog->getTitle()) return label;
    }
    return nullptr;
}
}  // namespace

void MainGameLayer::showPlayerInfo(int index) { MainGameManager::getInstance()->showPlayerInfo(index); }

void MainGameLayer::openPlayerInfo(int index) {
    const Player* record = PlayerManager::getInstance()->getPlayerData(index);
    // An unknown place or an empty seat opens nothing and leaves the index of the last profile as
    // it was.
    if (!record || !record->getPlayerInDesk()) return;
    socialIndex_ = index;
    // Title and profile are filled before open, so the dialog does not come up with the previous
    // player's data.
    socialDialog_->setTitle(record->getPlayerName());
    socialPanel_->showProfile(index);
    socialDialog_->refresh();
    socialDialog_->open();
}

void MainGameLayer::refreshPlayerInfo() {
    // The panel is null until buildDialogs has run, so an early refresh is simply dropped.
    if (socialPanel_) socialPanel_->refreshProfile();
}

void MainGameLayer::setChatInputText(const std::string& textToShow) {
    if (chatPanel_) chatPanel_->setInputText(textToShow);
}

void MainGameLayer::showBuyInDialog(int64_t minimum, int64_t maximum, int64_t money) {
    MainGameManager* game = MainGameManager::getInstance();
    // The actions are matched by position: chips for a share, buy in, leave, go to the shop. A
    // bare pointer is enough, since the manager is a singleton that lives until the process ends.
    buyInDialog_->setActions({
        [game](double p) { return game->getBuyInChipByPercent(p); },
        [game](double p) { game->addChip(p); },
        [game] { game->exitMainGame(); },
        [game] { game->mainToShop(); },
    });
    buyInDialog_->initDialog(minimum, maximum, money);
    buyInDialog_->open();
}

void MainGameLayer::showNotice(const std::string& textToShow, std::function<void()> onOk) {
    // One notice is shared by all these methods, so a new call replaces the text and action of the
    // one before. Without a notice nothing is shown and `onOk` does not run.
    if (NotificationDialog* notice = getNotification()) {
        notice->setStyle(textToShow, std::move(onOk), true);
        notice->show();
    }
}

void MainGameLayer::showExitDialog(const std::string& textToShow, std::function<void()> onYes) {
    if (NotificationDialog* notice = getNotification()) {
        // The empty action behind cancel means that declining changes nothing: the player stays at
        // the table.
        notice->setStyleChoice(textToShow, kYesCaption, std::move(onYes), text(R::string::photo_cancel), {}, true);
        notice->show();
    }
}

void MainGameLayer::showReconnectNotice(const std::string& textToShow, std::function<void()> onReconnect,
                                        std::function<void()> onNo) {
    if (NotificationDialog* notice = getNotification()) {
        // The back key answers no: staying would leave the player on a dead table.
        notice->setStyleChoice(textToShow, kReconnectCaption, std::move(onReconnect), kNoCaption, onNo, false);
        // The choice above got a copy of `onNo` because it is needed once more here; only this
        // last use may move it.
        notice->setBackKeyAction(std::move(onNo));
        notice->show();
    }
}

void MainGameLayer::enterSuitTable(const std::string& textToShow, std::function<void()> onOk) {
    if (NotificationDialog* notice = getNotification()) {
        notice->setStyleChoice(textToShow, kYesCaption, std::move(onOk), kLaterCaption, {}, true);
        notice->show();
    }
}

void MainGameLayer::showSNGResDialog(int32_t rank, int32_t bonus) {
    // A wired result feature takes over completely, and the plain frame below is used only without
    // one.
    if (links().showSNGResult.isWired()) {
        links().showSNGResult(this, rank, bonus);
        return;
    }
    if (engine::Label* line = firstLine(sngResultDialog_)) {
        line->setString(text(R::string::rank_number) + " " + std::to_string(rank) + "\n" +
                        text(R::string::reward) + " " + PokerUtil::getChipStr(bonus));
    }
    sngResultDialog_->open();
}

void MainGameLayer::showSNGScoreDialog(int32_t rank, int32_t score) {
    // The score is printed as a plain number, unlike the bonus of showSNGResDialog, which goes
    // through the chip format.
    if (engine::Label* line = firstLine(sngScoreDialog_)) {
        line->setString(text(R::string::rank) + " " + std::to_string(rank) + "\n" + text(R::string::score) + " " +
                        std::to_string(score));
    }
    sngScoreDialog_->open();
}

void MainGameLayer::showGameInfoBar(const std::string& textToShow, int32_t rgb, float seconds) {
    showGameInfoBar(textToShow, colourOf(rgb), seconds);
}

void MainGameLayer::showGameInfoBar(const std::string& textToShow, engine::Color3B colour, float seconds) {
    infoBar_->show(textToShow, colour, seconds);
}

void MainGameLayer::showAddFriendDialog() { friendDialog_->open(); }
// Opens the same frame as showAddFriendDialog; the layer makes no difference between the two
// cases.
void MainGameLayer::showAddAccept() { friendDialog_->open(); }
void MainGameLayer::showAddRequestSent() {
    if (NotificationDialog* notice = getNotification()) {
        notice->setStyle(text(R::string::request_sent), nullptr, true);
        notice->show();
    }
}
void MainGameLayer::showInvite() { inviteDialog_->open(); }
void MainGameLayer::hideInvite() { inviteDialog_->close(); }
void MainGameLayer::hideMaingameSocial() {
    socialDialog_->close();
    friendDialog_->close();
}

// Leaves out the hand records, which have refreshRecord of their own.
void MainGameLayer::refreshLists() {
    socialDialog_->refresh();
    chatDialog_->refresh();
}

void MainGameLayer::refreshRecord() { recordDialog_->refresh(); }

void MainGameLayer::newGameInit() {
    shadow_->setVisible(false);
    infoBar_->hide();
}

void MainGameLayer::showGameoverShadow() {
    // Set on each showing, so the veil has full strength whatever was done to its opacity before.
    shadow_->setOpacity(GAMEOVER_SHADOW_OPACITY);
    shadow_->setVisible(true);
}

void MainGameLayer::setGameBg(int n) {
    // Any number outside the range falls back to the first picture: 0 and 7 both give 1.
    if (n < 1 || n > 6) n = 1;
    tableBg_->setTexture(TextureConstants::numbered(tex::table::TABLE_BG_PREFIX, n, tex::table::TABLE_BG_SUFFIX));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Stretched again after the swap, so the picture fills the window whatever size the new
    // texture has.
    tableBg_->setContentSize(win);
}

// ---- buttons ----

void MainGameLayer::cleanUp() {
    // Running actions are stopped first, so none of the layer's own can go on while the dialogs
    // are being closed.
    stopAllActions();
    infoBar_->hide();
    for (TableDialog* dialog : {chatDialog_, recordDialog_, socialDialog_, friendDialog_, inviteDialog_,
                                specialOfferDialog_, sngResultDialog_, sngScoreDialog_}) {
        // Only open dialogs are closed, so closing has no effect on those that were never shown.
        if (dialog && dialog->isOpen()) dialog->close();
    }
    if (buyInDialog_ && buyInDialog_->isOpen()) buyInDialog_->close();
    if (NotificationDialog* notice = getNotification(); notice && notice->isVisible()) notice->hide();
    hideLoading();
}

// Does not leave at once: the manager asks first and exits only on a yes.
void MainGameLayer::onBack() { MainGameManager::getInstance()->showExit(); }
void MainGameLayer::onChat() { chatDialog_->toggle(); }
void MainGameLayer::onRecord() { recordDialog_->toggle(); }
void MainGameLayer::onSpecialOffer() {
    // As with the result dialog, a wired feature replaces the layer's own frame.
    if (links().showSpecialOfferDialog.isWired()) {
        links().showSpecialOfferDialog(this);
        return;
    }
    specialOfferDialog_->open();
}

void MainGameLayer::showSpecialOfferButton(bool show) {
    if (specialOffer_) specialOffer_->setVisible(show);
}

bool MainGameLayer::isAnyDialogOpen() const {
    // The same list as in cleanUp: a dialog added to the layer has to go into both, or it would
    // stay open on leaving and go unnoticed here.
    for (const TableDialog* dialog : {chatDialog_, recordDialog_, socialDialog_, friendDialog_, inviteDialog_,
                                      specialOfferDialog_, sngResultDialog_, sngScoreDialog_}) {
        if (dialog && dialog->isOpen()) return true;
    }
    return buyInDialog_ && buyInDialog_->isOpen();
}
