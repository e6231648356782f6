#pragma once
// The client's own message classes the socket tests send and decode.
#include <memory>
#include <string>

#include "net/mina/IOBuffer.h"
#include "net/table/ClientUserForceChipRequest.h"
#include "net/table/ClientUserLogoutRequest.h"
#include "net/table/BaseResponse.h"
#include "net/table/ResponseDecoder.h"

// Decodes one whole frame with the client's decoder; null when it was dropped.
inline mina::IResponse* decodeForTest(const std::string& frame) {
    mina::IOBuffer buffer(static_cast<int32_t>(frame.size()) + 16);
    buffer.putRaw(frame.data(), static_cast<int32_t>(frame.size()));
    ResponseDecoder::Status status;
    return ResponseDecoder::decode(&buffer, &status);
}
