/*
 * Checks which stored values outlive a restart, under which keys they are kept, and what reads
 * return when nothing usable is stored. Each test works on a fresh writable folder, and a restart
 * is imitated by reloading the settings from disk and filling the in-memory switches again. Two
 * shared singletons hold the state, so the fixture has to reset both before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "storage/LocalDataManager.h"
#include "storage/StorageConstants.h"
#include "support/TempDir.h"

namespace {

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

class LocalDataManagerTest : public ::testing::Test {
protected:
    // The order matters: the path decides which file reload reads, and commonDataInit takes its
    // switches from the reloaded settings. Any other order could carry over values from the
    // previous test.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::Settings::getInstance()->reload();
        ldm().commonDataInit();
    }
    void TearDown() override { engine::FileUtils::getInstance()->setWritablePath({}); }

    static LocalDataManager& ldm() { return *LocalDataManager::getInstance(); }

    // What a new process would see: only what reached the disk.
    void restart() {
        // Drops values that were set but never flushed. Without this the tests would read them
        // back from memory and prove nothing about the disk.
        engine::Settings::getInstance()->reload();
        ldm().commonDataInit();
    }

    std::string settingsFile() const { return dir_.path() + engine::Settings::kFileName; }

    TempDir dir_;
};

TEST_F(LocalDataManagerTest, FreshInstallReadsTheDefaults) {
    // The get methods return the switches held in memory, the read methods the stored values. Both
    // must default to on in a fresh install.
    EXPECT_TRUE(ldm().getSoundEnable());
    EXPECT_TRUE(ldm().getVibrateEnable());
    EXPECT_TRUE(ldm().readSoundEnable());
    EXPECT_TRUE(ldm().readVibrateEnable());
    EXPECT_EQ(ldm().readLoginType(), 0);
    EXPECT_EQ(ldm().readConfigVersion(), 0);
    EXPECT_EQ(ldm().readEmail(), "");
    EXPECT_EQ(ldm().readPassword(), "");
    EXPECT_EQ(ldm().readDeviceID(), "");
    EXPECT_FALSE(ldm().readIsBinded());
    EXPECT_EQ(ldm().readPosterShowTime(3), 0);
    EXPECT_FALSE(ldm().readHaveRated());
    EXPECT_EQ(ldm().readRateShowTime(), 0);
    EXPECT_EQ(ldm().readRegistionID(), "");
    EXPECT_FALSE(ldm().isSysMsgViewed(12));
    EXPECT_EQ(ldm().readChatBlockedPlayers(77), "");
    EXPECT_EQ(ldm().readReferrerString(), "");
    EXPECT_EQ(ldm().readUIChangeStartT(), 0);
    EXPECT_EQ(ldm().readUIChangeEndT(), 0);
    EXPECT_EQ(ldm().readCoverUrl(), "");
    EXPECT_EQ(ldm().readLotteryBg(), "");
}

TEST_F(LocalDataManagerTest, SwitchesSurviveARestart) {
    // Setting changes only the memory and saving only concerns the store, so a lasting change
    // takes both calls.
    ldm().setVibrateEnable(false);
    ldm().saveVibrateEnable(false);
    ldm().setSoundEnable(true);
    ldm().saveSoundEnable(true);
    ldm().setSoundEnable(false);  // memory only: not what the next start sees

    restart();

    EXPECT_FALSE(ldm().getVibrateEnable());
    EXPECT_TRUE(ldm().getSoundEnable());
}

TEST_F(LocalDataManagerTest, EverySaveButTheReferrerReachesTheDiskAtOnce) {
    ldm().saveDeviceID("dev-1");
    ldm().saveConfigVersion(9);
    ldm().saveLoginType(2);
    ldm().saveEmail("a@b.c");
    ldm().saveIsBinded(true);
    // Milliseconds, too large for 32 bits, so a narrowing anywhere between saving and reading
    // would show.
    ldm().savePosterShowTime(1'700'000'000'123, 4);
    ldm().saveHaveRated(true);
    ldm().saveRateShowTime(1'650'000'000);
    ldm().saveRegistionID("reg");
    ldm().setSysMsgViewed(12);
    ldm().saveChatBlockedPlayers("5,6", 77);
    ldm().saveUIChangeInfo(100, 200, "http://c/cover.jpg", "http://c/lot.jpg");
    // Saved last on purpose: any flushing save after it would carry it to disk and the final check
    // would fail.
    ldm().saveReferrerString("utm_source=x");

    restart();

    EXPECT_EQ(ldm().readDeviceID(), "dev-1");
    EXPECT_EQ(ldm().readConfigVersion(), 9);
    EXPECT_EQ(ldm().readLoginType(), 2);
    EXPECT_EQ(ldm().readEmail(), "a@b.c");
    EXPECT_TRUE(ldm().readIsBinded());
    EXPECT_EQ(ldm().readPosterShowTime(4), 1'700'000'000'123);
    // Each poster has its own entry, so saving a time for 4 leaves 5 at its default.
    EXPECT_EQ(ldm().readPosterShowTime(5), 0);
    EXPECT_TRUE(ldm().readHaveRated());
    EXPECT_EQ(ldm().readRateShowTime(), 1'650'000'000);
    EXPECT_EQ(ldm().readRegistionID(), "reg");
    EXPECT_TRUE(ldm().isSysMsgViewed(12));
    // The id 1 is a prefix of the saved 12. The lookup must match the whole key and not just its
    // beginning; 7 against 77 below tests the same for blocked players.
    EXPECT_FALSE(ldm().isSysMsgViewed(1));
    EXPECT_EQ(ldm().readChatBlockedPlayers(77), "5,6");
    EXPECT_EQ(ldm().readChatBlockedPlayers(7), "");
    EXPECT_EQ(ldm().readUIChangeStartT(), 100);
    EXPECT_EQ(ldm().readUIChangeEndT(), 200);
    EXPECT_EQ(ldm().readCoverUrl(), "http://c/cover.jpg");
    EXPECT_EQ(ldm().readLotteryBg(), "http://c/lot.jpg");
    // Written without a flush, and nothing flushed after it.
    EXPECT_EQ(ldm().readReferrerString(), "");
}

TEST_F(LocalDataManagerTest, TheReferrerTravelsWithTheNextFlushingSave) {
    ldm().saveReferrerString("utm_source=x");
    // Readable at once from memory, while the next line shows that the file doesn't have it yet.
    EXPECT_EQ(ldm().readReferrerString(), "utm_source=x");
    EXPECT_EQ(readBytes(settingsFile()).find("utm_source"), std::string::npos);

    // A flush writes out all pending settings and not only its own value, so an unrelated save is
    // enough to store the referrer.
    ldm().saveLoginType(1);
    restart();

    EXPECT_EQ(ldm().readReferrerString(), "utm_source=x");
}

TEST_F(LocalDataManagerTest, CompositeKeysAreTheBaseFollowedByTheDecimalId) {
    // There is no separator between base and id. The second id is above 4294967295, so it would be
    // cut if it passed through a 32-bit type.
    EXPECT_EQ(LocalDataManager::compositeKey(Constants::SYS_MSG_VIEWED_KEY, 12), "sys_msg_viewed12");
    EXPECT_EQ(LocalDataManager::compositeKey(Constants::CHAT_BLOCK_KEY, 9000000001),
              "chat_block_key9000000001");

    ldm().setSysMsgViewed(12);
    ldm().savePosterShowTime(55, 3);
    const auto plain = nlohmann::json::parse(readBytes(settingsFile()));
    // The fallback false makes a missing key fail the check instead of passing unnoticed.
    EXPECT_EQ(plain.value("sys_msg_viewed12", false), true) << plain;
    // The poster time is kept as decimal text.
    EXPECT_EQ(plain.value("poster_show_time3", ""), "55") << plain;
}

TEST_F(LocalDataManagerTest, ThePasswordIsNeverInAPlainFile) {
    // An unusual string, so that a match in a file can't be a coincidence.
    const std::string password = "Pa55-word-unique-7731";
    ldm().saveEmail("me@example.org");
    ldm().savePassword(password);

    // Searches every regular file below the folder and not just the settings file, so a copy left
    // under another name would be found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readBytes(entry.path().string()).find(password), std::string::npos)
                << entry.path();
        }
    }
    restart();
    // The password has to come back after the restart; otherwise a save that simply dropped it
    // would pass the search above.
    EXPECT_EQ(ldm().readPassword(), password);
    EXPECT_EQ(ldm().readEmail(), "me@example.org");
}

TEST_F(LocalDataManagerTest, ADamagedSettingsFileReadsAsDefaultsAndIsReplacedByTheNextSave) {
    ldm().saveVibrateEnable(false);
    ldm().saveLoginType(3);
    // Cuts the file off in the middle of a word, so it no longer parses. The login type is lost
    // along with the switch, because the settings are read as a whole.
    writeBytes(settingsFile(), "{\"vibrate_enable\": fal");

    restart();
    EXPECT_TRUE(ldm().getVibrateEnable());
    EXPECT_EQ(ldm().readLoginType(), 0);

    // Saving over the damaged file must leave a readable one, which the second restart proves.
    ldm().saveLoginType(2);
    restart();
    EXPECT_EQ(ldm().readLoginType(), 2);
}

TEST_F(LocalDataManagerTest, ADamagedPosterTimeCountsAsNeverShown) {
    // The text starts with digits but isn't a number as a whole. It must not be read as 12; it
    // counts as 0, the same as no entry.
    engine::Settings::getInstance()->setStringForKey("poster_show_time8", "12abc");
    EXPECT_EQ(ldm().readPosterShowTime(8), 0);
}

}  // namespace
