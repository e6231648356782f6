#include "table/ChatManager.h"

#include <algorithm>

#include "common/TextureConstants.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"

namespace {

constexpr int kBubbleZ = 20;
constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;

}  // namespace

engine::RefPtr<ChatNode> ChatNode::create() {
    auto node = engine::adoptRef(new ChatNode());
    node->initBubble();
    return node;
}

bool ChatNode::initBubble() {
    setContentSize(engine::Size(WIDTH, HEIGHT));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    auto bubble = engine::Sprite::create(TextureConstants::single_imgs::chat_gifts::CHAT_BUBBLE,
                                         engine::Size(WIDTH, HEIGHT));
    bubble->setContentSize(engine::Size(WIDTH, HEIGHT));
    bubble->setPosition(WIDTH / 2, HEIGHT / 2);
    bubble_ = bubble.get();
    addChild(bubble, 0);
    auto label = engine::Label::create("", "", 13, engine::Size(WIDTH - 16, HEIGHT - 10),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(40, 30, 20));
    label->setPosition(WIDTH / 2, HEIGHT / 2 + 2);
    label_ = label.get();
    addChild(label, 1);
    return true;
}

void ChatNode::setText(const std::string& text) {
    text_ = text;
    label_->setString(text);
}

ChatManager* ChatManager::getInstance() {
    static ChatManager instance;
    return &instance;
}

engine::Vec2 ChatManager::bubblePosition(int index) {
    const engine::Vec2 seat = PlayerManager::getSeatPosition(index);
    // Above the seat in the lower half of the table, below it in the upper half.
    const float dy = PlayerNode::SEAT_HEIGHT / 2 + ChatNode::HEIGHT / 2 - 6;
    float y = seat.y < kDesignHeight / 2 ? seat.y + dy : seat.y - dy;
    float x = seat.x;
    x = std::clamp(x, ChatNode::WIDTH / 2 + 2, kDesignWidth - ChatNode::WIDTH / 2 - 2);
    y = std::clamp(y, ChatNode::HEIGHT / 2 + 2, kDesignHeight - ChatNode::HEIGHT / 2 - 2);
    return engine::Vec2(x, y);
}

void ChatManager::initChats(engine::Node* layer) {
    quit();
    if (!layer) return;
    for (int i = 0; i < 9; ++i) {
        auto bubble = ChatNode::create();
        bubble->setPosition(bubblePosition(i));
        bubble->setVisible(false);
        layer->addChild(bubble, kBubbleZ);
        bubbles_[static_cast<size_t>(i)] = bubble;
    }
}

ChatNode* ChatManager::getBubble(int index) const {
    if (index < 0 || index > 8) return nullptr;
    return bubbles_[static_cast<size_t>(index)].get();
}

void ChatManager::showChat(int index, const std::string& text) {
    ChatNode* bubble = getBubble(index);
    if (!bubble) return;
    bubble->stopAllActions();
    bubble->setText(text);
    bubble->setOpacity(0);
    bubble->setVisible(true);
    bubble->runAction(engine::Sequence::create(engine::FadeIn::create(FADE_IN_SECONDS),
                                               engine::DelayTime::create(STAY_SECONDS),
                                               engine::FadeOut::create(FADE_OUT_SECONDS), engine::Hide::create()));
}

void ChatManager::hideChat(int index) {
    if (ChatNode* bubble = getBubble(index)) {
        bubble->stopAllActions();
        bubble->setVisible(false);
    }
}

void ChatManager::quit() {
    for (auto& bubble : bubbles_) {
        if (!bubble) continue;
        bubble->stopAllActions();
        bubble->removeFromParent();
        bubble = nullptr;
    }
}
