/*
 * Builds the slot dialog's parts once and afterwards only updates, shows or pauses them. Input
 * goes from the lever, spin button and bet pop-up to the SlotManager singleton, and machine data
 * is read back from it when the display changes. Parts are kept as raw pointers while the node
 * tree holds the references, so a part must stay attached for as long as its pointer is used.
 * initBeforeShow fills the parts with the current machine's data, show resumes them and didHide
 * pauses them again.
 */
#include "minigames/slot/SlotDialog.h"

#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "net/transfer/DynamicImage.h"
#include "minigames/slot/SlotManager.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs::jackpot;

// Symbol 3 gives the icon prefix followed by "3.png".
std::string symbolPicture(int n) { return std::string(tex::JACKPOT_ICON_PREFIX) + std::to_string(n) + ".png"; }
std::string anyText() { return RUtils::getInstance()->getString(R::string::slot_any); }

// Reel positions in the panel.
constexpr engine::Vec2 kReelAt(160, 150);
constexpr engine::Vec2 kLeverAt(560, 145);
// Rows of the bet pop-up.
constexpr float kBetGap = 68;
}  // namespace

// --- bet pop-up --------------------------------------------------------------------

engine::RefPtr<SlotBetBtn> SlotBetBtn::create(int index, int32_t cost, std::function<void(int)> chosen) {
    // The local reference frees the node if init fails; on success the caller receives it. The
    // same pattern is used by the other create methods here.
    auto node = engine::adoptRef(new SlotBetBtn());
    if (!node->init()) return nullptr;
    // The lambda copies both the index and the callback, so the button does not depend on the
    // pop-up's own copy. The callback must not be empty, since calling an empty std::function
    // throws.
    auto button = table_buttons::make(tex::BTN_BET, PokerUtil::getChipStrWithKMB(cost), 96, 18,
                                      [index, chosen] { chosen(index); });
    node->button_ = button.get();
    node->addChild(button);
    return node;
}

void SlotBetBtn::setSelected(bool on) { button_->setColor(on ? engine::Color3B(255, 230, 120) : engine::Color3B(255, 255, 255)); }

engine::RefPtr<SlotBetDialog> SlotBetDialog::create(std::function<void(int)> chosen) {
    auto node = engine::adoptRef(new SlotBetDialog());
    if (!node->init()) return nullptr;
    node->chosen_ = std::move(chosen);
    node->setVisible(false);
    return node;
}

// Rebuilds one button per cost. The position in the list becomes the index reported through
// chosen_, so costs must be in the manager's machine order. A selected value outside the list
// highlights nothing.
void SlotBetDialog::setCosts(const std::vector<int32_t>& costs, int selected) {
    // Detaching may release the buttons, so the raw pointers are dropped straight afterwards.
    for (SlotBetBtn* b : buttons_) b->removeFromParent();
    buttons_.clear();
    auto bg = getChildByName("bg");
    // The backdrop is found by name and made only once, so it survives later rebuilds. Its height
    // of 68 * 3 + 8 = 212 is cut for three rows.
    if (!bg) {
        auto veil = engine::LayerColor::create(engine::Color4B(20, 10, 40, 220), 116, kBetGap * 3 + 8);
        veil->setName("bg");
        veil->setPosition(-58, -4);
        addChild(veil, -1);
    }
    for (size_t i = 0; i < costs.size(); ++i) {
        auto btn = SlotBetBtn::create(static_cast<int>(i), costs[i], chosen_);
        // Row centres lie half a gap above the origin and then one gap apart: 34, 102 and 170 for
        // three machines.
        btn->setPosition(0, kBetGap / 2 + kBetGap * static_cast<float>(i));
        btn->setSelected(static_cast<int>(i) == selected);
        buttons_.push_back(btn.get());
        addChild(btn);
    }
}

// Returns null for an index outside the current buttons, negative ones included.
SlotBetBtn* SlotBetDialog::getBetBtn(int i) const {
    return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(i)] : nullptr;
}

engine::RefPtr<SlotBetNode> SlotBetNode::create(std::function<void()> pressed) {
    auto node = engine::adoptRef(new SlotBetNode());
    if (!node->init()) return nullptr;
    auto button = table_buttons::make(tex::BTN_BET, "", 130, 18, std::move(pressed));
    node->button_ = button.get();
    node->addChild(button);
    // The button itself has an empty caption; this separate label lies above it so that setCost
    // can change both text and colour.
    auto label = engine::Label::create("", "", 20);
    node->label_ = label.get();
    node->addChild(label, 1);
    return node;
}

