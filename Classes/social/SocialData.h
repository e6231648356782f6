/*
 * Four classes that keep their fields private behind plain getters and setters and check nothing,
 * so a caller may store any id, amount or text. Constructors take their strings by value and move
 * them into place, which spares a copy when a temporary is passed. String getters return
 * references into the object: they show later setter changes and must not outlive the record. The
 * friend, request and gift classes have virtual accessors and destructors, while the room class
 * has none. The dialogs read these records each time they build rows and hold no copy of them.
 */
#pragma once
// The records the social lists hold: a friend, another player in a request,
// acceptance or search result, a received gift, and a friend's private room
// or an invitation to one. Plain data; the lists that own them are in
// SocialManager.
#include <cstdint>
#include <string>

// One entry of the friend list. The dialog identifies its row by the user id, since the name is
// display text and nothing here makes it unique.
class FriendData {
public:
    FriendData(std::string name, int64_t userID, int64_t money, std::string icon, std::string facebookID,
               bool giftSent, bool isOnline)
        : name_(std::move(name)), userID_(userID), money_(money), icon_(std::move(icon)),
          facebookID_(std::move(facebookID)), giftSent_(giftSent), isOnline_(isOnline) {}
    // Virtual, so that an object of a derived class can be deleted through a FriendData pointer.
    virtual ~FriendData() = default;

    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& v) { name_ = v; }
    virtual int64_t getUserID() const { return userID_; }
    virtual void setUserID(int64_t v) { userID_ = v; }
    virtual int64_t getMoney() const { return money_; }
    virtual void setMoney(int64_t v) { money_ = v; }
    virtual const std::string& getIcon() const { return icon_; }
    virtual void setIcon(const std::string& v) { icon_ = v; }
    virtual const std::string& getFacebookID() const { return facebookID_; }
    virtual void setFacebookID(const std::string& v) { facebookID_ = v; }
    virtual bool getGiftSent() const { return giftSent_; }
    virtual void setGiftSent(bool v) { giftSent_ = v; }
    virtual bool getIsOnline() const { return isOnline_; }
    virtual void setIsOnline(bool v) { isOnline_ = v; }

private:
    std::string name_;
    int64_t userID_;
    int64_t money_;
    std::string icon_;
    std::string facebookID_;
    // While true, the gift button on this friend's row is disabled, and so is the send-back button
    // on a gift from the same user.
    bool giftSent_;
    bool isOnline_;
};

// Carries only what a row or request needs to show and identify a player. Money, online state and
// gift state exist only for friends, so they are not here.
class AddFriendData {
public:
    AddFriendData(std::string name, int64_t userID, std::string icon, std::string facebookID)
        : name_(std::move(name)), userID_(userID), icon_(std::move(icon)), facebookID_(std::move(facebookID)) {}
    virtual ~AddFriendData() = default;

    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& v) { name_ = v; }
    virtual int64_t getUserID() const { return userID_; }
    virtual void setUserID(int64_t v) { userID_ = v; }
    virtual const std::string& getIcon() const { return icon_; }
    virtual void setIcon(const std::string& v) { icon_ = v; }
    virtual const std::string& getFacebookID() const { return facebookID_; }
    virtual void setFacebookID(const std::string& v) { facebookID_ = v; }

private:
    std::string name_;
    int64_t userID_;
    std::string icon_;
    std::string facebookID_;
};

// A gift is tied to its sender's id and has no id of its own; the dialog opens it and answers it
// by that sender id.
class GiftData {
public:
    // Sender ids up to this one are the system's.
    static constexpr int64_t LAST_SYSTEM_ID = 999999;
    // The bound is inclusive: 999999 is a system sender and 1000000 is a player. Zero and negative
    // ids also count as system.
    static bool isSystemSender(int64_t uid) { return uid <= LAST_SYSTEM_ID; }

