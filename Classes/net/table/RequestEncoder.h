#pragma once
// One request into one new frame buffer (capacity 128, growing). Stateless.
#include "net/mina/ProtocolEncoder.h"

class RequestEncoder : public mina::ProtocolEncoder {
public:
    mina::IOBuffer* doEncode(mina::IOSession* session, mina::IRequest* request) override;
};
