/*
 * Builds three panels for the table: chat with ready phrases, a player's profile with gift pages,
 * and the table log. Each create() builds the nodes once, and the refresh and show methods then
 * fill them from the shared models, so a change in a model appears only after such a call. Button
 * presses go to MainGameManager, except that sent chat text goes to the callback given at
 * creation. Profile and gifts are two pages of one panel, of which one is visible at a time.
 */
#include "table/TablePanels.h"

#include <algorithm>

#include "account/ConfigModel.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "net/transfer/DynamicImage.h"
#include "engine/Sprite.h"
#include "social/BlacklistManager.h"
#include "social/SocialManager.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/RecordManager.h"
#include "table/TableButtons.h"
#include "table/TablePictures.h"

namespace {

namespace tex = TextureConstants::single_imgs;

// The panels' own captions.
constexpr const char* kSend = "ส่ง";
constexpr const char* kAddFriend = "เพิ่มเพื่อน";
constexpr const char* kSendGift = "ส่งของขวัญ";
constexpr const char* kBlock = "บล็อค";
constexpr const char* kUnblock = "เลิกบล็อค";
constexpr const char* kReport = "รายงาน";
constexpr const char* kToAll = "ให้ทุกคน";
constexpr const char* kToOne = "ให้คนนี้";
constexpr const char* kChatHint = "พิมพ์ข้อความ";

const engine::Color3B kText(250, 240, 210);
const engine::Color3B kBoardText(120, 220, 255);
const engine::Color3B kSenderText(255, 210, 90);

// The parent keeps the label alive; the returned pointer is only for later changes and must not be
// used once the label has left the tree.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                        engine::Size box = engine::Size(0, 0),
                        engine::TextHAlignment align = engine::TextHAlignment::Center) {
    auto label = engine::Label::create(text, "", size, box, align, engine::TextVAlignment::Center);
    label->setColor(kText);
    label->setPosition(at);
    parent->addChild(label, 2);
    return label.get();
}

// Buttons go in at order 3, above the labels at 2. As with the labels, the parent is what keeps
// the button alive.
UIButton* addButton(engine::Node* parent, const char* texture, const std::string& caption, float width, float font,
                    engine::Vec2 at, std::function<void()> cb) {
    auto b = table_buttons::make(texture, caption, width, font, std::move(cb));
    b->setPosition(at);
    parent->addChild(b, 3);
    return b.get();
}

}  // namespace

// ---------------------------------------------------------------- chat

engine::RefPtr<ChatPanel> ChatPanel::create(engine::Size size, std::function<void(const std::string&)> onSend) {
    auto panel = engine::adoptRef(new ChatPanel());
    panel->init();
    panel->setNeedTouchChildren(true);
    panel->onSend_ = std::move(onSend);
    panel->build(size);
    return panel;
}

void ChatPanel::build(engine::Size size) {
    setContentSize(size);
    auto area = UILayer::create();
    area->setNeedTouchChildren(true);
    // The area starts 70 above the bottom, which leaves room for the input row, and ends 20 below
    // the top: in a panel 400 high it runs from 70 to 380.
    area->setContentSize(engine::Size(size.width, size.height - 90));
    area->setPosition(0, 70);
    phraseArea_ = area.get();
    addChild(area, 1);

    auto input = engine::EditBox::create(engine::Size(size.width - 150, 36), tex::common::DIALOG_BG);
    // The position is the box's centre, so half its width is added to the left margin of 20. In a
    // panel 500 wide the box runs from 20 to 370 and the send button from 384 to 480.
    input->setPosition(20 + (size.width - 150) / 2, 40);
    input->setFontSize(15);
    input->setPlaceHolder(kChatHint);
    input->setDelegate(this);
    input_ = input.get();
    addChild(input, 2);
    send_ = addButton(this, tex::buttons::BTN_CONFIRM, kSend, 96, 16, engine::Vec2(size.width - 68, 40),
                      [this] { send(); });
    refreshPhrases();
}

