/*
 * Draws the buy-in bar and converts between a fraction and a position along it. build() must run
 * before show() or setPressed(), which use the nodes it creates. No fraction is stored here, so
 * the owner keeps it and calls show() after each change.
 */
#include "lobby/BuyInSlider.h"

#include "common/TextureConstants.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace hall = TextureConstants::single_imgs::hall;

void BuyInSlider::build(engine::Node* panel) {
    auto bar = engine::Sprite::create(hall::BUYIN_BAR);
    bar->setContentSize(engine::Size(width_ + 8, 18));
    bar->setPosition(left_ + width_ / 2, y_);
    panel->addChild(bar, 1);
    auto fillSprite = engine::Sprite::create(hall::BUYIN_BAR_FILL);
    fillSprite->setContentSize(engine::Size(width_, 12));
    auto fill = engine::ProgressTimer::create(fillSprite);
    fill->setType(engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge and change along x only make the fill grow from left to right.
    fill->setMidpoint(engine::Vec2(0, 0.5f));
    fill->setBarChangeRate(engine::Vec2(1, 0));
    fill->setPosition(left_ + width_ / 2, y_);
    fill_ = fill.get();
    panel->addChild(fill, 2);
    auto thumb = engine::Sprite::create(hall::BUYIN_THUMB);
    thumb->setContentSize(engine::Size(THUMB_SIZE, THUMB_SIZE));
    thumb_ = thumb.get();
    panel->addChild(thumb, 3);
}

// p is not clamped here. With left 110 and width 360, p = 0.25 puts the thumb at x 200 and the
// fill at 25 percent.
void BuyInSlider::show(float p) {
    thumb_->setPosition(left_ + p * width_, y_);
    fill_->setPercentage(p * 100.0f);
}

float BuyInSlider::fractionAt(float x) const {
    if (x <= left_) return 0;
    if (x >= left_ + width_) return 1;
    return (x - left_) / width_;
}

// For a bar at y 180 running from 110 to 470, this accepts x 90 to 490 and y 160 to 200, edges
// included.
bool BuyInSlider::touched(engine::Vec2 p) const {
    return p.x >= left_ - SLACK && p.x <= left_ + width_ + SLACK && p.y >= y_ - THUMB_SIZE / 2 &&
           p.y <= y_ + THUMB_SIZE / 2;
}

void BuyInSlider::setPressed(bool pressed) {
    thumb_->setTexture(pressed ? hall::BUYIN_THUMB_PRESSED : hall::BUYIN_THUMB);
    // The size is set again after the texture, so the thumb stays 40 by 40 whatever the picture's
    // own size.
    thumb_->setContentSize(engine::Size(THUMB_SIZE, THUMB_SIZE));
}
