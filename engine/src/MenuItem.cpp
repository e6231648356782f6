/*
 * Clickable menu entries and their visual variants. The base item holds the callback and the
 * enabled and selected flags; the sprite variant turns those flags into a choice among up to three
 * child nodes, and the label variant wraps a single node and greys it out. Each variant copies its
 * content size from a child, and that size is the area the menu tests touches against.
 */
#include "engine/MenuItem.h"

#include "engine/Sprite.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    auto item = adoptRef(new MenuItem());
    item->init();
    item->callback_ = std::move(callback);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may drop the last outside reference to this item, for example by removing the
    // menu.
    RefPtr<MenuItem> keep(this);
    auto cb = callback_;  // the callback may replace itself
    cb(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    markDirty();
}

// ---- MenuItemSprite ----

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              const RefPtr<Node>& disabled, Callback callback) {
    auto item = adoptRef(new MenuItemSprite());
    item->init();
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->callback_ = std::move(callback);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

// Swaps the node in one look slot, detaching the old one first. Passing the node already there
// does nothing; null empties the slot.
void MenuItemSprite::replaceLook(RefPtr<Node>& slot, const RefPtr<Node>& image) {
    if (slot == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (slot) {
        // With the anchor at the corner and position (0, 0), the look starts exactly at the item's
        // own origin.
        slot->setAnchorPoint(Vec2(0, 0));
        slot->setPosition(0, 0);
        addChild(slot);
    }
    updateLooks();
}

void MenuItemSprite::setNormalImage(const RefPtr<Node>& image) {
    replaceLook(normal_, image);
    // Just the normal look sets the size, so the touch area stays the same while pressed or
    // disabled. Without a normal look it is zero and touches have no area to hit.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}
void MenuItemSprite::setSelectedImage(const RefPtr<Node>& image) { replaceLook(selectedLook_, image); }
void MenuItemSprite::setDisabledImage(const RefPtr<Node>& image) { replaceLook(disabled_, image); }

// Shows one look and hides the others, falling back to the normal one. A disabled item without a
// disabled look shows the normal look, even if selected_ is still true.
void MenuItemSprite::updateLooks() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && selectedLook_)
        shown = selectedLook_.get();
    for (Node* look : {normal_.get(), selectedLook_.get(), disabled_.get()})
        if (look) look->setVisible(look == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateLooks reads the flag it sets.
    MenuItem::selected();
    updateLooks();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLooks();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateLooks();
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback) {
    auto item = adoptRef(new MenuItemImage());
    item->init();
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->callback_ = std::move(callback);
    // An empty name leaves its slot null, so updateLooks falls back to the normal look.
    if (!normal.empty()) item->setNormalImage(Sprite::create(normal));
    if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
    return item;
}

// ---- MenuItemLabel ----

RefPtr<MenuItemLabel> MenuItemLabel::create(const RefPtr<Node>& label, Callback callback) {
    auto item = adoptRef(new MenuItemLabel());
    item->init();
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->callback_ = std::move(callback);
    item->setLabel(label);
    return item;
}

void MenuItemLabel::setLabel(const RefPtr<Node>& label) {
    if (label_) removeChild(label_.get(), true);
    label_ = label;
    if (label_) {
        label_->setAnchorPoint(Vec2(0, 0));
        label_->setPosition(0, 0);
        addChild(label_);
        // The size is copied at this moment; a label that changes its text later does not resize
        // the item.
        setContentSize(label_->getContentSize());
    } else {
        setContentSize(Size());
    }
}

void MenuItemLabel::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    setDrawEffect(enabled ? DrawEffect::None : DrawEffect::Grey);
}

}  // namespace engine
