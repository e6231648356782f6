/*
 * Builds and drives two dialogs: one where the player picks a sit-and-go desk with a slider, and
 * one that shows the place and prize won. In the chooser, touches are converted to panel
 * coordinates and then to a slider fraction, which selects a desk and refreshes its cost, prizes
 * and OK button; OK joins the desk selected last. Both dialogs are fetched through of(), which
 * reuses the instance already attached to the layer. They must then be filled, the chooser by
 * initSNG and the result by initRes, because building leaves their amounts empty.
 */
#include "tournaments/SNGDialogs.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/DialogParts.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "table/TableButtons.h"
#include "tournaments/TourTextures.h"

namespace {
namespace tex = TextureConstants::single_imgs;
namespace hall = TextureConstants::single_imgs::hall;
const engine::Color3B kGold(255, 226, 120);
const engine::Color3B kPale(235, 225, 205);
const engine::Color3B kGrey(150, 150, 150);
constexpr int kDialogZ = 20;
constexpr const char* kTitle = "นั่งแล้วไป";
constexpr const char* kPrizeMarks[3] = {"1", "2", "3"};

using dialog_parts::addLabel;
using dialog_parts::text;

// Without a user the balance counts as 0, so a desk that costs anything is shown as unaffordable.
int64_t chips() {
    const User* user = UserModel::getInstance()->getUser();
    return user ? user->getUserMoney() : 0;
}
}  // namespace

// --- chooser -----------------------------------------------------------------------

engine::RefPtr<SNGBuyinDialog> SNGBuyinDialog::create() {
    auto d = engine::adoptRef(new SNGBuyinDialog());
    if (!d->initSNGDialog()) return nullptr;
    return d;
}

SNGBuyinDialog* SNGBuyinDialog::of(HallLayer* layer) {
    if (!layer) return nullptr;
    // A child with this name but another type counts as not found. A dialog found here is returned
    // as it stands, with its former selection, until initSNG resets it.
    if (auto* found = dynamic_cast<SNGBuyinDialog*>(layer->getChildByName(NODE_NAME))) return found;
    auto d = create();
    d->setName(NODE_NAME);
    layer->addChild(d, kDialogZ);
    // The raw pointer stays valid after the local reference ends because the layer now holds the
    // dialog.
    return d.get();
}

bool SNGBuyinDialog::initSNGDialog() {
    // Must succeed first: the close button and the panel used below belong to the base dialog.
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    getCloseButton()->setName("sng_close");
    engine::Node* panel = getPanel();
    const float midX = PANEL_SIZE.width / 2;
    addLabel(panel, kTitle, 24, engine::Vec2(midX, PANEL_SIZE.height - 28), kGold);
    hint_ = addLabel(panel, text(R::string::play_more_sit_and_go), 13, engine::Vec2(midX, PANEL_SIZE.height - 64),
                     kPale, PANEL_SIZE.width - 100);

    auto chipIcon = engine::Sprite::create(hall::CHIP_ICON);
    chipIcon->setContentSize(engine::Size(24, 24));
    chipIcon->setPosition(midX - 80, 272);
    panel->addChild(chipIcon, 1);
    chips_ = addLabel(panel, "", 17, engine::Vec2(midX + 10, 272), kPale);
    cost_ = addLabel(panel, "", 26, engine::Vec2(midX, 234), kGold);

    slider_.build(panel);
    slider_.thumb()->setName("sng_slider");

    // The three prizes, each under its medal.
    const char* medals[3] = {tour_textures::SNG_RESULT_1ST, tour_textures::SNG_RESULT_2ND,
                             tour_textures::SNG_RESULT_3RD};
    for (int i = 0; i < 3; ++i) {
        // Centres the three columns 150 apart: i = 0, 1, 2 gives midX - 150, midX and midX + 150.
        const float x = midX + (i - 1) * 150.0f;
        auto medal = engine::Sprite::create(medals[i]);
        medal->setContentSize(engine::Size(34, 34));
        medal->setPosition(x - 44, 132);
        medal->setName(std::string("sng_prize_medal_") + kPrizeMarks[i]);
        panel->addChild(medal, 1);
        prizes_[i] = addLabel(panel, "", 17, engine::Vec2(x + 16, 132), kGold);
    }

    auto shop = table_buttons::make(tex::buttons::BTN_CALL, text(R::string::help_buy_chips), 150, 18,
                                    [this] { shopCallback(); });
    shop->setPosition(midX - 95, 50);
    shop->setName("sng_shop");
    shop_ = shop.get();
    panel->addChild(shop, 2);
    auto ok = table_buttons::make(tex::buttons::BTN_CONFIRM, "OK", 150, 20, [this] { okCallback(); });
    ok->setPosition(midX + 95, 50);
    ok->setName("sng_ok");
    ok_ = ok.get();
    panel->addChild(ok, 2);
    return true;
}

void SNGBuyinDialog::initSNG() {
    chips_->setString(PokerUtil::getChipStr(chips()));
    // Starts in the middle. The opening flag forces a refresh even when that desk was already
    // selected, since the balance may have changed since the last showing.
    changeViewByPercent(0.5f, true);
}

