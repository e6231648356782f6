#pragma once
// Base of every server message. doProcess hands the message to the game
// thread's queue; dealInGLThread is its game-thread handler.
//
// The decoder marks a message whose payload ran out before its fields
// (hasReadError) and drops it instead of dispatching it.
#include "net/mina/IResponse.h"

class BaseResponse : public mina::IResponse {
public:
    void doProcess(mina::IOSession* session) final;
    ~BaseResponse() override = default;
    virtual void dealInGLThread() {}

    bool hasReadError() const { return readError_; }
    void setReadError() { readError_ = true; }

private:
    bool readError_ = false;
};
