#pragma once
// A message from the server. read() is given the payload length and the
// buffer positioned at the payload; it reads the fields in wire order.
// doProcess() runs on the session's dispatch thread once decoding is done.
#include <string>

namespace mina {

class IOBuffer;
class IOSession;

class IResponse {
public:
    virtual void read(int length, IOBuffer* buffer) = 0;
    virtual void doProcess(IOSession* session) = 0;
    virtual std::string toString() = 0;
    virtual ~IResponse() = default;
};

}  // namespace mina
