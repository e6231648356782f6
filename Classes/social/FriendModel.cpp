/*
 * Sends the friend, private message, room list and invitation commands and hands the replies to
 * the managers that keep the data. A request passes through send, which queues it with this object
 * as its model; processResult then compares the method name to choose a reader, and requestFailed
 * tells the screens that are waiting. The class adds no fields of its own, so what a reply lacks,
 * such as the uid or the message text, is read back from the command's arguments. The readers
 * check the length of a row before reading it by position and pass over rows that are too short.
 */
#include "social/FriendModel.h"

#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/MessageManager.h"
#include "social/SocialManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"

namespace {

namespace C = ServerInterfaces::Classes;
namespace F = ServerInterfaces::Functions;
constexpr const char* kTag = "SOCIAL";

// The id travels as decimal text, so 42 becomes ["42"]. argUid reads it back from position 0, so
// it must stay the first argument of a command whose uid is needed later.
JSONNode uidArg(int64_t uid) {
    JSONNode args = JSONNode::array();
    args.push_back(std::to_string(uid));
    return args;
}

// The uid a command was sent for (its first argument).
int64_t argUid(const Command* command) {
    // Without a command the uid is 0, an id that MessageManager::addMsg refuses.
    return command ? JSONHelper::optInt64(command->getArguments(), 0) : 0;
}

// Success is a non-empty array whose first element reads as 0. The default of -1 keeps a status
// that can't be read from passing as 0.
bool resultOk(const JSONNode& r) { return r.is_array() && !r.empty() && JSONHelper::optInt(r, 0, -1) == 0; }

// [userID, name, (ignored), icon, facebookID]
AddFriendData* requestRecord(const JSONNode& e) {
    // Reads up to position 4, so callers must check for at least five fields first. The record is
    // a bare new, which the callers pass straight to SocialManager.
    return new AddFriendData(JSONHelper::optString(e, 1), JSONHelper::optInt64(e, 0), JSONHelper::optString(e, 3),
                             JSONHelper::optString(e, 4));
}

}  // namespace

FriendModel* FriendModel::getInstance() {
    // Built on the first call and then shared, so the pointer stays valid between calls and must
    // not be deleted.
    static FriendModel instance;
    return &instance;
}

void FriendModel::send(const char* className, const char* function, const JSONNode& args) {
    RequestController::getInstance()->addCommand(this, className, function, args);
}

void FriendModel::loadFriends() { send(C::PHP_FRIEND, F::FUNCTION_LOAD_FRIEND, JSONNode::array()); }
void FriendModel::loadFriendRequest() { send(C::PHP_FRIEND, F::FUNCTION_LOAD_FRIENDREQUEST, JSONNode::array()); }
void FriendModel::loadFriendResponse() { send(C::PHP_FRIEND, F::FUNCTION_LOAD_NEWFRIEND, JSONNode::array()); }
void FriendModel::loadFriendOnOff() { send(C::PHP_FRIEND, F::FUNCTION_LOAD_FRIEND_ONOFF, JSONNode::array()); }
void FriendModel::addFriendInSearch(int64_t uid) { send(C::PHP_FRIEND, F::FUNCTION_ADD_FRIEND, uidArg(uid)); }
void FriendModel::acceptFriend(int64_t uid) { send(C::PHP_FRIEND, F::FUNCTION_AGREE_FRIEND, uidArg(uid)); }
void FriendModel::refuseFriend(int64_t uid) { send(C::PHP_FRIEND, F::FUNCTION_REFUSE_FRIEND, uidArg(uid)); }
void FriendModel::delFriend(int64_t uid) { send(C::PHP_FRIEND, F::FUNCTION_DEL_FRIEND, uidArg(uid)); }
// Bypasses send, so this class queues no web command for it.
void FriendModel::addFriendInGame(int64_t uid) { GameModel::getInstance()->sendAddFriend(uid); }

// The text goes second, behind the uid. processResult takes it from position 1 again to record the
// message once the server has accepted it.
void FriendModel::sendPrivateMessage(int64_t uid, const std::string& text) {
    JSONNode args = uidArg(uid);
    args.push_back(text);
    send(C::PHP_FRIEND, F::FUNCTION_SEND_MESSAGE, args);
}

void FriendModel::loadPrivateMessage() { send(C::PHP_FRIEND, F::FUNCTION_LOAD_MESSAGE, JSONNode::array()); }
void FriendModel::loadPrivateRoomList() { send(C::PHP_FRIEND, F::FUNCTION_CHECKFRIENDLIST, JSONNode::array()); }
void FriendModel::loadInvite() { send(C::PHP_USER, F::FUNCTION_LOAD_INVITE, JSONNode::array()); }

// ---------------------------------------------------------------- replies

