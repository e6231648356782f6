// Arbitrary bytes as the files the client finds in its folders at start-up:
// the configuration (and its temporary twin), two message files, the settings
// file and the secure store with its key, read through the client's own
// readers. Nothing may crash, and a damaged file must not stop the client from
// writing good ones afterwards (each is written and read back).
//
// Input: file contents separated by "\n#\n", in the order of kFiles; a file
// without a part is absent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "storage/ConfigFile.h"
#include "storage/LocalDataManager.h"
#include "storage/MessageFiles.h"

namespace {

constexpr int64_t kOwnUser = 7;
std::vector<std::string> files;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "after damaged files: %s\n", what);
    std::abort();
}

void place(const std::string& path, const std::string_view* bytes) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!bytes) return;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

// Everything the client reads of its settings at start-up and later.
void readSettings() {
    LocalDataManager* local = LocalDataManager::getInstance();
    local->commonDataInit();
    (void)local->readDeviceID();
    (void)local->readConfigVersion();
    (void)local->readLoginType();
    (void)local->readEmail();
    (void)local->readPassword();
    (void)local->readIsBinded();
    (void)local->readPosterShowTime(3);
    (void)local->readHaveRated();
    (void)local->readRateShowTime();
    (void)local->readRegistionID();
    (void)local->isSysMsgViewed(41);
    (void)local->readChatBlockedPlayers(kOwnUser);
    (void)local->readReferrerString();
    (void)local->readUIChangeStartT();
    (void)local->readUIChangeEndT();
    (void)local->readCoverUrl();
    (void)local->readLotteryBg();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLogs();
    const std::string dir = fuzzsupport::scratchDir("vp-fuzz-files") + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::Settings::getInstance()->reload();
    files = {ConfigFile::localPath(),
             ConfigFile::tempPath(),
             MessageFiles::fileFor(kOwnUser, 9002),
             MessageFiles::fileFor(kOwnUser, 9003),
             dir + engine::Settings::kFileName,
             dir + engine::Settings::kSecureFileName,
             dir + engine::Settings::kKeyFileName};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> parts = fuzzsupport::split(data, size);
    for (size_t i = 0; i < files.size(); ++i) place(files[i], i < parts.size() ? &parts[i] : nullptr);

    (void)ConfigFile::read();
    for (const MessageFiles::Conversation& c : MessageFiles::readAll(kOwnUser))
        (void)c.messages.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::Settings::getInstance()->reload();
    readSettings();

    // Good files written over the damaged ones read back as written.
    const nlohmann::json config = {{"v", 3}, {"t", "ทดสอบ"}};
    check(ConfigFile::write(config), "the configuration cannot be written");
    check(ConfigFile::read() == config, "the configuration written does not read back");
    const nlohmann::json messages = nlohmann::json::array({{{"id", 1}, {"text", "สวัสดี"}}});
    check(MessageFiles::write(kOwnUser, 9002, messages), "a message file cannot be written");
    bool found = false;
    for (const MessageFiles::Conversation& c : MessageFiles::readAll(kOwnUser))
        if (c.otherUserId == 9002) found = c.messages == messages;
    check(found, "the message file written does not read back");
    LocalDataManager* local = LocalDataManager::getInstance();
    local->saveLoginType(2);
    local->savePassword("pw-ทดสอบ");
    engine::Settings::getInstance()->reload();
    check(local->readLoginType() == 2, "a setting written does not read back");
    check(local->readPassword() == "pw-ทดสอบ", "the secure store written does not read back");
    return 0;
}
