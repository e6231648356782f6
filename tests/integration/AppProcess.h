#pragma once
// The app binary as a child process: arguments, its stdin as a pipe, its
// stdout read line by line with a time limit (real seconds: the child's
// frames are its own business), and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class AppProcess {
public:
    explicit AppProcess(const std::vector<std::string>& args) {
        // A child that died must not take the test down with a write to its stdin.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        std::vector<char*> argv;
        std::string binary = VP_APP_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~AppProcess() {
        closeInput();
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool started() const { return pid_ > 0 && in_ >= 0 && out_ >= 0; }

    void send(const std::string& line) {
        const std::string l = line + "\n";
        if (in_ >= 0) (void)!::write(in_, l.data(), l.size());
    }
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // The next whole line of stdout, or nothing at the end or after `limit`.
    std::optional<std::string> readLine(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                all_ += line + "\n";
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || out_ < 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
                if (!buffer_.empty()) {
                    all_ += buffer_ + "\n";
                    std::string rest;
                    rest.swap(buffer_);
                    return rest;
                }
                return std::nullopt;
            }
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    // The next line starting with one of the script's answer words.
    std::optional<std::string> answer(std::chrono::seconds limit = std::chrono::seconds(120)) {
        while (auto line = readLine(limit)) {
            for (const char* w : {"ok", "error", "text", "texts", "money", "uid", "seats", "seat"}) {
                const std::string word = w;
                if (line->rfind(word, 0) == 0 && (line->size() == word.size() || (*line)[word.size()] == ' '))
                    return line;
            }
        }
        return std::nullopt;
    }
    // Every line until the end of stdout.
    std::vector<std::string> readAll(std::chrono::seconds limit = std::chrono::seconds(300)) {
        std::vector<std::string> lines;
        while (auto line = readLine(limit)) lines.push_back(*line);
        return lines;
    }
    // Everything read so far, for failure messages.
    const std::string& transcript() const { return all_; }

    // The exit status, or -1 (the child killed) when it runs past `limit`.
    int wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);  // a short pause between checks of a process we do not control
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        exited_ = true;
        return -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
    std::string all_;
};

// The app as a peer client in script mode with its own data folder, asked one
// command at a time; each exchange is printed under `label`.
class ScriptPeer {
public:
    ScriptPeer(const std::string& dir, const std::string& gateway, std::string label = "B")
        : app_({"--headless", "--data-dir", dir, "--gateway", gateway, "--script"}), label_(std::move(label)) {}
    bool started() const { return app_.started(); }
    std::string ask(const std::string& command, int seconds = 180) {
        app_.send(command);
        const std::string got = app_.answer(std::chrono::seconds(seconds)).value_or("<no answer>");
        std::printf("%s> %s -> %s\n", label_.c_str(), command.c_str(), got.c_str());
        return got;
    }
    bool ok(const std::string& command) { return ask(command) == "ok"; }
    // The number after the answer word ("uid 1000123"), -1 without one.
    int64_t number(const std::string& command) {
        const std::string got = ask(command);
        const auto space = got.find(' ');
        return space == std::string::npos ? -1 : std::strtoll(got.c_str() + space + 1, nullptr, 10);
    }
    int quit() {
        ask("quit");
        return app_.wait();
    }
    std::string transcript() const { return app_.transcript(); }

private:
    AppProcess app_;
    std::string label_;
};

}  // namespace e2e
