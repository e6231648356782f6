#pragma once
// Typed access to the engine's stored settings. Every set is flushed to
// storage at once unless the caller asks otherwise; secrets go to the secure
// store and never into the plain preference file. Game thread only.
#include <string>
#include <string_view>

class Preferences {
public:
    static Preferences* getInstance();

    bool getBoolForKey(std::string_view key, bool defaultValue) const;
    void setBoolForKey(std::string_view key, bool value);
    int getIntegerForKey(std::string_view key, int defaultValue) const;
    void setIntegerForKey(std::string_view key, int value);
    float getFloatForKey(std::string_view key, float defaultValue) const;
    void setFloatForKey(std::string_view key, float value);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) const;
    void setStringForKey(std::string_view key, std::string_view value, bool flush = true);

    std::string getSecureStringForKey(std::string_view key) const;
    void setSecureStringForKey(std::string_view key, std::string_view value);

private:
    Preferences() = default;
};
