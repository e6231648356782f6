/*
 * Builds one seat as a fixed tree of child nodes and afterwards only changes what those children
 * show. initSeat creates each part once, hands it to the child list and keeps a raw pointer, so
 * the pointers last as long as the children stay attached. The show, hide and layout methods then
 * work on these pointers and rely on that setup having finished. For a hand, the cards are laid
 * out face down with their values and then turned by flipCards; clearHandDisplay undoes a hand,
 * and clearAll also wipes the player. Taps are tested against the seat's box and passed on with
 * its index.
 */
#include "table/PlayerNode.h"

#include "net/transfer/DynamicImage.h"

#include <algorithm>
#include <cmath>

#include "account/UserConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "table/ChipNode.h"
#include "table/PokerNode.h"

namespace {

namespace tex = TextureConstants::single_imgs;

constexpr float kCentreX = PlayerNode::SEAT_WIDTH / 2;
constexpr float kCentreY = PlayerNode::SEAT_HEIGHT / 2;
constexpr float kAvatarSize = 62;
// Share of the way from the seat to the table's middle where the bet stack sits.
constexpr float kStackShare = 0.42f;
// The top seats' stacks: this far outward and down from the seat's middle.
constexpr float kTopStackOutward = 20;
constexpr float kTopStackDown = -68;

// In the order of rings_: showCountDownPercent fades from entry 0 to 1 and then from 1 to 2.
const engine::Color3B kRingColours[3] = {{90, 230, 90}, {250, 210, 60}, {235, 60, 50}};
const engine::Color3B kNameColour(240, 240, 240);
const engine::Color3B kActionColour(255, 214, 79);
const engine::Color3B kChipColour(255, 226, 120);

// Clamps before the cast, because converting a float outside 0 to 255 to uint8_t is undefined. The
// cast truncates, so a share of 0.5 gives 127.
uint8_t opacityOf(float share) { return static_cast<uint8_t>(std::clamp(share, 0.0f, 1.0f) * 255.0f); }

// The caller must add the label to a parent before its reference goes away, since the seat's
// members hold only raw pointers.
engine::RefPtr<engine::Label> makeLabel(float size, engine::Color3B colour, engine::Vec2 at) {
    auto label = engine::Label::create("", "", size);
    label->setColor(colour);
    label->setPosition(at);
    return label;
}

}  // namespace

engine::RefPtr<PlayerNode> PlayerNode::create(int index, bool local, engine::Vec2 towardsCentre) {
    auto node = engine::adoptRef(new PlayerNode());
    if (!node->initSeat(index, local, towardsCentre)) return nullptr;
    return node;
}

