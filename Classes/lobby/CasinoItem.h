#pragma once
// One casino of the casino dialog: its picture, a selection frame shown while
// the finger is on it (enabled casinos only), its name and its minimum buy-in
// in the lobby's digit font. Disabled only dims the picture (opacity 128): a
// disabled casino can still be touched, and its callback says why it cannot
// be played. Takes part in the client's touch walk like a button.
#include <functional>
#include <string>

#include "app/UITouchDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Label;
class LabelAtlas;
class Sprite;
}  // namespace engine

class CasinoItem : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    using Callback = std::function<void(CasinoItem*)>;
    static constexpr float PICTURE_SIZE = 118;
    static constexpr uint8_t ENABLED_OPACITY = 255;
    static constexpr uint8_t DISABLED_OPACITY = 128;

    static engine::RefPtr<CasinoItem> createCasinoItem(const std::string& picture, const std::string& name,
                                                       Callback callback);

    // ':' then the amount's digits grouped by three with ';' (the digit font's marks).
    static std::string chipText(int64_t amount);
    void setChipNum(int64_t amount);
    // No configuration: nothing to show.
    void clearChipNum();
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void selected();
    void unselected();
    bool isSelected() const { return selected_; }
    void activate();

    engine::Sprite* getPicture() const { return picture_; }
    engine::Sprite* getSelectionFrame() const { return frame_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::LabelAtlas* getChipLabel() const { return chips_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    CasinoItem() = default;
    bool initItem(const std::string& picture, const std::string& name, Callback callback);

private:
    bool contains(engine::Touch* touch) const;

    Callback callback_;
    engine::Sprite* picture_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::LabelAtlas* chips_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
};
