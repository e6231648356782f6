/*
 * Builds the store's fixed contact line once and its purchase buttons anew at each refreshItems().
 * The packs come from LotteryManager, and a purchase goes back to it by index, so a button stands
 * for a place in the list and not for a copy of the pack. The dialog opens without buttons unless
 * refreshItems() has run, which LotteryDialog does before showing it.
 */
#include "minigames/lottery/LotteryStoreDialog.h"

#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "minigames/TouchGroup.h"
#include "minigames/lottery/LotteryManager.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs::lottery;
constexpr float kItemWidth = 130;
}  // namespace

engine::RefPtr<LotteryStoreDialog> LotteryStoreDialog::create() {
    auto dialog = engine::adoptRef(new LotteryStoreDialog());
    if (!dialog->initStore()) return nullptr;
    return dialog;
}

bool LotteryStoreDialog::initStore() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    RUtils* r = RUtils::getInstance();
    auto line = engine::Label::create(r->getString(R::string::contact_if_problem), "", 18);
    line->setPosition(PANEL_SIZE.width / 2 - 60, 40);
    getPanel()->addChild(line, 1);
    auto contact = table_buttons::make(TextureConstants::single_imgs::buttons::BTN_BACK, r->getString(R::string::send_email),
                                       150, 16, [r] {
                                           // The texts are looked up at the touch, not when the
                                           // store is built.
                                           OSUtils::contactus("", r->getString(R::string::system_problem),
                                                              r->getString(R::string::send_email), "");
                                       });
    // Shifted by half the line's width, so a longer translation pushes the button to the right: a
    // width of 200 gives x = 440.
    contact->setPosition(PANEL_SIZE.width / 2 + line->getContentSize().width / 2 + 30, 40);
    contact_ = contact.get();
    getPanel()->addChild(contact, 1);
    return true;
}

void LotteryStoreDialog::refreshItems() {
    // The nodes leave the panel first. buttons_ points at children of these nodes, so both lists
    // must be emptied with them.
    for (engine::Node* n : itemNodes_) n->removeFromParent();
    itemNodes_.clear();
    buttons_.clear();
    const auto& items = LotteryManager::getInstance()->getLotteryItemData();
    // The panel is 620 wide and an item takes 130, so four fit (520) and further packs are not
    // shown.
    const size_t count = std::min<size_t>(items.size(), 4);
    // The centre of the first item, chosen so that the row is centred: four items stand at x =
    // 115, 245, 375 and 505, a single one at 310.
    const float left = PANEL_SIZE.width / 2 - kItemWidth * static_cast<float>(count) / 2 + kItemWidth / 2;
    for (size_t i = 0; i < count; ++i) {
        const LotteryItemData& item = *items[i];
        auto node = TouchGroup::create();
        node->setPosition(left + kItemWidth * static_cast<float>(i), 200);
        // Three pictures serve four places: items 0 to 3 use 1, 2, 3 and 3.
        auto coin = engine::Sprite::create(std::string(tex::COIN_PREFIX) + std::to_string(std::min<size_t>(i, 2) + 1) + ".png",
                                           engine::Size(56, 56));
        coin->setPosition(0, 50);
        node->addChild(coin);
        auto coins = engine::Label::create(std::to_string(item.getCoinNum()), "", 22);
        coins->setPosition(0, 6);
        node->addChild(coins);
        if (item.getExtraNum() > 0) {
            auto extra = engine::Label::create("+" + std::to_string(item.getExtraNum()), "", 16);
            extra->setColor(engine::Color3B(255, 220, 90));
            extra->setPosition(0, -18);
            node->addChild(extra);
        }
        // Captured by value, because the reference to the pack may be dead by the time of the
        // touch if the packs were replaced.
        const int index = static_cast<int>(i);
        auto buy = table_buttons::make(tex::PURCHASE_BTN, PokerUtil::getPriceStr(item.getPrice()), 110, 18,
                                       [index] { LotteryManager::getInstance()->buyItem(index); });
        buy->setPosition(0, -56);
        // Filled in the order of the packs, so getPurchaseBtn(i) is the button that buys pack i.
        buttons_.push_back(buy.get());
        node->addChild(buy);
        itemNodes_.push_back(node.get());
        getPanel()->addChild(node, 1);
    }
}
