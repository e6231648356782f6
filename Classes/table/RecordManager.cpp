/*
 * Turns chat, wins and boards into lines of text and keeps them in one queue. Each line enters
 * through addRecord, which drops the oldest above the limit and raises the redraw flag. addGameRes
 * reads the players and the community cards as they stand at the call, so it has to run before
 * they are reset for the next hand.
 */
#include "table/RecordManager.h"

#include "app/RUtils.h"
#include "common/PokerUtil.h"
#include "table/CommunityCardManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace {

constexpr int kTextBoard = 16;
constexpr int kTextWon = 200;
constexpr int kBoardCards = 5;

// Both ends count: 2 and 11 are showdown hands, 1 and 12 are not. The same test decides whether a
// winner's cards are printed and whether the board is logged.
bool isShowdownHand(int32_t handType) { return handType >= 2 && handType <= 11; }

std::string cardText(const Poker& card) {
    return RecordManager::suitSymbol(card.getType()) + PokerUtil::getPokerNum(card.getNum());
}

}  // namespace

RecordManager* RecordManager::getInstance() {
    static RecordManager instance;
    return &instance;
}

void RecordManager::addRecord(const std::string& sender, const std::string& content, int32_t type) {
    auto line = std::make_unique<RecordData>();
    line->setSender(sender);
    line->setContent(content);
    line->setRecordType(type);
    records_.push_back(std::move(line));
    while (records_.size() > MAX_RECORDS) records_.pop_front();
    needUpdate_ = true;
}

void RecordManager::addChatRecord(int playerIndex, const std::string& text) {
    const Player* p = PlayerManager::getInstance()->getPlayerData(playerIndex);
    addRecord(p != nullptr ? p->getPlayerName() : std::string(), text, RecordData::TYPE_CHAT_OR_WINNER);
}

void RecordManager::addGameRes() {
    PlayerManager* players = PlayerManager::getInstance();
    bool showdown = false;
    for (int i = 0; i < 9; ++i) {
        const Player* p = players->getPlayerData(i);
        if (p == nullptr || !p->getPlayerInDesk()) continue;
        // Winners are logged inside the loop, in place order, while the board waits for its end.
        // One showdown hand at the table is enough, even a losing one.
        if (p->getWinChipReal() > 0) addWinnerInfo(*p);
        if (isShowdownHand(p->getHandType())) showdown = true;
    }
    if (showdown) addBoardInfo();
}

void RecordManager::addWinnerInfo(const Player& player) {
    std::string content = RUtils::getInstance()->getString(kTextWon) + PokerUtil::getChipStrWithKMB(player.getWinChipReal());
    if (isShowdownHand(player.getHandType())) {
        content += "   " + cardText(player.getPlayerHand1()) + cardText(player.getPlayerHand2()) + " (" +
                   PokerUtil::getPokerTypeStr(player.getHandType()) + ")";
    }
    addRecord(winnerName(player.getPlayerName()), content, RecordData::TYPE_CHAT_OR_WINNER);
}

void RecordManager::addBoardInfo() {
    std::string content;
    for (int i = 0; i < kBoardCards; ++i) {
        const Poker* card = CommunityCardManager::getInstance()->getPokerData(i);
        // Cards without a valid number and suit are skipped, so a hand that ended early gives a
        // shorter line.
        if (card != nullptr && card->getNum() > 0 && card->getType() >= 0) content += cardText(*card);
    }
    addRecord(RUtils::getInstance()->getString(kTextBoard), content, RecordData::TYPE_BOARD);
}

void RecordManager::clearRecord() {
    records_.clear();
    needUpdate_ = true;
}

// Returns copies, so a line dropped from the queue later does not affect the caller's list.
std::vector<RecordData> RecordManager::getRecordList() const {
    std::vector<RecordData> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(*r);
    return out;
}

std::string RecordManager::winnerName(const std::string& name) {
    if (name.size() <= WINNER_NAME_BYTES) return name;
    // With four Thai letters of 3 bytes each (12 bytes), byte 8 is inside the third letter, so the
    // cut moves back to 6 and two letters remain before the dots.
    size_t cut = WINNER_NAME_BYTES;
    // Back up to the start of the character the byte limit falls into.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "..";
}

std::string RecordManager::suitSymbol(int type) {
    static const char* const kSuits[4] = {"♣", "♦", "♥", "♠"};
    return type >= 0 && type <= 3 ? kSuits[type] : "";
}
