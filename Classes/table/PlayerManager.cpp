/*
 * Keeps nine seat records and nine seat views paired by index, and draws the state of a record on
 * the view with the same index. The show methods only read what the record already holds, so its
 * fields must be set before they are called. One countdown, driven by update, is shared by all
 * seats and tied to countDownIndex_. The showdown is a chain of delayed steps on this node: cards
 * turn, a pause follows, then winner groups appear as winnerCounter_ falls. initPlayers has to run
 * before the lookups return anything.
 */
#include "table/PlayerManager.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "engine/Log.h"
#include "table/BetController.h"
#include "table/ChipMath.h"
#include "table/CommunityCardManager.h"
#include "table/DelayedCall.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/PokerNode.h"
#include "table/TableLinks.h"

namespace {

constexpr const char* kTag = "PLAYER";

// Seat centres by player index on the 800 x 480 table.
constexpr engine::Vec2 kSeatCentre[PlayerManager::kPlayerCount] = {
    {490, 410}, {655, 370}, {735, 235}, {640, 112}, {400, 66}, {160, 112}, {65, 235}, {145, 370}, {310, 410}};
// Serves both as the fallback position for a bad index and as the point from which each seat's
// offset is measured.
constexpr engine::Vec2 kTableCentre{400, 250};

// The hand category's colour in the information bar, and how long it stays.
const engine::Color3B kPokerTypeColour(255, 241, 82);
constexpr float kPokerTypeSeconds = 5.0f;

const std::string& text(R::string::name n) { return RUtils::getInstance()->getString(n); }

// Label and sound of an action code; an unknown code clears the label and
// plays nothing.
struct ActionLook {
    std::string label;
    // A negative value means silence; showPlayerActioned plays only sounds of 0 or more.
    int sound = -1;
};

ActionLook actionLook(int32_t action) {
    switch (action) {
        case 1: return {text(R::string::action_fold), SoundConstants::FOLD};
        case 2: return {text(R::string::action_check), SoundConstants::CHECK};
        case 3: return {text(R::string::action_call), SoundConstants::BET};
        case 4: return {text(R::string::action_raise), SoundConstants::BET};
        case 5: return {text(R::string::all_in), SoundConstants::ALL_IN};
        default: return {};
    }
}

}  // namespace

PlayerManager* PlayerManager::getInstance() {
    // Kept until exit, like every table controller.
    static PlayerManager* instance = [] {
        // Built inside the initializer of a static, so init() runs exactly once and before any
        // caller receives the pointer.
        auto* created = new PlayerManager();
        created->init();
        return created;
    }();
    return instance;
}

PlayerManager::~PlayerManager() = default;

engine::Vec2 PlayerManager::getSeatPosition(int index) {
    // An index outside 0 to 8 yields the table centre rather than reading past the array: 9 gives
    // (400, 250).
    return index >= 0 && index < kPlayerCount ? kSeatCentre[index] : kTableCentre;
}

void PlayerManager::initPlayers(engine::Node* layer) {
    // The old records are destroyed here, with or without a layer, so pointers taken earlier from
    // getPlayerData must not be used after this call.
    for (auto& player : players_) player = std::make_unique<Player>();
    countDownRunning_ = 0;
    countDownIndex_ = -1;
    winnerCounter_ = -1;
    if (!layer) return;
    for (int i = 0; i < kPlayerCount; ++i) {
        // A view left from an earlier call is detached first; otherwise it would stay on its layer
        // beside the new one.
        if (views_[i]) views_[i]->removeFromParent();
        const engine::Vec2 at = getSeatPosition(i);
        // The last argument is the offset from the seat to the table centre. Seat 4 at (400, 66)
        // gets (0, 184), seat 2 at (735, 235) gets (-335, 15).
        auto view = PlayerNode::create(i, i == kLocalIndex,
                                       engine::Vec2(kTableCentre.x - at.x, kTableCentre.y - at.y));
        view->setPosition(at);
        view->setVisible(false);
        view->setName("seat_" + std::to_string(i));  // tapped by the automatic players
        view->setTapCallback([this](int index) {
            // The handler is looked up at the moment of the tap, so one set after the views were
            // built still takes effect. Without a handler, a table layer of another type makes the
            // tap do nothing.
            if (seatTap_) {
                seatTap_(index);
            } else if (auto* table = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer())) {
                table->showPlayerInfo(index);
            }
        });
        layer->addChild(view, 2);
        views_[i] = view;
    }
}

