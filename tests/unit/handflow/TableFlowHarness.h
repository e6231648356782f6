/*
 * Runs the real table manager against fake surroundings and logs what it does. The fixture logs in
 * a local user, hooks the recording views and links into the manager singleton and hands both back
 * in TearDown. A test builds a frame body with the builders, delivers it, moves time on with step
 * and then reads the recorded calls. Views stamp their calls through now, which shares the frame
 * clock that step sets, so a test that moves the director itself gets plain director time. At a
 * showdown the views wait on their runner node, then pay one winner group per showNextWinner call.
 */
#pragma once
// A table scene for the hand flow tests: a running scene the table layer
// slides into, a recording stand-in for the seats, betting controls and
// dialogs (with the seat side's showdown and winner-group sequence, so the
// chain runs through to the chip flights), recording links to the other
// areas, and hand-written server frames delivered the way the socket side
// hands them to the game thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"
#include "net/mina/IOBuffer.h"
#include "net/mina/IRequest.h"
#include "net/table/BaseResponse.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/SocketResponseManager.h"
#include "table/ChipManager.h"
#include "table/CommunityCardManager.h"
#include "table/DealingController.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"
#include "table/TableLinks.h"
#include "table/TableViews.h"
#include "unit/net/DeliverFrame.h"
#include "unit/net/FrameBytes.h"

namespace flow {

using wire::Bytes;

// The login in SetUp uses this uid, so a desk entry carrying it is the local user's own place.
constexpr int64_t kLocalUid = 7001;
constexpr int64_t kSessionId = 0x5E55;
// Desk and hand are the defaults in DeskInfo and deskPrefix, so frames built without naming them
// all belong to the same hand.
constexpr int32_t kDesk = 21;
constexpr int32_t kHand = 300;

inline MainGameManager* game() { return MainGameManager::getInstance(); }
inline Player* place(int index) { return PlayerManager::getInstance()->getPlayerData(index); }
inline User* user() { return UserModel::getInstance()->getUser(); }

// The end of the frame being run (set by step), so that something done inside
// a frame is timed at the frame boundary where it becomes visible.
inline int64_t& frameEndMicros() {
    // -1 means no frame is running. A static inside an inline function is one object for the whole
    // program, so now reads what step wrote even across source files.
    static int64_t end = -1;
    return end;
}

// Stepped time in seconds: between frames the time so far, inside a frame its end.
inline double now() {
    const int64_t inFrame = frameEndMicros();
    const int64_t us = inFrame >= 0 ? inFrame : engine::Director::getInstance()->getTotalTimeMicros();
    return static_cast<double>(us) / 1e6;
}

// Runs frames of 1/60 s until `seconds` have passed (the last one shorter).
inline void step(double seconds) {
    // One sixtieth rounded up to a whole microsecond. One second then takes 60 frames, 59 full
    // ones and a last one of 16647; rounding down to 16666 would leave 40 over and need a 61st.
    constexpr int64_t kFrameMicros = 16667;
    // Rounded, not cut, so a product that lands just under a whole microsecond does not lose one.
    int64_t left = std::llround(seconds * 1e6);
    engine::Director* director = engine::Director::getInstance();
    while (left > 0) {
        const int64_t us = left < kFrameMicros ? left : kFrameMicros;
        // Set before the loop runs, because callbacks fired inside it call note and so read now.
        frameEndMicros() = director->getTotalTimeMicros() + us;
        director->mainLoopMicros(us);
        // Cleared after each frame, or now would keep returning this old end when the director's
        // time moves by other means.
        frameEndMicros() = -1;
        left -= us;
    }
}

struct Call {
    std::string name;
    // Seconds as given by now; a call made inside a frame carries the end of that frame.
    double at;
};

// The seats, betting controls and dialogs as calls in order. showDown and
// showNextWinner do what the seat side does (card turns 0.6 s apart, 1 s,
// then winner groups 8 down to 0) so the flow's chip flights and callbacks run.
class RecordingViews : public TableViews {
public:
    std::vector<Call> calls;
    std::vector<std::string> notices;
    // The callbacks keep what the latest dialog was given, and a test calls them to press the
    // button. They are empty until that dialog has been shown, and calling an empty std::function
    // throws.
    std::function<void()> noticeOk;
    std::function<void()> suitTableOk;
    std::function<void()> exitYes;
    std::function<void(double)> buyIn;
    // Place indexes of each group in the order paid, one entry for each showWinchipAnimation call.
    std::vector<std::vector<int>> paidGroups;
    // The rank showNextWinner looks at next; below 0 no ranks are left.
    int winnerCounter = -1;
    bool buyInOpen = false;
    bool loading = false;

