#pragma once
// Logging with a tag per area ("MINA" for the socket side) and printf-style
// formats. Lines go to stderr unless a sink is installed; tests install a
// LogCapture to read what was written. Thread-safe.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

const char* logLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view tag, std::string_view message) = 0;
};

// Replaces the process-wide sink; nullptr restores stderr.
void setLogSink(std::shared_ptr<LogSink> sink);

// Lines below this level are dropped (default Debug).
void setLogLevel(LogLevel level);

void logMessage(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

void logText(LogLevel level, std::string_view tag, std::string_view message);

// Installs itself as the sink for its lifetime and keeps every line.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // True when some line's message contains `needle`.
    bool contains(std::string_view needle) const;
    // Every line as "TAG: message\n", for searching the whole output at once.
    std::string text() const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine

#define ENGINE_LOG_DEBUG(tag, ...) ::engine::logMessage(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define ENGINE_LOG_INFO(tag, ...) ::engine::logMessage(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define ENGINE_LOG_WARN(tag, ...) ::engine::logMessage(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define ENGINE_LOG_ERROR(tag, ...) ::engine::logMessage(::engine::LogLevel::Error, tag, __VA_ARGS__)