void PlayerManager::quit() {
    stopAllActions();
    // Has to come before the views are dropped, because it hides the countdown through the view of
    // the timed seat.
    stopCurPlayerCountDown();
    for (auto& player : players_) player.reset();
    for (auto& view : views_) view = nullptr;
    winnerCounter_ = -1;
}

Player* PlayerManager::getPlayerData(int index) {
    // A bad index and a table that is not set up both answer null, so callers need a single check.
    // The pointer is borrowed: the record belongs to players_ until initPlayers or quit replaces
    // it.
    if (index < 0 || index >= kPlayerCount) return nullptr;
    return players_[static_cast<size_t>(index)].get();
}

PlayerNode* PlayerManager::getPlayerNode(int index) {
    if (index < 0 || index >= kPlayerCount) return nullptr;
    return views_[static_cast<size_t>(index)].get();
}

bool PlayerManager::isOccupied(int index) {
    const Player* player = getPlayerData(index);
    return player && player->getPlayerInDesk();
}

// ---- showing players ----

void PlayerManager::initUserDataAndView() {
    Player* local = getPlayerData(kLocalIndex);
    const User* user = UserModel::getInstance()->getUser();
    if (!local || !user) return;
    local->setPlayerUID(user->getUserID());
    local->setDataFromPhp(user->getUserName(), user->getIcon(), user->getFacebookID(), user->getTournamentRank(),
                          user->getHonor());
    local->setPlayerInfoDetail(user->getWinNum(), user->getLoseNum(), user->getLevel(), user->getBiggestWin(),
                               user->getCurExp(), user->getTotalExp(), user->getBestHand());
    // The name and avatar go straight to the view, without the seat and reported checks of
    // showPlayerBasicInfo, so the local player appears even before being marked as in the desk.
    if (PlayerNode* view = getPlayerNode(kLocalIndex)) {
        view->setPlayerName(local->getPlayerName());
        view->setAvatar(local->getPlayerAvatar(), local->getPlayerFBID());
    }
}

void PlayerManager::initDetailsByState(int index) {
    Player* record = getPlayerData(index);
    PlayerNode* view = getPlayerNode(index);
    if (!record || !view) return;
    // State -1 is what showPlayerActioned stores on a fold. Such a seat is dimmed and its cards
    // stay hidden whatever the desk state is.
    if (record->getPlayerState() == -1) {
        view->setNodeGray(PlayerNode::GRAY_DIMMED);
        view->getPokerNode(0)->setVisible(false);
        view->getPokerNode(1)->setVisible(false);
        return;
    }
    view->setNodeGray(PlayerNode::GRAY_NORMAL);
    const MainGameManager* game = MainGameManager::getInstance();
    // Cards of a hand already dealt; the deal itself shows them otherwise.
    const bool dealt = game->getDeskState() >= 2 || (game->getDeskState() == 1 && !game->getNeedDealing());
    // Desk state 0 hides the cards, 1 shows them only when no dealing is pending, and 2 or more
    // shows them.
    view->getPokerNode(0)->setVisible(dealt);
    view->getPokerNode(1)->setVisible(dealt);
}

void PlayerManager::showNewPlayer(int index) {
    PlayerNode* view = getPlayerNode(index);
    Player* record = getPlayerData(index);
    if (!view || !record) return;
    // An empty seat is hidden and left otherwise untouched; no profile is requested for it.
    if (!record->getPlayerInDesk()) {
        view->setVisible(false);
        return;
    }
    view->setVisible(true);
    showPlayerBasicInfo(index);
    view->setHandChip(record->getPlayerHandChip());
    view->getPokerNode(0)->setPokerBack(MainGameManager::getInstance()->getPokerBackID());
    view->getPokerNode(1)->setPokerBack(MainGameManager::getInstance()->getPokerBackID());
    view->getPokerNode(0)->showPokerBack();
    view->getPokerNode(1)->showPokerBack();
    showPlayerRoundChip(view, record);
    // Runs after the card backs are set up, since it has the last word on whether the two cards
    // are visible and whether the seat is dimmed.
    initDetailsByState(index);
    requestProfiles({index});
}

