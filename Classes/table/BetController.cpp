/*
 * Runs the local player's betting controls, from the countdown to the action that is sent.
 * updateControllerView is the entry for a turn: it tries the stored pre-selection first and shows
 * the turn buttons only if that sent nothing. Buttons, the raise panel and pre-selections end in
 * bet(), which passes the action on and clears the pre-selection. Amounts are worked out afresh
 * from the desk and player records, except the raise bounds, which initRaiseData stores when the
 * panel opens. initBetBtns must run before the controls can show, and quit drops the views again.
 */
#include "table/BetController.h"

#include <algorithm>

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "table/ChipMath.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;

// Places of the controls along the bottom right of the table, inside the
// screen with a small margin on the right.
constexpr float kTurnY = 26;
constexpr float kTurnWidth = 104;
// x values are button centres on an 800 wide screen: 800 - 6 - 52 = 742 here, then 635 and 528 for
// the centre and left places, each 104 + 3 further left.
constexpr float kTurnRightX = 800 - 6 - kTurnWidth / 2;
constexpr float kTurnCentreX = kTurnRightX - kTurnWidth - 3;
constexpr float kTurnLeftX = kTurnCentreX - kTurnWidth - 3;
constexpr float kPreviousY = 24;
constexpr float kPreviousWidth = 84;
constexpr float kPreviousGap = 3;
constexpr float kPreviousRightX = 800 - 6 - kPreviousWidth / 2;
// With a centre step of 84 + 3 = 87 the four places come out at 491, 578, 665 and 752.
constexpr float kPreviousX[4] = {kPreviousRightX - 3 * (kPreviousWidth + kPreviousGap),
                                 kPreviousRightX - 2 * (kPreviousWidth + kPreviousGap),
                                 kPreviousRightX - (kPreviousWidth + kPreviousGap), kPreviousRightX};
// The raise panel stands above the right place, inside the screen.
constexpr float kPanelX = std::min(kTurnRightX, 800 - 4 - RaisePanel::WIDTH / 2);
constexpr float kPanelY = 52;

const std::string& text(R::string::name n) { return RUtils::getInstance()->getString(n); }

Player* localRecord() { return PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex); }

// An amount of zero leaves the bare word, which is what the button carries until showCenterBtn
// fills in the real sum.
std::string callCaption(int64_t chip) {
    std::string caption = text(R::string::action_call);
    if (chip > 0) caption += " " + PokerUtil::getChipStrWithM(chip);
    return caption;
}

// Dimming and touch blocking go together here; visibility is left to the caller, so a button can
// be prepared while hidden.
void setTurnButtonLook(UIButton* button, bool active) {
    if (!button) return;
    button->setOpacity(active ? 255 : 128);
    button->setEnabled(active);
}

}  // namespace

BetController* BetController::getInstance() {
    // Kept until exit; the views it holds belong to the table layer.
    static BetController* instance = [] {
        auto* created = new BetController();
        created->init();
        return created;
    }();
    return instance;
}

UIButton* BetController::getPreviousBtn(int index, bool selectedFace) const {
    if (index < 0 || index >= PREVIOUS_COUNT) return nullptr;
    return previousBtns_[static_cast<size_t>(index)][selectedFace ? 1 : 0].get();
}

// ---- views ----

