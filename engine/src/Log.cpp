/*
 * Process-wide logging with a level filter and one replaceable sink, falling back to stderr when
 * none is set. logMessage formats its arguments and passes the text to logText, which picks the
 * destination. LogCapture installs a sink that collects lines in memory for as long as the capture
 * lives.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

// Function-local statics are built on first use, so logging works even from constructors of other
// globals.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<LogSink>& currentSink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Debug)};

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

void setLogSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

void setLogLevel(LogLevel level) { minimumLevel.store(static_cast<int>(level)); }

void logText(LogLevel level, std::string_view tag, std::string_view message) {
    if (static_cast<int>(level) < minimumLevel.load()) return;
    // The sink is copied under the lock but called outside it. That way write may itself log or
    // replace the sink without deadlocking, and the copy keeps the sink alive if another thread
    // swaps it meanwhile.
    std::shared_ptr<LogSink> sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
        if (!sink) {
            // Written under the lock so lines from different threads never interleave.
            std::fprintf(stderr, "%s/%.*s: %.*s\n", logLevelName(level), static_cast<int>(tag.size()),
                         tag.data(), static_cast<int>(message.size()), message.data());
            return;
        }
    }
    sink->write(level, tag, message);
}

void logMessage(LogLevel level, const char* tag, const char* fmt, ...) {
    // Checked here as well as in logText to spare the formatting of dropped messages.
    if (static_cast<int>(level) < minimumLevel.load()) return;
    char small[512];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf consumes args, so a second pass for long messages needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n excludes the terminator: 511 characters still fit, 512 take the heap path.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        logText(level, tag, std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    // One extra byte for the terminator, trimmed off again below.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(n));
    logText(level, tag, big);
}

// Has its own mutex because write runs without the lock that guards the current sink.
class LogCapture::Sink : public LogSink {
public:
    void write(LogLevel level, std::string_view tag, std::string_view message) override {
        std::lock_guard lock(mutex);
        lines.push_back({level, std::string(tag), std::string(message)});
    }
    mutable std::mutex mutex;
    std::vector<LogCapture::Line> lines;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { setLogSink(sink_); }

// Returns to stderr output, not to a sink set before the capture.
LogCapture::~LogCapture() { setLogSink(nullptr); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
}

bool LogCapture::contains(std::string_view needle) const {
    std::lock_guard lock(sink_->mutex);
    for (const auto& l : sink_->lines)
        if (l.message.find(needle) != std::string::npos) return true;
    return false;
}

std::string LogCapture::text() const {
    std::lock_guard lock(sink_->mutex);
    std::string out;
    for (const auto& l : sink_->lines) {
        out += l.tag;
        out += ": ";
        out += l.message;
        out += '\n';
    }
    return out;
}

void LogCapture::clear() {
    std::lock_guard lock(sink_->mutex);
    sink_->lines.clear();
}

}  // namespace engine
