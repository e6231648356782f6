#pragma once
// The championship's controller: the schedule, desk, ticket terms, score and
// reward lists from the configuration reply, the player's result and the rank
// list from the result reply, the championship screen while it is shown (its
// per-frame update, status, countdowns and dialogs), the ticket purchase and
// the way to championship tables.
//
// Times are server seconds (RequestController::getServerTime). The ticket's
// remaining time is derived from the value that arrived and when it arrived,
// so it needs no polling.
// Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLayerSwitchObserver.h"
#include "common/JSONHelper.h"
#include "common/NamedLink.h"
#include "engine/Node.h"
#include "tournaments/TourRankedPlayerData.h"
#include "tournaments/TourRewardInfo.h"

class ChampionShipLayer;

class ChampionshipManager : public engine::Node, public GameLayerSwitchObserver {
public:
    static constexpr float TOURINFO_REFRESH_INTERVAL = 180;
    // The notification that the championship ended while the player sat at its table.
    static constexpr int NOTIFY_TOUR_OVER = 3;

    enum class Status { NotStarted, InProgress, Over };

    // What the information and rank-list tabs show for a status, the ticket
    // and the player's chips (computed, then applied by the screen).
    struct View {
        Status status = Status::NotStarted;
        std::string text;                 // summary or "next soon" / "counting" text
        bool startCountdown = false;
        bool endCountdown = false;
        bool helpVisible = true;
        bool joinVisible = true;
        bool joinEnabled = false;
        bool ticketCountVisible = false;
        bool playVisible = false;
        bool rankListLive = false;        // cells in the live look (no rewards)
        enum Header { HEADER_LIVE, HEADER_COUNTED, HEADER_COUNTING } header = HEADER_COUNTING;
    };

    // Calls into areas that may not be built.
    struct Links {
        // The lobby's poster queue.
        NamedLink<void(const std::string& url, int64_t intervalMs, int style, int priority)> addPoster{
            "HallManager::addPosterInfo"};
    };
    static Links& links();

    static ChampionshipManager* getInstance();

    // --- accessors, in slot order ------------------------------------------
    virtual bool getChampionshipRankUpdated() const { return rankUpdated_; }
    virtual void setChampionshipRankUpdated(bool v) { rankUpdated_ = v; }
    virtual bool getShowChampionshipBtn() const { return showBtn_; }
    virtual void setShowChampionshipBtn(bool v) { showBtn_ = v; }
    virtual int getChampionshipStartT() const { return startT_; }
    virtual void setChampionshipStartT(int v) { startT_ = v; }
    virtual int getChampionshipEndT() const { return endT_; }
    virtual void setChampionshipEndT(int v) { endT_ = v; }
    virtual int getTourDeskType() const { return deskType_; }
    virtual void setTourDeskType(int v) { deskType_ = v; }
    virtual int getTourBuyin() const { return buyin_; }
    virtual void setTourBuyin(int v) { buyin_ = v; }
    virtual int getTourFee() const { return fee_; }
    virtual void setTourFee(int v) { fee_ = v; }
    virtual int getTicketExpire() const { return ticketExpire_; }
    virtual void setTicketExpire(int v) { ticketExpire_ = v; }
    virtual int getTicketPrice() const { return ticketPrice_; }
    virtual void setTicketPrice(int v) { ticketPrice_ = v; }
    virtual int getTicketCountMax() const { return ticketCountMax_; }
    virtual void setTicketCountMax(int v) { ticketCountMax_ = v; }
    virtual int getUserRank() const { return userRank_; }
    virtual void setUserRank(int v) { userRank_ = v; }
    virtual int getUserScore() const { return userScore_; }
    virtual void setUserScore(int v) { userScore_ = v; }
    virtual bool getResultCounted() const { return resultCounted_; }
    virtual void setResultCounted(bool v) { resultCounted_ = v; }
    virtual int64_t getUserReward() const { return userReward_; }
    virtual void setUserReward(int64_t v) { userReward_ = v; }
    virtual int getTicketCountLeft() const { return ticketCountLeft_; }
    virtual void setTicketCountLeft(int v) { ticketCountLeft_ = v; }
    virtual int getTicketTimeLeft() const { return ticketTimeLeft_; }
    virtual void setTicketTimeLeft(int v) { ticketTimeLeft_ = v; }
    virtual int getInfoReceivedTime() const { return infoReceivedTime_; }
    virtual void setInfoReceivedTime(int v) { infoReceivedTime_ = v; }