    // There is no parameter for the open state: a new gift starts unopened, and one already opened
    // needs setIsOpen(true) afterwards.
    GiftData(std::string name, int64_t userID, int32_t chips, int32_t time)
        : name_(std::move(name)), userID_(userID), chips_(chips), time_(time) {}
    virtual ~GiftData() = default;

    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& v) { name_ = v; }
    virtual int64_t getUserID() const { return userID_; }
    virtual void setUserID(int64_t v) { userID_ = v; }
    virtual int32_t getChips() const { return chips_; }
    virtual void setChips(int32_t v) { chips_ = v; }
    virtual int32_t getTime() const { return time_; }
    virtual void setTime(int32_t v) { time_ = v; }
    virtual bool getIsOpen() const { return isOpen_; }
    virtual void setIsOpen(bool v) { isOpen_ = v; }

private:
    std::string name_;
    int64_t userID_;
    int32_t chips_;
    // Handed to TimeUtil::getDateFormatShort to make the date on the gift's row.
    int32_t time_;
    // Decides what the gift row offers: false gives an open button, true gives the chip amount in
    // its place.
    bool isOpen_ = false;
};

// The two constructors fill different fields and leave the others at their defaults, so a reader
// must know which kind of record it holds. With no virtual destructor, a derived object must not
// be deleted through a pointer to this class.
class PrivateRoomData {
public:
    // A friend's room in the room list.
    PrivateRoomData(int64_t userID, std::string name, std::string icon, std::string fbID, int32_t deskID,
                    std::string host, int32_t port, int32_t passwordFlag, int32_t playerCount, int32_t smBlind)
        : userID_(userID), name_(std::move(name)), icon_(std::move(icon)), fbID_(std::move(fbID)), deskID_(deskID),
          host_(std::move(host)), port_(port), passwordFlag_(passwordFlag), playerCount_(playerCount),
          smBlind_(smBlind) {}
    // An invitation.
    PrivateRoomData(std::string name, std::string icon, std::string fbID, int32_t deskID, std::string host,
                    int32_t port, std::string password)
        : name_(std::move(name)), icon_(std::move(icon)), fbID_(std::move(fbID)), deskID_(deskID),
          host_(std::move(host)), port_(port), password_(std::move(password)) {}

    int64_t getUserID() const { return userID_; }
    void setUserID(int64_t v) { userID_ = v; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& v) { name_ = v; }
    const std::string& getIcon() const { return icon_; }
    void setIcon(const std::string& v) { icon_ = v; }
    const std::string& getFbID() const { return fbID_; }
    void setFbID(const std::string& v) { fbID_ = v; }
    int32_t getDeskID() const { return deskID_; }
    void setDeskID(int32_t v) { deskID_ = v; }
    const std::string& getHost() const { return host_; }
    void setHost(const std::string& v) { host_ = v; }
    int32_t getPort() const { return port_; }
    void setPort(int32_t v) { port_ = v; }
    const std::string& getPassword() const { return password_; }
    void setPassword(const std::string& v) { password_ = v; }
    int32_t getPasswordFlag() const { return passwordFlag_; }
    void setPasswordFlag(int32_t v) { passwordFlag_ = v; }
    int32_t getPlayerCount() const { return playerCount_; }
    void setPlayerCount(int32_t v) { playerCount_ = v; }
    int32_t getSmBlind() const { return smBlind_; }
    void setSmBlind(int32_t v) { smBlind_ = v; }

private:
    // Stays 0 in an invitation, whose constructor takes no user id.
    int64_t userID_ = 0;
    std::string name_;
    std::string icon_;
    std::string fbID_;
    int32_t deskID_ = 0;
    std::string host_;
    int32_t port_ = 0;
    // Set by the invitation constructor only; a record from the room list has it empty until
    // setPassword is called.
    std::string password_;
    // Set by the room-list constructor only. An invitation leaves it 0 even when it carries a
    // password, so for an invitation look at the password itself.
    int32_t passwordFlag_ = 0;
    int32_t playerCount_ = 0;
    int32_t smBlind_ = 0;
};
