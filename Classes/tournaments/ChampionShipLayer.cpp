/*
 * Builds the championship screen: an information tab with the player's figures, countdowns and
 * ticket or play button, a ranking tab with a table of prebuilt rows, and three dialogs above
 * them. Decisions stay with ChampionshipManager: the buttons call it, and applyView hands its View
 * down to both tabs. The information tab's tick checks the start, end and ticket times and asks
 * the manager to update when one has run out. Child widgets are kept as plain pointers while the
 * node tree holds them, so the build steps must have run before a setter is used.
 */
#include "tournaments/ChampionShipLayer.h"

#include "app/AudioManager.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "lobby/DialogParts.h"
#include "net/transfer/DynamicImage.h"
#include "table/TableButtons.h"
#include "tournaments/ChampionshipDialogs.h"
#include "tournaments/TourTextures.h"

namespace {
namespace tex = TextureConstants::single_imgs;
const engine::Color3B kGold(255, 226, 120);
const engine::Color3B kPale(235, 225, 205);
const engine::Color3B kGreen(150, 235, 150);
constexpr const char* kTitle = "แชมป์เปี้ยน";
constexpr const char* kInfoCaption = "ข้อมูล";
constexpr const char* kHelpCaption = "?";
constexpr float kTabTop = 396;  // top of the tabs' area
// The messages onExit unsubscribes from. An observer added in onEnter needs its name here too, or
// it stays registered after the layer has left the stage and its handler can run on a layer that
// is gone.
const char* const kListened[] = {Messages::MAINGAME_START, Messages::JOIN_DESK_FAIL, Messages::MINA_CONNECT_ERROR,
                                 Messages::TOUR_WRONG_TIME};

using dialog_parts::click;
using dialog_parts::text;

// The returned pointer does not own the label: the parent keeps it alive once the local reference
// ends, so the pointer is good only while the label remains a child.
engine::Label* addLabel(engine::Node* parent, const std::string& s, float size, engine::Vec2 at,
                        engine::Color3B colour = kPale, engine::Vec2 anchor = engine::Vec2(0.5f, 0.5f)) {
    auto label = engine::Label::create(s, "", size);
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 2);
    return label.get();
}

ChampionshipManager* manager() { return ChampionshipManager::getInstance(); }
}  // namespace

// --- TourJoinButton ------------------------------------------------------------------

engine::RefPtr<TourJoinButton> TourJoinButton::create() {
    // adoptRef takes over the new object at once, so when the build step fails the early return
    // also releases it and the caller gets null.
    auto b = engine::adoptRef(new TourJoinButton());
    if (!b->initJoin()) return nullptr;
    return b;
}

bool TourJoinButton::initJoin() {
    if (!UILayer::init()) return false;
    setNeedTouchChildren(true);
    setContentSize(engine::Size(300, 64));
    // The ticket text is a template; its gap is filled with nothing here because the validity is
    // not known until setTicket is called.
    auto button = table_buttons::make(tex::buttons::BTN_CONFIRM, RUtils::fill(text(R::string::tickets), ""), 190, 16, [] {
        click();
        manager()->buyTicket();
    });
    button->setPosition(100, 32);
    button->setName("tour_join");
    button_ = button.get();
    addChild(button, 1);
    auto chip = engine::Sprite::create(tex::hall::CHIP_ICON);
    chip->setContentSize(engine::Size(24, 24));
    chip->setPosition(214, 32);
    addChild(chip, 1);
    price_ = addLabel(this, "", 18, engine::Vec2(230, 32), kGold, engine::Vec2(0, 0.5f));
    return true;
}

void TourJoinButton::setTicket(int validitySeconds, int64_t price) {
    // The caption is made afresh from the template on each call, so repeated calls replace the
    // validity instead of adding to it.
    button_->getTitle()->setString(
        RUtils::fill(text(R::string::tickets), PokerUtil::getTimeStrDHMSNoSpace(validitySeconds)));
    price_->setString(PokerUtil::getChipStrWithKMB(price));
}

