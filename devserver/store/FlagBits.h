#pragma once
// The change flags a user's client reloads on: one bit per kind of data that
// changed on the server side. They collect per user in the store until the
// user's next getFlag, flag-carrying batch or table user event takes them.
#include <cstdint>

namespace devserver::flag_bits {

inline constexpr int32_t kInvitation = 0x1;       // a private-desk invitation waits
inline constexpr int32_t kFriendRequest = 0x2;    // someone asked to be friends
inline constexpr int32_t kFriendResponse = 0x4;   // an own friend request was answered
inline constexpr int32_t kGifts = 0x8;            // a gift arrived
inline constexpr int32_t kMoney = 0x10;           // chips or coins changed behind the client
inline constexpr int32_t kFriendOnline = 0x20;    // a friend came on line
inline constexpr int32_t kFriendOffline = 0x40;   // a friend signed out or went idle
inline constexpr int32_t kPrivateMessage = 0x80;  // a private message arrived
inline constexpr int32_t kFriends = 0x100;        // the friend list changed
inline constexpr int32_t kMissions = 0x400;       // missions progressed

}  // namespace devserver::flag_bits
