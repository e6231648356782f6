/*
 * Builds the private-room screen: a paged list of friends' rooms, a dialog for creating a room and
 * a dialog for typing a room's password. The views read rooms and friends from SocialManager and
 * pass the player's choices to PrivateRoomManager. PrivateRoomLayer owns the three views, forwards
 * calls to them and, between onEnter() and onExit(), turns notifications into a move to the game
 * or an error message. The lists refresh through updateList(), which acts only while the view is
 * showing and SocialManager's updated flag is raised, and then lowers that flag.
 */
#include "privateroom/PrivateRoomLayer.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/SocialManager.h"

namespace {

namespace tex = TextureConstants::single_imgs;
using namespace social_ui;

std::string text(int id) { return RUtils::getInstance()->getString(id); }

// The row heights here are the distance from one row to the next. The nodes themselves are made 6
// lower for rooms and 4 lower for friends, which leaves the gap between rows.
constexpr engine::Size kRow(750, 122);
constexpr engine::Size kCreatePanel(640, 400);
constexpr engine::Size kFriendRow(267, 55);
constexpr engine::Size kPasswordPanel(400, 220);

// The notifications that onExit() stops observing. It must name everything onEnter() observes, or
// a handler would stay registered for a layer that has left the screen.
const char* const kListened[] = {Messages::MAINGAME_START,  Messages::MINA_CONNECT_ERROR, Messages::CREATE_DESK_FAIL,
                                 Messages::JOIN_DESK_FAIL,  Messages::DESK_NOT_EXIST,     Messages::DESK_FULL,
                                 Messages::WRONG_PASSWORD};

}  // namespace

// ---------------------------------------------------------------- room list

engine::RefPtr<FriendRoomListTab> FriendRoomListTab::create() {
    auto tab = engine::adoptRef(new FriendRoomListTab());
    // A failed set-up gives the caller null, never a half-built tab.
    if (!tab->initTab()) return nullptr;
    return tab;
}

