#pragma once
// One queued screen switch of GameLayerManager.
class GameLayerSwitchObserver;

class LayerSwitchData {
public:
    // Animation types.
    static constexpr int NO_ANIMATION = 0;
    // The new layer enters from the right; both move left.
    static constexpr int SLIDE_FORWARD = 1;
    // The new layer enters from the left; both move right.
    static constexpr int SLIDE_BACK = 2;

    LayerSwitchData(GameLayerSwitchObserver* from, GameLayerSwitchObserver* to, int animationType)
        : animationType_(animationType), from_(from), to_(to) {}
    virtual ~LayerSwitchData() = default;

    virtual int getAnimationType() const { return animationType_; }
    virtual void setAnimationType(int type) { animationType_ = type; }
    // May be null.
    virtual GameLayerSwitchObserver* getFromObserver() const { return from_; }
    virtual void setFromObserver(GameLayerSwitchObserver* from) { from_ = from; }
    virtual GameLayerSwitchObserver* getToObserver() const { return to_; }
    virtual void setToObserver(GameLayerSwitchObserver* to) { to_ = to; }

private:
    int animationType_;
    GameLayerSwitchObserver* from_;
    GameLayerSwitchObserver* to_;
};
