/*
 * Lays out the lobby from the window size, fills it from the user record and turns button presses
 * into calls on HallLinks and HallManager. initItems() builds the bars, list, details and dialogs
 * and keeps raw pointers to them; the setters and refresh methods use those pointers mostly
 * unchecked, so they need it to have run. onEnter() subscribes to the messages that report table,
 * sign-in, upload and offer outcomes, and onExit() drops them. The bottom buttons and their glows
 * are separate children, kept together by layoutBottomBar().
 */
#include "lobby/HallLayer.h"

#include "lobby/AvatarUpload.h"
#include "net/transfer/DynamicImage.h"

#include <string>
#include <utility>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/ClientConfig.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "lobby/BuyInDialog.h"
#include "lobby/ChipCounter.h"
#include "lobby/DeskList.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "lobby/SelectCasinoDialog.h"
#include "table/PokerNode.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;
namespace hall = TextureConstants::single_imgs::hall;
constexpr const char* kTag = "LOBBY";

constexpr float kTopBarHeight = 72;
constexpr float kBottomBarHeight = 84;
constexpr float kIconSize = 60;
constexpr float kAvatarSize = 56;
// Equal to the z of the bottom buttons and the avatar picture, so the dialogs' place above those
// rests on being added after them.
constexpr int kDialogZ = 3;
// Marks the pulse so that setGlow() can stop it without touching other actions on the sprite.
constexpr int kGlowAction = 0x6c0;
constexpr float kGlowPulse = 0.6f;
constexpr float kCardWidth = 34;
constexpr float kCardHeight = 46;

const engine::Color3B kGold(255, 226, 120);
const engine::Color3B kPale(235, 225, 205);

// The messages onExit() unsubscribes from. It must match the registrations in onEnter(): a name
// missing here would leave an observer behind after the layer has left the screen, and several of
// those callbacks hold a plain this.
const char* const kListened[] = {
    Messages::MAINGAME_START, Messages::JOIN_DESK_FAIL,  Messages::MINA_CONNECT_ERROR, Messages::DESK_NOT_EXIST,
    Messages::DESK_FULL,      Messages::LOGIN_SUCCESS,   Messages::LOGIN_FAILED,       Messages::LOGOUT_FAILED,
    Messages::ICON_UPLOAD_SUCCESS, Messages::ICON_UPLOAD_FAIL, Messages::SPECIAL_OFFER_OVER,
    Messages::LOGIN_TIMEOUT,
};

engine::RefPtr<UIButton> iconButton(const char* texture, float size, std::function<void()> callback) {
    return table_buttons::make(texture, "", size, 14, std::move(callback));
}

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }

// Anchored at the middle of the left edge, so the x given to a label is where its text begins and
// longer text grows to the right.
engine::RefPtr<engine::Label> infoLabel(float size, engine::Color3B colour) {
    auto label = engine::Label::create("", "", size);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setColor(colour);
    return label;
}

}  // namespace

