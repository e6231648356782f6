/*
 * Lets host tests run without a real platform. invoke() logs a call before it looks for an answer,
 * so calls to missing methods are recorded too. Tests fill the table with answer() and read the
 * log through calls() or countOf(). One mutex guards log and table; answerEverything lies outside
 * it, so set it while no other thread is calling.
 */
#pragma once
// A host that records every call and answers from a table; methods without
// an answer count as missing unless `answerEverything` is set.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/HostPlatform.h"

namespace testing_support {

class RecordingHost : public HostPlatform {
public:
    struct Call {
        std::string cls;
        std::string method;
        std::string arg;
    };

    std::optional<std::string> invoke(std::string_view cls, std::string_view method,
                                      std::string_view arg) override {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(Call{std::string(cls), std::string(method), std::string(arg)});
        auto it = answers_.find({std::string(cls), std::string(method)});
        if (it != answers_.end()) {
            return it->second;
        }
        // Empty text means that the method exists and had nothing to say; nullopt below means that
        // there is no such method.
        if (answerEverything) {
            return std::string();
        }
        return std::nullopt;
    }

    void answer(std::string_view cls, std::string_view method, std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second answer for the same class and method replaces the first.
        answers_[{std::string(cls), std::string(method)}] = std::move(text);
    }

    // Returns a copy, so the caller can read it without the lock while more calls arrive.
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    size_t countOf(std::string_view method) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const Call& c : calls_) {
            n += c.method == method ? 1 : 0;
        }
        return n;
    }

    bool answerEverything = true;

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<std::pair<std::string, std::string>, std::string> answers_;
};

}  // namespace testing_support
