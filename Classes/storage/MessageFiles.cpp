/*
 * Keeps each conversation as a JSON array in a file of its own, inside a folder per user. Reading
 * lists the folder, filters the names, loads each file through LengthPrefixedFile and skips the
 * bad ones, so that one damaged file doesn't hide the rest. Writing checks the ids and the value,
 * trims a copy and saves it by way of a temporary name. Both directions share keepNewest, which
 * relies on messages being ordered oldest first.
 */
#include "storage/MessageFiles.h"

#include <charconv>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/LengthPrefixedFile.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"

namespace {

constexpr const char* kTag = "STORAGE";

std::optional<int64_t> conversationId(const std::string& name) {
    // Only the canonical decimal form names a conversation: "007" is not
    // conversation 7, and 0 is nobody.
    if (name.empty() || name[0] == '0') {
        return std::nullopt;
    }
    // from_chars alone would accept a minus sign; this loop turns away -5 at its first character.
    for (char c : name) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    int64_t id = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc() || ptr != name.data() + name.size()) {
        return std::nullopt;  // too many digits for an id
    }
    return id;
}

// A file written by another program may hold any number of messages.
template <class Json>
void keepNewest(Json& messages) {
    // With 35 messages the first 5 are erased and the last 30 stay. The size test is needed
    // because for a shorter list the end of the range would lie before begin().
    if (messages.size() > MessageFiles::MAX_MESSAGES) {
        messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(MessageFiles::MAX_MESSAGES));
    }
}

}  // namespace

std::string MessageFiles::folderFor(int64_t userId) {
    return StoragePaths::folderPath(Constants::FOLDER_MESSAGE) + std::to_string(userId) + "/";
}

std::string MessageFiles::fileFor(int64_t userId, int64_t otherUserId) {
    return folderFor(userId) + std::to_string(otherUserId);
}

std::vector<MessageFiles::Conversation> MessageFiles::readAll(int64_t userId) {
    std::vector<Conversation> conversations;
    if (userId <= 0) {
        return conversations;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string folder = folderFor(userId);
    // Created before listing, so that a user without any conversations yet has a folder to list.
    files->createDirectory(folder, 0775);
    const auto names = files->listFiles(folder);
    if (!names) {
        ENGINE_LOG_WARN(kTag, "open directory error");
        return conversations;
    }
    for (const std::string& name : *names) {
        ENGINE_LOG_DEBUG(kTag, "msg file name = %s", name.c_str());
        const std::optional<int64_t> other = conversationId(name);
        if (!other) {
            ENGINE_LOG_DEBUG(kTag, "skipping %s: not a conversation file", name.c_str());
            continue;
        }
        std::optional<nlohmann::json> messages = LengthPrefixedFile::read(folder + name);
        if (!messages) {
            ENGINE_LOG_WARN(kTag, "skipping unreadable message file %s", name.c_str());
            continue;
        }
        if (!messages->is_array()) {
            ENGINE_LOG_WARN(kTag, "skipping message file %s: not a list of messages", name.c_str());
            continue;
        }
        // Trims only the copy in memory; the file keeps its older messages until the conversation
        // is next written.
        keepNewest(*messages);
        conversations.push_back(Conversation{*other, std::move(*messages)});
    }
    return conversations;
}

bool MessageFiles::write(int64_t userId, int64_t otherUserId, const nlohmann::json& messages) {
    // The explicit conversion selects the overload below, where the checks are; passing messages
    // unchanged would call this function again without end. Plain json holds members sorted by
    // key, so that is the order written.
    return write(userId, otherUserId, nlohmann::ordered_json(messages));
}

bool MessageFiles::write(int64_t userId, int64_t otherUserId, const nlohmann::ordered_json& messages) {
    if (userId <= 0 || otherUserId <= 0) {
        return false;
    }
    // Checked before anything reaches the disk: a conversation is a list,
    // and no more than its newest messages are kept.
    if (!messages.is_array()) {
        ENGINE_LOG_WARN(kTag, "not writing conversation %lld: not a list of messages",
                        static_cast<long long>(otherUserId));
        return false;
    }
    // The caller's value is const and stays whole; only this copy is trimmed.
    nlohmann::ordered_json bounded = messages;
    keepNewest(bounded);
    const std::string folder = folderFor(userId);
    engine::FileUtils::getInstance()->createDirectory(folder, 0775);
    // Dumped here because LengthPrefixedFile::write takes plain json, which would sort the members
    // by key. With no temporary path given, the file's name plus TEMP_SUFFIX is used, a name
    // readAll skips and remove deletes.
    return LengthPrefixedFile::writeText(fileFor(userId, otherUserId),
                                         bounded.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void MessageFiles::remove(int64_t userId, int64_t otherUserId) {
    if (userId <= 0) {
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string file = fileFor(userId, otherUserId);
    files->removeFile(file);
    // An interrupted write can leave this file behind even when the conversation file itself is
    // absent.
    files->removeFile(file + Constants::TEMP_SUFFIX);
}