// adoptRef takes over the reference that new starts with; if init() fails, the pointer releases
// the half-made layer and the caller gets null.
engine::RefPtr<HallLayer> HallLayer::create() {
    auto layer = engine::adoptRef(new HallLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

// The order matters: the name table further down copies button pointers, so the bars have to be
// built before it, and the dialogs come last to lie on top.
void HallLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto background = engine::Sprite::create("hall_bg", win);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);

    buildTopBar();
    auto list = DeskList::create(win.width);
    // The position is the list's lower edge: top bar, list height and a gap of 4 taken off the
    // window height. buildDetails() starts from the same sum with 10 instead of 4, which leaves 6
    // between the list and the panel.
    list->setPosition(0, win.height - kTopBarHeight - DeskList::VIEW_HEIGHT - 4);
    deskList_ = list.get();
    list->setName("desk_list");
    addChild(list, 1);
    buildDetails();
    buildBottomBar();

    auto casinos = SelectCasinoDialog::create();
    casinoDialog_ = casinos.get();
    addChild(casinos, kDialogZ);
    auto buyIn = BuyInDialog::create();
    buyInDialog_ = buyIn.get();
    addChild(buyIn, kDialogZ);

    // Names the automatic players tap by.
    setName("lobby");
    const std::pair<UIButton*, const char*> names[] = {
        {avatarBtn_, "lobby_avatar"},     {nameEditBtn_, "lobby_name_edit"},
        {promotionTypeBtns_[0], "lobby_promo_free"}, {promotionTypeBtns_[1], "lobby_promo_month"},
        {promotionTypeBtns_[2], "lobby_promo_pack"}, {promotionTypeBtns_[3], "lobby_promo_daily"},
        {exchangeBtn_, "lobby_exchange"}, {settingsBtn_, "lobby_settings"},  {shopBtn_, "lobby_shop"},
        {shopOfferBtn_, "lobby_shop_offer"}, {friendsBtn_, "lobby_friends"}, {missionsBtn_, "lobby_missions"},
        {lotteryBtn_, "lobby_lottery"},   {slotBtn_, "lobby_slot"},          {promotionBtn_, "lobby_promotion"},
        {facebookBtn_, "lobby_facebook"},
    };
    // The table holds the pointer values of this moment, and a button that was not built is
    // skipped.
    for (const auto& [button, name] : names)
        if (button) button->setName(name);
    casinoDialog_->setName("dialog_select_casino");
    buyInDialog_->setName("dialog_buy_in");
}

// The notification's actions are set once here. The rate action looks up this layer's notification
// when it is pressed and hands it to the manager, while the shop action needs nothing from the
// layer.
bool HallLayer::init() {
    if (!AbstractLayer::init()) return false;
    NotificationDialog::Actions actions;
    actions.toShop = [] { HallManager::getInstance()->hallToShop(); };
    actions.rate = [this] { HallManager::getInstance()->rate(getNotification()); };
    getNotification()->setActions(std::move(actions));
    return true;
}

void HallLayer::buildTopBar() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The middle line of the bar, on which the other items are placed: at window height 640 it is
    // 640 - 36 = 604, with the name at 617 and the level at 590.
    const float y = win.height - kTopBarHeight / 2;
    auto bar = engine::Sprite::create(hall::TOP_BAR);
    bar->setContentSize(engine::Size(win.width, kTopBarHeight));
    bar->setPosition(win.width / 2, y);
    addChild(bar, 1);

    auto avatarBtn = iconButton(tex::avatar::AVATAR_DEFAULT, kAvatarSize + 6, [] {
        click();
        HallLinks::get().showAvatarDialog();
    });
    avatarBtn->setPosition(40, y);
    avatarBtn_ = avatarBtn.get();
    addChild(avatarBtn, 2);
    // The picture is a node of its own over the button, with the same centre. The button is 62
    // wide and the picture 56, so a rim of 3 shows on each side. Being separate, it can change
    // without rebuilding the button.
    auto avatar = DynamicImage::createDynamicImage(tex::avatar::AVATAR_DEFAULT, 1.0f,
                                                   engine::Size(kAvatarSize, kAvatarSize));
    avatar->setPosition(40, y);
    avatar_ = avatar.get();
    addChild(avatar, 3);

    auto name = infoLabel(19, engine::Color3B(255, 255, 255));
    name->setPosition(78, y + 13);
    name_ = name.get();
    addChild(name, 2);
    auto edit = iconButton(hall::BTN_NAME_EDIT, 28, [] {
        click();
        HallLinks::get().showNameDialog();
    });
    edit->setPosition(262, y + 13);
    nameEditBtn_ = edit.get();
    addChild(edit, 2);
    auto level = infoLabel(15, kGold);
    level->setPosition(78, y - 14);
    level_ = level.get();
    addChild(level, 2);

    auto chipIcon = engine::Sprite::create(hall::CHIP_ICON);
    chipIcon->setContentSize(engine::Size(30, 30));
    chipIcon->setPosition(312, y);
    addChild(chipIcon, 2);
    auto counter = ChipCounter::create(22);
    counter->setPosition(334, y);
    counter->getLabel()->setColor(kGold);
    chipCounter_ = counter.get();
    addChild(counter, 2);

    // The promotion offered now: four buttons at one place, at most one shown.
    const struct {
        const char* texture;
        std::function<void()> action;
    } promotions[PROMOTION_TYPES] = {
        {hall::BTN_PROMO_FREE, [] { click(); }},
        {hall::BTN_PROMO_MONTH,
         [] {
             click();
             HallLinks::get().showMonthlyCardDialog();
         }},
        {hall::BTN_PROMO_PACK,
         [] {
             click();
             HallLinks::get().showGiftPackDialog();
         }},
        {hall::BTN_PROMO_DAILY,
         [] {
             click();
             HallLinks::get().showDailyOfferDialog();
         }},
    };
    // The index is the promotion type used by showPromotionButton() and getPromotionTypeButton(),
    // so the order of the table above is part of the interface. All start hidden until a type is
    // chosen.
    for (int t = 0; t < PROMOTION_TYPES; ++t) {
        auto button = iconButton(promotions[t].texture, 50, promotions[t].action);
        button->setPosition(win.width - 240, y);
        button->setVisible(false);
        promotionTypeBtns_[t] = button.get();
        addChild(button, 2);
    }

    auto exchange = iconButton(hall::BTN_EXCHANGE, 50, [] {
        click();
        HallLinks::get().showExchangeCodeDialog();
    });
    exchange->setPosition(win.width - 180, y);
    exchangeBtn_ = exchange.get();
    addChild(exchange, 2);
    auto settings = iconButton(hall::BTN_SETTINGS, 50, [] {
        click();
        HallLinks::get().showSettingsDialog();
    });
    settings->setPosition(win.width - 120, y);
    settingsBtn_ = settings.get();
    addChild(settings, 2);
    // Shared by the plain and the offer button, which lie at the same spot and differ only in
    // texture; showShopButtons() swaps them.
    auto toShop = [] {
        click();
        HallManager::getInstance()->hallToShop();
    };
    auto shop = iconButton(hall::BTN_SHOP, kIconSize, toShop);
    shop->setPosition(win.width - 48, y);
    shopBtn_ = shop.get();
    addChild(shop, 2);
    auto offer = iconButton(hall::BTN_SHOP_OFFER, kIconSize, toShop);
    offer->setPosition(win.width - 48, y);
    offer->setVisible(false);
    shopOfferBtn_ = offer.get();
    addChild(offer, 2);
}

