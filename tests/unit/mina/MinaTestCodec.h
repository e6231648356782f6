/*
 * Turns requests into frames of a length, a type and a payload, and turns received frames back
 * into responses. The encoder and decoder agree on one rule: the length counts the four type bytes
 * and the payload, but not itself. Two process-wide counters follow the responses from
 * construction through processing to destruction.
 */
#pragma once
// Test-side requests, responses and codec for the session framework: frames
// are type + raw payload, so tests see exactly the bytes that travel.
#include <atomic>
#include <cstdint>
#include <string>

#include "net/mina/IOBuffer.h"
#include "net/mina/IRequest.h"
#include "net/mina/IResponse.h"
#include "net/mina/ProtocolDecoder.h"
#include "net/mina/ProtocolEncoder.h"

namespace minatest {

// Rises in the constructor and falls in the destructor, so a leaked response leaves it raised. It
// is atomic because responses may be made on one thread and destroyed on another.
inline std::atomic<int> liveResponses{0};
inline std::atomic<int> processedResponses{0};

class TestRequest final : public mina::IRequest {
public:
    TestRequest(int32_t type, std::string payload) : type_(type), payload_(std::move(payload)) {}
    int32_t type() override { return type_; }
    void writeData(mina::IOBuffer* buffer) override {
        buffer->putRaw(payload_.data(), static_cast<int>(payload_.size()));
    }
    int32_t dataLength() override { return static_cast<int32_t>(payload_.size()); }
    std::string toString() override { return "TestRequest [type" + std::to_string(type_) + "]"; }

private:
    int32_t type_;
    std::string payload_;
};

class TestResponse final : public mina::IResponse {
public:
    TestResponse(int32_t type, std::string payload) : type_(type), payload_(std::move(payload)) { ++liveResponses; }
    ~TestResponse() override { --liveResponses; }
    void read(int, mina::IOBuffer*) override {}
    void doProcess(mina::IOSession*) override {
        ++processedResponses;
        // The response must come from new, and the caller must not touch it after this call.
        delete this;
    }
    std::string toString() override { return "TestResponse [type" + std::to_string(type_) + "]"; }

    int32_t type() const { return type_; }
    const std::string& payload() const { return payload_; }
    bool isKeepAliveReply() const { return type_ == 11001 && payload_ == std::string(1, '\x02'); }

private:
    int32_t type_;
    std::string payload_;
};

// Writes the frame itself rather than through the request's own framing, so
// the bytes on the wire do not depend on the code under test.
class TestEncoder final : public mina::ProtocolEncoder {
public:
    mina::IOBuffer* doEncode(mina::IOSession*, mina::IRequest* request) override {
        auto* buffer = new mina::IOBuffer(128);
        buffer->setAutoExpansion(true);
        // Payload "abc" gives 4 + 3 = 7, and an empty payload gives 4, the smallest length the
        // decoder can take.
        buffer->putInt(4 + request->dataLength());
        buffer->putInt(request->type());
        request->writeData(buffer);
        return buffer;
    }
};

class TestDecoder final : public mina::ProtocolDecoder {
public:
    mina::IResponse* doDecode(mina::IOSession*, mina::IOBuffer* buffer) override {
        const int32_t length = buffer->getInt();
        const int32_t type = buffer->getInt();
        const char* bytes = reinterpret_cast<const char*>(buffer->getCharBuffer()) + buffer->getReadOffset();
        // Needs a whole frame in the buffer and a length of at least 4. The payload is copied
        // before its bytes are discarded.
        std::string payload(bytes, bytes + (length - 4));
        buffer->discardReadBuffer(length - 4);
        return new TestResponse(type, std::move(payload));
    }
};

}  // namespace minatest
