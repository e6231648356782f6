// The app playing by itself as a process: --autoplay plays the hands through
// touches, prints one line per hand and the money check, and --hand-history
// keeps every hand in the layout hand-tracking programs read. The history is
// parsed back here independently of the writer: the chips of every hand must
// add up, and every hand the autoplay printed must be in it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "support/TempDir.h"

namespace {

#if defined(__SANITIZE_THREAD__)
// GCC announces ThreadSanitizer with a macro and Clang through __has_feature. The latter needs its
// own nested #if, since a compiler without __has_feature could not parse the call. Instrumented
// code runs many times slower, hence fewer hands.
constexpr int kHands = 5;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kHands = 5;
#else
constexpr int kHands = 20;
#endif
#else
constexpr int kHands = 20;
#endif

// One block of the history. The stacks come from the seat lines, putIn sums a player's chips over
// all streets, and collected sums what the player took from the pot.
struct ParsedHand {
    std::string id;
    std::string dealt;  // "Ah Kd" of the client, empty when not dealt
    std::string board;  // "2c 3d 4h" (may be empty)
    std::map<std::string, int64_t> stacks;
    std::map<std::string, int64_t> putIn;
    std::map<std::string, int64_t> collected;
    // Stays -1 when the block has no total line. The chips put in are never below 0, so the pot
    // check then reports the hand.
    int64_t pot = -1;
    int64_t rake = -1;
    // Gathered here instead of asserted, so the test can report each one with its hand's id.
    std::vector<std::string> problems;
};

// Reads the blocks back the way a tracking program would: streets reset the
// chips each player has in front of them, "raises X to Y" sets it to Y.
std::vector<ParsedHand> parseHistory(const std::string& text) {
    std::vector<ParsedHand> hands;
    std::istringstream in(text);
    std::string line;
    static const std::regex header(R"(^Velmoria Poker Hand #(\d+-\d+): Hold'em No Limit \((\d+)/(\d+)\) - \d{4}/\d\d/\d\d \d\d:\d\d:\d\d UTC$)");
    static const std::regex seat(R"(^Seat \d+: (\S+) \((\d+) in chips\)( is sitting out)?$)");
    static const std::regex post(R"(^(\S+): posts (small|big) blind (\d+)$)");
    // Groups: 1 the player, 3 the call, 4 the bet, 5 the raise's size, 6 the total raised to.
    // Folds and checks fill none of the amounts.
    static const std::regex act(R"(^(\S+): (folds|checks|calls (\d+)|bets (\d+)|raises (\d+) to (\d+))( and is all-in)?$)");
    static const std::regex street(R"(^\*\*\* (FLOP|TURN|RIVER) \*\*\* \[([^\]]*)\](?: \[([^\]]*)\])?$)");
    static const std::regex dealt(R"(^Dealt to (\S+) \[(.. ..)\]$)");
    static const std::regex collected(R"(^(\S+) collected (\d+) from pot$)");
    static const std::regex total(R"(^Total pot (\d+) \| Rake (\d+)$)");
    std::map<std::string, int64_t> round;
    // Points into `hands`, which may move its elements when it grows. That is harmless: it grows
    // only while this is null or right before this is set anew.
    ParsedHand* h = nullptr;
    // Moves the current street's chips into the hand's totals. Clearing `round` makes a second
    // call add nothing, so the total line, the blank line and the end of the text may each close
    // the same street.
    const auto closeStreet = [&] {
        for (const auto& [who, chips] : round) h->putIn[who] += chips;
        round.clear();
    };
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (h) closeStreet();
            h = nullptr;
            continue;
        }
        if (std::regex_match(line, m, header)) {
            hands.emplace_back();
            h = &hands.back();
            h->id = m[1];
            round.clear();
            continue;
        }
        // After a blank line only a header may follow. A header that does not match the pattern
        // ends up here too, along with the lines below it.
        if (h == nullptr) {
            hands.emplace_back();
            hands.back().problems.push_back("a line outside a hand: " + line);
            continue;
        }
        if (std::regex_match(line, m, seat)) {
            h->stacks[m[1]] = std::stoll(m[2]);
        } else if (std::regex_match(line, m, post)) {
            round[m[1]] += std::stoll(m[3]);
        } else if (std::regex_match(line, m, act)) {
            const std::string who = m[1];
            // Calls and bets add to what the player has in front, while a raise replaces it. After
            // a big blind of 20, "raises 40 to 60" leaves 60; adding would count the blind twice
            // and give 80.
            if (m[3].matched) round[who] += std::stoll(m[3]);
            else if (m[4].matched) round[who] += std::stoll(m[4]);
            else if (m[6].matched) round[who] = std::stoll(m[6]);
        } else if (std::regex_match(line, m, street)) {
            closeStreet();
            // A street line repeats the earlier cards, so the board is replaced, not extended:
            // "[2c 3d 4h] [5s]" becomes "2c 3d 4h 5s".
            h->board = m[2].str() + (m[3].matched ? " " + m[3].str() : "");
        } else if (std::regex_match(line, m, dealt)) {
            h->dealt = m[2];
        } else if (std::regex_match(line, m, collected)) {
            // Adds up, since a player may collect more than once in a hand.
            h->collected[m[1]] += std::stoll(m[2]);
        } else if (std::regex_match(line, m, total)) {
            closeStreet();
            h->pot = std::stoll(m[1]);
            h->rake = std::stoll(m[2]);
        }
    }
    if (h) closeStreet();
    // The books of each hand: two players putting in 60 each need a pot of 120, and with a rake of
    // 6 the collected chips must come to 114.
    for (ParsedHand& p : hands) {
        int64_t in = 0, out = 0;
        for (const auto& [who, chips] : p.putIn) {
            in += chips;
            if (!p.stacks.count(who)) p.problems.push_back(who + " acts without a seat");
            else if (chips > p.stacks[who]) p.problems.push_back(who + " put in more than its stack");
        }
        for (const auto& [who, chips] : p.collected) out += chips;
        if (p.pot != in) p.problems.push_back("pot " + std::to_string(p.pot) + " but chips put in " + std::to_string(in));
        if (out + p.rake != p.pot)
            p.problems.push_back("collected " + std::to_string(out) + " + rake " + std::to_string(p.rake) +
                                 " is not the pot " + std::to_string(p.pot));
    }
    return hands;
}