// Rebuilds the phrase buttons from the configuration. The old ones leave the tree before the list
// is cleared, since phrases_ is the only record of which nodes to remove.
void ChatPanel::refreshPhrases() {
    for (UIButton* b : phrases_) b->removeFromParent();
    phrases_.clear();
    const auto list = ConfigModel::getInstance()->getChatMsgConfigs();
    const engine::Size area = phraseArea_->getContentSize();
    constexpr int kColumns = 3;
    constexpr float kGap = 8;
    // Takes off a margin of 20 on each side and the two gaps between the columns. An area 356 wide
    // gives cells of 100 that start at 20, 128 and 236.
    const float cellWidth = (area.width - 40 - kGap * (kColumns - 1)) / kColumns;
    float rowHeight = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string text = list[i].getMsgStr();
        // Placed at the origin first, because the row height comes from the finished button's
        // scaled size. The callback holds its own copy of the text, as the list is gone once this
        // method returns.
        UIButton* b = addButton(phraseArea_, tex::buttons::BTN_CALL, text, cellWidth, 14, engine::Vec2(0, 0),
                                [text] { MainGameManager::getInstance()->setChatInputText(text); });
        // The buttons keep their picture's shape: the row is as tall as one.
        if (rowHeight == 0) rowHeight = b->getContentSize().height * b->getScale() + kGap;
        const size_t row = i / kColumns;
        const float y = area.height - rowHeight / 2 - static_cast<float>(row) * rowHeight;
        // The first button whose row would reach below the area is taken out again and the loop
        // ends, so phrases_ holds just the visible ones. With an area 100 high and rows of 40, the
        // centres are 80 and 40; the third would be 0, so two rows stay.
        if (y - rowHeight / 2 < 0) {
            b->removeFromParent();
            break;
        }
        b->setPosition(20 + cellWidth / 2 + static_cast<float>(i % kColumns) * (cellWidth + kGap), y);
        phrases_.push_back(b);
    }
}

// Text set from code gets the same limit as typed text.
void ChatPanel::setInputText(const std::string& text) { input_->setText(MainGameManager::limitChatText(text)); }

void ChatPanel::editBoxTextChanged(engine::EditBox* box, const std::string& text) {
    const std::string limited = MainGameManager::limitChatText(text);
    // Written back only when the limit changed something, so text within it is left alone while
    // the player types.
    if (limited != text) box->setText(limited);
}

void ChatPanel::editBoxReturn(engine::EditBox*) { send(); }

// The text is copied out and the box emptied before the callback runs, so anything the callback
// puts into the box stays there. Empty text is passed on as well.
void ChatPanel::send() {
    const std::string text = input_->getText();
    input_->setText("");
    if (onSend_) onSend_(text);
}

// ---------------------------------------------------------------- profile and gifts

engine::RefPtr<SocialPanel> SocialPanel::create(engine::Size size) {
    auto panel = engine::adoptRef(new SocialPanel());
    panel->init();
    panel->setNeedTouchChildren(true);
    panel->build(size);
    return panel;
}

void SocialPanel::build(engine::Size size) {
    setContentSize(size);
    MainGameManager* game = MainGameManager::getInstance();

    auto profile = UILayer::create();
    profile->setNeedTouchChildren(true);
    profile->setContentSize(size);
    profilePage_ = profile.get();
    addChild(profile, 1);
    auto avatar = DynamicImage::createDynamicImage(PokerUtil::getNormalAvatarPath(-1), 1.0f, engine::Size(84, 84));
    avatar->setPosition(70, size.height - 84);
    avatar_ = avatar.get();
    profile->addChild(avatar, 1);
    name_ = addLabel(profilePage_, "", 17, engine::Vec2(70, size.height - 152), engine::Size(120, 28));
    info_ = addLabel(profilePage_, "", 14, engine::Vec2(size.width / 2 + 50, size.height - 100),
                     engine::Size(size.width - 160, 120), engine::TextHAlignment::Left);
    // Four buttons share the width with five gaps of 10. A panel 450 wide gives buttons of 100
    // with their centres at 60, 170, 280 and 390.
    const float w = (size.width - 50) / 4;
    const float y = 42;
    auto x = [&](int i) { return 10 + w / 2 + static_cast<float>(i) * (w + 10); };
    addFriend_ = addButton(profilePage_, tex::buttons::BTN_CALL, kAddFriend, w, 14, engine::Vec2(x(0), y),
                           [game] { game->addCurPlayer(); });
    gift_ = addButton(profilePage_, tex::buttons::BTN_CONFIRM, kSendGift, w, 14, engine::Vec2(x(1), y),
                      [this] { showGiftPage(0); });
    // The choice is made at the press from the current block list, not from the caption, so it
    // holds even if the list changed since the last refresh. Without a current player the block
    // call is taken.
    block_ = addButton(profilePage_, tex::buttons::BTN_BACK, kBlock, w, 14, engine::Vec2(x(2), y), [game] {
        const Player* p = game->getCurInfoPlayer();
        if (p && BlacklistManager::getInstance()->isPlayerChatBlocked(p->getPlayerUID())) {
            game->unblockCurPlayer();
        } else {
            game->blockCurPlayer();
        }
    });
    report_ = addButton(profilePage_, tex::buttons::BTN_FOLD, kReport, w, 14, engine::Vec2(x(3), y),
                        [game] { game->reportCurPlayer(); });

    auto gifts = UILayer::create();
    gifts->setNeedTouchChildren(true);
    gifts->setContentSize(size);
    gifts->setVisible(false);
    giftPage_ = gifts.get();
    addChild(gifts, 1);
    const float cell = (size.width - 40) / GIFTS_PER_PAGE;
    for (int i = 0; i < GIFTS_PER_PAGE; ++i) {
        const float cx = 20 + cell / 2 + static_cast<float>(i) * cell;
        const engine::Vec2 at(cx, size.height - 40 - cell / 2);
        // The callback stores just the slot; sendGift adds the page shown at the press. That is
        // why the same buttons can serve every page.
        giftCells_.push_back(addButton(giftPage_, tex::buttons::BTN_PREVIOUS, "", cell - 10, 12, at,
                                       [this, i] { sendGift(i); }));
        auto picture = engine::Sprite::create(tex::table::GIFT, engine::Size(cell - 28, cell - 28));
        picture->setContentSize(engine::Size(cell - 28, cell - 28));
        picture->setPosition(at);
        // The picture is a sibling of the button, above it at order 4, not its child. Hiding the
        // button does not hide the picture, so showGiftPage switches both.
        giftPage_->addChild(picture, 4);
        giftPictures_.push_back(picture.get());
        giftPrices_.push_back(addLabel(giftPage_, "", 14, engine::Vec2(cx, size.height - 52 - cell)));
    }
    // The arrows may ask for a page outside the range; showGiftPage clamps it.
    prev_ = addButton(giftPage_, tex::buttons::BTN_PREVIOUS, "<", 60, 18, engine::Vec2(50, 42),
                      [this] { showGiftPage(page_ - 1); });
    all_ = addButton(giftPage_, tex::buttons::BTN_QUICK, kToAll, 120, 15, engine::Vec2(size.width / 2, 42),
                     [this] { setSendToAll(!toAll_); });
    next_ = addButton(giftPage_, tex::buttons::BTN_PREVIOUS, ">", 60, 18, engine::Vec2(size.width - 50, 42),
                      [this] { showGiftPage(page_ + 1); });
}