    void note(const std::string& name) { calls.push_back({name, now()}); }
    // Matches the whole string, so calls noted with a suffix need it too: count("hideBet:3"), not
    // count("hideBet").
    int count(const std::string& name) const {
        int n = 0;
        for (const Call& c : calls) n += c.name == name ? 1 : 0;
        return n;
    }
    // Time of the first call of that name, or -1.
    double first(const std::string& name) const {
        // -1 cannot be mistaken for a real time, since 0 is a possible one.
        for (const Call& c : calls) {
            if (c.name == name) return c.at;
        }
        return -1;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }

    void showInfoBar(const std::string& text, engine::Color3B, float) override { note("info:" + text); }
    void showNotice(const std::string& text, std::function<void()> onOk) override {
        notices.push_back(text);
        noticeOk = std::move(onOk);
        note("notice");
    }
    void showSuitTableNotice(const std::string&, std::function<void()> onOk) override {
        suitTableOk = std::move(onOk);
        note("suitTableNotice");
    }
    void showExitDialog(const std::string& text, std::function<void()> onYes) override {
        // Shares the notices list with showNotice, so the texts of both stand there in the order
        // shown.
        notices.push_back(text);
        exitYes = std::move(onYes);
        note("exitDialog");
    }
    void showChampionshipScore(int32_t rank, int32_t score) override {
        note("championshipScore:" + std::to_string(rank) + "/" + std::to_string(score));
    }
    void showBuyInDialog(int64_t minimum, int64_t maximum, std::function<void(double)> onBuy, std::function<void()>,
                         std::function<void()>) override {
        // Only the buy callback is kept; the other two are dropped. Closing the dialog clears the
        // open flag but leaves this callback in place.
        buyIn = std::move(onBuy);
        buyInOpen = true;
        note("buyIn:" + std::to_string(minimum) + "-" + std::to_string(maximum));
    }
    bool isBuyInDialogOpen() const override { return buyInOpen; }
    void closeBuyInDialog() override { buyInOpen = false; }
    void showLoading() override { loading = true; }
    void hideLoading() override { loading = false; }
    bool isLoadingShown() const override { return loading; }
    void showSngResult(int32_t rank, int32_t bonus) override {
        note("sngResult:" + std::to_string(rank) + "/" + std::to_string(bonus));
    }
    void setGameOverDark(bool dark) override {
        // Only turning dark is noted; a call with false leaves no trace.
        if (dark) note("dark");
    }
    void showUserHands() override { note("showUserHands"); }
    void showUserHandsAtOnce() override { note("showUserHandsAtOnce"); }
    void showSeatCard(int index, int which) override {
        // The card comes before the place: showSeatCard(3, 1) is noted as "card1:3".
        note("card" + std::to_string(which) + ":" + std::to_string(index));
    }
    void hideSeatBetStack(int index) override { note("hideBet:" + std::to_string(index)); }
    void startPlayerCountDown(int index) override { note("countdown:" + std::to_string(index)); }
    void showNextCountDown(int index) override { note("nextCountdown:" + std::to_string(index)); }
    void playerRaise() override { note("playerRaise"); }
    void setInServerSwitch() override { note("serverSwitch"); }
    void stopSeatActions() override { note("stopSeatActions"); }
    void quitSeats() override {
        note("quitSeats");
        // The base version still runs, so this override adds a record without replacing the
        // behaviour.
        TableViews::quitSeats();
    }

