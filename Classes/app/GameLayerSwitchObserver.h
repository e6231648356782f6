#pragma once
// The owner of one top-level screen. The screen's layer exists only while it
// is wanted: getLayer builds it on demand, cleanLayer forgets it so that the
// next getLayer builds a fresh one.
namespace engine {
class Layer;
}

class GameLayerSwitchObserver {
public:
    virtual ~GameLayerSwitchObserver() = default;

    // The screen layer, created first when there is none.
    virtual engine::Layer* getLayer() = 0;
    virtual void cleanLayer() = 0;
};
