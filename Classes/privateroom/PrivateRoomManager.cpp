/*
 * Runs the private-room screen as one long-lived object, while the layer it shows comes and goes.
 * getLayer() builds the layer on demand and starts a fresh load of the rooms; update() then lets
 * the layer redraw what has changed, until one of the ways out unschedules it. Joining and
 * creating share joining_, which blocks a second request until joinEnded(), privateInit() or
 * cleanLayer() resets it. Load results may come when there is no layer, so they are dropped after
 * a null check.
 */
#include "privateroom/PrivateRoomManager.h"

#include <cstdio>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "engine/Log.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallManager.h"
#include "privateroom/PrivateRoomLayer.h"
#include "rewards/ShopManager.h"
#include "social/FriendModel.h"
#include "social/SocialManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"

namespace {

constexpr const char* kTag = "PRIVATE";
constexpr int32_t kBigBlinds[PrivateRoomManager::BB_COUNT] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

}  // namespace

PrivateRoomManager* PrivateRoomManager::getInstance() {
    static PrivateRoomManager* instance = engine::adoptRef(new PrivateRoomManager()).leak();
    return instance;
}

void PrivateRoomManager::slideToPrivate(GameLayerSwitchObserver* from, int type) {
    GameLayerManager::getInstance()->slideToLayer(from, this, type);
}

engine::Layer* PrivateRoomManager::getLayer() {
    if (!layer_) {
        layer_ = PrivateRoomLayer::create();
        // layer_ has to be set first, because privateInit() starts the loading display on it.
        privateInit();
    }
    return layer_.get();
}

void PrivateRoomManager::cleanLayer() {
    layer_ = nullptr;
    // Resetting the flag here keeps a join that never reported back from blocking the next screen.
    joining_ = false;
}

void PrivateRoomManager::privateInit() {
    scheduleUpdate();
    resume();
    joining_ = false;
    FriendModel::getInstance()->loadPrivateRoomList();
    SocialManager* social = SocialManager::getInstance();
    social->clearPrivateRoomList();
    // Marks the invite list as changed, so that a newly built creation dialog fills its friend
    // rows even if no friend has changed since the last screen.
    social->setInviteListUpdated(true);
    if (layer_) layer_->startLoading(tipText());
}

void PrivateRoomManager::update(float) {
    if (!layer_) return;
    layer_->updateCreateSetting();
    layer_->updateRoomList();
}

// Each way out calls this before it switches screens; privateInit() schedules the updates again.
void PrivateRoomManager::leavePrivate() { unscheduleUpdate(); }

void PrivateRoomManager::privateToHall() {
    leavePrivate();
    HallManager::getInstance()->slideToHall(this, LayerSwitchData::SLIDE_BACK);
}

void PrivateRoomManager::privateToMain() {
    leavePrivate();
    MainGameManager::getInstance()->startMainGame(this);
}

void PrivateRoomManager::privateToShop() {
    leavePrivate();
    ShopManager::getInstance()->slideToShop(this, LayerSwitchData::SLIDE_FORWARD);
}

void PrivateRoomManager::loadPrivateRoomSuccess() {
    if (layer_) layer_->stopLoading(false);
}

void PrivateRoomManager::loadPrivateRoomFailed() {
    if (layer_) layer_->stopLoading(true);
}

void PrivateRoomManager::showCreateSetting() {
    if (layer_) layer_->showCreateSetting(DEFAULT_BB_INDEX);
}

void PrivateRoomManager::showPasswordInput(int64_t userId) {
    // Kept because joinCurFriend() receives only the password and has to know whose room it is
    // for.
    chosenUserId_ = userId;
    if (layer_) layer_->showPasswordInput();
}

void PrivateRoomManager::joinCurFriend(const std::string& password) { joinDesk(chosenUserId_, password); }

// Whole-number half, used as the buy-in: 5001 chips give 2500, while 1 chip or no user gives 0,
// which joinDesk() and createDesk() treat as too little money.
int64_t PrivateRoomManager::halfMoney() const {
    const User* user = UserModel::getInstance()->getUser();
    return user ? user->getUserMoney() / 2 : 0;
}

