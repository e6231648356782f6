/*
 * Forwards every typed get and set to the engine's Settings singleton. It holds no values of its
 * own, so there is no cache here to keep in step with the store.
 */
#include "storage/Preferences.h"

#include "engine/Settings.h"

namespace {

// Looked up on each call, so no pointer to the store is kept between calls.
engine::Settings& store() { return *engine::Settings::getInstance(); }

}  // namespace

// A failed flush keeps the value in memory and is logged by the store; the
// next successful flush writes it, so the setters have nothing to report.

Preferences* Preferences::getInstance() {
    static Preferences prefs;
    return &prefs;
}

// The caller supplies the default, so two places reading the same key should agree on it.
bool Preferences::getBoolForKey(std::string_view key, bool defaultValue) const {
    return store().getBoolForKey(key, defaultValue);
}

void Preferences::setBoolForKey(std::string_view key, bool value) { store().setBoolForKey(key, value); }

int Preferences::getIntegerForKey(std::string_view key, int defaultValue) const {
    return store().getIntegerForKey(key, defaultValue);
}

void Preferences::setIntegerForKey(std::string_view key, int value) {
    store().setIntegerForKey(key, value);
}

float Preferences::getFloatForKey(std::string_view key, float defaultValue) const {
    return store().getFloatForKey(key, defaultValue);
}

void Preferences::setFloatForKey(std::string_view key, float value) {
    store().setFloatForKey(key, value);
}

std::string Preferences::getStringForKey(std::string_view key, std::string_view defaultValue) const {
    return store().getStringForKey(key, defaultValue);
}

// The one setter with a choice about flushing; passing false suits a value that can wait for a
// later flush.
void Preferences::setStringForKey(std::string_view key, std::string_view value, bool flush) {
    store().setStringForKey(key, value, flush);
}

// Takes no default, unlike the plain getters, so the store alone decides what an absent key
// yields.
std::string Preferences::getSecureStringForKey(std::string_view key) const {
    return store().getSecureString(key);
}

void Preferences::setSecureStringForKey(std::string_view key, std::string_view value) {
    store().setSecureString(key, value);
}
