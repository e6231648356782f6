/*
 * Builds the hall's social windows: the tabbed friends, messages, gifts and search dialog, the
 * private message window, and the prompts for a friend request and a room invitation. Lists are
 * read afresh from SocialManager and MessageManager whenever a view is rebuilt, and button presses
 * go out through HallManager. Outcomes are applied by methods such as giftSent and sendAnswered,
 * which use the user id to find what they concern. Changed lists are picked up by refreshIfMarked,
 * which takes the update mark of the visible tab and rebuilds. SocialDialogs ties the windows to
 * the current hall layer and makes new ones when that layer changes.
 */
#include "social/SocialDialogs.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "lobby/DialogParts.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "social/MessageManager.h"
#include "social/SocialManager.h"

namespace {

namespace tex = TextureConstants::single_imgs;
using namespace social_ui;

std::string text(int id) { return RUtils::getInstance()->getString(id); }

constexpr engine::Size kPanel(680, 430);
// Distance from one row to the next. The row itself is 4 lower, 54, which leaves a gap between
// backgrounds.
constexpr float kRowHeight = 58;
constexpr const char* kWaiting = "...";
// Indexed by tab number, like the two name tables below; all three must keep the order of the
// dialog's tab constants.
const char* const kTabCaptions[SocialDialog::TABS] = {"เพื่อน", "ข้อความ", "ของขวัญ", "ค้นหา"};
const char* const kTabNames[SocialDialog::TABS] = {"friends_tab_friends", "friends_tab_messages", "friends_tab_gifts",
                                                   "friends_tab_search"};
// The shown tab's list, by which an automatic player knows which tab is up.
const char* const kListNames[SocialDialog::TABS] = {"dialog_friends", "dialog_messages", "dialog_gifts",
                                                    "dialog_search"};

using dialog_parts::trimmed;

// "n <things>": the one-or-none and the many forms of the string table.
std::string countText(int few, int many, size_t n) {
    // Zero and one share the first form, and the second starts at two: n = 1 picks few, n = 2
    // picks many.
    return RUtils::fill(text(n > 1 ? many : few), std::to_string(n));
}

// Marks a button as waiting for an answer. Disabling it stops a second press from sending the same
// request again. The old caption is overwritten and not kept, so restore must be given it. A null
// button is ignored, because not every row has every button: an opened gift has no action button.
void waiting(UIButton* b) {
    if (!b) return;
    b->setEnabled(false);
    if (engine::Label* t = b->getTitle()) t->setString(kWaiting);
}

// Ends the state set by waiting. The caller chooses whether the button becomes usable again: true
// after a failure so the player can retry, false when the action is done.
void restore(UIButton* b, const std::string& caption, bool enabled) {
    if (!b) return;
    b->setEnabled(enabled);
    if (engine::Label* t = b->getTitle()) t->setString(caption);
}

}  // namespace

// ================================================================ social dialog

engine::RefPtr<SocialDialog> SocialDialog::create() {
    // A failed init gives the caller null instead of a half-built dialog.
    auto d = engine::adoptRef(new SocialDialog());
    if (!d->initSocial()) return nullptr;
    return d;
}

// Creates the parts that last as long as the dialog: tabs, counter, search controls, list layer
// and page arrows. Rows are not made here; they first appear when initBeforeShow selects a tab.
bool SocialDialog::initSocial() {
    if (!initDialog(kPanel, Motion::Drop)) return false;
    engine::Node* p = getPanel();
    for (int i = 0; i < TABS; ++i) {
        // Tabs stand 130 apart, so tab 0 is centred at x = 86 and tab 3 at 476. The callback
        // copies i because the loop variable is gone by the time the button is pressed.
        tabs_[i] = addButton(p, tex::buttons::BTN_PREVIOUS, kTabCaptions[i], 120, engine::Vec2(86 + i * 130.0f, kPanel.height - 34),
                             kTabNames[i], [this, i] { selectTab(i); });
    }
    counter_ = addLabel(p, "", 15, engine::Vec2(24, kPanel.height - 74), kGrey);
    edit_ = addButton(p, tex::buttons::BTN_PREVIOUS, "แก้ไข", 80, engine::Vec2(kPanel.width - 70, kPanel.height - 74),
                      "social_edit", [this] {
                          // The delete buttons exist only in rows built in edit mode, so switching
                          // the mode needs a rebuild to add or drop them.
                          editMode_ = !editMode_;
                          rebuild();
                      });
    // The search field and its button share one line of the panel with the counter and the edit
    // button. They can overlap because rebuild shows one set or the other according to the tab.
    auto field = engine::EditBox::create(engine::Size(440, 34), tex::common::RAISE_BAR);
    field->setPlaceHolder(text(R::string::friend_search_hint));
    field->setInputMode(engine::EditBox::InputMode::SingleLine);
    field->setFontSize(13);
    field->setPosition(260, kPanel.height - 74);
    field->setName("search_field");
    searchField_ = field.get();
    p->addChild(field, 3);
    searchGo_ = addButton(p, tex::buttons::BTN_CALL, "ค้นหา", 100, engine::Vec2(560, kPanel.height - 74), "search_go",
                          [this] { search(); });
    auto list = UILayer::create();
    list->setNeedTouchChildren(true);
    list->setContentSize(engine::Size(kPanel.width - 60, ROWS * kRowHeight));
    list->setPosition(30, 24);
    // Only a raw pointer is kept; the node lives on as a child of the panel. The same holds for
    // the search field.
    list_ = list.get();
    p->addChild(list, 2);
    empty_ = addLabel(p, "", 17, engine::Vec2(kPanel.width / 2, kPanel.height / 2 - 20), kGrey, true);
    // Each arrow reads page_ when pressed, so it moves from the page shown at that moment.
    prev_ = addButton(p, tex::buttons::BTN_PREVIOUS, "<", 28, engine::Vec2(16, 24 + ROWS * kRowHeight / 2),
                      "social_page_prev", [this] { setPage(page_ - 1); });
    next_ = addButton(p, tex::buttons::BTN_PREVIOUS, ">", 28,
                      engine::Vec2(kPanel.width - 16, 24 + ROWS * kRowHeight / 2), "social_page_next",
                      [this] { setPage(page_ + 1); });
    return true;
}

