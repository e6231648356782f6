#pragma once
// The table's chat bubbles, one per place (0 to 8), each beside its seat and
// kept inside the screen. A text fades in over 0.5 s, stays 5 s and fades out
// over 0.5 s; a new text restarts the bubble. Game thread only.
#include <array>
#include <string>

#include "engine/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ChatNode : public engine::Node {
public:
    static constexpr float WIDTH = 140;
    static constexpr float HEIGHT = 52;

    static engine::RefPtr<ChatNode> create();
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

private:
    ChatNode() = default;
    bool initBubble();

    engine::Sprite* bubble_ = nullptr;
    engine::Label* label_ = nullptr;
    std::string text_;
};

class ChatManager {
public:
    static constexpr float FADE_IN_SECONDS = 0.5f;
    static constexpr float STAY_SECONDS = 5.0f;
    static constexpr float FADE_OUT_SECONDS = 0.5f;

    static ChatManager* getInstance();

    // Builds the nine bubbles on the table layer (hidden).
    void initChats(engine::Node* layer);
    void showChat(int index, const std::string& text);
    void hideChat(int index);
    // Stops and forgets the bubbles (the table is left).
    void quit();
    ChatNode* getBubble(int index) const;
    // Where the bubble of a place sits (beside the seat, on screen).
    static engine::Vec2 bubblePosition(int index);

private:
    ChatManager() = default;
    std::array<engine::RefPtr<ChatNode>, 9> bubbles_;
};
