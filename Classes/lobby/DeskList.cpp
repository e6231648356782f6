/*
 * Builds the menu cells, feeds them to the table view and turns a tap into a HallManager call.
 * updateDeskList fills kinds_ and items_ and reloads the table, which reads the cells back through
 * the data source methods; a tap comes in through tableCellTouched and ends in itemAction. The
 * kind number ties it together, choosing picture, caption and action, so a new kind needs both
 * arrays, kKindCount, updateDeskList and the switch changed together. Until updateDeskList has run
 * the list has no cells.
 */
#include "lobby/DeskList.h"

#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"

namespace {
namespace hall = TextureConstants::single_imgs::hall;
constexpr int kKindCount = 5;
constexpr int kTourKind = 1;
// Indexed by kind, in the same order as kCaptions and the cases of itemAction.
constexpr const char* kPictures[kKindCount] = {hall::PLAY_0_A, hall::PLAY_1_A, hall::PLAY_2_A, hall::PLAY_3_A,
                                               hall::PLAY_4_A};
constexpr const char* kCaptions[kKindCount] = {"เล่นทันที", "แชมป์เปี้ยน", "ห้องส่วนตัว", "คาสิโน",
                                               "นั่งแล้วไป"};
constexpr float kCaptionY = 38;
}  // namespace

// --- DeskItem -------------------------------------------------------------------

const char* DeskItem::pictureOf(int kind) { return kind >= 0 && kind < kKindCount ? kPictures[kind] : hall::PLAY_BG; }
// A kind outside 0 to 4 gets an empty caption, as pictureOf gives it the plain background, so the
// -1 filler cell can be built like the others.
const char* DeskItem::captionOf(int kind) { return kind >= 0 && kind < kKindCount ? kCaptions[kind] : ""; }

engine::RefPtr<DeskItem> DeskItem::create(int deskId) {
    auto item = engine::adoptRef(new DeskItem());
    if (!item->initItem(deskId)) return nullptr;
    return item;
}

bool DeskItem::initItem(int deskId) {
    if (!init()) return false;
    deskId_ = deskId;
    setContentSize(engine::Size(PICTURE_WIDTH, CELL_HEIGHT));
    const engine::Vec2 centre(PICTURE_WIDTH / 2, CELL_HEIGHT / 2);
    // The picture is 284 wide in a 300 cell, which leaves a gap of 16 between neighbours; the
    // light behind the highlight is 296 by 162 and still fits the cell.
    const engine::Size pictureSize(PICTURE_WIDTH - 16, PICTURE_HEIGHT);

    auto bg = engine::Sprite::create(hall::PLAY_BG);
    bg->setContentSize(pictureSize);
    bg->setPosition(centre);
    addChild(bg, 0);
    auto picture = engine::Sprite::create(pictureOf(deskId));
    picture->setContentSize(pictureSize);
    picture->setPosition(centre);
    addChild(picture, 1);
    auto light = engine::Sprite::create(hall::DESK_LIGHT);
    light->setContentSize(engine::Size(pictureSize.width + 12, pictureSize.height + 12));
    light->setPosition(centre);
    light->setVisible(false);
    // A plain pointer for setLit and isLit; the child list keeps the sprite alive. Both methods
    // need initItem to have succeeded.
    light_ = light.get();
    addChild(light, 2);

    auto caption = engine::Label::create(captionOf(deskId), "", 22);
    caption->setColor(engine::Color3B(255, 236, 170));
    // Works out to y = 95 - 75 + 38 - 14 = 44, which is 24 above the lower edge of the picture.
    caption->setPosition(PICTURE_WIDTH / 2, CELL_HEIGHT / 2 - PICTURE_HEIGHT / 2 + kCaptionY - 14);
    caption_ = caption.get();
    addChild(caption, 3);
    return true;
}

void DeskItem::setLit(bool lit) { light_->setVisible(lit); }
bool DeskItem::isLit() const { return light_->isVisible(); }

// --- TourDeskItem ----------------------------------------------------------------

engine::RefPtr<TourDeskItem> TourDeskItem::create() {
    auto item = engine::adoptRef(new TourDeskItem());
    if (!item->initTour()) return nullptr;
    return item;
}

bool TourDeskItem::initTour() {
    if (!initItem(kTourKind)) return false;
    // Both badges sit at the same spot, x 238 and y 148, near the upper right corner of the
    // picture, so at most one may be visible. They start hidden and updateBadge decides.
    auto makeBadge = [this](const char* name) {
        auto badge = engine::Sprite::create(name);
        badge->setContentSize(engine::Size(96, 32));
        badge->setPosition(PICTURE_WIDTH - 62, CELL_HEIGHT / 2 + PICTURE_HEIGHT / 2 - 22);
        badge->setVisible(false);
        addChild(badge, 4);
        return badge.get();
    };
    startSoon_ = makeBadge(hall::TOUR_START_SOON);
    inPlay_ = makeBadge(hall::TOUR_IN_PLAY);
    return true;
}

// Both ends belong to the play time. With start 100 and end 200, 99 gives start soon, 100 and 200
// give in play, and 201 gives none.
int TourDeskItem::badgeFor(int64_t now, int64_t start, int64_t end) {
    if (now < start) return BADGE_START_SOON;
    if (now > end) return BADGE_NONE;
    return BADGE_IN_PLAY;
}

