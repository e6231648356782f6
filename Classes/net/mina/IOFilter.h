#pragma once
// One filter of a session's chain, and the handle through which a filter passes
// an event on. The direction each event travels is written on IOFilterChain.
//
// Messages travel as void*: on the way out a mina::IRequest* until the codec
// replaces it by a mina::IOBuffer* (the encoded frame); on the way in the
// receive mina::IOBuffer* until the codec replaces it by a mina::IResponse*.
// A filter that does not pass a message on becomes responsible for it.

namespace mina {

class IOSession;

class NextFilter {
public:
    virtual ~NextFilter() = default;
    virtual void beforeAdd(IOSession* session) = 0;
    virtual void sendMessage(IOSession* session, void* message) = 0;
    virtual void receiveMessage(IOSession* session, void* message) = 0;
    virtual void idleSession(IOSession* session) = 0;
};

class IOFilter {
public:
    virtual void beforeAdd(NextFilter* next, IOSession* session) = 0;
    virtual void sendMessage(NextFilter* next, IOSession* session, void* message) = 0;
    virtual void receiveMessage(NextFilter* next, IOSession* session, void* message) = 0;
    virtual void idleSession(NextFilter* next, IOSession* session) = 0;
    virtual ~IOFilter() = default;
};

}  // namespace mina
