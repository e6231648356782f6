/*
 * Lays out a scrolling list of cells of varying size and keeps live cell nodes just for the
 * indexes that overlap the view. reloadData turns the data source's sizes into running sums in
 * starts_, and offsetFromIndex, indexFromOffset and refreshVisibleCells all work from those sums.
 * When the view scrolls, cells that left it move from used_ to the freed_ pool, and the data
 * source is asked for those that came in; dequeueCell hands pooled cells out again. Touches pass
 * through ScrollView first and reach the table delegate as highlight, unhighlight and touched
 * calls.
 */
#include "engine/TableView.h"

#include <algorithm>

#include "engine/Touch.h"

namespace engine {

RefPtr<TableViewCell> TableViewCell::create() {
    auto c = adoptRef(new TableViewCell());
    c->init();
    return c;
}

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, size_t) { return cellSizeForTable(table); }

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    auto t = adoptRef(new TableView());
    if (!t->initWithViewSize(viewSize, nullptr)) return nullptr;
    t->dataSource_ = dataSource;
    t->setDirection(Direction::Vertical);
    if (dataSource) t->reloadData();
    return t;
}

// The table delegate also becomes the scroll view's delegate, so this replaces one set earlier
// through setDelegate.
void TableView::setTableDelegate(TableViewDelegate* d) {
    tableDelegate_ = d;
    setDelegate(d);
}

void TableView::setDirection(Direction d) {
    if (d == getDirection()) return;
    ScrollView::setDirection(d);
    if (loaded_) {
        // Clearing loaded_ makes reloadData go to the start of the list instead of clamping an
        // offset that belonged to the other axis.
        loaded_ = false;
        reloadData();
    }
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
    if (o == fillOrder_) return;
    fillOrder_ = o;
    if (loaded_) {
        // Under the new order the old offset would show different cells, so the view starts over
        // here too.
        loaded_ = false;
        reloadData();
    }
}

// Live cells go first, taken from the back, because they carry indexes of the old data. Without a
// data source the count is 0 and the container gets zero length along the scroll axis.
void TableView::reloadData() {
    while (!used_.empty()) recycle(used_.size() - 1);
    count_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    const bool horizontal = getDirection() == Direction::Horizontal;
    // starts_ holds count_ + 1 sums: cell i covers starts_[i] to starts_[i + 1], and the last
    // entry is the total length. Sizes 40, 60 and 50 give 0, 40, 100, 150.
    starts_.assign(1, 0.0f);
    for (size_t i = 0; i < count_; ++i) {
        const Size s = dataSource_->tableCellSizeForIndex(this, i);
        // A negative size counts as 0, so the sums never decrease; the binary searches on starts_
        // depend on that.
        starts_.push_back(starts_.back() + std::max(0.0f, horizontal ? s.width : s.height));
    }
    const float total = starts_.back();
    const Size view = getViewSize();
    setContainerSize(horizontal ? Size(total, view.height) : Size(view.width, total));

    Vec2 offset;
    // The first load goes to the start of the list, which for top-down order is the minimum y,
    // because cell 0 lies at the top end of the container. Later reloads keep the scroll position
    // as far as the new length allows.
    if (!loaded_) {
        if (horizontal)
            offset = Vec2(0, 0);
        else if (fillOrder_ == VerticalFillOrder::TopDown)
            offset = Vec2(0, minContainerOffset().y);
        else
            offset = Vec2(0, maxContainerOffset().y);
        loaded_ = true;
    } else {
        offset = clampOffset(getContentOffset());
    }
    setContentOffset(offset, false);
}

Vec2 TableView::offsetFromIndex(size_t idx) const {
    if (idx >= count_) return {};
    if (getDirection() == Direction::Horizontal) return {starts_[idx], 0};
    // Top-down cells are placed by their lower edge, measured from the far end of the sums: with
    // 0, 40, 100, 150, cell 0 sits at 150 - 40 = 110 and cell 2 at 0.
    if (fillOrder_ == VerticalFillOrder::TopDown) return {0, starts_.back() - starts_[idx + 1]};
    return {0, starts_[idx]};
}

size_t TableView::indexFromOffset(Vec2 p) const {
    if (count_ == 0) return TableViewCell::kInvalidIndex;
    const float total = starts_.back();
    float a;
    if (getDirection() == Direction::Horizontal)
        a = p.x;
    else if (fillOrder_ == VerticalFillOrder::TopDown)
        a = total - p.y;
    else
        a = p.y;
    // Past this check the search below always lands between the first and last entries, so the
    // subtraction cannot underflow.
    if (a < 0 || a >= total) return TableViewCell::kInvalidIndex;
    // The first start beyond a belongs to the next cell, so one step back is the cell that holds
    // it. With 0, 40, 100, 150, a = 40 gives cell 1: a shared edge goes to the later cell.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), a);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

void TableView::didScroll() {
    // Cells are brought in line with the new offset before the base class handles the scroll.
    refreshVisibleCells();
    ScrollView::didScroll();
}

void TableView::recycle(size_t usedIndex) {
    // This reference keeps the cell alive once it has left used_ and its parent.
    RefPtr<TableViewCell> cell = used_[usedIndex];
    used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(usedIndex));
    // The delegate is told before the cell is detached and reset.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell.get());
    // A touch that began on this cell then ends without a tap.
    if (touchedCell_ == cell) touchedCell_ = nullptr;
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    freed_.push_back(std::move(cell));
}