void FriendModel::processResult(const std::string& method, const JSONNode& r, Command* command) {
    HallManager* hall = HallManager::getInstance();
    // The names are compared by content, one branch at most runs, and a method not listed here is
    // ignored.
    if (method == F::FUNCTION_LOAD_FRIEND) {
        readFriendList(r);
    } else if (method == F::FUNCTION_LOAD_FRIENDREQUEST) {
        readFriendRequests(r);
    } else if (method == F::FUNCTION_LOAD_NEWFRIEND) {
        readAcceptances(r);
    } else if (method == F::FUNCTION_AGREE_FRIEND) {
        // The reply is used just for its status, so the new friend enters the list through a full
        // reload.
        if (resultOk(r)) loadFriends();
    } else if (method == F::FUNCTION_ADD_FRIEND) {
        if (resultOk(r)) hall->addFriendSuccess(argUid(command));
    } else if (method == F::FUNCTION_DEL_FRIEND) {
        if (resultOk(r)) hall->delFriendSuccess(argUid(command));
    } else if (method == F::FUNCTION_LOAD_FRIEND_ONOFF) {
        readOnOff(r);
    } else if (method == F::FUNCTION_SEND_MESSAGE) {
        const int64_t uid = argUid(command);
        // The text to store comes from the command, not from the reply. Without a command there is
        // nothing to store, so even an ok status takes the failure branch, with uid 0.
        if (resultOk(r) && command)
            hall->msgSendSuccess(uid, JSONHelper::optString(command->getArguments(), 1));
        else
            hall->msgSendFailed(uid);
    } else if (method == F::FUNCTION_LOAD_MESSAGE) {
        readMessages(r);
    } else if (method == F::FUNCTION_CHECKFRIENDLIST) {
        readRooms(r);
    } else if (method == F::FUNCTION_LOAD_INVITE) {
        readInvites(r);
    }
}

// Needs a command that is not null, as its method is read before argUid could check for null.
// Failed loads other than the room list pass without a word and leave the lists as they were.
void FriendModel::requestFailed(Command* command) {
    const std::string& method = command->getMethod();
    HallManager* hall = HallManager::getInstance();
    if (method == F::FUNCTION_DEL_FRIEND) {
        // After a confirmed removal delFriendSuccess hides the loading display; a failed request
        // never gets there, so it is hidden here.
        hall->hideLoading();
        hall->addNotification(HallManager::NOTIFY_NETWORK_ERROR);
    } else if (method == F::FUNCTION_ADD_FRIEND) {
        hall->addFriendFail(argUid(command));
    } else if (method == F::FUNCTION_SEND_MESSAGE) {
        hall->msgSendFailed(argUid(command));
    } else if (method == F::FUNCTION_CHECKFRIENDLIST) {
        // Counterpart of loadPrivateRoomSuccess in readRooms: the room screen hears of either
        // outcome.
        PrivateRoomManager::getInstance()->loadPrivateRoomFailed();
    }
}

void FriendModel::readFriendList(const JSONNode& r) {
    if (!r.is_array()) {
        // Not a list at all: keep the friends we have rather than empty them.
        ENGINE_LOG_WARN(kTag, "friend list reply is not a list, kept the current one");
        return;
    }
    // An array without a usable row still replaces the list, with an empty one; just a reply that
    // is no array leaves it alone.
    std::vector<FriendData*> list;
    for (const JSONNode& e : r) {
        // Eight fields are needed because position 7 is read below.
        if (!e.is_array() || e.size() < 8) continue;
        // Positions 5 and 6 are flags that count as set at exactly 1; a 0 or a 2 gives false.
        // Position 2 is not used.
        list.push_back(new FriendData(JSONHelper::optString(e, 1), JSONHelper::optInt64(e, 0),
                                      JSONHelper::optInt64(e, 4), JSONHelper::optString(e, 3),
                                      JSONHelper::optString(e, 7), JSONHelper::optInt(e, 5) == 1,
                                      JSONHelper::optInt(e, 6) == 1));
    }
    SocialManager::getInstance()->setFriendList(std::move(list));
}

void FriendModel::readFriendRequests(const JSONNode& r) {
    if (!r.is_array()) return;
    // Rows are passed on one at a time, so an empty reply changes nothing, unlike in
    // readFriendList.
    for (const JSONNode& e : r) {
        if (!e.is_array() || e.size() < 5) continue;
        SocialManager::getInstance()->addUserAsFriend(requestRecord(e));
    }
}

void FriendModel::readAcceptances(const JSONNode& r) {
    if (!r.is_array()) return;
    // Asked once, so that all rows of one reply are treated alike. Away from a table no record is
    // added, but the friend list is reloaded in both cases.
    const bool atTable = MainGameManager::getInstance()->getInGame();
    bool any = false;
    for (const JSONNode& e : r) {
        if (!e.is_array() || e.size() < 5) continue;
        any = true;
        if (atTable) SocialManager::getInstance()->addAccepted(requestRecord(e));
    }
    // One reload for the whole reply, however many accepted.
    if (any) loadFriends();
}