void BetController::initBetBtns(engine::Node* layer) {
    if (!layer) return;
    // Drops the references and the pre-selection of an earlier table first, so nothing below mixes
    // old and new views.
    quit();
    betGroup_ = UILayer::create();
    betGroup_->setNeedTouchChildren(true);
    previousGroup_ = UILayer::create();
    previousGroup_->setNeedTouchChildren(true);
    layer->addChild(betGroup_, 20);
    layer->addChild(previousGroup_, 20);

    // The tap handler copies `this` and the member pointer, because it outlives this local helper.
    // The raw `this` stays valid since the controller is kept until exit.
    auto turnButton = [this](const char* texture, const std::string& caption, float x, void (BetController::*action)()) {
        auto button = table_buttons::make(texture, caption, kTurnWidth, 17, [this, action] { (this->*action)(); });
        button->setPosition(x, kTurnY);
        betGroup_->addChild(button);
        return button;
    };
    foldBtn_ = turnButton(tex::buttons::BTN_FOLD, text(R::string::action_fold), kTurnLeftX, &BetController::onFold);
    checkBtn_ = turnButton(tex::buttons::BTN_CHECK, text(R::string::action_check), kTurnCentreX,
                           &BetController::onCheck);
    callBtn_ = turnButton(tex::buttons::BTN_CALL, callCaption(0), kTurnCentreX, &BetController::onCall);
    centerAllInBtn_ = turnButton(tex::buttons::BTN_ALL_IN, text(R::string::all_in), kTurnCentreX,
                                 &BetController::onAllIn);
    raiseBtn_ = turnButton(tex::buttons::BTN_RAISE, text(R::string::action_raise), kTurnRightX,
                           &BetController::onRaise);
    rightAllInBtn_ = turnButton(tex::buttons::BTN_ALL_IN, text(R::string::all_in), kTurnRightX,
                                &BetController::onAllIn);
    confirmBtn_ = turnButton(tex::buttons::BTN_CONFIRM, "OK", kTurnRightX, &BetController::onConfirm);
    // Names the automatic players tap by.
    foldBtn_->setName("bet_fold");
    checkBtn_->setName("bet_check");
    callBtn_->setName("bet_call");
    centerAllInBtn_->setName("bet_allin_centre");
    raiseBtn_->setName("bet_raise");
    rightAllInBtn_->setName("bet_allin_right");
    confirmBtn_->setName("bet_confirm");

    // Pre-selection faces; index 3 (check) and 4 (call) share the fourth place.
    const std::string captions[PREVIOUS_COUNT] = {
        text(R::string::action_fold),
        text(R::string::action_check) + "/" + text(R::string::action_fold),
        text(R::string::action_call) + " *",
        text(R::string::action_check),
        text(R::string::action_call),
    };
    // Maps toggle index to place: check (3) and call (4) are stacked at x = 752, so one of them
    // must be hidden at any time.
    const int places[PREVIOUS_COUNT] = {0, 1, 2, 3, 3};
    for (int i = 0; i < PREVIOUS_COUNT; ++i) {
        for (int face = 0; face < 2; ++face) {
            const bool selectedFace = face == 1;
            // Both faces are separate buttons at the same spot. The handler is told which face was
            // tapped, so onPrevious can tell selecting from deselecting without reading the view.
            auto button = table_buttons::make(
                selectedFace ? tex::buttons::BTN_PREVIOUS_SELECTED : tex::buttons::BTN_PREVIOUS, captions[i],
                kPreviousWidth, 13, [this, i, selectedFace] { onPrevious(i, selectedFace); });
            button->setPosition(kPreviousX[places[i]], kPreviousY);
            previousGroup_->addChild(button);
            // pre_<index>, and pre_<index>_on for the selected face.
            button->setName("pre_" + std::to_string(i) + (selectedFace ? "_on" : ""));
            previousBtns_[static_cast<size_t>(i)][static_cast<size_t>(face)] = button;
        }
    }

    raisePanel_ = RaisePanel::create();
    raisePanel_->setPosition(kPanelX, kPanelY);
    raisePanel_->setVisible(false);
    raisePanel_->setName("raise_panel");
    betGroup_->addChild(raisePanel_, 5);

    // Sets the starting state: turn group shown but inactive, toggles unselected in the hidden
    // group. The buttons and panel must exist by now, as showBetBtnsWaiting uses them without null
    // checks.
    showBetBtns();
    showBetBtnsWaiting();
    initPrevious();
}

// Only references and pre-selection state are reset; the nodes are not detached from their layer
// here. Afterwards the show methods return early or skip, because betGroup_ and previousGroup_ are
// null.
void BetController::quit() {
    for (auto& faces : previousBtns_) faces = {};
    foldBtn_ = checkBtn_ = callBtn_ = raiseBtn_ = confirmBtn_ = centerAllInBtn_ = rightAllInBtn_ = nullptr;
    raisePanel_ = nullptr;
    betGroup_ = previousGroup_ = nullptr;
    previousSelected_ = -1;
    checkMode_ = true;
}

void BetController::showBetBtns() {
    if (betGroup_) betGroup_->setVisible(true);
    if (previousGroup_) previousGroup_->setVisible(false);
}