void TourDeskItem::updateBadge(int64_t now, int64_t start, int64_t end) {
    const int badge = badgeFor(now, start, end);
    // badge_ begins as BADGE_UNSET, which badgeFor never returns, so the first call is always
    // applied and counted, even when the result is no badge.
    if (badge == badge_) return;
    badge_ = badge;
    ++badgeChanges_;
    startSoon_->setVisible(badge == BADGE_START_SOON);
    inPlay_->setVisible(badge == BADGE_IN_PLAY);
}

void TourDeskItem::onEnter() {
    DeskItem::onEnter();
    scheduleUpdate();
}

void TourDeskItem::onExit() {
    // Unscheduled before the base class leaves, the reverse of onEnter, so the per-frame check
    // runs only between the two calls.
    unscheduleUpdate();
    DeskItem::onExit();
}

void TourDeskItem::update(float) {
    HallLinks& links = HallLinks::get();
    // Uses the server's time rather than the device clock, and reads the start and end again every
    // frame, so a changed schedule shows without rebuilding the cell.
    updateBadge(RequestController::getInstance()->getServerTime(), links.championshipStart(),
                links.championshipEnd());
}

// --- DeskList ----------------------------------------------------------------------

engine::RefPtr<DeskList> DeskList::create(float width) {
    auto list = engine::adoptRef(new DeskList());
    if (!list->initList(width)) return nullptr;
    return list;
}

bool DeskList::initList(float width) {
    if (!init()) return false;
    setUITouchEnabled(true);
    setPositionCheckEnabled(true);
    setTouchSwallowed(true);
    setContentSize(engine::Size(width, VIEW_HEIGHT));
    auto table = engine::TableView::create(nullptr, engine::Size(width, VIEW_HEIGHT));
    table->setDirection(engine::ScrollView::Direction::Horizontal);
    // Touches come through this node, not the engine's own dispatcher.
    table->setTouchEnabled(false);
    // The table is created with no data source and gets this node only now; items_ is still empty,
    // so it would be told of zero cells.
    table->setDataSource(this);
    table->setTableDelegate(this);
    table_ = table.get();
    addChild(table);
    return true;
}

void DeskList::updateDeskList() {
    kinds_.clear();
    items_.clear();
    kinds_.push_back(0);
    if (HallLinks::get().showChampionshipBtn()) kinds_.push_back(kTourKind);
    kinds_.push_back(2);
    kinds_.push_back(3);
    kinds_.push_back(4);
    // items_ is built in step with kinds_. Without the championship the kinds are 0, 2, 3, 4, so
    // index 2 holds kind 3: look cells up by kind, never by position.
    for (int kind : kinds_) {
        if (kind == kTourKind)
            items_.push_back(TourDeskItem::create());
        else
            items_.push_back(DeskItem::create(kind));
        items_.back()->setName("desk_item_" + std::to_string(kind));
    }
    // Comes last because the table takes its cell count and cells from items_, which must be
    // complete by then.
    table_->reloadData();
}

DeskItem* DeskList::getItemOfKind(int kind) const {
    for (const auto& item : items_)
        if (item->getDeskID() == kind) return item.get();
    return nullptr;
}

void DeskList::itemAction(int kind) {
    HallManager* hall = HallManager::getInstance();
    switch (kind) {
        case 0: hall->quickSeat(); break;
        case 1: hall->hallToChampionship(); break;
        case 2: hall->hallToPrivate(); break;
        case 3: hall->showSelectCasino(); break;
        case 4: hall->showSNGBuyinDialog(); break;
        // Other kinds do nothing, which covers the filler cell's -1.
        default: break;
    }
}

engine::Size DeskList::tableCellSizeForIndex(engine::TableView*, size_t) {
    return engine::Size(DeskItem::PICTURE_WIDTH, VIEW_HEIGHT);
}

engine::RefPtr<engine::TableViewCell> DeskList::tableCellAtIndex(engine::TableView*, size_t idx) {
    // An index past the end still gets a real cell, with the background picture, no caption and no
    // action, instead of a null pointer.
    if (idx >= items_.size()) return DeskItem::create(-1);
    return items_[idx];
}

size_t DeskList::numberOfCellsInTableView(engine::TableView*) { return items_.size(); }

void DeskList::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    auto* item = dynamic_cast<DeskItem*>(cell);
    if (!item) return;
    // The action may leave the lobby and release this list; the extra reference keeps it alive
    // until the call has returned.
    engine::RefPtr<DeskList> keep(this);
    itemAction(item->getDeskID());
}

void DeskList::tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) {
    if (auto* item = dynamic_cast<DeskItem*>(cell)) item->setLit(true);
}

void DeskList::tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) {
    if (auto* item = dynamic_cast<DeskItem*>(cell)) item->setLit(false);
}

// The table's own answer is passed back, so the caller learns whether the table took the touch.
bool DeskList::onTouchBegan(engine::Touch* touch) { return table_->onTouchBegan(touch); }
void DeskList::onTouchMoved(engine::Touch* touch) { table_->onTouchMoved(touch); }
void DeskList::onTouchEnded(engine::Touch* touch) { table_->onTouchEnded(touch); }
void DeskList::onTouchCancelled(engine::Touch* touch) { table_->onTouchCancelled(touch); }