// Splits 0 to 1 into n equal parts, each including its lower bound but not its upper. With n = 4,
// p = 0.5 falls in [0.5, 0.75) and gives 2. A p of exactly 1 lies in no part and gives -1, as does
// an n of 0.
int SNGBuyinDialog::getCurDeskIndex(int n, float p) {
    for (int i = 0; i < n; ++i) {
        const double lo = static_cast<double>(i) / n;
        const double hi = static_cast<double>(i + 1) / n;
        if (lo <= p && p < hi) return i;
    }
    return -1;
}

std::string SNGBuyinDialog::getChipToJoinStr(int64_t buyin, int64_t fee) {
    return PokerUtil::getChipStr(buyin) + " + " + PokerUtil::getChipStr(fee);
}

void SNGBuyinDialog::checkMoneyEnough(int64_t cost) {
    // Having exactly the cost is enough. The cost passed in is buy-in plus fee.
    costGrey_ = chips() < cost;
    cost_->setColor(costGrey_ ? kGrey : kGold);
    ok_->setEnabled(!costGrey_);
}

// The prizes are 4.5, 2.7 and 1.8 times the buy-in, together 9 buy-ins shared 50, 30 and 20
// percent. A buy-in of 1000 gives 4500, 2700 and 1800. Multiplying before dividing keeps the
// fraction: 9 / 2 * b would give 4000 for first place.
int64_t SNGBuyinDialog::prizeOf(int place, int64_t b) {
    switch (place) {
        case 1: return 9 * b / 2;
        case 2: return 27 * b / 10;
        case 3: return 9 * b / 5;
        default: return 0;
    }
}

void SNGBuyinDialog::setWinnerChips(int64_t buyin) {
    // Places count from 1 while the label array counts from 0.
    for (int i = 0; i < 3; ++i) prizes_[i]->setString(PokerUtil::getChipStr(prizeOf(i + 1, buyin)));
}

void SNGBuyinDialog::changeViewByPercent(float p, bool opening) {
    percent_ = std::clamp(p, 0.0f, 1.0f);
    // The slider follows the finger even when the desk stays the same; the labels below change
    // only with the desk.
    slider_.show(percent_);
    const int i = getCurDeskIndex(HallManager::getInstance()->getSNGDeskCount(), percent_);
    // A result of -1 keeps the previous selection, and an unchanged desk needs no new text unless
    // the dialog is being opened.
    if (i < 0 || (i == selected_ && !opening)) return;
    // Sit-and-go desk types are consecutive from FIRST_SNG_TYPE, so the index is simply added to
    // it.
    if (const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(HallManager::FIRST_SNG_TYPE + i)) {
        cost_->setString(getChipToJoinStr(c->getMinBuyIn(), c->getFee()));
        checkMoneyEnough(c->getMinBuyIn() + c->getFee());
        // Prizes grow with the buy-in alone; the fee is part of the cost but not of the prize
        // pool.
        setWinnerChips(c->getMinBuyIn());
    }
    selected_ = i;
}

// Takes x in panel coordinates. A fraction outside 0 to 1 is clamped by changeViewByPercent.
void SNGBuyinDialog::setBuyinYellow(float x) { changeViewByPercent(slider_.fractionAt(x)); }

void SNGBuyinDialog::okCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    // Keeps the dialog alive until this method returns, even if joining removes it from its layer.
    engine::RefPtr<SNGBuyinDialog> keep(this);
    HallManager::getInstance()->joinSNG(selected_);
}

void SNGBuyinDialog::shopCallback() {
    // Needed because hide() still runs on this object after the lobby has been told to leave for
    // the shop.
    engine::RefPtr<SNGBuyinDialog> keep(this);
    HallManager::getInstance()->hallToShop();
    hide();
}

void SNGBuyinDialog::closeCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::CLOSE_CLICK);
    hide();
}

engine::Vec2 SNGBuyinDialog::panelToWorld(engine::Vec2 panelPoint) const {
    return getPanel()->convertToWorldSpace(panelPoint);
}

engine::Vec2 SNGBuyinDialog::toPanel(engine::Touch* touch) const {
    return getPanel()->convertToNodeSpace(touch->getLocation());
}

bool SNGBuyinDialog::touchInPanel(engine::Vec2 p) const {
    return p.x > 0 && p.x < PANEL_SIZE.width && p.y > 0 && p.y < PANEL_SIZE.height;
}

void SNGBuyinDialog::dragAt(engine::Vec2 p) {
    if (slider_.touched(p)) setBuyinYellow(p.x);
}

bool SNGBuyinDialog::onTouchBegan(engine::Touch* touch) {
    if (!isShown()) return false;
    const engine::Vec2 p = toPanel(touch);
    // Remembers whether the touch began inside the panel. One that began outside still returns
    // true but moves nothing, even if it later slides onto the panel.
    tracking_ = touchInPanel(p);
    if (tracking_) dragAt(p);
    return true;
}

