/*
 * Spins three columns of symbols and brings each to rest on a symbol supplied from outside. A
 * column slides a lower and an upper strip downward frame by frame; when the upper one would sink
 * below the column's origin, both jump back up and the symbols shift down one strip. A spin begins
 * with startMove, which forgets the last result, so setResult has to come after it. The result is
 * put on the upper strip and the next wrap turns that into the resting lower one; until a result
 * arrives the column keeps spinning.
 */
#include "minigames/slot/SlotReel.h"

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "common/TextureConstants.h"
#include "engine/Sprite.h"

namespace {
namespace tex = TextureConstants::single_imgs::jackpot;

// Arguments of startMove for one column. If the result is known in time the last wrap is number m
// + s - 1, here 5, 10 and 15, so the columns stop from left to right.
struct Start {
    float v, a;
    int m, s;
};
constexpr Start kStart[SlotReel::COLUMNS] = {{0, -2400, 4, 2}, {-500, -2100, 7, 4}, {-1000, -1400, 10, 6}};
constexpr float kColumnGap = 5;
}  // namespace

// --- strip ---------------------------------------------------------------------

engine::RefPtr<SlotReelColNode> SlotReelColNode::create() {
    auto node = engine::adoptRef(new SlotReelColNode());
    if (!node->initStrip()) return nullptr;
    return node;
}

bool SlotReelColNode::initStrip() {
    if (!init()) return false;
    setContentSize(engine::Size(SlotReelCol::WIDTH, HEIGHT));
    for (int i = 0; i < SYMBOLS; ++i) {
        auto sprite = engine::Sprite::create(tex::JACKPOT_ICON_01,
                                             engine::Size(100, 100));
        // Index 0 is the bottom symbol: the centres lie at 60, 180, 300 and 420.
        sprite->setPosition(SlotReelCol::WIDTH / 2, SYMBOL_HEIGHT * (i + 0.5f));
        sprites_[static_cast<size_t>(i)] = sprite.get();
        addChild(sprite);
    }
    // All sprites were created with the same icon; this gives each one the texture of its own
    // entry.
    setSymbols(symbols_);
    return true;
}

void SlotReelColNode::setSymbol(int index, int symbol) {
    if (index < 0 || index >= SYMBOLS) return;
    symbols_[static_cast<size_t>(index)] = symbol;
    // "jackpot_icon_0" + n + ".png"
    sprites_[static_cast<size_t>(index)]->setTexture(std::string(tex::JACKPOT_ICON_PREFIX) + std::to_string(symbol) +
                                                     ".png");
}

void SlotReelColNode::setSymbols(const std::array<int, SYMBOLS>& symbols) {
    for (int i = 0; i < SYMBOLS; ++i) setSymbol(i, symbols[static_cast<size_t>(i)]);
}

// --- column ----------------------------------------------------------------------

engine::RefPtr<SlotReelCol> SlotReelCol::create(int index, RandomInt random) {
    auto col = engine::adoptRef(new SlotReelCol());
    if (!col->initCol(index, std::move(random))) return nullptr;
    return col;
}

bool SlotReelCol::initCol(int index, RandomInt random) {
    if (!init()) return false;
    index_ = index;
    random_ = std::move(random);
    setContentSize(engine::Size(WIDTH, SlotReelColNode::HEIGHT * 2));
    auto lower = SlotReelColNode::create();
    auto upper = SlotReelColNode::create();
    lower_ = lower.get();
    upper_ = upper.get();
    addChild(lower);
    addChild(upper);
    // 0 is not a symbol, so the first draw is unrestricted.
    restStrip_ = randomStrip(0);
    lower_->setSymbols(restStrip_);
    upper_->setSymbols(randomStrip(restStrip_.back()));
    placeStrips(0);
    return true;
}

std::array<int, SlotReelColNode::SYMBOLS> SlotReelCol::randomStrip(int before) {
    std::array<int, SlotReelColNode::SYMBOLS> out{};
    for (int& s : out) {
        // Draws again until the symbol differs from the one below it; a random source that keeps
        // returning one value would never leave this loop.
        do s = random_(1, 6);
        while (s == before);
        before = s;
    }
    return out;
}

void SlotReelCol::placeStrips(float lowerY) {
    y_ = lowerY;
    lower_->setPosition(0, y_);
    upper_->setPosition(0, y_ + SlotReelColNode::HEIGHT);
}

int SlotReelCol::getRestSymbol() const { return lower_->getSymbols()[1]; }

void SlotReelCol::startMove(float v, float a, int minWraps, int stopWraps) {
    v_ = v;
    a_ = a;
    m_ = minWraps;
    s_ = stopWraps;
    w_ = c_ = 0;
    r_ = -1;
    placed_ = false;
    moving_ = true;
    scheduleUpdate();
}

void SlotReelCol::setResult(int symbol) { r_ = symbol; }

