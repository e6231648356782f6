#pragma once
// Runs one frame through the decoder and hands the response to the game
// thread the way the socket side does, for tests of the table's handlers.
#include <gtest/gtest.h>

#include "net/table/BaseResponse.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/SocketResponseManager.h"
#include "unit/net/FrameBytes.h"

namespace wire {

inline void deliver(int32_t type, const Bytes& payload) {
    mina::IOBuffer buffer(64);
    buffer.setAutoExpansion(true);
    load(buffer, frame(type, payload));
    ResponseDecoder::Status status;
    BaseResponse* response = ResponseDecoder::decode(&buffer, &status);
    ASSERT_EQ(status, ResponseDecoder::Status::Decoded);
    response->doProcess(nullptr);
    SocketResponseManager::getInstance()->dealResponsesInGLThread();
}

}  // namespace wire