    void showDown() override { startShowdown(false); }
    void showDownWithoutDelay() override { startShowdown(true); }
    // Pays at most one group per call and returns; the next group needs another call. With winners
    // of rank 8 and 3, the first call pays 8 and leaves the counter at 7, the second skips 7 to 4,
    // pays 3 and leaves 2, and the third finds nothing from 2 to 0 and marks the game over show as
    // finished.
    void showNextWinner() override {
        note("showNextWinner");
        for (;;) {
            if (winnerCounter < 0) {
                game()->setGameOverShowFinished(true);
                return;
            }
            std::vector<int> group;
            for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
                Player* p = place(i);
                // Winners sharing a rank land in one group and are paid together. A place with no
                // chips won is left out even if its rank matches.
                if (p != nullptr && p->getWinChipReal() > 0 && p->getCurGameRank() == winnerCounter) {
                    group.push_back(i);
                }
            }
            // Lowered before the animation starts, so a showNextWinner call made from within it
            // goes on to the next rank instead of paying this one twice.
            --winnerCounter;
            if (group.empty()) continue;
            paidGroups.push_back(group);
            game()->showWinchipAnimation(group);
            return;
        }
    }

    // The node the stand-in's own delays run on (a child of the table layer).
    engine::RefPtr<engine::Node> runner;

private:
    void startShowdown(bool atOnce) {
        // Counts the places that take part in the showdown; the number goes into the noted name,
        // such as "showDown:3".
        int turned = 0;
        for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
            Player* p = place(i);
            if (p != nullptr && p->getPlayerInDesk() && p->getPlayerState() >= 0 && p->getJoinShowdown()) ++turned;
        }
        note(atOnce ? "showDownAtOnce:" + std::to_string(turned) : "showDown:" + std::to_string(turned));
        // Three hands take 1.8 s one by one, so the winners start after 2.8 s. At once it is 0.6 s
        // however many there are, so after 1.6 s. With no hands the normal path waits just the 1
        // s.
        const float turns = atOnce ? 0.6f : 0.6f * static_cast<float>(turned);
        // Needs runner to be set, which SetUp does. The callback holds this, so the views must
        // outlive the action.
        runner->runAction(engine::Sequence::create(engine::DelayTime::create(turns + 1.0f),
                                                   engine::CallFunc::create([this] {
                                                       // Set when the delay ends, not when it starts: until
                                                       // then a counter left at -1 makes showNextWinner
                                                       // finish without paying.
                                                       winnerCounter = 8;
                                                       showNextWinner();
                                                   })));
    }
};

class RecordingLinks : public TableLinks {
public:
    std::vector<std::string> calls;
    // Empty at first, so getDeskConfig answers nullopt until a test adds the desk type it needs.
    std::map<int32_t, DeskConfigValues> configs;
    bool privateJoin = false;

    void slideToLayer(GameLayerSwitchObserver*, GameLayerSwitchObserver* to, int) override {
        engine::Layer* layer = to->getLayer();
        // The layer is attached at once with no slide. The parent check keeps a second slide from
        // adding a layer that already has a place in the tree.
        if (layer->getParent() == nullptr) engine::Director::getInstance()->getRunningScene()->addChild(layer);
        calls.push_back("slideToTable");
    }
    void slideToHall(GameLayerSwitchObserver*, int) override { calls.push_back("slideToHall"); }
    void slideToChampionship(GameLayerSwitchObserver*, int) override { calls.push_back("slideToChampionship"); }
    void slideToShop(GameLayerSwitchObserver*, int) override { calls.push_back("slideToShop"); }
    void setQuitMoneyLoaded(bool loaded) override { calls.push_back(loaded ? "quitMoneyLoaded" : "quitMoneyNotLoaded"); }
    void addHallNotification(int id) override { calls.push_back("hallNotice:" + std::to_string(id)); }
    void addChampionshipNotification(int id) override { calls.push_back("championshipNotice:" + std::to_string(id)); }
    void loadUserInfoAfterGame() override { calls.push_back("loadUserInfoAfterGame"); }
    std::optional<DeskConfigValues> getDeskConfig(int32_t deskType) override {
        auto it = configs.find(deskType);
        if (it == configs.end()) return std::nullopt;
        return it->second;
    }
    void joinDesk(int32_t deskType, int64_t buyIn) override {
        calls.push_back("joinDesk:" + std::to_string(deskType) + "/" + std::to_string(buyIn));
    }
    void addJoinDeskRequest() override { calls.push_back("addJoinDeskRequest"); }
    bool isPrivateJoin() const override { return privateJoin; }
    // Only the flag changes and nothing goes into calls, so tests check privateJoin itself.
    void setPrivateJoin(bool on) override { privateJoin = on; }
    void stopChatAndGifts() override { calls.push_back("stopChatAndGifts"); }
    void clearRecords() override { calls.push_back("clearRecords"); }
    bool has(const std::string& name) const {
        // Compares whole entries, arguments included, as in "joinDesk:5/1000".
        for (const auto& c : calls) {
            if (c == name) return true;
        }
        return false;
    }
};

