// The app as a process: Ctrl-C (SIGINT) or SIGTERM ends it like the close
// button, with the embedded servers stopped cleanly and exit status 0.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/TempDir.h"

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's stdout
};

Child startApp(const std::string& dataDir) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(VP_APP_BINARY, VP_APP_BINARY, "--headless", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Reads the child's stdout until `needle` shows or the time is up.
bool readUntil(int fd, std::string& seen, const std::string& needle, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (seen.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return seen.find(needle) != std::string::npos;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// The exit status, or -1 when the child is still running after `limit`.
int waitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);  // a short pause between checks of a process we do not control
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(AppProcessTest, StopSignalsEndTheAppCleanly) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
        testsupport::TempDir dir("vp-app");
        Child app = startApp(dir.path());
        ASSERT_GT(app.pid, 0);
        std::string out;
        ASSERT_TRUE(readUntil(app.out, out, "front end", std::chrono::seconds(60))) << out;
        ASSERT_EQ(::kill(app.pid, sig), 0);
        EXPECT_EQ(waitForExit(app.pid, std::chrono::seconds(60)), 0);
        readUntil(app.out, out, "frames", std::chrono::seconds(5));
        ::close(app.out);
        EXPECT_NE(out.find("stopping on a signal"), std::string::npos) << out;
        EXPECT_NE(out.find("frames, not signed in"), std::string::npos) << out;
    }
}

}  // namespace