void PlayerManager::showPlayersInGame() {
    std::vector<int> shown;
    for (int i = 0; i < kPlayerCount; ++i) {
        PlayerNode* view = getPlayerNode(i);
        Player* record = getPlayerData(i);
        if (!view || !record) continue;
        if (!record->getPlayerInDesk()) {
            view->setVisible(false);
            continue;
        }
        view->setVisible(true);
        showPlayerBasicInfo(i);
        view->setHandChip(record->getPlayerHandChip());
        for (int which = 0; which < 2; ++which) {
            view->getPokerNode(which)->setPokerBack(MainGameManager::getInstance()->getPokerBackID());
            view->getPokerNode(which)->showPokerBack();
        }
        showPlayerRoundChip(view, record);
        initDetailsByState(i);
        shown.push_back(i);
    }
    // The seats are collected first so that one request covers them all, instead of one request
    // per seat as in showNewPlayer.
    requestProfiles(shown);
}

void PlayerManager::requestProfiles(const std::vector<int>& indexes) {
    std::vector<std::string> uids;
    for (int i : indexes) {
        const Player* record = getPlayerData(i);
        // Only seated players whose basic info is still cleared are asked for, so drawing the
        // table again does not reload known profiles.
        if (record && record->getPlayerInDesk() && record->getBasicInfoCleared()) {
            uids.push_back(std::to_string(record->getPlayerUID()));
        }
    }
    if (uids.empty()) return;
    if (profileLoader_) profileLoader_(uids);
    else ENGINE_LOG_DEBUG(kTag, "%d profiles to load, no loader", static_cast<int>(uids.size()));
}

void PlayerManager::showPlayerBasicInfo(int index) {
    PlayerNode* view = getPlayerNode(index);
    const Player* record = getPlayerData(index);
    if (!view || !record || !record->getPlayerInDesk()) return;
    view->setPlayerName(record->getPlayerName());
    // An installed check replaces the record's own flag entirely; the two are not combined.
    const bool reported = reportedCheck_ ? reportedCheck_(*record) : record->getIsAvatarReported();
    // A reported player keeps the name but loses the picture: the avatar becomes "-1" and the
    // Facebook id is emptied so that neither source supplies one.
    if (reported) view->setAvatar("-1", "");
    else view->setAvatar(record->getPlayerAvatar(), record->getPlayerFBID());
}

void PlayerManager::applyProfile(const PlayerProfile& profile) {
    for (int i = 0; i < kPlayerCount; ++i) {
        Player* record = getPlayerData(i);
        // Seats are matched by uid, not by index, because the player may have left or moved by the
        // time a profile arrives. With no match the profile is dropped.
        if (!record || !record->getPlayerInDesk() || record->getPlayerUID() != profile.uid) continue;
        record->setDataFromPhp(profile.name, profile.avatar, profile.facebookId, profile.tournamentRank, profile.honor);
        record->setPlayerInfoDetail(profile.wins, profile.losses, profile.level, profile.biggestWin, profile.curExp,
                                    profile.totalExp, profile.bestHand);
        showPlayerBasicInfo(i);
    }
}

void PlayerManager::showPlayerRoundChip(PlayerNode* view, Player* record) {
    if (!view || !record) return;
    // Zero and negative amounts both hide the chips.
    if (record->getPlayerRoundChip() > 0) view->showRoundChip(record->getPlayerRoundChip());
    else view->hideRoundChip();
}

void PlayerManager::showPlayerActioned(int index) {
    PlayerNode* view = getPlayerNode(index);
    Player* record = getPlayerData(index);
    if (!record) return;
    // Only the acting seat's own countdown ends; one already running for another seat goes on.
    if (isCountDownRunning() && countDownIndex_ == index) stopCurPlayerCountDown();
    const ActionLook look = actionLook(record->getPlayerAction());
    // Stored before the view is checked, so a fold counts even with no view. The state -1 later
    // keeps this seat out of the showdown.
    if (record->getPlayerAction() == 1) record->setPlayerState(-1);
    if (look.sound >= 0) AudioManager::getInstance()->playSound(look.sound);
    if (!view) return;
    view->setHandChip(record->getPlayerHandChip());
    showPlayerRoundChip(view, record);
    view->showActionLabel(look.label);
    if (record->getPlayerAction() == 1) view->setNodeGray(PlayerNode::GRAY_DIMMED);
}

void PlayerManager::clearPlayerActions() {
    for (int i = 0; i < kPlayerCount; ++i) {
        PlayerNode* view = getPlayerNode(i);
        // Labels of empty seats are left alone.
        if (view && isOccupied(i)) view->hideActionLabel();
    }
}

