#include "Autoplay.h"

#include <cstdio>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/UIButton.h"
#include "common/JSONHelper.h"
#include "common/ServerInterfaces.h"
#include "engine/Node.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "net/gateway/RequestControllerObserver.h"
#include "table/BetController.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace autopilot {

namespace {

constexpr double kScreenSeconds = 60;
// A hand that shows no progress for this long has stalled.
constexpr long kStallFrames = 60L * kFramesPerSecond;

// A shown button that takes touches.
UIButton* offered(const std::string& name) {
    auto* button = dynamic_cast<UIButton*>(find(name));
    return button && button->isEnabled() ? button : nullptr;
}

// The account's chips as the web server tells any client that asks.
class ServerMoney : public RequestControllerObserver {
public:
    void ask() {
        answered_ = false;
        failed_ = false;
        RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER,
                                                     ServerInterfaces::Functions::FUNCTION_GETUSERCOIN,
                                                     JSONNode::array());
    }
    void requestResponsed(Command*, const JSONNode& result, int32_t, int32_t) override {
        answered_ = true;
        money_ = result.is_array() && !result.empty() ? JSONHelper::optInt64(result, 0) : -1;
    }
    void requestFailed(Command*) override {
        answered_ = true;
        failed_ = true;
    }
    bool answered() const { return answered_; }
    bool failed() const { return failed_; }
    int64_t money() const { return money_; }

private:
    bool answered_ = false;
    bool failed_ = false;
    int64_t money_ = -1;
};

int64_t clientMoney() {
    const User* user = UserModel::getInstance()->getUser();
    return user ? user->getUserMoney() : -1;
}

std::string signedChips(int64_t v) {
    std::string out = v >= 0 ? "+" : "";
    out += std::to_string(v);
    return out;
}

}  // namespace

bool reachLobby(Driver& driver) {
    const auto lobbyOrCover = [] { return settled() && (find("desk_item_0") || find("cover_guest")); };
    if (!driver.until(lobbyOrCover, Driver::framesFor(kScreenSeconds))) {
        std::fprintf(stderr, "velmoria-poker: neither the cover nor the lobby came up\n");
        return false;
    }
    if (!find("desk_item_0")) {
        driver.tap("cover_guest");
        if (!driver.wait("desk_item_0", kScreenSeconds)) {
            std::fprintf(stderr, "velmoria-poker: the guest sign-in did not reach the lobby\n");
            return false;
        }
    }
    return true;
}

uint32_t Autoplay::random(uint32_t below) {
    // xorshift: the same run for the same seed.
    if (state_ == 0) state_ = seed_ ? seed_ : 1;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return below ? state_ % below : 0;
}

void Autoplay::handFinished(const HandRecord& hand) {
    const auto seat = hand.localSeat();
    if (!seat || played_ >= hands_) return;  // watched, not played
    ++played_;
    lastProgressFrame_ = driver_.framesRun();
    const HandRecord::Shown* mine = hand.cardsOf(*seat);
    std::string board;
    for (size_t i = 0; i < 5; ++i) {
        board += ' ';
        board += i < hand.board.size() ? cardText(hand.board[i]) : std::string("..");
    }
    std::printf("hand %d: seat %d cards %s %s board%s result %s\n", played_, *seat + 1,
                mine ? cardText(mine->cards[0]).c_str() : "--", mine ? cardText(mine->cards[1]).c_str() : "--",
                board.c_str(), signedChips(hand.net(*seat)).c_str());
    std::fflush(stdout);
}

