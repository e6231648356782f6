#pragma once
// Small building blocks of the social dialogs and the private-room screen:
// labels, captioned buttons with node names, a check box, avatars and the
// textures these screens add. Game thread only.
#include <functional>
#include <memory>
#include <string>

#include "app/UIButton.h"
#include "engine/Label.h"
#include "engine/Node.h"

namespace TextureConstants::single_imgs::hallscene {
inline constexpr const char* SYSTEM_ICON = "single_imgs/hallscene/system_icon.png";
inline constexpr const char* CHECK_BOX = "single_imgs/buttons/btn_grey.png";
inline constexpr const char* CHECK_BOX_ON = "single_imgs/buttons/btn_green.png";
}  // namespace TextureConstants::single_imgs::hallscene

class DynamicImage;

namespace social_ui {

inline constexpr engine::Color3B kWhite(255, 255, 255);
inline constexpr engine::Color3B kGold(255, 214, 79);
inline constexpr engine::Color3B kGrey(190, 190, 190);
inline constexpr engine::Color3B kGreen(120, 220, 120);

// A label anchored at its left middle (or centre when `centred`).
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                        engine::Color3B colour = kWhite, bool centred = false);
// A captioned button `width` wide, named `name` for the automatic player.
UIButton* addButton(engine::Node* parent, const char* texture, const std::string& caption, float width,
                    engine::Vec2 at, const std::string& name, std::function<void()> action, float fontSize = 15);
// An avatar `size` points wide: the default picture first, then the icon.
DynamicImage* addAvatar(engine::Node* parent, const std::string& icon, const std::string& fbid, float size,
                        engine::Vec2 at);
// Drawn marks: the system's sender icon (44 points), the online dot, the
// room lock; each centred at `at`.
engine::Node* addSystemIcon(engine::Node* parent, engine::Vec2 at);
engine::Label* addOnlineMark(engine::Node* parent, bool online, engine::Vec2 at);
engine::Node* addLockMark(engine::Node* parent, engine::Vec2 at);
// A row background of that size at `at` (bottom-left).
engine::Node* addRowBackground(engine::Node* parent, engine::Size size, engine::Vec2 at);

// A box that toggles on tap; `changed` hears each toggle by touch.
class CheckBox {
public:
    static CheckBox make(engine::Node* parent, engine::Vec2 at, const std::string& name,
                         std::function<void(bool)> changed = {});
    void setChecked(bool on);
    bool isChecked() const { return checked_ && *checked_; }
    UIButton* button() const { return button_; }

private:
    UIButton* button_ = nullptr;
    std::shared_ptr<bool> checked_;
};

void click();

}  // namespace social_ui
