#pragma once
// The per-conversation message files: under the storage root,
// "Messages/" + own user id + "/", one length-prefixed JSON file per
// conversation named by the other player's decimal user id. The file holds
// the conversation's array of messages; what a message means is the
// messaging side's business. Nothing is read or written while the own user
// id is 0 or less. Game thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class MessageFiles {
public:
    struct Conversation {
        int64_t otherUserId = 0;
        nlohmann::json messages;
    };

    // The folder of `userId`'s conversations, ending with '/'.
    static std::string folderFor(int64_t userId);
    static std::string fileFor(int64_t userId, int64_t otherUserId);

    // Every stored conversation, in file-name order. Creates the folder
    // (mode 0775) when missing. A name that is not all decimal digits is not
    // a conversation (a leftover "12_temp" is skipped); a file that cannot
    // be read is logged and skipped.
    static std::vector<Conversation> readAll(int64_t userId);

    static bool write(int64_t userId, int64_t otherUserId, const nlohmann::json& messages);
    // Removes the file and its "_temp" companion.
    static void remove(int64_t userId, int64_t otherUserId);
};
