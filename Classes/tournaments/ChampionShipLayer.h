#pragma once
// The championship screen: two tabs (information, rank list) under a title
// bar with the back button, and the rules, reward and table-score dialogs.
// The information tab shows the player's name, chips, rank and score, the
// countdown to the start or to the end, the summary text, and either the
// ticket's join button (validity, price, tickets left) or, while a ticket is
// valid, the play button with its remaining time. What is visible is decided
// by ChampionshipManager::computeView and applied with applyView.
//
// While on screen it listens for the table hand-over's outcome. Its back key
// leaves for the lobby only while none of its dialogs is up.
#include <cstdint>
#include <string>
#include <vector>

#include "app/AbstractLayer.h"
#include "app/UITouchDelegate.h"
#include "engine/TableView.h"
#include "engine/TouchDelegate.h"
#include "tournaments/ChampionshipManager.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class DynamicImage;
class UIButton;
class ChampionshipHelpDialog;
class ChampionshipRewardDialog;
class ChampionshipScoreDialog;

// The ticket button: "ticket <validity>" and, beside it, the price.
class TourJoinButton : public UILayer {
public:
    static engine::RefPtr<TourJoinButton> create();
    void setTicket(int validitySeconds, int64_t price);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    UIButton* getButton() const { return button_; }
    engine::Label* getPriceLabel() const { return price_; }

private:
    bool initJoin();
    UIButton* button_ = nullptr;
    engine::Label* price_ = nullptr;
};

// The play button: "play", and under it "expires in" with the ticket's time.
class TourPlayButton : public UILayer {
public:
    static engine::RefPtr<TourPlayButton> create();
    void setTimeLeft(int64_t seconds);
    UIButton* getButton() const { return button_; }
    engine::Label* getTimeLabel() const { return time_; }

private:
    bool initPlay();
    UIButton* button_ = nullptr;
    engine::Label* time_ = nullptr;
};

// A caption over a countdown value.
class TourCountdownNode : public engine::Node {
public:
    static engine::RefPtr<TourCountdownNode> create(const std::string& caption);
    void setValue(const std::string& value);
    engine::Label* getValueLabel() const { return value_; }

private:
    bool initCountdown(const std::string& caption);
    engine::Label* value_ = nullptr;
};

class ChampionshipInfoTab : public UILayer {
public:
    static engine::RefPtr<ChampionshipInfoTab> create();

    void setUserName(const std::string& name);
    void setChips(int64_t chips);
    // Rank 0 = first, -1 none.
    void setResult(int rank, int score);
    void apply(const ChampionshipManager::View& view);
    // The countdowns for this server time (a finished one re-runs the status).
    void tick(int now);
    // Everything but the back and help buttons (hidden under the rank list).
    void setBodyVisible(bool visible);
    bool isBodyVisible() const;