void PlayerManager::playerQuit(int index) {
    Player* record = getPlayerData(index);
    if (!record) return;
    // Stopped before the record and view are cleared, so no countdown goes on for an empty seat.
    if (isCountDownRunning() && countDownIndex_ == index) stopCurPlayerCountDown();
    // The record is emptied but not freed, so the seat can be filled again and pointers to it stay
    // valid.
    record->clearAll();
    if (PlayerNode* view = getPlayerNode(index)) {
        view->clearAll();
        view->setVisible(false);
    }
    if (chatBubbleHider_) chatBubbleHider_(index);
}

void PlayerManager::clearAllPlayers() {
    for (int i = 0; i < kPlayerCount; ++i) {
        // The local player keeps both record and view. clearDataAndView, in contrast, covers all
        // nine seats but resets only what belongs to a hand.
        if (i == kLocalIndex) continue;
        if (Player* record = getPlayerData(i)) record->clearAll();
        if (PlayerNode* view = getPlayerNode(i)) view->clearAll();
    }
}

void PlayerManager::clearDataAndView() {
    // Showdown steps of the hand before must not act on the new one.
    stopAllActions();
    stopCurPlayerCountDown();
    for (int i = 0; i < kPlayerCount; ++i) {
        if (Player* record = getPlayerData(i)) record->clearInfoInGame();
        if (PlayerNode* view = getPlayerNode(i)) view->clearHandDisplay();
    }
}

void PlayerManager::setInServerSwitch() {
    for (int i = 0; i < kPlayerCount; ++i) {
        // The local seat is made visible without asking whether it is occupied; the others stay
        // hidden until a show method brings them back.
        if (PlayerNode* view = getPlayerNode(i)) view->setVisible(i == kLocalIndex);
    }
}

void PlayerManager::resetPlayerPokerBack(int backId) {
    for (auto& view : views_) {
        if (view) view->setCardBack(backId);
    }
}

void PlayerManager::updateWinnerHandchip(int index) {
    PlayerNode* view = getPlayerNode(index);
    const Player* record = getPlayerData(index);
    if (view && record) view->setHandChip(record->getPlayerHandChip());
}

void PlayerManager::showDealerMarkers(int dealerIndex, int smallBlindIndex, int bigBlindIndex) {
    for (int i = 0; i < kPlayerCount; ++i) {
        PlayerNode* view = getPlayerNode(i);
        if (!view) continue;
        view->showDealer(i == dealerIndex);
        // The big blind wins when both blinds fall on one seat: with both at 3, seat 3 shows only
        // the big blind. An index of -1 matches no seat and so clears that marker everywhere.
        view->showSmallBlind(i == smallBlindIndex && i != bigBlindIndex);
        view->showBigBlind(i == bigBlindIndex);
    }
}

// ---- chips ----

int64_t PlayerManager::getAllPlayersCurRoundChip() {
    int64_t sum = 0;
    for (auto& player : players_) {
        // Negative amounts are left out of the sum: 100, -1 and 50 count as 150.
        if (player && player->getPlayerRoundChip() >= 0) sum = chips::add(sum, player->getPlayerRoundChip());
    }
    return sum;
}

void PlayerManager::clearPlayerRoundChips() {
    for (auto& player : players_) {
        // Changes the records only; the chips on the views stay until showPlayerRoundChip draws
        // them again.
        if (player) player->setPlayerRoundChip(0);
    }
}

int PlayerManager::getPlayerCountInDesk() {
    int count = 0;
    for (int i = 0; i < kPlayerCount; ++i) count += isOccupied(i) ? 1 : 0;
    return count;
}

// ---- countdown ----

PlayerNode* PlayerManager::timedView() { return getPlayerNode(countDownIndex_); }

void PlayerManager::startPlayerCountDown(int index) {
    // Must run before countDownIndex_ changes, since timedView looks up the seat through it.
    if (PlayerNode* previous = timedView(); previous && countDownIndex_ != index) previous->hideCountDown();
    // A float used as a flag: anything above 0 means running.
    countDownRunning_ = 1.0f;
    countDownWarned_ = false;
    countDownIndex_ = index;
    // Starting again for the same seat gives it the full time anew; showNextCountDown exists to
    // avoid that.
    countDownElapsed_ = 0;
    if (PlayerNode* view = timedView()) view->showCountDown();
    BetController::getInstance()->updateControllerView(index);
}