void SNGBuyinDialog::onTouchMoved(engine::Touch* touch) {
    if (!tracking_ || !isShown()) return;
    const engine::Vec2 p = toPanel(touch);
    // Leaving the panel only pauses the drag: tracking_ stays set, so the slider follows again
    // once the finger returns.
    if (touchInPanel(p)) dragAt(p);
}

void SNGBuyinDialog::onTouchEnded(engine::Touch*) { tracking_ = false; }
void SNGBuyinDialog::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

// --- result ----------------------------------------------------------------------------

engine::RefPtr<SNGResDialog> SNGResDialog::create() {
    auto d = engine::adoptRef(new SNGResDialog());
    if (!d->initResDialog()) return nullptr;
    return d;
}

SNGResDialog* SNGResDialog::of(engine::Node* layer, int z) {
    if (!layer) return nullptr;
    if (auto* found = dynamic_cast<SNGResDialog*>(layer->getChildByName(NODE_NAME))) return found;
    auto d = create();
    d->setName(NODE_NAME);
    layer->addChild(d, z);
    return d.get();
}

bool SNGResDialog::initResDialog() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    getCloseButton()->setName("sng_result_close");
    engine::Node* panel = getPanel();
    const float midX = PANEL_SIZE.width / 2;
    title_ = addLabel(panel, "", 24, engine::Vec2(midX, PANEL_SIZE.height - 36), kGold);
    // A placeholder until initRes, where setRankIcon chooses the medal for the actual place.
    auto medal = engine::Sprite::create(tour_textures::SNG_RESULT_4TH);
    medal->setContentSize(engine::Size(80, 80));
    medal->setPosition(midX, 212);
    medal_ = medal.get();
    panel->addChild(medal, 1);
    rank_ = addLabel(panel, "", 19, engine::Vec2(midX, 152), kPale, PANEL_SIZE.width - 60);
    rewardCaption_ = addLabel(panel, text(R::string::reward), 16, engine::Vec2(110, 116), kPale);
    reward_ = addLabel(panel, "", 18, engine::Vec2(260, 116), kGold);
    totalCaption_ = addLabel(panel, text(R::string::total), 16, engine::Vec2(110, 88), kPale);
    total_ = addLabel(panel, "", 18, engine::Vec2(260, 88), kGold);
    auto ok = table_buttons::make(tex::buttons::BTN_CONFIRM, "OK", 130, 20, [this] { okCallback(); });
    ok->setPosition(midX, 40);
    ok->setName("sng_result_ok");
    ok_ = ok.get();
    panel->addChild(ok, 2);
    return true;
}

void SNGResDialog::initRes(int place, int64_t bonus) {
    // Must run before setRankText, which reads the topThree_ flag set here to choose its wording.
    setStyleTopThree(place <= 3);
    setRankIcon(place);
    setRankText(place);
    setRewardChipNum(place, bonus);
}

void SNGResDialog::setStyleTopThree(bool topThree) {
    topThree_ = topThree;
    title_->setString(text(topThree ? R::string::congratulations : R::string::thanks_for_joining));
    // Hiding these matters from fourth place down: setRewardChipNum leaves the labels untouched
    // there, so a reused dialog would otherwise show the amounts of an earlier result.
    for (engine::Label* l : {rewardCaption_, reward_, totalCaption_, total_}) l->setVisible(topThree);
}

void SNGResDialog::setRankIcon(int place) {
    switch (place) {
        case 1: medalName_ = tour_textures::SNG_RESULT_1ST; break;
        case 2: medalName_ = tour_textures::SNG_RESULT_2ND; break;
        case 3: medalName_ = tour_textures::SNG_RESULT_3RD; break;
        default: medalName_ = tour_textures::SNG_RESULT_4TH; break;
    }
    medal_->setTexture(medalName_);
    // Set again after the texture so that the medal stays 80 by 80 whatever the image's own size.
    medal_->setContentSize(engine::Size(80, 80));
}

void SNGResDialog::setRankText(int place) {
    if (topThree_)
        rank_->setString(text(R::string::rank_number) + " " + std::to_string(place));
    else
        rank_->setString(RUtils::fill(text(R::string::you_won_place), std::to_string(place)));
}

// Works back from a prize to the whole pool by undoing the 50, 30 or 20 percent share. Prizes of
// 4500, 2700 and 1800 each lead to 9000. Second place divides by 3 in whole numbers, so a bonus of
// 100 gives 333.
int64_t SNGResDialog::poolOf(int place, int64_t bonus) {
    switch (place) {
        case 1: return bonus * 2;
        case 2: return bonus * 10 / 3;
        case 3: return bonus * 5;
        default: return 0;
    }
}

void SNGResDialog::setRewardChipNum(int place, int64_t bonus) {
    if (place >= 4 || place < 1) return;
    // The closing bracket is part of the share text; the opening one is added below, giving for
    // example "(30%)" after the amount.
    const char* share = place == 1 ? "50%)" : place == 2 ? "30%)" : "20%)";
    reward_->setString(PokerUtil::getChipStr(bonus) + "  (" + share);
    total_->setString(PokerUtil::getChipStr(poolOf(place, bonus)));
}

void SNGResDialog::okCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    hide();
}
