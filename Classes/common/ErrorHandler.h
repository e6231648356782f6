#pragma once
#include <string>

#include "common/JSONHelper.h"

// The gateway's error vocabulary.
class ErrorHandler {
public:
    static constexpr const char* ERROR_CODE = "errorcode";
    static constexpr int ERROR_CODE_OK = 0;
    static constexpr int ERROR_EXCEED_RETRY_LIMIT = -1;
    static constexpr int ERROR_WRONG_RESULT_SIZE = -2;
    static constexpr int ERROR_DATA_NOT_CONSIST = -3;

    // True when the node's "errorcode" is 0; otherwise logs the command and code.
    // An absent code counts as -1.
    static bool checkError(const std::string& name, const JSONNode& node);
};