void HallLayer::buildDetails() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float top = win.height - kTopBarHeight - DeskList::VIEW_HEIGHT - 10;
    const float bottom = kBottomBarHeight + 6;
    // What remains between the list and the bottom bar. With the margins it comes to the window
    // height less DeskList::VIEW_HEIGHT less 172, so a taller list or bar shrinks this panel and
    // draws the two rows together.
    const float height = top - bottom;
    auto panel = engine::Sprite::create(hall::DETAILS_PANEL);
    panel->setContentSize(engine::Size(win.width - 40, height));
    panel->setPosition(win.width / 2, bottom + height / 2);
    addChild(panel, 1);

    const float left = 44;
    // Rows at 70% and 30% of the panel's height: for a height of 100 above a bottom of 90, they
    // lie at y 160 and 120.
    const float rowHigh = bottom + height * 0.70f;
    const float rowLow = bottom + height * 0.30f;
    // Takes the member pointer by reference, so that one call both creates the label and stores it
    // for initDetails() to fill.
    auto place = [this](engine::Label*& slot, float x, float y) {
        auto label = infoLabel(15, kPale);
        label->setPosition(x, y);
        slot = label.get();
        addChild(label, 2);
    };
    place(honor_, left, rowHigh);
    place(career_, left, rowLow);
    place(biggestWin_, left + 200, rowHigh);
    place(exp_, left + 200, rowLow);

    auto caption = infoLabel(15, kGold);
    caption->setString(RUtils::getInstance()->getString(R::string::best_hand));
    caption->setPosition(win.width - 330, bottom + height / 2);
    bestHandCaption_ = caption.get();
    addChild(caption, 2);
    // An empty holder whose origin is the left edge of the card row; initDetails() replaces its
    // children on each refresh.
    auto cards = engine::Node::create();
    cards->setPosition(win.width - 230, bottom + height / 2);
    bestHand_ = cards.get();
    addChild(cards, 2);
}

