/*
 * Builds the lobby's reward and offer dialogs and keeps one of each for the current lobby layer. A
 * dialog works in two stages: its init method creates the labels and buttons once, and
 * initBeforeShow writes the current figures from HallManager or ShopManager into them. Buttons
 * send requests through RewardModel, ShopManager or HallManager. Answers to a daily claim, an
 * exchange code or a referral code come back through RewardDialogs, which passes them on only to a
 * dialog on the present layer. The dialogs keep raw pointers to their child nodes, which the node
 * tree owns.
 */
#include "rewards/RewardDialogs.h"

#include <algorithm>
#include <cctype>

#include "account/AccountLinks.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "rewards/ChargeIdsConfig.h"
#include "lobby/DialogParts.h"
#include "rewards/MissionDialog.h"
#include "rewards/RewardModel.h"
#include "rewards/ShopManager.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;
constexpr engine::Color3B kGold(255, 214, 79);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr engine::Color3B kRed(255, 110, 100);
constexpr const char* kYes = "ใช่";
constexpr const char* kNo = "ไม่";
constexpr const char* kOk = "OK";
constexpr const char* kBuy = "ซื้อ";
constexpr const char* kLater = "ไว้ทีหลัง";
constexpr const char* kClaim = "รับรางวัล";
constexpr const char* kShare = "แชร์";
constexpr const char* kWaiting = "...";
constexpr const char* kCoin = "1 เหรียญ";
constexpr const char* kExchangeDone = "แลกรางวัลสำเร็จ!";
constexpr const char* kMonthlyTitle = "บัตรรายเดือน";
constexpr const char* kGiftPackTitle = "แพ็คสุดคุ้ม";
constexpr const char* kDayCaption = "วันที่ ";
constexpr const char* kLoginTitle = "รางวัลล็อกอินรายวัน";
constexpr const char* kFestiveTitle = "รางวัลล็อกอินเทศกาล";
constexpr const char* kGiftPicture = "single_imgs/common/login_gift.png";
constexpr const char* kCoinsCaption = " เหรียญ";

using dialog_parts::addButton;
using dialog_parts::addLabel;
using dialog_parts::click;
using dialog_parts::text;
using dialog_parts::trimmed;



// Adds a text field of at most 32 characters to the parent at z-order 3. The parent holds the
// field after addChild, so the returned raw pointer is good only while the field remains its
// child.
engine::EditBox* addField(engine::Node* parent, engine::Vec2 at, float width, const std::string& placeholder) {
    auto field = engine::EditBox::create(engine::Size(width, 40), tex::common::RAISE_BAR);
    field->setPosition(at);
    field->setPlaceHolder(placeholder);
    field->setFontSize(18);
    field->setMaxLength(32);
    engine::EditBox* raw = field.get();
    parent->addChild(field, 3);
    return raw;
}

}  // namespace

// --- bankruptcy ---------------------------------------------------------------------------

engine::RefPtr<BankruptcyDialog> BankruptcyDialog::create() {
    // When init fails, the local reference drops the half-built dialog and the caller gets null,
    // so a dialog with unset child pointers never gets out. The other create methods here follow
    // the same pattern.
    auto d = engine::adoptRef(new BankruptcyDialog());
    if (!d->initBankruptcy()) return nullptr;
    return d;
}

// Lays out an empty message and amount, which initBeforeShow fills, and the two answers. Yes sends
// the request and closes at once without waiting for the reply; No only closes.
bool BankruptcyDialog::initBankruptcy() {
    const engine::Size size(460, 280);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    message_ = addLabel(p, "", 17, engine::Vec2(size.width / 2, 190), kWhite, 400);
    amount_ = addLabel(p, "", 26, engine::Vec2(size.width / 2, 122), kGold);
    yes_ = addButton(p, tex::buttons::BTN_CALL, kYes, 120, engine::Vec2(size.width / 2 - 80, 50), "", [this] {
        click();
        RewardModel::getInstance()->getBankruptReward();
        hide();
    });
    no_ = addButton(p, tex::buttons::BTN_FOLD, kNo, 120, engine::Vec2(size.width / 2 + 80, 50), "", [this] {
        click();
        hide();
    });
    return true;
}

