/*
 * Turns the manager's list for the chosen tab into at most five rows of engine nodes and keeps
 * them current. Choosing a tab or finding its flag set leads to rebuild, which discards the old
 * rows and makes new ones; between rebuilds countDown updates the event rows. Taps send claims,
 * trades and shares out through HallManager and MissionModel, and the model's listener brings
 * claim and trade answers back here. The rows hold bare pointers to nodes owned by the list node,
 * so both have to be emptied together.
 */
#include "rewards/MissionDialog.h"

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "app/UILayer.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "rewards/MissionManager.h"
#include "rewards/MissionModel.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;
constexpr engine::Size kPanel(660, 420);
constexpr float kRowHeight = 62;
constexpr float kItemIcon = 24;
constexpr engine::Color3B kGold(255, 214, 79);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr engine::Color3B kGrey(190, 190, 190);
// Entry i is the caption for mission type i + 1, so the order has to follow the type constants in
// MissionManager.
const char* const kTabCaptions[MissionDialog::TABS] = {"รายวัน", "กิจกรรม", "ทั่วไป", "เชิญเพื่อน", "เทศกาล"};
constexpr const char* kClaim = "รับ";
constexpr const char* kExchange = "แลก";
constexpr const char* kShare = "แชร์";
constexpr const char* kDone = "สำเร็จแล้ว";
constexpr const char* kWaiting = "...";
constexpr const char* kCoins = " เหรียญ";

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }
int32_t serverTime() { return RequestController::getInstance()->getServerTime(); }

// Reward type 2 is written as a full number with comma separators and the coin word; other types
// use the short chip form.
std::string rewardText(const MissionData& m) {
    if (m.getRewardType() == 2) return PokerUtil::getScientificNotation(m.getMissionReward(), ",") + kCoins;
    return PokerUtil::getChipStr(m.getMissionReward());
}

}  // namespace

engine::RefPtr<MissionDialog> MissionDialog::create() {
    auto d = engine::adoptRef(new MissionDialog());
    // A failed setup gives a null pointer, so the caller has to check the result.
    if (!d->initMissions()) return nullptr;
    return d;
}

bool MissionDialog::initMissions() {
    if (!initDialog(kPanel, Motion::Drop)) return false;
    engine::Node* p = getPanel();
    for (int i = 0; i < TABS; ++i) {
        const int type = i + 1;
        // The callback copies type, because the loop variable is gone by the time of a tap.
        auto tab = table_buttons::make(tex::buttons::BTN_PREVIOUS, kTabCaptions[i], 104, 15, [this, type] {
            click();
            selectTab(type);
        });
        tab->setPosition(70 + i * 112.0f, kPanel.height - 36);
        tabs_[i] = tab.get();
        p->addChild(tab, 3);
    }
    auto list = UILayer::create();
    list->setNeedTouchChildren(true);
    list->setContentSize(engine::Size(kPanel.width - 40, MAX_ROWS * kRowHeight));
    list->setPosition(20, 24);
    list_ = list.get();
    p->addChild(list, 2);
    auto empty = engine::Label::create(RUtils::getInstance()->getString(R::string::no_missions_now), "", 17);
    empty->setColor(kGrey);
    empty->setPosition(kPanel.width / 2, kPanel.height / 2 - 20);
    empty_ = empty.get();
    p->addChild(empty, 2);

    // Plain assignment replaces earlier handlers, so answers go to the dialog created last.
    MissionModel::Listener& l = MissionModel::getInstance()->listener();
    l.rewardSuccess = [this](int type, int id) { claimAnswered(type, id, true); };
    l.rewardFailed = [this](int type, int id) { claimAnswered(type, id, false); };
    l.tradeFinished = [this](int) { tradeAnswered(); };
    return true;
}

// Showing builds the tab again in any case, since refreshIfMarked does nothing while the dialog is
// hidden.
void MissionDialog::initBeforeShow() { selectTab(tab_); }

// Types outside 1 to 5 leave the current tab as it is. Choosing the tab already open still
// rebuilds it.
void MissionDialog::selectTab(int type) {
    if (type < 1 || type > TABS) return;
    tab_ = type;
    for (int i = 0; i < TABS; ++i) {
        const bool on = i + 1 == type;
        tabs_[i]->setScale(tabs_[i]->getScale());
        if (engine::Label* title = tabs_[i]->getTitle()) title->setColor(on ? kGold : kWhite);
        tabs_[i]->setOpacity(on ? 255 : 170);
    }
    rebuild();
}

