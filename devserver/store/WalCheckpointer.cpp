/*
 * Runs passive checkpoints on a private SQLite connection. The constructor opens it and starts a
 * thread that waits one period, checkpoints and repeats. The destructor raises the stop flag,
 * joins the thread, then checkpoints once more and closes the connection.
 */
#include "devserver/store/WalCheckpointer.h"

#include <pthread.h>
#include <sqlite3.h>

#include "engine/Log.h"

namespace devserver {

namespace {
constexpr const char* kTag = "STORE";
}

WalCheckpointer::WalCheckpointer(const std::string& path, std::chrono::milliseconds period) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        ENGINE_LOG_ERROR(kTag, "checkpoints of %s cannot start: %s", path.c_str(),
                         db_ ? sqlite3_errmsg(db_) : "out of memory");
        // A failed open can still leave a handle that must be closed, and closing null does
        // nothing. With db_ null, runOnce returns -1.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // The connection learns the file is in WAL mode once it reads it.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    thread_ = std::thread([this, period] {
        pthread_setname_np(pthread_self(), "wal-checkpoint");
        loop(period);
    });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (db_) {
        runOnce();
        sqlite3_close(db_);
    }
}

int WalCheckpointer::runOnce() {
    if (!db_) return -1;
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        ENGINE_LOG_WARN(kTag, "checkpoint failed (%d): %s", rc, sqlite3_errmsg(db_));
        return -1;
    }
    return copied;
}

void WalCheckpointer::loop(std::chrono::milliseconds period) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
        // Unlocked during the disk work so the destructor can set stopping_ at once. The wait
        // tests the flag before sleeping, so a stop raised meanwhile is not missed.
        lock.unlock();
        runOnce();
        lock.lock();
    }
}

}  // namespace devserver