// Reopening returns to the tab that was last shown, but on its first page and out of edit mode.
// Selecting the tab also rebuilds it, so the lists are current before the dialog appears.
void SocialDialog::initBeforeShow() {
    editMode_ = false;
    selectTab(tab_);
}

// Both flags tell SocialManager which tab the player is looking at. They must fall when the dialog
// closes, or it would go on counting a tab as shown.
void SocialDialog::didHide() {
    SocialManager::getInstance()->setIsShowGiftTab(false);
    SocialManager::getInstance()->setIsShowMsgTab(false);
}

// An index out of range changes nothing. The tab and page are set before rebuild, which picks its
// builder and its slice of the list from them.
void SocialDialog::selectTab(int tab) {
    if (tab < 0 || tab >= TABS) return;
    tab_ = tab;
    page_ = 0;
    list_->setName(kListNames[tab]);
    for (int i = 0; i < TABS; ++i) {
        if (engine::Label* t = tabs_[i]->getTitle()) t->setColor(i == tab ? kGold : kWhite);
        tabs_[i]->setOpacity(i == tab ? 255 : 170);
    }
    SocialManager* social = SocialManager::getInstance();
    social->setIsShowGiftTab(tab == GIFTS);
    social->setIsShowMsgTab(tab == MESSAGES);
    // Opening the gifts tab counts as having seen the new gifts.
    if (tab == GIFTS) social->setNewGiftFlag(false);
    rebuild();
}

// Takes the update mark of the visible tab only: it reads the mark, clears it, and rebuilds if it
// was set, so one change causes one rebuild. Marks for the other tabs stay set and are taken once
// their tab is showing.
void SocialDialog::refreshIfMarked() {
    SocialManager* social = SocialManager::getInstance();
    MessageManager* messages = MessageManager::getInstance();
    bool marked = false;
    switch (tab_) {
        case FRIENDS:
            marked = social->getFriendListUpdated();
            social->setFriendListUpdated(false);
            break;
        case MESSAGES:
            marked = messages->getMsgListNeedUpdate();
            messages->setMsgListNeedUpdate(false);
            break;
        case GIFTS:
            marked = social->getGiftListUpdated();
            social->setGiftListUpdated(false);
            break;
        case SEARCH:
            marked = social->getSearchListUpdated();
            social->setSearchListUpdated(false);
            // A marked search list means an answer has arrived. The flags must be settled before
            // the rebuild below, because buildSearch chooses between dots, nothing, the "found
            // nothing" text and rows by them.
            if (marked) {
                searchedOnce_ = true;
                searching_ = false;
                searchFailed_ = false;
                searchField_->setText("");
            }
            break;
        default:
            break;
    }
    if (marked) rebuild();
}

// Only the lower bound is checked here. A page past the end is pulled back by showPaging during
// the rebuild.
void SocialDialog::setPage(int page) {
    if (page < 0) return;
    page_ = page;
    rebuild();
}

// Rounds the page count up, with at least one page: 0 entries give 1 page, ROWS entries give 1,
// ROWS + 1 give 2. It also pulls page_ back when the list has shrunk, for instance after the only
// entry of the last page was deleted. Builders must therefore call it before they work out their
// loop bounds from page_.
void SocialDialog::showPaging(size_t count) {
    const size_t pages = std::max<size_t>(1, (count + ROWS - 1) / ROWS);
    if (static_cast<size_t>(page_) >= pages) page_ = static_cast<int>(pages - 1);
    prev_->setVisible(page_ > 0);
    next_->setVisible(static_cast<size_t>(page_ + 1) < pages);
}

