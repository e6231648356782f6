#pragma once
// The only reader and writer of the client's preference keys, and the owner
// of the in-memory sound and vibrate switches. Game thread only.
//
// Every save is flushed at once except saveReferrerString, which the next
// flushing save carries to storage. The password goes only to the secure
// store.
#include <cstdint>
#include <string>
#include <string_view>

class LocalDataManager {
public:
    static LocalDataManager* getInstance();

    virtual ~LocalDataManager() = default;

    // The in-memory switches; the settings screen sets these and saves the
    // matching keys together.
    virtual bool getSoundEnable() const;
    virtual void setSoundEnable(bool enable);
    virtual bool getVibrateEnable() const;
    virtual void setVibrateEnable(bool enable);

    // At start-up: the memory switches from the stored keys.
    void commonDataInit();

    void saveDeviceID(std::string_view id);
    std::string readDeviceID() const;
    void saveConfigVersion(int version);
    int readConfigVersion() const;
    void saveLoginType(int type);
    int readLoginType() const;
    void saveEmail(std::string_view email);
    std::string readEmail() const;
    void savePassword(std::string_view password);
    std::string readPassword() const;
    void saveIsBinded(bool binded);
    bool readIsBinded() const;
    void saveSoundEnable(bool enable);
    bool readSoundEnable() const;
    void saveVibrateEnable(bool enable);
    bool readVibrateEnable() const;
    void savePosterShowTime(int64_t time, int posterId);
    int64_t readPosterShowTime(int posterId) const;
    void saveHaveRated(bool rated);
    bool readHaveRated() const;
    void saveRateShowTime(int64_t time);
    int64_t readRateShowTime() const;
    void saveRegistionID(std::string_view id);
    std::string readRegistionID() const;
    void setSysMsgViewed(int64_t messageId);
    bool isSysMsgViewed(int64_t messageId) const;
    void saveChatBlockedPlayers(std::string_view players, int64_t userId);
    std::string readChatBlockedPlayers(int64_t userId) const;
    void saveReferrerString(std::string_view referrer);
    std::string readReferrerString() const;
    void saveUIChangeInfo(int startTime, int endTime, std::string_view coverUrl,
                          std::string_view lotteryUrl);
    int readUIChangeStartT() const;
    int readUIChangeEndT() const;
    std::string readCoverUrl() const;
    std::string readLotteryBg() const;

    // A composite key: the base followed directly by the decimal id.
    static std::string compositeKey(std::string_view base, int64_t id);

protected:
    LocalDataManager() = default;

private:
    bool soundEnable_ = true;
    bool vibrateEnable_ = true;
};
