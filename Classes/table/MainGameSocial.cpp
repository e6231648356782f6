// The table controller's chat, gift, profile and festival operations and the
// two broadcasts they answer.
#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "account/ConfigModel.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "engine/Log.h"
#include "rewards/MissionManager.h"
#include "social/BlacklistManager.h"
#include "social/FriendModel.h"
#include "social/SocialManager.h"
#include "table/ChatManager.h"
#include "table/GameModel.h"
#include "table/GiftManager.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MissionCollectManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/RecordManager.h"
#include "table/TableViews.h"

namespace {

constexpr const char* kTag = "TABLE";
// The place index of this device's own player. Own chat and gifts are drawn at this index, and
// broadcasts that resolve to it are skipped.
constexpr int kLocal = PlayerManager::kLocalIndex;
constexpr float kToastSeconds = 2.0f;

// Strips spaces, tabs and line breaks from both ends, so "  hi \n" becomes "hi" and a text of
// blanks becomes empty. The bytes of multi-byte UTF-8 characters never match these four codes, so
// they stay whole.
std::string trimmed(const std::string& text) {
    const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Null when no layer is up or when the layer is of another type, so each caller tests the result
// before using it.
MainGameLayer* tableLayer() { return dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer()); }

// Returns -1 for an unknown gift, which keeps it apart from a gift with price 0. canPay refuses
// negative totals, so the result can be passed on unchecked.
int64_t giftPrice(int32_t giftId) {
    const auto gift = ConfigModel::getInstance()->findGift(giftId);
    return gift ? gift->getGiftPrice() : -1;
}

// False without a loaded user. A balance exactly equal to the total is enough.
bool canPay(int64_t total) {
    const User* user = UserModel::getInstance()->getUser();
    return user != nullptr && total >= 0 && user->getUserMoney() >= total;
}

}  // namespace

