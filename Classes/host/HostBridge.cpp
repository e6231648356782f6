/*
 * Holds the one registered host in a mutex-guarded slot and forwards text calls to it by class and
 * method name. Registration and lookup take the lock, while tryCall works on its own copy of the
 * pointer and call turns a skipped call into empty text.
 */
#include "host/HostBridge.h"

#include <mutex>

#include "engine/Log.h"

namespace {

constexpr const char* kTag = "HOST";

std::mutex& hostMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<HostPlatform>& hostSlot() {
    static std::shared_ptr<HostPlatform> host;
    return host;
}

}  // namespace

void HostBridge::setHost(std::shared_ptr<HostPlatform> host) {
    std::lock_guard<std::mutex> lock(hostMutex());
    hostSlot() = std::move(host);
}

std::shared_ptr<HostPlatform> HostBridge::getHost() {
    std::lock_guard<std::mutex> lock(hostMutex());
    return hostSlot();
}

std::optional<std::string> HostBridge::tryCall(std::string_view cls, std::string_view method,
                                               std::string_view arg) {
    // Called without the lock held: a host may answer at once through a
    // callback entry point, which must not wait on the bridge.
    const std::shared_ptr<HostPlatform> host = getHost();
    if (!host) {
        ENGINE_LOG_DEBUG(kTag, "no host for %.*s.%.*s", static_cast<int>(cls.size()), cls.data(),
                         static_cast<int>(method.size()), method.data());
        return std::nullopt;
    }
    // The local shared_ptr keeps this host alive until invoke returns, even if setHost replaces it
    // meanwhile.
    std::optional<std::string> answer = host->invoke(cls, method, arg);
    // Only nullopt means a missing method; an empty string is a real answer and passes through.
    if (!answer) {
        ENGINE_LOG_WARN(kTag, "host has no method %.*s.%.*s", static_cast<int>(cls.size()),
                        cls.data(), static_cast<int>(method.size()), method.data());
    }
    return answer;
}

std::string HostBridge::call(std::string_view cls, std::string_view method, std::string_view arg) {
    return tryCall(cls, method, arg).value_or(std::string());
}