void TourJoinButton::setEnabled(bool enabled) { button_->setEnabled(enabled); }
bool TourJoinButton::isEnabled() const { return button_->isEnabled(); }

// --- TourPlayButton ------------------------------------------------------------------

engine::RefPtr<TourPlayButton> TourPlayButton::create() {
    auto b = engine::adoptRef(new TourPlayButton());
    if (!b->initPlay()) return nullptr;
    return b;
}

// Has the same size and button place as the join button, because the information tab puts both at
// one spot and shows each by its own flag.
bool TourPlayButton::initPlay() {
    if (!UILayer::init()) return false;
    setNeedTouchChildren(true);
    setContentSize(engine::Size(300, 64));
    auto button = table_buttons::make(tex::buttons::BTN_CALL, text(R::string::play), 190, 20, [] {
        click();
        manager()->startTourGame();
    });
    button->setPosition(100, 32);
    button->setName("tour_play");
    button_ = button.get();
    addChild(button, 1);
    addLabel(this, text(R::string::expires_in), 13, engine::Vec2(250, 44), kPale);
    time_ = addLabel(this, "", 17, engine::Vec2(250, 20), kGreen);
    return true;
}

void TourPlayButton::setTimeLeft(int64_t seconds) {
    // The tick passes the remaining time on before it checks for expiry, so a value below zero can
    // arrive here; it is shown as zero.
    time_->setString(PokerUtil::getTimeWithColon(seconds < 0 ? 0 : seconds));
}

// --- TourCountdownNode ---------------------------------------------------------------

engine::RefPtr<TourCountdownNode> TourCountdownNode::create(const std::string& caption) {
    auto n = engine::adoptRef(new TourCountdownNode());
    if (!n->initCountdown(caption)) return nullptr;
    return n;
}

// Only the caption is set here. The value stays empty until the first tick that finds the
// countdown visible and its time not yet reached.
bool TourCountdownNode::initCountdown(const std::string& caption) {
    if (!init()) return false;
    setContentSize(engine::Size(320, 70));
    addLabel(this, caption, 15, engine::Vec2(160, 54), kPale);
    value_ = addLabel(this, "", 30, engine::Vec2(160, 20), kGold);
    return true;
}

void TourCountdownNode::setValue(const std::string& value) { value_->setString(value); }

// --- ChampionshipInfoTab -------------------------------------------------------------

engine::RefPtr<ChampionshipInfoTab> ChampionshipInfoTab::create() {
    auto t = engine::adoptRef(new ChampionshipInfoTab());
    if (!t->initTab()) return nullptr;
    return t;
}

