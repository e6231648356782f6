/*
 * Stores settings in two files in one folder: plain values as readable JSON, and secure strings as
 * JSON sealed with libsodium under a key kept in a third file. Loading reads everything into
 * memory, and the getters answer from there. A plain setter changes memory and writes the file
 * only if asked to flush, while a secure change reseals and writes the whole set at once. One
 * mutex guards all of it: public methods take the lock, and Impl's methods expect it to be held
 * already.
 */
#include "engine/Settings.h"

#include <sodium.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "SETTINGS";
// Owner-only access, for the plain file as well as for the key and the sealed file.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// Sealed file: magic, version, nonce, then secretbox(MAC + JSON object).
constexpr char kMagic[4] = {'V', 'P', 'S', 'S'};
constexpr unsigned char kVersion = 1;
// 4 magic bytes, 1 version byte and a 24-byte nonce make 29.
constexpr size_t kHeaderSize = sizeof kMagic + 1 + crypto_secretbox_NONCEBYTES;

using Json = nlohmann::json;

// sodium_init returns 0 the first time, 1 if already started and -1 on failure. The static runs it
// once, even with several threads.
bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

void wipe(std::string& s) {
    if (!s.empty()) {
        // sodium_memzero is used since an ordinary overwrite just before clear() may be optimised
        // away, leaving the secret in the buffer.
        sodium_memzero(s.data(), s.size());
    }
    s.clear();
}

