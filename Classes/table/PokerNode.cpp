/*
 * Draws a card from two sprites in the same place, a back and a face, with one of them visible at
 * a time. Setting the values or the back id swaps a texture without changing which side shows, so
 * a card can be prepared while face down. A flip runs as an action that sends angles to
 * applyFlipAngle, which narrows the card, swaps the sides and widens it again.
 */
#include "table/PokerNode.h"

#include <cmath>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Action.h"

namespace {

constexpr float kCardWidth = 56;
constexpr float kCardHeight = 76;

// Turns the card from 0 to 180 degrees over the flip's duration. Driving the
// angle from the action's exact elapsed time (rather than summing float
// frame times) makes a flip end in the frame that reaches 0.6 s.
class PokerFlip : public engine::ActionInterval {
public:
    static engine::RefPtr<PokerFlip> create() { return engine::adoptRef(new PokerFlip()); }
    // t runs from 0 to 1, so half the duration gives 90 degrees. The cast skips a target that is
    // not a PokerNode.
    void update(float t) override {
        if (auto* card = dynamic_cast<PokerNode*>(getTarget())) card->applyFlipAngle(180.0f * t);
    }
    engine::RefPtr<engine::Action> clone() const override { return create(); }

private:
    PokerFlip() : ActionInterval(PokerNode::FLIP_DURATION) {}
};

}  // namespace

engine::RefPtr<PokerNode> PokerNode::create(int backId) {
    engine::RefPtr<PokerNode> node = engine::adoptRef(new PokerNode());
    if (!node->initWithBack(backId)) return nullptr;
    return node;
}

bool PokerNode::initWithBack(int backId) {
    if (!Node::init()) return false;
    setContentSize(engine::Size(kCardWidth, kCardHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    backId_ = backId;
    back_ = engine::Sprite::create(backTextureName(backId), engine::Size(kCardWidth, kCardHeight));
    // The values are still -1 here, so the face starts with the blank picture.
    face_ = engine::Sprite::create(faceTextureName(type_, num_), engine::Size(kCardWidth, kCardHeight));
    for (auto* sprite : {back_.get(), face_.get()}) {
        sprite->setPosition(kCardWidth / 2, kCardHeight / 2);
        addChild(engine::RefPtr<engine::Node>(sprite));
    }
    showPokerBack();
    return true;
}

std::string PokerNode::faceTextureName(int type, int num) {
    namespace poker = TextureConstants::single_imgs::poker;
    // A missing suit or rank gives the blank face instead of a name built from -1 or 0.
    if (type < 0 || num <= 0) return poker::POKER_BG;
    return std::string(poker::POKER_FACE_PREFIX) + std::to_string(type) + "_" + PokerUtil::getNumStrInConstants(num) +
           poker::POKER_SUFFIX;
}

std::string PokerNode::backTextureName(int backId) {
    namespace poker = TextureConstants::single_imgs::poker;
    return std::string(poker::POKER_BACK_PREFIX) + PokerUtil::getNumStrInConstants(backId) + poker::POKER_SUFFIX;
}

void PokerNode::setPokerInfo(int type, int num) {
    type_ = type;
    // A rank above 13 becomes 1, so an ace passed as 14 gets the ace's texture, as in
    // Poker::setNum.
    num_ = num > 13 ? 1 : num;
    face_->setTexture(faceTextureName(type_, num_));
}

void PokerNode::setPokerBack(int backId) {
    backId_ = backId;
    back_->setTexture(backTextureName(backId));
}

void PokerNode::showPokerBack() {
    faceShown_ = false;
    back_->setVisible(true);
    face_->setVisible(false);
}

void PokerNode::showPokerHand() {
    faceShown_ = true;
    back_->setVisible(false);
    face_->setVisible(true);
}

// Only the tint is clamped; getNodeGray returns the level as passed. Both sprites are tinted so
// that the shade holds through a flip.
void PokerNode::setNodeGray(int level) {
    gray_ = level;
    const auto c = static_cast<uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
    for (auto* sprite : {back_.get(), face_.get()}) sprite->setColor(engine::Color3B(c, c, c));
}

void PokerNode::showFlipAnimation() {
    AudioManager::getInstance()->playSound(SoundConstants::TURN_CARD);
    // Ends a flip still in progress, so that two actions never drive the same card. The horizontal
    // scale is then restored from the vertical one, as the old flip may have left it narrow.
    stopActionByTag(FLIP_ACTION_TAG);
    showPokerBack();
    setScaleX(getScaleY());
    flipState_ = 2;
    flipAngle_ = 0;
    auto flip = PokerFlip::create();
    flip->setTag(FLIP_ACTION_TAG);
    runAction(flip);
}

void PokerNode::applyFlipAngle(float angle) {
    if (flipState_ == 0) return;
    flipAngle_ = angle;
    // Tested before the end of the turn, so a long frame that jumps from 80 to 180 degrees still
    // swaps in the face.
    if (flipState_ == 2 && angle >= 90.0f) {
        showPokerHand();
        flipState_ = 1;
    }
    if (angle >= 180.0f) {
        flipAngle_ = 180.0f;
        flipState_ = 0;
    }
    const float radians = flipAngle_ * 3.14159265358979f / 180.0f;
    // The vertical scale is the reference because the flip never changes it: at 0.8 and 60 degrees
    // the width scale is 0.4, and at 180 it is 0.8 again.
    setScaleX(getScaleY() * std::fabs(std::cos(radians)));
}
