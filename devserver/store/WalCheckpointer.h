#pragma once
// Copies a database's write-ahead log back into the database file from a
// thread of its own, through its own connection. The connection that writes
// has its automatic checkpoint off, so its commits only append to the log
// (with synchronous=NORMAL a commit does not wait for the disk): the table
// server's loop, which records every hand, never waits on a disk sync.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace devserver {

class WalCheckpointer {
public:
    // Checkpoints `path` every `period` until destroyed.
    WalCheckpointer(const std::string& path, std::chrono::milliseconds period);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    bool opened() const { return db_ != nullptr; }
    // One passive checkpoint now (it never waits for a writer): the frames of
    // the log copied to the database, or -1 when it failed.
    int runOnce();

private:
    void loop(std::chrono::milliseconds period);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace devserver