// Two kinds of help share the same labels. When the coin variant is enabled, the dialog shows one
// chance and one coin as fixed texts; otherwise both the remaining chances and the chip amount
// come from HallManager.
void BankruptcyDialog::initBeforeShow() {
    HallManager* hall = HallManager::getInstance();
    const bool coin = hall->getZrcoinBankruptcyEnable();
    message_->setString(RUtils::fill(text(R::string::bankruptcy_chances_left),
                             coin ? "1" : std::to_string(hall->getBankRuptcyLeft())));
    amount_->setString(coin ? kCoin : PokerUtil::getChipStr(hall->getBankRuptcyChip()));
}

// --- exchange code ---------------------------------------------------------------------------

engine::RefPtr<ExchangeCodeDialog> ExchangeCodeDialog::create() {
    auto d = engine::adoptRef(new ExchangeCodeDialog());
    if (!d->initExchange()) return nullptr;
    return d;
}

bool ExchangeCodeDialog::initExchange() {
    const engine::Size size(460, 280);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    addLabel(p, text(R::string::exchange_code), 22, engine::Vec2(size.width / 2, 240), kGold);
    addLabel(p, text(R::string::enter_exchange_code), 15, engine::Vec2(size.width / 2, 196), kWhite, 400);
    field_ = addField(p, engine::Vec2(size.width / 2, 146), 300, "");
    status_ = addLabel(p, "", 16, engine::Vec2(size.width / 2, 104), kRed, 400);
    ok_ = addButton(p, tex::buttons::BTN_CONFIRM, kOk, 130, engine::Vec2(size.width / 2, 48), "", [this] { okPressed(); });
    return true;
}

// Undoes what an earlier showing may have left behind: a success hides the field, and an
// unanswered request leaves the button disabled with dots as its title.
void ExchangeCodeDialog::initBeforeShow() {
    waiting_ = false;
    field_->setText("");
    field_->setVisible(true);
    status_->setString("");
    ok_->setEnabled(true);
    ok_->getTitle()->setString(kOk);
}

// Sends the trimmed code once. From here until answered runs, waiting_ and the disabled button
// hold back a second request. Blank input returns before the click sound and before any state
// changes.
void ExchangeCodeDialog::okPressed() {
    if (waiting_) return;
    const std::string code = trimmed(field_->getText());
    if (code.empty()) return;
    click();
    waiting_ = true;
    ok_->setEnabled(false);
    ok_->getTitle()->setString(kWaiting);
    status_->setString("");
    RewardModel::getInstance()->exchangeGiftCode(code);
}

// Ends the wait whatever the code is, then shows the outcome. The colour is set in each branch
// because the same label serves success in gold and errors in red. A code without a branch leaves
// the label blank, as okPressed cleared it.
void ExchangeCodeDialog::answered(int code) {
    waiting_ = false;
    ok_->setEnabled(true);
    ok_->getTitle()->setString(kOk);
    if (code == 0) {
        // Hiding the field makes room for no further entry; initBeforeShow brings it back.
        field_->setVisible(false);
        status_->setColor(kGold);
        status_->setString(kExchangeDone);
    } else if (code == 1201) {
        status_->setColor(kRed);
        status_->setString(text(R::string::wrong_code));
    } else if (code == 1202) {
        status_->setColor(kRed);
        status_->setString(text(R::string::serial_used));
    }
}

// --- login reward ------------------------------------------------------------------------------

engine::RefPtr<LoginRewardDialog> LoginRewardDialog::create() {
    auto d = engine::adoptRef(new LoginRewardDialog());
    if (!d->initLoginReward()) return nullptr;
    return d;
}

