#pragma once
// 28000: asks the server to confirm the player's chips; only the user header.
#include "net/table/BaseRequest.h"

class ClientUserForceChipRequest : public BaseRequest {
public:
    ClientUserForceChipRequest() = default;
    int32_t type() override { return 28000; }
    std::string toString() override;
};