void BetController::showPreviousBetBtns() {
    if (betGroup_) betGroup_->setVisible(false);
    if (previousGroup_) previousGroup_->setVisible(true);
}

void BetController::setTurnLook(bool active) {
    for (UIButton* button : {foldBtn_.get(), checkBtn_.get(), callBtn_.get(), raiseBtn_.get(), confirmBtn_.get(),
                             centerAllInBtn_.get(), rightAllInBtn_.get()}) {
        setTurnButtonLook(button, active);
    }
}

void BetController::showBetBtnsWaiting() {
    // One check covers the buttons and the panel too, since initBetBtns and quit set and clear
    // them together with the group.
    if (!betGroup_) return;
    setTurnLook(false);
    raisePanel_->setVisible(false);
    foldBtn_->setVisible(true);
    checkBtn_->setVisible(true);
    raiseBtn_->setVisible(true);
    callBtn_->setVisible(false);
    centerAllInBtn_->setVisible(false);
    rightAllInBtn_->setVisible(false);
    confirmBtn_->setVisible(false);
}

void BetController::showBetBtnsUserTurn() {
    if (!betGroup_) return;
    // Must come before showRightBtn, which dims the raise button again when raising is not
    // allowed. In the opposite order a forbidden raise would become tappable.
    setTurnLook(true);
    raisePanel_->setVisible(false);
    confirmBtn_->setVisible(false);
    foldBtn_->setVisible(true);
    showCenterBtn();
    showRightBtn();
}

// Shows exactly one of three buttons for the centre place. With 1000 to match and 200 already in
// this round, a stack of 500 gives all in (700 < 1000), while a stack of 800 gives "call 800",
// since an exact cover still counts as a call. Having already matched the 1000 gives check.
void BetController::showCenterBtn() {
    const MainGameManager* game = MainGameManager::getInstance();
    const int64_t toCall = getChipToCall();
    const int64_t round = localRoundChip();
    const int64_t hand = localHandChip();
    const int64_t highest = game->getCurRoundChip();
    checkBtn_->setVisible(false);
    callBtn_->setVisible(false);
    centerAllInBtn_->setVisible(false);
    if (chips::add(round, hand) < highest) {
        // The stack does not cover the call.
        centerAllInBtn_->setVisible(true);
    } else if (round < highest) {
        if (engine::Label* title = callBtn_->getTitle()) title->setString(callCaption(toCall));
        callBtn_->setVisible(true);
    } else {
        checkBtn_->setVisible(true);
    }
}

// Chooses between raise, dimmed raise and all in for the right place. With a minimum raise of 400
// and 200 to call, a stack of 600 or less (but above 200) shows all in, and 700 shows raise. A
// stack that does not exceed the call, or a desk that forbids raising, leaves raise visible but
// dimmed.
void BetController::showRightBtn() {
    const MainGameManager* game = MainGameManager::getInstance();
    const int64_t toCall = getChipToCall();
    const int64_t hand = localHandChip();
    rightAllInBtn_->setVisible(false);
    if (toCall < hand && game->getCanRaise()) {
        if (chips::add(game->getMinRaise(), toCall) >= hand) {
            // The smallest raise already takes the whole stack.
            raiseBtn_->setVisible(false);
            rightAllInBtn_->setVisible(true);
        } else {
            raiseBtn_->setVisible(true);
            setTurnButtonLook(raiseBtn_.get(), true);
        }
    } else {
        raiseBtn_->setVisible(true);
        setTurnButtonLook(raiseBtn_.get(), false);
    }
}

// ---- pre-selection ----

void BetController::showPreviousFace(int index, bool selectedFace) {
    UIButton* unselected = getPreviousBtn(index, false);
    UIButton* selected = getPreviousBtn(index, true);
    if (!unselected || !selected) return;
    unselected->setVisible(!selectedFace);
    selected->setVisible(selectedFace);
}

void BetController::hidePrevious(int index) {
    for (bool face : {false, true}) {
        if (UIButton* button = getPreviousBtn(index, face)) button->setVisible(false);
    }
}

void BetController::makeFourthPlaceConsistent() {
    hidePrevious(checkMode_ ? PREVIOUS_CALL : PREVIOUS_CHECK);
}

