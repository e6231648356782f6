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
    // A conversation keeps its newest messages only, on reading and writing.
    static constexpr size_t MAX_MESSAGES = 30;

    struct Conversation {
        int64_t otherUserId = 0;
        nlohmann::json messages;
    };

    // The folder of `userId`'s conversations, ending with '/'.
    static std::string folderFor(int64_t userId);
    static std::string fileFor(int64_t userId, int64_t otherUserId);

    // Every stored conversation, in file-name order. Creates the folder
    // (mode 0775) when missing. A name that is not all decimal digits is not
    // a conversation (a leftover "12_temp" is skipped), nor is a name with a
    // leading zero ("007" is not 7); a file that cannot be read or does not
    // hold a list is logged and skipped. Each keeps its newest MAX_MESSAGES.
    static std::vector<Conversation> readAll(int64_t userId);

    // Refuses a value that is not a list and a non-positive id; keeps the
    // newest MAX_MESSAGES. The ordered form keeps each message's members in
    // the order given.
    static bool write(int64_t userId, int64_t otherUserId, const nlohmann::json& messages);
    static bool write(int64_t userId, int64_t otherUserId, const nlohmann::ordered_json& messages);
    // Removes the file and its "_temp" companion.
    static void remove(int64_t userId, int64_t otherUserId);
};
