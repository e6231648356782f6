#pragma once
// The bytes waiting to go out on one connection, in two buffers: the one
// being written and the one frames are added to meanwhile. A burst of frames
// for the socket becomes one contiguous write, and once the buffers have
// grown nothing is allocated per frame or per write.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace devserver {

class OutQueue {
public:
    // Bytes added but not yet handed to a write, plus the write in flight.
    size_t size() const { return filling_.size() + flight_.size(); }
    bool writing() const { return !flight_.empty(); }
    bool hasWaiting() const { return !filling_.empty(); }

    void add(const uint8_t* data, size_t n) { filling_.insert(filling_.end(), data, data + n); }

    // The bytes of the next write: everything added so far. Only when no
    // write is in flight.
    const std::vector<uint8_t>& startWrite() {
        flight_.swap(filling_);
        filling_.clear();
        return flight_;
    }
    // The write in flight is done (or failed): its buffer is kept for reuse.
    void writeDone() { flight_.clear(); }

private:
    std::vector<uint8_t> filling_, flight_;
};

}  // namespace devserver