void BetController::initPrevious() {
    previousSelected_ = -1;
    checkMode_ = true;
    for (int i = 0; i < PREVIOUS_COUNT; ++i) showPreviousFace(i, false);
    hidePrevious(PREVIOUS_CALL);
}

// Tapping a selected face clears the choice; tapping an unselected one makes it the only choice.
// Nothing is sent until autoBetSuccess runs.
void BetController::onPrevious(int index, bool selectedFace) {
    if (index < 0 || index >= PREVIOUS_COUNT) return;
    if (selectedFace) {
        showPreviousFace(index, false);
        previousSelected_ = -1;
    } else {
        previousSelected_ = index;
        for (int i = 0; i < PREVIOUS_COUNT; ++i) showPreviousFace(i, i == index);
    }
    // The loop above shows a face of both check and call, which share a place, so the one not
    // matching the mode is hidden last.
    makeFourthPlaceConsistent();
}

void BetController::playerRaise() {
    // Does nothing while the turn group is showing; the toggles then keep their current mode.
    if (!previousGroup_ || !previousGroup_->isVisible()) return;
    checkMode_ = false;
    hidePrevious(PREVIOUS_CHECK);
    showPreviousFace(PREVIOUS_CALL, false);
    // A chosen check can no longer be free, and a chosen call was made for a smaller amount, so
    // both are dropped. Fold, check/fold and call any still hold after a raise.
    if (previousSelected_ == PREVIOUS_CHECK || previousSelected_ == PREVIOUS_CALL) previousSelected_ = -1;
    // A selection of another toggle keeps its selected face.
}

// Turns the stored choice into an action using the amounts of this moment, not those at selection
// time. False means that nothing was sent and the player has to decide; that happens with no
// selection, with check when chips are owed outside the limp case, and with call when nothing is
// owed.
bool BetController::autoBetSuccess() {
    const MainGameManager* game = MainGameManager::getInstance();
    const int64_t toCall = getChipToCall();
    const int64_t hand = localHandChip();
    // In an unraised pre-flop pot a player who owes chips calls the big blind.
    const bool limpIn =
        game->getDeskState() == 1 && game->getCurRoundChip() == 2LL * game->getSmallBlind() && toCall > 0;
    switch (previousSelected_) {
        case PREVIOUS_FOLD: bet(1, 0); return true;
        case PREVIOUS_CHECK_FOLD:
            // Check/fold does not fold to the bare big blind: in the case above it calls the
            // missing 50. Against the 300 bet it folds, and with nothing owed it checks.
            if (limpIn) bet(3, toCall);
            else if (toCall > 0) bet(1, 0);
            else bet(2, 0);
            return true;
        case PREVIOUS_CALL_ANY:
            // A stack of 300 facing 500 goes all in, as a call of 500 could not be paid.
            if (hand < toCall) bet(5, 0);
            else if (toCall > 0) bet(3, toCall);
            else bet(2, 0);
            return true;
        case PREVIOUS_CHECK:
            if (limpIn) {
                bet(3, toCall);
                return true;
            }
            if (toCall == 0) {
                bet(2, 0);
                return true;
            }
            return false;
        case PREVIOUS_CALL:
            if (hand < toCall) {
                bet(5, 0);
                return true;
            }
            if (toCall > 0) {
                bet(3, toCall);
                return true;
            }
            return false;
        default: return false;
    }
}

// A local record that is missing or not in state 1 gets the inactive turn group, whoever's
// countdown it is. On another player's countdown the toggles are shown with any selection kept.
void BetController::updateControllerView(int index) {
    const Player* local = localRecord();
    if (!local || local->getPlayerState() != 1) {
        showBetBtns();
        showBetBtnsWaiting();
        return;
    }
    if (index == PlayerManager::kLocalIndex) {
        // This both tests and acts: on success the action has already been sent, so sound,
        // vibration and turn buttons are skipped and the toggles come back.
        if (!autoBetSuccess()) {
            AudioManager::getInstance()->playSound(SoundConstants::COUNTDOWN_OVER);
            AudioManager::getInstance()->vibrate();
            showBetBtns();
            showBetBtnsUserTurn();
            return;
        }
        initPrevious();
    }
    showPreviousBetBtns();
}