void PrivateRoomManager::joinDesk(int64_t userId, const std::string& password) {
    // One join at a time: a double tap or a second matching room must not
    // start a second connection while the first is on its way.
    if (joining_) {
        ENGINE_LOG_INFO(kTag, "a join is already running");
        return;
    }
    // Acts on the first room of that friend and returns; without a match the loop runs out and
    // joining_ stays false.
    for (const PrivateRoomData* room : SocialManager::getInstance()->getPrivateRoomList()) {
        if (room->getUserID() != userId) continue;
        const int64_t half = halfMoney();
        if (half <= 0) {
            showMoneyNotEnough();
            return;
        }
        // The port range is checked before the cast to uint16_t, where 65536 would wrap to 0.
        if (room->getPort() <= 0 || room->getPort() > 65535 || room->getHost().empty()) {
            ENGINE_LOG_WARN(kTag, "room of %lld has no usable address", static_cast<long long>(userId));
            return;
        }
        // Set only after the checks have passed, since the early returns above would otherwise
        // leave joins and creations blocked.
        joining_ = true;
        if (layer_) layer_->showLoading();
        ENGINE_LOG_INFO(kTag, "joining room %d", room->getDeskID());
        GameModel::getInstance()->joinPrivateDesk(room->getHost(), static_cast<uint16_t>(room->getPort()),
                                                  room->getDeskID(), half, password);
        return;
    }
}

// Index 4 gives 500; an index outside 0 to 9 gives 0 instead of reading past the table.
int32_t PrivateRoomManager::getCreateRoomBB(int index) const {
    return index >= 0 && index < BB_COUNT ? kBigBlinds[index] : 0;
}

void PrivateRoomManager::createDesk(int index, const std::string& password, const std::vector<int64_t>& invited) {
    if (index < 0 || index >= BB_COUNT || joining_) return;
    // The limit is in characters: six three-byte characters are 18 bytes and still pass.
    if (countChars(password) > static_cast<size_t>(PASSWORD_MAX_CHARS)) {
        ENGINE_LOG_WARN(kTag, "room password longer than %d characters refused", PASSWORD_MAX_CHARS);
        return;
    }
    const int64_t half = halfMoney();
    if (half <= 0) {
        showMoneyNotEnough();
        return;
    }
    joining_ = true;
    if (layer_) layer_->showLoading();
    ENGINE_LOG_INFO(kTag, "creating a room, big blind %d, %zu invited", kBigBlinds[index], invited.size());
    GameModel::getInstance()->createPrivateDesk(kBigBlinds[index], password, false, half, invited);
}

void PrivateRoomManager::showMoneyNotEnough() {
    if (!layer_) return;
    layer_->getNotification()->setStyleMoneyNotEnough([this] { privateToShop(); });
    layer_->getNotification()->show();
}

bool PrivateRoomManager::notidicationLoadingVisible() const {
    return layer_ && layer_->isNotificationLoadingVisible();
}

size_t PrivateRoomManager::countChars(const std::string& text) {
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so C3 A9, one accented letter,
    // counts as 1. Whether the text is valid UTF-8 is not checked.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string PrivateRoomManager::shortestPercent(float cut) {
    // The float's own value (0.025f is 0.0250000004), times 100, printed with
    // the fewest decimals that read back as the same float.
    const float percent = cut * 100.0f;
    char buf[32];
    // A cut of 0.025 makes percent 2.5: without decimals the text reads back as a whole number and
    // fails, with one it is "2.5" and the loop stops. If nothing matches, buf keeps the text with
    // nine decimals.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(percent));
        float back = 0;
        if (std::sscanf(buf, "%f", &back) == 1 && back == percent) break;
    }
    return buf;
}

std::string PrivateRoomManager::tipText() {
    const DeskConfig* config = DeskConfigManager::getInstance()->getDeskConfig(DESK_TYPE);
    if (!config) return {};
    // The text is a printf format: its "%%" is one percent sign.
    std::string text =
        RUtils::fill(RUtils::getInstance()->getString(R::string::winner_tip_rate), shortestPercent(config->getCut()));
    // Removes one sign of each pair and goes on behind the one that stays, so four signs become
    // two. Searching again from the same place would shrink them to one.
    for (size_t at = text.find("%%"); at != std::string::npos; at = text.find("%%", at + 1)) text.erase(at, 1);
    return text;
}
