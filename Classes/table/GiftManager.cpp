/*
 * Flies gift pictures from seat to seat. Every flight starts in sendToSinglePlayer, which
 * sendToWholeTable calls once per occupied place; flights_ holds each picture until its landing
 * callback or stopFlights lets it go.
 */
#include "table/GiftManager.h"

#include <algorithm>
#include <cmath>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Sprite.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"
#include "table/TablePictures.h"

namespace {
constexpr int kFlightZ = 25;
constexpr float kGiftSize = 40;
}  // namespace

GiftManager* GiftManager::getInstance() {
    // The reference is leaked on purpose, so the instance outlives the landing callbacks that
    // capture this.
    static GiftManager* instance = engine::adoptRef(new GiftManager()).leak();
    return instance;
}

engine::Vec2 GiftManager::giftPoint(int index) {
    const engine::Vec2 seat = PlayerManager::getSeatPosition(index);
    return engine::Vec2(seat.x + PlayerNode::SEAT_WIDTH / 2 - 6, seat.y + PlayerNode::SEAT_HEIGHT / 2 - 8);
}

void GiftManager::sendToSinglePlayer(engine::Node* layer, int from, int to, int giftId) {
    // Places run from 0 to 8; a bad place, a missing layer or a gift to oneself is ignored.
    if (!layer || from < 0 || from > 8 || to < 0 || to > 8 || from == to) return;
    const std::string picture = table_pictures::giftPictureOf(giftId);
    PlayerNode* receiver = PlayerManager::getInstance()->getPlayerNode(to);
    if (receiver) receiver->setGiftPicture(picture);

    auto flying = engine::Sprite::create(picture, engine::Size(kGiftSize, kGiftSize));
    flying->setContentSize(engine::Size(kGiftSize, kGiftSize));
    const engine::Vec2 start = giftPoint(from);
    const engine::Vec2 end = giftPoint(to);
    flying->setPosition(start);
    layer->addChild(flying, kFlightZ);
    engine::Node* raw = flying.get();
    flights_.push_back(flying);
    // Speed is constant, so time follows distance: 300 across and 400 up is 500 units, or 0.5 s.
    const float distance = std::hypot(end.x - start.x, end.y - start.y);
    flying->runAction(engine::Sequence::create(
        engine::MoveTo::create(distance / SPEED_PER_SECOND, end), engine::CallFunc::create([this, raw, to] {
            // The seat is looked up again on landing, as it may have gone during the flight.
            if (PlayerNode* seat = PlayerManager::getInstance()->getPlayerNode(to)) seat->showGift(true);
            raw->removeFromParent();
            // Erased last: flights_ keeps the picture alive while raw is still in use.
            flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                          [raw](const engine::RefPtr<engine::Node>& n) { return n.get() == raw; }),
                           flights_.end());
        })));
}

void GiftManager::sendToWholeTable(engine::Node* layer, int from, int giftId) {
    PlayerManager* players = PlayerManager::getInstance();
    for (int i = 0; i < 9; ++i) {
        const Player* p = players->getPlayerData(i);
        if (i != from && p != nullptr && p->getPlayerInDesk()) sendToSinglePlayer(layer, from, i, giftId);
    }
}

void GiftManager::stopFlights() {
    for (auto& f : flights_) {
        // Stopping the actions first keeps the landing callback from running, which would erase
        // from flights_ during this loop.
        f->stopAllActions();
        f->removeFromParent();
    }
    flights_.clear();
}
