/*
 * Checks where the storage folders lie and how conversations are written, listed and deleted as
 * one file per other player. The host supplies the external path, and the storage root derived
 * from it is kept for the life of the process. For that reason the tests share one folder and one
 * recording host, and clear only the contents between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/HostBridge.h"
#include "storage/LengthPrefixedFile.h"
#include "storage/MessageFiles.h"
#include "storage/StoragePaths.h"
#include "unit/host/RecordingHost.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::RecordingHost;
using testsupport::TempDir;
using testsupport::writeBytes;

// The storage root is asked once per process, so every test of this binary
// shares one external folder and one host.
TempDir& external() {
    // Static, so the folder outlasts every single test and the remembered root keeps pointing to
    // an existing place.
    static TempDir dir;
    return dir;
}

std::shared_ptr<RecordingHost>& host() {
    // The lambda runs on the first call only, so the answer for the external path is in place
    // before any test installs the host.
    static auto h = [] {
        auto r = std::make_shared<RecordingHost>();
        r->answer(HostClass::UTILS, "getExternalPath", external().path());
        return r;
    }();
    return h;
}

// Installs the shared host for each test and detaches it afterwards. Only the velmoria subfolder
// is deleted; the external folder itself must stay, since the remembered root lies inside it.
class StorageFilesTest : public ::testing::Test {
protected:
    void SetUp() override { HostBridge::setHost(host()); }
    void TearDown() override {
        HostBridge::setHost(nullptr);
        std::filesystem::remove_all(external().path() + "velmoria");
    }
    static std::string root() { return external().path() + "velmoria/VelmoriaPoker/"; }
};

TEST_F(StorageFilesTest, TheRootIsTheExternalPathAndTheMainFolderAskedOnce) {
    engine::LogCapture log;
    EXPECT_EQ(StoragePaths::getStorageRoot(), root());
    EXPECT_EQ(StoragePaths::getStorageRoot(), root());
    // The host keeps its records across tests, so this counts the requests of the whole process.
    // It holds whichever test asked for the root first.
    EXPECT_EQ(host()->countOf("getExternalPath"), 1u);
    EXPECT_EQ(StoragePaths::folderPath("Post/"), root() + "Post/");
}

TEST_F(StorageFilesTest, CacheFoldersAreAskedOfTheHostWithTheirKeys) {
    StoragePaths::createCacheFolders();
    const auto calls = host()->calls();
    ASSERT_FALSE(calls.empty());
    // Earlier tests may have left calls in the shared record, so only the latest one is looked at.
    EXPECT_EQ(calls.back().method, "mkAllDirs");
    const json folders = json::parse(calls.back().arg);
    // A list of pairs that each begin with a string becomes a JSON object. The paths are relative
    // to the external path and so include the main folder, and comparing whole objects makes an
    // extra or missing entry fail.
    const json expected = {
        {"fb", "velmoria/VelmoriaPoker/FacebookIcon/"},
        {"custom", "velmoria/VelmoriaPoker/CustomIcon/"},
        {"gift", "velmoria/VelmoriaPoker/GiftIcon/"},
        {"taskIcon", "velmoria/VelmoriaPoker/TaskIcon/"},
        {"post", "velmoria/VelmoriaPoker/Post/"},
        {"cover", "velmoria/VelmoriaPoker/CoverPic/"},
        {"message", "velmoria/VelmoriaPoker/Messages/"},
        {"disable", "velmoria/VelmoriaPoker/DisableUers/"},
        {"festival", "velmoria/VelmoriaPoker/Festival/"},
        {"collection", "velmoria/VelmoriaPoker/Collection/"},
        {"predownload", "velmoria/VelmoriaPoker/PreDownload/"},
    };
    EXPECT_EQ(folders, expected);
}

TEST_F(StorageFilesTest, ConversationsAreFilesNamedByTheOtherPlayerInTheOwnUsersFolder) {
    // The outer braces make an array holding a single message object.
    const json with7 = json::array({{{"msg_from", 7}, {"msg_content", "hi"}, {"msg_time", 1}}});
    const json with12 = json::array({{{"msg_from", 5}, {"msg_content", "yo"}, {"msg_time", 2}}});
    // The first id is the user's own and names the folder, the second is the other player's and
    // names the file, giving Messages/5/7.
    ASSERT_TRUE(MessageFiles::write(5, 7, with7));
    ASSERT_TRUE(MessageFiles::write(5, 12, with12));

    EXPECT_TRUE(std::filesystem::is_regular_file(root() + "Messages/5/7"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root() + "Messages/5/12"));
    EXPECT_EQ(LengthPrefixedFile::read(root() + "Messages/5/12"), with12);

    const auto conversations = MessageFiles::readAll(5);
    ASSERT_EQ(conversations.size(), 2u);
    // Names are compared as text, so "12" comes before "7".
    EXPECT_EQ(conversations[0].otherUserId, 12);  // file-name order
    EXPECT_EQ(conversations[0].messages, with12);
    EXPECT_EQ(conversations[1].otherUserId, 7);
    EXPECT_EQ(conversations[1].messages, with7);
    // User 6 has never written anything and has no folder; this reads as no conversations.
    EXPECT_TRUE(MessageFiles::readAll(6).empty());
}

TEST_F(StorageFilesTest, ReadingSkipsLeftoversAndDamagedFilesButKeepsTheRest) {
    ASSERT_TRUE(MessageFiles::write(5, 7, json::array({1})));
    ASSERT_TRUE(MessageFiles::write(5, 30, json::array({3})));
    const std::string folder = MessageFiles::folderFor(5);
    // The contents are valid, so only the name can rule this file out: "12_temp" is not a plain
    // number.
    writeBytes(folder + "12_temp", LengthPrefixedFile::encode(json::array({2})));
    // The first four bytes give a length of 0x7FFFFFFF, far beyond the few bytes that follow.
    writeBytes(folder + "20", "\xff\xff\xff\x7f garbage");
    // Valid contents again, but the twenty-digit name is too large even for an unsigned 64-bit id.
    // It must be skipped and not cut down to some other player's id.
    writeBytes(folder + "99999999999999999999", LengthPrefixedFile::encode(json::array({4})));
    // A folder with a numeric name must not be taken for a conversation.
    std::filesystem::create_directory(folder + "25");

    engine::LogCapture log;
    const auto conversations = MessageFiles::readAll(5);
    ASSERT_EQ(conversations.size(), 2u);
    EXPECT_EQ(conversations[0].otherUserId, 30);
    EXPECT_EQ(conversations[1].otherUserId, 7);
    EXPECT_TRUE(log.contains("msg file name = 12_temp"));
    EXPECT_TRUE(log.contains("skipping unreadable message file 20")) << log.text();
}

TEST_F(StorageFilesTest, DeletingAConversationRemovesTheFileAndItsTemporaryCompanion) {
    ASSERT_TRUE(MessageFiles::write(5, 7, json::array({1})));
    // Stands for what an interrupted write leaves behind. Deleting only the main file would keep
    // part of the conversation on disk.
    writeBytes(MessageFiles::fileFor(5, 7) + "_temp", "partial");
    MessageFiles::remove(5, 7);
    EXPECT_FALSE(std::filesystem::exists(MessageFiles::fileFor(5, 7)));
    EXPECT_FALSE(std::filesystem::exists(MessageFiles::fileFor(5, 7) + "_temp"));
}

TEST_F(StorageFilesTest, NothingIsReadOrWrittenWithoutASignedInUser) {
    // The user id 0 means nobody is signed in. The write reports failure and, as the last check
    // shows, doesn't even create a folder.
    EXPECT_FALSE(MessageFiles::write(0, 7, json::array({1})));
    EXPECT_TRUE(MessageFiles::readAll(0).empty());
    EXPECT_FALSE(std::filesystem::exists(root() + "Messages/0"));
}

TEST_F(StorageFilesTest, AnUnlistableFolderYieldsNoMessages) {
    // A file where the user's folder should be.
    std::filesystem::create_directories(root() + "Messages");
    // The name is a valid user id but the entry is a file, so it can't be opened as a folder. The
    // result is empty and the error goes to the log.
    writeBytes(root() + "Messages/8", "x");
    engine::LogCapture log;
    EXPECT_TRUE(MessageFiles::readAll(8).empty());
    EXPECT_TRUE(log.contains("open directory error"));
}

}  // namespace
