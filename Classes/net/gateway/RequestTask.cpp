/*
 * Serialises a task to compact JSON, either a batch of commands behind its header values or a
 * login's arguments passed through unchanged.
 */
#include "net/gateway/RequestTask.h"

// The pointers are borrowed: the task's unique_ptrs still own the commands, so the list is valid
// only while the task lives.
std::vector<Command*> GeneralRequestTask::getCommands() const {
    std::vector<Command*> out;
    out.reserve(commands_.size());
    for (const auto& c : commands_) out.push_back(c.get());
    return out;
}

std::string GeneralRequestTask::buildDocument() const {
    JSONNode commands = JSONNode::array();
    for (const auto& c : commands_) commands.push_back(JSONNode::array({c->getClassName(), c->getMethod(), c->getArguments()}));
    // The args are positional, so the order of these six elements is the format; an empty batch
    // still ends in [].
    JSONNode args = JSONNode::array(
        {header_.clientType, header_.version, header_.userId, header_.sessionId, header_.needFlag, std::move(commands)});
    JSONNode doc = JSONNode::object();
    doc["tUri"] = getReqUri();
    doc["args"] = std::move(args);
    // Replace invalid UTF-8 rather than throw: a bad byte in one argument must
    // not take the HTTP thread down.
    return doc.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string LoginRequestTask::buildDocument() const {
    JSONNode doc = JSONNode::object();
    doc["tUri"] = getReqUri();
    doc["args"] = arguments_;
    return doc.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}