void PlayerManager::stopCurPlayerCountDown() {
    countDownRunning_ = 0;
    // countDownIndex_ is kept after stopping, so an index alone does not mean a turn is active;
    // callers test isCountDownRunning as well.
    if (PlayerNode* view = timedView()) view->hideCountDown();
}

void PlayerManager::showNextCountDown(int index) {
    // A repeated call for the seat already being timed leaves its clock and warning untouched.
    if (isCountDownRunning() && countDownIndex_ == index) return;
    startPlayerCountDown(index);
}

void PlayerManager::update(float dt) {
    if (!isCountDownRunning()) return;
    countDownElapsed_ += dt;
    // The configured time is in milliseconds: 15000 becomes 15 seconds.
    const float total = static_cast<float>(MainGameManager::getInstance()->getCountDownTime()) / 1000.0f;
    if (countDownElapsed_ >= total) {
        // The flag drops but the rest of this frame still runs, so the view receives a final share
        // of exactly 0. The elapsed time is capped to keep that share from going negative.
        countDownRunning_ = 0;
        countDownElapsed_ = total;
    }
    // A missing or zero time counts as run out.
    const float p = total > 0 ? (total - countDownElapsed_) / total : 0.0f;
    if (PlayerNode* view = timedView()) view->showCountDownPercent(p);
    // Fires once per countdown, and for the local seat only. With 15 seconds in total, 11 elapsed
    // leaves 4 / 15, about 0.27, which is below 0.3.
    if (!countDownWarned_ && countDownIndex_ == kLocalIndex && p < WARNING_SHARE) {
        countDownWarned_ = true;
        AudioManager::getInstance()->playSound(SoundConstants::COUNTDOWN_OVER);
        AudioManager::getInstance()->vibrate();
    }
}

// ---- cards and showdown ----

void PlayerManager::showUserHands() {
    const Player* local = getPlayerData(kLocalIndex);
    PlayerNode* view = getPlayerNode(kLocalIndex);
    // A folded local player, state below 0, gets no card flip. showUserHandsAtOnce has no such
    // test and shows the cards without turning them.
    if (!local || !view || local->getPlayerState() < 0) return;
    const Poker first = local->getPlayerHand1();
    const Poker second = local->getPlayerHand2();
    view->layoutCardsFull(first.getType(), first.getNum(), second.getType(), second.getNum());
    view->flipCards();
}

void PlayerManager::showUserHandsAtOnce() {
    const Player* local = getPlayerData(kLocalIndex);
    PlayerNode* view = getPlayerNode(kLocalIndex);
    if (!local || !view) return;
    const Poker first = local->getPlayerHand1();
    const Poker second = local->getPlayerHand2();
    view->layoutCardsFull(first.getType(), first.getNum(), second.getType(), second.getNum());
    view->getPokerNode(0)->showPokerHand();
    view->getPokerNode(1)->showPokerHand();
}

void PlayerManager::showDown() {
    int seats = 0;
    for (int i = 0; i < kPlayerCount; ++i) {
        const Player* record = getPlayerData(i);
        PlayerNode* view = getPlayerNode(i);
        if (!record || !record->getPlayerInDesk() || record->getPlayerState() < 0 || !record->getJoinShowdown()) {
            continue;
        }
        if (view) {
            const Poker first = record->getPlayerHand1();
            const Poker second = record->getPlayerHand2();
            view->layoutCardsForShowdown(first.getType(), first.getNum(), second.getType(), second.getNum());
            // The lambda holds its own reference, so the view still exists when the delayed flip
            // runs, even if views_ has let go of it.
            engine::RefPtr<PlayerNode> keep(view);
            // The delay follows the number of players taking part, not the index, so empty seats
            // cause no gaps. With players at 1, 4 and 6 the flips come at 0, 0.6 and 1.2 seconds,
            // and showDownFinished at 1.8.
            table_flow::runDelayed(this, static_cast<float>(seats) * SHOWDOWN_STEP, [keep] { keep->flipCards(); });
        }
        ++seats;
    }
    table_flow::runDelayed(this, static_cast<float>(seats) * SHOWDOWN_STEP, [this] { showDownFinished(); });
}