// Builds one card per day with its chip picture, caption and amount, and keeps the card, chip and
// label of day n at index n - 1. Amounts and highlighting depend on the login day and are left to
// initBeforeShow.
bool LoginRewardDialog::initLoginReward() {
    const engine::Size size(620, 330);
    if (!initDialog(size, Motion::Drop)) return false;
    engine::Node* p = getPanel();
    title_ = addLabel(p, kLoginTitle, 22, engine::Vec2(size.width / 2, 296), kGold);
    for (int i = 0; i < DAYS; ++i) {
        auto card = engine::Sprite::create(tex::common::RAISE_PANEL_BG, engine::Size(104, 150));
        card->setContentSize(engine::Size(104, 150));
        // Cards are 104 wide and 116 apart, which leaves gaps of 12. With five days the centres
        // run 78, 194, 310, 426, 542, so the middle card sits at half the panel's 620. Another day
        // count or panel width needs new numbers here.
        card->setPosition(78 + i * 116.0f, 180);
        cards_[i] = card.get();
        p->addChild(card, 1);
        // The picture number starts at 2, so day one uses chip 2 and day five chip 6.
        auto chip = engine::Sprite::create(TextureConstants::numbered(tex::chips::CHIP_PREFIX, i + 2,
                                                                      tex::chips::CHIP_SUFFIX),
                                           engine::Size(40, 40));
        chip->setContentSize(engine::Size(40, 40));
        chip->setPosition(52, 88);
        chips_[i] = chip.get();
        card->addChild(chip, 1);
        if (i == DAYS - 1) {
            // Day five is a gift card.
            auto gift = engine::Sprite::create(kGiftPicture, engine::Size(48, 48));
            gift->setContentSize(engine::Size(48, 48));
            gift->setPosition(52, 90);
            // Only the last card has a gift, so gift_ is a single pointer. It lies above that
            // card's chip picture, and initBeforeShow shows one or the other.
            gift_ = gift.get();
            card->addChild(gift, 2);
        }
        addLabel(card.get(), kDayCaption + std::to_string(i + 1), 15, engine::Vec2(52, 130), kWhite);
        labels_[i] = addLabel(card.get(), "", 16, engine::Vec2(52, 36), kGold);
    }
    claim_ = addButton(p, tex::buttons::BTN_CALL, kClaim, 150, engine::Vec2(size.width / 2, 46), "", [this] {
        claimPressed();
    });
    return true;
}

// Fills the cards for the current login day, which counts from 1 while the arrays count from 0. On
// day 3, the card at index 2 gets full opacity and a scale of 1.08, and the rest get opacity 150
// and normal size.
void LoginRewardDialog::initBeforeShow() {
    HallManager* hall = HallManager::getInstance();
    const auto& rewards = hall->getRewardsVec();
    const int today = hall->getLoginDayCount();
    title_->setString(hall->getLoginStyle() == 1 ? kFestiveTitle : kLoginTitle);
    for (int i = 0; i < DAYS; ++i) {
        const int day = i + 1;
        // The last day's amount comes from getLoginReward once that day is reached; until then it
        // comes from the rewards list like the others. A list shorter than the number of days
        // gives 0 for the missing ones instead of reading past its end.
        const int64_t chips = day == DAYS && today == DAYS ? hall->getLoginReward()
                              : static_cast<size_t>(i) < rewards.size() ? rewards[static_cast<size_t>(i)]
                                                                       : 0;
        labels_[i]->setString(PokerUtil::getChipStr(chips));
        cards_[i]->setOpacity(day == today ? 255 : 150);
        if (day == DAYS) {
            // Before the last day is reached its card shows a chip like the others; on the day
            // itself the gift replaces it.
            gift_->setVisible(today == DAYS);
            chips_[i]->setVisible(today != DAYS);
            // Reward type 2 is counted in coins, so the chip text written above is replaced: a
            // reward of 5 reads as 5 followed by the coin word.
            if (today == DAYS && hall->getLoginRewardType() == 2)
                labels_[i]->setString(std::to_string(hall->getLoginReward()) + kCoinsCaption);
        }
        // Setting the scale on every card also clears the 1.15 that claimPressed gives to a
        // claimed one.
        cards_[i]->setScale(day == today ? 1.08f : 1.0f);
    }
    claim_->setEnabled(true);
}

void LoginRewardDialog::claimPressed() {
    // The button's own enabled flag is the guard against a second claim. It is cleared below
    // before the request goes out, and initBeforeShow sets it again.
    if (!claim_->isEnabled()) return;
    AudioManager::getInstance()->playSound(SoundConstants::LOGINREWARD_CHIP);
    claim_->setEnabled(false);
    const int today = HallManager::getInstance()->getLoginDayCount();
    // The day comes from the lobby and may have no card, so the pointer is tested before use.
    if (engine::Node* card = getDayCard(today)) card->setScale(1.15f);
    RewardModel::getInstance()->getDailyReward();
}

