/*
 * Stores handlers under a pair of names, where a second add for the same pair replaces the first
 * and find returns a pointer into the map, or null.
 */
#include "devserver/web/CommandRegistry.h"

namespace devserver {

void CommandRegistry::add(const std::string& className, const std::string& function, CommandHandler handler) {
    handlers_[{className, function}] = std::move(handler);
}

const CommandHandler* CommandRegistry::find(const std::string& className, const std::string& function) const {
    auto it = handlers_.find({className, function});
    return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace devserver