// The buttons call the manager directly, so the tab needs no pointer to the layer that holds it.
// The figures start as placeholders and are filled by setUserName, setChips, setResult and apply.
bool ChampionshipInfoTab::initTab() {
    if (!UILayer::init()) return false;
    setNeedTouchChildren(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(engine::Size(win.width, kTabTop));

    auto back = table_buttons::make(tex::buttons::BTN_BACK, "<", 54, 15, [] {
        AudioManager::getInstance()->playSound(SoundConstants::CLOSE_CLICK);
        manager()->championshipToHall();
    });
    back->setPosition(34, win.height - 28);
    back->setName("tour_back");
    back_ = back.get();
    addChild(back, 3);
    auto help = table_buttons::make(tex::buttons::BTN_RAISE, kHelpCaption, 46, 20, [] {
        click();
        manager()->showChampionshipHelp();
    });
    help->setPosition(win.width - 34, win.height - 28);
    help->setName("tour_help");
    help_ = help.get();
    addChild(help, 3);

    // Everything but the back and help buttons hangs on this inner layer. Hiding it for the
    // ranking tab therefore leaves those two in place; a widget added to the tab itself would stay
    // visible over the ranking list.
    auto body = UILayer::create();
    body->setNeedTouchChildren(true);
    body->setContentSize(getContentSize());
    body_ = body.get();
    addChild(body, 1);
    engine::Node* at = body_;

    // The player's panel on the left.
    auto panel = engine::Sprite::create(tex::common::DIALOG_BG);
    panel->setContentSize(engine::Size(300, 330));
    panel->setPosition(170, 200);
    at->addChild(panel, 0);
    name_ = addLabel(at, "", 20, engine::Vec2(170, 330), kGold);
    chips_ = addLabel(at, "", 18, engine::Vec2(170, 296), kPale);
    addLabel(at, text(R::string::rank), 15, engine::Vec2(95, 252), kPale);
    rank_ = addLabel(at, "-", 26, engine::Vec2(95, 222), kGold);
    addLabel(at, text(R::string::score), 15, engine::Vec2(245, 252), kPale);
    score_ = addLabel(at, "0", 26, engine::Vec2(245, 222), kGold);

    // Both countdowns are put at the same place. Each has its own flag in the View, so a View
    // should set at most one of them or the texts lie over each other.
    auto start = TourCountdownNode::create(text(R::string::game_starts_in));
    start->setPosition(10, 110);
    startCountdown_ = start.get();
    at->addChild(start, 2);
    auto end = TourCountdownNode::create(text(R::string::time_left_championship));
    end->setPosition(10, 110);
    endCountdown_ = end.get();
    at->addChild(end, 2);

    // The summary and the ticket on the right.
    auto right = engine::Sprite::create(tex::common::DIALOG_BG);
    right->setContentSize(engine::Size(440, 330));
    right->setPosition(560, 200);
    at->addChild(right, 0);
    // The text is 400 wide inside the 440 wide panel and has the same centre, which leaves 20 free
    // on each side.
    auto summary = engine::Label::create("", "", 14, engine::Size(400, 0), engine::TextHAlignment::Center);
    summary->setColor(kPale);
    summary->setPosition(560, 250);
    summary_ = summary.get();
    at->addChild(summary, 2);

    auto join = TourJoinButton::create();
    join->setPosition(400, 62);
    join_ = join.get();
    at->addChild(join, 3);
    auto play = TourPlayButton::create();
    play->setPosition(400, 62);
    play_ = play.get();
    at->addChild(play, 3);
    ticketCount_ = addLabel(at, "", 14, engine::Vec2(500, 138), kPale);
    return true;
}

void ChampionshipInfoTab::setBodyVisible(bool visible) { body_->setVisible(visible); }
bool ChampionshipInfoTab::isBodyVisible() const { return body_->isVisible(); }

void ChampionshipInfoTab::setUserName(const std::string& name) { PokerUtil::limitName(name_, name, 260); }
void ChampionshipInfoTab::setChips(int64_t chips) { chips_->setString(PokerUtil::getChipStr(chips)); }

void ChampionshipInfoTab::setResult(int rank, int score) {
    // Ranks count from zero: rank 0 is shown as 1 and rank 4 as 5. A negative rank means no place
    // yet and is shown as a dash.
    rank_->setString(rank < 0 ? "-" : std::to_string(rank + 1));
    score_->setString(std::to_string(score));
}

// The View brings the flags and the summary, but ticket validity, price and count are read from
// the manager, so its data must be current when this is called. Countdown values are not touched:
// a countdown that becomes visible keeps its former text until the next tick.
void ChampionshipInfoTab::apply(const ChampionshipManager::View& v) {
    ChampionshipManager* m = manager();
    summary_->setString(v.text);
    startCountdown_->setVisible(v.startCountdown);
    endCountdown_->setVisible(v.endCountdown);
    help_->setVisible(v.helpVisible);
    join_->setVisible(v.joinVisible);
    join_->setTicket(m->getTicketExpire(), m->getTicketPrice());
    join_->setEnabled(v.joinEnabled);
    ticketCount_->setVisible(v.ticketCountVisible);
    ticketCount_->setString(RUtils::fill(text(R::string::tickets), "x " + std::to_string(m->getTicketCountLeft())));
    play_->setVisible(v.playVisible);
}

// Visibility serves as the state here: a hidden countdown or play button is not checked and cannot
// ask for an update. Each visibility is read only when its turn comes, so if an update changes the
// view at once, the later checks already follow the new one. The time passed in must be on the
// same clock, in seconds, as the manager's start and end times.
void ChampionshipInfoTab::tick(int now) {
    ChampionshipManager* m = manager();
    if (startCountdown_->isVisible()) {
        // The start counts as reached on the exact second: with a start of 1000, 998 shows two
        // seconds left and 1000 asks the manager to update instead of writing a value.
        if (now >= m->getChampionshipStartT()) {
            m->updateChampionshipStatue();
        } else {
            startCountdown_->setValue(PokerUtil::getTimeStrDHMSNoSpace(m->getChampionshipStartT() - now));
        }
    }
    if (endCountdown_->isVisible()) {
        // Widening before the subtraction keeps the difference from overflowing int. With an end
        // of 1000, 999 leaves 1 and still writes a text, while 1000 leaves 0 and asks for the
        // update.
        const int64_t d = int64_t{m->getChampionshipEndT()} - now;
        if (d < 1) {
            m->updateChampionshipStatue();
        } else {
            endCountdown_->setValue(ChampionshipManager::endCountdownText(d));
        }
    }
    if (play_->isVisible()) {
        // The ticket's remaining time comes ready from the manager and is not worked out from the
        // time passed in, unlike the two countdowns.
        const int r = m->getCurTicketTimeRemain();
        play_->setTimeLeft(r);
        if (r <= 0) m->updateChampionshipStatue();
    }
}

// --- ChampionshipRankItem ----------------------------------------------------------

const char* ChampionshipRankItem::medalOf(int rank, bool live) {
    // Only the first three places have a picture, taken from one set for a live list and from
    // another for a list that is not live. Null for every other rank, negative ones included,
    // tells initItem to write the place as a number.
    switch (rank) {
        case 0: return live ? tour_textures::RANK_01 : tour_textures::SNG_1ST;
        case 1: return live ? tour_textures::RANK_02 : tour_textures::SNG_2ND;
        case 2: return live ? tour_textures::RANK_03 : tour_textures::SNG_3RD;
        default: return nullptr;
    }
}

engine::RefPtr<ChampionshipRankItem> ChampionshipRankItem::create(const TourRankedPlayerData& data, bool live) {
    auto item = engine::adoptRef(new ChampionshipRankItem());
    if (!item->initItem(data, live)) return nullptr;
    return item;
}

// Name, score, reward and place are turned into label texts once, so a row does not follow later
// changes in its data. New figures, or another live flag, need a new row.
bool ChampionshipRankItem::initItem(const TourRankedPlayerData& data, bool live) {
    if (!init()) return false;
    setContentSize(engine::Size(WIDTH, HEIGHT));
    auto bg = engine::Sprite::create(tex::common::DIALOG_BG);
    bg->setContentSize(engine::Size(WIDTH - 4, HEIGHT - 4));
    bg->setPosition(WIDTH / 2, HEIGHT / 2);
    bg->setOpacity(150);
    addChild(bg, 0);
    const float y = HEIGHT / 2;
    if (const char* medal = medalOf(data.getRank(), live)) {
        auto m = engine::Sprite::create(medal);
        m->setContentSize(engine::Size(40, 40));
        m->setPosition(50, y);
        medal_ = m.get();
        addChild(m, 1);
    } else {
        // Rank 3 is the first without a medal and is shown as 4. A row sets either medal_ or
        // place_ here, not both, so code using them must check which one it has.
        place_ = addLabel(this, std::to_string(data.getRank() + 1), 20, engine::Vec2(50, y), kGold);
        // Three digits and more: smaller, to stay in the column.
        place_->setScale(data.getRank() + 1 >= 99 ? 0.7f : 1.0f);
    }
    auto avatar = DynamicImage::createDynamicImage(tex::avatar::AVATAR_DEFAULT, 1.0f, engine::Size(40, 40));
    avatar->setPosition(120, y);
    avatar_ = avatar.get();
    addChild(avatar, 1);
    PokerUtil::showAvatar(avatar_, data.getIcon(), data.getFacebookID(), 40);
    name_ = addLabel(this, "", 17, engine::Vec2(160, y), kPale, engine::Vec2(0, 0.5f));
    PokerUtil::limitName(name_, data.getName(), 140);
    score_ = addLabel(this, std::to_string(data.getScore()), 18, engine::Vec2(420, y), kGold);
    reward_ = addLabel(this, PokerUtil::getChipStrWithKMB(data.getReward()), 18, engine::Vec2(590, y), kGreen);
    // The reward label is built for every row and only hidden while the list is live, so reward_
    // is set in both cases.
    reward_->setVisible(!live);
    return true;
}

// --- ChampionshipRankListTab --------------------------------------------------------

engine::RefPtr<ChampionshipRankListTab> ChampionshipRankListTab::create() {
    auto t = engine::adoptRef(new ChampionshipRankListTab());
    if (!t->initTab()) return nullptr;
    return t;
}

bool ChampionshipRankListTab::initTab() {
    if (!UILayer::init()) return false;
    setUITouchEnabled(true);
    setPositionCheckEnabled(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(engine::Size(win.width, kTabTop - 20));
    // Headers and table share this left edge. The header captions for rank, score and reward use
    // the same x values as the row columns (50, 420 and 590), so a column moved in one place must
    // be moved in the other.
    const float left = (win.width - ChampionshipRankItem::WIDTH) / 2;

    // Three headers, one shown at a time.
    auto makeHeader = [&](const std::string& title, bool rewards) {
        auto h = engine::Node::create();
        h->setContentSize(engine::Size(ChampionshipRankItem::WIDTH, 60));
        h->setPosition(left, 318);
        addLabel(h.get(), title, 16, engine::Vec2(ChampionshipRankItem::WIDTH / 2, 44), kGold);
        addLabel(h.get(), text(R::string::rank), 14, engine::Vec2(50, 14));
        addLabel(h.get(), text(R::string::score), 14, engine::Vec2(420, 14));
        if (rewards) addLabel(h.get(), text(R::string::reward), 14, engine::Vec2(590, 14));
        addChild(h, 2);
        return h.get();
    };
    // The order must match the values of the View's Header type, because setState shows the header
    // whose array index equals that value.
    headers_[0] = makeHeader(text(R::string::top_ranks), false);
    headers_[1] = makeHeader(text(R::string::top_ranks), true);
    headers_[2] = makeHeader(text(R::string::final_results_collecting), false);

    auto table = engine::TableView::create(nullptr, engine::Size(ChampionshipRankItem::WIDTH, VIEW_HEIGHT));
    // The table's own touch handling is switched off because this tab passes the touches on in its
    // onTouch methods; with both active, one drag could reach the table twice.
    table->setTouchEnabled(false);
    table->setDataSource(this);
    table->setTableDelegate(this);
    table->setPosition(left, 12);
    table_ = table.get();
    addChild(table, 1);
    // Passing the current values leaves the live flag unchanged, so this call only picks the
    // visible header and builds no rows.
    setState(header_, live_);
    return true;
}

// Medal pictures and reward visibility are fixed when a row is made, so a changed live flag means
// building all rows again, which also scrolls back to the start. A change of header alone keeps
// the rows and the scroll position.
void ChampionshipRankListTab::setState(ChampionshipManager::View::Header header, bool live) {
    const bool rebuildNeeded = live != live_;
    header_ = header;
    live_ = live;
    for (int i = 0; i < 3; ++i) headers_[i]->setVisible(i == static_cast<int>(header));
    if (rebuildNeeded) buildCells();
}

void ChampionshipRankListTab::rebuild(const std::vector<TourRankedPlayerData*>& ranks) {
    // Copies the pointers, not the players. The data must stay alive as long as this list holds
    // it, because a later change of the live flag reads it again in buildCells.
    ranks_ = ranks;
    buildCells();
}

// Makes one finished row per player, in list order, so that a position in items_ is also the
// table's cell index. Null entries are not allowed in the list, since each pointer is
// dereferenced. An empty list leaves a table with no rows.
void ChampionshipRankListTab::buildCells() {
    items_.clear();
    for (const TourRankedPlayerData* r : ranks_) {
        auto item = ChampionshipRankItem::create(*r, live_);
        // The size before the push is the index of the new row, so the first one is named
        // tour_rank_item_0.
        item->setName("tour_rank_item_" + std::to_string(items_.size()));
        items_.push_back(item);
    }
    // Reloading must wait until items_ is complete, because the table takes both its cell count
    // and its cells from there.
    table_->reloadData();
    // A new list starts at its first place.
    table_->setContentOffset(table_->minContainerOffset());
}

engine::Size ChampionshipRankListTab::tableCellSizeForIndex(engine::TableView*, size_t) {
    return engine::Size(ChampionshipRankItem::WIDTH, ChampionshipRankItem::HEIGHT);
}

// Each index has its own prepared row and the table's recycled cells are not used, so scrolling
// never refills a row. An index past the end gets an empty cell instead of null.
engine::RefPtr<engine::TableViewCell> ChampionshipRankListTab::tableCellAtIndex(engine::TableView*, size_t idx) {
    if (idx >= items_.size()) return engine::TableViewCell::create();
    return items_[idx];
}

size_t ChampionshipRankListTab::numberOfCellsInTableView(engine::TableView*) { return items_.size(); }

// The table's answer is returned as this tab's own, so the table decides whether the touch is
// taken; the later phases are passed on unchanged.
bool ChampionshipRankListTab::onTouchBegan(engine::Touch* touch) { return table_->onTouchBegan(touch); }
void ChampionshipRankListTab::onTouchMoved(engine::Touch* touch) { table_->onTouchMoved(touch); }
void ChampionshipRankListTab::onTouchEnded(engine::Touch* touch) { table_->onTouchEnded(touch); }
void ChampionshipRankListTab::onTouchCancelled(engine::Touch* touch) { table_->onTouchCancelled(touch); }

// --- ChampionShipLayer ------------------------------------------------------------------

engine::RefPtr<ChampionShipLayer> ChampionShipLayer::create() {
    auto layer = engine::adoptRef(new ChampionShipLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

// The z orders set what covers what: tabs at 2, tab buttons at 3, the underline at 4 and the
// dialogs at 6. A new widget of the screen has to stay below 6 or it will lie over an open dialog.
void ChampionShipLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto background = engine::Sprite::create(tour_textures::TOUR_BG, win);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);
    addLabel(this, kTitle, 26, engine::Vec2(win.width / 2, win.height - 28), kGold);

    auto info = ChampionshipInfoTab::create();
    info_ = info.get();
    addChild(info, 2);
    auto ranks = ChampionshipRankListTab::create();
    ranks_ = ranks.get();
    addChild(ranks, 2);

    auto tab = [&](const std::string& caption, float x, int index, const char* name) {
        // The click handler outlives this helper, so it copies the index; a reference to the
        // parameter would dangle by the time the button is pressed.
        auto b = table_buttons::make(tex::buttons::BTN_PREVIOUS, caption, 150, 16, [this, index] {
            click();
            showTab(index);
        });
        b->setPosition(x, kTabTop + 8);
        b->setName(name);
        addChild(b, 3);
        return b.get();
    };
    auto underline = engine::LayerColor::create(engine::Color4B(255, 214, 90, 255), 130, 4);
    // With the anchor honoured and set to the middle, showTab can give the underline the button's
    // own x and have it centred below the caption.
    underline->setIgnoreAnchorPointForPosition(false);
    underline->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    tabUnderline_ = underline.get();
    addChild(underline, 4);
    infoTabBtn_ = tab(kInfoCaption, win.width / 2 - 85, 0, "tour_tab_info");
    rankTabBtn_ = tab(text(R::string::top_ranks), win.width / 2 + 85, 1, "tour_tab_ranks");

    auto help = ChampionshipHelpDialog::create();
    help->getCloseButton()->setName("tour_help_close");
    help_ = help.get();
    addChild(help, 6);
    auto reward = ChampionshipRewardDialog::create();
    reward_ = reward.get();
    addChild(reward, 6);
    auto score = ChampionshipScoreDialog::create();
    score_ = score.get();
    addChild(score, 6);
    // Comes last because showTab uses both tabs, both tab buttons and the underline, which must
    // all exist by then.
    showTab(0);
}

// The handlers capture this layer or act for it, so they are registered only between onEnter and
// onExit. Entering the screen again registers them anew.
void ChampionShipLayer::onEnter() {
    AbstractLayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, [](engine::Ref*) { manager()->championshipToMain(); }, Messages::MAINGAME_START);
    // A failed join and a connection error end the same way: the loading display is taken down
    // first, then the network error notice opens.
    auto failed = [this](engine::Ref*) {
        hideLoading();
        getNotification()->setStyleNetworkError();
        getNotification()->show();
    };
    centre->addObserver(this, failed, Messages::JOIN_DESK_FAIL);
    centre->addObserver(this, failed, Messages::MINA_CONNECT_ERROR);
    // A start outside the playing time is not a network fault, so it gets its own text while the
    // steps stay the same.
    centre->addObserver(this,
                        [this](engine::Ref*) {
                            hideLoading();
                            getNotification()->setStyle(text(R::string::not_game_time), {}, true);
                            getNotification()->show();
                        },
                        Messages::TOUR_WRONG_TIME);
}

void ChampionShipLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    for (const char* name : kListened) centre->removeObserver(this, name);
    AbstractLayer::onExit();
}