// Stores the place and not the player, so each later refreshProfile looks up whoever sits there at
// that moment.
void SocialPanel::showProfile(int index) {
    index_ = index;
    giftPage_->setVisible(false);
    profilePage_->setVisible(true);
    refreshProfile();
}

void SocialPanel::refreshProfile() {
    const Player* p = PlayerManager::getInstance()->getPlayerData(index_);
    // With no player at the place it returns before changing any control.
    if (p == nullptr) return;
    // Either source is enough: the mark on the player or the entry in the blacklist. The result
    // hides the picture and also disables the report button.
    const bool reported = p->getIsAvatarReported() || BlacklistManager::getInstance()->isPlayerReported(p->getPlayerUID());
    // Reset first, so a reported player is left with the default picture and not with that of the
    // player shown before.
    avatar_->normalAvatarInit(PokerUtil::getNormalAvatarPath(-1));
    if (!reported) PokerUtil::showAvatar(avatar_, p->getPlayerAvatar(), p->getPlayerFBID(), 84);
    // Room for the "..." a cut name gets, inside the 120-wide box.
    PokerUtil::limitName(name_, p->getPlayerName(), 96);
    info_->setString(PokerUtil::getLvStr(p->getPlayerLevel()) + "\n" +
                     PokerUtil::getChipStr(std::max<int64_t>(p->getPlayerHandChip(), 0)) + "\n" +
                     PokerUtil::getCareerWinStr(p->getPlayerCareerWin()) + "\n" +
                     PokerUtil::getBiggestWinStr(p->getPlayerBiggestWin()));
    // On the local player's own profile adding, blocking and reporting are off, while the gift
    // button stays usable.
    const bool self = index_ == PlayerManager::kLocalIndex;
    addFriend_->setEnabled(!self && !p->getAddRequestSent() &&
                           !SocialManager::getInstance()->isFriend(p->getPlayerUID()));
    gift_->setEnabled(true);
    block_->setEnabled(!self);
    const bool blocked = BlacklistManager::getInstance()->isPlayerChatBlocked(p->getPlayerUID());
    if (engine::Label* title = block_->getTitle()) title->setString(blocked ? kUnblock : kBlock);
    report_->setEnabled(!self && !reported);
}

