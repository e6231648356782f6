#pragma once
// The pieces the lobby's dialogs are made of: centred labels, picture
// buttons, the click sound, string-table texts and typed text trimmed.
#include <functional>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class UIButton;

namespace dialog_parts {

const std::string& text(int id);
void click();
// A label centred at `at`; given a width, wrapped to it and centred within it.
engine::Label* addLabel(engine::Node* parent, const std::string& s, float size, engine::Vec2 at,
                        engine::Color3B colour, float width = 0);
// A picture button `width` wide with its caption at 16 points, named `name`
// (what an automatic player taps) unless that is empty.
UIButton* addButton(engine::Node* parent, const char* texture, const std::string& caption, float width,
                    engine::Vec2 at, const std::string& name, std::function<void()> action);
// Typed text without the white space around it.
std::string trimmed(const std::string& s);

}  // namespace dialog_parts