// The index, side and direction are stored first because the marker, stack and card positions
// further down are worked out from them.
bool PlayerNode::initSeat(int index, bool local, engine::Vec2 towardsCentre) {
    if (!Node::init()) return false;
    index_ = index;
    local_ = local;
    towards_ = towardsCentre;
    setContentSize(engine::Size(SEAT_WIDTH, SEAT_HEIGHT));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With cascading on, the colour and opacity set on the seat carry over to its children;
    // setNodeGray depends on this to dim the whole seat with one call.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setUITouchEnabled(true);
    setPositionCheckEnabled(true);

    auto background = engine::Sprite::create(tex::table::SEAT_BG);
    background->setContentSize(getContentSize());
    background->setPosition(kCentreX, kCentreY);
    background_ = background.get();
    addChild(background, -1);

    auto avatar = DynamicImage::createDynamicImage(tex::avatar::AVATAR_DEFAULT, 1.0f, engine::Size(64, 64));
    avatar->setPosition(kCentreX, kCentreY + 1);
    avatarView_ = avatar.get();
    avatarImage_ = avatar->getPlaceholder();
    addChild(avatar, 1);
    setAvatar("", "");

    auto countDown = engine::Node::create();
    countDown->setPosition(kCentreX, kCentreY + 1);
    countDown->setVisible(false);
    countDown_ = countDown.get();
    addChild(countDown, 2);
    // The rings lie on the holder's origin, so its position centres all three and its visibility
    // switches them together. The loop index is also the draw order, which puts a later ring over
    // an earlier one.
    for (int i = 0; i < 3; ++i) {
        auto ring = engine::ProgressTimer::create(engine::Sprite::create(tex::table::COUNTDOWN_RING));
        ring->setType(engine::ProgressTimer::Type::Radial);
        ring->setReverseDirection(true);
        ring->setColor(kRingColours[i]);
        ring->setScale(0.92f);
        rings_[i] = ring.get();
        countDown->addChild(ring, i);
    }

    auto name = makeLabel(13, kNameColour, engine::Vec2(kCentreX, SEAT_HEIGHT - 11));
    nameLabel_ = name.get();
    addChild(name, 3);
    // Shares the name label's position, so just one of the two may be visible at a time;
    // showActionLabel and hideActionLabel switch them as a pair.
    auto action = makeLabel(14, kActionColour, engine::Vec2(kCentreX, SEAT_HEIGHT - 11));
    action->setVisible(false);
    action_ = action.get();
    addChild(action, 3);
    auto chips = makeLabel(13, kChipColour, engine::Vec2(kCentreX, 11));
    handChip_ = chips.get();
    addChild(chips, 3);

    auto frame = engine::Sprite::create(tex::table::WIN_FRAME);
    frame->setContentSize(engine::Size(SEAT_WIDTH + 8, SEAT_HEIGHT + 8));
    frame->setPosition(kCentreX, kCentreY);
    frame->setVisible(false);
    winFrame_ = frame.get();
    addChild(frame, 4);

    // Markers sit between the seat and the table's middle, dealer on one
    // side and the blinds on the other.
    const float length = std::max(1.0f, std::sqrt(towards_.x * towards_.x + towards_.y * towards_.y));
    // The length is taken as at least 1, so a zero vector gives a zero direction instead of a
    // division by zero. For (30, 40) the length is 50, the direction (0.6, 0.8) and the sideways
    // vector (-0.8, 0.6). The marker base is then (43 + 33.6, 55 + 52.8) = (76.6, 107.8), the
    // dealer lands at (63.8, 117.4) and the blinds at (89.4, 98.2).
    const engine::Vec2 unit(towards_.x / length, towards_.y / length);
    const engine::Vec2 across(-unit.y, unit.x);
    const engine::Vec2 markerBase(kCentreX + unit.x * 56, kCentreY + unit.y * 66);
    auto marker = [&](const char* texture, float side) {
        auto sprite = engine::Sprite::create(texture, engine::Size(22, 22));
        sprite->setPosition(markerBase.x + across.x * 16 * side, markerBase.y + across.y * 16 * side);
        sprite->setVisible(false);
        addChild(sprite, 6);
        return sprite.get();
    };
    dealer_ = marker(tex::table::DEALER, 1);
    // Both blinds use the same spot, so a seat showing the two together would draw the big blind
    // over the small one.
    smallBlind_ = marker(tex::table::SMALL_BLIND, -1);
    bigBlind_ = marker(tex::table::BIG_BLIND, -1);

    auto gift = engine::Sprite::create(tex::table::GIFT, engine::Size(40, 40));
    gift->setScale(0.6f);
    gift->setPosition(SEAT_WIDTH - 6, SEAT_HEIGHT - 8);
    gift->setVisible(false);
    gift_ = gift.get();
    addChild(gift, 6);

    for (int which = 0; which < 2; ++which) {
        auto card = PokerNode::create(1);
        cards_[which] = card.get();
        addChild(card, 5);
    }

    auto stack = ChipNode::create(0);
    roundChip_ = stack.get();
    addChild(stack, 7);
    if (index == 0 || index == 8) {
        // The two top seats would lay their stacks over the pot in the
        // middle: theirs sit below the seat, level with the pot and beside it.
        position_.setOffsetX(towards_.x > 0 ? -kTopStackOutward : kTopStackOutward);
        // With the default centre alignment, a top seat whose middle lies to its left puts the
        // stack at (43 + 20, 55 - 68) = (63, -13), just under the panel's lower edge.
        position_.setOffsetY(kTopStackDown);
    } else {
        // Here the vector's full length counts, not just its direction: (200, -100) gives an
        // offset of (84, -42).
        position_.setOffsetX(towards_.x * kStackShare);
        position_.setOffsetY(towards_.y * kStackShare);
    }

    // Has to come last, since it touches the labels, cards, stack, markers, frame, gift and
    // countdown created above. It also gives the cards their first position and scale.
    clearAll();
    return true;
}

