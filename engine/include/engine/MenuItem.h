#pragma once
// Tappable items of a Menu. An item shows one of its looks by state (normal,
// selected while the finger is on it, disabled) and calls its callback with
// itself when activated. Anchor (0.5, 0.5); the hit area is the bounding box.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class Label;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // The hit area in the parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    bool selected_ = false;
    bool enabled_ = true;
    Callback callback_;
};

// Looks given as nodes (usually sprites). Missing selected / disabled looks
// fall back to the normal one. Content size follows the normal look.
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         const RefPtr<Node>& disabled = nullptr, Callback callback = {});
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }

    void setNormalImage(const RefPtr<Node>& image);
    void setSelectedImage(const RefPtr<Node>& image);
    void setDisabledImage(const RefPtr<Node>& image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedLook_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void replaceLook(RefPtr<Node>& slot, const RefPtr<Node>& image);
    void updateLooks();

    RefPtr<Node> normal_;
    RefPtr<Node> selectedLook_;
    RefPtr<Node> disabled_;
};

// Looks given as picture names (empty: none).
class MenuItemImage : public MenuItemSprite {
public:
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        const std::string& disabled = {}, Callback callback = {});
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        Callback callback) {
        return create(normal, selected, {}, std::move(callback));
    }

protected:
    MenuItemImage() = default;
};

// A label as the item; disabled it is drawn grey.
class MenuItemLabel : public MenuItem {
public:
    static RefPtr<MenuItemLabel> create(const RefPtr<Node>& label, Callback callback = {});
    Node* getLabel() const { return label_.get(); }
    void setLabel(const RefPtr<Node>& label);
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;
    RefPtr<Node> label_;
};

}  // namespace engine
