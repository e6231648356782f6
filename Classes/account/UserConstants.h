#pragma once
// Start values of the local player's record and of a seat's record.
namespace Constants {

inline constexpr const char* DEFAULT_USER_NAME = "Joker";
inline constexpr const char* DEFAULT_ICON = "0";

}  // namespace Constants