// Adds an empty row and records it under uid. Slot 0 is the top row: y grows upwards, so it sits
// at (ROWS - 1) * 58 and the last slot at 0. Builders fill in the returned Row within the same
// loop pass, before the next push_back; button callbacks look the row up again with rowOf instead
// of keeping the reference.
SocialDialog::Row& SocialDialog::addRow(int slot, int64_t uid) {
    auto node = UILayer::create();
    node->setNeedTouchChildren(true);
    const float width = list_->getContentSize().width;
    node->setContentSize(engine::Size(width, kRowHeight - 4));
    node->setPosition(0, (ROWS - 1 - slot) * kRowHeight);
    list_->addChild(node, 1);
    addRowBackground(node.get(), engine::Size(width, kRowHeight - 4), engine::Vec2(0, 0));
    Row row;
    row.uid = uid;
    row.node = node.get();
    rows_.push_back(row);
    return rows_.back();
}

// Throws away the rows and builds those of the current tab and page. The nodes, rows_ and system_
// are cleared together, because rows_ and system_ point into the removed nodes. New buttons take
// their caption and state from the data, so a row's waiting dots do not survive a rebuild.
void SocialDialog::rebuild() {
    list_->removeAllChildren();
    rows_.clear();
    system_ = nullptr;
    empty_->setString("");
    const bool searchTab = tab_ == SEARCH;
    searchField_->setVisible(searchTab);
    searchGo_->setVisible(searchTab);
    edit_->setVisible(tab_ == FRIENDS);
    counter_->setVisible(!searchTab);
    switch (tab_) {
        case FRIENDS: buildFriends(); break;
        case MESSAGES: buildMessages(); break;
        case GIFTS: buildGifts(); break;
        default: buildSearch(); break;
    }
}

void SocialDialog::buildFriends() {
    const auto friends = SocialManager::getInstance()->getFriendList();
    const User* user = UserModel::getInstance()->getUser();
    // Without a logged-in user the counter still appears, with a capacity of 0.
    const int capacity = user ? user->getFriendCapacity() : 0;
    // The inner fill runs first, so the number of friends goes into the text before the capacity.
    counter_->setString(RUtils::fill(RUtils::fill(text(friends.size() > 1 ? R::string::friend_count_many
                                                                          : R::string::friend_count),
                                                  std::to_string(friends.size())),
                                     std::to_string(capacity)));
    showPaging(friends.size());
    // Page p covers entries p * ROWS up to (p + 1) * ROWS - 1, cut off at the end of the list. The
    // remainder i % ROWS then gives the slot on the page, so the first entry of each page lands in
    // the top row.
    for (size_t i = static_cast<size_t>(page_) * ROWS; i < friends.size() && i < static_cast<size_t>(page_ + 1) * ROWS;
         ++i) {
        const FriendData& f = *friends[i];
        const int slot = static_cast<int>(i % ROWS);
        Row& row = addRow(slot, f.getUserID());
        engine::Node* n = row.node;
        addAvatar(n, f.getIcon(), f.getFacebookID(), 44, engine::Vec2(28, 27));
        row.name = addLabel(n, "", 16, engine::Vec2(60, 38));
        PokerUtil::limitName(row.name, f.getName(), 170);
        row.detail = addLabel(n, PokerUtil::getChipStr(f.getMoney()), 14, engine::Vec2(60, 15), kGold);
        row.mark = addOnlineMark(n, f.getIsOnline(), engine::Vec2(250, 38));
        // The callbacks copy the id and not f, which refers to a record owned by the friend list
        // and may be gone when the button is pressed.
        const int64_t uid = f.getUserID();
        const std::string s = std::to_string(slot);
        row.action = addButton(n, tex::buttons::BTN_CALL, "ส่งของขวัญ", 110, engine::Vec2(330, 27), "friend_gift_" + s,
                               [this, uid] {
                                   // The button is set waiting before the request goes out. In the
                                   // other order, an answer given during the call would be
                                   // overwritten by the dots and the button would stay disabled.
                                   // The other row buttons that wait follow the same order.
                                   if (Row* r = rowOf(uid)) waiting(r->action);
                                   HallManager::getInstance()->sendGift(uid);
                               });
        row.action->setEnabled(!f.getGiftSent());
        row.second = addButton(n, tex::buttons::BTN_BACK, "เขียน", 80, engine::Vec2(440, 27), "friend_write_" + s,
                               [uid] { HallManager::getInstance()->showMsgDialogByUID(uid); });
        // Outside edit mode the row has no delete button at all, so a friend cannot be removed by
        // a stray press.
        if (editMode_) {
            row.remove = addButton(n, tex::buttons::BTN_FOLD, "ลบ", 70, engine::Vec2(540, 27), "friend_delete_" + s,
                                   [uid] {
                                       HallManager::getInstance()->showLoading();
                                       HallManager::getInstance()->delFriend(uid);
                                   });
        }
    }
}