    // --- layer life --------------------------------------------------------
    engine::Layer* getLayer() override;
    void cleanLayer() override;
    ChampionShipLayer* getChampionshipLayer() const { return layer_.get(); }
    void championshipInit();
    // Lobby: animation 1, table: 2.
    void slideToChampionship(GameLayerSwitchObserver* from, int animationType);
    void championshipToHall();
    void championshipToMain();
    void leaveChampionship();

    // --- data in -------------------------------------------------------------
    void setChampionshipStartInfo(int start, int end);
    void setChampionshipDeskInfo(int deskType, int buyin, int fee);
    void setChampionshipTicketInfo(int expire, int price, int countMax);
    void setChampionshipScoreList(std::vector<int> scores);
    void setChampionshipRewardList(std::vector<std::unique_ptr<TourRewardInfo>> rewards);
    void setChampionshipRankList(std::vector<std::unique_ptr<TourRankedPlayerData>> ranks);
    // Also stamps the server time as InfoReceivedTime and refreshes the screen.
    void setChampionshipUserInfo(int rank, int score, int64_t reward, int ticketsLeft, int ticketTimeLeft);
    // The batch load's ticket time: stamped with the time it arrived, as the
    // result reply's is (a bare value would read as long expired).
    void ticketTimeFromBatch(int64_t seconds);

    // --- queries ---------------------------------------------------------------
    int getCurTicketTimeRemain() const;
    int getChampionshipScore(int place) const;
    int getChampionshipRankMax() const;
    int getChampionshipRewardMax() const;
    std::vector<TourRewardInfo*> getChampionshipRewardList() const;
    std::vector<TourRankedPlayerData*> getChampionshipRankList() const;
    const std::vector<int>& getChampionshipScoreList() const { return scores_; }
    // The current championship's desk type, -1 while none is configured.
    int32_t getCurrentChampionshipId() const { return showBtn_ && deskType_ > 0 ? deskType_ : -1; }
    const std::deque<int>& getNotificationQueue() const { return notifications_; }
    float getReloadTimer() const { return reloadTimer_; }

    // What the screen shows at server time `now` with `chips`.
    View computeView(int now, int64_t chips) const;
    static Status statusAt(int now, int start, int end);
    // The end countdown for d seconds left: minutes m = ceil(d / 60), shown
    // as m / 60 hours and m mod 60 minutes, two digits each ("01:00").
    static std::string endCountdownText(int64_t secondsLeft);
    // The summary text with the reward maximum in it.
    std::string summaryText() const;

    // --- actions ---------------------------------------------------------------
    void buyTicket();
    // The purchase reply, code 0 or 1102.
    void ticketBought(int32_t code, const JSONNode& reply);
    void buyTicketSuccess();
    void buyTicketFail(int32_t code);
    void startTourGame();
    void showChampionshipHelp();
    void addNotification(int id);
    void updateChampionshipStatue();
    void reset();

    void update(float dt) override;

private:
    ChampionshipManager() = default;
    void hideVeil();
    int64_t chips() const;

    bool rankUpdated_ = false;
    bool showBtn_ = false;
    int startT_ = 0;
    int endT_ = 0;
    int deskType_ = 0;
    int buyin_ = 0;
    int fee_ = 0;
    int ticketExpire_ = 0;
    int ticketPrice_ = 0;
    int ticketCountMax_ = 0;
    int userRank_ = -1;
    int userScore_ = 0;
    bool resultCounted_ = false;
    int64_t userReward_ = 0;
    int ticketCountLeft_ = 0;
    int ticketTimeLeft_ = 0;
    int infoReceivedTime_ = 0;

    engine::RefPtr<ChampionShipLayer> layer_;
    std::deque<int> notifications_;
    std::vector<int> scores_;
    std::vector<std::unique_ptr<TourRewardInfo>> rewards_;
    std::vector<std::unique_ptr<TourRankedPlayerData>> ranks_;
    float reloadTimer_ = 0;
};
