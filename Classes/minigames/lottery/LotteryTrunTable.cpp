/*
 * Draws the prize disc and turns it through a spin that ends on the drawn sector. spin() begins
 * the acceleration, step() moves the phases on from speeding up to full speed to braking, and
 * stop() sets the disc on its target and reports through stopped_. At full speed the wheel polls
 * rewardIndex_ and stays in that phase until a sector of 0 or more arrives, so a spin without a
 * result turns until resetTurnTable(). Angles are in degrees, and the disc keeps its rotation from
 * one spin to the next.
 */
#include "minigames/lottery/LotteryTrunTable.h"

#include <cmath>
#include <memory>
#include <random>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/TextureConstants.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs::lottery;
constexpr float kDiscSize = 300;
constexpr int kTickSounds[] = {SoundConstants::LOTTERY_01, SoundConstants::LOTTERY_02, SoundConstants::LOTTERY_03,
                               SoundConstants::LOTTERY_04, SoundConstants::LOTTERY_03, SoundConstants::LOTTERY_02};

float wrap360(float r) {
    // fmod keeps the sign, so a negative angle needs the extra turn: -10 becomes 350, and 370
    // becomes 10.
    r = std::fmod(r, 360.0f);
    return r < 0 ? r + 360 : r;
}
}  // namespace

// --- disc ---------------------------------------------------------------------------

engine::RefPtr<TurnTable> TurnTable::create() {
    auto table = engine::adoptRef(new TurnTable());
    if (!table->init()) return nullptr;
    table->setContentSize(engine::Size(kDiscSize, kDiscSize));
    table->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    auto disc = engine::Sprite::create(tex::TURN_TABLE, engine::Size(kDiscSize, kDiscSize));
    disc->setContentSize(engine::Size(kDiscSize, kDiscSize));
    disc->setPosition(kDiscSize / 2, kDiscSize / 2);
    table->addChild(disc);
    for (int i = 0; i < SECTORS; ++i) {
        auto label = engine::LabelAtlas::create("", tex::LOTTERY_NUMS, tex::LOTTERY_NUMS_WIDTH, tex::LOTTERY_NUMS_HEIGHT, '0');
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        table->labels_.push_back(label.get());
        table->addChild(label, 1);
    }
    return table;
}

void TurnTable::setPrizes(const std::vector<int64_t>& prizes) {
    for (int i = 0; i < SECTORS; ++i) {
        engine::LabelAtlas* label = labels_[static_cast<size_t>(i)];
        const bool has = i < static_cast<int>(prizes.size());
        // Sectors beyond the prize list go blank, and prizes beyond the sectors are dropped.
        label->setString(has ? LotteryTrunTable::prizeLabel(prizes[static_cast<size_t>(i)]) : "");
        // Label 0 sits straight towards the pointer; the others follow one sector step apart.
        const float angle = 90 + TurnTable::SECTOR_DEGREES * static_cast<float>(i);
        // Adding half the width puts the inner end of each text at RSMALL from the centre,
        // whatever its length. The string must be set first, as the width depends on it.
        const float r = RSMALL + label->getContentSize().width / 2;
        const float rad = angle * 3.14159265f / 180;
        label->setPosition(kDiscSize / 2 + r * std::cos(rad), kDiscSize / 2 + r * std::sin(rad));
        label->setRotation(wrap360(360 - angle));
    }
}

// --- wheel ----------------------------------------------------------------------------

engine::RefPtr<LotteryTrunTable> LotteryTrunTable::create(std::function<void()> spinPressed, std::function<void()> stopped) {
    auto wheel = engine::adoptRef(new LotteryTrunTable());
    if (!wheel->initWheel(std::move(spinPressed), std::move(stopped))) return nullptr;
    return wheel;
}

