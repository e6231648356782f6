#pragma once
// What the web server announces at every login, kept in the store's settings
// table so it survives a restart and any server on the same database
// announces the same: the latest client version ('latest_version', a decimal
// number) and the update poster's picture ('update_picture', an http(s)
// address, empty for none). A missing value reads as the default; a
// malformed one too, with a warning. Internally synchronised through the
// AccountStore.
#include <cstdint>
#include <string>

#include "devserver/store/AccountStore.h"

namespace devserver {

class ServerSettings {
public:
    static constexpr int32_t kDefaultLatestVersion = 87;

    explicit ServerSettings(AccountStore& store) : store_(store) {}

    int32_t latestVersion() const;
    // Empty: no update poster (the client shows the plain update notice).
    std::string updatePicture() const;
    // False (nothing stored) for a negative version, an address that is not
    // http(s) or holds control characters, or a failed write.
    bool setLatestVersion(int32_t version);
    bool setUpdatePicture(const std::string& url);

    // The checks a stored value must pass.
    static bool usableVersion(const std::string& text, int32_t* out);
    static bool usablePicture(const std::string& url);

private:
    AccountStore& store_;
};

}  // namespace devserver
