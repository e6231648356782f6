#pragma once
// Turns one request into one new frame buffer, owned by the caller.
namespace mina {

class IOBuffer;
class IOSession;
class IRequest;

class ProtocolEncoder {
public:
    virtual IOBuffer* doEncode(IOSession* session, IRequest* request) = 0;
    virtual ~ProtocolEncoder() = default;
};

}  // namespace mina