void SocialPanel::showGiftPage(int page) {
    const auto gifts = ConfigModel::getInstance()->getGiftConfigs();
    // Rounds up, so a partly filled last page counts: with 4 gifts to a page, 9 gifts give (9 + 3)
    // / 4 = 3 pages. At least one page is assumed even without gifts, because the clamp below
    // needs an upper bound that is not under 0.
    const int pages = std::max<int>(1, static_cast<int>((gifts.size() + GIFTS_PER_PAGE - 1) / GIFTS_PER_PAGE));
    page_ = std::clamp(page, 0, pages - 1);
    profilePage_->setVisible(false);
    giftPage_->setVisible(true);
    for (int i = 0; i < GIFTS_PER_PAGE; ++i) {
        const auto gift = ConfigModel::getInstance()->getGiftConfig(page_, i);
        const size_t n = static_cast<size_t>(i);
        // A slot without a gift hides its button and picture; its price label stays visible and is
        // emptied instead.
        giftCells_[n]->setVisible(gift.has_value());
        giftPictures_[n]->setVisible(gift.has_value());
        giftPrices_[n]->setString(gift ? PokerUtil::getChipStrWithKMB(gift->getGiftPrice()) : "");
        if (gift) {
            // The slot's size is saved and set again around the texture change, so pictures of
            // different sizes all fill the same square.
            const engine::Size keep = giftPictures_[n]->getContentSize();
            giftPictures_[n]->setTexture(table_pictures::giftPicture(gift->getGiftImgID()));
            giftPictures_[n]->setContentSize(keep);
        }
    }
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pages);
    if (engine::Label* title = all_->getTitle()) title->setString(toAll_ ? kToAll : kToOne);
}

bool SocialPanel::isGiftPageShown() const { return giftPage_->isVisible(); }

// The choice stays in force across pages and profiles until it is switched again; the caption
// shows the current target.
void SocialPanel::setSendToAll(bool all) {
    toAll_ = all;
    if (engine::Label* title = all_->getTitle()) title->setString(toAll_ ? kToAll : kToOne);
}

void SocialPanel::sendGift(int slot) {
    // Looked up again at the press by page and slot, so a slot that has no gift sends nothing.
    const auto gift = ConfigModel::getInstance()->getGiftConfig(page_, slot);
    if (!gift) return;
    MainGameManager* game = MainGameManager::getInstance();
    if (toAll_) {
        game->sendGiftToAll(gift->getGiftID());
    } else {
        game->sendGiftToCurPlayer(gift->getGiftID());
    }
}

// ---------------------------------------------------------------- records

engine::RefPtr<RecordPanel> RecordPanel::create(engine::Size size) {
    auto panel = engine::adoptRef(new RecordPanel());
    panel->init();
    panel->setNeedTouchChildren(true);
    // The size and the scroll view must be set before refresh(), which uses both to lay out the
    // lines.
    panel->size_ = size;
    panel->setContentSize(size);
    auto scroll = engine::ScrollView::create(size);
    panel->scroll_ = scroll.get();
    panel->addChild(scroll, 1);
    panel->refresh();
    return panel;
}

void RecordPanel::refresh() {
    auto container = engine::Node::create();
    const auto list = RecordManager::getInstance()->getRecordList();
    constexpr float kSenderWidth = 90;
    constexpr float kGap = 6;
    // The text column starts at 8 + 90 + 16 = 114, so taking 120 off the width leaves 6 free at
    // the right edge.
    const float contentWidth = size_.width - kSenderWidth - 30;
    std::vector<std::pair<engine::RefPtr<engine::Label>, engine::RefPtr<engine::Label>>> rows;
    float total = 4;
    for (const RecordData& r : list) {
        auto sender = engine::Label::create("", "", 13);
        PokerUtil::limitName(sender.get(), r.getSender(), kSenderWidth);
        // The separator is added after the name was limited, so it is never cut off; the 16 points
        // between the columns leave it some room.
        sender->setString(sender->getString() + " : ");
        sender->setColor(kSenderText);
        // Anchored at the top left like the text, so the name stays level with the first line when
        // the text wraps.
        sender->setAnchorPoint(engine::Vec2(0, 1));
        auto content = engine::Label::create(r.getContent(), "", 13, engine::Size(contentWidth, 0),
                                             engine::TextHAlignment::Left);
        content->setColor(r.getRecordType() == RecordData::TYPE_BOARD ? kBoardText : kText);
        content->setAnchorPoint(engine::Vec2(0, 1));
        // Each row is at least 18 high, even with empty text. The placing loop below has to use
        // the same formula, or the rows would drift from the measured height.
        total += std::max(content->getContentSize().height, 18.0f) + kGap;
        rows.emplace_back(sender, content);
    }
    // Never lower than the view, so a short log starts at the top instead of hanging at the
    // bottom.
    const float height = std::max(total, size_.height);
    container->setContentSize(engine::Size(size_.width, height));
    float y = height - 4;
    for (auto& [sender, content] : rows) {
        sender->setPosition(8, y);
        content->setPosition(8 + kSenderWidth + 16, y);
        container->addChild(sender, 1);
        container->addChild(content, 1);
        y -= std::max(content->getContentSize().height, 18.0f) + kGap;
    }
    scroll_->setContainer(container);
    scroll_->setContainerSize(container->getContentSize());
    // The newest line at the bottom of the view.
    scroll_->setContentOffset(scroll_->maxContainerOffset());
    lines_ = list.size();
}
