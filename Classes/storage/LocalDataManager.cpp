/*
 * Maps each stored setting to its preference key, so that callers deal in typed save and read
 * calls, and passes the values on to the Preferences singleton. Sound and vibration exist twice:
 * as switches in memory and as stored keys. The plain setters touch only memory and the save calls
 * only the store, so a lasting change needs both. commonDataInit has to run before the switches
 * reflect what was stored.
 */
#include "storage/LocalDataManager.h"

#include <charconv>

#include "storage/Preferences.h"
#include "storage/StorageConstants.h"

namespace {

Preferences& prefs() { return *Preferences::getInstance(); }

}  // namespace

// The instance is built on the first call and lives until the program ends; callers get a pointer
// they must not delete.
LocalDataManager* LocalDataManager::getInstance() {
    static LocalDataManager manager;
    return &manager;
}

bool LocalDataManager::getSoundEnable() const { return soundEnable_; }
// Changes the switch for this run only; without saveSoundEnable the next commonDataInit brings the
// stored value back.
void LocalDataManager::setSoundEnable(bool enable) { soundEnable_ = enable; }
bool LocalDataManager::getVibrateEnable() const { return vibrateEnable_; }
void LocalDataManager::setVibrateEnable(bool enable) { vibrateEnable_ = enable; }

// Overwrites both switches, so a change set but not saved is lost if this runs again. With nothing
// stored, both become true.
void LocalDataManager::commonDataInit() {
    soundEnable_ = readSoundEnable();
    vibrateEnable_ = readVibrateEnable();
}

// There is no separator: poster_show_time with id 12 gives poster_show_time12. A base should
// therefore not end in a digit, or two pairs could meet in one key, as a1 with 2 and a with 12
// would. Changing the form would cut off the entries already stored.
std::string LocalDataManager::compositeKey(std::string_view base, int64_t id) {
    std::string key(base);
    key += std::to_string(id);
    return key;
}

void LocalDataManager::saveDeviceID(std::string_view id) {
    prefs().setStringForKey(Constants::DEVICE_ID_KEY, id);
}

std::string LocalDataManager::readDeviceID() const {
    return prefs().getStringForKey(Constants::DEVICE_ID_KEY, "");
}

void LocalDataManager::saveConfigVersion(int version) {
    prefs().setIntegerForKey(Constants::CONFIG_VERSION_KEY, version);
}

// An absent key reads as 0, so a caller can't tell it from a saved version 0.
int LocalDataManager::readConfigVersion() const {
    return prefs().getIntegerForKey(Constants::CONFIG_VERSION_KEY, 0);
}

void LocalDataManager::saveLoginType(int type) {
    prefs().setIntegerForKey(Constants::LOGIN_TPYE_KEY, type);
}

int LocalDataManager::readLoginType() const {
    return prefs().getIntegerForKey(Constants::LOGIN_TPYE_KEY, 0);
}

void LocalDataManager::saveEmail(std::string_view email) {
    prefs().setStringForKey(Constants::SAVED_EMAIL_KEY, email);
}

std::string LocalDataManager::readEmail() const {
    return prefs().getStringForKey(Constants::SAVED_EMAIL_KEY, "");
}

// Goes through the secure setter, so the value has to be read back with readPassword and not with
// the plain string getter.
void LocalDataManager::savePassword(std::string_view password) {
    prefs().setSecureStringForKey(Constants::SAVED_PASSWORD_KEY, password);
}

std::string LocalDataManager::readPassword() const {
    return prefs().getSecureStringForKey(Constants::SAVED_PASSWORD_KEY);
}

void LocalDataManager::saveIsBinded(bool binded) {
    prefs().setBoolForKey(Constants::ACCOUNT_BINDED, binded);
}

bool LocalDataManager::readIsBinded() const {
    return prefs().getBoolForKey(Constants::ACCOUNT_BINDED, false);
}

void LocalDataManager::saveSoundEnable(bool enable) {
    prefs().setBoolForKey(Constants::SOUND_ENABLE_KEY, enable);
}

// The default of true matches the initial value of soundEnable_; keep the two equal, or the switch
// would change at commonDataInit with nothing stored.
bool LocalDataManager::readSoundEnable() const {
    return prefs().getBoolForKey(Constants::SOUND_ENABLE_KEY, true);
}

void LocalDataManager::saveVibrateEnable(bool enable) {
    prefs().setBoolForKey(Constants::VIBRATE_ENABLE_KEY, enable);
}

bool LocalDataManager::readVibrateEnable() const {
    return prefs().getBoolForKey(Constants::VIBRATE_ENABLE_KEY, true);
}