void SlotBetNode::setCost(int32_t cost, int machineIndex) {
    label_->setString(PokerUtil::getChipStrWithKMB(cost));
    const engine::Color3B colours[] = {{160, 255, 160}, {160, 200, 255}, {255, 200, 120}};
    // Clamping keeps the lookup inside the three colours: index -1 uses the first and index 5 the
    // third.
    label_->setColor(colours[std::clamp(machineIndex, 0, 2)]);
}

void SlotBetNode::setEnabled(bool on) { button_->setEnabled(on); }

// --- last winner --------------------------------------------------------------------

engine::RefPtr<SlotLastWinnerNode> SlotLastWinnerNode::create() {
    auto node = engine::adoptRef(new SlotLastWinnerNode());
    if (!node->init()) return nullptr;
    node->setContentSize(engine::Size(170, 60));
    auto avatar = DynamicImage::createDynamicImage(TextureConstants::single_imgs::avatar::AVATAR_DEFAULT, 1.0f,
                                                   engine::Size(50, 50));
    avatar->setPosition(28, 30);
    node->avatar_ = avatar.get();
    node->addChild(avatar);
    auto name = engine::Label::create("", "", 16);
    // Anchored at the left middle, so text of any length starts at x = 60, right of the avatar.
    name->setAnchorPoint(engine::Vec2(0, 0.5f));
    name->setPosition(60, 42);
    node->name_ = name.get();
    node->addChild(name);
    auto win = engine::Label::create("", "", 16);
    win->setAnchorPoint(engine::Vec2(0, 0.5f));
    win->setPosition(60, 18);
    win->setColor(engine::Color3B(255, 220, 90));
    node->win_ = win.get();
    node->addChild(win);
    // Stays hidden until setWinner finds a winner to show.
    node->setVisible(false);
    return node;
}

// A null machine and a machine without a winner are treated alike: the node is hidden and its old
// contents are left in place, unseen, until the next winner overwrites them.
void SlotLastWinnerNode::setWinner(const SlotJackpotData* machine) {
    const SlotLastWinnerInfo* w = machine ? machine->getSlotLastWinnerInfo() : nullptr;
    setVisible(w != nullptr);
    if (!w) return;
    PokerUtil::showAvatar(avatar_, w->getAvater(), w->getFbID(), 50);
    // The name starts at x = 60, so a width of 100 ends at 160, inside the node's 170.
    PokerUtil::limitName(name_, w->getname(), NAME_WIDTH);
    win_->setString(PokerUtil::getChipStr(w->getWinNums()));
}

// --- pay table -----------------------------------------------------------------------

engine::RefPtr<SlotPaytableIconTab> SlotPaytableIconTab::create(int row) {
    auto node = engine::adoptRef(new SlotPaytableIconTab());
    if (!node->init()) return nullptr;
    // The three pictures of each row; 0 marks "any".
    static constexpr int kRows[SlotPaytableDialog::ROWS][3] = {{1, 1, 1}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6},
                                                              {6, 6, 6}, {2, 2, 2}, {2, 2, 0}, {2, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        // Row 7 is {2, 2, 0}: pictures of symbol 2 at x = 18 and 52, then an "any" mark at x = 86.
        const int symbol = kRows[row][k];
        const float x = 18 + 34.0f * static_cast<float>(k);
        if (symbol > 0) {
            auto icon = engine::Sprite::create(symbolPicture(symbol), engine::Size(30, 30));
            icon->setContentSize(engine::Size(30, 30));
            icon->setPosition(x, 0);
            node->addChild(icon);
        }
        // Rows 4 and 5 both picture symbol 6 three times; row 5 is told apart by an "any" mark
        // under each picture. A 0 has no picture, so there the mark takes the centre.
        if (symbol == 0 || row == 5) {
            auto any = engine::Label::create(anyText(), "", 11);
            any->setPosition(x, symbol == 0 ? 0 : -13);
            any->setColor(engine::Color3B(255, 240, 160));
            node->addChild(any, 1);
        }
    }
    auto value = engine::Label::create("", "", 16);
    value->setAnchorPoint(engine::Vec2(0, 0.5f));
    value->setPosition(120, 0);
    node->value_ = value.get();
    node->addChild(value);
    return node;
}

void SlotPaytableIconTab::setValue(const std::string& text) { value_->setString(text); }