void FriendModel::readOnOff(const JSONNode& r) {
    if (!r.is_array() || r.size() < 2) return;
    SocialManager* social = SocialManager::getInstance();
    bool changed = false;
    // The first array holds the ids now online, the second those now offline: [[5,6],[7]] reports
    // 5 and 6 online, then 7 offline. An id in both gets the offline call last.
    const JSONNode on = JSONHelper::optJSONArray(r, 0);
    const JSONNode off = JSONHelper::optJSONArray(r, 1);
    if (on.is_array())
        for (const JSONNode& id : on) {
            social->friendOnLine(JSONHelper::nodeToInt64(id));
            changed = true;
        }
    if (off.is_array())
        for (const JSONNode& id : off) {
            social->friendOffLine(JSONHelper::nodeToInt64(id));
            changed = true;
        }
    // A reply of [[],[]] ends here, without a sort or a redraw mark.
    if (!changed) return;
    // Sorted once after all the ids are applied, and before the lists are marked as updated.
    social->sortCurFriendList();
    social->setFriendListUpdated(true);
    social->setInviteListUpdated(true);
}

void FriendModel::readSearchResult(const JSONNode& r) {
    // Starts empty even for a reply that is no array, so the results of an earlier search do not
    // stay. The icon is at position 2 here and at 3 in requestRecord, so that helper can't be
    // used.
    std::vector<AddFriendData*> list;
    if (r.is_array())
        for (const JSONNode& e : r) {
            if (!e.is_array() || e.size() < 5) continue;
            // [userID, name, icon, (ignored), facebookID]
            list.push_back(new AddFriendData(JSONHelper::optString(e, 1), JSONHelper::optInt64(e, 0),
                                             JSONHelper::optString(e, 2), JSONHelper::optString(e, 4)));
        }
    SocialManager::getInstance()->setSearchList(std::move(list));
}

void FriendModel::readMessages(const JSONNode& r) {
    if (!r.is_array()) return;
    for (const JSONNode& e : r) {
        if (!e.is_array() || e.size() < 7) continue;
        // [sender, (ignored), (ignored), (ignored), time, content, (ignored)]
        const int64_t uid = JSONHelper::optInt64(e, 0);
        // addFriendMsg would refuse such an id as well; leaving here also keeps msgReceived from
        // being called for it.
        if (uid <= 0) {
            ENGINE_LOG_WARN(kTag, "message from sender %lld skipped", static_cast<long long>(uid));
            continue;
        }
        // The message must be stored before msgReceived, which may mark the conversation as read.
        // The other way round, storing it would set the new mark again under the player's eyes.
        MessageManager::getInstance()->addFriendMsg(JSONHelper::optString(e, 5), uid, JSONHelper::optInt(e, 4));
        HallManager::getInstance()->msgReceived(uid);
    }
}

void FriendModel::readRooms(const JSONNode& r) {
    std::vector<PrivateRoomData*> rooms;
    if (r.is_array())
        for (const JSONNode& e : r) {
            // A row counts just when position 4 is 1, and then it needs twelve fields because
            // position 11 is read. A five-field row is dropped whatever its flag says.
            if (!e.is_array() || e.size() < 5 || JSONHelper::optInt(e, 4) != 1 || e.size() < 12) continue;
            rooms.push_back(new PrivateRoomData(JSONHelper::optInt64(e, 0), JSONHelper::optString(e, 1),
                                                JSONHelper::optString(e, 3), JSONHelper::optString(e, 11),
                                                JSONHelper::optInt(e, 7), JSONHelper::optString(e, 5),
                                                JSONHelper::optInt(e, 6), JSONHelper::optInt(e, 10),
                                                JSONHelper::optInt(e, 8), JSONHelper::optInt(e, 9)));
        }
    // The list must be in place before the room screen is told that loading succeeded.
    SocialManager::getInstance()->setPrivateRoomList(std::move(rooms));
    PrivateRoomManager::getInstance()->loadPrivateRoomSuccess();
}

void FriendModel::readInvites(const JSONNode& r) {
    if (!r.is_array()) return;
    for (const JSONNode& e : r) {
        // Position 7 is read, hence eight fields. Each invitation is handed over separately, in
        // reply order.
        if (!e.is_array() || e.size() < 8) continue;
        // [name, (ignored), icon, host, port, desk id, password, facebook id]
        SocialManager::getInstance()->gameInviteReceived(
            new PrivateRoomData(JSONHelper::optString(e, 0), JSONHelper::optString(e, 2), JSONHelper::optString(e, 7),
                                JSONHelper::optInt(e, 5), JSONHelper::optString(e, 3), JSONHelper::optInt(e, 4),
                                JSONHelper::optString(e, 6)));
    }
}
