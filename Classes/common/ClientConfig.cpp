/*
 * Holds one process-wide configuration, created on first use and replaced whole by set.
 */
#include "common/ClientConfig.h"

namespace {
ClientConfig& current() {
    static ClientConfig config;
    return config;
}
}  // namespace

const ClientConfig& ClientConfig::get() { return current(); }
void ClientConfig::set(const ClientConfig& config) { current() = config; }