void HallLayer::buildBottomBar() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float y = kBottomBarHeight / 2;
    auto bar = engine::Sprite::create(hall::BOTTOM_BAR);
    bar->setContentSize(engine::Size(win.width, kBottomBarHeight));
    bar->setPosition(win.width / 2, y);
    addChild(bar, 1);

    struct Entry {
        // Address of the member that receives the finished button, so the table can fill different
        // members in one loop.
        UIButton** slot;
        const char* texture;
        std::function<void()> action;
    };
    const Entry entries[] = {
        {&friendsBtn_, hall::BTN_FRIENDS, [this] { friendsPressed(); }},
        {&missionsBtn_, hall::BTN_MISSIONS, [this] { missionsPressed(); }},
        {&lotteryBtn_, hall::BTN_LOTTERY,
         [] {
             click();
             HallLinks::get().showLotteryDialog();
         }},
        {&slotBtn_, hall::BTN_SLOT,
         [] {
             click();
             HallLinks::get().showSlotDialog();
         }},
        {&promotionBtn_, hall::BTN_PROMOTION,
         [] {
             click();
             HallLinks::get().showPromotionDialog();
         }},
        {&facebookBtn_, hall::BTN_FACEBOOK, [this] { facebookPressed(); }},
    };
    for (const Entry& e : entries) {
        auto button = iconButton(e.texture, kIconSize, e.action);
        // Only y is final here. layoutBottomBar() sets x, and the order of the entries is the
        // order from left to right.
        button->setPosition(0, y);
        *e.slot = button.get();
        bottomButtons_.push_back(button.get());
        addChild(button, 3);
    }
    // Runs before the glows exist, so it skips their empty slots. The buttons then have their
    // places, which addGlow() copies. The glow table reads the button members, so it must stay
    // below the loop that fills them.
    layoutBottomBar();
    const struct {
        Glow glow;
        UIButton* owner;
        engine::Color3B colour;
    } glows[] = {
        {Glow::Message, friendsBtn_, engine::Color3B(120, 200, 255)},
        {Glow::Gift, friendsBtn_, engine::Color3B(255, 140, 200)},
        {Glow::MissionReward, missionsBtn_, engine::Color3B(255, 220, 90)},
        {Glow::NewMission, missionsBtn_, engine::Color3B(140, 255, 140)},
        {Glow::Slot, slotBtn_, engine::Color3B(255, 220, 90)},
    };
    // The enum value is the index into both arrays, so a new Glow also needs a larger kGlowCount.
    // One button may own several glows, as the friends button does; they then lie at the same
    // place.
    for (const auto& g : glows) {
        glows_[static_cast<int>(g.glow)] = addGlow(g.owner, g.colour);
        glowOwners_[static_cast<int>(g.glow)] = g.owner;
    }
}

// Gives each visible button an equal share of the width and centres it there. With a width of 960
// and six shown, the step is 160 and the centres are 80, 240, 400 and so on; with five, the step
// is 192 and the first is at 96. Call it again after changing a bottom button's visibility, since
// nothing here does so by itself.
void HallLayer::layoutBottomBar() {
    // Spread over the bar's width; a hidden button leaves no gap.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    size_t shown = 0;
    for (const UIButton* b : bottomButtons_) shown += b->isVisible() ? 1 : 0;
    // With no button shown there is nothing to place, and the division below would have a zero
    // divisor.
    if (shown == 0) return;
    const float step = win.width / static_cast<float>(shown);
    float x = step / 2;
    for (UIButton* b : bottomButtons_) {
        if (!b->isVisible()) continue;
        b->setPositionX(x);
        x += step;
    }
    // Glows are siblings of the buttons, not children, so they have to be moved along by hand.
    for (int g = 0; g < kGlowCount; ++g) {
        if (glows_[g] && glowOwners_[g]) glows_[g]->setPosition(glowOwners_[g]->getPosition());
    }
}

