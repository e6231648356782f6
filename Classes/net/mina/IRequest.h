#pragma once
// A message the client sends. write() frames it: a 4-byte length (4 + the
// payload length), the 4-byte type code, then writeData()'s payload.
// dataLength() must equal the number of bytes writeData() writes.
#include <cstdint>
#include <string>

#include "net/mina/IOBuffer.h"

namespace mina {

class IRequest {
public:
    virtual int32_t type() = 0;
    virtual void writeData(IOBuffer* buffer) = 0;
    virtual int32_t dataLength() = 0;
    virtual std::string toString() = 0;
    virtual ~IRequest() = default;

    // Appends the whole frame at the buffer's write position.
    void write(IOBuffer* buffer) {
        const int32_t start = buffer->getWriteOffset();
        buffer->putInt(4);  // placeholder for the length
        buffer->resetWriteByteCount();
        buffer->putInt(type());
        writeData(buffer);
        buffer->putIntAt(buffer->getWriteByteCount(), start);
    }
};

}  // namespace mina
