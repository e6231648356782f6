/*
 * Small helpers that create a child, place it, add it to a parent and hand back a plain pointer.
 * The parent keeps the child alive, so a caller must not use the pointer once the child is gone.
 */
#include "lobby/DialogParts.h"

#include <cctype>

#include "app/AudioManager.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "engine/Label.h"
#include "table/TableButtons.h"

namespace dialog_parts {

const std::string& text(int id) { return RUtils::getInstance()->getString(id); }

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }

engine::Label* addLabel(engine::Node* parent, const std::string& s, float size, engine::Vec2 at,
                        engine::Color3B colour, float width) {
    auto label = width > 0 ? engine::Label::create(s, "", size, engine::Size(width, 0), engine::TextHAlignment::Center)
                           : engine::Label::create(s, "", size);
    label->setColor(colour);
    label->setPosition(at);
    engine::Label* raw = label.get();
    parent->addChild(label, 2);
    return raw;
}

UIButton* addButton(engine::Node* parent, const char* texture, const std::string& caption, float width,
                    engine::Vec2 at, const std::string& name, std::function<void()> action) {
    auto b = table_buttons::make(texture, caption, width, 16, std::move(action));
    b->setPosition(at);
    if (!name.empty()) b->setName(name);
    UIButton* raw = b.get();
    // Order 3 draws buttons above the labels, which addLabel adds at 2.
    parent->addChild(b, 3);
    return raw;
}

std::string trimmed(const std::string& s) {
    // The two ends close in on the text: for " ab " a stops at 1 and b at 3, giving "ab". All
    // white space lets a reach b and gives an empty string. The unsigned char casts matter because
    // isspace is undefined for negative values, which bytes of non-ASCII text can be.
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace dialog_parts