engine::RefPtr<SlotPaytableDialog> SlotPaytableDialog::create(std::function<void()> closed) {
    auto node = engine::adoptRef(new SlotPaytableDialog());
    if (!node->init()) return nullptr;
    const engine::Size size(560, 330);
    node->setContentSize(size);
    auto bg = engine::Sprite::create(TextureConstants::single_imgs::common::DIALOG_BG, size);
    bg->setContentSize(size);
    bg->setPosition(size.width / 2, size.height / 2);
    node->addChild(bg, -1);
    for (int i = 0; i < ROWS; ++i) {
        auto row = SlotPaytableIconTab::create(i);
        // Two columns: rows 0-4 left, 5-8 right.
        const int col = i < 5 ? 0 : 1;
        const int line = i < 5 ? i : i - 5;
        row->setPosition(30 + 270.0f * static_cast<float>(col), size.height - 50 - 56.0f * static_cast<float>(line));
        node->rows_.push_back(row.get());
        node->addChild(row);
    }
    auto close = table_buttons::make(TextureConstants::single_imgs::buttons::BTN_CLOSE, "", 36, 14, std::move(closed));
    close->setPosition(size.width - 24, size.height - 24);
    node->close_ = close.get();
    node->addChild(close, 2);
    node->setVisible(false);
    return node;
}

// Entry 0 of the table is not shown, as row 0 carries the jackpot text instead. A short table
// leaves the remaining rows blank: with 6 entries, rows 1 to 5 have values and rows 6 to 8 are
// empty.
void SlotPaytableDialog::setPaytable(const std::vector<int32_t>& table) {
    rows_[0]->setValue(RUtils::getInstance()->getString(R::string::jackpot));
    for (int i = 1; i < ROWS; ++i)
        rows_[static_cast<size_t>(i)]->setValue(i < static_cast<int>(table.size()) ? std::to_string(table[static_cast<size_t>(i)]) : "");
}

// --- dialog ------------------------------------------------------------------------------

engine::RefPtr<SlotDialog> SlotDialog::create() {
    auto dialog = engine::adoptRef(new SlotDialog());
    if (!dialog->initSlot()) return nullptr;
    return dialog;
}

