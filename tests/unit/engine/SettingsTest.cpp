/*
 * Checks that settings persist, fall back to defaults and survive damaged files or failed writes.
 * Tests write through one Settings object and read through a newly built one, which knows only
 * what reached the disk and so stands for a restart. Plain values share one JSON file, while
 * secure strings use a sealed file and a key file of their own. The fixture steers all of this
 * through the FileUtils singleton, whose writable path must point at the test's folder before a
 * Settings is built.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

using engine::FileUtils;
using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setWritablePath(dir.path()); }
    // The hook sits in a singleton, so one left in place would make writes fail in later tests.
    void TearDown() override { FileUtils::getInstance()->setFaultHook(nullptr); }

    std::string plainFile() const { return dir / Settings::kFileName; }
    void putFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the caller opens it. Binary mode keeps them unchanged.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string readAll(const std::string& path) const {
        // A file that cannot be read gives the same empty string as an empty file.
        return FileUtils::getInstance()->readFile(path).value_or("");
    }

    testsupport::TempDir dir;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    {
        // The inner scope destroys this object before the next one loads the file.
        Settings s;
        EXPECT_EQ(s.folder(), dir.path());
        s.setBoolForKey("sound_enable", false);
        s.setIntegerForKey("login_type", 2);
        // Too large for 32 bits, so a store that narrowed it to int would lose the value.
        s.setInt64ForKey("poster_show_time7", 1'700'000'000'123);
        s.setFloatForKey("volume", 0.3f);
        s.setDoubleForKey("ratio", 2.5);
        s.setStringForKey("saved_email", "คน@example.com");
        s.setStringForKey("empty", "");
    }
    Settings restarted;
    EXPECT_FALSE(restarted.getBoolForKey("sound_enable", true));
    EXPECT_EQ(restarted.getIntegerForKey("login_type"), 2);
    EXPECT_EQ(restarted.getInt64ForKey("poster_show_time7"), 1'700'000'000'123);
    // Compared exactly: 0.3 has no exact binary form, so the text in the file must carry enough
    // digits to give back the same float.
    EXPECT_EQ(restarted.getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(restarted.getDoubleForKey("ratio"), 2.5);
    EXPECT_EQ(restarted.getStringForKey("saved_email"), "คน@example.com");
    // A stored empty string counts as set, so the default "dflt" must not replace it.
    EXPECT_TRUE(restarted.hasKey("empty"));
    EXPECT_EQ(restarted.getStringForKey("empty", "dflt"), "");
    // Unset keys give the caller's default.
    EXPECT_TRUE(restarted.getBoolForKey("vibrate_enable", true));
    EXPECT_EQ(restarted.getIntegerForKey("config_version", 7), 7);
    EXPECT_EQ(restarted.getStringForKey("deviceID", "none"), "none");

    // The singleton reads the same folder.
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("login_type"), 2);
}

TEST_F(SettingsTest, AValueSetWithoutFlushReachesDiskOnlyWithTheNextFlush) {
    Settings s;
    s.setStringForKey("referrer_string", "utm_source=x", /*flush=*/false);
    EXPECT_EQ(s.getStringForKey("referrer_string"), "utm_source=x");
    // The temporary object loads from disk, where the key does not exist yet, although s already
    // returns it from memory.
    EXPECT_EQ(Settings().getStringForKey("referrer_string", "unset"), "unset");

    s.setBoolForKey("have_rate", true);  // flushes everything
    EXPECT_EQ(Settings().getStringForKey("referrer_string"), "utm_source=x");

    // reload() drops what was never flushed, as a restart does.
    s.setStringForKey("referrer_string", "lost", false);
    s.reload();
    EXPECT_EQ(s.getStringForKey("referrer_string"), "utm_source=x");
}

TEST_F(SettingsTest, DamagedFileReadsAsDefaultsWithALogLine) {
    std::string good;
    {
        Settings s;
        s.setIntegerForKey("config_version", 12);
        s.setStringForKey("saved_email", "a@b.c");
        good = readAll(plainFile());
    }
    // The garbage string passes its length, 11, because a plain C string would end at the leading
    // zero byte.
    const std::string damaged[] = {
        good.substr(0, good.size() / 2),       // truncated
        std::string("\x00\xff\xfe garbage", 11),  // not JSON
        "[1, 2, 3]",                            // JSON but not an object
        "",                                     // empty file
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        putFile(Settings::kFileName, bytes);
        // Capturing starts before the Settings is built, so a message logged during loading is
        // caught too.
        engine::LogCapture log;
        Settings s;
        EXPECT_EQ(s.getIntegerForKey("config_version", -1), -1);
        EXPECT_EQ(s.getStringForKey("saved_email"), "");
        EXPECT_TRUE(log.contains("damaged")) << log.text();

        // The next write replaces the damaged file.
        ASSERT_TRUE(s.setIntegerForKey("config_version", 13));
        EXPECT_EQ(Settings().getIntegerForKey("config_version"), 13);
    }
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeReadAsTheDefault) {
    putFile(Settings::kFileName,
            R"({"b":"true","i":"12","f":true,"s":5,"big":4294967296,"huge":18446744073709551615,"frac":1.5})");
    Settings s;
    EXPECT_TRUE(s.getBoolForKey("b", true));
    // The text "12" is not parsed into a number; the stored JSON type has to match.
    EXPECT_EQ(s.getIntegerForKey("i", -1), -1);
    EXPECT_EQ(s.getFloatForKey("f", -1.0f), -1.0f);
    EXPECT_EQ(s.getStringForKey("s", "d"), "d");
    // 4294967296 is 2^32, and a plain cast to a 32-bit int would turn it into 0. The int64 getter
    // below returns it whole.
    EXPECT_EQ(s.getIntegerForKey("big", -1), -1);  // does not fit an int
    EXPECT_EQ(s.getInt64ForKey("big"), 4294967296);
    EXPECT_EQ(s.getInt64ForKey("huge", -1), -1);  // does not fit an int64
    // 1.5 is not cut down to 1; a fraction counts as the wrong type for an integer.
    EXPECT_EQ(s.getIntegerForKey("frac", -1), -1);
    EXPECT_EQ(s.getDoubleForKey("frac"), 1.5);
    EXPECT_EQ(s.getDoubleForKey("big"), 4294967296.0);  // an integer is a number
}

