/*
 * Judges a gateway reply by its error code alone.
 */
#include "common/ErrorHandler.h"

#include "engine/Log.h"

bool ErrorHandler::checkError(const std::string& name, const JSONNode& node) {
    // The default is non-zero, so a reply without a code fails.
    int code = JSONHelper::optInt(node, ERROR_CODE, ERROR_EXCEED_RETRY_LIMIT);
    if (code == ERROR_CODE_OK) return true;
    ENGINE_LOG_WARN("GATEWAY", "On Error of Command:%s, Code:%d", name.c_str(), code);
    return false;
}