void SocialDialog::buildMessages() {
    MessageManager* mm = MessageManager::getInstance();
    const auto conversations = mm->getMessageList();
    const auto sys = mm->getSysMessages();
    // The counter adds up conversations and single system messages, while the list gives all
    // system messages one row. With 3 conversations and 4 system messages it says 7 above 4 rows.
    counter_->setString(countText(R::string::message_count, R::string::message_count_many, conversations.size() + sys.size()));
    // The system messages first, then one row per conversation.
    const size_t total = conversations.size() + 1;
    showPaging(total);
    for (size_t i = static_cast<size_t>(page_) * ROWS; i < total && i < static_cast<size_t>(page_ + 1) * ROWS; ++i) {
        const int slot = static_cast<int>(i % ROWS);
        const std::string s = std::to_string(slot);
        // Entry 0 falls on the first page only. Its row exists even when there are no system
        // messages, and is recorded under uid 0 as it belongs to no player.
        if (i == 0) {
            Row& row = addRow(slot, 0);
            addSystemIcon(row.node, engine::Vec2(28, 27));
            row.name = addLabel(row.node, text(R::string::administrator), 16, engine::Vec2(60, 38));
            // One unread message is enough to mark the whole row as new. The line of text below
            // comes from the last entry in the list.
            const bool fresh = std::any_of(sys.begin(), sys.end(), [](const SysMessageData* m) { return m->getIsNewMsg(); });
            row.detail = addLabel(row.node, sys.empty() ? "" : sys.back()->getContent(), 13, engine::Vec2(60, 15), kGrey);
            if (!sys.empty()) PokerUtil::limitName(row.detail, sys.back()->getContent(), 320);
            if (fresh) row.mark = addLabel(row.node, text(R::string::new_marker), 14, engine::Vec2(380, 38), kGold);
            row.action = addButton(row.node, tex::buttons::BTN_BACK, "เปิด", 80, engine::Vec2(480, 27), "message_system",
                                   [] { HallManager::getInstance()->showMsgDialogForSys(); });
            // Points to the open button of the system row; it is null on later pages and other
            // tabs, where that row is not built.
            system_ = row.action;
            continue;
        }
        // Entry 0 is the system row, so conversations are shifted by one: entry 1 is conversation
        // 0.
        const MessageData& c = *conversations[i - 1];
        const int64_t uid = c.getUid();
        Row& row = addRow(slot, uid);
        // A conversation can remain with someone who is not in the friend list. Such a row shows
        // the numeric id as its name and has no avatar.
        const FriendData* f = SocialManager::getInstance()->findFriend(uid);
        if (f) addAvatar(row.node, f->getIcon(), f->getFacebookID(), 44, engine::Vec2(28, 27));
        row.name = addLabel(row.node, "", 16, engine::Vec2(60, 38));
        PokerUtil::limitName(row.name, f ? f->getName() : std::to_string(uid), 170);
        const std::string last = c.getMsgs().empty() ? "" : c.getMsgs().back()->getContent();
        row.detail = addLabel(row.node, "", 13, engine::Vec2(60, 15), kGrey);
        PokerUtil::limitName(row.detail, last, 320);
        if (c.getHasNewMsg()) row.mark = addLabel(row.node, text(R::string::new_marker), 14, engine::Vec2(380, 38), kGold);
        row.action = addButton(row.node, tex::buttons::BTN_BACK, "เปิด", 80, engine::Vec2(480, 27), "message_open_" + s,
                               [uid] { HallManager::getInstance()->showMsgDialogByUID(uid); });
        row.second = addButton(row.node, tex::buttons::BTN_FOLD, "ลบ", 70, engine::Vec2(570, 27), "message_delete_" + s,
                               [uid] { HallManager::getInstance()->delMsg(uid); });
    }
}

