/*
 * Builds and animates the festival's three sprites on the table layer. initCollect creates them
 * hidden, setBagVisible shows the bag, showItem plays one drop that ends with the shine, and quit
 * takes them all down. Calls made while no sprites exist do nothing.
 */
#include "table/MissionCollectManager.h"

#include "account/ConfigModel.h"
#include "common/TextureConstants.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Sprite.h"
#include "table/TablePictures.h"

namespace {

namespace tex = TextureConstants::single_imgs::chat_gifts;

// The item lies one step above the bag and its shine, so it stays in front while flying in.
constexpr int kBagZ = 28;
constexpr int kItemZ = 29;
// Below the back button, clear of the top-left seat.
const engine::Vec2 kBagPosition(34, 404);
const engine::Vec2 kItemPosition(400, 250);
constexpr float kBagSize = 44;
constexpr float kItemSize = 52;

}  // namespace

MissionCollectManager* MissionCollectManager::getInstance() {
    static MissionCollectManager instance;
    return &instance;
}

void MissionCollectManager::initCollect(engine::Node* layer) {
    // Old sprites are removed before the null check, so setting up twice leaves no duplicates, and
    // a null layer simply clears the festival.
    quit();
    if (!layer) return;
    bagAt_ = kBagPosition;
    itemAt_ = kItemPosition;
    // The shine is 1.8 times the bag, 79.2 points against 44, and has the same centre, so it
    // sticks out around the bag.
    shine_ = engine::Sprite::create(tex::FESTIVAL_SHINE, engine::Size(kBagSize * 1.8f, kBagSize * 1.8f));
    shine_->setContentSize(engine::Size(kBagSize * 1.8f, kBagSize * 1.8f));
    shine_->setPosition(bagAt_);
    shine_->setVisible(false);
    layer->addChild(shine_, kBagZ);
    bag_ = engine::Sprite::create(tex::FESTIVAL_BAG, engine::Size(kBagSize, kBagSize));
    bag_->setContentSize(engine::Size(kBagSize, kBagSize));
    bag_->setPosition(bagAt_);
    bag_->setVisible(false);
    layer->addChild(bag_, kBagZ);
    item_ = engine::Sprite::create(table_pictures::itemPicture(""), engine::Size(kItemSize, kItemSize));
    item_->setContentSize(engine::Size(kItemSize, kItemSize));
    item_->setPosition(itemAt_);
    item_->setVisible(false);
    layer->addChild(item_, kItemZ);
}

// Before initCollect the wish is lost, not stored, and the bag starts hidden. It therefore has to
// be shown after setup.
void MissionCollectManager::setBagVisible(bool visible) {
    if (bag_) bag_->setVisible(visible);
}

void MissionCollectManager::showItem(int32_t itemId) {
    if (!item_) return;
    const auto config = ConfigModel::getInstance()->getCollectConfig(itemId);
    // An unknown item id still plays, with the picture itemPicture gives for an empty icon name.
    item_->setTexture(table_pictures::itemPicture(config ? config->getIcon() : std::string()));
    item_->setContentSize(engine::Size(kItemSize, kItemSize));
    // Cuts off a drop still in flight, including its final callback, and the lines below restore
    // the start state. Without this, the old and new moves would run together.
    item_->stopAllActions();
    item_->setPosition(itemAt_);
    item_->setOpacity(0);
    item_->setVisible(true);
    engine::Sprite* shine = shine_.get();
    // The item rises from y 250 to 270, waits, then flies to (34, 404) and hides after 1.1
    // seconds. The callback comes last, so the shine starts on arrival. It holds a plain pointer
    // to the shine, which is why quit must stop the item's actions when it releases the sprites.
    item_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(FADE_IN_SECONDS),
                              engine::MoveBy::create(FADE_IN_SECONDS, engine::Vec2(0, RISE))),
        engine::DelayTime::create(WAIT_SECONDS), engine::MoveTo::create(FLY_SECONDS, bagAt_), engine::Hide::create(),
        engine::CallFunc::create([shine] {
            shine->stopAllActions();
            shine->setOpacity(0);
            shine->setVisible(true);
            shine->runAction(engine::Sequence::create(engine::FadeIn::create(SHINE_SECONDS / 2),
                                                      engine::FadeOut::create(SHINE_SECONDS / 2),
                                                      engine::Hide::create()));
        })));
}

// Safe to repeat, as null pointers are skipped. Actions are stopped before the reference is
// dropped.
void MissionCollectManager::quit() {
    for (auto* node : {&bag_, &shine_, &item_}) {
        if (!*node) continue;
        (*node)->stopAllActions();
        (*node)->removeFromParent();
        *node = nullptr;
    }
}