// Server frames, written byte by byte (independent of the client's codec).
struct PlayerEntry {
    // Tests fill this by position, so the field order matters: {9001, 1, 990, 1, 10} is uid 9001
    // on seat 1 with 990 in hand, state 1 and 10 in the round.
    int64_t uid;
    int seat;
    int64_t handChip;
    int state;
    int64_t roundChip;
};

// The defaults describe a desk with no board and no players, so a test sets only what it cares
// about.
struct DeskInfo {
    int needDealing = 0;
    int32_t deskNum = kDesk;
    int32_t hand = kHand;
    int deskState = 1;
    int64_t minRaise = 20;
    int dealer = 0, smallBlindSeat = 1, bigBlindSeat = 2;
    int32_t smallBlind = 10;
    int32_t round = 1;
    int64_t roundChip = 20;
    int32_t countDown = 15000;
    int64_t totalChip = 0;
    std::vector<std::pair<int, int>> board;  // present cards (type, num)
    std::vector<PlayerEntry> players;

    // The order and width of these writes are the frame layout. A field moved or resized here
    // shifts all that follows it when the client decodes.
    Bytes bytes() const {
        Bytes p;
        p.i8(needDealing).i32(deskNum).i32(hand).i8(deskState).i64(minRaise).i8(dealer).i8(smallBlindSeat);
        p.i8(bigBlindSeat).i32(smallBlind).i32(round).i64(roundChip).i8(-1).i8(0).i32(countDown).i64(totalChip);
        // Five cards are written whatever the board holds. A board of three gives three cards and
        // two of (-1, -1); entries past the fifth are ignored.
        for (size_t i = 0; i < 5; ++i) {
            if (i < board.size()) {
                p.card(board[i].first, board[i].second);
            } else {
                p.card(-1, -1);
            }
        }
        p.i8(static_cast<int64_t>(players.size()));
        // Each entry ends with a constant zero that PlayerEntry has no field for; it must stay, or
        // the next entry would be read eight bytes early.
        for (const PlayerEntry& e : players) p.i64(e.uid).i8(e.seat).i64(e.handChip).i8(e.state).i64(e.roundChip).i64(0);
        return p;
    }
};

struct WinEntry {
    int seat;
    int64_t total;
    int64_t fee;
    int rank;
    int handType;
    // Sent only when handType is above 1; see winInfo.
    int mask;
};

// The hand is the first argument but the desk is written first. Both are int32_t, so swapped
// arguments compile without a word.
inline Bytes deskPrefix(int32_t hand = kHand, int32_t desk = kDesk) { return Bytes().i32(desk).i32(hand); }

inline Bytes holeCards(int seat, std::pair<int, int> a, std::pair<int, int> b, int32_t hand = kHand) {
    return deskPrefix(hand).i8(seat).card(a.first, a.second).card(b.first, b.second);
}

inline Bytes nextPlayer(int32_t round, int seat, int64_t roundChip = 20, int64_t minRaise = 20) {
    // The minimum raise is written before the round chip, the reverse of the parameter order, and
    // a constant 1 closes the body.
    return deskPrefix().i32(round).i64(minRaise).i64(roundChip).i8(seat).i8(1);
}

inline Bytes userChip(int32_t round, int32_t oldRound, int seat, int action, int64_t roundChip, int64_t handChip) {
    return deskPrefix().i32(round).i32(oldRound).i8(seat).i8(action).i64(roundChip).i64(handChip);
}

inline Bytes deskDelta(int32_t round, int deskState, int next, int64_t total,
                       const std::vector<std::pair<int, int>>& board, int64_t roundChip = 0) {
    // The minimum raise is a constant 20 here, and roundChip, the last parameter, is written ahead
    // of next and total.
    Bytes p = deskPrefix().i32(round).i8(deskState).i64(20).i64(roundChip).i8(next).i8(1).i64(total);
    for (size_t i = 0; i < 5; ++i) {
        if (i < board.size()) {
            p.card(board[i].first, board[i].second);
        } else {
            p.card(-1, -1);
        }
    }
    return p;
}