void PlayerManager::showDownWithoutDelay() {
    for (int i = 0; i < kPlayerCount; ++i) {
        const Player* record = getPlayerData(i);
        PlayerNode* view = getPlayerNode(i);
        if (!record || !view || !record->getPlayerInDesk() || record->getPlayerState() < 0 ||
            !record->getJoinShowdown()) {
            continue;
        }
        const Poker first = record->getPlayerHand1();
        const Poker second = record->getPlayerHand2();
        view->layoutCardsForShowdown(first.getType(), first.getNum(), second.getType(), second.getNum());
        view->flipCards();
    }
    // All cards turn together here, so a single step is waited for, however many seats take part.
    table_flow::runDelayed(this, SHOWDOWN_STEP, [this] { showDownFinished(); });
}

void PlayerManager::showDownFinished() {
    table_flow::runDelayed(this, WINNER_DELAY, [this] {
        // Nine seats give ranks 0 to 8, and the count starts at the highest. It is set only when
        // the delay ends, just before the first group is shown.
        winnerCounter_ = 8;
        showNextWinner();
    });
}

void PlayerManager::showNextWinner() {
    std::vector<int> group;
    while (group.empty()) {
        // Ends the search when no rank is left, including a hand where nobody won chips. Only then
        // is the game over display reported as finished.
        if (winnerCounter_ < 0) {
            ENGINE_LOG_INFO(kTag, "gameover show finish true");
            MainGameManager::getInstance()->setGameOverShowFinished(true);
            return;
        }
        for (int i = 0; i < kPlayerCount; ++i) {
            const Player* record = getPlayerData(i);
            // Players sharing a rank form one group. A rank without real winnings is passed over.
            if (record && record->getWinChipReal() > 0 && record->getCurGameRank() == winnerCounter_) {
                group.push_back(i);
            }
        }
        // Lowered even when a group was found, so the next call goes on below it. With winners at
        // ranks 2, 0 and 0, the first call shows rank 2, the second both players at 0, and the
        // third reports the finish.
        --winnerCounter_;
    }
    for (int i = 0; i < kPlayerCount; ++i) {
        const Player* record = getPlayerData(i);
        PlayerNode* view = getPlayerNode(i);
        // Dims the frames of groups shown earlier. This must precede the loop below, which marks
        // the new group as shown and lights it fully.
        if (record && view && record->getWinInfoShown()) view->setWinFrameOpacity(128);
    }
    bool localWon = false;
    for (int i : group) {
        Player* record = getPlayerData(i);
        record->setWinInfoShown(true);
        if (PlayerNode* view = getPlayerNode(i)) {
            view->setWinFrameOpacity(255);
            showPlayerHandUsed(record, view);
        }
        showPlayerPokerType(record);
        localWon = localWon || i == kLocalIndex;
    }
    // The whole group is passed at once. No further group is scheduled here; each one needs
    // another call to showNextWinner.
    MainGameManager::getInstance()->showWinchipAnimation(group);
    if (localWon) MainGameManager::getInstance()->getTableLinks()->showPendingFestivalItem();
}

void PlayerManager::showPlayerHandUsed(Player* record, PlayerNode* view) {
    if (!record || !view) return;
    CommunityCardManager::getInstance()->communityCardUsed(record->getCommunityCardUsed());
    std::vector<int32_t> flags = record->getHandUsed();
    // The board cards are marked before this test, so they are updated even when the hole card
    // flags are incomplete.
    if (flags.size() < 2) return;
    PokerNode* first = view->getPokerNode(0);
    PokerNode* second = view->getPokerNode(1);
    if (flags[0] == 1 && flags[1] == 0) {
        // Only the first hole card counts: show it second, beside the board.
        const Poker one = record->getPlayerHand1();
        const Poker two = record->getPlayerHand2();
        first->setPokerInfo(two.getType(), two.getNum());
        second->setPokerInfo(one.getType(), one.getNum());
        // The flags are swapped along with the cards, in a local copy; the record keeps its order.
        // Flags 1, 0 end with the unused card first at 128 and the used one second at 255.
        flags = {0, 1};
    }
    first->setNodeGray(flags[0] == 1 ? 255 : 128);
    second->setNodeGray(flags[1] == 1 ? 255 : 128);
}

void PlayerManager::showPlayerPokerType(Player* record) {
    if (!record) return;
    const int type = record->getHandType();
    // Types outside 2 to 11 show no text: 1 and 12 both return here.
    if (type < 2 || type > 11) return;
    MainGameManager::getInstance()->showPokerType(PokerUtil::getPokerTypeStr(type), kPokerTypeColour,
                                                  kPokerTypeSeconds);
}
