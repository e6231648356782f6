/*
 * Touch layer that tracks one pressed item at a time, held in selected_, and activates it on
 * release. A press picks the item under the finger, moves shift the highlight between items, and
 * the end, a cancel or leaving the scene clears it. The align methods place the children in a row
 * or column centred on the menu's origin.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

RefPtr<Menu> Menu::create() { return create(std::vector<RefPtr<MenuItem>>{}); }

RefPtr<Menu> Menu::create(std::vector<RefPtr<MenuItem>> items) {
    auto m = adoptRef(new Menu());
    if (!m->init()) return nullptr;
    // List order becomes z order; null entries are skipped without using up a number.
    int z = 0;
    for (auto& item : items)
        if (item) m->addChild(item, z++);
    return m;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    // The origin sits at the window centre, so an item at (0, 0) appears in the middle.
    setPosition(win.width / 2, win.height / 2);
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starts at minus one padding because the loop adds one per item, while n items have n - 1
    // gaps. Widths 40 and 60 with padding 10 give 110, so the centres land at -35 and 25.
    float width = -padding;
    for (const auto& c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (const auto& c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (const auto& c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    // Goes downwards from the top edge, so the first child ends up highest.
    float y = height / 2;
    for (const auto& c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const auto& children = getChildren();
    // Walks backwards so that, where items overlap, the one with the higher z wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A non-null selected_ means another touch is holding an item, so a second one is refused.
    if (!enabled_ || selected_ || !isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    (void)touch;
    // Moved out before the callback runs: the callback may remove this menu, and the local
    // reference keeps the item alive.
    RefPtr<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    RefPtr<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (item) item->unselected();
}

void Menu::onExit() {
    // A selection left behind would make onTouchBegan refuse touches after the menu enters again.
    if (RefPtr<MenuItem> item = std::move(selected_)) {
        selected_ = nullptr;
        item->unselected();
    }
    Layer::onExit();
}

}  // namespace engine