    UIButton* getBackButton() const { return back_; }
    UIButton* getHelpButton() const { return help_; }
    TourJoinButton* getJoinButton() const { return join_; }
    TourPlayButton* getPlayButton() const { return play_; }
    TourCountdownNode* getStartCountdown() const { return startCountdown_; }
    TourCountdownNode* getEndCountdown() const { return endCountdown_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getChipsLabel() const { return chips_; }
    engine::Label* getRankLabel() const { return rank_; }
    engine::Label* getScoreLabel() const { return score_; }
    engine::Label* getTicketCountLabel() const { return ticketCount_; }
    engine::Label* getSummaryLabel() const { return summary_; }

private:
    bool initTab();
    UIButton* back_ = nullptr;
    UIButton* help_ = nullptr;
    engine::Node* body_ = nullptr;
    TourJoinButton* join_ = nullptr;
    TourPlayButton* play_ = nullptr;
    TourCountdownNode* startCountdown_ = nullptr;
    TourCountdownNode* endCountdown_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* chips_ = nullptr;
    engine::Label* rank_ = nullptr;
    engine::Label* score_ = nullptr;
    engine::Label* ticketCount_ = nullptr;
    engine::Label* summary_ = nullptr;
};

// One row of the rank list: medal or place, avatar, name, score, reward.
class ChampionshipRankItem : public engine::TableViewCell {
public:
    static constexpr float WIDTH = 700;
    static constexpr float HEIGHT = 52;
    // `live`: the live look (live medals, no reward).
    static engine::RefPtr<ChampionshipRankItem> create(const TourRankedPlayerData& data, bool live);
    engine::Sprite* getMedal() const { return medal_; }
    engine::Label* getPlaceLabel() const { return place_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getScoreLabel() const { return score_; }
    engine::Label* getRewardLabel() const { return reward_; }
    static const char* medalOf(int rank, bool live);

private:
    bool initItem(const TourRankedPlayerData& data, bool live);
    engine::Sprite* medal_ = nullptr;
    engine::Label* place_ = nullptr;
    DynamicImage* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* score_ = nullptr;
    engine::Label* reward_ = nullptr;
};

class ChampionshipRankListTab : public UILayer,
                                public engine::TableViewDataSource,
                                public engine::TableViewDelegate {
public:
    static constexpr float VIEW_HEIGHT = 300;
    static engine::RefPtr<ChampionshipRankListTab> create();

    // Cells again from the list, in its order, in the current look.
    void rebuild(const std::vector<TourRankedPlayerData*>& ranks);
    void setState(ChampionshipManager::View::Header header, bool live);
    ChampionshipManager::View::Header getHeader() const { return header_; }
    bool isLive() const { return live_; }
    engine::Node* getLiveHeader() const { return headers_[0]; }
    engine::Node* getCountedHeader() const { return headers_[1]; }
    engine::Node* getCountingHeader() const { return headers_[2]; }
    size_t getItemCount() const { return items_.size(); }
    ChampionshipRankItem* getItem(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    engine::TableView* getTableView() const { return table_; }

    engine::Size tableCellSizeForIndex(engine::TableView* table, size_t idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    bool initTab();
    void buildCells();
    engine::TableView* table_ = nullptr;
    engine::Node* headers_[3] = {};
    std::vector<TourRankedPlayerData*> ranks_;
    std::vector<engine::RefPtr<ChampionshipRankItem>> items_;
    ChampionshipManager::View::Header header_ = ChampionshipManager::View::HEADER_COUNTING;
    bool live_ = true;
};

class ChampionShipLayer : public AbstractLayer {
public:
    static engine::RefPtr<ChampionShipLayer> create();

    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    void applyView(const ChampionshipManager::View& view);
    const ChampionshipManager::View& getView() const { return view_; }
    // 0 information, 1 rank list.
    void showTab(int tab);
    bool isRankTabShown() const;
    void showHelp();
    void showScore(int place, int points);
    void showReward(int place, int64_t reward);
    bool anyDialogVisible() const;

    ChampionshipInfoTab* getInfoTab() const { return info_; }
    ChampionshipRankListTab* getRankTab() const { return ranks_; }
    UIButton* getInfoTabButton() const { return infoTabBtn_; }
    UIButton* getRankTabButton() const { return rankTabBtn_; }
    ChampionshipHelpDialog* getHelpDialog() const { return help_; }
    ChampionshipRewardDialog* getRewardDialog() const { return reward_; }
    ChampionshipScoreDialog* getScoreDialog() const { return score_; }

protected:
    ChampionShipLayer() = default;

private:
    ChampionshipInfoTab* info_ = nullptr;
    ChampionshipRankListTab* ranks_ = nullptr;
    UIButton* infoTabBtn_ = nullptr;
    UIButton* rankTabBtn_ = nullptr;
    engine::Node* tabUnderline_ = nullptr;
    ChampionshipHelpDialog* help_ = nullptr;
    ChampionshipRewardDialog* reward_ = nullptr;
    ChampionshipScoreDialog* score_ = nullptr;
    ChampionshipManager::View view_;
};
