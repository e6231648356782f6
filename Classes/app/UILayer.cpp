/*
 * Creates the plain layer and lets its UI-touch flag answer each touch.
 */
#include "app/UILayer.h"

engine::RefPtr<UILayer> UILayer::create() {
    auto layer = engine::adoptRef(new UILayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool UILayer::onTouchBegan(engine::Touch*) { return isUITouchEnabled(); }