void SocialDialog::buildGifts() {
    const auto gifts = SocialManager::getInstance()->getGiftList();
    counter_->setString(countText(R::string::gift_count, R::string::gift_count_many, gifts.size()));
    showPaging(gifts.size());
    for (size_t i = static_cast<size_t>(page_) * ROWS; i < gifts.size() && i < static_cast<size_t>(page_ + 1) * ROWS;
         ++i) {
        const GiftData& g = *gifts[i];
        const int slot = static_cast<int>(i % ROWS);
        const std::string s = std::to_string(slot);
        const int64_t uid = g.getUserID();
        Row& row = addRow(slot, uid);
        const bool system = GiftData::isSystemSender(uid);
        // System senders are not looked up among the friends. For a player who is not a friend f
        // is null as well, and the avatar is then made from empty icon and Facebook ids.
        const FriendData* f = system ? nullptr : SocialManager::getInstance()->findFriend(uid);
        if (system) {
            row.mark = addSystemIcon(row.node, engine::Vec2(28, 27));
        } else {
            addAvatar(row.node, f ? f->getIcon() : "", f ? f->getFacebookID() : "", 44, engine::Vec2(28, 27));
        }
        row.name = addLabel(row.node, "", 16, engine::Vec2(60, 38));
        PokerUtil::limitName(row.name, g.getName(), 160);
        row.detail = addLabel(row.node, TimeUtil::getDateFormatShort(g.getTime()) + "  " + text(R::string::sent_you_gift),
                              13, engine::Vec2(60, 15), kGrey);
        // The chip amount is shown only once the gift is open; until then the row has an open
        // button in its place.
        if (g.getIsOpen()) {
            addLabel(row.node, PokerUtil::getChipStr(g.getChips()), 16, engine::Vec2(390, 27), kGold);
        } else {
            row.action = addButton(row.node, tex::buttons::BTN_CALL, "เปิด", 90, engine::Vec2(430, 27),
                                   "gift_open_" + s, [this, uid] {
                                       if (Row* r = rowOf(uid)) waiting(r->action);
                                       HallManager::getInstance()->openGift(uid);
                                   });
        }
        // A gift from the system cannot be answered, so its row has no send-back button and
        // giftSent finds nothing to restore there.
        if (!system) {
            row.second = addButton(row.node, tex::buttons::BTN_BACK, "ส่งกลับ", 90, engine::Vec2(540, 27),
                                   "gift_sendback_" + s, [this, uid] {
                                       if (Row* r = rowOf(uid)) waiting(r->second);
                                       HallManager::getInstance()->sendback(uid);
                                   });
            // A sender who is not a friend has no sent state to check, so the button is enabled;
            // for a friend it follows giftSent.
            row.second->setEnabled(!f || !f->getGiftSent());
        }
    }
}

void SocialDialog::buildSearch() {
    const auto results = SocialManager::getInstance()->getSearchList();
    showPaging(results.size());
    // While an answer is awaited the results of the previous search stay hidden, so they cannot be
    // taken for the new ones.
    if (searching_) {
        empty_->setString(kWaiting);
        return;
    }
    // A failed search shows neither list nor text; before any search the tab is empty.
    if (searchFailed_) return;
    // Without searchedOnce_ a newly opened tab would claim that nothing was found before the
    // player had searched.
    if (results.empty() && searchedOnce_) empty_->setString(text(R::string::search_found_nothing));
    for (size_t i = static_cast<size_t>(page_) * ROWS; i < results.size() && i < static_cast<size_t>(page_ + 1) * ROWS;
         ++i) {
        const AddFriendData& a = *results[i];
        const int slot = static_cast<int>(i % ROWS);
        const int64_t uid = a.getUserID();
        Row& row = addRow(slot, uid);
        addAvatar(row.node, a.getIcon(), a.getFacebookID(), 44, engine::Vec2(28, 27));
        row.name = addLabel(row.node, "", 16, engine::Vec2(60, 27));
        PokerUtil::limitName(row.name, a.getName(), 300);
        row.action = addButton(row.node, tex::buttons::BTN_CALL, "เพิ่มเพื่อน", 110, engine::Vec2(520, 27),
                               "search_add_" + std::to_string(slot), [this, uid] {
                                   if (Row* r = rowOf(uid)) waiting(r->action);
                                   HallManager::getInstance()->addFriend(uid);
                               });
        // Players who are already friends remain in the results, but cannot be sent a request.
        row.action->setEnabled(!SocialManager::getInstance()->isFriend(uid));
    }
}

// Finds the first row with this id on the page now built. It returns null when the user is not
// there, so callers must check; a rebuild or page turn makes an earlier result invalid.
SocialDialog::Row* SocialDialog::rowOf(int64_t uid) {
    for (Row& r : rows_)
        if (r.uid == uid) return &r;
    return nullptr;
}

// Blank input is ignored. Trimming serves only that check; the text is sent as typed. The flags
// are set before searchUser is called, so a failure reported during the call is not overwritten.
void SocialDialog::search() {
    const std::string typed = searchField_->getText();
    if (trimmed(typed).empty()) return;
    searching_ = true;
    searchFailed_ = false;
    if (tab_ == SEARCH) rebuild();
    HallManager::getInstance()->searchUser(typed);
}

// Leaves the typed text in the field so the player can try again; only an arriving result clears
// it. The flags are set even when another tab is showing, so the search tab is right when it is
// next opened.
void SocialDialog::searchFailed() {
    searching_ = false;
    searchFailed_ = true;
    if (tab_ == SEARCH) rebuild();
}

