#pragma once
// The client's plain layer: an engine layer that takes touches through the
// client's touch walk instead of registering with the engine. UI touch and
// children start off; its own touch-began answer is its UI-touch flag, so an
// enabled layer takes (and, swallowing, blocks) every touch that reaches it.
#include "app/UITouchDelegate.h"
#include "engine/Layer.h"

class UILayer : public engine::Layer, public UITouchDelegateImpl {
public:
    static engine::RefPtr<UILayer> create();

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    UILayer() = default;
};
