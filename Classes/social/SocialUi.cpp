/*
 * Creates the small nodes the social screens are made of, attaches each to the given parent and
 * returns a plain pointer. The local reference ends with the function, so the parent's hold is
 * what keeps the node alive, and the pointer is good only as long as that lasts. Draw order is
 * fixed across the helpers: row backgrounds at 1, labels, avatars and marks at 2, buttons and
 * check boxes at 3.
 */
#include "social/SocialUi.h"

#include <memory>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/LayerColor.h"
#include "net/transfer/DynamicImage.h"
#include "table/TableButtons.h"

namespace social_ui {

namespace tex = TextureConstants::single_imgs;

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                        engine::Color3B colour, bool centred) {
    auto label = engine::Label::create(text, "", size);
    // Left-anchored text grows to the right from at; centred text grows both ways. The vertical
    // middle is on at in both cases.
    label->setAnchorPoint(centred ? engine::Vec2(0.5f, 0.5f) : engine::Vec2(0, 0.5f));
    label->setPosition(at);
    label->setColor(colour);
    parent->addChild(label, 2);
    return label.get();
}

UIButton* addButton(engine::Node* parent, const char* texture, const std::string& caption, float width,
                    engine::Vec2 at, const std::string& name, std::function<void()> action, float fontSize) {
    // The click sounds before the action and also when the action is empty, so callers need not
    // play it themselves.
    auto button = table_buttons::make(texture, caption, width, fontSize, [action = std::move(action)] {
        click();
        if (action) action();
    });
    button->setPosition(at);
    button->setName(name);
    parent->addChild(button, 3);
    return button.get();
}

DynamicImage* addAvatar(engine::Node* parent, const std::string& icon, const std::string& fbid, float size,
                        engine::Vec2 at) {
    auto image = DynamicImage::createDynamicImage(tex::avatar::AVATAR_DEFAULT, 0.6f);
    image->setPosition(at);
    PokerUtil::showAvatar(image.get(), icon, fbid, size);
    parent->addChild(image, 2);
    return image.get();
}

engine::Node* addSystemIcon(engine::Node* parent, engine::Vec2 at) {
    auto icon = engine::LayerColor::create(engine::Color4B(40, 90, 170, 255), 44, 44);
    // A colour layer is placed by its bottom-left corner, so half of the 44 points is taken off to
    // centre it on at. The star at (22, 22) is in the icon's own coordinates.
    icon->setPosition(at.x - 22, at.y - 22);
    icon->setName(tex::hallscene::SYSTEM_ICON);
    addLabel(icon.get(), "★", 26, engine::Vec2(22, 22), kGold, true);
    parent->addChild(icon, 2);
    return icon.get();
}

engine::Label* addOnlineMark(engine::Node* parent, bool online, engine::Vec2 at) {
    return addLabel(parent, "●", 14, at, online ? kGreen : kGrey, true);
}

engine::Node* addLockMark(engine::Node* parent, engine::Vec2 at) {
    auto lock = engine::Node::create();
    lock->setPosition(at);
    auto body = engine::LayerColor::create(engine::Color4B(255, 214, 79, 255), 22, 16);
    // The body covers x from -11 to 11 and y from -12 to 4 around at; the arc label at y 7 sits on
    // its top edge.
    body->setPosition(-11, -12);
    lock->addChild(body, 1);
    addLabel(lock.get(), "∩", 20, engine::Vec2(0, 7), kGold, true);
    parent->addChild(lock, 2);
    return lock.get();
}

engine::Node* addRowBackground(engine::Node* parent, engine::Size size, engine::Vec2 at) {
    auto bg = engine::LayerColor::create(engine::Color4B(20, 40, 70, 170), size.width, size.height);
    bg->setPosition(at);
    parent->addChild(bg, 1);
    return bg.get();
}

CheckBox CheckBox::make(engine::Node* parent, engine::Vec2 at, const std::string& name,
                        std::function<void(bool)> changed) {
    CheckBox box;
    box.checked_ = std::make_shared<bool>(false);
    // The state lives on the heap because the box is returned by value while the callback stays
    // with the button. Copies of the box and the callback therefore share one value.
    auto state = box.checked_;
    UIButton* button = nullptr;
    auto made = UIButton::create(tex::hallscene::CHECK_BOX, " ");
    made->setPictureSize(engine::Size(30, 30));
    made->getTitle()->setFontSize(18);
    made->setPosition(at);
    made->setName(name);
    parent->addChild(made, 3);
    button = made.get();
    box.button_ = button;
    // The button is captured as a plain pointer: a counted reference inside its own callback would
    // keep it alive for good.
    button->setCallback([state, button, changed = std::move(changed)] {
        click();
        *state = !*state;
        if (engine::Label* title = button->getTitle()) title->setString(*state ? "X" : "");
        // Called last, so a listener that reads isChecked() already gets the new state.
        if (changed) changed(*state);
    });
    return box;
}

// Sets the state and the mark without calling the listener, so code can preset a box without side
// effects. A default-made box has no state and is skipped.
void CheckBox::setChecked(bool on) {
    if (!checked_) return;
    *checked_ = on;
    if (engine::Label* title = button_->getTitle()) title->setString(on ? "X" : "");
}

}  // namespace social_ui