void Autoplay::turn() {
    const bool canCheck = offered("bet_check") != nullptr;
    const bool canCall = offered("bet_call") != nullptr;
    const uint32_t roll = random(100);
    const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
    const int64_t stack = me ? me->getPlayerHandChip() : 0;
    if (find("raise_panel") && offered("bet_confirm")) {
        // The panel is open: a quick amount now and then, then confirm.
        const char* quick[] = {"raise_third_pot", "raise_half_pot"};
        if (roll < 50) driver_.tap(quick[random(2)]);
        driver_.tap("bet_confirm");
        return;
    }
    if (roll < 12 && offered("bet_raise") && BetController::getInstance()->getChipToCall() * 20 <= stack) {
        driver_.tap("bet_raise");
        return;
    }
    // Calls what a tenth of the stack covers, most of the time; folds to more.
    const bool cheap = BetController::getInstance()->getChipToCall() * 10 <= stack;
    if (canCheck) driver_.tap("bet_check");
    else if (canCall && cheap && roll < 80) driver_.tap("bet_call");
    else if (offered("bet_fold")) driver_.tap("bet_fold");
    else if (offered("bet_allin_centre")) driver_.tap("bet_allin_centre");
}

void Autoplay::preselect() {
    const int32_t hand = MainGameManager::getInstance()->getCurHand();
    if (hand == preselectedHand_) return;
    preselectedHand_ = hand;
    if (random(100) >= 30) return;
    // check/fold, check or call when offered: never call any.
    const char* choices[] = {"pre_1", "pre_3", "pre_4"};
    const char* pick = choices[random(3)];
    if (offered(pick)) driver_.tap(pick);
}

bool Autoplay::play(AutoplayResult& result) {
    lastProgressFrame_ = driver_.framesRun();
    while (played_ < hands_) {
        if (!driver_.frame()) {
            result.failure = "stopped";
            return false;
        }
        if (driver_.framesRun() - lastProgressFrame_ > kStallFrames) {
            result.failure = "hand " + std::to_string(played_ + 1) + " stalled for 60 s";
            return false;
        }
        if (driver_.framesRun() < nextActionFrame_ || !settled()) continue;
        if (offered("buyin_ok")) {
            // Out of chips at the table: buy in again.
            driver_.tap("buyin_ok");
            nextActionFrame_ = driver_.framesRun() + 30;
        } else if (offered("bet_fold") || offered("bet_confirm")) {
            turn();
            nextActionFrame_ = driver_.framesRun() + 10 + random(20);  // a person takes a moment
        } else if (find("pre_1")) {
            preselect();
        }
    }
    return true;
}

bool Autoplay::leaveTable() {
    // Back, then yes to the exit question.
    if (!driver_.tap("table_back") || !driver_.wait("notice_ok", 10)) return false;
    driver_.tap("notice_ok");
    return driver_.wait("desk_item_0", kScreenSeconds);
}

AutoplayResult Autoplay::run() {
    AutoplayResult result;
    if (!reachLobby(driver_)) {
        result.failure = "no lobby";
    } else {
        // A dialog shown by itself (a late poster) takes the touch: close it and try again.
        for (int attempt = 0; attempt < 3 && !find("bet_fold"); ++attempt) {
            driver_.closeAutoShown(3, 60);
            driver_.tap("desk_item_0");
            driver_.wait("bet_fold", kScreenSeconds);
        }
        if (!find("bet_fold")) result.failure = "no table after play now";
    }
    if (result.failure.empty() && play(result) && !leaveTable()) result.failure = "could not leave the table";
    result.hands = played_;
    if (result.failure.empty()) {
        // The stack goes back to the account as the client leaves; the client
        // learns the figure from its after-desk reload. Both are asked until
        // they agree or the time is up.
        // Outlives the run: a late answer must find its observer.
        static ServerMoney server;
        for (int attempt = 0; attempt < 100; ++attempt) {
            server.ask();
            driver_.until([&] { return server.answered(); }, Driver::framesFor(10));
            result.serverMoney = server.answered() && !server.failed() ? server.money() : -1;
            result.clientMoney = clientMoney();
            if (result.clientMoney == result.serverMoney && result.serverMoney >= 0) break;
            driver_.frames(6);
        }
    }
    if (!result.failure.empty()) std::fprintf(stderr, "velmoria-poker: autoplay: %s\n", result.failure.c_str());
    std::printf("autoplay hands=%d money_client=%lld money_server=%lld\n", result.hands,
                static_cast<long long>(result.clientMoney), static_cast<long long>(result.serverMoney));
    std::fflush(stdout);
    return result;
}

}  // namespace autopilot