// Reached through RewardDialogs::dailyRewardClaimed. claimPressed leaves the dialog open, so it is
// this call that closes it.
void LoginRewardDialog::claimed() { hide(); }

// --- daily offer ----------------------------------------------------------------------------------

engine::RefPtr<DailyOfferDialog> DailyOfferDialog::create() {
    auto d = engine::adoptRef(new DailyOfferDialog());
    if (!d->initDailyOffer()) return nullptr;
    return d;
}

// Builds both looks of the offer at once: the plain one with title and chip, and the one with a
// picture and a dark band. The picture and band start hidden, and initBeforeShow switches between
// the two.
bool DailyOfferDialog::initDailyOffer() {
    const engine::Size size(460, 300);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    // The offer's own picture fills the panel behind the figures and buttons.
    auto picture = engine::Sprite::create();
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setVisible(false);
    picture_ = picture.get();
    // Z-order 0 keeps the picture beneath the chip and the band, which are added at 1.
    p->addChild(picture, 0);
    title_ = addLabel(p, text(R::string::todays_special), 19, engine::Vec2(size.width / 2, 256), kGold, 400);
    auto chip = engine::Sprite::create(TextureConstants::numbered(tex::chips::CHIP_PREFIX, 8, tex::chips::CHIP_SUFFIX),
                                       engine::Size(64, 64));
    chip->setContentSize(engine::Size(64, 64));
    chip->setPosition(size.width / 2, 188);
    chip_ = chip.get();
    p->addChild(chip, 1);
    // Over a picture the figures sit on a dark band so they stay readable.
    auto band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150));
    // The band leaves 4 units free on each side and reaches from y 81 to 151, which takes in the
    // chip figure at 132 and the price at 100. Moving either label means moving the band with it.
    band->setContentSize(engine::Size(size.width - 8, 70));
    band->setPosition(4, 81);
    band->setVisible(false);
    band_ = band.get();
    p->addChild(band, 1);
    chips_ = addLabel(p, "", 26, engine::Vec2(size.width / 2, 132), kGold);
    price_ = addLabel(p, "", 18, engine::Vec2(size.width / 2, 100), kWhite);
    buy_ = addButton(p, tex::buttons::BTN_CALL, kBuy, 120, engine::Vec2(size.width / 2 - 80, 44), "", [this] {
        click();
        ShopManager::getInstance()->buyDailyOffer();
        hide();
    });
    addButton(p, tex::buttons::BTN_PREVIOUS, kLater, 120, engine::Vec2(size.width / 2 + 80, 44), "", [this] {
        click();
        hide();
    });
    return true;
}

void DailyOfferDialog::initBeforeShow() {
    ShopManager* shop = ShopManager::getInstance();
    chips_->setString(PokerUtil::getChipStr(shop->getDailyOfferChipNum()));
    price_->setString(
        ShopManager::getOfferPriceText(shop->getDailyOfferPrice(), ChargeIdsConfig::getInstance()->getCurrencyType()));
    // The picture only when it is already on disk; otherwise the plain look
    // now, and the picture is fetched for the next showing.
    const std::string& url = shop->getDailyOfferImgUrl();
    // An empty path selects the plain look. It results both from an offer without a picture
    // address and from a picture that is not on disk yet; only the second case starts a download.
    const std::string path = url.empty() ? std::string() : AccountLinks::get().predownloadedPath(url);
    if (path.empty() && !url.empty()) AccountLinks::get().preDownload(url);
    picture_->setVisible(!path.empty());
    if (!path.empty()) {
        // The picture is stretched to the panel less 4 units on each side, 452 by 292 for this
        // dialog, whatever its own proportions are.
        const engine::Size size = getPanel()->getContentSize();
        picture_->setTexture(path);
        picture_->setContentSize(engine::Size(size.width - 8, size.height - 8));
    }
    band_->setVisible(!path.empty());
    // Title and chip are shown exactly when picture and band are not, so the two looks never mix.
    title_->setVisible(path.empty());
    chip_->setVisible(path.empty());
}

// --- monthly card ----------------------------------------------------------------------------------

