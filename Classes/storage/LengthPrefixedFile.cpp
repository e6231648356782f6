/*
 * Turns a JSON value into a length word, text and zero byte, and back again. Writing dumps the
 * value, frames it in encodeText, checks the size and hands the bytes to the engine's atomic
 * write. Reading opens the file, bounds its size, loads it whole and passes it to decode, which
 * checks the frame before it parses. No state is kept between calls, and failures come back as
 * false or nullopt.
 */
#include "storage/LengthPrefixedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/StorageConstants.h"

namespace {

constexpr const char* kTag = "STORAGE";

// Built byte by byte, so the host's byte order and the pointer's alignment don't matter: bytes 05
// 01 00 00 give 5 + 256 = 261. Each byte is widened before its shift, since shifting a promoted
// int by 24 could run into the sign bit.
uint32_t readLength(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One read call may deliver fewer bytes than asked, so this loops until n have arrived. A signal's
// interruption is retried; end of file before n bytes counts as failure, and n of 0 succeeds
// without reading.
bool readAll(int fd, char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, out + done, n - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

namespace {

std::string encodeText(std::string_view text) {
    // The terminating zero is counted: the text {} gives n = 3, and the whole result is 4 + 3 = 7
    // bytes.
    const uint32_t n = static_cast<uint32_t>(text.size() + 1);
    std::string bytes;
    bytes.reserve(4 + n);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((n >> shift) & 0xFFu));
    }
    bytes += text;
    bytes.push_back('\0');
    return bytes;
}

}  // namespace

std::string LengthPrefixedFile::encode(const nlohmann::json& value) {
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
    // from dump.
    return encodeText(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> LengthPrefixedFile::decode(std::string_view bytes,
                                                         std::string_view name) {
    const int nameLen = static_cast<int>(name.size());
    if (bytes.size() < 4) {
        ENGINE_LOG_WARN(kTag, "file %.*s is damaged: %zu bytes, no length word", nameLen,
                        name.data(), bytes.size());
        return std::nullopt;
    }
    const uint64_t n = readLength(reinterpret_cast<const unsigned char*>(bytes.data()));
    const uint64_t available = bytes.size() - 4;
    // With 10 bytes in total, 6 are available, so n = 7 is refused. Refusing 0 also keeps
    // text.back() below from being called on an empty view. Bytes after the first 4 + n are
    // ignored.
    if (n < 1 || n > available || n > kMaxTextBytes) {
        ENGINE_LOG_WARN(kTag, "file %.*s is damaged: length %llu, %llu bytes after it", nameLen,
                        name.data(), static_cast<unsigned long long>(n),
                        static_cast<unsigned long long>(available));
        return std::nullopt;
    }
    const std::string_view text = bytes.substr(4, static_cast<size_t>(n));
    if (text.back() != '\0') {
        ENGINE_LOG_WARN(kTag, "file %.*s is damaged: text not terminated", nameLen, name.data());
        return std::nullopt;
    }
    // The check above guarantees that find meets a zero byte. An earlier zero inside the text ends
    // the JSON there.
    const std::string_view json = text.substr(0, text.find('\0'));
    nlohmann::json value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        ENGINE_LOG_WARN(kTag, "file %.*s is damaged: text is not JSON", nameLen, name.data());
        return std::nullopt;
    }
    return value;
}

bool LengthPrefixedFile::write(const std::string& path, const nlohmann::json& value,
                               const std::string& tempPath) {
    return writeText(path, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), tempPath);
}

bool LengthPrefixedFile::writeText(const std::string& path, std::string_view text, const std::string& tempPath) {
    const std::string bytes = encodeText(text);
    // The size less the length word is the n that decode will compare with the same limit, so the
    // longest text accepted is kMaxTextBytes - 1 bytes.
    if (bytes.size() - 4 > kMaxTextBytes) {
        ENGINE_LOG_WARN(kTag, "not writing %s: %zu bytes is too long", path.c_str(), bytes.size());
        return false;
    }
    engine::WriteOptions options;
    options.tempPath = tempPath.empty() ? path + Constants::TEMP_SUFFIX : tempPath;
    return engine::FileUtils::getInstance()->writeFileAtomically(path, bytes, options);
}

std::optional<nlohmann::json> LengthPrefixedFile::read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    // Filled only by the last branch; the others log and fall through to the close. An early
    // return added between here and there would leak the descriptor.
    std::optional<nlohmann::json> result;
    // Opening a directory read-only can succeed, so the file type is checked before the size is
    // used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ENGINE_LOG_WARN(kTag, "file %s is not a readable file", path.c_str());
    } else if (static_cast<uint64_t>(st.st_size) > kMaxTextBytes + 4) {
        ENGINE_LOG_WARN(kTag, "file %s is damaged: %lld bytes is too long", path.c_str(),
                        static_cast<long long>(st.st_size));
    } else {
        // The size bounds the allocation; the length word is checked
        // against what was actually read.
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        if (!readAll(fd, bytes.data(), bytes.size())) {
            ENGINE_LOG_WARN(kTag, "file %s could not be read: %s", path.c_str(),
                            std::strerror(errno));
        } else {
            result = decode(bytes, path);
        }
    }
    ::close(fd);
    return result;
}