std::string dumpJson(const Json& j, int indent) {
    // Invalid UTF-8 in a value must not make a write throw; it is replaced.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

struct Settings::Impl {
    // Empty means the platform's writable path, looked up again at each load.
    std::string explicitFolder;
    mutable std::mutex mutex;
    // Ends in '/' unless empty, so path() can simply join the two parts.
    std::string folder;
    Json values = Json::object();
    // std::less<> allows lookups by string_view without building a string.
    std::map<std::string, std::string, std::less<>> secure;
    std::string key;  // secretbox key once loaded or made; empty before

    std::string path(const char* name) const { return folder + name; }

    void resolveFolder() {
        std::string f = explicitFolder.empty() ? FileUtils::getInstance()->getWritablePath()
                                               : explicitFolder;
        if (!f.empty() && f.back() != '/') {
            f.push_back('/');
        }
        folder = std::move(f);
    }

    // A missing, unparsable or non-object file leaves an empty object, so getters return their
    // defaults. A damaged file stays on disk until the next write replaces it.
    void loadPlain() {
        values = Json::object();
        const std::string file = path(Settings::kFileName);
        auto bytes = FileUtils::getInstance()->readFile(file);
        if (!bytes) {
            return;  // first run
        }
        Json parsed = Json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            ENGINE_LOG_WARN(kTag, "settings file %s is damaged (%zu bytes); using defaults",
                            file.c_str(), bytes->size());
            return;
        }
        values = std::move(parsed);
    }

    bool writePlain() const {
        auto* fu = FileUtils::getInstance();
        if (!fu->createDirectory(folder, kFolderMode)) {
            return false;
        }
        WriteOptions opts;
        opts.mode = kFileMode;
        return fu->writeFileAtomically(path(Settings::kFileName), dumpJson(values, 2), opts);
    }

    // The pointer goes straight into values, so it holds only while the lock is kept and the entry
    // is not changed.
    const Json* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    }

    // Reads the key file; false when it is missing or not a key.
    bool loadKey() {
        // A key already in memory is used without reading the file again; loadSecure wipes it
        // first to force a fresh read.
        if (!key.empty()) {
            return true;
        }
        auto bytes = FileUtils::getInstance()->readFile(path(Settings::kKeyFileName));
        if (!bytes) {
            return false;
        }
        if (bytes->size() != crypto_secretbox_KEYBYTES) {
            ENGINE_LOG_WARN(kTag, "secure key file %s is damaged", path(Settings::kKeyFileName).c_str());
            wipe(*bytes);
            return false;
        }
        key = std::move(*bytes);
        return true;
    }

    // The new key is adopted only after its file is written. Otherwise values could be sealed with
    // a key that is gone at the next start.
    bool makeKey() {
        std::string fresh(crypto_secretbox_KEYBYTES, '\0');
        randombytes_buf(fresh.data(), fresh.size());
        auto* fu = FileUtils::getInstance();
        WriteOptions opts;
        opts.mode = kFileMode;
        if (!fu->createDirectory(folder, kFolderMode) ||
            !fu->writeFileAtomically(path(Settings::kKeyFileName), fresh, opts)) {
            wipe(fresh);
            return false;
        }
        key = std::move(fresh);
        return true;
    }

    // Starts from nothing and fills secure only if every step succeeds. A failure leaves the set
    // empty and the sealed file as it is, until the next writeSecure replaces it.
    void loadSecure() {
        secure.clear();
        wipe(key);
        const std::string file = path(Settings::kSecureFileName);
        auto sealed = FileUtils::getInstance()->readFile(file);
        if (!sealed) {
            return;
        }
        if (!sodiumReady()) {
            ENGINE_LOG_ERROR(kTag, "libsodium failed to start; secure values unavailable");
            return;
        }
        // The size test must come first: it covers the header reads that follow and keeps boxLen -
        // crypto_secretbox_MACBYTES below from wrapping. The smallest accepted file has 29 + 16 =
        // 45 bytes.
        if (sealed->size() < kHeaderSize + crypto_secretbox_MACBYTES ||
            std::memcmp(sealed->data(), kMagic, sizeof kMagic) != 0 ||
            static_cast<unsigned char>((*sealed)[sizeof kMagic]) != kVersion) {
            ENGINE_LOG_WARN(kTag, "secure file %s is damaged; secure values reset", file.c_str());
            return;
        }
        if (!loadKey()) {
            ENGINE_LOG_WARN(kTag, "secure file %s has no usable key; secure values reset", file.c_str());
            return;
        }
        const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data() + sizeof kMagic + 1);
        const auto* box = reinterpret_cast<const unsigned char*>(sealed->data() + kHeaderSize);
        const size_t boxLen = sealed->size() - kHeaderSize;
        std::string plain(boxLen - crypto_secretbox_MACBYTES, '\0');
        // Fails when the MAC does not match, which means another key or changed bytes; plain is
        // not used then.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxLen, nonce,
                                       reinterpret_cast<const unsigned char*>(key.data())) != 0) {
            ENGINE_LOG_WARN(kTag, "secure file %s does not open with its key; secure values reset",
                            file.c_str());
            return;
        }
        Json parsed = Json::parse(plain, nullptr, false);
        // Decrypted text is wiped as soon as it is parsed. The parsed strings are wiped one by one
        // below, after each has been copied.
        wipe(plain);
        if (parsed.is_discarded() || !parsed.is_object()) {
            ENGINE_LOG_WARN(kTag, "secure file %s holds no values; secure values reset", file.c_str());
            return;
        }
        for (auto& [k, v] : parsed.items()) {
            if (v.is_string()) {
                secure.emplace(k, v.get<std::string>());
                wipe(v.get_ref<std::string&>());
            }
        }
    }

    // Seals the whole map again for each change, as the file has no separately writable entries.
    bool writeSecure() {
        if (!sodiumReady()) {
            ENGINE_LOG_ERROR(kTag, "libsodium failed to start; secure value not stored");
            return false;
        }
        // A key file of the wrong size counts as missing here, so makeKey writes a new one over
        // it.
        if (!loadKey() && !makeKey()) {
            ENGINE_LOG_WARN(kTag, "no secure key; secure value not stored");
            return false;
        }
        Json obj = Json::object();
        for (const auto& [k, v] : secure) {
            obj[k] = v;
        }
        std::string plain = dumpJson(obj, -1);
        // The JSON object holds its own copies of the values, so these are wiped as well as plain.
        for (auto& [k, v] : obj.items()) {
            wipe(v.get_ref<std::string&>());
        }
        // Header, MAC and text in one buffer: 100 bytes of JSON give 29 + 16 + 100 = 145.
        std::string sealed(kHeaderSize + crypto_secretbox_MACBYTES + plain.size(), '\0');
        std::memcpy(sealed.data(), kMagic, sizeof kMagic);
        sealed[sizeof kMagic] = static_cast<char>(kVersion);
        auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + sizeof kMagic + 1);
        // Each write needs a new nonce, because secretbox must not use one nonce twice with the
        // same key.
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data() + kHeaderSize),
                              reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                              reinterpret_cast<const unsigned char*>(key.data()));
        wipe(plain);
        WriteOptions opts;
        opts.mode = kFileMode;
        return FileUtils::getInstance()->writeFileAtomically(path(Settings::kSecureFileName), sealed, opts);
    }

    // The folder has to be resolved first, as both loaders build their paths from it.
    void load() {
        resolveFolder();
        loadPlain();
        loadSecure();
    }

    // The new value stays in memory even if the write fails. Without a flush the result is true,
    // although nothing has reached the disk.
    bool set(std::string_view key, Json value, bool flushNow) {
        values[std::string(key)] = std::move(value);
        return flushNow ? writePlain() : true;
    }
};

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

