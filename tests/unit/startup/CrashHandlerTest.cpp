#include "app/CrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "StartupSupport.h"

namespace {

std::vector<std::string> reports(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash_", 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void crashWith(int sig, const std::string& folder) {
    CrashHandler::install(folder);
    std::raise(sig);
}

struct FatalSignal {
    int sig;
    const char* name;
    friend void PrintTo(const FatalSignal& s, std::ostream* os) { *os << s.name; }
};

class CrashHandlerTest : public ::testing::TestWithParam<FatalSignal> {};

// The process still dies of the same signal, and leaves a report behind.
// (The sanitizers keep SIGSEGV and SIGFPE for themselves, so the cases use
// signals they let through.)
TEST_P(CrashHandlerTest, WritesAReportAndDiesOfTheSignal) {
    // Forked without re-running the test, so the child writes into this folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    startup_support::WritableFolder folder;
    const FatalSignal c = GetParam();
    EXPECT_EXIT(crashWith(c.sig, folder.path()), ::testing::KilledBySignal(c.sig), "");

    const std::vector<std::string> found = reports(folder.path());
    ASSERT_EQ(found.size(), 1u);
    const std::string text = readAll(found[0]);
    EXPECT_NE(text.find("signal " + std::to_string(c.sig) + " (" + c.name + ")"), std::string::npos) << text;
    EXPECT_NE(text.find("\ntime "), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
    // At least one frame follows the heading.
    EXPECT_GT(text.size(), text.find("backtrace:\n") + 12) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHandlerTest,
                         ::testing::Values(FatalSignal{SIGABRT, "SIGABRT"}, FatalSignal{SIGILL, "SIGILL"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashHandler, RefusesAFolderItCannotCreate) {
    EXPECT_FALSE(CrashHandler::install("/proc/no-such-folder/crash"));
    EXPECT_FALSE(CrashHandler::isInstalled());
}

}  // namespace
