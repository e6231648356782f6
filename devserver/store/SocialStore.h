#pragma once
// The social side of the accounts on the shared database: friends and friend
// requests, who is on line, gifts between friends and from the system,
// private messages, system messages, and the private desks the table server
// opens (so the web side can list invitations and friends' rooms).
//
// Every change that concerns another user raises that user's change flags
// (FlagBits.h) in the same transaction, so a flag is never raised for a change
// that was rolled back. Money moves in the transaction that writes its gift:
// a sent gift leaves the sender's account and sits unopened until the receiver
// opens it; system gifts are minted (social_mints) when they are written.
// Gift periods are days of UTC+7. Internally synchronised; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/store/AccountStore.h"

namespace devserver {

class SocialStore {
public:
    // Sender ids up to this are the system, never an account.
    static constexpr int64_t kLastSystemId = 999999;
    static constexpr int64_t kSystemGiftSender = 10000;
    static constexpr int64_t kFriendGiftChips = 1000;
    static constexpr int64_t kSystemGiftChips = 2000;
    static constexpr size_t kMaxSearchResults = 20;
    static constexpr size_t kMaxSearchBytes = 128;
    static constexpr size_t kMaxMessageBytes = 256;
    // No web request and no hand played for this long: off line.
    static constexpr int64_t kIdleSeconds = 600;
    // How long on/off changes are kept for the friends' next calls.
    static constexpr int64_t kPresenceHistorySeconds = 7 * 86400;
    static constexpr int64_t kPeriodOffsetSeconds = 7 * 3600;

    // Result codes (element 0 of the replies).
    static constexpr int kOk = 0;
    static constexpr int kBadArgument = 1;
    static constexpr int kSelf = 2;
    static constexpr int kBot = 3;
    static constexpr int kUnknownUser = 4;
    static constexpr int kAlreadyFriends = 5;
    static constexpr int kFull = 6;           // a friend list at its capacity
    static constexpr int kDuplicate = 7;      // the same request is still pending
    static constexpr int kNoRequest = 8;
    static constexpr int kNotFriend = 9;
    static constexpr int kAlreadySent = 10;   // a gift to this friend this period
    static constexpr int kNoMoney = 11;
    static constexpr int kBadText = 12;
    static constexpr int kNothing = 13;       // no unopened gift from that sender
    static constexpr int kClaimed = 14;       // the system gift of this period was taken

    // The store must outlive this object. Creates the social tables.
    explicit SocialStore(AccountStore& store);

    // The gift period (a day of UTC+7) of a Unix time.
    static int64_t periodOf(int64_t unixSeconds);

    struct Person {
        int64_t id = 0;
        std::string name;
        std::string icon;
        std::string facebookId;  // only for Facebook accounts
    };

    // --- friends ---------------------------------------------------------------
    struct Friend {
        Person person;
        int64_t money = 0;
        bool giftSent = false;  // the viewer sent this friend a gift this period
        bool online = false;
    };
    // Online friends first. Also starts the viewer's on/off changes afresh:
    // the list already holds every state up to now.
    std::vector<Friend> friends(int64_t viewer);
    bool areFriends(int64_t a, int64_t b);
    int64_t friendCount(int64_t userId);
    // Pending requests to the viewer, oldest first.
    std::vector<Person> pendingRequests(int64_t viewer);
    // Players who accepted the viewer's requests since the last call.
    std::vector<Person> takeAcceptances(int64_t viewer);
    struct OnOff {
        std::vector<int64_t> online;
        std::vector<int64_t> offline;
    };
    // Friends whose state changed since the viewer's last call (or friend list).
    OnOff takeOnOff(int64_t viewer);

    int requestFriend(int64_t from, int64_t to);
    int agree(int64_t viewer, int64_t requester);
    int refuse(int64_t viewer, int64_t requester);
    int removeFriend(int64_t viewer, int64_t other);
    // Part of a name, a bound e-mail or an id; never the searcher nor bots.
    std::vector<Person> search(int64_t viewer, const std::string& text);

    // --- presence ------------------------------------------------------------
    // A request or a hand of the user: on line (friends told on a change),
    // and everyone idle too long goes off line.
    void seen(int64_t userId);
    void signedOut(int64_t userId);
    bool online(int64_t userId);

    // --- gifts ---------------------------------------------------------------
    int sendGift(int64_t from, int64_t to);
    struct Opened {
        int code = kNothing;
        int64_t total = 0;  // the receiver's chips after opening
        int64_t chips = 0;  // what the opened gifts held
    };
    Opened openGifts(int64_t viewer, int64_t sender);
    struct Gift {
        int64_t id = 0;
        Person from;  // a system sender has only its id and name
        int64_t chips = 0;
        int64_t time = 0;
    };
    std::vector<Gift> unopenedGifts(int64_t viewer);
    // Writes the daily system gift (minted) unless this period's was written.
    int claimSystemGift(int64_t viewer);
    // Sums for the books: chips waiting in unopened gifts, chips minted.
    int64_t unopenedTotal();
    int64_t mintedTotal();

    // --- messages ------------------------------------------------------------
    int sendMessage(int64_t from, int64_t to, const std::string& text);
    struct Message {
        int64_t id = 0;
        Person from;
        int64_t time = 0;
        std::string content;
    };
    // Undelivered messages to the viewer, oldest first, marked delivered.
    std::vector<Message> takeMessages(int64_t viewer);
    struct SystemMessage {
        int64_t id = 0;
        int64_t time = 0;
        std::string content;
    };
    int64_t addSystemMessage(int64_t userId, const std::string& content);
    std::vector<SystemMessage> systemMessages(int64_t userId);

    // --- private desks (written by the table server) ---------------------------
    struct PrivateDesk {
        int32_t deskId = 0;
        std::string host;
        int32_t port = 0;
        int64_t creator = 0;
        int32_t smallBlind = 0;
        std::string passwordHash;  // crypto_pwhash_str; empty without a password
    };
    // Records the desk and invites those of `invited` who are the creator's
    // friends and on line (flag 0x1); returns who was invited.
    std::vector<int64_t> openPrivateDesk(const PrivateDesk& desk, const std::vector<int64_t>& invited);
    void closePrivateDesk(int32_t deskId);
    // Every desk of an earlier run is gone.
    void closeAllPrivateDesks();
    // Sitting down uses up the player's invitation to that desk.
    void setPrivateSeat(int32_t deskId, int64_t userId, bool seated);
    bool invitedTo(int32_t deskId, int64_t userId);
    std::string storedPasswordHash(int32_t deskId);
    struct Invitation {
        Person from;
        PrivateDesk desk;
    };
    // Undelivered invitations to open desks, marked delivered.
    std::vector<Invitation> takeInvitations(int64_t viewer);
    struct Room {
        Friend who;
        bool inPrivate = false;
        PrivateDesk desk;
        int32_t players = 0;
    };
    // Every friend, with the open private desk each sits at, if any.
    std::vector<Room> friendRooms(int64_t viewer);

private:
    AccountStore& store_;
};

}  // namespace devserver
