/*
 * Keeps the social lists as owned records and hands out plain pointers to them. Incoming raw
 * pointers are taken into unique_ptr at once, so a record that is replaced, dropped as a duplicate
 * or popped is freed here. The plain lists are swapped whole and raise a flag for the screens to
 * poll. Requests, acceptances and invitations are queues instead: a reader looks at the front
 * record, copies what it needs, then calls the matching Proceed method, which destroys that
 * record.
 */
#include "social/SocialManager.h"

#include <algorithm>

#include "social/MessageManager.h"

namespace {

// Takes over the raw pointers and empties the caller's list. Nulls are dropped, so {a, null, b}
// becomes two records and later loops can dereference without checking.
template <class T>
std::vector<std::unique_ptr<T>> own(std::vector<T*>& list) {
    std::vector<std::unique_ptr<T>> owned;
    // With the room reserved up front, no emplace_back below has to reallocate while some pointers
    // are still unowned.
    owned.reserve(list.size());
    for (T* item : list)
        if (item) owned.emplace_back(item);
    list.clear();
    return owned;
}

// Linear search by sender id. The queues hold no nulls because both callers test the new record
// before pushing it.
template <class Queue>
bool queued(const Queue& queue, int64_t uid) {
    return std::any_of(queue.begin(), queue.end(), [uid](const auto& d) { return d->getUserID() == uid; });
}

}  // namespace

SocialManager* SocialManager::getInstance() {
    static SocialManager instance;
    return &instance;
}

// The copy is of pointers only: editing the returned vector leaves the list alone, but editing a
// record changes the stored one. Erasing a single record, as delFriend does, also kills its
// pointer.
template <class T>
std::vector<T*> SocialManager::pointers(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& item : list) out.push_back(item.get());
    return out;
}

// ---------------------------------------------------------------- friends

void SocialManager::setFriendList(std::vector<FriendData*> list) {
    friends_ = own(list);
    sortCurFriendList();
    friendListUpdated_ = true;
    inviteListUpdated_ = true;
    // Runs after friends_ holds the new list, so a friend check made from there sees the new
    // friends and not the old ones.
    MessageManager::getInstance()->removeNotFriMsg();
}

std::vector<FriendData*> SocialManager::getFriendList() const { return pointers(friends_); }

bool SocialManager::isFriend(int64_t uid) const { return findFriend(uid) != nullptr; }

const FriendData* SocialManager::findFriend(int64_t uid) const {
    for (const auto& f : friends_)
        if (f->getUserID() == uid) return f.get();
    return nullptr;
}

// An unknown id changes nothing. The erase frees the record, so a pointer from findFriend must not
// be kept across this call.
void SocialManager::delFriend(int64_t uid) {
    auto it = std::find_if(friends_.begin(), friends_.end(), [uid](const auto& f) { return f->getUserID() == uid; });
    if (it != friends_.end()) friends_.erase(it);
}

// Only the record changes: the order stays until sortCurFriendList runs, and no update flag is
// raised.
void SocialManager::friendOnLine(int64_t uid) {
    for (auto& f : friends_)
        if (f->getUserID() == uid) {
            f->setIsOnline(true);
            return;
        }
}

void SocialManager::friendOffLine(int64_t uid) {
    for (auto& f : friends_)
        if (f->getUserID() == uid) {
            f->setIsOnline(false);
            return;
        }
}

// Offline A, online B, offline C, online D becomes B, D, A, C. Two friends in the same state
// compare as equal, which the sort needs for a valid ordering.
void SocialManager::sortCurFriendList() {
    // Online before offline, nothing else; kept stable so a list does not
    // reshuffle on every refresh.
    std::stable_sort(friends_.begin(), friends_.end(),
                     [](const auto& a, const auto& b) { return a->getIsOnline() && !b->getIsOnline(); });
}

void SocialManager::giftSendSuccess(int64_t uid) {
    for (auto& f : friends_)
        if (f->getUserID() == uid) f->setGiftSent(true);
}

// ---------------------------------------------------------------- requests

