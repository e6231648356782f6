/*
 * Links named filters into a doubly linked list and starts each event at one end of it. Each
 * holder is the handle its neighbour's filter calls, so an event advances by nested calls on the
 * firing thread and stops at a filter that does not call on. No lock guards the links, so addLast
 * must not overlap a fired event.
 */
#include "net/mina/IOFilterChain.h"

#include "net/mina/HeadFilter.h"
#include "net/mina/TailFilter.h"

namespace mina {

FilterHolder::FilterHolder(std::string name, std::unique_ptr<IOFilter> filter)
    : name_(std::move(name)), filter_(std::move(filter)) {}

void FilterHolder::beforeAdd(IOSession* session) {
    filter_->beforeAdd(next_, session);
}

void FilterHolder::sendMessage(IOSession* session, void* message) {
    filter_->sendMessage(next_, session, message);
}

void FilterHolder::receiveMessage(IOSession* session, void* message) {
    // The head has no previous holder, so its filter gets a null handle here, as the tail's filter
    // does in the other three events; neither may call it.
    filter_->receiveMessage(previous_, session, message);
}

void FilterHolder::idleSession(IOSession* session) {
    filter_->idleSession(next_, session);
}

IOFilterChain::IOFilterChain()
    : head_(new FilterHolder("head", std::make_unique<HeadFilter>())),
      tail_(new FilterHolder("tail", std::make_unique<TailFilter>())) {
    head_->next_ = tail_;
    tail_->previous_ = head_;
}

IOFilterChain::~IOFilterChain() {
    FilterHolder* h = head_;
    while (h != nullptr) {
        FilterHolder* next = h->next_;
        delete h;
        h = next;
    }
}

int IOFilterChain::addLast(const std::string& name, IOFilter* filter) {
    // Owned before the name check, so the early return deletes a duplicate.
    std::unique_ptr<IOFilter> owned(filter);
    if (getFilter(name) != nullptr) return -1;
    auto* holder = new FilterHolder(name, std::move(owned));
    holder->previous_ = tail_->previous_;
    holder->next_ = tail_;
    // Needs the tail's old previous_, so that pointer is replaced last.
    tail_->previous_->next_ = holder;
    tail_->previous_ = holder;
    return 0;
}

IOFilter* IOFilterChain::getFilter(const std::string& name) const {
    for (FilterHolder* h = head_; h != nullptr; h = h->next_) {
        if (h->name_ == name) return h->filter_.get();
    }
    return nullptr;
}

void IOFilterChain::fireBeforeAdd(IOSession* session) {
    head_->beforeAdd(session);
}

void IOFilterChain::fireSendMessage(IOSession* session, void* message) {
    head_->sendMessage(session, message);
}

void IOFilterChain::fireIdleSession(IOSession* session) {
    head_->idleSession(session);
}

void IOFilterChain::fireReceiveMessage(IOSession* session, void* message) {
    tail_->receiveMessage(session, message);
}

}  // namespace mina