// ---- profile ----

void PlayerNode::setPlayerName(const std::string& name) {
    // Keeps the full name for getPlayerName; the label alone is limited, to a width of 80 points.
    name_ = name;
    PokerUtil::limitName(nameLabel_, name, SEAT_WIDTH - 6);
}

void PlayerNode::setAvatar(const std::string& avatar, const std::string& fbid) {
    avatar_ = avatar;
    // The default picture first, so a reference without a picture of its own
    // never keeps the seat's previous player's face.
    avatarView_->normalAvatarInit(PokerUtil::getNormalAvatarPath(-1));
    PokerUtil::showAvatar(avatarView_, avatar, fbid, kAvatarSize);
}

// ---- chips ----

void PlayerNode::setHandChip(int64_t chips) { handChip_->setString(PokerUtil::getChipStrWithM(std::max<int64_t>(chips, 0))); }

// Places the stack anew at each showing, so changes made through getPositionData take effect here.
// Zero and negative amounts hide it.
void PlayerNode::showRoundChip(int64_t chips) {
    if (chips <= 0) {
        hideRoundChip();
        return;
    }
    roundChip_->setChip(chips);
    roundChip_->setChipTextVisible(true);
    placeRoundChip();
    roundChip_->setVisible(true);
}

void PlayerNode::hideRoundChip() { roundChip_->setVisible(false); }

void PlayerNode::placeRoundChip() {
    roundChip_->setAnchorPoint(engine::Vec2(position_.getViewAlignX(), position_.getViewAlignY()));
    engine::Size target = getContentSize();
    engine::Vec2 origin;
    if (position_.getTargetIsParent() && getParent()) {
        // Relative to the seat's parent, expressed in the seat's own space.
        target = getParent()->getContentSize();
        // The stack is a child of the seat, so the parent's lower left corner is taken through
        // world space into the seat's space.
        origin = convertToNodeSpace(getParent()->convertToWorldSpace(engine::Vec2()));
    }
    roundChip_->setPosition(origin.x + target.width * position_.getTargetAlignX() + position_.getOffsetX(),
                            origin.y + target.height * position_.getTargetAlignY() + position_.getOffsetY());
}

// ---- action label ----

void PlayerNode::showActionLabel(const std::string& text) {
    if (text.empty()) {
        hideActionLabel();
        return;
    }
    action_->setString(text);
    action_->setVisible(true);
    nameLabel_->setVisible(false);
}

void PlayerNode::hideActionLabel() {
    action_->setVisible(false);
    nameLabel_->setVisible(true);
}

bool PlayerNode::isActionLabelShown() const { return action_->isVisible(); }

// ---- cards ----

PokerNode* PlayerNode::getPokerNode(int which) const { return which == 0 || which == 1 ? cards_[which] : nullptr; }

// For the local seat the cards rest at x -36 and -8, to the left of the panel. For others they
// rest at 89 and 101 when the middle is to the right or straight above or below, and at -15 and -3
// when it is to the left. A value of `which` other than 0 is treated as card 1.
engine::Vec2 PlayerNode::getCardPlace(int which) const {
    const float k = which == 0 ? -1.0f : 1.0f;
    if (local_) return engine::Vec2(-22 + k * 14, kCentreY - 4);
    // Beside the panel, on the side that faces the table's middle.
    const float side = towards_.x >= 0 ? 1.0f : -1.0f;
    return engine::Vec2(kCentreX + side * 52 + k * 6, kCentreY - 8);
}

