/*
 * Shows one line of text for a limited time by running a tagged fade sequence on the bar itself.
 * init builds the band and the label once and leaves the bar hidden; show and hide both cancel the
 * running sequence first, so the latest call decides what is on screen.
 */
#include "table/GameInfoBar.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"

namespace {
constexpr engine::Size kBarSize(420, 34);
}  // namespace

engine::RefPtr<GameInfoBar> GameInfoBar::create() {
    auto bar = engine::adoptRef(new GameInfoBar());
    if (!bar->init()) return nullptr;
    return bar;
}

bool GameInfoBar::init() {
    if (!Node::init()) return false;
    setContentSize(kBarSize);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The fades change the bar's own opacity; without cascading, the band and the label would not
    // fade with it.
    setCascadeOpacityEnabled(true);
    // A dark band the text stands out on, whatever the table's colour.
    auto background = engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), kBarSize.width, kBarSize.height);
    addChild(background);
    auto label = engine::Label::create("", "", 16);
    label->setPosition(kBarSize.width / 2, kBarSize.height / 2);
    label_ = label.get();
    addChild(label, 1);
    setVisible(false);
    return true;
}

void GameInfoBar::show(const std::string& text, engine::Color3B colour, float seconds) {
    // An older sequence left running would reach its Hide and cut the new text short.
    stopActionByTag(SHOW_ACTION_TAG);
    label_->setString(text);
    label_->setColor(colour);
    setOpacity(0);
    setVisible(true);
    // With seconds = 2 the whole run takes 0.5 + 2 + 0.5 = 3 s; a negative value counts as 0.
    auto sequence = engine::Sequence::create(engine::FadeIn::create(FADE_SECONDS),
                                             engine::DelayTime::create(std::max(seconds, 0.0f)),
                                             engine::FadeOut::create(FADE_SECONDS), engine::Hide::create());
    sequence->setTag(SHOW_ACTION_TAG);
    runAction(sequence);
}

void GameInfoBar::hide() {
    stopActionByTag(SHOW_ACTION_TAG);
    setVisible(false);
}
