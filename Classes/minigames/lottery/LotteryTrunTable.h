#pragma once
// The prize wheel: the disc (TurnTable) with fifteen sectors of 24 degrees
// and its prize labels, the pointer, the lights and the spin button
// (TurnBtn). It speeds up to full speed, turns at full speed until the drawn
// sector is known and a second has passed, then brakes uniformly so that it
// stops exactly on a target rotation within 10 degrees of that sector.
// Rotation R (0..360) puts sector i under the pointer when R = 24·i.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minigames/TouchGroup.h"

namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine
class UIButton;

class TurnTable : public engine::Node {
public:
    static constexpr float RSMALL = 85;
    static constexpr int SECTORS = 15;
    static constexpr float SECTOR_DEGREES = 24;
    static engine::RefPtr<TurnTable> create();
    void setPrizes(const std::vector<int64_t>& prizes);
    engine::LabelAtlas* getLabel(int i) const { return labels_.at(static_cast<size_t>(i)); }

private:
    TurnTable() = default;
    std::vector<engine::LabelAtlas*> labels_;
};

class LotteryTrunTable : public TouchGroup {
public:
    static constexpr float BASE_ACCELERATION = 2000;
    static constexpr float MAX_SPEED = 700;
    static constexpr float TOTAL_DELAY = 1;
    static constexpr float LIGHT_INTERVAL = 0.3f;
    static constexpr float FLASH_INTERVAL = 0.4f;
    static constexpr int FLASHES = 5;

    enum Phase { IDLE = 0, SPEEDING_UP = 1, FULL_SPEED = 2, BRAKING = 3 };

    // u in [0, 1) and k in 0..4 of the braking.
    using Uniform = std::function<double()>;
    using RandomInt = std::function<int(int lo, int hi)>;
    static engine::RefPtr<LotteryTrunTable> create(std::function<void()> spinPressed, std::function<void()> stopped);

    void setRandom(Uniform u, RandomInt k) {
        uniform_ = std::move(u);
        randomInt_ = std::move(k);
    }
    // The drawn sector, -1 while unknown (the manager's RewardIndex).
    void setRewardIndexSource(std::function<int()> source) { rewardIndex_ = std::move(source); }

    void spin();
    // Back to idle where it stands (a failed spin).
    void resetTurnTable();
    void step(float t);
    void update(float dt) override { step(dt); }

    // Prize label text of the wheel's digit font.
    static std::string prizeLabel(int64_t prize);

    void setPrizes(const std::vector<int64_t>& prizes) { table_->setPrizes(prizes); }
    void setCoinPicture(int typeIndex);
    int getPhase() const { return phase_; }
    float getSpeed() const { return v_; }
    float getRotationDegrees() const { return rotation_; }
    void setRotationDegrees(float r);
    float getTarget() const { return target_; }
    float getBrakeDistance() const { return distance_; }
    float getFullSpeedTime() const { return fullTime_; }
    UIButton* getTurnBtn() const { return btn_; }
    TurnTable* getTable() const { return table_; }
    int getLightFrame() const { return lightFrame_; }

private:
    LotteryTrunTable() = default;
    bool initWheel(std::function<void()> spinPressed, std::function<void()> stopped);
    void computeBraking(int sector);
    void stop();
    void updateLights(float t);

    TurnTable* table_ = nullptr;
    UIButton* btn_ = nullptr;
    engine::Sprite* coin_ = nullptr;
    engine::Sprite* lights_[2] = {nullptr, nullptr};
    std::function<void()> stopped_;
    std::function<int()> rewardIndex_;
    Uniform uniform_;
    RandomInt randomInt_;
    int phase_ = IDLE;
    float v_ = 0, acc_ = 0, brake_ = 0;
    float fullTime_ = 0, travelled_ = 0, distance_ = 0, target_ = 0;
    float rotation_ = 0;
    float tickAcc_ = 0;
    int tickIndex_ = 0;
    float lightTime_ = 0;
    int lightFrame_ = 0;
    int flashesLeft_ = 0;
};