void SlotReelCol::wrap() {
    ++w_;
    lower_->setSymbols(upper_->getSymbols());
    auto strip = randomStrip(upper_->getSymbols().back());
    // Only wraps made with a known result and after the minimum count towards the stop, so a late
    // result delays the stop instead of shortening the run-out.
    if (r_ > 0 && w_ >= m_) {
        ++c_;
        // The result goes on the upper strip, out of sight above the window, one wrap before the
        // stop. This needs s_ of at least 2: with 1 the column would stop in the same wrap, with
        // the result still on the upper strip.
        if (!placed_ && c_ >= s_ - 1) {
            strip[1] = r_;
            // Keep the neighbours of the result apart from it.
            for (int k : {0, 2})
                while (strip[static_cast<size_t>(k)] == r_) strip[static_cast<size_t>(k)] = random_(1, 6);
            a_ = ACC;
            placed_ = true;
            // Remembered while still moving, so a reset from here on shows this strip and not the
            // previous one.
            restStrip_ = strip;
        }
    }
    upper_->setSymbols(strip);
}

void SlotReelCol::stop() {
    // The state is cleared before the callback runs, so anyMoving() no longer counts this column
    // and the callback may start a new spin.
    v_ = a_ = 0;
    moving_ = false;
    unscheduleUpdate();
    AudioManager::getInstance()->playSound(SoundConstants::SLOT_REEL_STOP);
    if (onStop_) onStop_(index_);
}

void SlotReelCol::step(float t) {
    if (!moving_ || t <= 0) return;
    float d = v_ * t + a_ * t * t / 2;
    // At most one wrap per frame, and the leftover distance is dropped. With y_ = -470 and d = -25
    // the upper strip would reach -15, so the strips return to 0.
    if (y_ + SlotReelColNode::HEIGHT + d < 0) {
        placeStrips(0);
        wrap();
        if (placed_ && c_ >= s_) {
            stop();
            // Going on would meet the clamp below with placed_ still true and set the speed back
            // to -50.
            return;
        }
        d = 0;
    }
    placeStrips(y_ + d);
    v_ += a_ * t;
    if (v_ <= MIN_SPEED) {
        // Downward is negative, so MIN_SPEED is the fastest. Braking set in wrap() survives this
        // check because the speed has already been raised above -1500 by then.
        v_ = MIN_SPEED;
        a_ = 0;
    }
    // Braking may overshoot zero in a long frame; a reel never turns upwards.
    if (placed_ && v_ >= MAX_SPEED) {
        // The placed_ condition protects the start: the first column begins at 0, above -50, and
        // would otherwise lose its acceleration and crawl.
        v_ = MAX_SPEED;
        a_ = 0;
    }
}

void SlotReelCol::reset() {
    v_ = a_ = 0;
    moving_ = false;
    r_ = -1;
    placed_ = false;
    unscheduleUpdate();
    lower_->setSymbols(restStrip_);
    upper_->setSymbols(randomStrip(restStrip_.back()));
    placeStrips(0);
}

// --- window ----------------------------------------------------------------------

engine::RefPtr<SlotReel> SlotReel::create(SlotReelCol::RandomInt random) {
    auto reel = engine::adoptRef(new SlotReel());
    if (!reel->initReel(std::move(random))) return nullptr;
    return reel;
}

bool SlotReel::initReel(SlotReelCol::RandomInt random) {
    if (!init()) return false;
    setContentSize(engine::Size(WINDOW_WIDTH, WINDOW_HEIGHT));
    setClipsToBounds(true);
    for (int i = 0; i < COLUMNS; ++i) {
        // Columns start at x = 0, 125 and 250, the last ending at 370, the window's width. Their y
        // is 100.5 - 180 = -79.5, which leaves 40.5 units of each neighbouring symbol visible.
        auto col = SlotReelCol::create(i, random);
        // The middle of the rest strip's second symbol sits in the window's middle.
        col->setPosition(i * (SlotReelCol::WIDTH + kColumnGap),
                         WINDOW_HEIGHT / 2 - SlotReelColNode::SYMBOL_HEIGHT * 1.5f);
        cols_[static_cast<size_t>(i)] = col.get();
        addChild(col);
    }
    return true;
}

void SlotReel::initDataBeforeMove() {
    for (int i = 0; i < COLUMNS; ++i) cols_[static_cast<size_t>(i)]->startMove(kStart[i].v, kStart[i].a, kStart[i].m, kStart[i].s);
}

void SlotReel::setResult(int column, int symbol) {
    if (column >= 0 && column < COLUMNS) cols_[static_cast<size_t>(column)]->setResult(symbol);
}

void SlotReel::reset() {
    for (SlotReelCol* c : cols_) c->reset();
}

void SlotReel::setStopCallback(std::function<void(int)> cb) {
    for (SlotReelCol* c : cols_) c->setStopCallback(cb);
}

bool SlotReel::anyMoving() const {
    for (SlotReelCol* c : cols_)
        if (c->isMoving()) return true;
    return false;
}
