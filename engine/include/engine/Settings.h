#pragma once
// The engine's stored settings: typed values by key, kept in one JSON object in
// "settings.json" in a folder (the writable folder unless given one).
//
// Every set is written to disk at once (write a temporary file, sync, rename),
// unless the caller passes flush = false; such a value lives in memory until the
// next flush, which writes everything. A failed write keeps the old file and the
// new value in memory, logs a line and is reported by the setter's result.
//
// A damaged file (truncated, not JSON, not an object) reads as empty, so every
// getter gives its default; a value of the wrong type reads as the default too.
// Neither crashes nor stops later writes, which replace the damaged file.
// Texts are UTF-8; an invalid sequence is written to the file as U+FFFD.
//
// Secrets never go into the plain file: the secure strings live in
// "secure_store.bin", sealed with libsodium's secretbox under a random key in
// "secure_store.key"; both files have mode 0600. Their values never reach a
// log line.
//
// Thread-safe, though the client uses it from the game thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kSecureFileName = "secure_store.bin";
    static constexpr const char* kKeyFileName = "secure_store.key";

    // The process-wide store, reading the writable folder of FileUtils the
    // first time it is used (and again on reload()).
    static Settings* getInstance();

    // A store of its own over `folder` (tests use it to simulate a restart:
    // a fresh instance reading what the previous one wrote). Empty `folder`
    // follows FileUtils' writable folder.
    explicit Settings(std::string folder = {});
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
    int getIntegerForKey(std::string_view key, int defaultValue = 0) const;
    int64_t getInt64ForKey(std::string_view key, int64_t defaultValue = 0) const;
    float getFloatForKey(std::string_view key, float defaultValue = 0.0f) const;
    double getDoubleForKey(std::string_view key, double defaultValue = 0.0) const;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns false only when the flush it asked for failed (the value
    // is kept in memory either way).
    bool setBoolForKey(std::string_view key, bool value, bool flush = true);
    bool setIntegerForKey(std::string_view key, int value, bool flush = true);
    bool setInt64ForKey(std::string_view key, int64_t value, bool flush = true);
    bool setFloatForKey(std::string_view key, float value, bool flush = true);
    bool setDoubleForKey(std::string_view key, double value, bool flush = true);
    bool setStringForKey(std::string_view key, std::string_view value, bool flush = true);

    bool hasKey(std::string_view key) const;
    bool removeKey(std::string_view key, bool flush = true);

    // Writes every value to disk (also those set without a flush).
    bool flush();

    // Drops what is in memory (unflushed values too) and reads the files again,
    // as a restart would.
    void reload();

    // The folder the files live in, ending with '/'.
    std::string folder() const;

    // Secrets, kept out of the plain file. Empty when unset or unreadable.
    bool setSecureString(std::string_view key, std::string_view value);
    std::string getSecureString(std::string_view key) const;
    bool removeSecure(std::string_view key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
