#pragma once
// One card on the table, face or back. A flip turns the card about its
// vertical axis at FLIP_SPEED: the horizontal scale follows |cos(angle)|, the
// face replaces the back at 90 degrees and the card rests again at 180.
// Flip state: 0 idle, 2 turning towards the edge, 1 turning from the edge.
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

class PokerNode : public engine::Node {
public:
    static constexpr float FLIP_SPEED = 300.0f;  // degrees per second
    static constexpr float FLIP_DURATION = 180.0f / FLIP_SPEED;
    static constexpr int FLIP_ACTION_TAG = 0x0f11;

    static engine::RefPtr<PokerNode> create(int backId = 1);

    void setPokerInfo(int type, int num);
    int getPokerType() const { return type_; }
    int getPokerNum() const { return num_; }
    // Card back 1 to 6.
    void setPokerBack(int backId);
    int getPokerBack() const { return backId_; }

    void showPokerBack();
    void showPokerHand();
    bool isFaceShown() const { return faceShown_; }

    // 255 normal, 128 dimmed.
    void setNodeGray(int level);
    int getNodeGray() const { return gray_; }

    // Plays the turn sound and flips from the back to the face.
    void showFlipAnimation();
    int getFlipState() const { return flipState_; }
    float getFlipAngle() const { return flipAngle_; }

    // Flip progress, driven by the flip action (angle in degrees).
    void applyFlipAngle(float angle);

    static std::string faceTextureName(int type, int num);
    static std::string backTextureName(int backId);

protected:
    PokerNode() = default;
    bool initWithBack(int backId);

private:
    engine::RefPtr<engine::Sprite> back_;
    engine::RefPtr<engine::Sprite> face_;
    int type_ = -1;
    int num_ = -1;
    int backId_ = 1;
    bool faceShown_ = false;
    int gray_ = 255;
    int flipState_ = 0;
    float flipAngle_ = 0;
};