// Updates the button that sent the gift: action on the friends tab, second on the gifts tab. Every
// row with this uid is treated, since one sender may have several gifts on the page. Success puts
// the caption back but keeps the button disabled, and failure enables it again. On the other tabs
// there is no such button, and the next rebuild reads the state from the friend data.
void SocialDialog::giftSent(int64_t uid, bool ok) {
    if (tab_ != FRIENDS && tab_ != GIFTS) return;
    if (ok) {
        // The friend's giftSent is set by the lobby next; the rows follow it.
        for (Row& r : rows_) {
            if (r.uid != uid) continue;
            if (tab_ == FRIENDS) restore(r.action, "ส่งของขวัญ", false);
            else restore(r.second, "ส่งกลับ", false);
        }
        return;
    }
    for (Row& r : rows_) {
        if (r.uid != uid) continue;
        if (tab_ == FRIENDS) restore(r.action, "ส่งของขวัญ", true);
        else restore(r.second, "ส่งกลับ", true);
    }
}

// Success only marks the gift list. The row keeps its dots until refreshIfMarked rebuilds it, when
// the chip amount replaces the button. Failure gives the open button back at once.
void SocialDialog::giftOpened(int64_t uid, bool ok) {
    if (tab_ != GIFTS) return;
    if (ok) {
        SocialManager::getInstance()->setGiftListUpdated(true);
        return;
    }
    for (Row& r : rows_)
        if (r.uid == uid) restore(r.action, "เปิด", true);
}

// After success the button says that the request was sent and stays disabled, because the other
// player has yet to accept. After failure it returns to its first caption and can be pressed
// again.
void SocialDialog::friendAdded(int64_t uid, bool ok) {
    if (tab_ != SEARCH) return;
    for (Row& r : rows_)
        if (r.uid == uid) restore(r.action, ok ? "ส่งแล้ว" : "เพิ่มเพื่อน", !ok);
}

// ================================================================ private messages

engine::RefPtr<PrivateMsgDialog> PrivateMsgDialog::create() {
    auto d = engine::adoptRef(new PrivateMsgDialog());
    if (!d->initMsg()) return nullptr;
    return d;
}

// Builds a window that serves both player conversations and system messages; refresh decides which
// parts are visible.
bool PrivateMsgDialog::initMsg() {
    constexpr engine::Size panel(600, 410);
    if (!initDialog(panel, Motion::Zoom)) return false;
    setName("dialog_private_message");
    getCloseButton()->setName("msg_close");
    engine::Node* p = getPanel();
    title_ = addLabel(p, "", 19, engine::Vec2(24, panel.height - 30), kGold);
    counter_ = addLabel(p, "", 14, engine::Vec2(360, panel.height - 30), kGrey);
    for (int i = 0; i < LINES; ++i) {
        lines_.push_back(addLabel(p, "", 14, engine::Vec2(28, panel.height - 70 - i * 36.0f)));
        lines_.back()->setName("msg_line_" + std::to_string(i));
    }
    auto field = engine::EditBox::create(engine::Size(420, 36), tex::common::RAISE_BAR);
    field->setInputMode(engine::EditBox::InputMode::SingleLine);
    field->setPosition(240, 36);
    field->setName("msg_field");
    field_ = field.get();
    p->addChild(field, 3);
    send_ = addButton(p, tex::buttons::BTN_CONFIRM, "ส่ง", 100, engine::Vec2(520, 36), "msg_send",
                      [this] { sendPressed(); });
    return true;
}

// Show and hide keep HallManager's visibility flag in step with the window. Both overrides must
// call the base method, which does the actual showing and hiding.
void PrivateMsgDialog::show() {
    HallDialog::show();
    HallManager::getInstance()->setIsPrivateMsgDialogVisible(true);
}

void PrivateMsgDialog::hide() {
    HallDialog::hide();
    HallManager::getInstance()->setIsPrivateMsgDialogVisible(false);
}

// The target is set first, because refresh and sendPressed both work from uid_ and system_. The
// field is emptied so that a draft meant for one player is not sent to another.
void PrivateMsgDialog::showFor(int64_t uid) {
    uid_ = uid;
    system_ = false;
    field_->setText("");
    MessageManager::getInstance()->markRead(uid);
    refresh();
    show();
}

// Here the order matters: refresh runs before the messages are marked as viewed, so unread ones
// still carry the "new" marker this time. Swapped, the marker would not appear.
void PrivateMsgDialog::showSystem() {
    uid_ = 0;
    system_ = true;
    refresh();
    MessageManager::getInstance()->markSysMessagesViewed();
    show();
}

