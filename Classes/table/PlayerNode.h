#pragma once
// One seat on the table: avatar, name (or the last action in its place),
// hand chips, two hole cards, the round-chip stack, a win frame, dealer and
// blind markers, a gift picture and a countdown of three coloured rings
// (green, yellow, red) around the avatar. Tapping the seat calls its tap
// callback. The grey level (255 normal, 128 dimmed) marks a player out of
// the hand.
//
// The seat's space is SEAT_WIDTH x SEAT_HEIGHT with the anchor in the
// middle; cards and stack are placed in it by the side of the table the seat
// is on (`towardsCentre`, a unit-ish vector from the seat to the table's
// middle). Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "app/UITouchDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"
#include "table/PositionData.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine
class ChipNode;
class DynamicImage;
class Player;
class PokerNode;

class PlayerNode : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    static constexpr float SEAT_WIDTH = 86;
    static constexpr float SEAT_HEIGHT = 110;
    static constexpr int GRAY_NORMAL = 255;
    static constexpr int GRAY_DIMMED = 128;
    // Hole-card scales: the others' small backs, the showdown layout, the
    // local player's cards at full size.
    static constexpr float CARD_SCALE_SMALL = 0.42f;
    static constexpr float CARD_SCALE_SHOWDOWN = 0.62f;
    static constexpr float CARD_SCALE_FULL = 0.8f;
    // Rings are never drawn emptier than this (percent).
    static constexpr float MIN_RING_PERCENT = 1.6f;

    // `local` seats show their cards large beside the avatar.
    static engine::RefPtr<PlayerNode> create(int index, bool local, engine::Vec2 towardsCentre);

    int getIndex() const { return index_; }
    void setTapCallback(std::function<void(int)> callback) { tap_ = std::move(callback); }

    // ---- profile ----
    void setPlayerName(const std::string& name);
    const std::string& getPlayerName() const { return name_; }
    // Avatar reference and Facebook id (PokerUtil::showAvatar).
    void setAvatar(const std::string& avatar, const std::string& fbid);
    const std::string& getAvatar() const { return avatar_; }
    // The picture shown (the avatar view's placeholder) and the view itself.
    engine::Sprite* getAvatarImage() const { return avatarImage_; }
    DynamicImage* getAvatarView() const { return avatarView_; }

    // ---- chips ----
    void setHandChip(int64_t chips);
    engine::Label* getHandChipLabel() const { return handChip_; }
    // The round-chip stack with that amount, or hidden.
    void showRoundChip(int64_t chips);
    void hideRoundChip();
    ChipNode* getRoundChip() const { return roundChip_; }
    PositionData& getPositionData() { return position_; }
    // Places the stack as the position record says.
    void placeRoundChip();

    // ---- action label ----
    // The action's text in place of the name (empty text: the name again).
    void showActionLabel(const std::string& text);
    void hideActionLabel();
    bool isActionLabelShown() const;
    engine::Label* getActionLabel() const { return action_; }
    engine::Label* getNameLabel() const { return nameLabel_; }

    // ---- cards ----
    PokerNode* getPokerNode(int which) const;
    // The two cards back at their usual place and size, hidden and untinted.
    void resetCards();
    // Card backs (small for others, large for the local seat) at their place.
    void showCardBacks();
    void showCardBack(int which);
    void setCardBack(int backId);
    // The cards face down in the middle of the seat, for the showdown.
    void layoutCardsForShowdown(int type1, int num1, int type2, int num2);
    // The local seat: the cards face down at full size (they flip after).
    void layoutCardsFull(int type1, int num1, int type2, int num2);
    void flipCards();
    // Stops every running animation of the seat and its parts (card flips included).
    void stopAnimations();
    // Where card `which` rests, in the seat's space.
    engine::Vec2 getCardPlace(int which) const;

    // ---- markers, frame, gift ----
    void setWinFrameOpacity(int opacity);
    void hideWinFrame();
    engine::Sprite* getWinFrame() const { return winFrame_; }
    void showDealer(bool on);
    void showSmallBlind(bool on);
    void showBigBlind(bool on);
    engine::Sprite* getDealerMarker() const { return dealer_; }
    engine::Sprite* getSmallBlindMarker() const { return smallBlind_; }
    engine::Sprite* getBigBlindMarker() const { return bigBlind_; }
    void showGift(bool on);
    // The picture of the last gift received (shown by showGift).
    void setGiftPicture(const std::string& texture);
    bool isGiftShown() const;
    engine::Sprite* getGiftSprite() const { return gift_; }

    // ---- countdown ----
    // First ring fully opaque, the other two transparent, all full.
    void showCountDown();
    void hideCountDown();
    bool isCountDownShown() const;
    // The rings for a share p of the time left (1 full, 0 none).
    void showCountDownPercent(float p);
    engine::ProgressTimer* getRing(int i) const;

    // ---- grey level ----
    void setNodeGray(int level);
    int getNodeGray() const { return gray_; }

    // Everything of a hand: win frame, action label, countdown, both cards
    // hidden and untinted, stack, dealer and blind markers.
    void clearHandDisplay();
    // A seat left: hand display cleared, default avatar, "Joker", no gift.
    void clearAll();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    PlayerNode() = default;
    bool initSeat(int index, bool local, engine::Vec2 towardsCentre);

private:
    void placeCard(int which, float scale, engine::Vec2 at, float rotation);
    bool contains(engine::Touch* touch) const;

    int index_ = -1;
    bool local_ = false;
    engine::Vec2 towards_;
    std::function<void(int)> tap_;
    std::string name_;
    std::string avatar_;
    int gray_ = GRAY_NORMAL;
    PositionData position_;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* avatarImage_ = nullptr;
    DynamicImage* avatarView_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Label* action_ = nullptr;
    engine::Label* handChip_ = nullptr;
    PokerNode* cards_[2] = {nullptr, nullptr};
    ChipNode* roundChip_ = nullptr;
    engine::Sprite* winFrame_ = nullptr;
    engine::Sprite* dealer_ = nullptr;
    engine::Sprite* smallBlind_ = nullptr;
    engine::Sprite* bigBlind_ = nullptr;
    engine::Sprite* gift_ = nullptr;
    engine::Node* countDown_ = nullptr;
    engine::ProgressTimer* rings_[3] = {nullptr, nullptr, nullptr};
};
