#pragma once
// The championship screen's dialogs: the rules (built from the data each
// time it is shown), the reward of a counted championship and the points of
// one finished table. Each is a lobby-style dialog with a close button.
#include <cstdint>
#include <string>

#include "lobby/HallDialog.h"

namespace engine {
class Label;
}  // namespace engine

class ChampionshipHelpDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{740, 440};
    static engine::RefPtr<ChampionshipHelpDialog> create();
    // Texts and tables from ChampionshipManager.
    void initHelp();
    engine::Label* getIntroLabel() const { return intro_; }
    engine::Label* getPlacesLabel() const { return places_; }
    engine::Label* getPointsLabel() const { return points_; }
    engine::Label* getScoringLabel() const { return scoring_; }
    engine::Label* getRewardsLabel() const { return rewards_; }
    engine::Label* getTimeLabel() const { return time_; }

private:
    bool initHelpDialog();
    engine::Label* intro_ = nullptr;
    engine::Label* places_ = nullptr;
    engine::Label* points_ = nullptr;
    engine::Label* scoring_ = nullptr;
    engine::Label* rewards_ = nullptr;
    engine::Label* time_ = nullptr;
};

// "Congratulations! You placed %s and receive %s chips."
class ChampionshipRewardDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{440, 250};
    static engine::RefPtr<ChampionshipRewardDialog> create();
    void setReward(int place, int64_t reward);
    engine::Label* getTextLabel() const { return text_; }
    UIButton* getOkButton() const { return ok_; }

private:
    bool initRewardDialog();
    engine::Label* text_ = nullptr;
    UIButton* ok_ = nullptr;
};

// The points of a finished championship table.
class ChampionshipScoreDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{420, 260};
    static engine::RefPtr<ChampionshipScoreDialog> create();
    void setScore(int place, int points);
    engine::Label* getTitleLabel() const { return title_; }
    engine::Label* getTextLabel() const { return text_; }
    engine::Label* getPointsLabel() const { return points_; }
    UIButton* getOkButton() const { return ok_; }

private:
    bool initScoreDialog();
    engine::Label* title_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Label* points_ = nullptr;
    UIButton* ok_ = nullptr;
};
