/*
 * Builds a command and numbers it from an atomic counter, so commands created on different threads
 * get different ids.
 */
#include "net/gateway/Command.h"

#include <utility>

std::atomic<int64_t> Command::counter_{0};

Command::Command(RequestControllerObserver* observer, std::string className, std::string method, JSONNode arguments)
    : observer_(observer),
      className_(std::move(className)),
      method_(std::move(method)),
      commandID_(std::to_string(++counter_)),
      arguments_(std::move(arguments)) {}