void TableView::refreshVisibleCells() {
    // A nested call, made while the delegate or data source is being called below, returns at
    // once, so it cannot change used_ under these loops.
    if (refreshing_ || !dataSource_) return;
    refreshing_ = true;
    size_t first = 1, last = 0;  // empty range
    if (count_ > 0) {
        const float total = starts_.back();
        const Vec2 o = getContentOffset();
        const Size view = getViewSize();
        float lo, hi;
        if (getDirection() == Direction::Horizontal) {
            lo = -o.x;
            hi = -o.x + view.width;
        } else if (fillOrder_ == VerticalFillOrder::TopDown) {
            // lo and hi bound the visible stretch in the units of starts_. With total 150, view
            // height 60 and o.y = -90, top-down gives lo = 0 and hi = 60, the first 60 units of
            // the list.
            lo = total - (-o.y + view.height);
            hi = total + o.y;
        } else {
            lo = -o.y;
            hi = -o.y + view.height;
        }
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, total);
        if (lo < hi) {
            first = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), lo) - starts_.begin()) - 1;
            // lower_bound leaves out a cell that merely begins at hi: with 0, 40, 100, 150, the
            // range 40 to 100 selects cell 1 alone.
            last = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), hi) - starts_.begin()) - 1;
            first = std::min(first, count_ - 1);
            last = std::clamp(last, first, count_ - 1);
        }
    }
    // Going backwards keeps the remaining positions valid while recycle erases from used_.
    for (size_t i = used_.size(); i-- > 0;) {
        const size_t idx = used_[i]->getIdx();
        if (idx < first || idx > last || idx >= count_) recycle(i);
    }
    for (size_t idx = first; idx <= last && first <= last; ++idx) {
        if (cellAtIndex(idx)) continue;
        RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
        // A null cell leaves a gap, and the index is asked for again at the next refresh.
        if (!cell) continue;
        cell->setIdx(idx);
        cell->setIgnoreAnchorPointForPosition(false);
        // offsetFromIndex gives the lower left corner, so the anchor has to be there too.
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setPosition(offsetFromIndex(idx));
        if (cell->getParent() != getContainer()) {
            cell->removeFromParentAndCleanup(false);
            getContainer()->addChild(cell);
        }
        // The data source may return a cell that is still pooled; left in freed_, it could be
        // handed out a second time.
        std::erase(freed_, cell);
        used_.push_back(std::move(cell));
    }
    refreshing_ = false;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    RefPtr<TableViewCell> c = std::move(freed_.back());
    freed_.pop_back();
    return c;
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    for (const auto& c : used_)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

// Recycling the live cell makes the refresh ask the data source for it again. Sizes are not
// measured again, and an index without a live cell is ignored.
void TableView::updateCellAtIndex(size_t idx) {
    for (size_t i = 0; i < used_.size(); ++i) {
        if (used_[i]->getIdx() != idx) continue;
        recycle(i);
        refreshVisibleCells();
        return;
    }
}

TableViewCell* TableView::cellUnderTouch(Touch* touch) const {
    // The container can reach beyond the view, so a point outside the view must not hit a cell
    // there.
    if (!isPointInView(touch->getLocation())) return nullptr;
    const size_t idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    return idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    touchedCell_ = cellUnderTouch(touch);
    if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_.get());
    // The touch is kept even when it hit no cell, so a drag can start in an empty area.
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (touchedCell_ && isTouchMoved()) {
        // Once the touch has become a drag, the cell is let go for good and lifting the finger
        // will not count as a tap.
        RefPtr<TableViewCell> cell = std::move(touchedCell_);
        touchedCell_ = nullptr;
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
    }
}

void TableView::onTouchEnded(Touch* touch) {
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_ = nullptr;
    // Read before the base class ends the touch, since that may clear the state.
    const bool moved = isTouchMoved();
    ScrollView::onTouchEnded(touch);
    if (!cell || moved) return;
    if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
    // A tap counts only when the finger lifts over the cell where it began.
    if (tableDelegate_ && cellUnderTouch(touch) == cell.get()) tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch) {
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_ = nullptr;
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
    ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