TEST(AppAutoplayTest, PlaysTheHandsKeepsTheirHistoryAndEndsWithEqualMoney) {
    testsupport::TempDir dir("vp-autoplay");
    const std::string history = dir.path() + "/hands.txt";
    e2e::AppProcess app({"--headless", "--data-dir", dir.path(), "--bots", "3", "--autoplay", "--hands",
                         std::to_string(kHands), "--hand-history", history});
    ASSERT_TRUE(app.started());
    // Reading to the end of stdout comes before waiting: a child blocked on a full pipe would
    // never exit.
    const std::vector<std::string> lines = app.readAll();
    ASSERT_EQ(app.wait(), 0) << app.transcript();

    static const std::regex handLine(R"(^hand (\d+): seat (\d+) cards (\S\S \S\S) board ((?:\S\S ?){5}) result ([+-]\d+)$)");
    static const std::regex last(R"(^autoplay hands=(\d+) money_client=(-?\d+) money_server=(-?\d+)$)");
    struct Played {
        std::string cards, board;
        int64_t result;
    };
    std::vector<Played> played;
    std::smatch m;
    std::string lastLine;
    for (const std::string& l : lines) {
        if (std::regex_match(l, m, handLine)) {
            // Hands are numbered from 1 without gaps or repeats.
            EXPECT_EQ(std::stoi(m[1]), static_cast<int>(played.size()) + 1) << l;
            std::string board = m[4];
            while (!board.empty() && board.back() == ' ') board.pop_back();
            // Drops the ".." places so the board compares equal to the history's: "2c 3d 4h .. .."
            // becomes "2c 3d 4h", and five of them become an empty board.
            board = std::regex_replace(board, std::regex(R"( ?\.\.)"), "");
            played.push_back({m[3], board, std::stoll(m[5])});
        }
        if (l.rfind("autoplay ", 0) == 0) lastLine = l;
    }
    ASSERT_EQ(played.size(), static_cast<size_t>(kHands)) << app.transcript();
    ASSERT_TRUE(std::regex_match(lastLine, m, last)) << lastLine;
    EXPECT_EQ(std::stoi(m[1]), kHands);
    const int64_t client = std::stoll(m[2]);
    EXPECT_EQ(client, std::stoll(m[3])) << lastLine;
    int64_t net = 0;
    for (const Played& p : played) net += p.result;
    // The account starts with 20000, so results of +150 and -50 must end at 20100.
    EXPECT_EQ(client, 20000 + net) << "the hands' results do not lead to the money the client ends with";

    std::ifstream file(history);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<ParsedHand> hands = parseHistory(text.str());
    for (const ParsedHand& h : hands)
        for (const std::string& p : h.problems) ADD_FAILURE() << "hand " << h.id << ": " << p;
    // Each played hand, in order, among the hands the client saw.
    size_t at = 0;
    // `at` only moves forward, which enforces the order and keeps one history hand from matching
    // two played ones. History hands that match no played hand are skipped.
    for (const Played& p : played) {
        while (at < hands.size() && !(hands[at].dealt == p.cards && hands[at].board == p.board)) ++at;
        ASSERT_LT(at, hands.size()) << "no hand with cards " << p.cards << " board " << p.board << " in\n"
                                    << text.str();
        ++at;
    }
}

}  // namespace
