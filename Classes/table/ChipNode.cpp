/*
 * Draws an amount of chips as an icon with a short text to its right. create builds both parts,
 * and setChip then picks the icon, writes the text from getChipStr and has layoutParts fit the
 * node around them. The layout depends on the label's width, so it has to follow each change of
 * the text.
 */
#include "table/ChipNode.h"

#include <algorithm>
#include <cmath>

#include "common/PokerUtil.h"
#include "common/TextureConstants.h"

namespace {
constexpr float kIconSize = 36;
}  // namespace

std::string ChipNode::chipIconName(int id) {
    namespace chipArt = TextureConstants::single_imgs::chips;
    return std::string(chipArt::CHIP_PREFIX) + PokerUtil::getNumStrInConstants(id) + chipArt::CHIP_SUFFIX;
}

engine::RefPtr<ChipNode> ChipNode::create(int64_t amount) {
    engine::RefPtr<ChipNode> node = engine::adoptRef(new ChipNode());
    if (!node->initWithChip(amount)) return nullptr;
    return node;
}

bool ChipNode::initWithChip(int64_t amount) {
    if (!Node::init()) return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    icon_ = engine::Sprite::create(chipIconName(1), engine::Size(kIconSize, kIconSize));
    icon_->setScale(ICON_SCALE);
    // The map starts at '0', and in ASCII the characters ':' to '>' follow '9' directly, which is
    // why getChipStr uses them for its signs.
    label_ = engine::LabelAtlas::create("", TextureConstants::single_imgs::chips::CHIP_NUMS,
                                       TextureConstants::single_imgs::chips::CHIP_NUMS_WIDTH,
                                       TextureConstants::single_imgs::chips::CHIP_NUMS_HEIGHT, '0');
    addChild(engine::RefPtr<engine::Node>(icon_.get()));
    addChild(engine::RefPtr<engine::Node>(label_.get()));
    // Needs both parts in place, as it writes to the icon and the label without a null check.
    setChip(amount);
    return true;
}

void ChipNode::setChip(int64_t amount) {
    chip_ = amount;
    icon_->setTexture(chipIconName(PokerUtil::getChipIconID(amount)));
    label_->setString(getChipStr(amount));
    layoutParts();
}

void ChipNode::layoutParts() {
    const float iconWidth = icon_->getContentSize().width * ICON_SCALE;
    const float iconHeight = icon_->getContentSize().height * ICON_SCALE;
    const float labelWidth = label_->getContentSize().width;
    const float height = std::max(iconHeight, label_->getContentSize().height);
    // With a 36 point icon and a label 40 wide: 36 * 0.7 = 25.2, so the width is 67.2 and the
    // label starts at 27.2.
    setContentSize(engine::Size(iconWidth + labelWidth + 2, height));
    icon_->setPosition(iconWidth / 2, height / 2);
    label_->setPosition(iconWidth + 2, (height - label_->getContentSize().height) / 2);
}

void ChipNode::setChipTextVisible(bool visible) { label_->setVisible(visible); }

bool ChipNode::isChipTextVisible() const { return label_->isVisible(); }

void ChipNode::setChipTextWhite(bool white) {
    label_->setColor(white ? engine::Color3B(255, 255, 255) : engine::Color3B(255, 230, 120));
}

std::string ChipNode::getChipStr(int64_t amount) {
    if (amount < 1000) return ":" + std::to_string(amount);
    static constexpr char kSuffix[] = {';', '<', '='};
    double x = static_cast<double>(amount);
    int divisions = 0;
    // 1 234 567 is divided to 1234.567 and then 1.234567, giving ":1>2<". The third division is
    // the last, so 5 000 000 000 000 stays at 5000 billions, ":5000>0=".
    do {
        x /= 1000.0;
        ++divisions;
    } while (divisions < 3 && x >= 1000.0);
    const double whole = std::floor(x);
    // The step through float matters: for 2300 the double fraction lies just under 0.3 and would
    // be cut to 2, while as a float it gives 3.
    const auto fraction = static_cast<float>(x - whole);
    const auto digit = static_cast<int>(fraction * 10.0f);
    return ":" + std::to_string(static_cast<int64_t>(whole)) + ">" + std::to_string(digit) +
           kSuffix[divisions - 1];
}
