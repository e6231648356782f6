/*
 * Shows short chat texts in bubbles beside the nine seats. initChats places one hidden bubble per
 * seat on a layer; showChat then fills a bubble and runs it through a timed fade that ends hidden.
 * The manager holds references to the bubbles until quit, and calls made before initChats or after
 * quit find no bubble and do nothing.
 */
#include "table/ChatManager.h"

#include "common/TextureConstants.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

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
    // The fades run on this node, so its opacity has to pass down to the picture and the text.
    setCascadeOpacityEnabled(true);
    auto bubble = engine::Sprite::create(TextureConstants::single_imgs::chat_gifts::CHAT_BUBBLE,
                                         engine::Size(WIDTH, HEIGHT));
    bubble->setContentSize(engine::Size(WIDTH, HEIGHT));
    bubble->setPosition(WIDTH / 2, HEIGHT / 2);
    bubble_ = bubble.get();
    addChild(bubble, 0);
    auto label = engine::Label::create("", "", 12, engine::Size(WIDTH - 16, HEIGHT - 10),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(40, 30, 20));
    label->setPosition(WIDTH / 2, HEIGHT / 2 + 2);
    label_ = label.get();
    addChild(label, 1);
    return true;
}

// Needs the label made by initBubble, which create() runs before handing the node out.
void ChatNode::setText(const std::string& text) {
    text_ = text;
    label_->setString(text);
}

ChatManager* ChatManager::getInstance() {
    static ChatManager instance;
    return &instance;
}

engine::Vec2 ChatManager::bubblePosition(int index) {
    // Beside each seat on the side of the table, clear of the other seats,
    // of each other and of the board.
    static constexpr engine::Vec2 kPlaces[9] = {{500, 329}, {620, 290}, {620, 235}, {530, 100}, {400, 148},
                                                {270, 100}, {180, 235}, {180, 290}, {300, 329}};
    if (index < 0 || index > 8) return engine::Vec2(kDesignWidth / 2, kDesignHeight / 2);
    return kPlaces[index];
}

void ChatManager::initChats(engine::Node* layer) {
    // Runs even for a null layer, so that call simply clears the old bubbles.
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
    // Without this, the sequence of an earlier message would go on and hide the new text too soon.
    bubble->stopAllActions();
    bubble->setText(text);
    // Made transparent before becoming visible, so the text does not flash at full strength ahead
    // of the fade. It also resets the opacity left by a sequence that hideChat cut short.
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

// Empty slots are skipped, so this can be called repeatedly or before initChats.
void ChatManager::quit() {
    for (auto& bubble : bubbles_) {
        if (!bubble) continue;
        bubble->stopAllActions();
        bubble->removeFromParent();
        bubble = nullptr;
    }
}