inline Bytes winInfo(const std::vector<WinEntry>& wins, int32_t hand = kHand) {
    Bytes p = deskPrefix(hand).i8(static_cast<int64_t>(wins.size()));
    for (const WinEntry& w : wins) {
        p.i8(w.seat).i64(0).i64(w.total).i64(w.fee).i8(w.rank).i8(w.handType);
        // Entries differ in length: one with handType 0 or 1 is a byte shorter than one with 2 or
        // more. Writing the mask regardless would shift the entries after it.
        if (w.handType > 1) p.i8(w.mask);
    }
    return p;
}

inline Bytes quitDesk(int32_t reason, int64_t money, int32_t desk, int32_t hand) {
    // Desk and hand come last in this body, so deskPrefix cannot be used, and the caller must name
    // both.
    return Bytes().i32(reason).i64(money).i32(desk).i32(hand);
}

using wire::deliver;

// Message type codes.
enum : int32_t {
    // The enum is unscoped, so a code converts to an integer without a cast, as in
    // deliver(kDeskInfo, d.bytes()).
    kDeskInfo = 40002,
    kHoleCard = 30001,
    kNextPlayer = 17002,
    kUserChip = 20002,
    kDeskDelta = 70002,
    kWinInfo = 60002,
    kQuitDesk = 50003,
    kServerError = 990001,
    kPing = 10011,
    kSngResult = 26002,
};

class TableFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // One frame runs before anything asks for the running scene, to which slideToLayer adds
        // the table layer.
        engine::testing::runFrames(1);
        UserModel::getInstance()->initUser();
        user()->userLoginSuccess(kLocalUid, kSessionId);
        user()->setUserMoney(100000);
        // Holding is switched on before the keep-alive starts, so it already applies to whatever
        // that queues; takeRequestTypes empties the queue.
        rrm()->holdRequests(true);
        rrm()->startKeepAlive();
        // The manager is a singleton that outlives the fixture and gets plain pointers to its
        // members, so TearDown must take them back.
        game()->setTableViews(&views);
        game()->setTableLinks(&links);
        // The mode lives in the singleton and a test may change it, as checkGameMode(11001) does
        // to reach mode 6, so it is set again for each test.
        game()->checkGameMode(10001);
        // The lobby's part: a full desk state posts "maingame_start" and the
        // screen on show opens the table.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [](engine::Ref*) { game()->startMainGame(nullptr); }, Messages::MAINGAME_START);
        // Registered under this, as is the observer above, so the single removeAllObservers call
        // in TearDown drops both.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { posted.push_back(Messages::DESK_NOT_EXIST); }, Messages::DESK_NOT_EXIST);
        views.runner = engine::Node::create();
        // The runner hangs on the scene itself, so its delays advance with the frames whether or
        // not the table layer is attached.
        scene->addChild(views.runner);
        // Taken last, so times measured from start leave out the setup frame.
        start = now();
    }

    void TearDown() override {
        // Observers go first, so nothing posted while the table closes reaches this fixture.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        // Leaves an open table while views and links are still attached, since the exit may call
        // them; they are detached only afterwards.
        if (game()->hasTableScene()) game()->norExit();
        game()->cleanLayer();
        game()->setTableViews(nullptr);
        game()->setTableLinks(nullptr);
        rrm()->clearRequest();
        engine::testing::resetEngine();
    }

    static RequestResponseManager* rrm() { return RequestResponseManager::getInstance(); }

    // Seconds since `from`, rounded to the microsecond.
    static double since(double from, double t) { return static_cast<double>(std::llround((t - from) * 1e6)) / 1e6; }

    // Empties the queue, so a second call returns only what was queued since the first.
    std::vector<int32_t> takeRequestTypes() {
        std::vector<int32_t> out;
        for (mina::IRequest* request : rrm()->getRequestQueue().drain()) {
            // The drained pointers are raw and owned here; the unique_ptr frees each request once
            // its type is read.
            std::unique_ptr<mina::IRequest> owned(request);
            out.push_back(owned->type());
        }
        return out;
    }

    engine::RefPtr<engine::Scene> scene;
    RecordingViews views;
    RecordingLinks links;
    std::vector<std::string> posted;
    double start = 0;
};

}  // namespace flow
