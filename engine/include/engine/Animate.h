#pragma once
// Frame animation of a Sprite: shows frame i of the list from i x delay until
// (i + 1) x delay; lasts frames x delay. With restoreOriginalFrame the sprite
// gets back the picture it had at the start when the animation ends or stops.
#include <string>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(std::vector<std::string> frameNames, float delayPerFrame,
                                  bool restoreOriginalFrame = false);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    const std::vector<std::string>& getFrameNames() const { return frames_; }

protected:
    Animate(std::vector<std::string> frames, float delay, bool restore);
    std::vector<std::string> frames_;
    float delay_;
    bool restore_;
    int shown_ = -1;
    std::string originalImage_;
    bool originalWasFrame_ = false;
};

}  // namespace engine