// Creates each part and stores its pointer; the other methods use these pointers without null
// checks, so they may run only after this has succeeded. The z orders matter: frames at 1,
// controls at 2, the bet pop-up at 6, the coin rain at 7 and the pay table on top at 8.
bool SlotDialog::initSlot() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    SlotManager* mgr = SlotManager::getInstance();
    engine::Node* panel = getPanel();

    auto bg = engine::Sprite::create(tex::SLOT_BG, PANEL_SIZE);
    bg->setContentSize(PANEL_SIZE);
    bg->setPosition(PANEL_SIZE.width / 2, PANEL_SIZE.height / 2);
    panel->addChild(bg, 0);

    auto lights = SlotLightShine::create(tex::LIGHT_01, tex::LIGHT_02, engine::Size(PANEL_SIZE.width - 40, 16));
    lights->setPosition(PANEL_SIZE.width / 2, PANEL_SIZE.height - 14);
    panel->addChild(lights, 1);

    auto bar = engine::Sprite::create(tex::JACKPOT_BAR, engine::Size(300, 50));
    bar->setContentSize(engine::Size(300, 50));
    bar->setPosition(kReelAt.x + SlotReel::WINDOW_WIDTH / 2, 385);
    panel->addChild(bar, 1);
    auto jack = SlotJackNumsNode::create();
    // Half the content width is subtracted to centre the odometer on the reel window, the axis
    // that the bar and win display share.
    jack->setPosition(kReelAt.x + SlotReel::WINDOW_WIDTH / 2 - jack->getContentSize().width / 2, 370);
    // Hands the odometer's running value back to the manager, so the manager's selected jackpot
    // figure follows the display.
    jack->setTickCallback([](int64_t v) { SlotManager::getInstance()->setCurSelectedJackpotNum(v); });
    jackNums_ = jack.get();
    panel->addChild(jack, 2);

    // The frame is 24 larger than the reel in both directions and shares its centre, leaving a
    // border of 12 on each side.
    auto window = engine::Sprite::create(tex::REEL_WINDOW, engine::Size(SlotReel::WINDOW_WIDTH + 24, SlotReel::WINDOW_HEIGHT + 24));
    window->setContentSize(engine::Size(SlotReel::WINDOW_WIDTH + 24, SlotReel::WINDOW_HEIGHT + 24));
    window->setPosition(kReelAt.x + SlotReel::WINDOW_WIDTH / 2, kReelAt.y + SlotReel::WINDOW_HEIGHT / 2);
    panel->addChild(window, 1);
    // Keeps a raw manager pointer, so the manager must outlive the reel.
    auto reel = SlotReel::create([mgr](int lo, int hi) { return mgr->randomInt(lo, hi); });
    reel->setPosition(kReelAt);
    // The reel's argument is ignored; the manager is told only that a stop happened.
    reel->setStopCallback([](int) { SlotManager::getInstance()->stopReelColMove(); });
    reel_ = reel.get();
    panel->addChild(reel, 2);

    // The callbacks are matched by position, and the last is a query the lever can use to learn
    // whether the reels are running.
    auto lever = SlotLever::create({[] { SlotManager::getInstance()->startLevelRoll(); },
                                    [] { SlotManager::getInstance()->leverTriggered(); },
                                    [] { SlotManager::getInstance()->StopLevelWithoutReel(); },
                                    [] { return SlotManager::getInstance()->getIsReelStart(); }});
    lever->setPosition(kLeverAt);
    lever_ = lever.get();
    panel->addChild(lever, 2);

    auto winner = SlotLastWinnerNode::create();
    winner->setPosition(14, 330);
    lastWinner_ = winner.get();
    panel->addChild(winner, 2);

    auto win = SlotWinNumsNode::create();
    win->setPosition(kReelAt.x + SlotReel::WINDOW_WIDTH / 2, 115);
    win_ = win.get();
    panel->addChild(win, 2);

    // betDialog_ is assigned further down; that works because the lambda reads it on a press, not
    // while the dialog is being built.
    auto bet = SlotBetNode::create([this] {
        betDialog_->setVisible(!betDialog_->isVisible());
    });
    bet->setPosition(200, 55);
    bet_ = bet.get();
    panel->addChild(bet, 2);
    // Switches the machine first and then closes the pop-up. The dialog is looked up through the
    // manager and tested, since the manager may have none.
    auto betDialog = SlotBetDialog::create([](int i) {
        SlotManager::getInstance()->changeSlotType(i);
        if (SlotDialog* d = SlotManager::getInstance()->getDialog()) d->closeBetDialog();
    });
    betDialog->setPosition(200, 85);
    betDialog_ = betDialog.get();
    panel->addChild(betDialog, 6);

    auto paytableBtn = table_buttons::make(tex::BTN_PAYTABLE, "", 110, 16, [this] { paytable_->setVisible(true); });
    paytableBtn->setPosition(kReelAt.x + SlotReel::WINDOW_WIDTH / 2 + 10, 55);
    paytableBtn_ = paytableBtn.get();
    panel->addChild(paytableBtn, 2);

    // A press is ignored while the reels run or when the manager has no dialog. Otherwise it
    // starts the roll as the lever's first callback does, then has the lever pull itself, so both
    // controls lead into the same sequence.
    auto spin = table_buttons::make(tex::BTN_SPIN, "", 140, 18, [] {
        SlotManager* m = SlotManager::getInstance();
        if (m->getIsReelStart() || !m->getDialog()) return;
        m->startLevelRoll();
        m->getDialog()->getLever()->autoPull();
    });
    spin->setPosition(620, 55);
    spin_ = spin.get();
    panel->addChild(spin, 2);

    auto paytable = SlotPaytableDialog::create([this] { paytable_->setVisible(false); });
    // Centres the pay table: (760 - 560) / 2 = 100 across and (450 - 330) / 2 = 60 up.
    paytable->setPosition((PANEL_SIZE.width - paytable->getContentSize().width) / 2,
                          (PANEL_SIZE.height - paytable->getContentSize().height) / 2);
    paytable_ = paytable.get();
    panel->addChild(paytable, 8);

    auto rain = SlotDropChipAnimation::create(PANEL_SIZE, [] { SlotManager::getInstance()->stopDropChip(); });
    rain_ = rain.get();
    panel->addChild(rain, 7);

    scheduleUpdate();
    return true;
}

// Must run before the dialog is shown so that it reflects the manager's current machine. The bet
// buttons are rebuilt before changeSlotType, which sets the highlight on whatever buttons exist.
void SlotDialog::initBeforeShow() {
    SlotManager* mgr = SlotManager::getInstance();
    std::vector<int32_t> costs;
    for (const auto& m : mgr->getSlotCfgs()) costs.push_back(m->getCost());
    betDialog_->setCosts(costs, mgr->getCurTypeIndex());
    changeSlotType(mgr->getCurTypeIndex());
    UserModel::getInstance()->refreshJackpot();
    // A refresh has just been requested, so the next periodic one is a full interval away.
    refreshTimer_ = 0;
}

