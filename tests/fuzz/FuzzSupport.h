#pragma once
// Small pieces every fuzz target shares: a log sink that drops lines, a
// scratch folder per process, and the "\n#\n" separator that cuts one input
// into several documents (so seeds stay readable text).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace fuzzsupport {

class NullSink : public engine::LogSink {
public:
    void write(engine::LogLevel, std::string_view, std::string_view) override {}
};

inline void silenceLogs() { engine::setLogSink(std::make_shared<NullSink>()); }

// A fresh folder for this process (several fuzzers may run at once), in
// memory where the machine offers it: the client syncs every file it writes.
// Removed when the process exits.
inline std::string scratchDir(const std::string& name) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    static std::filesystem::path dir;
    dir = base / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    return dir.string();
}

constexpr std::string_view kSeparator = "\n#\n";

inline std::vector<std::string_view> split(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = all.find(kSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(all.substr(0, at));
        all.remove_prefix(at + kSeparator.size());
    }
    parts.push_back(all);
    return parts;
}

inline void replaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace fuzzsupport
