/*
 * Shows that a checkpoint moves commits from SQLite's write-ahead log into the main database file.
 * A writer fills the log, the main file is copied alone before and after a checkpoint, and the
 * rows in the copies are counted.
 */
#include "devserver/store/WalCheckpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace devserver;

namespace {

// Returns -1 when the file cannot be opened or has no table, which keeps that apart from an empty
// table. The file is not created if it is missing. The close stands outside the condition because
// a failed open can still leave a handle to release.
int64_t count(const std::string& path) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM t", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

}  // namespace

// A writer with the automatic checkpoint off leaves its commits in the log;
// the checkpointer's run puts them into the database file itself (a copy of
// that file alone holds them), and a broken path only logs.
TEST(WalCheckpointer, PutsTheCommitsTheWriterLeftInTheLogIntoTheDatabaseFile) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / ("vp_ckpt_" + std::to_string(::getpid()) + ".db")).string();
    const std::string copy = path + ".copy";
    auto cleanup = [&] {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path + suffix);
            std::filesystem::remove(copy + suffix);
        }
    };
    cleanup();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                               "CREATE TABLE t(x INTEGER);", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    std::filesystem::copy_file(path, copy);
    EXPECT_NE(count(copy), 200) << "the commits are still only in the log";
    // Counting may have created side files for the copy, and copy_file throws if its target
    // exists, so they are cleared before the second copy.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy + suffix);
    {
        // The hour far outlasts the test, which relies on its own runOnce call.
        WalCheckpointer checkpoints(path, std::chrono::hours(1));
        ASSERT_TRUE(checkpoints.opened());
        EXPECT_GT(checkpoints.runOnce(), 0);
    }
    // The writer's connection must still be open here. Closing the last connection to a WAL
    // database runs a checkpoint by itself, which would put the rows in the file even if the
    // checkpointer had done nothing.
    std::filesystem::copy_file(path, copy);
    EXPECT_EQ(count(copy), 200);
    sqlite3_close(db);
    cleanup();

    WalCheckpointer broken((dir / "no-such-folder-vp" / "x.db").string(), std::chrono::hours(1));
    EXPECT_FALSE(broken.opened());
    EXPECT_EQ(broken.runOnce(), -1);
}