// Writes the title, counter and lines again from the current data and leaves the typed text alone,
// so it can run while the player is writing. If there is no conversation yet, the count is 0 and
// all lines are blank.
void PrivateMsgDialog::refresh() {
    field_->setVisible(!system_);
    send_->setVisible(!system_);
    std::vector<std::string> shown;
    if (system_) {
        title_->setString(text(R::string::administrator));
        const auto sys = MessageManager::getInstance()->getSysMessages();
        counter_->setString(countText(R::string::message_count, R::string::message_count_many, sys.size()));
        for (const SysMessageData* m : sys)
            shown.push_back(text(R::string::administrator) + ": " + m->getContent() +
                            (m->getIsNewMsg() ? "  (" + text(R::string::new_marker) + ")" : ""));
    } else {
        const FriendData* f = SocialManager::getInstance()->findFriend(uid_);
        const std::string name = f ? f->getName() : std::to_string(uid_);
        PokerUtil::limitName(title_, name, 300);
        const MessageData* c = MessageManager::getInstance()->findConversation(uid_);
        const size_t n = c ? c->getMsgs().size() : 0;
        counter_->setString(RUtils::fill(text(R::string::private_message_limit), std::to_string(n)));
        // A sender value of 1 puts the other player's name before the line; any other value marks
        // it as the player's own.
        if (c)
            for (const auto& m : c->getMsgs()) shown.push_back((m->getMsgFrom() == 1 ? name : "ฉัน") + ": " + m->getContent());
    }
    // The newest lines that fit.
    const size_t first = shown.size() > lines_.size() ? shown.size() - lines_.size() : 0;
    // With two more messages than labels, first is 2 and label 0 shows the third message. With
    // fewer messages first is 0, and the labels left over are blanked so that no text of an
    // earlier conversation remains.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const size_t at = first + i;
        if (at < shown.size())
            PokerUtil::limitName(lines_[i], shown[at], 540);
        else
            lines_[i]->setString("");
    }
}

// System messages cannot be answered, and blank text is not sent. The field keeps its text until
// sendAnswered reports success, so nothing typed is lost if sending fails.
void PrivateMsgDialog::sendPressed() {
    if (system_) return;
    const std::string message = trimmed(field_->getText());
    if (message.empty()) return;
    waiting(send_);
    HallManager::getInstance()->sendPrivateMessage(uid_, message);
}

// The one send button serves all conversations, so it is released before the id is compared. If
// the player has moved to another conversation meanwhile, the rest is skipped, since the field may
// hold a draft for someone else.
void PrivateMsgDialog::sendAnswered(int64_t uid, bool ok) {
    restore(send_, "ส่ง", true);
    if (uid != uid_) return;
    if (ok) field_->setText("");
    refresh();
}

// ================================================================ friend request

engine::RefPtr<AddFriendDialog> AddFriendDialog::create() {
    auto d = engine::adoptRef(new AddFriendDialog());
    if (!d->initAdd()) return nullptr;
    return d;
}

bool AddFriendDialog::initAdd() {
    constexpr engine::Size panel(420, 240);
    if (!initDialog(panel, Motion::Zoom)) return false;
    setName("dialog_add_friend");
    getCloseButton()->setName("friend_close");
    engine::Node* p = getPanel();
    addLabel(p, text(R::string::send_friend_request), 19, engine::Vec2(panel.width / 2, 204), kGold, true);
    // The avatar gets a node of its own, so showFrontRequest can replace it without touching the
    // rest of the panel.
    auto slot = engine::Node::create();
    avatarSlot_ = slot.get();
    p->addChild(slot, 2);
    name_ = addLabel(p, "", 17, engine::Vec2(120, 140));
    addLabel(p, text(R::string::wants_to_be_friend), 15, engine::Vec2(120, 110), kGrey);
    // Hides before answering, so that if the call brings up another request in this same window,
    // it is not closed straight away. The refuse button and the invitation window keep the same
    // order.
    accept_ = addButton(p, tex::buttons::BTN_CALL, "ยอมรับ", 130, engine::Vec2(120, 44), "friend_accept", [this] {
        hide();
        HallManager::getInstance()->acceptAddFriend();
    });
    refuse_ = addButton(p, tex::buttons::BTN_FOLD, "ปฏิเสธ", 130, engine::Vec2(300, 44), "friend_refuse", [this] {
        hide();
        HallManager::getInstance()->refuseAddFriend();
    });
    return true;
}

void AddFriendDialog::closeCallback() {
    // Closing answers nothing: the request leaves the queue here and the
    // server offers it again with the next request reload.
    hide();
    SocialManager::getInstance()->frontAddRequestProceed();
}

