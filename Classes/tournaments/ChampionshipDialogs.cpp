/*
 * Builds the three championship dialogs in two phases: a factory lays out the labels once, and a
 * separate call fills in the changing texts, so one dialog can be filled again and again. The
 * rules dialog pulls its numbers from ChampionshipManager when initHelp runs, while the reward and
 * score dialogs are handed theirs by the caller. Labels and OK buttons come from two shared
 * helpers and belong to the dialog's panel; the dialogs keep only plain pointers to them.
 */
#include "tournaments/ChampionshipDialogs.h"

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "host/HostCalls.h"
#include "table/TableButtons.h"
#include "tournaments/ChampionshipManager.h"

namespace {
namespace tex = TextureConstants::single_imgs;
const engine::Color3B kGold(255, 226, 120);
const engine::Color3B kPale(235, 225, 205);

std::string text(int id) { return RUtils::getInstance()->getString(id); }

// The returned pointer is borrowed: the panel's reference keeps the label alive once the local one
// is gone. Labels start pale, and callers that want gold recolour them afterwards.
engine::Label* addText(engine::Node* panel, const std::string& s, float size, engine::Vec2 at, float width,
                       engine::TextHAlignment align = engine::TextHAlignment::Center) {
    auto label = engine::Label::create(s, "", size, engine::Size(width, 0), align);
    label->setColor(kPale);
    label->setPosition(at);
    panel->addChild(label, 1);
    return label.get();
}

// The click handler holds the dialog as a plain pointer, because the button hangs in that dialog's
// own panel and a counted reference would make the dialog keep itself alive.
UIButton* addOk(HallDialog* dialog, float x, float y) {
    auto ok = table_buttons::make(tex::buttons::BTN_CONFIRM, "OK", 130, 20, [dialog] {
        AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
        dialog->hide();
    });
    ok->setPosition(x, y);
    dialog->getPanel()->addChild(ok, 2);
    return ok.get();
}
}  // namespace

// --- rules ------------------------------------------------------------------------

engine::RefPtr<ChampionshipHelpDialog> ChampionshipHelpDialog::create() {
    auto d = engine::adoptRef(new ChampionshipHelpDialog());
    // On failure the adopted reference goes out of scope here and frees the half-built dialog, so
    // callers get either a complete dialog or null.
    if (!d->initHelpDialog()) return nullptr;
    return d;
}

bool ChampionshipHelpDialog::initHelpDialog() {
    if (!initDialog(PANEL_SIZE, Motion::Drop)) return false;
    engine::Node* panel = getPanel();
    // Half of 740 is 370, so the introduction sits at x 195 and the scoring at x 545, both 320
    // wide.
    const float half = PANEL_SIZE.width / 2;
    // Left: the introduction and the points per place; right: the scoring,
    // the rewards and the schedule.
    intro_ = addText(panel, "", 13, engine::Vec2(half / 2 + 10, PANEL_SIZE.height - 72), half - 50);
    // Places and points are two labels forming one table: right-aligned numbers at x 135,
    // left-aligned points at x 240. They share height and font size so that their lines stay
    // level.
    places_ = addText(panel, "", 13, engine::Vec2(half / 2 - 50, 170), 60, engine::TextHAlignment::Right);
    points_ = addText(panel, "", 13, engine::Vec2(half / 2 + 55, 170), 120, engine::TextHAlignment::Left);
    points_->setColor(kGold);
    scoring_ = addText(panel, "", 13, engine::Vec2(half + half / 2 - 10, PANEL_SIZE.height - 72), half - 50);
    rewards_ = addText(panel, "", 13, engine::Vec2(half + half / 2 - 10, 220), half - 80);
    rewards_->setColor(kGold);
    time_ = addText(panel, "", 13, engine::Vec2(half + half / 2 - 10, 70), half - 50);
    return true;
}

