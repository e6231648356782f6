/*
 * Fills the function slots of the lobby, table, account and game model code with calls into the
 * championship singleton and the sit-and-go dialogs. The lambdas look up the championship, hall
 * and user objects when they are called, so a rebuilt lobby layer is picked up without wiring
 * again. A sit-and-go goes from the chooser through joinSNG to the join request, and its result
 * comes back through a lobby slot or a table slot.
 */
#include "tournaments/TournamentWiring.h"

#include "account/AccountLinks.h"
#include "account/UserModel.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "net/table/ModelBridge.h"
#include "table/GameModel.h"
#include "table/MainGameLayer.h"
#include "tournaments/ChampionshipManager.h"
#include "tournaments/SNGDialogs.h"

namespace tournament_wiring {

namespace {
constexpr int kHallDialogZ = 20;
constexpr int kTableDialogZ = 40;

ChampionshipManager* tour() { return ChampionshipManager::getInstance(); }

// The lobby's join of sit-and-go level `index`.
void joinSNG(int index) {
    HallManager* hall = HallManager::getInstance();
    const int32_t type = HallManager::FIRST_SNG_TYPE + index;
    const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(type);
    // An index with no desk configuration leaves here, before a cost is stored, a request made or
    // the loading veil shown.
    if (!c) return;
    // A buy-in of 1000 with a fee of 100 gives 1100, and the same sum goes to the hall and to the
    // join request.
    const int64_t cost = c->getMinBuyIn() + c->getFee();
    hall->setSNGCost(cost);
    GameModel::getInstance()->joinDesk(type, cost);
    hall->showLoading();
    if (SNGBuyinDialog* d = SNGBuyinDialog::of(hall->getHallLayer())) d->hide();
}
}  // namespace

void wire() {
    HallLinks& h = HallLinks::get();
    h.slideToChampionship = [](GameLayerSwitchObserver* from) { tour()->slideToChampionship(from, 1); };
    h.showChampionshipBtn = [] { return tour()->getShowChampionshipBtn(); };
    h.championshipStart = [] { return int64_t{tour()->getChampionshipStartT()}; };
    h.championshipEnd = [] { return int64_t{tour()->getChampionshipEndT()}; };
    h.showSNGBuyinDialog = [] {
        if (SNGBuyinDialog* d = SNGBuyinDialog::of(HallManager::getInstance()->getHallLayer())) {
            // The layer keeps one chooser, so initSNG runs at each opening to refresh it before it
            // appears.
            d->initSNG();
            d->show();
        }
    };
    h.joinSNG = joinSNG;
    h.showSNGResultDialog = [](int32_t rank, int32_t bonus) {
        if (SNGResDialog* d = SNGResDialog::of(HallManager::getInstance()->getHallLayer(), kHallDialogZ)) {
            d->initRes(rank, bonus);
            d->show();
        }
    };
    // At the table the dialog goes on the table's own layer, which the caller passes in, not on
    // the lobby's.
    MainGameLayer::links().showSNGResult = [](MainGameLayer* layer, int32_t rank, int32_t bonus) {
        if (SNGResDialog* d = SNGResDialog::of(layer, kTableDialogZ)) {
            d->initRes(rank, bonus);
            d->show();
        }
    };

    AccountLinks& a = AccountLinks::get();
    a.loadChampionshipCfg = [] { UserModel::getInstance()->loadChampionshipCfg(); };
    a.ticketTimeLeft = [](int64_t seconds) { tour()->ticketTimeFromBatch(seconds); };
    a.ticketCountLeft = [](int32_t count) { tour()->setTicketCountLeft(count); };
    a.resetChampionship = [] { tour()->reset(); };

    model_bridge::links().currentChampionshipId = [] { return tour()->getCurrentChampionshipId(); };

    GameModel::Links& g = GameModel::links();
    g.ticketBought = [](int32_t code, const JSONNode& reply) { tour()->ticketBought(code, reply); };
    g.buyTicketFail = [](int32_t code) { tour()->buyTicketFail(code); };
}

}  // namespace tournament_wiring