// The time is stored as decimal text because the integer setter takes only an int. The time comes
// first and the poster id second; both are integers, so the compiler would accept them swapped.
void LocalDataManager::savePosterShowTime(int64_t time, int posterId) {
    prefs().setStringForKey(compositeKey(Constants::POSTER_SHOW_TIME_KEY, posterId),
                            std::to_string(time));
}

// The whole text has to be a number that fits 64 bits. For 12x the parse yields 12 but stops
// before the x, so ptr differs from end and the result is 0. Empty text and an overflowing number
// set ec and give 0 as well.
int64_t LocalDataManager::readPosterShowTime(int posterId) const {
    const std::string text =
        prefs().getStringForKey(compositeKey(Constants::POSTER_SHOW_TIME_KEY, posterId), "0");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A damaged value counts as never shown.
    if (ec != std::errc() || ptr != end) {
        return 0;
    }
    return value;
}

void LocalDataManager::saveHaveRated(bool rated) {
    prefs().setBoolForKey(Constants::HAVE_RATE_KEY, rated);
}

bool LocalDataManager::readHaveRated() const {
    return prefs().getBoolForKey(Constants::HAVE_RATE_KEY, false);
}

// In 64 bits as a decimal text, like the poster times: seconds past 2038
// must not wrap.
void LocalDataManager::saveRateShowTime(int64_t time) {
    prefs().setStringForKey(Constants::RATE_SHOW_TIME_KEY, std::to_string(time));
}

// Follows the same strict parse as readPosterShowTime; an absent key supplies the text 0 and so
// takes the normal path to 0.
int64_t LocalDataManager::readRateShowTime() const {
    const std::string text = prefs().getStringForKey(Constants::RATE_SHOW_TIME_KEY, "0");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A damaged value counts as never shown.
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

void LocalDataManager::saveRegistionID(std::string_view id) {
    prefs().setStringForKey(Constants::REGISTION_ID_KEY, id);
}

std::string LocalDataManager::readRegistionID() const {
    return prefs().getStringForKey(Constants::REGISTION_ID_KEY, "");
}

// Each message id gets a key of its own, and only true is ever written, so a message without a key
// is one not yet viewed.
void LocalDataManager::setSysMsgViewed(int64_t messageId) {
    prefs().setBoolForKey(compositeKey(Constants::SYS_MSG_VIEWED_KEY, messageId), true);
}

bool LocalDataManager::isSysMsgViewed(int64_t messageId) const {
    return prefs().getBoolForKey(compositeKey(Constants::SYS_MSG_VIEWED_KEY, messageId), false);
}

// The list is kept as one text per user id and is not parsed here, so its format is up to the
// callers. Saving replaces the former list as a whole.
void LocalDataManager::saveChatBlockedPlayers(std::string_view players, int64_t userId) {
    prefs().setStringForKey(compositeKey(Constants::CHAT_BLOCK_KEY, userId), players);
}

std::string LocalDataManager::readChatBlockedPlayers(int64_t userId) const {
    return prefs().getStringForKey(compositeKey(Constants::CHAT_BLOCK_KEY, userId), "");
}

void LocalDataManager::saveReferrerString(std::string_view referrer) {
    prefs().setStringForKey(Constants::REFERRER_STRING_KEY, referrer, /*flush=*/false);
}

std::string LocalDataManager::readReferrerString() const {
    return prefs().getStringForKey(Constants::REFERRER_STRING_KEY, "");
}

// Saves four independent keys, the times before the addresses. Nothing here checks that startTime
// precedes endTime, and each reader below fetches just one of the four, so combining them is left
// to the caller.
void LocalDataManager::saveUIChangeInfo(int startTime, int endTime, std::string_view coverUrl,
                                        std::string_view lotteryUrl) {
    prefs().setIntegerForKey(Constants::UI_CHANGE_STARTTIME_KEY, startTime);
    prefs().setIntegerForKey(Constants::UI_CHANGE_ENDTIME_KEY, endTime);
    prefs().setStringForKey(Constants::COVERBG_URL_KEY, coverUrl);
    prefs().setStringForKey(Constants::LOTTERYBG_URL_KEY, lotteryUrl);
}

int LocalDataManager::readUIChangeStartT() const {
    return prefs().getIntegerForKey(Constants::UI_CHANGE_STARTTIME_KEY, 0);
}

int LocalDataManager::readUIChangeEndT() const {
    return prefs().getIntegerForKey(Constants::UI_CHANGE_ENDTIME_KEY, 0);
}

std::string LocalDataManager::readCoverUrl() const {
    return prefs().getStringForKey(Constants::COVERBG_URL_KEY, "");
}

std::string LocalDataManager::readLotteryBg() const {
    return prefs().getStringForKey(Constants::LOTTERYBG_URL_KEY, "");
}
