#pragma once
// One complete frame into one new response, chosen by its type code (an
// unknown code gives a DefaultResponse). Stateless.
//
// The payload is read with the buffer bounded at the frame's end, and the
// read position always ends exactly there, whatever the class read: bytes a
// class does not know are skipped, and a payload shorter than the class's
// fields leaves the read error set, so the message is logged (class and type
// code) and dropped rather than dispatched.
//
// A length field below 4 or above the receive limit breaks the stream: the
// frame's end cannot be trusted, so the readable bytes are discarded and
// decode() reports a protocol error, on which the session must close.
#include <cstdint>

#include "net/mina/ProtocolDecoder.h"

class BaseResponse;

class ResponseDecoder : public mina::ProtocolDecoder {
public:
    enum class Status {
        Decoded,        // a response, read position at the frame's end
        Dropped,        // payload shorter than the class's fields; frame skipped
        Incomplete,     // fewer bytes than the length field announces; nothing consumed
        ProtocolError,  // length field outside 4..kMaxFrameLength; bytes discarded
    };

    // Null for every status but Decoded.
    static BaseResponse* decode(mina::IOBuffer* buffer, Status* status);

    // decode() for the codec filter: null when nothing was decoded.
    mina::IResponse* doDecode(mina::IOSession* session, mina::IOBuffer* buffer) override;

    // The response object for a type code, and the class's name (for logs).
    static BaseResponse* createResponse(int32_t type);
    static const char* className(int32_t type);
};
