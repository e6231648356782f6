/*
 * Reads and writes two announced settings through AccountStore transactions, one row per key in
 * the settings table. The getters and setters share the same picture check, and a stored row is
 * checked again on every read, so a value put in the table by other means cannot reach a client
 * unchecked. A row that is absent or fails its check is answered with the default and left as it
 * is.
 */
#include "devserver/store/ServerSettings.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "STORE";
constexpr const char* kLatestVersion = "latest_version";
constexpr const char* kUpdatePicture = "update_picture";

struct Stored {
    std::string type;  // SQLite's typeof: "text", "integer", "blob", ...
    std::string text;
};

std::optional<Stored> read(AccountStore& store, const char* key) {
    std::optional<Stored> out;
    store.transact([&](AccountStore::Tx& tx) {
        // The type is asked for beside the text because the cast hides it: a blob or a real also
        // comes back as text. A NULL value leaves the text empty.
        const auto rows = tx.rows("SELECT typeof(value), CAST(value AS TEXT) FROM settings WHERE key = ?",
                                  {std::string(key)});
        if (!rows.empty() && rows[0].size() == 2) {
            const std::string* type = std::get_if<std::string>(&rows[0][0]);
            const std::string* text = std::get_if<std::string>(&rows[0][1]);
            out = Stored{type ? *type : std::string(), text ? *text : std::string()};
        }
        return true;
    });
    return out;
}

bool write(AccountStore& store, const char* key, const AccountStore::SqlValue& value) {
    const bool ok = store.transact([&](AccountStore::Tx& tx) {
        return tx.exec("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", {std::string(key), value});
    });
    if (!ok) ENGINE_LOG_ERROR(kTag, "setting %s could not be stored", key);
    return ok;
}

}  // namespace

bool ServerSettings::usableVersion(const std::string& text, int32_t* out) {
    // Ten characters is the length of 2147483647, the largest int32_t, and keeps strtoll far from
    // overflow. "2147483648" passes here and fails the limit below; "-5" fails on its sign. On
    // failure *out is untouched.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int32_t>::max()) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ServerSettings::usablePicture(const std::string& url) {
    if (url.empty()) return true;
    // rfind from position 0 can match only at the start, so this is a case-sensitive prefix test.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

int32_t ServerSettings::latestVersion() const {
    const auto stored = read(store_, kLatestVersion);
    if (!stored) {
        ENGINE_LOG_DEBUG(kTag, "no %s stored: %d", kLatestVersion, kDefaultLatestVersion);
        return kDefaultLatestVersion;
    }
    int32_t version = 0;
    // Either type will do, as the digits decide; a real such as 87.0 is refused by its type.
    if ((stored->type != "integer" && stored->type != "text") || !usableVersion(stored->text, &version)) {
        ENGINE_LOG_WARN(kTag, "stored %s is not a version (%s), announcing %d", kLatestVersion, stored->type.c_str(),
                        kDefaultLatestVersion);
        return kDefaultLatestVersion;
    }
    return version;
}

std::string ServerSettings::updatePicture() const {
    const auto stored = read(store_, kUpdatePicture);
    if (!stored) {
        ENGINE_LOG_DEBUG(kTag, "no %s stored: none", kUpdatePicture);
        return {};
    }
    if (stored->type != "text" || !usablePicture(stored->text)) {
        ENGINE_LOG_WARN(kTag, "stored %s is not an http(s) address (%s), announcing none", kUpdatePicture,
                        stored->type.c_str());
        return {};
    }
    return stored->text;
}

bool ServerSettings::setLatestVersion(int32_t version) {
    if (version < 0) {
        ENGINE_LOG_WARN(kTag, "latest version %d refused", version);
        return false;
    }
    return write(store_, kLatestVersion, int64_t{version});
}

bool ServerSettings::setUpdatePicture(const std::string& url) {
    if (!usablePicture(url)) {
        ENGINE_LOG_WARN(kTag, "update picture refused: not an http(s) address");
        return false;
    }
    return write(store_, kUpdatePicture, url);
}

}  // namespace devserver
