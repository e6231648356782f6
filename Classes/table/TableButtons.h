#pragma once
// Buttons of the table scene: a UIButton with its caption, scaled uniformly
// to a given width whatever size its picture has, with its opacity passed to
// picture and caption (the dimmed look of waiting controls).
#include <functional>
#include <string>

#include "app/UIButton.h"
#include "engine/Label.h"

namespace table_buttons {

inline engine::RefPtr<UIButton> make(const std::string& texture, const std::string& caption, float width,
                                     float fontSize, std::function<void()> callback) {
    auto button = UIButton::create(texture, caption, std::move(callback));
    if (!button) return nullptr;
    const float natural = button->getContentSize().width;
    const float scale = natural > 0 ? width / natural : 1.0f;
    button->setScale(scale);
    button->setCascadeOpacityEnabled(true);
    if (engine::Label* title = button->getTitle()) title->setFontSize(fontSize / scale);
    return button;
}

}  // namespace table_buttons
