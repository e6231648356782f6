#pragma once
// The action a ClientUserChipRequest carries, read back from the bytes it
// writes (user id and session id first, then desk, hand, round, type, chip).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "net/mina/BlockingQueue.h"
#include "net/mina/IOBuffer.h"
#include "net/mina/IRequest.h"

namespace seats_test {

struct SentBet {
    int32_t deskNum = 0;
    int32_t hand = 0;
    int32_t round = 0;
    int32_t type = 0;
    int64_t chip = 0;
    bool operator==(const SentBet&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentBet& b) {
    return out << "{desk " << b.deskNum << ", hand " << b.hand << ", round " << b.round << ", type " << b.type
               << ", chip " << b.chip << "}";
}

// Takes every waiting request; the actions among them, in order.
inline std::vector<SentBet> takeSentBets(mina::BlockingQueue<mina::IRequest*>& queue) {
    std::vector<SentBet> out;
    for (mina::IRequest* request : queue.drain()) {
        std::unique_ptr<mina::IRequest> owned(request);
        if (owned->type() != 20000) continue;
        mina::IOBuffer buffer(64);
        buffer.setAutoExpansion(true);
        owned->writeData(&buffer);
        buffer.getLong();  // user id
        buffer.getLong();  // session id
        SentBet bet;
        bet.deskNum = buffer.getInt();
        bet.hand = buffer.getInt();
        bet.round = buffer.getInt();
        bet.type = buffer.getInt();
        bet.chip = buffer.getLong();
        EXPECT_FALSE(buffer.hasReadError());
        out.push_back(bet);
    }
    return out;
}

}  // namespace seats_test
