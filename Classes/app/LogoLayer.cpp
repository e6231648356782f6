/*
 * Plays the opening logo sequence and then asks the layer manager to slide to the cover. Apart
 * from the light line, the sprites are built hidden or transparent; the first entry starts one
 * action sequence per sprite, all at the same moment, with delays added up from the class's
 * durations. The three parts each end by setting a flag, and the publisher logo's sequence ends in
 * the hand-over, which checks those flags. The cover has to be registered through the static
 * setter before that point; only its pointer is kept.
 */
#include "app/LogoLayer.h"

#include <string>
#include <vector>

#include "app/AudioManager.h"
#include "app/GameLayerManager.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kTag = "LOGO";

GameLayerSwitchObserver*& coverObserver() {
    static GameLayerSwitchObserver* cover = nullptr;
    return cover;
}

// Both tables are indexed by Part, so a part and its highlight sit at the same index.
constexpr const char* kPartTextures[3] = {"velmoria_1", "velmoria_wordmark", "logo_game_word"};
constexpr const char* kHighlightTextures[3] = {"velmoria_logo_light", "velmoria_wordmark_light",
                                               "logo_game_word_light"};

// When each part is first shown, and when the highlights start.
constexpr float kLogoStart = LogoLayer::LINE_SCALE_TIME + LogoLayer::LINE_FADE_TIME;
// Each start adds the length of the step before it, here 0.6 + 5 * 0.05 = 0.85, so changing a
// duration in the class moves all later steps with it.
constexpr float kWordmarkStart = kLogoStart + LogoLayer::LOGO_FRAMES * LogoLayer::LOGO_FRAME_TIME;
constexpr float kGameWordStart = kWordmarkStart + LogoLayer::FADE_IN_TIME;
constexpr float kHighlightStart = kGameWordStart + LogoLayer::FADE_IN_TIME;
constexpr float kPartFadeStart =
    kHighlightStart + LogoLayer::FADE_IN_TIME + LogoLayer::FADE_OUT_TIME + LogoLayer::HIGHLIGHT_WAIT_TIME;
constexpr float kPublisherStart = kPartFadeStart + LogoLayer::FADE_OUT_TIME;

using engine::RefPtr;

// Invisible and also fully transparent: Show in the sequence makes the sprite visible, and the
// opacity of 0 keeps it unseen until FadeIn raises it.
RefPtr<engine::Sprite> hiddenSprite(const char* name, engine::Vec2 at) {
    auto sprite = engine::Sprite::create(name);
    sprite->setPosition(at);
    sprite->setVisible(false);
    sprite->setOpacity(0);
    return sprite;
}

}  // namespace

void LogoLayer::setCoverObserver(GameLayerSwitchObserver* cover) { coverObserver() = cover; }
GameLayerSwitchObserver* LogoLayer::getCoverObserver() { return coverObserver(); }

