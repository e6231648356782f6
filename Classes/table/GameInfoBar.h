#pragma once
// The table's information bar: one line of text on a band across the middle
// of the table. show() fades it in over 0.5 s, keeps it for the given
// seconds and fades it out over 0.5 s; a new text replaces the old at once.
#include <string>

#include "engine/Node.h"

namespace engine {
class Label;
}  // namespace engine

class GameInfoBar : public engine::Node {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr int SHOW_ACTION_TAG = 0x1b0;

    static engine::RefPtr<GameInfoBar> create();

    void show(const std::string& text, engine::Color3B colour, float seconds);
    void hide();
    engine::Label* getLabel() const { return label_; }

protected:
    GameInfoBar() = default;
    bool init() override;

private:
    engine::Label* label_ = nullptr;
};