// Types as used in this class: 1 fold, 2 check, 3 call, 4 raise, 5 all in. The chip amount is what
// leaves the stack for a call or raise, and 0 for the others. Clearing the pre-selection last
// keeps one choice from being used for a second turn.
void BetController::bet(int32_t type, int64_t chip) {
    GameModel::getInstance()->bet(type, chip);
    MainGameManager::getInstance()->userBetFinished();
    initPrevious();
}

// ---- amounts ----

int64_t BetController::localHandChip() const {
    const Player* local = localRecord();
    return local ? local->getPlayerHandChip() : 0;
}

int64_t BetController::localRoundChip() const {
    const Player* local = localRecord();
    return local ? local->getPlayerRoundChip() : 0;
}

int64_t BetController::getChipToCall() const {
    return chips::sub(MainGameManager::getInstance()->getCurRoundChip(), localRoundChip());
}

int64_t BetController::getTotalRaiseChip() const {
    int64_t pot = MainGameManager::getInstance()->getCurTotalChip();
    PlayerManager* seats = PlayerManager::getInstance();
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        const Player* player = seats->getPlayerData(i);
        // Negative round chips are left out so they cannot shrink the pot: a total of 300 with
        // round chips of 100, 200 and -1 gives 600.
        if (player && player->getPlayerRoundChip() >= 0) pot = chips::add(pot, player->getPlayerRoundChip());
    }
    return pot;
}

// Both bounds count chips taken from the local stack, so the minimum includes the call: a minimum
// raise of 200 with 100 to call gives 300. They are a snapshot that getChipToRaise reads later, so
// this has to run before the slider is used.
void BetController::initRaiseData() {
    PlayerManager* seats = PlayerManager::getInstance();
    int64_t largest = 0;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        if (i == PlayerManager::kLocalIndex) continue;
        const Player* player = seats->getPlayerData(i);
        if (!player || !player->getPlayerInDesk() || player->getPlayerState() < 0) continue;
        // Stack plus round chips is the total an opponent can reach this round. The largest one
        // limits a useful raise, as nobody could match more.
        largest = std::max(largest, chips::add(player->getPlayerHandChip(), player->getPlayerRoundChip()));
    }
    const int64_t round = localRoundChip();
    setRaiseMin(chips::add(MainGameManager::getInstance()->getMinRaise(), getChipToCall()));
    // With 100 already in, a stack of 5000 and a largest opponent total of 2100, the maximum is
    // 2000, not 5000.
    int64_t max = std::min(localHandChip(), chips::sub(largest, round));
    // Keeps max >= min. If the largest opponent total were 250, the limit of 150 would be lifted
    // to the minimum of 300, leaving a single amount on the slider.
    if (max < getRaiseMin()) max = getRaiseMin();
    setRaiseMax(max);
}

int64_t BetController::getExactChip(float x, float a, float b, int64_t max, int64_t min, float p,
                                    int32_t smallBlind) {
    const float sb = static_cast<float>(smallBlind);
    float offset;
    // The two-part curve is used only when the range exceeds a * b small blinds. With x = 0.3, a =
    // 10, b = 5, a small blind of 50 and bounds 300 to 5300, the threshold is 2800. Then p = 0.15
    // gives an offset of about 250, p = 0.3 about 500 by either formula, and p = 0.65 about 500 +
    // half of 4500 = 2750. x must lie strictly between 0 and 1, as both x and 1 - x are divisors.
    if (static_cast<float>(max) > static_cast<float>(min) + a * b * sb) {
        if (p <= x) {
            offset = p / (x / a) * sb;
        } else {
            offset = a * sb + (p - x) / (1.0f - x) * (static_cast<float>(chips::sub(max, min)) - a * sb);
        }
    } else {
        offset = p * static_cast<float>(chips::sub(max, min));
    }
    return chips::fromReal(offset);
}

