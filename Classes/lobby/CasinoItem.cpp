/*
 * Builds one tappable casino tile and handles its touches. A touch that begins on the tile selects
 * it, moving off and back switches the selection, and lifting the finger inside runs the callback.
 * Enabled and selected are separate states: the frame needs both, while the callback needs only
 * the selection.
 */
#include "lobby/CasinoItem.h"

#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
namespace hall = TextureConstants::single_imgs::hall;
constexpr float kItemWidth = 150;
constexpr float kItemHeight = 180;
}  // namespace

engine::RefPtr<CasinoItem> CasinoItem::createCasinoItem(const std::string& picture, const std::string& name,
                                                        Callback callback) {
    auto item = engine::adoptRef(new CasinoItem());
    if (!item->initItem(picture, name, std::move(callback))) return nullptr;
    return item;
}

// The children belong to this node, and the members merely point to them. The chip label starts
// empty until an amount is set.
bool CasinoItem::initItem(const std::string& picture, const std::string& name, Callback callback) {
    if (!init()) return false;
    callback_ = std::move(callback);
    setUITouchEnabled(true);
    setPositionCheckEnabled(true);
    setContentSize(engine::Size(kItemWidth, kItemHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float pictureY = kItemHeight - PICTURE_SIZE / 2 - 4;

    auto frame = engine::Sprite::create(hall::DESK_00);
    frame->setContentSize(engine::Size(PICTURE_SIZE + 16, PICTURE_SIZE + 16));
    frame->setPosition(kItemWidth / 2, pictureY);
    frame->setVisible(false);
    frame_ = frame.get();
    addChild(frame, 0);

    auto image = engine::Sprite::create(picture);
    image->setContentSize(engine::Size(PICTURE_SIZE, PICTURE_SIZE));
    image->setPosition(kItemWidth / 2, pictureY);
    picture_ = image.get();
    addChild(image, 1);

    auto label = engine::Label::create(name, "", 16);
    label->setColor(engine::Color3B(255, 236, 180));
    label->setPosition(kItemWidth / 2, 40);
    name_ = label.get();
    addChild(label, 2);

    auto chips = engine::LabelAtlas::create("", hall::PLAY_NUMS, hall::PLAY_NUMS_WIDTH, hall::PLAY_NUMS_HEIGHT, '0');
    chips_ = chips.get();
    addChild(chips, 2);
    clearChipNum();
    return true;
}

// The first group takes the digits left over from dividing by three, or a full three if none are.
// So 1234567 has a lead of 1 and gives ":1;234;567", while 123456 gives ":123;456". Negative
// amounts are written as ":0".
std::string CasinoItem::chipText(int64_t amount) {
    std::string digits = std::to_string(amount < 0 ? 0 : amount);
    std::string grouped;
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        grouped.push_back(';');
        grouped.append(digits, i, 3);
    }
    return ":" + grouped;
}

// The width depends on the text, so it is measured after the new string is set; half of it is then
// taken off the tile's middle to centre the number.
void CasinoItem::setChipNum(int64_t amount) {
    chips_->setString(chipText(amount));
    const float width = chips_->getContentSize().width;
    chips_->setPosition(kItemWidth / 2 - width / 2, 4);
}

void CasinoItem::clearChipNum() { chips_->setString(""); }

// Disabling hides the frame at once. Enabling does not bring it back; that waits for the next call
// to selected().
void CasinoItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    picture_->setOpacity(enabled ? ENABLED_OPACITY : DISABLED_OPACITY);
    if (!enabled) frame_->setVisible(false);
}

void CasinoItem::selected() {
    selected_ = true;
    frame_->setVisible(enabled_);
}

void CasinoItem::unselected() {
    selected_ = false;
    frame_->setVisible(false);
}

// The callback may remove this tile from its parent, so a reference is held until it returns.
void CasinoItem::activate() {
    engine::RefPtr<CasinoItem> keep(this);
    if (callback_) callback_(this);
}

// The bounding box is in the parent's coordinates, so the touch is converted to those. A tile
// without a parent contains no touch.
bool CasinoItem::contains(engine::Touch* touch) const {
    const engine::Node* parent = getParent();
    return parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool CasinoItem::onTouchBegan(engine::Touch* touch) {
    if (!contains(touch)) return false;
    selected();
    return true;
}

void CasinoItem::onTouchMoved(engine::Touch* touch) {
    if (contains(touch))
        selected();
    else
        unselected();
}

// The result is taken before unselected() clears the flag it depends on. The callback comes last,
// after the tile is back in its resting look.
void CasinoItem::onTouchEnded(engine::Touch* touch) {
    const bool inside = selected_ && contains(touch);
    unselected();
    if (inside) activate();
}

// A cancelled touch only drops the selection; the callback does not run.
void CasinoItem::onTouchCancelled(engine::Touch*) { unselected(); }
