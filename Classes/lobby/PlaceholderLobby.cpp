/*
 * Runs a simple lobby screen and its way to the table. PlaceholderLobby owns the layer and works
 * out the buy-in; the layer shows name and chips and passes the button press on. A press asks
 * GameModel for a desk, and the answer returns as a notification: the start message leads to
 * hallToMain(), a failure to the network notice. The layer listens only between onEnter() and
 * onExit().
 */
#include "lobby/PlaceholderLobby.h"

#include <string>

#include "account/AccountLinks.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/Screen.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "lobby/DeskConfigManager.h"
#include "table/GameModel.h"

namespace {

constexpr const char* kTag = "LOBBY";
// The smallest stake: normal speed, nine seats, level 1.
constexpr int32_t kSmallestStake = 10001;

}  // namespace

engine::RefPtr<PlaceholderLobbyLayer> PlaceholderLobbyLayer::create() {
    auto layer = engine::adoptRef(new PlaceholderLobbyLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

void PlaceholderLobbyLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto background = engine::Sprite::create("hall_bg", engine::Size(Screen::DESIGN_WIDTH, Screen::DESIGN_HEIGHT));
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);
    auto name = engine::Label::create("", "sans", 24);
    name->setPosition(win.width / 2, win.height * 0.7f);
    name_ = name.get();
    addChild(name, 1);
    auto money = engine::Label::create("", "sans", 22);
    money->setPosition(win.width / 2, win.height * 0.6f);
    money_ = money.get();
    addChild(money, 1);
    auto play = UIButton::create("btn_play_now", "Play now", [this] { playNowPressed(); });
    play->setPosition(win.width / 2, win.height * 0.35f);
    playNow_ = play.get();
    addChild(play, 1);
    // Needs both labels in place, since refresh() writes to them without a check.
    refresh();
}

void PlaceholderLobbyLayer::onEnter() {
    AbstractLayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, [](engine::Ref*) { PlaceholderLobby::getInstance()->hallToMain(); },
                        Messages::MAINGAME_START);
    // Both failure messages end the same way: the loading sign raised by playNowPressed() goes,
    // then the notice appears.
    auto failed = [this](engine::Ref*) {
        hideLoading();
        showNetworkError();
    };
    centre->addObserver(this, failed, Messages::JOIN_DESK_FAIL);
    centre->addObserver(this, failed, Messages::MINA_CONNECT_ERROR);
    scheduleUpdate();
    // The user record may have changed while the layer was off screen and update() was not
    // running.
    refresh();
}

// Polls each frame but rewrites the labels only when the user record reports a change of chips.
void PlaceholderLobbyLayer::update(float) {
    User* user = UserModel::getInstance()->getUser();
    if (user && user->userMoneyUpdated()) refresh();
}

// Undoes onEnter() step by step. An observer left behind could call into a layer that is gone, as
// the failure callback holds this.
void PlaceholderLobbyLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, Messages::MAINGAME_START);
    centre->removeObserver(this, Messages::JOIN_DESK_FAIL);
    centre->removeObserver(this, Messages::MINA_CONNECT_ERROR);
    unscheduleUpdate();
    AbstractLayer::onExit();
}

void PlaceholderLobbyLayer::refresh() {
    const User* user = UserModel::getInstance()->getUser();
    name_->setString(user ? user->getUserName() : "");
    money_->setString(user ? std::to_string(user->getUserMoney()) : "");
}

// The loading sign appears only if a join request really went out; otherwise no answer would come
// to remove it.
void PlaceholderLobbyLayer::playNowPressed() {
    if (PlaceholderLobby::getInstance()->playNow())
        showLoading();
    else
        showNetworkError();
}

PlaceholderLobby* PlaceholderLobby::getInstance() {
    static PlaceholderLobby instance;
    return &instance;
}

// Makes the layer on first request, and again after cleanLayer() has dropped it.
engine::Layer* PlaceholderLobby::getLayer() {
    if (!layer_) layer_ = PlaceholderLobbyLayer::create();
    return layer_.get();
}

void PlaceholderLobby::cleanLayer() { layer_ = nullptr; }

// With a minimum of 200 and a maximum of 2000, 5000 chips give 2000, 1200 give 1200 and 150 give
// 0. A maximum of 0 or less sets no upper limit. A missing user or stake also gives 0.
int64_t PlaceholderLobby::quickSeatBuyIn() {
    const User* user = UserModel::getInstance()->getUser();
    const DeskConfig* stake = DeskConfigManager::getInstance()->getDeskConfig(kSmallestStake);
    if (!user || !stake) return 0;
    const int64_t money = user->getUserMoney();
    if (money < stake->getMinBuyIn()) return 0;
    if (stake->getMaxBuyIn() > 0 && money > stake->getMaxBuyIn()) return stake->getMaxBuyIn();
    return money;
}

bool PlaceholderLobby::playNow() {
    const int64_t buyIn = quickSeatBuyIn();
    if (buyIn <= 0) {
        ENGINE_LOG_INFO(kTag, "not enough chips for the smallest stake");
        return false;
    }
    GameModel::getInstance()->joinDesk(0, buyIn);
    return true;
}

// The table screen is reached through a link set elsewhere; while none is set, the lobby stays and
// a warning is logged.
void PlaceholderLobby::hallToMain() {
    const AccountLinks& links = AccountLinks::get();
    if (links.startMainGame)
        links.startMainGame(this);
    else
        ENGINE_LOG_WARN(kTag, "no table screen is wired");
}
