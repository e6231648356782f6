// Friends, gifts between friends, private messages, invitations and friends'
// private rooms, answered from SocialStore.
#include "devserver/web/SocialCommands.h"

#include "devserver/store/AccountStore.h"
#include "devserver/store/SocialStore.h"
#include "devserver/web/WebText.h"

namespace devserver {

namespace {

constexpr size_t kBatchFriends = 4;
// This is the higher of the two positions, so fillSocialElements uses it as its length test as
// well.
constexpr size_t kBatchSystemMessages = 25;

// The user id in args[0] (a number or a decimal text); 0 when absent.
int64_t uidArg(const Json& args) {
    int64_t uid = 0;
    // Zero and negative ids are folded into the same 0 as a missing or unreadable one, so callers
    // need a single test: 17 stays 17, -5 becomes 0.
    if (!args.is_array() || args.empty() || !readInt64(args[0], uid) || uid <= 0) return 0;
    return uid;
}

// Carries success as well as refusal: the store's result code is passed through unchanged as the
// only entry.
Json code(int c) { return Json::array({c}); }

// [uid, name, 0, icon, money, giftSent, online, facebook id]
Json friendList(SocialStore& social, int64_t viewer) {
    Json out = Json::array();
    // The client reads the entries by position, so the fixed 0 in third place must stay. The flags
    // go out as the numbers 1 and 0, not as JSON booleans.
    for (const auto& f : social.friends(viewer))
        out.push_back(Json::array({f.person.id, f.person.name, 0, f.person.icon, f.money, f.giftSent ? 1 : 0,
                                   f.online ? 1 : 0, f.person.facebookId}));
    return out;
}

// [uid, name, 0, icon, facebook id]
Json people(const std::vector<SocialStore::Person>& list) {
    // Shared by the pending requests and the new friends, so a change here alters both replies.
    // The icon follows the 0, the reverse of searchUser.
    Json out = Json::array();
    for (const auto& p : list) out.push_back(Json::array({p.id, p.name, 0, p.icon, p.facebookId}));
    return out;
}

Json loadFriend(CommandContext& ctx, const Json&) {
    SocialStore social(ctx.store);
    // Built by the same function as batch element 4, which keeps the two friend lists alike.
    return friendList(social, ctx.userId);
}

Json loadFriendRequest(CommandContext& ctx, const Json&) {
    return people(SocialStore(ctx.store).pendingRequests(ctx.userId));
}

Json loadNewFriend(CommandContext& ctx, const Json&) {
    return people(SocialStore(ctx.store).takeAcceptances(ctx.userId));
}

// [[ids now on line], [ids now off line]]
Json loadFriendOnNOff(CommandContext& ctx, const Json&) {
    const auto changes = SocialStore(ctx.store).takeOnOff(ctx.userId);
    // Both lists are sent even when nothing changed, so the quiet answer is [[], []] and the
    // client can read both positions without a length test.
    return Json::array({Json(changes.online), Json(changes.offline)});
}

Json addFriendRequest(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    // The acting user comes from the context and only the other one from the arguments, so a
    // request cannot name someone else as its sender. The commands below follow the same order of
    // ids.
    return code(SocialStore(ctx.store).requestFriend(ctx.userId, uid));
}

Json agreeFriendRequest(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    return code(SocialStore(ctx.store).agree(ctx.userId, uid));
}

Json refuseFriendRequest(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    return code(SocialStore(ctx.store).refuse(ctx.userId, uid));
}

Json delFriend(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    return code(SocialStore(ctx.store).removeFriend(ctx.userId, uid));
}

// [uid, name, icon, 0, facebook id]: the icon comes before the ignored entry here.
Json searchUser(CommandContext& ctx, const Json& args) {
    Json out = Json::array();
    // Before C++23 the temporary SocialStore is destroyed before the loop body runs. The returned
    // list must therefore own its entries and not point into the store object; the other loops of
    // this kind rely on the same rule. No match gives an empty array, not a code.
    for (const auto& p : SocialStore(ctx.store).search(ctx.userId, textAt(args, 0)))
        out.push_back(Json::array({p.id, p.name, p.icon, 0, p.facebookId}));
    return out;
}

Json sendGift(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    // The request names only the receiver. The number of chips is not an argument, so it is
    // settled in the store.
    return code(SocialStore(ctx.store).sendGift(ctx.userId, uid));
}

// [0, chips after opening] or [code]
Json receiveGift(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    if (uid == 0) return code(SocialStore::kBadArgument);
    // Takes the sender's id, not the id of one gift, so the answer sums up what was opened from
    // that sender. On success the total comes before the chips; on refusal the code stands alone.
    const auto opened = SocialStore(ctx.store).openGifts(ctx.userId, uid);
    if (opened.code != SocialStore::kOk) return code(opened.code);
    return Json::array({0, opened.total, opened.chips});
}

// [sender uid, name, 0, icon, chips, time, facebook id]
Json loadGift(CommandContext& ctx, const Json&) {
    Json out = Json::array();
    for (const auto& g : SocialStore(ctx.store).unopenedGifts(ctx.userId))
        out.push_back(Json::array({g.from.id, g.from.name, 0, g.from.icon, g.chips, g.time, g.from.facebookId}));
    return out;
}

// Takes no argument and answers with the code alone, so a client that wants the new balance has to
// ask for it separately.
Json getSysGift(CommandContext& ctx, const Json&) { return code(SocialStore(ctx.store).claimSystemGift(ctx.userId)); }

Json sendMessage(CommandContext& ctx, const Json& args) {
    const int64_t uid = uidArg(args);
    // The tests run from left to right: the length is known before args[1] is touched, and the
    // type before get, which would throw on anything but a text. A number is not converted, so
    // [17, 5] is a bad argument, while an empty text is passed on to the store.
    if (uid == 0 || !args.is_array() || args.size() < 2 || !args[1].is_string()) return code(SocialStore::kBadArgument);
    return code(SocialStore(ctx.store).sendMessage(ctx.userId, uid, args[1].get<std::string>()));
}

// [sender uid, name, icon, 0, time, content, facebook id], oldest first
Json loadUserMessage(CommandContext& ctx, const Json&) {
    Json out = Json::array();
    for (const auto& m : SocialStore(ctx.store).takeMessages(ctx.userId))
        out.push_back(Json::array({m.from.id, m.from.name, m.from.icon, 0, m.time, m.content, m.from.facebookId}));
    return out;
}

// [inviter name, 0, icon, host, port, desk id, "", facebook id]: the password
// entry stays empty, an invited player gets in without it.
Json loadInvite(CommandContext& ctx, const Json&) {
    Json out = Json::array();
    for (const auto& inv : SocialStore(ctx.store).takeInvitations(ctx.userId))
        out.push_back(Json::array({inv.from.name, 0, inv.from.icon, inv.desk.host, inv.desk.port, inv.desk.deskId, "",
                                   inv.from.facebookId}));
    return out;
}

// Per friend [uid, name, 0, icon, 0], or while at a private desk
// [uid, name, 0, icon, 1, host, port, desk id, players, small blind, password flag, facebook id].
Json checkFriendList(CommandContext& ctx, const Json&) {
    Json out = Json::array();
    for (const auto& room : SocialStore(ctx.store).friendRooms(ctx.userId)) {
        const auto& p = room.who.person;
        // The fifth entry tells the two row shapes apart: 0 ends a row of 5 entries, 1 announces
        // one of 12. The client must test it before reading on. The desk's fields are used only
        // for the long row.
        if (!room.inPrivate) {
            out.push_back(Json::array({p.id, p.name, 0, p.icon, 0}));
            continue;
        }
        // Only whether a password is set leaves the server, as 1 or 0; the hash itself is not
        // sent.
        out.push_back(Json::array({p.id, p.name, 0, p.icon, 1, room.desk.host, room.desk.port, room.desk.deskId,
                                   room.players, room.desk.smallBlind, room.desk.passwordHash.empty() ? 0 : 1,
                                   p.facebookId}));
    }
    return out;
}

}  // namespace

// User.php and Gift.php are also used by other command groups, such as giftcode among the reward
// commands, so a new name must be unique across all of them and not just in this list.
void registerSocialCommands(CommandRegistry& r) {
    r.add("Friend.php", "loadFriend", loadFriend);
    r.add("Friend.php", "loadFriendRequest", loadFriendRequest);
    r.add("Friend.php", "loadNewFriend", loadNewFriend);
    r.add("Friend.php", "loadFriendOnNOff", loadFriendOnNOff);
    r.add("Friend.php", "addFriendRequest", addFriendRequest);
    r.add("Friend.php", "agreeFriendRequest", agreeFriendRequest);
    r.add("Friend.php", "refuseFriendRequest", refuseFriendRequest);
    r.add("Friend.php", "delFriend", delFriend);
    r.add("Friend.php", "sendMessage", sendMessage);
    r.add("Friend.php", "loadUserMessage", loadUserMessage);
    r.add("Friend.php", "checkFriendList", checkFriendList);
    r.add("User.php", "searchUser", searchUser);
    r.add("User.php", "loadInvite", loadInvite);
    r.add("Gift.php", "sendGift", sendGift);
    r.add("Gift.php", "receiveGift", receiveGift);
    r.add("Gift.php", "loadGift", loadGift);
    r.add("Gift.php", "getSysGift", getSysGift);
}

void fillSocialElements(CommandContext& ctx, Json& reply) {
    // At least 26 entries are needed. A shorter reply gets neither element, so the friends are not
    // filled in without the messages.
    if (!reply.is_array() || reply.size() <= kBatchSystemMessages) return;
    SocialStore social(ctx.store);
    reply[kBatchFriends] = friendList(social, ctx.userId);
    Json messages = Json::array();
    // These rows have just id, time and content: unlike a private message, a system message names
    // no sender.
    for (const auto& m : social.systemMessages(ctx.userId)) messages.push_back(Json::array({m.id, m.time, m.content}));
    reply[kBatchSystemMessages] = std::move(messages);
}

// Needs only the store and a user id, so it can be called where no CommandContext is at hand.
void noteSocialActivity(AccountStore& store, int64_t userId) { SocialStore(store).seen(userId); }

}  // namespace devserver
