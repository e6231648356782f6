#pragma once
// The one road from the client to the host application. The host is
// registered at start-up; without a host, or when the host lacks a method,
// the call is skipped and a text answer is empty, as on a phone whose host
// build lacks the method.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostPlatform.h"

class HostBridge {
public:
    // nullptr unregisters. Safe to call from any thread.
    static void setHost(std::shared_ptr<HostPlatform> host);
    static std::shared_ptr<HostPlatform> getHost();

    // The host's answer; nullopt when the call was skipped.
    static std::optional<std::string> tryCall(std::string_view cls, std::string_view method,
                                              std::string_view arg = {});
    // The host's answer, or empty text when the call was skipped.
    static std::string call(std::string_view cls, std::string_view method,
                            std::string_view arg = {});
};