Settings::Settings(std::string folder) : impl_(std::make_unique<Impl>()) {
    impl_->explicitFolder = std::move(folder);
    impl_->load();
}

// Overwrites the secrets before their memory is given back.
Settings::~Settings() {
    for (auto& [k, v] : impl_->secure) {
        wipe(v);
    }
    wipe(impl_->key);
}

// A value of another type counts as missing: a stored 1 is not read as true.
bool Settings::getBoolForKey(std::string_view key, bool defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const Json* v = impl_->find(key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : defaultValue;
}

int Settings::getIntegerForKey(std::string_view key, int defaultValue) const {
    // getInt64ForKey takes the lock, so this method must not; std::mutex cannot be locked twice by
    // one thread.
    const int64_t wide = getInt64ForKey(key, defaultValue);
    // A stored 3000000000 gives the default instead of wrapping to a negative int.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(wide);
}

int64_t Settings::getInt64ForKey(std::string_view key, int64_t defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const Json* v = impl_->find(key);
    if (v == nullptr) {
        return defaultValue;
    }
    // The parser keeps non-negative integers as unsigned, so this is the usual path after a load.
    // Values above the int64_t range give the default.
    if (v->is_number_unsigned()) {
        const auto u = v->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? defaultValue
                                                                              : static_cast<int64_t>(u);
    }
    // A floating-point number such as 3.0 is not an integer to the library and gives the default.
    return v->is_number_integer() ? v->get<int64_t>() : defaultValue;
}

float Settings::getFloatForKey(std::string_view key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double Settings::getDoubleForKey(std::string_view key, double defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const Json* v = impl_->find(key);
    // is_number accepts integers too, so a stored 5 reads as 5.0.
    return v != nullptr && v->is_number() ? v->get<double>() : defaultValue;
}

std::string Settings::getStringForKey(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const Json* v = impl_->find(key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

bool Settings::setBoolForKey(std::string_view key, bool value, bool flush) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, value, flush);
}

bool Settings::setIntegerForKey(std::string_view key, int value, bool flush) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, value, flush);
}

bool Settings::setInt64ForKey(std::string_view key, int64_t value, bool flush) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, value, flush);
}

bool Settings::setFloatForKey(std::string_view key, float value, bool flush) {
    // Every float fits exactly in a double, so nothing is lost here. The lock is left to
    // setDoubleForKey.
    return setDoubleForKey(key, static_cast<double>(value), flush);
}

bool Settings::setDoubleForKey(std::string_view key, double value, bool flush) {
    std::lock_guard lock(impl_->mutex);
    // JSON has no NaN or infinity; they would be written as null.
    return impl_->set(key, std::isfinite(value) ? Json(value) : Json(0.0), flush);
}

bool Settings::setStringForKey(std::string_view key, std::string_view value, bool flush) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, std::string(value), flush);
}

// Can be true while a getter still returns its default, if the value has another type.
bool Settings::hasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->find(key) != nullptr;
}

// Removing an absent key is no error; the result speaks only for the write, and is true without a
// flush.
bool Settings::removeKey(std::string_view key, bool flush) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it != impl_->values.end()) {
        impl_->values.erase(it);
    }
    return flush ? impl_->writePlain() : true;
}

bool Settings::flush() {
    std::lock_guard lock(impl_->mutex);
    return impl_->writePlain();
}

// Unflushed changes in memory are replaced by what the files hold.
void Settings::reload() {
    std::lock_guard lock(impl_->mutex);
    impl_->load();
}

std::string Settings::folder() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->folder;
}

// On false the value is still kept in memory for this run, but the file was not updated.
bool Settings::setSecureString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->secure.find(key);
    if (it == impl_->secure.end()) {
        impl_->secure.emplace(std::string(key), std::string(value));
    } else {
        // Wiped before assigning, since a shorter value would leave the tail of the old one in the
        // buffer.
        wipe(it->second);
        it->second.assign(value);
    }
    return impl_->writeSecure();
}

// A missing key and a stored empty string give the same result.
std::string Settings::getSecureString(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->secure.find(key);
    return it == impl_->secure.end() ? std::string() : it->second;
}

bool Settings::removeSecure(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->secure.find(key);
    if (it == impl_->secure.end()) {
        // Nothing changed, so the file is not sealed again.
        return true;
    }
    wipe(it->second);
    impl_->secure.erase(it);
    return impl_->writeSecure();
}

}  // namespace engine