TEST_F(SettingsTest, FailedFlushKeepsTheOldFileAndReportsFailure) {
    Settings s;
    ASSERT_TRUE(s.setIntegerForKey("login_type", 1));
    const std::string before = readAll(plainFile());

    // Returning true makes that step fail; here just the write step does.
    FileUtils::getInstance()->setFaultHook(
        [](engine::WriteStep step, const std::string&) { return step == engine::WriteStep::Write; });
    engine::LogCapture log;
    EXPECT_FALSE(s.setIntegerForKey("login_type", 3));
    EXPECT_EQ(s.getIntegerForKey("login_type"), 3);  // kept in memory
    EXPECT_TRUE(log.contains("failed at write"));
    FileUtils::getInstance()->setFaultHook(nullptr);

    EXPECT_EQ(readAll(plainFile()), before);
    EXPECT_EQ(Settings().getIntegerForKey("login_type"), 1);
    // The settings file must be the only entry, so the failed attempt may not leave a partial or
    // temporary file behind.
    EXPECT_EQ(*FileUtils::getInstance()->listFiles(dir.path()), std::vector<std::string>{Settings::kFileName});

    // Once writes work again the value reaches the disk.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(Settings().getIntegerForKey("login_type"), 3);
}

TEST_F(SettingsTest, RemovedKeyIsGoneAfterARestart) {
    Settings s;
    s.setStringForKey("cover_url", "http://x/y.png");
    s.removeKey("cover_url");
    EXPECT_FALSE(s.hasKey("cover_url"));
    // A new object no longer sees the key though flush() was not called, so removeKey() writes the
    // change itself.
    EXPECT_FALSE(Settings().hasKey("cover_url"));
}

TEST_F(SettingsTest, SecretStaysOutOfEveryPlainFileAndLogAndSurvivesARestart) {
    const std::string secret = "hunter2-รหัสลับ-Q9";
    // Lives until the end of the test, so it covers the writes, the plain flush and the check of
    // the log below.
    engine::LogCapture log;
    {
        Settings s;
        s.setStringForKey("saved_email", "me@example.com");
        ASSERT_TRUE(s.setSecureString("saved_password", secret));
        EXPECT_EQ(s.getSecureString("saved_password"), secret);
        // Secure strings are kept apart from the plain keys, so the plain lookup must not know the
        // name.
        EXPECT_FALSE(s.hasKey("saved_password"));
        s.flush();
    }
    // Walks the sealed file and the key file as well, so the secret may not appear there as
    // readable bytes either.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readAll(entry.path().string()).find(secret), std::string::npos) << entry.path();
        }
    }
    EXPECT_EQ(log.text().find(secret), std::string::npos);

    for (const char* name : {Settings::kSecureFileName, Settings::kKeyFileName}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0) << name;
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }

    Settings restarted;
    EXPECT_EQ(restarted.getSecureString("saved_password"), secret);
    EXPECT_EQ(restarted.getSecureString("other"), "");
    ASSERT_TRUE(restarted.removeSecure("saved_password"));
    EXPECT_EQ(Settings().getSecureString("saved_password"), "");
}

TEST_F(SettingsTest, DamagedSecureFilesReadAsEmptyAndCanBeWrittenAgain) {
    {
        Settings s;
        ASSERT_TRUE(s.setSecureString("saved_password", "pw-one"));
    }
    // Each case starts from these intact copies, because the previous one ends by storing "pw-two"
    // over both files' contents.
    const std::string sealed = readAll(dir / Settings::kSecureFileName);
    const std::string key = readAll(dir / Settings::kKeyFileName);

    std::string flipped = sealed;
    // Flipping the lowest bit of the last byte keeps the length, so the change can be noticed from
    // the content alone.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x01);
    struct Case {
        const char* what;
        std::string sealedBytes;
        std::string keyBytes;
    };
    // The "other key" case has the right length but different bytes, which a length check alone
    // would accept.
    const Case cases[] = {
        {"tampered", flipped, key},
        {"truncated", sealed.substr(0, 10), key},
        {"short key", sealed, key.substr(0, 5)},
        {"other key", sealed, std::string(key.size(), 'k')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putFile(Settings::kSecureFileName, c.sealedBytes);
        putFile(Settings::kKeyFileName, c.keyBytes);
        engine::LogCapture log;
        Settings s;
        EXPECT_EQ(s.getSecureString("saved_password"), "");
        EXPECT_TRUE(log.contains("secure")) << log.text();
        // The message about the damage must not quote the stored password.
        EXPECT_EQ(log.text().find("pw-one"), std::string::npos);

        // Writing has to recover from a damaged key file too, and a new object must be able to
        // open the result.
        ASSERT_TRUE(s.setSecureString("saved_password", "pw-two"));
        EXPECT_EQ(Settings().getSecureString("saved_password"), "pw-two");
    }
}

}  // namespace
