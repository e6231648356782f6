#pragma once
// One call of a web server function. Built on the game thread or the flag poll
// thread; from then on it is read only, so it may travel to the HTTP thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "common/JSONHelper.h"

class RequestControllerObserver;

class Command {
public:
    // Takes its own copy of `arguments`; the observer is not owned.
    Command(RequestControllerObserver* observer, std::string className, std::string method, JSONNode arguments);

    RequestControllerObserver* getObserver() const { return observer_; }
    const std::string& getClassName() const { return className_; }
    const std::string& getMethod() const { return method_; }
    // The decimal value of a process-wide counter: the first command is "1".
    const std::string& getCommandID() const { return commandID_; }
    const JSONNode& getArguments() const { return arguments_; }

private:
    static std::atomic<int64_t> counter_;

    RequestControllerObserver* observer_;
    std::string className_;
    std::string method_;
    std::string commandID_;
    JSONNode arguments_;
};