// Does nothing when the queue is empty. The window is reused for each request, so the previous
// avatar is removed first; otherwise the new one would be added on top of it.
void AddFriendDialog::showFrontRequest() {
    const AddFriendData* r = SocialManager::getInstance()->getFrontAddRequest();
    if (!r) return;
    avatarSlot_->removeAllChildren();
    addAvatar(avatarSlot_, r->getIcon(), r->getFacebookID(), 64, engine::Vec2(64, 126));
    PokerUtil::limitName(name_, r->getName(), 260);
    show();
}

// ================================================================ invitation

engine::RefPtr<PrivateInviteDialog> PrivateInviteDialog::create() {
    auto d = engine::adoptRef(new PrivateInviteDialog());
    if (!d->initInvite()) return nullptr;
    return d;
}

bool PrivateInviteDialog::initInvite() {
    constexpr engine::Size panel(420, 240);
    if (!initDialog(panel, Motion::Zoom)) return false;
    setName("dialog_private_invite");
    getCloseButton()->setName("invite_close");
    engine::Node* p = getPanel();
    addLabel(p, text(R::string::invitation), 19, engine::Vec2(panel.width / 2, 204), kGold, true);
    auto slot = engine::Node::create();
    avatarSlot_ = slot.get();
    p->addChild(slot, 2);
    name_ = addLabel(p, "", 17, engine::Vec2(120, 140));
    room_ = addLabel(p, "", 15, engine::Vec2(120, 110), kGrey);
    join_ = addButton(p, tex::buttons::BTN_CALL, "เข้าร่วม", 130, engine::Vec2(120, 44), "invite_join", [this] {
        hide();
        HallManager::getInstance()->acceptInvite();
    });
    later_ = addButton(p, tex::buttons::BTN_PREVIOUS, "ภายหลัง", 130, engine::Vec2(300, 44), "invite_later", [this] {
        hide();
        HallManager::getInstance()->refuseInvite();
    });
    return true;
}

// Closing counts as an answer here and takes the same path as the "later" button, unlike the
// friend request window, where closing refuses nothing.
void PrivateInviteDialog::closeCallback() {
    hide();
    HallManager::getInstance()->refuseInvite();
}

// Fills the window from the invitation at the front of the queue, or leaves it as it is when there
// is none. The player sees the inviter and the desk number; the address and password stay in the
// record.
void PrivateInviteDialog::showFrontInvitation() {
    const PrivateRoomData* r = SocialManager::getInstance()->getFrontInviteData();
    if (!r) return;
    avatarSlot_->removeAllChildren();
    addAvatar(avatarSlot_, r->getIcon(), r->getFbID(), 64, engine::Vec2(64, 126));
    PokerUtil::limitName(name_, r->getName(), 170);
    room_->setString(RUtils::fill(text(R::string::invite_to_room), std::to_string(r->getDeskID())));
    show();
}

// ================================================================ holder

SocialDialogs* SocialDialogs::getInstance() {
    // Created on first use and kept until the program ends, so it outlives the hall layers its
    // dialogs are attached to.
    static SocialDialogs instance;
    return &instance;
}

// Makes sure the dialogs belong to the hall layer now in use, and returns false when there is
// none. All four are created together, so asking for one builds the others too.
bool SocialDialogs::ensure() {
    HallLayer* layer = HallManager::getInstance()->getHallLayer();
    // Without a hall the references are dropped, so the dialogs of a departed layer are not kept
    // alive or handed out.
    if (!layer) {
        owner_ = nullptr;
        social_ = nullptr;
        messages_ = nullptr;
        addFriend_ = nullptr;
        invite_ = nullptr;
        return false;
    }
    // Comparing the layer's address is not enough, because a new layer may be allocated where the
    // old one was. The parent check confirms that the dialog is really attached to this layer.
    if (layer == owner_ && social_ && social_->getParent() == layer) return true;
    owner_ = layer;
    // The private message window opens from the social dialog and must lie above it: 41 over 40.
    // Requests and invitations, at 42, can come at any time and cover both.
    constexpr int kZ = 40;
    social_ = SocialDialog::create();
    layer->addChild(social_, kZ);
    messages_ = PrivateMsgDialog::create();
    layer->addChild(messages_, kZ + 1);
    addFriend_ = AddFriendDialog::create();
    layer->addChild(addFriend_, kZ + 2);
    invite_ = PrivateInviteDialog::create();
    layer->addChild(invite_, kZ + 2);
    return true;
}

// Each accessor runs ensure first and returns null when there is no hall, so callers must check.
// Ask again for each use instead of storing the pointer, since a new hall layer brings new
// dialogs.
SocialDialog* SocialDialogs::social() { return ensure() ? social_.get() : nullptr; }
PrivateMsgDialog* SocialDialogs::messages() { return ensure() ? messages_.get() : nullptr; }
AddFriendDialog* SocialDialogs::addFriend() { return ensure() ? addFriend_.get() : nullptr; }
PrivateInviteDialog* SocialDialogs::invite() { return ensure() ? invite_.get() : nullptr; }