// Cuts by bytes, not characters, without splitting a UTF-8 character. text[cut] is the first byte
// to be dropped; while it is a continuation byte (10xxxxxx), the cut moves back to the character's
// lead byte. If the limit falls on the third byte of E4 BD A0, cut moves back two and the whole
// character goes.
std::string MainGameManager::limitChatText(const std::string& text) {
    if (text.size() <= CHAT_MAX_BYTES) return text;
    size_t cut = CHAT_MAX_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// ---------------------------------------------------------------- chat

void MainGameManager::sendChatMsg(const std::string& text) {
    // Trimming comes first so that leading blanks don't use up the byte limit.
    const std::string message = limitChatText(trimmed(text));
    if (message.empty() || !inGame_) return;
    GameModel::getInstance()->sendChatMsg(message);
    // Shown and recorded here at once, because msgBroadcastReceived ignores the local place and
    // would not draw this message later.
    ChatManager::getInstance()->showChat(kLocal, message);
    RecordManager::getInstance()->addChatRecord(kLocal, message);
}

// Applies the length limit but doesn't trim, so a space typed between two words survives while the
// text is still being edited.
void MainGameManager::setChatInputText(const std::string& text) {
    if (MainGameLayer* layer = tableLayer()) layer->setChatInputText(limitChatText(text));
}

void MainGameManager::msgBroadcastReceived(int64_t uid, int32_t seat, const std::string& msg) {
    // The server's seat number is turned into a place on this screen; a negative result means
    // there is no such place. A message from a blocked player is neither shown nor recorded.
    const int index = getPlayerIndex(seat);
    if (index < 0 || index == kLocal || !inGame_ || BlacklistManager::getInstance()->isPlayerChatBlocked(uid)) return;
    ChatManager::getInstance()->showChat(index, msg);
    RecordManager::getInstance()->addChatRecord(index, msg);
}

// ---------------------------------------------------------------- gifts

void MainGameManager::giftBroadcastReceived(int64_t fromUid, int32_t fromSeat, int32_t toSeat, int32_t giftID) {
    // The same filter as for chat: a chat block on the sender hides that player's gifts too, and
    // the local player's own gifts were already drawn when they were sent.
    const int from = getPlayerIndex(fromSeat);
    if (from < 0 || from == kLocal || !inGame_ || BlacklistManager::getInstance()->isPlayerChatBlocked(fromUid))
        return;
    const int to = getPlayerIndex(toSeat);
    if (!hasTableScene()) return;
    // A negative toSeat addresses the whole table. A toSeat of 0 or more that matches no place
    // draws nothing, so it isn't mistaken for a gift to all.
    if (toSeat < 0) {
        GiftManager::getInstance()->sendToWholeTable(layer_.get(), from, giftID);
    } else if (to >= 0) {
        GiftManager::getInstance()->sendToSinglePlayer(layer_.get(), from, to, giftID);
    }
}

bool MainGameManager::sendGiftToCurPlayer(int32_t giftId) {
    Player* target = getCurInfoPlayer();
    // getCurInfoPlayer checks the uid again, so a gift chosen while the dialog was open can't go
    // to someone who has since taken the place. Gifts to oneself are refused as well.
    if (target == nullptr || infoIndex_ == kLocal) {
        ENGINE_LOG_INFO(kTag, "gift not sent: the player left that place");
        return false;
    }
    if (!canPay(giftPrice(giftId))) {
        ENGINE_LOG_INFO(kTag, "gift %d not sent: not enough money or unknown gift", giftId);
        return false;
    }
    GameModel::getInstance()->sendGiftTo(target->getPlayerUID(), giftId);
    // Drawn without waiting for the server's answer. Without a table scene the gift is still sent,
    // only not animated.
    if (hasTableScene()) GiftManager::getInstance()->sendToSinglePlayer(layer_.get(), kLocal, infoIndex_, giftId);
    if (MainGameLayer* layer = tableLayer()) layer->hideMaingameSocial();
    return true;
}

bool MainGameManager::sendGiftToAll(int32_t giftId) {
    // Counts the occupied places apart from the local one, since the price is paid once per
    // receiver.
    int others = 0;
    for (int i = 0; i < 9; ++i) {
        const Player* p = PlayerManager::getInstance()->getPlayerData(i);
        if (i != kLocal && p != nullptr && p->getPlayerInDesk()) ++others;
    }
    const int64_t price = giftPrice(giftId);
    // With nobody else at the table the total would be 0 and canPay would accept it, so that case
    // is refused separately. A gift of 200 with 5 others needs a balance of 1000.
    if (others == 0 || price < 0 || !canPay(price * others)) {
        ENGINE_LOG_INFO(kTag, "gift %d to the table not sent (%d players)", giftId, others);
        return false;
    }
    GameModel::getInstance()->sendGiftToAll(giftId);
    if (hasTableScene()) GiftManager::getInstance()->sendToWholeTable(layer_.get(), kLocal, giftId);
    if (MainGameLayer* layer = tableLayer()) layer->hideMaingameSocial();
    return true;
}

// ---------------------------------------------------------------- profile dialog

void MainGameManager::showPlayerInfo(int index) {
    const Player* p = PlayerManager::getInstance()->getPlayerData(index);
    if (p == nullptr || !p->getPlayerInDesk()) return;
    // Place and uid are remembered together. The place finds the player quickly, and the uid later
    // proves that it is still the same person.
    infoIndex_ = index;
    infoUid_ = p->getPlayerUID();
    if (MainGameLayer* layer = tableLayer()) layer->openPlayerInfo(index);
}

Player* MainGameManager::getCurInfoPlayer() {
    // Zero or less means no profile was chosen. This also keeps an emptied seat, whose uid is -1,
    // from matching.
    if (infoUid_ <= 0) return nullptr;
    Player* p = PlayerManager::getInstance()->getPlayerData(infoIndex_);
    if (p == nullptr || !p->getPlayerInDesk() || p->getPlayerUID() != infoUid_) return nullptr;
    return p;
}

void MainGameManager::addCurPlayer() {
    Player* p = getCurInfoPlayer();
    if (p == nullptr) return;
    if (!canAddCurPlayer()) return;
    // Set before the request goes out, so a second tap fails in canAddCurPlayer and sends nothing.
    p->setAddRequestSent(true);
    FriendModel::getInstance()->addFriendInGame(p->getPlayerUID());
    if (MainGameLayer* layer = tableLayer()) {
        layer->showAddRequestSent();
        layer->hideMaingameSocial();
    }
}

// Looks the player up afresh on each call, so the answer follows a changed seat, a request already
// sent or a new friendship.
bool MainGameManager::canAddCurPlayer() {
    const Player* p = getCurInfoPlayer();
    return p != nullptr && infoIndex_ != kLocal && !p->getAddRequestSent() &&
           !SocialManager::getInstance()->isFriend(p->getPlayerUID());
}

void MainGameManager::blockCurPlayer() {
    Player* p = getCurInfoPlayer();
    if (p == nullptr) return;
    BlacklistManager::getInstance()->blockPlayerChat(p->getPlayerUID());
    // The block only filters later broadcasts, so a bubble already on screen has to be removed
    // here.
    ChatManager::getInstance()->hideChat(infoIndex_);
    getTableViews()->showInfoBar(RUtils::fill(RUtils::getInstance()->getString(R::string::player_blocked),
                                          p->getPlayerName()),
                                 engine::Color3B(255, 255, 255), kToastSeconds);
    if (MainGameLayer* layer = tableLayer()) layer->refreshPlayerInfo();
}

// Lets later messages through again. Those that arrived during the block were dropped before
// recording and don't come back.
void MainGameManager::unblockCurPlayer() {
    Player* p = getCurInfoPlayer();
    if (p == nullptr) return;
    BlacklistManager::getInstance()->releasePlayerChat(p->getPlayerUID());
    getTableViews()->showInfoBar(RUtils::fill(RUtils::getInstance()->getString(R::string::player_unblocked),
                                          p->getPlayerName()),
                                 engine::Color3B(255, 255, 255), kToastSeconds);
    if (MainGameLayer* layer = tableLayer()) layer->refreshPlayerInfo();
}

void MainGameManager::reportCurPlayer() {
    Player* p = getCurInfoPlayer();
    if (p == nullptr) return;
    BlacklistManager::getInstance()->reportPlayer(p->getPlayerUID());
    // Set before the seat is redrawn, so the redraw already finds the avatar marked as reported.
    p->setIsAvatarReported(true);
    PlayerManager::getInstance()->showPlayerBasicInfo(infoIndex_);
    UserModel::getInstance()->report(p->getPlayerUID());
    if (MainGameLayer* layer = tableLayer()) layer->refreshPlayerInfo();
}

// ---------------------------------------------------------------- festival

void MainGameManager::festivalCollectReceived(int32_t itemID) {
    // Holds one item for display. A second drop before showPendingFestivalItem replaces the first
    // on screen, though both are handed to MissionManager.
    pendingFestivalItem_ = itemID;
    MissionManager::getInstance()->addMyItem(itemID);
}

void MainGameManager::showPendingFestivalItem() {
    // Negative means nothing is waiting; 0 counts as an item id. The reset below makes each drop
    // show once.
    if (pendingFestivalItem_ < 0) return;
    MissionCollectManager::getInstance()->showItem(pendingFestivalItem_);
    pendingFestivalItem_ = -1;
}