// Can be called repeatedly: each text is built from scratch and replaces the old one. Empty score
// or reward lists simply give empty tables.
void ChampionshipHelpDialog::initHelp() {
    ChampionshipManager* m = ChampionshipManager::getInstance();
    intro_->setString(RUtils::fill(text(R::string::championship_intro), PokerUtil::getChipStr(m->getTicketPrice())));
    std::string places;
    std::string points;
    const std::vector<int>& scores = m->getChampionshipScoreList();
    // Both strings must get exactly one line break per entry, or the two columns drift apart.
    // Scores of 10 and 6 give "1." and "2." on the left, with 10 and 6 beside them.
    for (size_t k = 0; k < scores.size(); ++k) {
        places += std::to_string(k + 1) + ".\n";
        points += std::to_string(scores[k]) + " " + text(R::string::score) + "\n";
    }
    places_->setString(places);
    points_->setString(points);
    scoring_->setString(text(R::string::championship_scoring));
    std::string rewards;
    for (const TourRewardInfo* r : m->getChampionshipRewardList()) {
        rewards += std::to_string(r->getRankMin());
        // A reward for a single place prints as "1. ", one for a range as "4 - 10. ".
        if (r->getRankMin() != r->getRankMax()) rewards += " - " + std::to_string(r->getRankMax());
        rewards += ". " + PokerUtil::getChipStrWithKMB(r->getRewardNum()) + "\n";
    }
    rewards_->setString(rewards);
    // Each fill call supplies one value, so the start has to go in before the end.
    std::string schedule = RUtils::fill(text(R::string::championship_time),
                                        TimeUtil::getDateFormatNormal(m->getChampionshipStartT()));
    schedule = RUtils::fill(schedule, TimeUtil::getDateFormatNormal(m->getChampionshipEndT()));
    time_->setString(schedule);
}

// --- reward -------------------------------------------------------------------------

engine::RefPtr<ChampionshipRewardDialog> ChampionshipRewardDialog::create() {
    auto d = engine::adoptRef(new ChampionshipRewardDialog());
    if (!d->initRewardDialog()) return nullptr;
    return d;
}

bool ChampionshipRewardDialog::initRewardDialog() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    engine::Node* panel = getPanel();
    text_ = addText(panel, "", 19, engine::Vec2(PANEL_SIZE.width / 2, 150), PANEL_SIZE.width - 70);
    text_->setColor(kGold);
    ok_ = addOk(this, PANEL_SIZE.width / 2, 46);
    ok_->setName("tour_reward_ok");
    getCloseButton()->setName("tour_reward_close");
    return true;
}

// The place is printed as given, so it must already count from 1. It is filled in before the
// chips, matching their order in the sentence.
void ChampionshipRewardDialog::setReward(int place, int64_t reward) {
    std::string s = RUtils::fill(text(R::string::championship_reward), std::to_string(place));
    text_->setString(RUtils::fill(s, PokerUtil::getChipStr(reward)));
}

// --- table score --------------------------------------------------------------------

engine::RefPtr<ChampionshipScoreDialog> ChampionshipScoreDialog::create() {
    auto d = engine::adoptRef(new ChampionshipScoreDialog());
    if (!d->initScoreDialog()) return nullptr;
    return d;
}

bool ChampionshipScoreDialog::initScoreDialog() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    engine::Node* panel = getPanel();
    const float midX = PANEL_SIZE.width / 2;
    // The title never changes, so it gets its text here; the two labels below stay empty until
    // setScore.
    title_ = addText(panel, text(R::string::congratulations), 24, engine::Vec2(midX, PANEL_SIZE.height - 40),
                     PANEL_SIZE.width - 80);
    title_->setColor(kGold);
    text_ = addText(panel, "", 17, engine::Vec2(midX, 160), PANEL_SIZE.width - 60);
    points_ = addText(panel, "", 22, engine::Vec2(midX, 115), PANEL_SIZE.width - 60);
    points_->setColor(kGold);
    ok_ = addOk(this, midX, 44);
    ok_->setName("tour_score_ok");
    getCloseButton()->setName("tour_score_close");
    return true;
}

// The points are shown as passed in, including the 0 that
// ChampionshipManager::getChampionshipScore returns for a place without a score.
void ChampionshipScoreDialog::setScore(int place, int points) {
    text_->setString(RUtils::fill(text(R::string::you_won_place), std::to_string(place)));
    points_->setString(std::to_string(points) + " " + text(R::string::score));
}
