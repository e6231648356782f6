/*
 * Plays one tap at a time: a call to step() looks for the table, then the lobby, then the cover,
 * and acts on the first one on screen. A tap goes in as a touch began and ended at one point, and
 * cooldown_ then makes the following calls only count down while the screen reacts. At the table
 * it picks one betting button, check before call before fold.
 */
#include "AutoSeat.h"

#include <cstdio>

#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "app/GameLayerManager.h"
#include "app/UIButton.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "table/BetController.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace app {

namespace {

bool onScreen(engine::Layer* layer) {
    return layer && layer->getParent() &&
           layer->getParent() == static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()) &&
           !GameLayerManager::getInstance()->onAnimation();
}

// A null node passes, since the loop never runs, so callers test for null first.
bool shown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool offered(const UIButton* b) { return b && shown(b) && b->isEnabled(); }

void tapAt(engine::Vec2 at) {
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(1, at);
    director->injectTouchEnded(1, at);
}

}  // namespace

void AutoSeat::step() {
    // With cooldown_ at 30, the next 30 calls do nothing else and the 31st acts.
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (onScreen(MainGameManager::getInstance()->getTableLayer())) {
        if (!seated_) std::printf("velmoria-poker: auto-seat: at the table\n"), std::fflush(stdout);
        seated_ = true;
        BetController* bets = BetController::getInstance();
        if (!bets->getBetGroup() || !shown(bets->getBetGroup())) return;
        UIButton* press = nullptr;
        if (offered(bets->getCheckBtn())) {
            press = bets->getCheckBtn();
        } else if (offered(bets->getCallBtn())) {
            const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
            const int64_t stack = me ? me->getPlayerHandChip() : 0;
            // Calls up to a tenth of the stack: with 2000 chips, 200 is called and 201 folds.
            // Without player data the stack is 0, so any positive amount folds.
            press = bets->getChipToCall() * 10 <= stack ? bets->getCallBtn() : bets->getFoldBtn();
        } else if (offered(bets->getFoldBtn())) {
            press = bets->getFoldBtn();
        }
        // Tested again because the call branch may have picked the fold button without checking
        // it; this also catches null.
        if (!offered(press)) return;
        tapAt(press->convertToWorldSpaceAR(engine::Vec2(0, 0)));
        cooldown_ = 30;  // a player takes a moment
        return;
    }
    if (onScreen(HallManager::getInstance()->getHallLayer())) {
        const engine::Node* cell = HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0);
        if (cell == nullptr) return;
        const engine::Size size = cell->getContentSize();
        tapAt(cell->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        cooldown_ = 120;
        return;
    }
    if (onScreen(CoverManager::getInstance()->getCoverLayer())) {
        if (auto* guest = CoverManager::getInstance()->getCoverLayer()->getGuestButton()) {
            tapAt(guest->convertToWorldSpaceAR(engine::Vec2(0, 0)));
            cooldown_ = 120;
        }
    }
}

}  // namespace app
