#pragma once
// The lobby's main menu: one row of cells (300 x 150 pictures) in a
// horizontal table view as wide as the screen and 190 high. The cells, in
// order: play now (kind 0), the championship (kind 1, only while the
// championship button is on), private rooms (2), casinos (3), sit and go (4).
// The list takes part in the client's touch walk and hands its touches to the
// table view, so a drag scrolls and a tap on a cell runs its action.
#include <vector>

#include "app/UITouchDelegate.h"
#include "engine/TableView.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class DeskItem : public engine::TableViewCell {
public:
    static constexpr float PICTURE_WIDTH = 300;
    static constexpr float PICTURE_HEIGHT = 150;
    static constexpr float CELL_HEIGHT = 190;

    static engine::RefPtr<DeskItem> create(int deskId);
    // The menu kind (0 play now ... 4 sit and go).
    int getDeskID() const { return deskId_; }
    void setLit(bool lit);
    bool isLit() const;
    engine::Label* getCaption() const { return caption_; }
    static const char* pictureOf(int kind);
    static const char* captionOf(int kind);

protected:
    DeskItem() = default;
    bool initItem(int deskId);

private:
    int deskId_ = 0;
    engine::Sprite* light_ = nullptr;
    engine::Label* caption_ = nullptr;
};

// The championship cell, with its two badges: start soon before the start,
// in play until the end, none after it. The badge is looked at every frame
// while the cell is on screen and applied only when it changes.
class TourDeskItem : public DeskItem {
public:
    enum Badge { BADGE_UNSET = -1, BADGE_NONE = 0, BADGE_START_SOON = 1, BADGE_IN_PLAY = 2 };

    static engine::RefPtr<TourDeskItem> create();
    static int badgeFor(int64_t now, int64_t start, int64_t end);
    // Applies the badge for these times when it differs from the current one.
    void updateBadge(int64_t now, int64_t start, int64_t end);
    int getBadgeState() const { return badge_; }
    int getBadgeChanges() const { return badgeChanges_; }
    engine::Sprite* getStartSoonBadge() const { return startSoon_; }
    engine::Sprite* getInPlayBadge() const { return inPlay_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    TourDeskItem() = default;
    bool initTour();

private:
    int badge_ = BADGE_UNSET;
    int badgeChanges_ = 0;
    engine::Sprite* startSoon_ = nullptr;
    engine::Sprite* inPlay_ = nullptr;
};

class DeskList : public engine::Node,
                 public UITouchDelegateImpl,
                 public engine::TouchDelegate,
                 public engine::TableViewDataSource,
                 public engine::TableViewDelegate {
public:
    static constexpr float VIEW_HEIGHT = 190;

    static engine::RefPtr<DeskList> create(float width);
    // Drops every cell, builds them again from the championship flag, reloads the view.
    void updateDeskList();
    const std::vector<int>& getKinds() const { return kinds_; }
    // The cell of that kind, or null when the list has none.
    DeskItem* getItemOfKind(int kind) const;
    engine::TableView* getTableView() const { return table_; }
    // What a touch on a cell of that kind does.
    static void itemAction(int kind);

    engine::Size tableCellSizeForIndex(engine::TableView* table, size_t idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    DeskList() = default;
    bool initList(float width);

private:
    engine::TableView* table_ = nullptr;
    std::vector<int> kinds_;
    std::vector<engine::RefPtr<DeskItem>> items_;
};