// Added at z 2, under the bottom buttons at 3, and 26 larger than the icon, so that a border of 13
// shows around it. The parent keeps the sprite alive; the returned pointer doesn't own it.
engine::Sprite* HallLayer::addGlow(UIButton* button, engine::Color3B colour) {
    auto glow = engine::Sprite::create(hall::BTN_GLOW);
    glow->setContentSize(engine::Size(kIconSize + 26, kIconSize + 26));
    glow->setColor(colour);
    glow->setPosition(button->getPosition());
    glow->setVisible(false);
    engine::Sprite* raw = glow.get();
    addChild(glow, 2);
    return raw;
}

void HallLayer::setGlow(Glow glow, bool on) {
    engine::Sprite* g = glows_[static_cast<int>(glow)];
    // A request for the state it already has changes nothing, so repeated calls with true don't
    // restart the pulse.
    if (!g || g->isVisible() == on) return;
    g->stopActionByTag(kGlowAction);
    g->setVisible(on);
    // A stopped pulse can leave the opacity anywhere between 90 and 255, so the next one starts
    // from full.
    g->setOpacity(255);
    if (!on) return;
    // One cycle lasts 1.2 seconds: 0.6 down to 90 and 0.6 back to 255.
    auto pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(kGlowPulse, 90), engine::FadeTo::create(kGlowPulse, 255)));
    // The tag goes on the outer action, as that is the one the sprite runs and stopActionByTag()
    // looks for.
    pulse->setTag(kGlowAction);
    g->runAction(pulse);
}

bool HallLayer::isGlowing(Glow glow) const {
    const engine::Sprite* g = glows_[static_cast<int>(glow)];
    return g && g->isVisible();
}

// Opening the dialog counts as having noticed both glows, so they go out at the press, whatever
// the player then does in it.
void HallLayer::friendsPressed() {
    click();
    setGlow(Glow::Message, false);
    setGlow(Glow::Gift, false);
    HallLinks::get().showSocialDialog();
}

void HallLayer::missionsPressed() {
    click();
    setGlow(Glow::MissionReward, false);
    setGlow(Glow::NewMission, false);
    HallLinks::get().showMissionDialog();
}

void HallLayer::facebookPressed() {
    click();
    const std::string& page = ClientConfig::get().facebookPageUrl;
    // Without a configured address the press still clicks, but only logs a warning.
    if (page.empty()) {
        ENGINE_LOG_WARN(kTag, "no Facebook page address is set");
        return;
    }
    OSUtils::openURL(page);
}

// Without a user record the labels and picture keep what they had. The name label is passed to
// limitName() together with the text instead of being set directly.
void HallLayer::initUserInfo() {
    const User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    PokerUtil::limitName(name_, user->getUserName(), 178);
    level_->setString(PokerUtil::getLvStr(user->getLevel()));
    // Sets an ordinary picture first, before showAvatar() is given the user's icon and Facebook
    // ID.
    avatar_->normalAvatarInit(PokerUtil::getNormalAvatarPath(-1));
    PokerUtil::showAvatar(avatar_, user->getIcon(), user->getFacebookID(), kAvatarSize);
}

void HallLayer::setChipNum(int64_t chips) { chipCounter_->setChipNum(chips); }

// Can be called again whenever the record changes. It also sets the level in the top bar, so that
// it agrees with the level shown beside the experience.
void HallLayer::initDetails() {
    const User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    honor_->setString(PokerUtil::getHonorStr(user->getHonor()));
    career_->setString(PokerUtil::getCareerWinStr(user->getWinNum()));
    biggestWin_->setString(PokerUtil::getBiggestWinStr(user->getBiggestWin()));
    exp_->setString(PokerUtil::getLvStr(user->getLevel()) + "  " +
                    PokerUtil::getExpStr(user->getCurExp(), user->getTotalExp()));
    level_->setString(PokerUtil::getLvStr(user->getLevel()));
    // Without this, a second refresh would put its cards on top of the earlier ones.
    bestHand_->removeAllChildren();
    float x = 0;
    for (const Poker& card : user->getBestHand()) {
        // A card without a valid number or type is left out and x doesn't advance, so the row
        // closes up without a gap.
        if (card.getNum() <= 0 || card.getType() < 0) continue;
        auto face = engine::Sprite::create(PokerNode::faceTextureName(card.getType(), card.getNum()));
        face->setContentSize(engine::Size(kCardWidth, kCardHeight));
        // Sprites are placed by their centre: the first card is at 17, the next at 55, then 93, a
        // step of 38 each.
        face->setPosition(x + kCardWidth / 2, 0);
        bestHand_->addChild(face);
        x += kCardWidth + 4;
    }
}

