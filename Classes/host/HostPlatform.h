#pragma once
// What the host application offers the client: static methods of named host
// classes, each taking one argument text and answering one text.
//
// Argument texts: the text of one JSON object for the methods that take keyed
// values, the decimal Unix seconds for the date methods, empty for the rest.
// Answers are texts; numeric answers are decimal texts.
//
// The client calls on the game thread only. A host that does its work
// elsewhere answers through the native callback entry points
// (host/HostCallbacks.h), which may be called from any thread.
#include <optional>
#include <string>
#include <string_view>

// Host class names, as the host registers them.
namespace HostClass {
inline constexpr std::string_view PACKAGE = "com/lanternwick/zrpoker/th/jni/";
inline constexpr std::string_view UTILS = "com/lanternwick/zrpoker/th/jni/Utils";
inline constexpr std::string_view LOGIN_SSO = "com/lanternwick/zrpoker/th/jni/LoginSSO";
inline constexpr std::string_view BUY_UTILS = "com/lanternwick/zrpoker/th/jni/BuyUtils";
inline constexpr std::string_view CHARGE_ID_CONFIG = "com/lanternwick/zrpoker/th/jni/ChargeIdConfig";
inline constexpr std::string_view PHOTO_PICKER = "com/lanternwick/zrpoker/th/jni/PhotoPicker";
}  // namespace HostClass

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // Runs `cls`.`method` with `arg`. nullopt when the host has no such
    // method, in which case the call did nothing.
    virtual std::optional<std::string> invoke(std::string_view cls, std::string_view method,
                                              std::string_view arg) = 0;
};