bool LotteryTrunTable::initWheel(std::function<void()> spinPressed, std::function<void()> stopped) {
    if (!init()) return false;
    stopped_ = std::move(stopped);
    // Both functions share one generator; the shared_ptr keeps it alive as long as either of them,
    // and lets them be copied into std::function.
    auto rng = std::make_shared<std::mt19937>(std::random_device{}());
    uniform_ = [rng] { return std::uniform_real_distribution<double>(0, 1)(*rng); };
    randomInt_ = [rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*rng); };
    setContentSize(engine::Size(kDiscSize + 40, kDiscSize + 40));
    const engine::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (int i = 0; i < 2; ++i) {
        auto light = engine::Sprite::create(i == 0 ? tex::LIGHT_01 : tex::LIGHT_02, engine::Size(kDiscSize + 40, kDiscSize + 40));
        light->setContentSize(engine::Size(kDiscSize + 40, kDiscSize + 40));
        light->setPosition(centre);
        light->setVisible(i == 0);
        lights_[i] = light.get();
        addChild(light, 0);
    }
    auto table = TurnTable::create();
    table->setPosition(centre);
    table_ = table.get();
    addChild(table, 1);
    auto pointer = engine::Sprite::create(tex::POINTER, engine::Size(30, 44));
    pointer->setPosition(centre.x, centre.y + kDiscSize / 2 - 6);
    addChild(pointer, 3);
    // The button just reports the press. The disc starts turning when the owner calls spin().
    auto btn = table_buttons::make(tex::TURN_BTN, "", 86, 16, std::move(spinPressed));
    btn->setPosition(centre);
    btn_ = btn.get();
    addChild(btn, 2);
    auto coin = engine::Sprite::create(std::string(tex::COIN_PREFIX) + "1.png", engine::Size(30, 30));
    coin->setPosition(centre.x, centre.y - 22);
    coin_ = coin.get();
    addChild(coin, 4);
    scheduleUpdate();
    return true;
}

std::string LotteryTrunTable::prizeLabel(int64_t prize) {
    // In ASCII these marks and the '=' used below come right after '9', so they follow the digits
    // in an atlas that starts at '0'.
    static constexpr char kMarks[] = {':', ';', '<'};
    int divisions = 0;
    int64_t whole = prize;
    int64_t rest = 0;
    // Stops after three divisions, one for each mark, so larger prizes keep a longer whole part.
    while (whole >= 1000 && divisions < 3) {
        rest = whole % 1000;
        whole /= 1000;
        ++divisions;
    }
    std::string out = std::to_string(whole);
    // The first digit of the last remainder, cut and not rounded: 1500 gives "1=5:", 1999 gives
    // "1=9:", 2000000 gives "2;" and 1234567 gives "1=2;".
    const int64_t decimal = divisions > 0 ? rest / 100 : 0;
    if (decimal != 0) out += "=" + std::to_string(decimal);
    if (divisions > 0) out += kMarks[divisions - 1];
    return out;
}

void LotteryTrunTable::setCoinPicture(int typeIndex) {
    coin_->setTexture(std::string(tex::COIN_PREFIX) + std::to_string(typeIndex + 1) + ".png");
}

void LotteryTrunTable::setRotationDegrees(float r) {
    rotation_ = wrap360(r);
    table_->setRotation(rotation_);
}

void LotteryTrunTable::spin() {
    v_ = 0;
    acc_ = BASE_ACCELERATION;
    phase_ = SPEEDING_UP;
    // rotation_ is left alone, so the disc sets off from where it last rested.
    fullTime_ = travelled_ = 0;
    tickIndex_ = 0;
    btn_->setEnabled(false);
}

void LotteryTrunTable::resetTurnTable() {
    // Halts the disc where it stands and does not call stopped_, so no result is shown.
    phase_ = IDLE;
    v_ = acc_ = brake_ = 0;
    btn_->setEnabled(true);
}

