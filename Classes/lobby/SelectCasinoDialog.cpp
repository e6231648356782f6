/*
 * Builds the panel of six casino pictures and keeps it in step with the desk configurations and
 * the player's chips. One index ties everything together: the row in kCasinos, the slot in
 * casinos_, the offset from HallManager::SMALLEST_STAKE and the number handed to the buy-in dialog
 * are the same i. create() leaves the labels and the enabled states alone; initDesks() and
 * updateDesksEnable() set them from the data of the moment and have to be called again when that
 * data changes.
 */
#include "lobby/SelectCasinoDialog.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/SoundConstants.h"
#include "app/RUtils.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "lobby/CasinoItem.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallManager.h"

namespace {
namespace hall = TextureConstants::single_imgs::hall;
constexpr engine::Size kPanel(600, 430);
constexpr float kColumnGap = 180;
constexpr float kTopRowY = 295;
constexpr float kBottomRowY = 105;

struct Casino {
    const char* picture;
    int name;
};
// The order decides the stake: moving a row ties that picture and name to another desk type.
constexpr Casino kCasinos[SelectCasinoDialog::CASINO_COUNT] = {
    {hall::DESK_01, R::string::casino_sun_city},    {hall::DESK_02, R::string::casino_monte_carlo},
    {hall::DESK_03, R::string::casino_atlantic_city}, {hall::DESK_04, R::string::casino_macau},
    {hall::DESK_05, R::string::casino_las_vegas},   {hall::DESK_06, R::string::casino_haisis},
};
}  // namespace

engine::RefPtr<SelectCasinoDialog> SelectCasinoDialog::create() {
    auto dialog = engine::adoptRef(new SelectCasinoDialog());
    if (!dialog->initCasinos()) return nullptr;
    return dialog;
}

bool SelectCasinoDialog::initCasinos() {
    if (!initDialog(kPanel, Motion::Drop)) return false;
    for (int i = 0; i < CASINO_COUNT; ++i) {
        auto item = CasinoItem::createCasinoItem(kCasinos[i].picture, RUtils::getInstance()->getString(kCasinos[i].name),
                                                 [this](CasinoItem* touched) { casinoItemCallback(touched); });
        const int column = i % 3;
        // Columns 0, 1 and 2 land at x = 120, 300 and 480; i = 4 is column 1 of the lower row, so
        // (300, 105).
        item->setPosition(kPanel.width / 2 + (column - 1) * kColumnGap, i < 3 ? kTopRowY : kBottomRowY);
        // A raw pointer: the panel's child list is what keeps the item alive.
        casinos_[i] = item.get();
        getPanel()->addChild(item, 1);
    }
    return true;
}

CasinoItem* SelectCasinoDialog::getCasino(int index) const {
    return index >= 0 && index < CASINO_COUNT ? casinos_[index] : nullptr;
}

void SelectCasinoDialog::initDesks() {
    DeskConfigManager* desks = DeskConfigManager::getInstance();
    for (int i = 0; i < CASINO_COUNT; ++i) {
        if (const DeskConfig* c = desks->getDeskConfig(HallManager::SMALLEST_STAKE + i))
            casinos_[i]->setChipNum(c->getMinBuyIn());
        else
            casinos_[i]->clearChipNum();
    }
}

void SelectCasinoDialog::updateDesksEnable() {
    const User* user = UserModel::getInstance()->getUser();
    // No user counts as 0 chips, which disables a configured casino whose minimum is above 0.
    // Chips equal to the minimum are enough.
    const int64_t chips = user ? user->getUserMoney() : 0;
    DeskConfigManager* desks = DeskConfigManager::getInstance();
    for (int i = 0; i < CASINO_COUNT; ++i) {
        // Without a configuration there is nothing to compare: it keeps its state.
        if (const DeskConfig* c = desks->getDeskConfig(HallManager::SMALLEST_STAKE + i))
            casinos_[i]->setEnabled(chips >= c->getMinBuyIn());
    }
}

void SelectCasinoDialog::casinoItemCallback(CasinoItem* item) {
    for (int i = 0; i < CASINO_COUNT; ++i) {
        // The index is found by pointer, so an item that is not in casinos_ makes no sound and
        // opens nothing.
        if (casinos_[i] != item) continue;
        AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
        HallManager::getInstance()->showBuyInDialog(i);
        return;
    }
}

void SelectCasinoDialog::onBackKey() {
    HallManager* hall = HallManager::getInstance();
    if (hall->getIsBuyinDialogVisible() || hall->hallNotificationDialogVisible()) return;
    hide();
}