// Rounds down to whole minutes and treats negative input as 0. For 93784 s: 93784 / 86400 is 1
// day, the remaining 7384 s give 2 hours, and 93784 % 3600 = 184 s gives 3 minutes, so the text is
// "1d 2h 3m".
std::string MissionDialog::timeLeftText(int64_t s) {
    if (s < 0) s = 0;
    return std::to_string(s / 86400) + "d " + std::to_string(s % 86400 / 3600) + "h " + std::to_string(s % 3600 / 60) +
           "m";
}

void MissionDialog::rebuild() {
    MissionManager* missions = MissionManager::getInstance();
    // The flag is cleared first because countDown, at the end, may set it again when it removes an
    // expired mission. Clearing it last would lose that mark and leave a gap where the row was.
    missions->setMissionUpdate(tab_, false);
    list_->removeAllChildren();
    // The nodes were released with the list's children, so the pointers in the old rows must go
    // before anything reads them.
    rows_.clear();
    const auto& list = missions->getMissions(tab_);
    empty_->setVisible(list.empty());
    const float width = list_->getContentSize().width;
    // Missions past the fifth get no row until earlier ones leave the list.
    for (size_t i = 0; i < list.size() && i < MAX_ROWS; ++i) {
        const MissionData& m = *list[i];
        Row row;
        row.id = m.getMissionId();
        auto node = UILayer::create();
        node->setNeedTouchChildren(true);
        node->setContentSize(engine::Size(width, kRowHeight - 4));
        // The y axis points up, so the first mission gets the highest place: with 62 per row, row
        // 0 sits at 248 and row 4 at 0.
        node->setPosition(0, (MAX_ROWS - 1 - static_cast<float>(i)) * kRowHeight);
        row.node = node.get();
        list_->addChild(node, 1);

        const bool festival = tab_ == MissionManager::FESTIVAL;
        std::string description = m.getDescription();
        std::string detail;
        if (festival) {
            // An exchange comes without a description, so its reward takes that line. The detail
            // line stays empty, because addNeededItems draws at the same height.
            description = PokerUtil::getChipStr(m.getMissionReward());
        } else {
            detail = rewardText(m);
            if (m.getMissionState() == MissionManager::STATE_IN_PROGRESS)
                detail += "   " + std::to_string(m.getCurNum()) + "/" + std::to_string(m.getTotalNum());
        }
        auto desc = engine::Label::create(description, "", 16, engine::Size(330, 0), engine::TextHAlignment::Left);
        desc->setAnchorPoint(engine::Vec2(0, 0.5f));
        desc->setPosition(12, 40);
        row.description = desc.get();
        node->addChild(desc, 1);
        auto det = engine::Label::create(detail, "", 14, engine::Size(330, 0), engine::TextHAlignment::Left);
        det->setAnchorPoint(engine::Vec2(0, 0.5f));
        det->setColor(kGold);
        det->setPosition(12, 16);
        row.detail = det.get();
        node->addChild(det, 1);
        if (festival) addNeededItems(row, missions->getExchangeNeedItem(m.getMissionId()));

        const int id = m.getMissionId();
        const int type = tab_;
        if (festival) {
            auto b = table_buttons::make(tex::buttons::BTN_CONFIRM, kExchange, 90, 15, [id] {
                click();
                MissionModel::getInstance()->tradeItem(id);
            });
            // Decided once per build. addMyItem and reduceMyItem mark the festival tab, so the
            // button follows the bag through the next rebuild.
            b->setEnabled(missions->isExchangeEnough(id));
            b->setPosition(width - 56, 29);
            row.action = b.get();
            node->addChild(b, 2);
        } else if (m.getMissionState() == MissionManager::STATE_FINISHED) {
            // Made without a callback first, since the callback needs the button's own pointer. It
            // captures a bare pointer; a counted one would make the button keep itself alive.
            auto b = table_buttons::make(tex::buttons::BTN_CALL, kClaim, 90, 15, {});
            b->setCallback([type, id, button = b.get()] {
                click();
                // Disabled before the request goes out, so a second tap cannot claim again while
                // this button waits. claimAnswered enables it again on failure.
                button->setEnabled(false);
                button->getTitle()->setString(kWaiting);
                HallManager::getInstance()->getMissionReward(type, id);
            });
            b->setPosition(width - 56, 29);
            row.action = b.get();
            // States other than in progress and finished end up here, STATE_REWARDED among them,
            // and get a plain label in place of a button.
            node->addChild(b, 2);
        } else if (m.getMissionState() != MissionManager::STATE_IN_PROGRESS) {
            auto done = engine::Label::create(kDone, "", 15);
            done->setColor(kGrey);
            done->setPosition(width - 56, 29);
            node->addChild(done, 2);
        }
        // The share button depends on the share reward alone, not on the state, so it can stand
        // beside a claim button. With a row width of 620 they sit at x 470 and 564.
        if (!festival && m.getFBShareReward() > 0) {
            auto share = table_buttons::make(tex::buttons::BTN_CHECK, kShare, 70, 14, [type, id] {
                click();
                OSUtils::share(HallManager::getInstance()->getShareMissionGameLink());
                MissionModel::getInstance()->getFBShare(id, type);
            });
            share->setPosition(width - 150, 29);
            row.share = share.get();
            node->addChild(share, 2);
        }
        rows_.push_back(row);
    }
    // Puts the time on fresh event rows at once; otherwise they would show the plain detail text
    // until the next frame.
    countDown();
}

