#pragma once
// A layer of menu items that takes touches as a targeted delegate (priority
// kDefaultTouchPriority unless set, swallowing). A touch that begins on an
// enabled, visible item selects it; moving off unselects it and onto another
// item selects that one; ending on the selected item activates it. Touches
// that begin on no item are not claimed. Only the menu's direct children that
// are MenuItems take part; the top-most (last drawn) item under the touch wins.
//
// Like every layer it is placed by its bottom-left corner, which starts at the
// centre of the screen: an item at (0, 0) shows in the middle.
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::vector<RefPtr<MenuItem>> items);
    template <typename... I>
    static RefPtr<Menu> createWithItems(const RefPtr<I>&... items) {
        return create(std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    MenuItem* getSelectedItem() const { return selected_.get(); }

protected:
    Menu() = default;
    MenuItem* itemForTouch(Touch* touch) const;

    bool enabled_ = true;
    RefPtr<MenuItem> selected_;
};

}  // namespace engine