// Works in both directions: any kind other than 3 enables the avatar button and shows the name
// edit button again.
void HallLayer::adaptToLoginType(int loginType) {
    const bool facebook = loginType == 3;
    avatarBtn_->setEnabled(!facebook);
    nameEditBtn_->setVisible(!facebook);
}

// At most one button matches. A type outside 0 to 3, such as -1, hides all four.
void HallLayer::showPromotionButton(int type) {
    for (int t = 0; t < PROMOTION_TYPES; ++t) promotionTypeBtns_[t]->setVisible(t == type);
}

void HallLayer::showShopButtons(bool specialOffer) {
    shopBtn_->setVisible(!specialOffer);
    shopOfferBtn_->setVisible(specialOffer);
}

bool HallLayer::anyOwnDialogVisible() const { return casinoDialog_->isShown() || buyInDialog_->isShown(); }

// Subscribes on each entry, paired with the removal in onExit(), so that coming back to the lobby
// doesn't answer a message twice.
void HallLayer::onEnter() {
    AbstractLayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    HallManager* manager = HallManager::getInstance();
    centre->addObserver(this, [manager](engine::Ref*) { manager->hallToMain(); }, Messages::MAINGAME_START);
    // Copied into both registrations below. The loading display is taken down first, so that the
    // network error isn't queued behind a wait that has already ended.
    auto failed = [manager](engine::Ref*) {
        manager->hideLoading();
        manager->addNotification(HallManager::NOTIFY_NETWORK_ERROR);
    };
    centre->addObserver(this, failed, Messages::JOIN_DESK_FAIL);
    centre->addObserver(this, failed, Messages::MINA_CONNECT_ERROR);
    centre->addObserver(this,
                        [this](engine::Ref*) {
                            hideLoading();
                            // The style is chosen before show(), because the same notification
                            // object also serves the full-table and quit questions.
                            getNotification()->setStyleDeskNotExist();
                            getNotification()->show();
                        },
                        Messages::DESK_NOT_EXIST);
    centre->addObserver(this,
                        [this](engine::Ref*) {
                            hideLoading();
                            getNotification()->setStyleDeskFull();
                            getNotification()->show();
                        },
                        Messages::DESK_FULL);
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().loginSuccess(); }, Messages::LOGIN_SUCCESS);
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().loginFailed(); }, Messages::LOGIN_FAILED);
    // A binding whose login command failed at the gateway ends the same way.
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().loginFailed(); }, Messages::LOGIN_TIMEOUT);
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().logoutFailed(); }, Messages::LOGOUT_FAILED);
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().iconUploadSuccess(); },
                        Messages::ICON_UPLOAD_SUCCESS);
    centre->addObserver(this, [](engine::Ref*) { HallLinks::get().iconUploadFail(); }, Messages::ICON_UPLOAD_FAIL);
    centre->addObserver(this, [this](engine::Ref*) { showShopButtons(false); }, Messages::SPECIAL_OFFER_OVER);
}

void HallLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    for (const char* name : kListened) centre->removeObserver(this, name);
    AbstractLayer::onExit();
}

void HallLayer::keyBackClicked() {
    HallLinks& links = HallLinks::get();
    // The quit question comes up only when nothing else is open. The loading display counts too,
    // so a join in progress can't be interrupted by it. An unset link answers false and so counts
    // as closed.
    if (links.slotDialogVisible() || links.lotteryDialogVisible() || isNotificationLoadingVisible() ||
        anyOwnDialogVisible())
        return;
    // The social dialogs take the back key themselves.
    if (links.socialDialogVisible() || links.addFriendDialogVisible() || links.inviteDialogVisible() ||
        HallManager::getInstance()->getIsPrivateMsgDialogVisible())
        return;
    getNotification()->setStyleExitGame();
    getNotification()->show();
}
