#pragma once
// The chain of named filters every session of a connector shares.
//
//   head <-> filter 1 <-> ... <-> filter n <-> tail
//
// Which way each event travels:
//   beforeAdd, sendMessage, idleSession: head -> tail
//       (a holder calls its filter with the NEXT holder as NextFilter)
//   receiveMessage:                      tail -> head
//       (a holder calls its filter with the PREVIOUS holder as NextFilter)
//
// The client's chain, head to tail: "head", "logging", "keepAlive", "codec",
// "tail". So a request goes head, logging, keepAlive, codec (request -> frame
// buffer), tail (writes the frame); a receive buffer goes tail, codec (frame ->
// response), keepAlive (takes keep-alive replies), logging, head (queues the
// response); an idle event goes head, logging, keepAlive (which ends it).
//
// The chain is built before the first session opens and not changed after.
#include <memory>
#include <string>

#include "net/mina/IOFilter.h"

namespace mina {

class FilterHolder final : public NextFilter {
public:
    FilterHolder(std::string name, std::unique_ptr<IOFilter> filter);

    const std::string& getName() const { return name_; }
    IOFilter* getFilter() const { return filter_.get(); }

    void beforeAdd(IOSession* session) override;
    void sendMessage(IOSession* session, void* message) override;
    void receiveMessage(IOSession* session, void* message) override;
    void idleSession(IOSession* session) override;

private:
    friend class IOFilterChain;
    std::string name_;
    std::unique_ptr<IOFilter> filter_;
    FilterHolder* previous_ = nullptr;
    FilterHolder* next_ = nullptr;
};

class IOFilterChain {
public:
    // A chain holding only "head" (HeadFilter) and "tail" (TailFilter).
    IOFilterChain();
    ~IOFilterChain();
    IOFilterChain(const IOFilterChain&) = delete;
    IOFilterChain& operator=(const IOFilterChain&) = delete;

    // Inserts just before the tail and takes the filter; -1 (filter discarded,
    // chain unchanged) when a filter of that name exists, else 0.
    int addLast(const std::string& name, IOFilter* filter);
    IOFilter* getFilter(const std::string& name) const;

    void fireBeforeAdd(IOSession* session);
    void fireSendMessage(IOSession* session, void* message);
    void fireIdleSession(IOSession* session);
    void fireReceiveMessage(IOSession* session, void* message);

private:
    FilterHolder* head_;
    FilterHolder* tail_;
};

}  // namespace mina
