/*
 * Runs libsodium hashing and checking of desk passwords on one worker thread and posts each result
 * back to the event loop, while desk, seat and invitation changes go straight through the social
 * store on the caller's thread. The two password calls share an atomic count of outstanding jobs:
 * each takes a slot before posting its job, and the worker gives it back.
 */
#include "devserver/table/PrivateDesks.h"

#include <sodium.h>

#include <asio/post.hpp>

#include "devserver/store/TextRules.h"
#include "engine/Log.h"

namespace devserver {

namespace {
constexpr const char* kTag = "TABLE";
}

PrivateDesks::PrivateDesks(AccountStore& store, asio::io_context& loop) : social_(store), loop_(loop) {
    social_.closeAllPrivateDesks();
}

PrivateDesks::~PrivateDesks() { worker_.join(); }

bool PrivateDesks::allowedBigBlind(int32_t bigBlind) {
    for (int32_t b : kBigBlinds)
        if (b == bigBlind) return true;
    return false;
}

bool PrivateDesks::allowedPassword(const std::string& password) {
    return isValidUtf8(password) && utf8Characters(password) <= kMaxPasswordCharacters;
}

bool PrivateDesks::hashPassword(std::string password, std::function<void(std::optional<std::string>)> done) {
    // fetch_add returns the count before the add: with 15 jobs outstanding the call goes on as the
    // 16th, with 16 it takes its own add back and refuses.
    if (pending_.fetch_add(1) >= kMaxPending) {
        --pending_;
        return false;
    }
    asio::post(worker_, [this, password = std::move(password), done = std::move(done)]() mutable {
        // Starts as an empty string, so an empty password skips the hashing and still reports
        // success; a failed hash resets it to none.
        std::optional<std::string> hash = std::string();
        if (!password.empty()) {
            char out[crypto_pwhash_STRBYTES] = {};
            if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0) {
                hash = std::string(out);
            } else {
                ENGINE_LOG_ERROR(kTag, "a desk password could not be hashed (out of memory)");
                hash.reset();
            }
            sodium_memzero(password.data(), password.size());
        }
        --pending_;
        asio::post(loop_, [done = std::move(done), hash = std::move(hash)] { done(hash); });
    });
    return true;
}

bool PrivateDesks::checkPassword(std::string hash, std::string password, std::function<void(bool)> done) {
    if (pending_.fetch_add(1) >= kMaxPending) {
        --pending_;
        return false;
    }
    asio::post(worker_, [this, hash = std::move(hash), password = std::move(password), done = std::move(done)]() mutable {
        // An empty hash matches no password, so a desk without one has to be let through before
        // this call.
        const bool ok = !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
        sodium_memzero(password.data(), password.size());
        --pending_;
        asio::post(loop_, [done = std::move(done), ok] { done(ok); });
    });
    return true;
}

std::vector<int64_t> PrivateDesks::opened(const SocialStore::PrivateDesk& desk, const std::vector<int64_t>& invited) {
    return social_.openPrivateDesk(desk, invited);
}

void PrivateDesks::closed(int32_t deskId) { social_.closePrivateDesk(deskId); }

void PrivateDesks::seated(int32_t deskId, int64_t userId, bool seated) {
    social_.setPrivateSeat(deskId, userId, seated);
}

bool PrivateDesks::invited(int32_t deskId, int64_t userId) { return social_.invitedTo(deskId, userId); }

}  // namespace devserver
