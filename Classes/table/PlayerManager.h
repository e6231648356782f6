#pragma once
// The nine seats of the table scene: the player records of the table model
// and the seat views that show them, addressed by player index 0 to 8 (a
// place on the screen; 4 is always the local player). It shows who sits
// where, runs the per-turn countdown with its warning, shows actions and
// bets, hole cards and the showdown, and pays the winners group by group.
//
// Places run clockwise: 4 bottom centre, 5 bottom left, 6 left lower, 7 left
// upper, 8 top left, 0 top right, 1 right upper, 2 right lower, 3 bottom
// right. Five-seat desks use 4, 6, 7, 1 and 2.
//
// Lifetime: records and views exist from initPlayers (table scene built)
// until quit (table scene left); after quit every lookup answers nothing.
// A process-wide engine node whose update(dt) the table controller calls
// every frame. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "table/Player.h"
#include "table/PlayerNode.h"

// A player's profile as the web side knows it (UserModel::loadPlayerData).
struct PlayerProfile {
    int64_t uid = -1;
    std::string name;
    std::string avatar;
    std::string facebookId;
    int32_t tournamentRank = 0;
    int32_t honor = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t level = 0;
    int64_t biggestWin = 0;
    int32_t curExp = 0;
    int32_t totalExp = 0;
    std::vector<Poker> bestHand;
};

class PlayerManager : public engine::Node {
public:
    static constexpr int kPlayerCount = 9;
    static constexpr int kLocalIndex = 4;
    // Seconds between the seats that turn their cards at the showdown, and
    // from the last turn to the first winner group.
    static constexpr float SHOWDOWN_STEP = 0.6f;
    static constexpr float WINNER_DELAY = 1.0f;
    // The local player is warned when less than this share of time is left.
    static constexpr float WARNING_SHARE = 0.3f;

    static PlayerManager* getInstance();
    ~PlayerManager() override;

    // Creates the nine records; with a layer also the nine seat views on it,
    // all hidden (without one, views already built are kept).
    void initPlayers(engine::Node* layer = nullptr);
    // Stops the countdown and every delayed step, frees the records and
    // forgets the views.
    void quit();

    // Record and view i, or null outside 0 to 8 or outside the table scene.
    Player* getPlayerData(int index);
    PlayerNode* getPlayerNode(int index);
    // The centre of seat i in the table layer's space.
    static engine::Vec2 getSeatPosition(int index);

    // ---- showing players ----
    void initUserDataAndView();
    void showPlayersInGame();
    void showNewPlayer(int index);
    void showPlayerBasicInfo(int index);
    // Every seat record of that uid takes the profile and shows it.
    void applyProfile(const PlayerProfile& profile);
    void showPlayerRoundChip(PlayerNode* view, Player* record);
    void showPlayerActioned(int index);
    void clearPlayerActions();
    void playerQuit(int index);
    void clearAllPlayers();
    void clearDataAndView();
    void setInServerSwitch();
    void resetPlayerPokerBack(int backId);
    void updateWinnerHandchip(int index);
    // Dealer and blind markers at the places of those seats (player indexes).
    void showDealerMarkers(int dealerIndex, int smallBlindIndex, int bigBlindIndex);

    // ---- chips ----
    int64_t getAllPlayersCurRoundChip();
    void clearPlayerRoundChips();
    int getPlayerCountInDesk();

    // ---- countdown ----
    void startPlayerCountDown(int index);
    void stopCurPlayerCountDown();
    void showNextCountDown(int index);
    void update(float dt) override;
    bool isCountDownRunning() const { return countDownRunning_ > 0.0f; }
    int getCountDownIndex() const { return countDownIndex_; }
    float getCountDownElapsed() const { return countDownElapsed_; }
    bool isCountDownWarned() const { return countDownWarned_; }

    // ---- cards and showdown ----
    void showUserHands();
    // The local seat's cards face up at once (a player back in a running hand).
    void showUserHandsAtOnce();
    void showDown();
    void showDownWithoutDelay();
    void showDownFinished();
    void showNextWinner();
    int getWinnerCounter() const { return winnerCounter_; }
    void showPlayerHandUsed(Player* record, PlayerNode* view);
    void showPlayerPokerType(Player* record);

    // ---- links to other areas ----
    // Profiles of other players (UserModel::loadPlayerData): the uids, as
    // decimal texts, whose profile is not loaded yet.
    using ProfileLoader = std::function<void(const std::vector<std::string>&)>;
    void setProfileLoader(ProfileLoader loader) { profileLoader_ = std::move(loader); }
    // Whether the local user has reported a player (BlacklistManager); by
    // default the record's reported flag.
    using ReportedCheck = std::function<bool(const Player&)>;
    void setReportedCheck(ReportedCheck check) { reportedCheck_ = std::move(check); }
    // A tap on seat i (the profile dialog); by default the table layer's.
    void setSeatTapHandler(std::function<void(int)> handler) { seatTap_ = std::move(handler); }
    // Hides the chat bubble of a player who left (the chat controller).
    void setChatBubbleHider(std::function<void(int)> hider) { chatBubbleHider_ = std::move(hider); }

private:
    PlayerManager() = default;
    void requestProfiles(const std::vector<int>& indexes);
    void initDetailsByState(int index);
    bool isOccupied(int index);
    // The view of the countdown's seat, if any.
    PlayerNode* timedView();

    std::array<std::unique_ptr<Player>, kPlayerCount> players_;
    std::array<engine::RefPtr<PlayerNode>, kPlayerCount> views_;

    float countDownRunning_ = 0.0f;
    float countDownElapsed_ = 0.0f;
    int countDownIndex_ = -1;
    bool countDownWarned_ = false;
    int winnerCounter_ = -1;

    ProfileLoader profileLoader_;
    ReportedCheck reportedCheck_;
    std::function<void(int)> seatTap_;
    std::function<void(int)> chatBubbleHider_;
};