void SocialManager::addUserAsFriend(AddFriendData* data) {
    // Ownership is taken before the checks, so a rejected duplicate is freed on return. The caller
    // must not touch data afterwards.
    std::unique_ptr<AddFriendData> owned(data);
    if (!owned || queued(addRequests_, owned->getUserID())) return;
    addRequests_.push_back(std::move(owned));
}

AddFriendData* SocialManager::getFrontAddRequest() const {
    return addRequests_.empty() ? nullptr : addRequests_.front().get();
}

// Destroys the front record, so pointers from getFrontAddRequest end here. An empty queue is left
// alone.
void SocialManager::frontAddRequestProceed() {
    if (!addRequests_.empty()) addRequests_.pop_front();
}

void SocialManager::addAccepted(AddFriendData* data) {
    std::unique_ptr<AddFriendData> owned(data);
    // Checked against the acceptances only; the same id may wait in the request queue as well.
    if (!owned || queued(acceptResponses_, owned->getUserID())) return;
    acceptResponses_.push_back(std::move(owned));
}

AddFriendData* SocialManager::getFrontAcceptResponse() const {
    return acceptResponses_.empty() ? nullptr : acceptResponses_.front().get();
}

void SocialManager::frontAcceptResponseProceed() {
    if (!acceptResponses_.empty()) acceptResponses_.pop_front();
}

// ---------------------------------------------------------------- search

void SocialManager::setSearchList(std::vector<AddFriendData*> list) {
    searchResults_ = own(list);
    // Raised for an empty result too, so a screen can tell that an answer came. clearSearchList
    // leaves the flag as it is.
    searchListUpdated_ = true;
}

std::vector<AddFriendData*> SocialManager::getSearchList() const { return pointers(searchResults_); }

void SocialManager::clearSearchList() { searchResults_.clear(); }

// ---------------------------------------------------------------- gifts

void SocialManager::setGiftList(std::vector<GiftData*> list) {
    gifts_ = own(list);
    // Only ever raised here: an empty list does not lower it, and it stays up until
    // setNewGiftFlag(false).
    if (!gifts_.empty()) newGiftFlag_ = true;
    giftListUpdated_ = true;
}

std::vector<GiftData*> SocialManager::getGiftList() const { return pointers(gifts_); }

void SocialManager::giftOpenSuccess(int64_t uid) {
    for (auto& g : gifts_)
        if (g->getUserID() == uid) g->setIsOpen(true);
}

// ---------------------------------------------------------------- private rooms

void SocialManager::gameInviteReceived(PrivateRoomData* data) {
    std::unique_ptr<PrivateRoomData> owned(data);
    if (!owned) return;
    // One desk asks once: the same invitation delivered twice is one dialog.
    const bool same = std::any_of(invites_.begin(), invites_.end(), [&owned](const auto& i) {
        // All three must match: desk 12 on port 9000 and desk 12 on port 9001 are two invitations.
        return i->getHost() == owned->getHost() && i->getPort() == owned->getPort() &&
               i->getDeskID() == owned->getDeskID();
    });
    if (same) return;
    invites_.push_back(std::move(owned));
}

PrivateRoomData* SocialManager::getFrontInviteData() const {
    return invites_.empty() ? nullptr : invites_.front().get();
}

void SocialManager::frontInviteProceed() {
    if (!invites_.empty()) invites_.pop_front();
}

void SocialManager::setPrivateRoomList(std::vector<PrivateRoomData*> list) {
    privateRooms_ = own(list);
    privateRoomUpdated_ = true;
}

std::vector<PrivateRoomData*> SocialManager::getPrivateRoomList() const { return pointers(privateRooms_); }

void SocialManager::clearPrivateRoomList() { privateRooms_.clear(); }

// ---------------------------------------------------------------- life

void SocialManager::refresh() {
    // Only marks; no data is changed or loaded. The search and private-room flags are left out.
    friendListUpdated_ = true;
    inviteListUpdated_ = true;
    giftListUpdated_ = true;
}

// Frees the records of all seven lists, so pointers taken from the getters or the queue fronts are
// dead afterwards.
void SocialManager::clearSocialLists() {
    friends_.clear();
    addRequests_.clear();
    acceptResponses_.clear();
    invites_.clear();
    gifts_.clear();
    searchResults_.clear();
    privateRooms_.clear();
}
