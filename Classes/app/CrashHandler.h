#pragma once
// Writes a small report when the process dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): "crash_<unix seconds>.txt" in the given
// folder with the signal, the time and a backtrace. On the installing thread
// (the game thread) the handler runs on a stack of its own, so a stack
// overflow there still gets a report. It uses only
// async-signal-safe calls, and then re-raises the signal with its default
// action, so the process ends as it would have.
#include <string>

class CrashHandler {
public:
    // Installs once per process; later calls only change nothing. False when
    // the folder is unusable or the handler could not be installed.
    static bool install(const std::string& folder);
    static bool isInstalled();
    // The folder reports go to ("" before install), ending with '/'.
    static std::string getReportFolder();
};
