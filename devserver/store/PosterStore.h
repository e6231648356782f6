#pragma once
// The lobby posters the batch load announces, kept in the shared database:
// one row per poster with its kind (the client's poster style: 0 timed,
// 4 a day's poster, 6 coin, 7 web link), picture address, repeat interval in
// seconds, priority, web link and the window [start, end) in Unix seconds in
// which it is live. Internally synchronised through the AccountStore.
#include <cstdint>
#include <optional>
#include <string>

#include "devserver/store/AccountStore.h"

namespace devserver {

class PosterStore {
public:
    static constexpr int32_t kTimed = 0;
    static constexpr int32_t kDay = 4;
    static constexpr int32_t kCoin = 6;
    static constexpr int32_t kWebLink = 7;

    struct Poster {
        int64_t id = 0;
        int32_t kind = 0;
        std::string picture;
        int64_t intervalSeconds = 0;
        int32_t priority = 0;
        std::string link;
        int64_t start = 0;
        int64_t end = 0;
    };

    explicit PosterStore(AccountStore& store);
    // A new row; its id (0 on failure).
    int64_t add(const Poster& poster);
    void removeAll();
    // The live poster of a kind at `now` with the lowest priority (then the
    // lowest id); none outside every window.
    std::optional<Poster> live(int32_t kind, int64_t now) const;
    // Seeds a coin and a web-link poster when the table holds none
    // (the embedded servers' own).
    void seedDefaults(const std::string& pictureBase, int64_t now);

private:
    AccountStore& store_;
};

}  // namespace devserver