void MissionDialog::addNeededItems(Row& row, const std::vector<MissionFestivalItem>& needed) {
    // Each needed item: its icon (or "#id" when it has no configuration) and
    // how many of it the bag holds against how many the exchange takes.
    MissionManager* missions = MissionManager::getInstance();
    float x = 12;
    for (const MissionFestivalItem& need : needed) {
        const std::string icon = missions->getItemIcon(need.itemId);
        std::string caption;
        if (!icon.empty()) {
            auto sprite = engine::Sprite::create(icon, engine::Size(kItemIcon, kItemIcon));
            sprite->setContentSize(engine::Size(kItemIcon, kItemIcon));
            sprite->setPosition(x + kItemIcon / 2, 16);
            row.icons.push_back(sprite.get());
            row.node->addChild(sprite, 1);
            x += kItemIcon + 3;
        } else {
            caption = "#" + std::to_string(need.itemId) + " ";
        }
        // An item the bag does not list counts as 0, so its caption reads for example "0/3" in
        // grey.
        int have = 0;
        for (const MissionFestivalItem& item : missions->getMyItem())
            if (item.itemId == need.itemId) have = item.count;
        caption += std::to_string(have) + "/" + std::to_string(need.count);
        auto count = engine::Label::create(caption, "", 14);
        count->setAnchorPoint(engine::Vec2(0, 0.5f));
        count->setColor(have >= need.count ? kGold : kGrey);
        count->setPosition(x, 16);
        row.node->addChild(count, 1);
        // Advances by the measured text width, because captions differ in length and the next icon
        // must not overlap.
        x += count->getContentSize().width + 14;
    }
}

void MissionDialog::countDown() {
    if (tab_ != MissionManager::EVENT) return;
    MissionManager* missions = MissionManager::getInstance();
    for (const Row& row : rows_) {
        // Looked up by id on each pass and not kept in the row, since the manager may have
        // replaced or removed the mission meanwhile. A row whose mission is gone waits for the
        // rebuild.
        const MissionData* m = missions->getMissionData(row.id, MissionManager::EVENT);
        if (!m) continue;
        // Widened to 64 bits before subtracting, so extreme times cannot overflow.
        const int64_t left = int64_t{m->getExpireTime()} - serverTime();
        if (left <= 0) {
            // The row is hidden right away and its place is closed by the rebuild on a later
            // frame. Removing the mission destroys the object behind m, so m must not be used
            // after that call.
            row.node->setVisible(false);
            missions->removeMission(MissionManager::EVENT, row.id);  // marks the tab for a rebuild
            continue;
        }
        // Rewrites the whole detail line, so the time left takes the place of the progress that
        // rebuild put there.
        if (m->getShowTime()) row.detail->setString(rewardText(*m) + "   " + timeLeftText(left));
    }
}

void MissionDialog::refreshIfMarked() {
    if (!isShown()) return;
    // A rebuild ends with its own countDown, hence the early return. While nothing is marked, just
    // the countdown runs.
    if (MissionManager::getInstance()->getMissionUpdate(tab_)) {
        rebuild();
        return;
    }
    countDown();
}

void MissionDialog::claimAnswered(int type, int id, bool ok) {
    // Answers for another tab need no work, because its rows are built anew when it is opened.
    if (type != tab_) return;
    if (ok) {
        // The new rows come from the manager's list, so the mission's new state has to be stored
        // there before this call.
        rebuild();
        return;
    }
    for (const Row& row : rows_) {
        // The row may have been rebuilt without a button since the tap, so the pointer is checked.
        if (row.id != id || !row.action) continue;
        row.action->setEnabled(true);
        row.action->getTitle()->setString(kClaim);
    }
}

void MissionDialog::tradeAnswered() {
    if (tab_ == MissionManager::FESTIVAL) rebuild();
}
