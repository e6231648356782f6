/*
 * Frames a screen's background with four bars and sizes the layer to fit both. init adds the bars
 * and then runs the base's init, whose last step calls the layout() of this class. Each layout
 * measures the fitted background, derives the layer's size, stretches the bars and moves the
 * background into the opening between them.
 */
#include "app/AbstractFullScreenLayer.h"

#include "common/LayoutUtil.h"
#include "engine/Sprite.h"

namespace {

// Below the base's notification (4) and loading veil (5), so both cover the bars.
constexpr int kBarZ = 3;

engine::Sprite* addBar(engine::Node* parent, const char* texture) {
    // An unknown bar picture has no thickness.
    auto bar = engine::Sprite::create(texture, engine::Size(0, 0));
    // The raw pointer stays good as long as the parent holds the child.
    engine::Sprite* raw = bar.get();
    parent->addChild(bar, kBarZ);
    return raw;
}

}  // namespace

bool AbstractFullScreenLayer::init() {
    // The bars exist before the base's init ends with layout().
    top_ = addBar(this, "frame_bar_top");
    bottom_ = addBar(this, "frame_bar_bottom");
    left_ = addBar(this, "frame_bar_left");
    right_ = addBar(this, "frame_bar_right");
    return AbstractLayer::init();
}

void AbstractFullScreenLayer::layout() {
    engine::Node* background = getBackground();
    LayoutUtil::fitScreen(background);
    // Measured after fitScreen, because the box includes the new scale. Without a background the
    // size is zero and only the bars count.
    const engine::Size bg = background ? background->getBoundingBox().size : engine::Size();
    const float topH = top_->getContentSize().height;
    const float bottomH = bottom_->getContentSize().height;
    const float leftW = left_->getContentSize().width;
    const float rightW = right_->getContentSize().width;
    // A background of 1000 x 600 with side bars of 30 and top and bottom bars of 20 gives 1060 x
    // 640, and below midX 530 and midY 320.
    const engine::Size size(bg.width + leftW + rightW, bg.height + topH + bottomH);
    setContentSize(size);

    // Needs the content size set just above, as it centres within it.
    centreParts();
    // The bars hug the background's edges.
    const float midX = leftW + bg.width / 2;
    const float midY = bottomH + bg.height / 2;
    // Top and bottom bars span the background only, while the side bars take the full height and
    // so fill the corners. A bar of zero width keeps scale 1 to avoid dividing by zero.
    top_->setScaleX(top_->getContentSize().width > 0 ? bg.width / top_->getContentSize().width : 1);
    bottom_->setScaleX(bottom_->getContentSize().width > 0 ? bg.width / bottom_->getContentSize().width
                                                          : 1);
    left_->setScaleY(left_->getContentSize().height > 0 ? size.height / left_->getContentSize().height
                                                       : 1);
    right_->setScaleY(right_->getContentSize().height > 0
                          ? size.height / right_->getContentSize().height
                          : 1);
    top_->setPosition(midX, size.height - topH / 2);
    bottom_->setPosition(midX, bottomH / 2);
    left_->setPosition(leftW / 2, size.height / 2);
    right_->setPosition(size.width - rightW / 2, size.height / 2);
    if (background) {
        // Read again because centreParts has moved the background. With bars of unequal thickness
        // the opening's centre is not the layer's centre, so it is shifted once more.
        const engine::Rect box = background->getBoundingBox();
        background->setPosition(background->getPosition() +
                                engine::Vec2(midX - box.getMidX(), midY - box.getMidY()));
    }
}