void PlayerNode::placeCard(int which, float scale, engine::Vec2 at, float rotation) {
    PokerNode* card = cards_[which];
    // Stopped before the scale is set, because a running flip would overwrite the horizontal scale
    // on its next frame. The uniform scale then also widens a card that was caught half turned.
    card->stopAllActions();
    card->setScale(scale);
    card->setRotation(rotation);
    card->setPosition(at);
}

void PlayerNode::resetCards() {
    for (int which = 0; which < 2; ++which) {
        const float scale = local_ ? CARD_SCALE_FULL : CARD_SCALE_SMALL;
        placeCard(which, scale, getCardPlace(which), which == 0 ? -8.0f : 8.0f);
        // Drops the last hand's values, so a later flip without new ones turns up the blank face
        // rather than an old card.
        cards_[which]->setPokerInfo(-1, -1);
        cards_[which]->showPokerBack();
        cards_[which]->setNodeGray(GRAY_NORMAL);
        cards_[which]->setVisible(false);
    }
}

// Changes visibility alone. The place, scale and face-down side must already be set, normally by
// resetCards; an index other than 0 or 1 is ignored.
void PlayerNode::showCardBack(int which) {
    if (which != 0 && which != 1) return;
    cards_[which]->setVisible(true);
}

void PlayerNode::showCardBacks() {
    showCardBack(0);
    showCardBack(1);
}

// The chosen back outlasts resetCards and clearAll, neither of which touches it.
void PlayerNode::setCardBack(int backId) {
    for (PokerNode* card : cards_) card->setPokerBack(backId);
}

// The cards are centred at x 29 and 57. At scale 0.62 each is about 34.7 points wide, so they
// overlap by nearly 7. The values are set while the backs show, ready for flipCards.
void PlayerNode::layoutCardsForShowdown(int type1, int num1, int type2, int num2) {
    const int types[2] = {type1, type2};
    const int nums[2] = {num1, num2};
    for (int which = 0; which < 2; ++which) {
        placeCard(which, CARD_SCALE_SHOWDOWN, engine::Vec2(kCentreX + (which == 0 ? -14.0f : 14.0f), kCentreY), 0);
        cards_[which]->setPokerInfo(types[which], nums[which]);
        cards_[which]->showPokerBack();
        cards_[which]->setVisible(true);
    }
}

void PlayerNode::layoutCardsFull(int type1, int num1, int type2, int num2) {
    const int types[2] = {type1, type2};
    const int nums[2] = {num1, num2};
    for (int which = 0; which < 2; ++which) {
        placeCard(which, CARD_SCALE_FULL, getCardPlace(which), which == 0 ? -6.0f : 6.0f);
        cards_[which]->setPokerInfo(types[which], nums[which]);
        cards_[which]->showPokerBack();
        cards_[which]->setVisible(true);
    }
}

// Does not make the cards visible or give them values, so one of the layout methods has to run
// first.
void PlayerNode::flipCards() {
    for (PokerNode* card : cards_) card->showFlipAnimation();
}

namespace {
// Recurses through the children because stopAllActions is called per node, and a flip runs on the
// card rather than on the seat.
void stopTree(engine::Node* node) {
    node->stopAllActions();
    for (const auto& child : node->getChildren()) stopTree(child.get());
}
}  // namespace

// Leaves each node in the state its action had reached: a card stopped in mid-flip stays narrow
// until it is placed again or flipped anew.
void PlayerNode::stopAnimations() { stopTree(this); }

// ---- markers, frame, gift ----

void PlayerNode::setWinFrameOpacity(int opacity) {
    // Without the clamp, 300 would wrap to 44 and a bright frame would turn faint. An opacity of 0
    // still counts as visible.
    winFrame_->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
    winFrame_->setVisible(true);
}

