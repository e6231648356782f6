/*
 * Turns a request into bytes by having it write itself; doEncode keeps no pointer afterwards.
 */
#include "net/table/RequestEncoder.h"

#include "net/mina/IOBuffer.h"
#include "net/mina/IRequest.h"

mina::IOBuffer* RequestEncoder::doEncode(mina::IOSession*, mina::IRequest* request) {
    auto* buffer = new mina::IOBuffer(128);
    buffer->setAutoExpansion(true);
    request->write(buffer);
    return buffer;
}
