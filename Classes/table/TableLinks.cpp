/*
 * Passes the default slide and the joining calls straight to the GameLayerManager and GameModel
 * singletons, so the private-join flag lives in GameModel and a subclass that overrides these
 * calls bypasses both.
 */
#include "table/TableLinks.h"

#include "app/GameLayerManager.h"
#include "table/GameModel.h"

void TableLinks::slideToLayer(GameLayerSwitchObserver* from, GameLayerSwitchObserver* to, int animationType) {
    GameLayerManager::getInstance()->slideToLayer(from, to, animationType);
}

void TableLinks::joinDesk(int32_t deskType, int64_t buyIn) { GameModel::getInstance()->joinDesk(deskType, buyIn); }
void TableLinks::addJoinDeskRequest() { GameModel::getInstance()->addJoinDeskRequest(); }
bool TableLinks::isPrivateJoin() const { return GameModel::getInstance()->getJoinPrivateFlag(); }
void TableLinks::setPrivateJoin(bool on) { GameModel::getInstance()->setJoinPrivateFlag(on); }