engine::RefPtr<MonthlyCardDialog> MonthlyCardDialog::create() {
    auto d = engine::adoptRef(new MonthlyCardDialog());
    if (!d->initMonthlyCard()) return nullptr;
    return d;
}

// The chip figure and the status line start empty. The status line has two uses, the price for a
// player without a card and the wait for the next reward for an owner.
bool MonthlyCardDialog::initMonthlyCard() {
    const engine::Size size(460, 300);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    addLabel(p, kMonthlyTitle, 22, engine::Vec2(size.width / 2, 260), kGold);
    addLabel(p, text(R::string::login_daily_for_reward), 15, engine::Vec2(size.width / 2, 220), kWhite, 400);
    chips_ = addLabel(p, "", 24, engine::Vec2(size.width / 2, 160), kGold);
    status_ = addLabel(p, "", 16, engine::Vec2(size.width / 2, 112), kWhite, 400);
    buy_ = addButton(p, tex::buttons::BTN_CALL, kBuy, 130, engine::Vec2(size.width / 2, 46), "", [this] {
        click();
        ShopManager::getInstance()->buyMonthlyCard();
        hide();
    });
    return true;
}

// Gives the time left until 24:00 as text. At 21:40 it is 23 - 21 = 2 hours and 60 - 40 = 20
// minutes, "2h20m". A full hour has its own branch, since the general formula would turn 21:00
// into "2h60m" instead of "3h".
std::string MonthlyCardDialog::timeToMidnight(int hour, int minute) {
    if (minute == 0) return std::to_string(24 - hour) + "h";
    return std::to_string(23 - hour) + "h" + std::to_string(60 - minute) + "m";
}

void MonthlyCardDialog::initBeforeShow() {
    ShopManager* shop = ShopManager::getInstance();
    const auto& items = shop->getItemData();
    if (!items.empty()) chips_->setString(PokerUtil::getChipStr(items[ShopManager::MONTHLY_CARD].getExtraChips()));
    // Days left above zero mean that the card is running. The buy button is then hidden, and it
    // also stays hidden while the shop has the purchase switched off.
    const bool owned = shop->getMonthlyDayLeft() > 0;
    buy_->setVisible(!owned && shop->getMonthlyBtnEnable());
    if (owned) {
        // Uses the server's clock in UTC, not the device's, so the countdown does not depend on
        // the player's time zone or clock setting.
        const int64_t now = RequestController::getInstance()->getServerTime();
        status_->setString(RUtils::fill(text(R::string::next_daily_reward),
                                timeToMidnight(TimeUtil::getHourUTC(now), TimeUtil::getMinuteUTC(now))));
    } else if (!items.empty()) {
        status_->setString(ShopManager::getOfferPriceText(items[ShopManager::MONTHLY_CARD].getPrice(),
                                                          ChargeIdsConfig::getInstance()->getCurrencyType()));
    }
}

// --- gift pack ---------------------------------------------------------------------------------------

engine::RefPtr<GiftPackDialog> GiftPackDialog::create() {
    auto d = engine::adoptRef(new GiftPackDialog());
    if (!d->initGiftPack()) return nullptr;
    return d;
}

// Same layout idea as the daily offer, but with a fixed gift picture. Buy starts the purchase and
// closes the dialog straight away; the second button just closes it.
bool GiftPackDialog::initGiftPack() {
    const engine::Size size(460, 300);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    addLabel(p, kGiftPackTitle, 22, engine::Vec2(size.width / 2, 260), kGold);
    auto gift = engine::Sprite::create(kGiftPicture);
    gift->setContentSize(engine::Size(84, 84));
    gift->setPosition(size.width / 2, 186);
    p->addChild(gift, 1);
    chips_ = addLabel(p, "", 24, engine::Vec2(size.width / 2, 128), kGold);
    price_ = addLabel(p, "", 17, engine::Vec2(size.width / 2, 96), kWhite);
    buy_ = addButton(p, tex::buttons::BTN_CALL, kBuy, 120, engine::Vec2(size.width / 2 - 80, 44), "", [this] {
        click();
        ShopManager::getInstance()->buyPack();
        hide();
    });
    addButton(p, tex::buttons::BTN_PREVIOUS, kLater, 120, engine::Vec2(size.width / 2 + 80, 44), "", [this] {
        click();
        hide();
    });
    return true;
}

