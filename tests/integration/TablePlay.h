#pragma once
// What the end-to-end tests share at the table: which screen is up, an
// automatic player that presses the betting buttons through touches, the
// servers' fast options, and leaving with the money check.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/UIButton.h"
#include "engine/Scene.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/HallDialog.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "table/BetController.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace e2e {

inline bool onScreen(engine::Layer* layer) {
    return layer && layer->getParent() &&
           layer->getParent() == static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()) &&
           !GameLayerManager::getInstance()->onAnimation();
}
inline bool coverShown() { return onScreen(CoverManager::getInstance()->getCoverLayer()); }
// The lobby is on screen with the first sign-in's avatar and name dialogs
// dealt with: shown ones are closed, and it waits until none is queued.
inline bool lobbyShown() {
    if (!onScreen(HallManager::getInstance()->getHallLayer())) return false;
    HallAutoShowManager* autoShow = HallAutoShowManager::getInstance();
    bool pending = false;
    for (int id : {HallAutoShowManager::AVATAR, HallAutoShowManager::NAME}) {
        if (HallDialog* d = autoShow->getDialog(id); d && d->isShown()) {
            d->hide();
            pending = true;
        }
        pending = pending || autoShow->isQueued(id);
    }
    return !pending;
}
inline bool tableShown() { return onScreen(MainGameManager::getInstance()->getTableLayer()); }

inline bool shown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

inline bool offered(const UIButton* b) { return b && shown(b) && b->isEnabled(); }

// Checks when it may; calls a bet of at most a tenth of its chips; folds to
// anything bigger. It never raises, so it stays at the table for many hands.
inline bool autoPlay() {
    BetController* bets = BetController::getInstance();
    if (!bets->getBetGroup() || !shown(bets->getBetGroup())) return false;
    UIButton* press = nullptr;
    if (offered(bets->getCheckBtn())) {
        press = bets->getCheckBtn();
    } else if (offered(bets->getCallBtn())) {
        const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
        const int64_t stack = me ? me->getPlayerHandChip() : 0;
        press = bets->getChipToCall() * 10 <= stack ? bets->getCallBtn() : bets->getFoldBtn();
    } else if (offered(bets->getFoldBtn())) {
        press = bets->getFoldBtn();
    }
    if (!offered(press)) return false;
    ClientHarness::tap(press);
    return true;
}

inline devserver::TableServerOptions tableOptions() {
    devserver::TableServerOptions o;
    o.botsPerDesk = 3;
    o.botThinkMs = 0;
    o.botJoinDelayMs = 0;
    o.handPauseMs = 100;
    o.seed = 20240601;
    return o;
}

// Leaves for the lobby. The table server gives the stack back to the account,
// then the after-desk reload brings the account's money to the client.
inline void leaveAndExpectMoneyInStep(ClientHarness& h, int64_t uid, int64_t startMoney) {
    MainGameManager::getInstance()->exitMainGame();
    ASSERT_TRUE(h.stepUntil(lobbyShown)) << "back to the lobby";
    User* user = UserModel::getInstance()->getUser();
    devserver::AccountStore& store = h.servers().store();
    ASSERT_TRUE(h.stepUntil(
        [&] {
            return store.money(uid) == startMoney + store.netOfHands(uid) && user->getUserMoney() == store.money(uid);
        },
        60 * 60))
        << "server money " << store.money(uid) << ", start + net " << startMoney + store.netOfHands(uid)
        << ", client money " << user->getUserMoney();
}

}  // namespace e2e