namespace {

// The pot-fraction amount before it is kept within the raise bounds.
int64_t potFraction(float a, float b, float c, int64_t max, float p, int64_t pot) {
    // Above mark a the amount runs from the pot to max: with a = 0.43, a pot of 1000 and max 5000,
    // p = 0.715 is halfway and gives about 3000. If max is below the pot, d is 0 and the result
    // stays at max.
    if (p > a) {
        const double t = (static_cast<double>(p) - a) / (1.0 - a);
        const int64_t d = std::max<int64_t>(chips::sub(max, pot), 0);
        const float v = static_cast<float>(static_cast<double>(d) * t + static_cast<double>(std::min(max, pot)));
        return chips::fromReal(v);
    }
    float h;
    // The tests rely on c < b < a. Each branch is scaled so that its own mark meets its fraction:
    // for a pot of 900, marks c, b and a give about 300, 450 and 900.
    if (p <= c) h = p * (1.0f / 3.0f) / c;
    else if (p <= b) h = p * 0.5f / b;
    else h = p * 1.0f / a;
    return chips::fromReal(static_cast<float>(pot) * h + 0.5f);
}

int64_t clampRaise(int64_t amount, int64_t min, int64_t max) {
    if (amount < min) amount = min;
    // The upper bound is applied last, so it wins if the bounds ever cross.
    if (amount > max) amount = max;
    return amount;
}

}  // namespace

int64_t BetController::getPotRaiseChip(float a, float b, float c, int64_t max, int64_t min, float p, int64_t pot) {
    return clampRaise(potFraction(a, b, c, max, p, pot), min, max);
}

int64_t BetController::getChipToRaise(float p) const {
    const int64_t min = getRaiseMin();
    const int64_t max = getRaiseMax();
    // The ends return the stored bounds directly, free of float rounding and of the small blind
    // steps, so the full slider gives exactly the maximum.
    if (p <= 0.0f) return min;
    if (p >= 1.0f) return max;
    const int64_t pot = getTotalRaiseChip();
    const int64_t sb = MainGameManager::getInstance()->getSmallBlind();
    if (min > pot) {
        // A small pot: steps of small blinds above the minimum.
        const int64_t offset = getExactChip(0.3f, 10.0f, 5.0f, max, min, p, static_cast<int32_t>(sb));
        // Integer division drops the part step: an offset of 275 with a small blind of 50 becomes
        // 250, added to a minimum of 300 to give 550. The check on sb avoids dividing by zero.
        const int64_t steps = sb > 0 ? offset / sb * sb : offset;
        return chips::add(min, steps);
    }
    // Rounded down to the small blind first, then kept within the bounds, so
    // the amount never falls below a legal raise.
    const int64_t raw = potFraction(POT_MARK, HALF_POT_MARK, THIRD_POT_MARK, max, p, pot);
    // For example 1234 becomes 1200 with a small blind of 50; a minimum of 1220 then lifts it to
    // 1220, which need not be a multiple of the blind.
    const int64_t rounded = sb > 0 ? raw / sb * sb : raw;
    return clampRaise(rounded, min, max);
}

std::string BetController::getRaiseChipStr(float p) const {
    const int64_t amount = getChipToRaise(p);
    if (amount == getRaiseMax()) return text(R::string::all_in);
    return PokerUtil::getChipStr(amount);
}

// ---- button actions ----

void BetController::onFold() { bet(1, 0); }
void BetController::onCheck() { bet(2, 0); }
void BetController::onCall() { bet(3, getChipToCall()); }
void BetController::onAllIn() { bet(5, 0); }

void BetController::onRaise() {
    if (!raisePanel_) return;
    // Refreshes the bounds at each opening, since stacks and bets have changed since the last one,
    // and does so before the panel is prepared and shown.
    initRaiseData();
    raisePanel_->initBeforeShow();
    raisePanel_->setVisible(true);
    confirmBtn_->setVisible(true);
    setTurnButtonLook(confirmBtn_.get(), true);
    // Confirm stands at the same place as raise, so raise gives way to it while the panel is open.
    raiseBtn_->setVisible(false);
}

void BetController::onConfirm() {
    if (!raisePanel_) return;
    const int64_t amount = getChipToRaise(raisePanel_->getCurPercent());
    // Only an amount equal to the whole stack is sent as all in. When an opponent's chips capped
    // the maximum, say at 2000 of 5000, the top of the slider goes out as a raise of 2000.
    if (amount == localHandChip()) bet(5, 0);
    else bet(4, amount);
}