void GiftPackDialog::initBeforeShow() {
    ShopManager* shop = ShopManager::getInstance();
    const auto& items = shop->getItemData();
    // The catalogue must reach past the starter pack's index before that entry may be read. Until
    // it does, both figures are blank and the buy button is hidden.
    const bool known = items.size() > ShopManager::STARTER_PACK;
    chips_->setString(known ? PokerUtil::getChipStr(items[ShopManager::STARTER_PACK].getChips()) : std::string());
    price_->setString(known ? ShopManager::getOfferPriceText(items[ShopManager::STARTER_PACK].getPrice(),
                                                             ChargeIdsConfig::getInstance()->getCurrencyType())
                            : std::string());
    // Bought once only; without the catalogue there is nothing to buy.
    buy_->setVisible(known && !shop->getPackItemPurchased());
}

// --- referral (promotion) ----------------------------------------------------------------------------

engine::RefPtr<PromotionDialog> PromotionDialog::create() {
    auto d = engine::adoptRef(new PromotionDialog());
    if (!d->initPromotion()) return nullptr;
    return d;
}

// Upper row: the player's own code with a share button. Lower row: the friend's code, either as a
// field to type in or as plain text once it is known.
bool PromotionDialog::initPromotion() {
    const engine::Size size(520, 340);
    if (!initDialog(size, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    // Narrower than the panel: the close button sits in its top right corner.
    addLabel(p, text(R::string::share_promotion_code), 13, engine::Vec2(size.width / 2, 274), kWhite, 420);
    ownCode_ = addLabel(p, "", 18, engine::Vec2(size.width / 2 - 50, 206), kGold);
    share_ = addButton(p, tex::buttons::BTN_CHECK, kShare, 100, engine::Vec2(size.width - 90, 206), "", [] {
        click();
        HallManager::getInstance()->shareMyPromoCode();
    });
    addLabel(p, text(R::string::referral_code), 16, engine::Vec2(110, 140), kWhite);
    field_ = addField(p, engine::Vec2(300, 140), 220, "");
    // Takes the same spot as the field above. initBeforeShow makes just one of the two visible,
    // depending on whether a friend's code is stored.
    friendCode_ = addLabel(p, "", 18, engine::Vec2(300, 140), kGold);
    ok_ = addButton(p, tex::buttons::BTN_CONFIRM, kOk, 130, engine::Vec2(size.width / 2, 56), "", [this] { okPressed(); });
    return true;
}

// Chooses between entering and displaying the friend's code. A stored code hides both field and
// button, so it can't be entered again from here. The typed text is not cleared, which lets a
// player correct it after a refusal.
void PromotionDialog::initBeforeShow() {
    HallManager* hall = HallManager::getInstance();
    waiting_ = false;
    ownCode_->setString(text(R::string::my_promotion_code) + " " + hall->getMyReferralCode());
    const bool known = !hall->getFriendReferralCode().empty();
    field_->setVisible(!known);
    ok_->setVisible(!known);
    ok_->setEnabled(true);
    friendCode_->setVisible(known);
    friendCode_->setString(hall->getFriendReferralCode());
}

// Rejects what can be judged locally before asking the server, in this order: blank input, the
// player's own code, a wrong form. These paths return before waiting_ is set, so the button
// remains usable.
void PromotionDialog::okPressed() {
    if (waiting_) return;
    const std::string code = trimmed(field_->getText());
    if (code.empty()) return;
    click();
    HallManager* hall = HallManager::getInstance();
    if (code == hall->getMyReferralCode()) {
        hall->addNotification(8);
        return;
    }
    // Eight of A-Z and 2-9 is the only form a code has: anything else is
    // wrong without asking.
    const bool form = code.size() == 8 && std::all_of(code.begin(), code.end(), [](char c) {
                          return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '9');
                      });
    if (!form) {
        hall->addNotification(9);
        return;
    }
    waiting_ = true;
    ok_->setEnabled(false);
    RewardModel::getInstance()->setFriendReferralCode(code);
}

// The result flag is not needed: initBeforeShow reads the stored friend's code again, so the field
// gives way to the text only if a code is there by now. The lobby's data must therefore be updated
// before this call.
void PromotionDialog::answered(bool) {
    waiting_ = false;
    initBeforeShow();
}

// --- the set on the current lobby layer and its queue ----------------------------------------------

RewardDialogs* RewardDialogs::getInstance() {
    static RewardDialogs instance;
    return &instance;
}

// Returns the dialog for the current lobby layer, building it on first use. A slot whose dialog
// hangs on another layer is replaced by a new one on this layer. The result is null without a
// lobby or when creation fails, so callers must test it; a failed creation leaves the slot empty
// and the next call tries again.
template <class D>
D* RewardDialogs::on(engine::RefPtr<D>& slot, const char* name) {
    HallLayer* hall = HallManager::getInstance()->getHallLayer();
    if (!hall) return nullptr;
    if (!slot || slot->getParent() != hall) {
        slot = D::create();
        if (!slot) return nullptr;
        slot->setName(name);  // what the automatic players wait for
        hall->addChild(slot, 50);
    }
    return slot.get();
}

// These accessors create the dialog when it is not there yet. Code that only asks about a dialog,
// such as isVisible and the answer methods below, reads the slot directly so that a question
// builds nothing.
BankruptcyDialog* RewardDialogs::bankruptcy() { return on(bankruptcy_, "dialog_bankruptcy"); }
ExchangeCodeDialog* RewardDialogs::exchangeCode() { return on(exchange_, "dialog_exchange_code"); }
LoginRewardDialog* RewardDialogs::loginReward() { return on(login_, "dialog_daily_reward"); }
DailyOfferDialog* RewardDialogs::dailyOffer() { return on(dailyOffer_, "dialog_daily_offer"); }
MonthlyCardDialog* RewardDialogs::monthlyCard() { return on(monthly_, "dialog_monthly_card"); }
GiftPackDialog* RewardDialogs::giftPack() { return on(giftPack_, "dialog_gift_pack"); }
PromotionDialog* RewardDialogs::promotion() { return on(promotion_, "dialog_promotion"); }
MissionDialog* RewardDialogs::missions() { return on(missions_, "dialog_missions"); }

// Being shown is not enough: the dialog must also hang on the present lobby layer. Null is
// accepted and gives false, so slots that were never filled can be passed in.
bool RewardDialogs::isVisible(const HallDialog* dialog) const {
    HallLayer* hall = HallManager::getInstance()->getHallLayer();
    return dialog && hall && dialog->getParent() == hall && dialog->isShown();
}

// Names each slot by hand. A new dialog type has to be added here and in leaveHall as well as
// among the accessors.
bool RewardDialogs::anyVisible() const {
    return isVisible(bankruptcy_.get()) || isVisible(exchange_.get()) || isVisible(login_.get()) ||
           isVisible(dailyOffer_.get()) || isVisible(monthly_.get()) || isVisible(giftPack_.get()) ||
           isVisible(promotion_.get()) || isVisible(missions_.get());
}

void RewardDialogs::leaveHall() {
    // The layer takes its dialogs with it; queued tasks wait for the next lobby.
    bankruptcy_ = nullptr;
    // With the slots empty, the next accessor call builds a new dialog for the next layer and no
    // reference here outlives the old lobby.
    exchange_ = nullptr;
    login_ = nullptr;
    dailyOffer_ = nullptr;
    monthly_ = nullptr;
    giftPack_ = nullptr;
    promotion_ = nullptr;
    missions_ = nullptr;
}

// A claim confirmed after the dialog was closed or the lobby was left finds nothing visible and is
// ignored.
void RewardDialogs::dailyRewardClaimed() {
    if (isVisible(login_.get())) login_->claimed();
}

// Tests the layer but not whether the dialog is shown, so a hidden one still gets its answer and
// leaves the waiting state. An answer that arrives after a change of lobby is dropped.
void RewardDialogs::exchangeAnswered(int code) {
    if (exchange_ && HallManager::getInstance()->getHallLayer() == exchange_->getParent()) exchange_->answered(code);
}

// Same rule as for the exchange answer: a closed dialog on this layer is still updated, and an
// empty slot is skipped without creating a dialog.
void RewardDialogs::referralAnswered(bool success) {
    if (promotion_ && HallManager::getInstance()->getHallLayer() == promotion_->getParent())
        promotion_->answered(success);
}
