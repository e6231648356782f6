/*
 * Checks the stored file format, a four-byte length followed by JSON text and a zero byte, from
 * pure encoding up to files on disk. Decoding yields no value for anything malformed, and writing
 * goes through a temporary file so that a failed step leaves the old contents alone. The
 * configuration tests build on both: they place good and damaged bytes under the local and the
 * temporary name and check which one a read returns.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/ConfigFile.h"
#include "storage/LengthPrefixedFile.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

// Puts n in front of the text, lowest byte first, so 6 becomes 06 00 00 00. It doesn't compare n
// with the text's size, which lets the tests build files with a wrong length.
std::string withLength(uint32_t n, const std::string& text) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((n >> shift) & 0xFF));
    }
    return bytes + text;
}

TEST(LengthPrefixedFileFormat, IsALittleEndianLengthThenCompactTextAndAZeroByte) {
    const json value = json::array({json{{"msg_from", 7}, {"msg_content", "hi there"}}});
    const std::string bytes = LengthPrefixedFile::encode(value);
    // The keys come out in alphabetical order, whatever order they were added in, because the JSON
    // library keeps objects sorted by key.
    const std::string text = R"([{"msg_content":"hi there","msg_from":7}])";
    // The stored length includes the closing zero byte, hence size + 1.
    EXPECT_EQ(bytes, withLength(static_cast<uint32_t>(text.size() + 1), text + '\0'));
    EXPECT_EQ(LengthPrefixedFile::decode(bytes, "t"), value);
}

TEST(LengthPrefixedFileFormat, AcceptsOnlyWellFormedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<json> expected;
    };
    // Five characters and the zero byte make 6, the one right length for this text. With 7 the
    // data ends too early; with 5 the last counted byte is the bracket instead of a zero. In the
    // final case the length 7 spans both pieces, yet the text stops at the first zero and gives
    // [1].
    const std::string text = std::string("[1,2]") + '\0';
    const Case cases[] = {
        {"empty file", "", std::nullopt},
        {"short length word", std::string("\x06\x00", 2), std::nullopt},
        {"zero length", withLength(0, text), std::nullopt},
        {"length past the end", withLength(7, text), std::nullopt},
        {"huge length", withLength(0xFFFFFFFFu, text), std::nullopt},
        {"no zero at n-1", withLength(5, text), std::nullopt},
        {"not JSON", withLength(4, std::string("[1,") + '\0'), std::nullopt},
        {"zero byte only", withLength(1, std::string(1, '\0')), std::nullopt},
        {"exact", withLength(6, text), json::array({1, 2})},
        {"bytes after the text are ignored", withLength(6, text + "junk"), json::array({1, 2})},
        {"text ends at the first zero", withLength(7, std::string("[1]") + '\0' + "[2" + '\0'),
         json::array({1})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LengthPrefixedFile::decode(c.bytes, c.what), c.expected) << c.what;
    }
}

TEST(LengthPrefixedFileFormat, ADamagedFileIsLoggedAndReadAsMissing) {
    TempDir dir;
    const std::string path = dir.path() + "7";
    // The length claims 1000 bytes but only 3 follow.
    writeBytes(path, withLength(1000, "[1]"));
    engine::LogCapture log;
    EXPECT_EQ(LengthPrefixedFile::read(path), std::nullopt);
    EXPECT_TRUE(log.contains("damaged")) << log.text();
    // A missing file gives the same empty result as a damaged one, so a caller can't tell them
    // apart by the return value.
    EXPECT_EQ(LengthPrefixedFile::read(dir.path() + "missing"), std::nullopt);
}

TEST(LengthPrefixedFileWrite, ReplacesTheFileThroughItsTemporaryName) {
    TempDir dir;
    const std::string path = dir.path() + "12";
    ASSERT_TRUE(LengthPrefixedFile::write(path, json::array({1})));
    // The second write finds the file already there, so the rename has to replace an existing
    // target.
    ASSERT_TRUE(LengthPrefixedFile::write(path, json::array({1, 2})));
    EXPECT_EQ(LengthPrefixedFile::read(path), json::array({1, 2}));
    EXPECT_FALSE(std::filesystem::exists(path + "_temp"));
}

TEST(LengthPrefixedFileWrite, AFailedStepRemovesTheTemporaryFileAndKeepsTheOldOne) {
    TempDir dir;
    const std::string path = dir.path() + "12";
    ASSERT_TRUE(LengthPrefixedFile::write(path, json::array({"old"})));
    const std::string before = readBytes(path);

    // Covers a failure at each step. When the rename fails the temporary file is already complete,
    // and it must still be removed.
    for (engine::WriteStep failing :
         {engine::WriteStep::Write, engine::WriteStep::Close, engine::WriteStep::Rename}) {
        // The hook makes just the chosen step fail and lets the others run normally.
        engine::FileUtils::getInstance()->setFaultHook(
            [failing](engine::WriteStep step, const std::string&) { return step == failing; });
        EXPECT_FALSE(LengthPrefixedFile::write(path, json::array({"new"})))
            << engine::writeStepName(failing);
        EXPECT_EQ(readBytes(path), before) << engine::writeStepName(failing);
        EXPECT_FALSE(std::filesystem::exists(path + "_temp")) << engine::writeStepName(failing);
    }
    // The hook sits on the shared FileUtils instance and would make writes in later tests fail if
    // it stayed set.
    engine::FileUtils::getInstance()->setFaultHook(nullptr);
}

// Points the shared writable path at a folder of its own for each test. TearDown resets the path
// before dir_ is destroyed, so later tests don't inherit it.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(dir_.path()); }
    void TearDown() override { engine::FileUtils::getInstance()->setWritablePath({}); }
    TempDir dir_;
};

TEST_F(ConfigFileTest, WritesTheLocalFileThroughTheConfigurationsTemporaryName) {
    const json config{{"version", 3}};
    ASSERT_TRUE(ConfigFile::write(config));
    EXPECT_EQ(ConfigFile::localPath(), dir_.path() + "global_cfg_local");
    // The configuration uses its own temporary name, not the target name with "_temp" added as in
    // the plain file writes above.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "global_cfg_tmp"));
    EXPECT_EQ(ConfigFile::read(), config);
}

TEST_F(ConfigFileTest, ACrashBeforeTheRenameLeavesATemporaryFileThatIsReadNextStart) {
    // What a process killed between the write and the rename leaves behind.
    writeBytes(dir_.path() + "global_cfg_tmp", LengthPrefixedFile::encode(json{{"version", 4}}));
    // No local file exists here, so the value can only have come from the temporary one.
    EXPECT_EQ(ConfigFile::read(), (json{{"version", 4}}));
}

TEST_F(ConfigFileTest, ADamagedLocalFileFallsBackToTheTemporaryOne) {
    // Claims 50 bytes where 2 follow, so the local file can't be decoded. With no temporary file
    // to fall back on, the read gives nothing.
    writeBytes(dir_.path() + "global_cfg_local", withLength(50, "{}"));
    EXPECT_EQ(ConfigFile::read(), std::nullopt);

    writeBytes(dir_.path() + "global_cfg_tmp", LengthPrefixedFile::encode(json{{"version", 5}}));
    EXPECT_EQ(ConfigFile::read(), (json{{"version", 5}}));

    // Once both files are readable the local one wins: the result is 6, although the temporary
    // file still holds 5.
    writeBytes(dir_.path() + "global_cfg_local", LengthPrefixedFile::encode(json{{"version", 6}}));
    EXPECT_EQ(ConfigFile::read(), (json{{"version", 6}}));
}

}  // namespace
