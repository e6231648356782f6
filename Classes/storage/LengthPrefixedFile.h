#pragma once
// The length-prefixed JSON file of the configuration and the message files:
//
//   offset 0, 4 bytes: n, unsigned little-endian, the text's length including
//                      its terminating zero byte
//   offset 4, n bytes: compact JSON text (no spaces or line breaks), then 0
//
// Writing goes to a temporary name in the same folder, checks every write and
// the close, then renames over the final name; on any failure the temporary
// file is removed and the old file stays.
//
// Reading accepts a file only when 1 <= n <= file size - 4, byte n-1 of the
// text is the zero byte and the text up to the first zero byte parses;
// anything else (the files may lie where anyone can change them) is logged
// and treated as a missing file. The read never allocates more than the file
// holds.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class LengthPrefixedFile {
public:
    // Texts longer than this are refused on reading and writing.
    static constexpr size_t kMaxTextBytes = 32u * 1024u * 1024u;

    // The whole file's bytes for `value`.
    static std::string encode(const nlohmann::json& value);
    // The JSON value held by `bytes`; nullopt (with a log line naming `name`)
    // when the bytes are not a valid file.
    static std::optional<nlohmann::json> decode(std::string_view bytes, std::string_view name);

    // Empty `tempPath`: `path` followed by "_temp".
    static bool write(const std::string& path, const nlohmann::json& value,
                      const std::string& tempPath = {});
    // The same for an already compact JSON text.
    static bool writeText(const std::string& path, std::string_view text, const std::string& tempPath = {});
    // nullopt when the file is missing or damaged.
    static std::optional<nlohmann::json> read(const std::string& path);
};
