#pragma once
// The table-side requests and joining a desk. Each request is built from the
// current desk state and handed to the connection manager, which owns it from
// then on. Joining asks the web server for a table server (choseGameServer),
// hands its address to the connection manager and, once the new connection
// answered its ping, sends the join request that fits the game mode.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/NamedLink.h"
#include "net/gateway/BaseModel.h"

namespace mina {
class IRequest;
}

class GameModel : public BaseModel {
public:
    // A friend's private desk the player is invited to.
    struct Invitation {
        std::string host;
        uint16_t port = 0;
        int32_t deskId = 0;
        std::string password;
        bool pending = false;
    };

    // What joining needs of screens and models of other areas; an unset one
    // logs "not wired: <name>" once and answers false.
    struct Links {
        // The connection manager (addRequest, which takes ownership, and
        // setServer); unset: RequestResponseManager itself. Tests record them.
        NamedLink<void(mina::IRequest*)> sendRequest{"RequestResponseManager::addRequest"};
        NamedLink<void(const std::string& host, uint16_t port)> setServer{"RequestResponseManager::setServer"};
        NamedLink<bool()> tableLayerExists{"MainGameManager::hasTableScene"};
        NamedLink<void()> showLoading{"MainGameLayer::showLoading"};
        NamedLink<void()> hideLoading{"MainGameLayer::hideLoading"};
        // Notice 116 (not enough chips), whose shop button goes to the shop.
        NamedLink<void()> showNotEnoughMoney{"MainGameLayer::showNotEnoughMoney"};
        NamedLink<void()> hideInvite{"MainGameLayer::hideInvite"};
        // Leaves the table the way the exit question's yes does (norExit).
        NamedLink<void()> norExit{"MainGameManager::norExit"};
        // ChampionshipManager: ticket bought ([0] 0 or 1102) or refused.
        NamedLink<void(int32_t code, const JSONNode& result)> ticketBought{"ChampionshipManager::ticketBought"};
        NamedLink<void(int32_t code)> buyTicketFail{"ChampionshipManager::buyTicketFail"};
    };
    static Links& links();

    static GameModel* getInstance();

    // Action code 1 fold, 2 check, 3 call, 4 raise, 5 all in.
    void bet(int32_t type, int64_t chip);
    void buyIn(int64_t chip);
    void sendGiftTo(int64_t toUid, int32_t giftId);
    void sendGiftToAll(int32_t giftId);
    void sendChatMsg(const std::string& text);
    // Asks a player at this desk to become a friend (the add-friend request).
    void sendAddFriend(int64_t toUid);
    void quit();
    void forceCheckChip();
    // Sends the logout only while connected; the desk type becomes -1 either way.
    void logout();

    // Joining. Type 0 lets the server choose; a buy-in inside the current
    // desk's limits for type 0 (from a cash desk) or the current type reuses
    // the stored server instead of asking.
    void joinDesk(int32_t deskType, int64_t buyIn);
    void joinPrivateDesk(const std::string& host, uint16_t port, int32_t deskId, int64_t buyIn,
                         const std::string& password);
    void createPrivateDesk(int32_t bigBlind, const std::string& password, bool flag, int64_t buyIn,
                           const std::vector<int64_t>& invitedFriends);
    void buyTourTicket();
    // On the new connection's ping answer, when the player sits at no desk.
    void addJoinDeskRequest();
    void initMoneyBeforeJoin();
    // Element 19 of the batch load: back to the desk the player still sits at.
    void reconnectToDesk(const std::string& host, uint16_t port, int32_t gameMode);

    // Invitations (the table's per-frame update shows a pending one).
    void setInvitation(const Invitation& invitation) { invitation_ = invitation; }
    const Invitation& getInvitation() const { return invitation_; }
    // Checks money and that the invitation is still pending before quitting
    // the current desk; joins the friend's desk 0.5 s after the quit.
    void acceptInvite();
    void refuseInvite() { invitation_.pending = false; }
    static constexpr float INVITE_JOIN_DELAY = 0.5f;

    virtual bool getJoinPrivateFlag() const { return joinPrivateFlag_; }
    virtual void setJoinPrivateFlag(bool flag) { joinPrivateFlag_ = flag; }
    const std::string& getHost() const { return host_; }
    uint16_t getPort() const { return port_; }
    int64_t getBuyIn() const { return buyIn_; }
    bool getCreateFlag() const { return createFlag_; }

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    GameModel() = default;
    void responseChoseGameServer(const JSONNode& result);
    void responseCreateDesk(const JSONNode& result);
    void responseBuyTicket(const JSONNode& result);
    // total = money + record 4's hand chips.
    int64_t inviteTotal() const;
    void joinInvitedDesk();
    void connect(const std::string& host, uint16_t port);

    bool joinPrivateFlag_ = false;
    std::string host_;
    uint16_t port_ = 0;
    int32_t privateDeskId_ = 0;
    std::string password_;
    int32_t privateBigBlind_ = 0;
    bool privateFlag_ = false;
    std::vector<int64_t> invitedFriends_;
    bool createFlag_ = false;
    int64_t buyIn_ = 0;
    Invitation invitation_;
};
