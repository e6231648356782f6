#pragma once
// A scroll view of cells by index, asked for from a data source and reused.
//
// Only the cells that intersect the view exist in the container; a cell that
// scrolls out is removed and kept for dequeueCell(), which the data source
// calls before making a new one. Cells are laid out back to back along the
// direction (vertical by default), index 0 at the top (TopDown) or bottom.
//
// create() loads the table when given a data source; reloadData() asks for
// the count and sizes again and rebuilds the visible cells. The offset is kept
// (clamped to the new range) except at the first load, which shows the start
// (top / left).
//
// A touch that begins and ends on a cell without dragging calls
// tableCellTouched; the cell is highlighted while the finger rests on it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr size_t kInvalidIndex = SIZE_MAX;
    static RefPtr<TableViewCell> create();

    size_t getIdx() const { return idx_; }
    void setIdx(size_t i) { idx_ = i; }
    // Called when the cell is recycled; subclasses clear their content.
    virtual void reset() { idx_ = kInvalidIndex; }

protected:
    TableViewCell() = default;

private:
    size_t idx_ = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of cell `idx` (defaults to cellSizeForTable).
    virtual Size tableCellSizeForIndex(TableView* table, size_t idx);
    virtual Size cellSizeForTable(TableView*) { return {}; }
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) = 0;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static RefPtr<TableView> create(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* s) { dataSource_ = s; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setTableDelegate(TableViewDelegate* d);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    // Either change lays the table out again from its start.
    void setDirection(Direction d) override;
    void setVerticalFillOrder(VerticalFillOrder o);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    void reloadData();
    // A recycled cell, or null.
    RefPtr<TableViewCell> dequeueCell();
    // The live cell of that index, or null when it is not in view.
    TableViewCell* cellAtIndex(size_t idx) const;
    // Asks the data source for that cell again (when it is in view).
    void updateCellAtIndex(size_t idx);
    size_t getNumberOfCells() const { return count_; }
    // Position of cell `idx` in the container (its bottom-left corner).
    Vec2 offsetFromIndex(size_t idx) const;
    // Index of the cell at a container point, or kInvalidIndex.
    size_t indexFromOffset(Vec2 containerPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    TableView() = default;
    void didScroll() override;
    void refreshVisibleCells();
    void recycle(size_t usedIndex);
    TableViewCell* cellUnderTouch(Touch* touch) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    size_t count_ = 0;
    std::vector<float> starts_;  // starts_[i]: distance of cell i from the start; starts_[count]: total
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> freed_;
    RefPtr<TableViewCell> touchedCell_;
    bool loaded_ = false;
    bool refreshing_ = false;
};

}  // namespace engine
