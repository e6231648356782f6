#pragma once
// A screen owner that builds a plain client layer of a chosen width and
// counts builds and cleans, and a layer that counts back-key presses.
#include "app/GameLayerSwitchObserver.h"
#include "app/UILayer.h"
#include "engine/Geometry.h"

namespace layers_support {

class CountingLayer : public UILayer {
public:
    static engine::RefPtr<CountingLayer> create() {
        auto layer = engine::adoptRef(new CountingLayer());
        layer->init();
        return layer;
    }
    void keyBackClicked() override { ++backKeys; }
    int backKeys = 0;
};

class TestScreen : public GameLayerSwitchObserver {
public:
    explicit TestScreen(float width = 800, float height = 480) : size_(width, height) {}

    engine::Layer* getLayer() override {
        if (!layer) {
            layer = CountingLayer::create();
            layer->setContentSize(size_);
            ++builds;
        }
        return layer.get();
    }
    void cleanLayer() override {
        layer = nullptr;
        ++cleans;
    }

    engine::RefPtr<CountingLayer> layer;
    int builds = 0;
    int cleans = 0;

private:
    engine::Size size_;
};

}  // namespace layers_support
