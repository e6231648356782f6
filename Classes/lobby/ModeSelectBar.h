#pragma once
// A two-state switch: one background per side and a label on each half; the
// selected side shows its background and a highlighted label.
#include <string>

#include "engine/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ModeSelectBar : public engine::Node {
public:
    static constexpr float WIDTH = 200;
    static constexpr float HEIGHT = 40;

    static engine::RefPtr<ModeSelectBar> createModeSelectBar(const std::string& left, const std::string& right);
    void leftSelected();
    void rightSelected();
    bool isLeftSelected() const { return left_; }
    engine::Label* getLeftLabel() const { return leftLabel_; }
    engine::Label* getRightLabel() const { return rightLabel_; }

protected:
    ModeSelectBar() = default;
    bool initBar(const std::string& left, const std::string& right);

private:
    void apply();

    bool left_ = true;
    engine::Sprite* leftBg_ = nullptr;
    engine::Sprite* rightBg_ = nullptr;
    engine::Label* leftLabel_ = nullptr;
    engine::Label* rightLabel_ = nullptr;
};
