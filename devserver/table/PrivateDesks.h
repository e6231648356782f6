#pragma once
// The table server's part in private desks and the social side: the rules of
// a private desk's settings, its password kept only as a libsodium
// crypto_pwhash_str hash, the slow hashing and checking done on a worker
// thread (never on the event loop, whose other desks would stall), and the
// desks, seats, invitations and friend requests written through SocialStore
// so the web side can list them.
//
// The callbacks of hash and check are posted back to the loop's io_context.
// Loop thread only, apart from the worker inside.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include "devserver/store/SocialStore.h"

namespace devserver {

class AccountStore;

class PrivateDesks {
public:
    // The big blinds a private desk may be opened with.
    static constexpr int32_t kBigBlinds[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static constexpr size_t kMaxPasswordCharacters = 6;
    // Hashes and checks waiting or running at most; each costs real time and
    // memory, so a flood of requests is refused rather than queued.
    static constexpr int kMaxPending = 16;

    // Every private desk of an earlier run is forgotten.
    PrivateDesks(AccountStore& store, asio::io_context& loop);
    // Waits for a running hash or check; their callbacks are dropped.
    ~PrivateDesks();
    PrivateDesks(const PrivateDesks&) = delete;
    PrivateDesks& operator=(const PrivateDesks&) = delete;

    static bool allowedBigBlind(int32_t bigBlind);
    // Valid UTF-8 of at most six characters (not bytes); empty is no password.
    static bool allowedPassword(const std::string& password);

    // done(hash) on the loop: "" for an empty password, none when hashing
    // failed. False (done is never called) while kMaxPending are waiting.
    bool hashPassword(std::string password, std::function<void(std::optional<std::string>)> done);
    // done(matches) on the loop; false as for hashPassword.
    bool checkPassword(std::string hash, std::string password, std::function<void(bool)> done);

    // Returns who of `invited` was invited (the creator's online friends).
    std::vector<int64_t> opened(const SocialStore::PrivateDesk& desk, const std::vector<int64_t>& invited);
    void closed(int32_t deskId);
    void seated(int32_t deskId, int64_t userId, bool seated);
    bool invited(int32_t deskId, int64_t userId);

    SocialStore& social() { return social_; }

private:
    SocialStore social_;
    asio::io_context& loop_;
    std::atomic<int> pending_{0};
    asio::thread_pool worker_{1};
};

}  // namespace devserver