bool ChampionShipLayer::anyDialogVisible() const {
    return help_->isShown() || reward_->isShown() || score_->isShown() || isNotificationLoadingVisible();
}

void ChampionShipLayer::keyBackClicked() {
    // While a dialog, the notification or the loading display is up, the key does nothing here: it
    // neither closes that dialog nor leaves for the hall.
    if (anyDialogVisible()) return;
    manager()->championshipToHall();
}

// Updates both tabs whichever one is showing, so the hidden one is already right when the player
// switches to it. The chosen tab itself is not changed.
void ChampionShipLayer::applyView(const ChampionshipManager::View& view) {
    view_ = view;
    info_->apply(view);
    ranks_->setState(view.header, view.rankListLive);
}

// Expects 0 for the information tab or 1 for the ranking. Another number would hide both contents,
// leave both buttons enabled and underline the ranking button. The button of the shown tab is
// disabled, so a second press cannot select it again.
void ChampionShipLayer::showTab(int tab) {
    info_->setBodyVisible(tab == 0);
    ranks_->setVisible(tab == 1);
    infoTabBtn_->setEnabled(tab != 0);
    rankTabBtn_->setEnabled(tab != 1);
    const UIButton* shown = tab == 0 ? infoTabBtn_ : rankTabBtn_;
    tabUnderline_->setPosition(shown->getPositionX(), kTabTop - 14);
}

// The list's visibility is the only record of the chosen tab, so hiding the list in any other way
// would change this answer too.
bool ChampionShipLayer::isRankTabShown() const { return ranks_->isVisible(); }

void ChampionShipLayer::showHelp() {
    // The help content is set up on every opening, before the dialog is shown, and not once when
    // the layer is built.
    help_->initHelp();
    help_->show();
}

void ChampionShipLayer::showScore(int place, int points) {
    // The dialog is reused for each result, so the new values must go in before it is shown or the
    // previous ones would appear first. The reward dialog below follows the same order.
    score_->setScore(place, points);
    score_->show();
}

void ChampionShipLayer::showReward(int place, int64_t reward) {
    reward_->setReward(place, reward);
    reward_->show();
}
