#pragma once
// 13000: leaves the table server; only the user header.
#include "net/table/BaseRequest.h"

class ClientUserLogoutRequest : public BaseRequest {
public:
    ClientUserLogoutRequest() = default;
    int32_t type() override { return 13000; }
    std::string toString() override;
};
