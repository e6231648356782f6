/*
 * Prepares crash reporting while the process is healthy, then writes the report from inside the
 * signal handler. install() builds the path prefix, loads the unwinder, sets the alternate stack
 * and only then registers the handler, because a signal may arrive right after registration. The
 * handler works from those globals and its own stack buffers, formatting numbers by hand since
 * stdio and std::string may lock or allocate.
 */
#include "app/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTag = "CRASH";
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Limit for the prefix including its terminator, so install() accepts at most 1023 characters.
constexpr size_t kPathMax = 1024;

// Everything the handler needs, prepared at install: it may not allocate.
char g_prefix[kPathMax];
size_t g_prefixLength = 0;
bool g_installed = false;
// Large enough for backtrace() and the writes of the handler.
alignas(16) char g_altStack[64 * 1024];

// Decimal digits of v into buf (no terminator); returns the length.
size_t formatUnsigned(unsigned long long v, char* buf) {
    // The largest 64-bit value has 20 digits, so 24 bytes are enough here and in writeNumber.
    char tmp[24];
    size_t n = 0;
    // Digits come out lowest first and are reversed below: 120 is collected as "021". The do-while
    // makes 0 give "0" rather than nothing.
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

// write() may take only part of the data: if it takes 4 of 10 bytes, the next round sends the
// remaining 6. An interrupted call is repeated; any other error drops the rest, as nothing more
// can be done in a handler.
void writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

void writeNumber(int fd, unsigned long long v) {
    char buf[24];
    writeAll(fd, buf, formatUnsigned(v, buf));
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "?";
    }
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const auto now = static_cast<unsigned long long>(::time(nullptr));

    // The extra 48 bytes hold the time and the ending: at most 1023 + 20 + 5 = 1048 of 1072 bytes
    // are used.
    char path[kPathMax + 48];
    size_t n = g_prefixLength;
    std::memcpy(path, g_prefix, n);
    n += formatUnsigned(now, path + n);
    // Five bytes, because the terminator is copied too; formatUnsigned writes none.
    std::memcpy(path + n, ".txt", 5);

    // If the file cannot be opened the report is skipped, but the signal is still raised again
    // below. A second crash within the same second would overwrite the first report.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "signal ");
        writeNumber(fd, static_cast<unsigned long long>(sig));
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")\ncode ");
        // si_code can be negative. Going through unsigned keeps it to 32 bits, so -6 is written as
        // 4294967290.
        writeNumber(fd, info ? static_cast<unsigned long long>(static_cast<unsigned>(info->si_code)) : 0);
        writeText(fd, "\ntime ");
        writeNumber(fd, now);
        writeText(fd, "\npid ");
        writeNumber(fd, static_cast<unsigned long long>(::getpid()));
        writeText(fd, "\nbacktrace:\n");
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    errno = savedErrno;
    // The handler was reset to the default on entry (SA_RESETHAND): the
    // signal now ends the process as it would have without us.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

bool CrashHandler::install(const std::string& folder) {
    // The first successful folder stays in force; a later call with another folder still returns
    // true.
    if (g_installed) return true;
    std::string dir = folder;
    if (dir.empty()) {
        ENGINE_LOG_ERROR(kTag, "no folder for crash reports");
        return false;
    }
    if (dir.back() != '/') dir += '/';
    const std::string prefix = dir + "crash_";
    if (prefix.size() >= kPathMax) {
        ENGINE_LOG_ERROR(kTag, "crash report folder name too long");
        return false;
    }
    if (!engine::FileUtils::getInstance()->createDirectory(dir)) {
        ENGINE_LOG_ERROR(kTag, "cannot create the crash report folder %s", dir.c_str());
        return false;
    }
    // Must be complete before the handler is registered, since the handler reads both globals
    // without any check.
    std::memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
    g_prefixLength = prefix.size();

    // The first backtrace() loads the unwinder, which a signal handler must
    // not be the one to do.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    stack.ss_flags = 0;
    // Failure here is not fatal: the handler then runs on the normal stack, which is enough for
    // crashes other than an overflow.
    if (::sigaltstack(&stack, nullptr) != 0) {
        ENGINE_LOG_WARN(kTag, "no alternate signal stack; a stack overflow gets no report");
    }

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        if (::sigaction(sig, &action, nullptr) != 0) {
            ENGINE_LOG_ERROR(kTag, "cannot install the handler of signal %d", sig);
            return false;
        }
    }
    // Set only when all handlers are registered, so after a failure a later call tries again.
    g_installed = true;
    ENGINE_LOG_INFO(kTag, "crash reports go to %s", dir.c_str());
    return true;
}

bool CrashHandler::isInstalled() { return g_installed; }

std::string CrashHandler::getReportFolder() {
    if (!g_installed) return {};
    // Cuts the file name part off again: "/data/crash_" has 12 characters, less 6 leaves "/data/".
    return std::string(g_prefix, g_prefixLength - std::strlen("crash_"));
}
