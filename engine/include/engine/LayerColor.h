#pragma once
// A layer filled with one colour: dialog shadows and screen dims. The fill's
// alpha is the node's opacity; its colour is the node's colour.
#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Design-size rectangle.
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    Color4B getFillColor() const { return Color4B(getColor(), getOpacity()); }

protected:
    LayerColor() = default;
};

}  // namespace engine
