#pragma once
// JSON over HTTP POST to the reference web server's account platform and
// sandbox store. Blocking; the host calls it from its worker thread.
// Nothing sent (passwords, session ids) is logged.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace desktop {

class AccountPlatformClient {
public:
    // Replies larger than this count as failed.
    static constexpr size_t kMaxReplyBytes = 1u << 20;

    explicit AccountPlatformClient(std::string baseUrl);

    // The reply's JSON object, whatever the status; nullopt when the
    // exchange failed or the body is not a JSON object.
    std::optional<nlohmann::json> post(const std::string& path, const nlohmann::json& body) const;

private:
    std::string baseUrl_;
};

}  // namespace desktop