void LotteryTrunTable::computeBraking(int sector) {
    const double u = uniform_ ? uniform_() : 0.5;
    // Kept in 0..360: the stop sets exactly this rotation.
    target_ = wrap360(static_cast<float>(10.0 - 20.0 * u + 24.0 * sector));
    const float t = target_;
    const float r = rotation_;
    // The way forward to the target, as the disc turns in one direction: from 350 to 10 it is 360
    // - 340 = 20.
    float d = r <= t ? t - r : 360 - (r - t);
    const int k = randomInt_ ? randomInt_(0, 4) : 0;
    // At least three whole turns and at most seven are added, so the braking length does not give
    // the sector away.
    d += 360.0f * static_cast<float>(k) + 1080;
    distance_ = d;
    // Constant braking from speed v over distance d needs v * v / (2 * d), and 245000 is that
    // numerator for v = 700. A longer way therefore gets a softer brake; a change of the full
    // speed has to be matched here.
    brake_ = 245000 / d;
}

void LotteryTrunTable::stop() {
    phase_ = IDLE;
    v_ = 0;
    btn_->setEnabled(true);
    // Frames do not end exactly on the computed distance, so the small remainder is closed here.
    setRotationDegrees(target_);
    // Twice the flashes, since each count is one swap of the two light pictures.
    flashesLeft_ = 2 * FLASHES;
    lightTime_ = 0;
    lights_[0]->setVisible(true);
    lights_[1]->setVisible(true);
    // The callback may drop the last outside reference to the wheel; this one keeps it alive until
    // stop() returns.
    engine::RefPtr<LotteryTrunTable> keep(this);
    if (stopped_) stopped_();
}

void LotteryTrunTable::updateLights(float t) {
    lightTime_ += t;
    // The quicker rhythm lasts until the flashes are used up, then the idle one returns.
    const float interval = flashesLeft_ > 0 ? FLASH_INTERVAL : LIGHT_INTERVAL;
    if (lightTime_ < interval) return;
    lightTime_ = 0;
    if (flashesLeft_ > 0) --flashesLeft_;
    lightFrame_ = 1 - lightFrame_;
    lights_[0]->setVisible(lightFrame_ == 0);
    lights_[1]->setVisible(lightFrame_ == 1);
}

void LotteryTrunTable::step(float t) {
    // Comes before the phase test, so the lights go on swapping while the disc rests.
    updateLights(t);
    if (phase_ == IDLE || t <= 0) return;
    if (phase_ == SPEEDING_UP) {
        v_ += acc_ * t;
        if (v_ > MAX_SPEED) {
            v_ = MAX_SPEED;
            phase_ = FULL_SPEED;
        }
    } else if (phase_ == FULL_SPEED) {
        fullTime_ += t;
        const int sector = rewardIndex_ ? rewardIndex_() : -1;
        // Both must hold: a quick reply still waits out the delay, and a late one keeps the disc
        // at full speed.
        if (fullTime_ > TOTAL_DELAY && sector >= 0) {
            computeBraking(sector);
            phase_ = BRAKING;
            // The disc still moves at full speed in this frame, after the distance was measured,
            // so that move has to count as travelled.
            travelled_ += v_ * t;
        }
    } else if (phase_ == BRAKING) {
        v_ -= brake_ * t;
        travelled_ += v_ * t;
        if (travelled_ >= distance_ || v_ <= 0) {
            stop();
            // Leaves at once: the callback may have released the wheel, and moving on would turn
            // the disc off its target.
            return;
        }
    }
    setRotationDegrees(rotation_ + v_ * t);
    tickAcc_ += v_ * t;
    // A loop, because a long frame can cross more than one sector; the remainder carries over to
    // the next frame.
    while (tickAcc_ > TurnTable::SECTOR_DEGREES) {
        tickAcc_ -= TurnTable::SECTOR_DEGREES;
        AudioManager::getInstance()->playSound(kTickSounds[tickIndex_]);
        tickIndex_ = (tickIndex_ + 1) % 6;
    }
}