bool FriendRoomListTab::initTab() {
    if (!UILayer::init()) return false;
    setNeedTouchChildren(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    addLabel(this, text(R::string::friends_rooms), 24, engine::Vec2(win.width / 2, win.height - 28), kGold, true);
    back_ = addButton(this, tex::buttons::BTN_BACK, "<", 54, engine::Vec2(40, win.height - 28), "private_back",
                      [] { PrivateRoomManager::getInstance()->privateToHall(); });
    create_ = addButton(this, tex::buttons::BTN_CONFIRM, "สร้างห้อง", 120, engine::Vec2(win.width - 80, win.height - 28),
                        "private_create", [] { PrivateRoomManager::getInstance()->showCreateSetting(); });
    tip_ = addLabel(this, "", 15, engine::Vec2(win.width / 2, win.height - 62), kGrey, true);
    auto list = UILayer::create();
    list->setNeedTouchChildren(true);
    list->setContentSize(engine::Size(kRow.width, ROWS_PER_PAGE * kRow.height));
    // Centres the rows across the window: at a width of 960 the left edge is (960 - 750) / 2 =
    // 105.
    list->setPosition((win.width - kRow.width) / 2, 26);
    // The local reference ends with this method, so list_ relies on the node staying a child of
    // the tab.
    list_ = list.get();
    addChild(list, 2);
    spinner_ = addLabel(this, "...", 30, engine::Vec2(win.width / 2, win.height / 2 - 20), kWhite, true);
    spinner_->setVisible(false);
    // 26 is the list's bottom edge, so both page buttons sit one and a half rows above it, at 26 +
    // 1.5 * 122 = 209. Their handlers need no range check because setPage() ignores pages that do
    // not exist.
    prev_ = addButton(this, tex::buttons::BTN_PREVIOUS, "<", 36, engine::Vec2(14 + 4, 26 + 1.5f * kRow.height),
                      "private_page_prev", [this] { setPage(page_ - 1); });
    next_ = addButton(this, tex::buttons::BTN_PREVIOUS, ">", 36,
                      engine::Vec2(win.width - 18, 26 + 1.5f * kRow.height), "private_page_next",
                      [this] { setPage(page_ + 1); });
    // Hidden until rebuild() knows how many rooms there are.
    prev_->setVisible(false);
    next_->setVisible(false);
    return true;
}

// Empties the list as well as showing the spinner, so no join button of the old rooms can be
// pressed while new data is awaited. rows_ is cleared together with the nodes because its entries
// point into them.
void FriendRoomListTab::startLoading(const std::string& tip) {
    tip_->setString(tip);
    loading_ = true;
    spinner_->setVisible(true);
    list_->removeAllChildren();
    rows_.clear();
    list_->setUITouchEnabled(false);
    list_->setNeedTouchChildren(false);
}

// Does not bring the rows back; they return with the next rebuild(), through updateList() or
// setPage().
void FriendRoomListTab::stopLoading() {
    loading_ = false;
    spinner_->setVisible(false);
    list_->setNeedTouchChildren(true);
}

void FriendRoomListTab::updateList() {
    SocialManager* social = SocialManager::getInstance();
    // A hidden tab leaves the updated flag raised, so the change is picked up by the first call
    // after the tab is visible again.
    if (!isVisible() || !social->getPrivateRoomUpdated()) return;
    social->setPrivateRoomUpdated(false);
    // Back to the first page, since the new list may be too short for the page shown before.
    page_ = 0;
    rebuild();
}

void FriendRoomListTab::setPage(int page) {
    const int count = static_cast<int>(SocialManager::getInstance()->getPrivateRoomList().size());
    // Division rounded up, so one room more than a full page makes two pages. An empty list still
    // counts as one page, which keeps page 0 valid.
    const int pages = std::max(1, (count + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE);
    if (page < 0 || page >= pages) return;
    page_ = page;
    rebuild();
}

// Draws the rooms of page_ from SocialManager's current list, making each row anew. Callers set
// page_ first.
void FriendRoomListTab::rebuild() {
    list_->removeAllChildren();
    rows_.clear();
    const auto rooms = SocialManager::getInstance()->getPrivateRoomList();
    const int count = static_cast<int>(rooms.size());
    prev_->setVisible(page_ > 0);
    // True only if a room lies beyond this page, so a last page that is exactly full shows no next
    // button.
    next_->setVisible((page_ + 1) * ROWS_PER_PAGE < count);
    for (int i = page_ * ROWS_PER_PAGE; i < count && i < (page_ + 1) * ROWS_PER_PAGE; ++i) {
        const PrivateRoomData& room = *rooms[static_cast<size_t>(i)];
        const int slot = i - page_ * ROWS_PER_PAGE;
        auto node = UILayer::create();
        node->setNeedTouchChildren(true);
        node->setContentSize(engine::Size(kRow.width, kRow.height - 6));
        // Heights count from the bottom, so slot 0 gets the greatest one and the first room of the
        // page is on top; the last slot lands at 0.
        node->setPosition(0, (ROWS_PER_PAGE - 1 - slot) * kRow.height);
        list_->addChild(node, 1);
        Row row;
        row.userId = room.getUserID();
        row.node = node.get();
        addRowBackground(node.get(), engine::Size(kRow.width, kRow.height - 6), engine::Vec2(0, 0));
        addAvatar(node.get(), room.getIcon(), room.getFbID(), 80, engine::Vec2(60, 58));
        row.name = addLabel(node.get(), "", 18, engine::Vec2(116, 84));
        PokerUtil::limitName(row.name, room.getName(), 180);
        row.room = addLabel(node.get(), text(R::string::playing_in_room) + std::to_string(room.getDeskID()), 15,
                            engine::Vec2(116, 52), kGrey);
        // Only the small blind is stored; the big one is twice that, so 50 is shown as 100. It is
        // widened first so that the doubling is done in 64 bits.
        row.blind = addLabel(node.get(),
                             text(R::string::big_blind_item) + PokerUtil::getChipStr(2 * int64_t{room.getSmBlind()}),
                             15, engine::Vec2(116, 24), kGold);
        row.players = addLabel(node.get(), std::to_string(room.getPlayerCount()) + "/9", 18,
                               engine::Vec2(440, 58), kWhite, true);
        row.lock = addLockMark(node.get(), engine::Vec2(530, 58));
        row.lock->setVisible(room.getPasswordFlag() == 1);
        // The button's handler keeps copies of these two values, not the room itself, because the
        // room data may be replaced before the button is pressed.
        const int64_t uid = room.getUserID();
        const bool locked = room.getPasswordFlag() == 1;
        // The name carries the slot, not the room, so the top row is "private_join_0" on every
        // page.
        row.join = addButton(node.get(), tex::buttons::BTN_CALL, "เข้าร่วม", 130, engine::Vec2(650, 58),
                             "private_join_" + std::to_string(slot), [uid, locked] {
                                 PrivateRoomManager* m = PrivateRoomManager::getInstance();
                                 // A locked room first opens the password dialog, whose OK button
                                 // carries on with joinCurFriend(). An open room is joined at once
                                 // with an empty password.
                                 if (locked)
                                     m->showPasswordInput(uid);
                                 else
                                     m->joinDesk(uid, "");
                             });
        rows_.push_back(row);
    }
}

// ---------------------------------------------------------------- creation dialog

engine::RefPtr<CreateSettingDialog> CreateSettingDialog::create() {
    auto d = engine::adoptRef(new CreateSettingDialog());
    if (!d->initSettings()) return nullptr;
    return d;
}

// Builds the controls once and leaves the big blind label empty. prepare() fills in the values and
// must run before each showing, as PrivateRoomLayer::showCreateSetting() does.
bool CreateSettingDialog::initSettings() {
    if (!initDialog(kCreatePanel, Motion::Zoom)) return false;
    setName("dialog_create_room");
    getCloseButton()->setName("create_close");
    engine::Node* p = getPanel();
    // Left edges of the two columns, friends and table settings. The friend rows end at 24 + 267 =
    // 291, short of the second column.
    const float left = 24, right = 340;
    addLabel(p, text(R::string::invite_friends), 19, engine::Vec2(left, kCreatePanel.height - 30), kGold);
    addLabel(p, text(R::string::table_settings), 19, engine::Vec2(right, kCreatePanel.height - 30), kGold);
    addLabel(p, text(R::string::all_friends), 16, engine::Vec2(left + 40, kCreatePanel.height - 66));
    allBox_ = CheckBox::make(p, engine::Vec2(left + 15, kCreatePanel.height - 66), "create_all_friends",
                             [this](bool on) {
                                 // Copies this box's state to each friend row. The friend boxes
                                 // have no handler of their own, so unticking one friend leaves
                                 // this box as it is.
                                 for (FriendRow& r : friends_) r.box.setChecked(on);
                             });
    auto list = UILayer::create();
    list->setNeedTouchChildren(true);
    list->setContentSize(engine::Size(kFriendRow.width, FRIEND_ROWS * kFriendRow.height));
    list->setPosition(left, 20);
    list_ = list.get();
    p->addChild(list, 2);

    addLabel(p, text(R::string::big_blind), 16, engine::Vec2(right, 300));
    addButton(p, tex::buttons::BTN_PREVIOUS, "-", 40, engine::Vec2(right + 20, 262), "create_bb_minus",
              [this] { changeBigBlind(-1); });
    bbLabel_ = addLabel(p, "", 20, engine::Vec2(right + 120, 262), kGold, true);
    addButton(p, tex::buttons::BTN_PREVIOUS, "+", 40, engine::Vec2(right + 220, 262), "create_bb_plus",
              [this] { changeBigBlind(1); });
    addLabel(p, text(R::string::password), 16, engine::Vec2(right + 40, 210));
    passwordBox_ = CheckBox::make(p, engine::Vec2(right + 15, 210), "create_password_box",
                                  [this](bool on) { setPasswordChecked(on); });
    auto field = engine::EditBox::create(engine::Size(200, 36), tex::common::RAISE_BAR);
    // The same limit as in PasswordInputDialog, so a password set here can also be typed there.
    field->setMaxLength(PrivateRoomManager::PASSWORD_MAX_CHARS);
    field->setInputFlag(engine::EditBox::InputFlag::Password);
    field->setInputMode(engine::EditBox::InputMode::SingleLine);
    field->setPosition(right + 110, 166);
    field->setName("create_password_field");
    // Shown only while the password box is ticked; createPressed() takes the field's visibility as
    // the sign that a password is wanted.
    field->setVisible(false);
    password_ = field.get();
    p->addChild(field, 3);
    ok_ = addButton(p, tex::buttons::BTN_CONFIRM, "สร้างห้อง", 150, engine::Vec2(right + 130, 60), "create_ok",
                    [this] { createPressed(); });
    return true;
}

// Puts the dialog back to a fresh state, so that a password or ticks from an earlier showing do
// not carry over. The index is used as given, so callers must pass one from 0 to BB_COUNT - 1.
void CreateSettingDialog::prepare(int bigBlindIndex) {
    bbIndex_ = bigBlindIndex;
    bbLabel_->setString(std::to_string(PrivateRoomManager::getInstance()->getCreateRoomBB(bbIndex_)));
    allBox_.setChecked(false);
    passwordBox_.setChecked(false);
    password_->setText("");
    password_->setVisible(false);
    // Reads the friend list directly, whether or not the updated flag is raised, so the dialog
    // opens with the current friends.
    rebuildFriends();
}

void CreateSettingDialog::changeBigBlind(int step) {
    const int next = bbIndex_ + step;
    // A step past either end is ignored and does not wrap round: at index 0 the minus button
    // changes nothing.
    if (next < 0 || next >= PrivateRoomManager::BB_COUNT) return;
    bbIndex_ = next;
    bbLabel_->setString(std::to_string(PrivateRoomManager::getInstance()->getCreateRoomBB(bbIndex_)));
}

// Ticking the box starts with an empty field. Unticking only hides the field, which is enough
// because createPressed() ignores a hidden one.
void CreateSettingDialog::setPasswordChecked(bool on) {
    passwordBox_.setChecked(on);
    if (on) password_->setText("");
    password_->setVisible(on);
}

void CreateSettingDialog::updateList() {
    SocialManager* social = SocialManager::getInstance();
    // While the dialog is closed the flag stays raised; prepare() reads the list itself before the
    // next showing.
    if (!isShown() || !social->getInviteListUpdated()) return;
    social->setInviteListUpdated(false);
    rebuildFriends();
}

// Makes one row for each online friend, in list order, until FRIEND_ROWS are filled. The boxes are
// new each time, so ticks set before a rebuild are gone.
void CreateSettingDialog::rebuildFriends() {
    list_->removeAllChildren();
    friends_.clear();
    int slot = 0;
    for (const FriendData* f : SocialManager::getInstance()->getFriendList()) {
        // Offline friends are skipped before the slot test, so they take no place from online ones
        // further down the list.
        if (!f->getIsOnline()) continue;
        if (slot >= FRIEND_ROWS) break;
        auto node = UILayer::create();
        node->setNeedTouchChildren(true);
        node->setContentSize(engine::Size(kFriendRow.width, kFriendRow.height - 4));
        // As in the room list, slot 0 is the top row because heights count from the bottom.
        node->setPosition(0, (FRIEND_ROWS - 1 - slot) * kFriendRow.height);
        list_->addChild(node, 1);
        addRowBackground(node.get(), engine::Size(kFriendRow.width, kFriendRow.height - 4), engine::Vec2(0, 0));
        addAvatar(node.get(), f->getIcon(), f->getFacebookID(), 40, engine::Vec2(26, 25));
        engine::Label* name = addLabel(node.get(), "", 15, engine::Vec2(54, 25));
        PokerUtil::limitName(name, f->getName(), 125);
        FriendRow row;
        // The row keeps the id rather than the friend pointer, since createPressed() needs nothing
        // more and the id stays valid if the friend list changes.
        row.userId = f->getUserID();
        row.box = CheckBox::make(node.get(), engine::Vec2(kFriendRow.width - 24, 25),
                                 "create_friend_" + std::to_string(slot));
        friends_.push_back(row);
        ++slot;
    }
}

void CreateSettingDialog::createPressed() {
    // A hidden field sends nothing, whatever was typed before unchecking.
    const std::string password = password_->isVisible() ? password_->getText() : std::string();
    // Gathers the ids of the ticked rows from top to bottom. With nobody ticked, an empty list
    // goes to createDesk().
    std::vector<int64_t> invited;
    for (const FriendRow& r : friends_)
        if (r.box.isChecked()) invited.push_back(r.userId);
    PrivateRoomManager::getInstance()->createDesk(bbIndex_, password, invited);
}

// ---------------------------------------------------------------- password dialog

engine::RefPtr<PasswordInputDialog> PasswordInputDialog::create() {
    auto d = engine::adoptRef(new PasswordInputDialog());
    if (!d->initPassword()) return nullptr;
    return d;
}

bool PasswordInputDialog::initPassword() {
    if (!initDialog(kPasswordPanel, Motion::Zoom)) return false;
    setName("dialog_room_password");
    getCloseButton()->setName("password_close");
    engine::Node* p = getPanel();
    addLabel(p, text(R::string::enter_room_password), 20, engine::Vec2(kPasswordPanel.width / 2, 180), kGold, true);
    auto field = engine::EditBox::create(engine::Size(220, 38), tex::common::RAISE_BAR);
    field->setMaxLength(PrivateRoomManager::PASSWORD_MAX_CHARS);
    field->setInputFlag(engine::EditBox::InputFlag::Password);
    field->setInputMode(engine::EditBox::InputMode::SingleLine);
    field->setPosition(kPasswordPanel.width / 2, 120);
    field->setName("password_field");
    field_ = field.get();
    p->addChild(field, 3);
    ok_ = addButton(p, tex::buttons::BTN_CONFIRM, "ตกลง", 120, engine::Vec2(120, 48), "password_ok", [this] {
        // The text is taken before hide(), so that closing the dialog cannot affect what is sent.
        // Only the password is passed on; the manager was told which room is meant when the join
        // button called showPasswordInput().
        const std::string typed = field_->getText();
        hide();
        PrivateRoomManager::getInstance()->joinCurFriend(typed);
    });
    cancel_ = addButton(p, tex::buttons::BTN_PREVIOUS, "ยกเลิก", 120, engine::Vec2(280, 48), "password_cancel",
                        [this] { hide(); });
    return true;
}

void PasswordInputDialog::open() {
    // The dialog is kept and reused, so without this the password typed for one room would still
    // be there for the next.
    field_->setText("");
    show();
}

void PasswordInputDialog::onBackKey() {
    // While the loading notice is up the key does nothing; otherwise it closes the dialog without
    // joining, as the cancel button does.
    if (PrivateRoomManager::getInstance()->notidicationLoadingVisible()) return;
    hide();
}

// ---------------------------------------------------------------- layer

engine::RefPtr<PrivateRoomLayer> PrivateRoomLayer::create() {
    auto layer = engine::adoptRef(new PrivateRoomLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

// Creates the list and both dialogs up front; the layer's other methods use these pointers without
// a test and so depend on this having run. The dialogs are added at order 3 and the list at 1, so
// an open dialog is drawn over the rooms.
void PrivateRoomLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto background = engine::Sprite::create("hall_bg", win);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);
    setName("private_rooms");
    auto list = FriendRoomListTab::create();
    list_ = list.get();
    addChild(list, 1);
    auto create = CreateSettingDialog::create();
    create_ = create.get();
    addChild(create, 3);
    auto password = PasswordInputDialog::create();
    password_ = password.get();
    addChild(password, 3);
}

void PrivateRoomLayer::startLoading(const std::string& tip) { list_->startLoading(tip); }

void PrivateRoomLayer::stopLoading(bool failed) {
    // The spinner goes away whether or not loading worked; a failure only adds the error message.
    list_->stopLoading();
    if (failed) showNetworkError();
}

// These two can be called freely, because each view checks for itself whether it is showing and
// whether its data has changed.
void PrivateRoomLayer::updateCreateSetting() { create_->updateList(); }
void PrivateRoomLayer::updateRoomList() { list_->updateList(); }

void PrivateRoomLayer::showCreateSetting(int bigBlindIndex) {
    // prepare() comes first so that the dialog does not appear with the values of its last
    // showing.
    create_->prepare(bigBlindIndex);
    create_->show();
}

void PrivateRoomLayer::showPasswordInput() { password_->open(); }

// Common ending of a create or join attempt that failed. The manager is told that the attempt is
// over and the loading notice is taken down before a message appears. An empty message stands for
// the general network error.
void PrivateRoomLayer::outcome(const std::string& message) {
    PrivateRoomManager::getInstance()->joinEnded();
    hideLoading();
    if (message.empty()) {
        showNetworkError();
        return;
    }
    getNotification()->setStyle(message, nullptr, true);
    getNotification()->show();
}

// Starts observing the results of creating or joining a room. Any name observed here must also be
// in kListened, so that onExit() removes it.
void PrivateRoomLayer::onEnter() {
    AbstractLayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this,
                        [](engine::Ref*) {
                            // The attempt is marked as ended before the screen changes, as
                            // outcome() does for failures.
                            PrivateRoomManager::getInstance()->joinEnded();
                            PrivateRoomManager::getInstance()->privateToMain();
                        },
                        Messages::MAINGAME_START);
    // A refused private join (50001) posts "join_desk_fail": the same as a
    // refused creation, or the veil would stay up.
    for (const char* failed : {Messages::MINA_CONNECT_ERROR, Messages::CREATE_DESK_FAIL, Messages::JOIN_DESK_FAIL})
        centre->addObserver(this, [this](engine::Ref*) { outcome(""); }, failed);
    centre->addObserver(this, [this](engine::Ref*) { outcome(text(R::string::room_not_exist)); },
                        Messages::DESK_NOT_EXIST);
    centre->addObserver(this, [this](engine::Ref*) { outcome(text(R::string::desk_full)); }, Messages::DESK_FULL);
    centre->addObserver(this, [this](engine::Ref*) { outcome(text(R::string::wrong_password)); },
                        Messages::WRONG_PASSWORD);
}

void PrivateRoomLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    // The handlers hold a pointer to this layer, so they must be removed before it can be
    // destroyed.
    for (const char* name : kListened) centre->removeObserver(this, name);
    AbstractLayer::onExit();
}

void PrivateRoomLayer::keyBackClicked() {
    // With loading under way or a dialog open, the key must not leave the screen; closing the
    // password dialog is the job of its own onBackKey().
    if (isNotificationLoadingVisible() || create_->isShown() || password_->isShown()) return;
    // Switched off before leaving, so a second press during the change of screen does not call
    // privateToHall() again.
    setBackKeyEnabled(false);
    PrivateRoomManager::getInstance()->privateToHall();
}