// Pauses the panel's children rather than the dialog itself, whose own update checks isShown
// instead.
void SlotDialog::setPartsPaused(bool paused) {
    for (const auto& child : getPanel()->getChildren()) setTreePaused(child.get(), paused);
}

// Wakes the parts before the base class shows the dialog, undoing the pause from didHide. Music
// resumes only if it is not marked as stopped.
void SlotDialog::show() {
    setPartsPaused(false);
    HallDialog::show();
    AudioManager* audio = AudioManager::getInstance();
    if (!audio->isBackgroundMusicStop()) audio->resumeBackgroundMusic();
    audio->resumeEffect(SlotManager::getInstance()->getCoinDropID());
}

// Repeated calls are harmless, because a dialog that is not shown returns before reaching the base
// class.
void SlotDialog::hide() {
    if (!isShown()) return;
    HallDialog::hide();
}

// Counterpart of show: what is paused here, including the coin sound looked up by the same manager
// ID, has to be resumed there.
void SlotDialog::didHide() {
    setPartsPaused(true);
    AudioManager* audio = AudioManager::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseEffect(SlotManager::getInstance()->getCoinDropID());
}

// Closes one layer per press: the bet pop-up first, then the pay table, then the dialog. With both
// pop-ups open, the third press closes the dialog.
void SlotDialog::onBackKey() {
    if (betDialog_->isVisible()) {
        betDialog_->setVisible(false);
        return;
    }
    if (paytable_->isVisible()) {
        paytable_->setVisible(false);
        return;
    }
    closeCallback();
}

// The lever colour and bet highlight change even if the manager has no data for the index; the
// remaining parts then keep their old contents.
void SlotDialog::changeSlotType(int index) {
    const SlotJackpotData* m = SlotManager::getInstance()->getSlotDataByIndex(index);
    lever_->setBallColour(index);
    for (size_t i = 0; i < betDialog_->betCount(); ++i) betDialog_->getBetBtn(static_cast<int>(i))->setSelected(static_cast<int>(i) == index);
    if (!m) return;
    bet_->setCost(m->getCost(), index);
    lastWinner_->setWinner(m);
    jackNums_->setNum(m->getJackpotNum());
    // Reads the manager's current machine, not the index passed in, so the manager must already
    // have switched for the button to match.
    restyleSpinBtn();
    paytable_->setPaytable(m->getPaytable());
}

// Updates what can change while the same machine stays selected. The jackpot goes through queueNum
// here, whereas changeSlotType uses setNum for a different machine's figure.
void SlotDialog::refreshInfo() {
    const SlotJackpotData* m = SlotManager::getInstance()->getCurTypeSlotData();
    if (!m) return;
    lastWinner_->setWinner(m);
    jackNums_->queueNum(m->getJackpotNum());
    restyleSpinBtn();
}

void SlotDialog::restyleSpinBtn() {
    const SlotJackpotData* m = SlotManager::getInstance()->getCurTypeSlotData();
    spinShowsFree_ = m && m->getHasFree();
    // Relies on the button's picture being its first child. If there is no child, or it is not a
    // sprite, only spinShowsFree_ is updated.
    if (auto* image = dynamic_cast<engine::Sprite*>(spin_->getChildren().empty() ? nullptr : spin_->getChildren().front().get()))
        image->setTexture(spinShowsFree_ ? tex::BTN_SPIN_FREE : tex::BTN_SPIN);
}

// Covers spin, pay table, bet selector and lever together, so that a spin cannot be started by one
// while another is locked. Buttons inside an open pop-up are not affected.
void SlotDialog::setButtonsEnabled(bool on) {
    spin_->setEnabled(on);
    paytableBtn_->setEnabled(on);
    bet_->setEnabled(on);
    lever_->setLeverTouchEnabled(on);
}

void SlotDialog::closeBetDialog() { betDialog_->setVisible(false); }

// Prepares the reel for a new run and clears the previous win from the display.
void SlotDialog::startReels() {
    reel_->initDataBeforeMove();
    win_->setNum(0);
}

void SlotDialog::resetReels() { reel_->reset(); }

void SlotDialog::update(float dt) {
    // Hidden time does not count towards the refresh interval.
    if (!isShown()) return;
    refreshTimer_ += dt;
    // The timer restarts at 0 and drops any excess: reaching 120.01 still means a full 120 seconds
    // until the next request.
    if (refreshTimer_ >= JACKPOT_REFRESH_SECONDS) {
        refreshTimer_ = 0;
        UserModel::getInstance()->refreshJackpot();
    }
}
