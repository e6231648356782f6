#pragma once
// A screen layer framed by four bars (top, bottom, left, right) around its
// background; the layer's size is the background's plus the bars'.
#include "app/AbstractLayer.h"

namespace engine {
class Sprite;
}

class AbstractFullScreenLayer : public AbstractLayer {
public:
    bool init() override;
    void layout() override;

    engine::Sprite* getTopBar() const { return top_; }
    engine::Sprite* getBottomBar() const { return bottom_; }
    engine::Sprite* getLeftBar() const { return left_; }
    engine::Sprite* getRightBar() const { return right_; }

protected:
    AbstractFullScreenLayer() = default;

private:
    engine::Sprite* top_ = nullptr;
    engine::Sprite* bottom_ = nullptr;
    engine::Sprite* left_ = nullptr;
    engine::Sprite* right_ = nullptr;
};
