#pragma once
// A plain lobby screen until the real lobby exists: the player's name and
// chips, and a play-now button that sits the player at a desk the server
// picks (GameModel::joinDesk with desk type 0). It slides the table in on
// "maingame_start" and shows the network notice when joining fails.
// Game thread only.
#include <cstdint>

#include "app/AbstractLayer.h"
#include "app/GameLayerSwitchObserver.h"

namespace engine {
class Label;
}
class UIButton;

class PlaceholderLobbyLayer : public AbstractLayer {
public:
    static engine::RefPtr<PlaceholderLobbyLayer> create();
    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void playNowPressed();
    // Name and chips from the user record.
    void refresh();

    UIButton* getPlayNowButton() const { return playNow_; }
    engine::Label* getMoneyLabel() const { return money_; }

protected:
    PlaceholderLobbyLayer() = default;

private:
    engine::Label* name_ = nullptr;
    engine::Label* money_ = nullptr;
    UIButton* playNow_ = nullptr;
};

class PlaceholderLobby : public GameLayerSwitchObserver {
public:
    static PlaceholderLobby* getInstance();

    engine::Layer* getLayer() override;
    void cleanLayer() override;
    PlaceholderLobbyLayer* getLobbyLayer() const { return layer_.get(); }

    // The buy-in of play now: all the chips up to the smallest stake's
    // maximum; 0 when the chips do not reach its minimum.
    static int64_t quickSeatBuyIn();
    // Play now: joins with the quick-seat buy-in; false when the chips are short.
    bool playNow();
    void hallToMain();

private:
    PlaceholderLobby() = default;
    engine::RefPtr<PlaceholderLobbyLayer> layer_;
};