void PlayerNode::hideWinFrame() { winFrame_->setVisible(false); }
void PlayerNode::showDealer(bool on) { dealer_->setVisible(on); }
void PlayerNode::showSmallBlind(bool on) { smallBlind_->setVisible(on); }
void PlayerNode::showBigBlind(bool on) { bigBlind_->setVisible(on); }
void PlayerNode::showGift(bool on) { gift_->setVisible(on); }

void PlayerNode::setGiftPicture(const std::string& texture) {
    gift_->setTexture(texture);
    // Set again after the texture change so that each picture fills the same 40 x 40 box, drawn at
    // 24 points by the sprite's 0.6 scale.
    gift_->setContentSize(engine::Size(40, 40));
}

bool PlayerNode::isGiftShown() const { return gift_->isVisible(); }

// ---- countdown ----

engine::ProgressTimer* PlayerNode::getRing(int i) const { return i >= 0 && i < 3 ? rings_[i] : nullptr; }

void PlayerNode::showCountDown() {
    countDown_->setVisible(true);
    // Overwrites the opacities left by an earlier countdown, which may have ended on a later ring.
    for (int i = 0; i < 3; ++i) {
        rings_[i]->setOpacity(i == 0 ? 255 : 0);
        rings_[i]->setPercentage(100);
    }
}

void PlayerNode::hideCountDown() { countDown_->setVisible(false); }

bool PlayerNode::isCountDownShown() const { return countDown_->isVisible(); }

void PlayerNode::showCountDownPercent(float p) {
    if (p > 0.6f) {
        rings_[0]->setOpacity(opacityOf((p - 0.6f) / 0.4f));
        rings_[1]->setOpacity(opacityOf((1.0f - p) / 0.4f));
    } else if (p >= 0.3f) {
        rings_[1]->setOpacity(opacityOf((p - 0.3f) / 0.3f));
        rings_[2]->setOpacity(opacityOf((0.6f - p) / 0.3f));
    }
    // The sweep is held at the minimum near the end: p = 0.01 would be 1 percent and is drawn as
    // 1.6. All three rings get the same value, so they stay aligned while fading.
    const float percent = std::max(p * 100.0f, MIN_RING_PERCENT);
    for (engine::ProgressTimer* ring : rings_) ring->setPercentage(percent);
}

// ---- grey level ----

void PlayerNode::setNodeGray(int level) {
    // Stores the clamped level, so getNodeGray returns 255 after a call with 300.
    gray_ = std::clamp(level, 0, 255);
    const auto v = static_cast<uint8_t>(gray_);
    setColor(engine::Color3B(v, v, v));
}

// Name, avatar, hand chips, gift and grey level are left alone, as they belong to the player and
// not to the cards' display. Hiding the action label brings the name back.
void PlayerNode::clearHandDisplay() {
    hideWinFrame();
    hideActionLabel();
    hideCountDown();
    resetCards();
    hideRoundChip();
    showDealer(false);
    showSmallBlind(false);
    showBigBlind(false);
}

// The tap callback, card back and stack position survive, so an emptied seat still reports taps.
void PlayerNode::clearAll() {
    clearHandDisplay();
    setAvatar("", "");
    setPlayerName(Constants::DEFAULT_USER_NAME);
    handChip_->setString("");
    showGift(false);
    setNodeGray(GRAY_NORMAL);
}

// ---- touch ----

bool PlayerNode::contains(engine::Touch* touch) const {
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // the seat's own. A seat without a parent is never hit.
    const engine::Node* parent = getParent();
    return parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool PlayerNode::onTouchBegan(engine::Touch* touch) { return isVisible() && contains(touch); }

void PlayerNode::onTouchEnded(engine::Touch* touch) {
    // The finger must also be lifted over the seat; sliding off before release cancels the tap.
    if (!contains(touch) || !tap_) return;
    // The callback may remove this seat from the table. The extra reference keeps the node, and
    // the tap_ function being run, alive until the call returns.
    engine::RefPtr<PlayerNode> keep(this);
    tap_(index_);
}