RefPtr<LogoLayer> LogoLayer::create() {
    auto layer = engine::adoptRef(new LogoLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LogoLayer::init() {
    if (!UILayer::init()) return false;
    // Cannot be skipped.
    setUITouchEnabled(false);
    setBackKeyEnabled(false);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);

    auto line = engine::Sprite::create("logo_light_line");
    line->setPosition(centre);
    line->setScale(0.1f);
    // The members are plain pointers; they rely on the child list to keep the sprites alive as
    // long as the layer.
    line_ = line.get();
    addChild(line);

    for (int i = 0; i < 3; ++i) {
        auto part = hiddenSprite(kPartTextures[i], centre);
        parts_[static_cast<size_t>(i)] = part.get();
        addChild(part, 1);
        auto light = hiddenSprite(kHighlightTextures[i], centre);
        highlights_[static_cast<size_t>(i)] = light.get();
        addChild(light, 2);
    }
    // The maker logo is opaque once shown: its animation is its entrance.
    parts_[MAKER_LOGO]->setOpacity(255);

    auto publisher = engine::Sprite::create("publisher_logo");
    publisher->setPosition(centre);
    publisher->setOpacity(0);
    PokerUtil::forceFitScreen(publisher.get());
    publisher_ = publisher.get();
    addChild(publisher, 3);
    return true;
}

void LogoLayer::onEnter() {
    UILayer::onEnter();
    // A context loss or a second scene entry must not play it again.
    if (!started_) {
        started_ = true;
        start();
    }
}

void LogoLayer::start() {
    using namespace engine;
    line_->runAction(Sequence::create(ScaleTo::create(LINE_SCALE_TIME, 1.25f),
                                      FadeOut::create(LINE_FADE_TIME)));
    AudioManager::getInstance()->playSound(SoundConstants::VELMORIA_LOGO_SOUND);

    // The first frame is the texture the maker logo was created with, so going from Show to the
    // animation makes no jump.
    std::vector<std::string> frames;
    for (int i = 1; i <= LOGO_FRAMES; ++i) frames.push_back("velmoria_" + std::to_string(i));
    // The waits are measured from these ends: the parts finish appearing at 0.85, 1.35 and 1.85,
    // so they wait 3, 2.5 and 2 seconds and begin to fade together at 3.85.
    const float logoEnd = kLogoStart + LOGO_FRAMES * LOGO_FRAME_TIME;
    const float wordmarkEnd = kWordmarkStart + FADE_IN_TIME;
    const float gameWordEnd = kGameWordStart + FADE_IN_TIME;

    auto fadeAway = [this](Part part) {
        return Sequence::create(FadeOut::create(FADE_OUT_TIME), CallFunc::create([this, part] { onFadedOut(part); }));
    };
    parts_[MAKER_LOGO]->runAction(Sequence::create(
        DelayTime::create(kLogoStart), Show::create(), Animate::create(frames, LOGO_FRAME_TIME),
        DelayTime::create(kPartFadeStart - logoEnd), fadeAway(MAKER_LOGO)));
    parts_[MAKER_WORDMARK]->runAction(Sequence::create(
        DelayTime::create(kWordmarkStart), Show::create(), FadeIn::create(FADE_IN_TIME),
        DelayTime::create(kPartFadeStart - wordmarkEnd), fadeAway(MAKER_WORDMARK)));
    parts_[GAME_WORD]->runAction(Sequence::create(
        DelayTime::create(kGameWordStart), Show::create(), FadeIn::create(FADE_IN_TIME),
        DelayTime::create(kPartFadeStart - gameWordEnd), fadeAway(GAME_WORD)));
    // The wait at the end has no step after it; the parts' fade is timed by kPartFadeStart, which
    // already counts it.
    for (Sprite* light : highlights_) {
        light->runAction(Sequence::create(DelayTime::create(kHighlightStart), Show::create(),
                                          FadeIn::create(FADE_IN_TIME), FadeOut::create(FADE_OUT_TIME),
                                          DelayTime::create(HIGHLIGHT_WAIT_TIME)));
    }
    // Started last, so at its start the three flags of the same frame are set.
    publisher_->runAction(Sequence::create(DelayTime::create(kPublisherStart),
                                           FadeIn::create(PUBLISHER_FADE_IN_TIME),
                                           DelayTime::create(PUBLISHER_WAIT_TIME),
                                           CallFunc::create([this] { switchToCover(); })));
}

void LogoLayer::onFadedOut(Part part) { fadedOut_[part] = true; }

void LogoLayer::switchToCover() {
    if (switched_) return;
    // The flags are read only here, 4 seconds after they are due; the publisher logo itself fades
    // in by time alone.
    if (!fadedOut_[MAKER_LOGO] || !fadedOut_[MAKER_WORDMARK] || !fadedOut_[GAME_WORD]) return;
    GameLayerSwitchObserver* cover = coverObserver();
    if (!cover) {
        ENGINE_LOG_ERROR(kTag, "no cover to hand over to");
        return;
    }
    // Set before the call, so a repeated call cannot queue a second slide; without a cover it
    // stays false.
    switched_ = true;
    GameLayerManager::getInstance()->slideToLayer(this, cover, LayerSwitchData::SLIDE_FORWARD);
}
