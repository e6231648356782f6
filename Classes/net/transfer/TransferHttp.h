#pragma once
// One curl easy handle for one transfer thread (kept between transfers so
// connections stay alive). Every transfer: http and https only, https
// verified, no redirects followed, no signals, the thread's limits, and an
// abort flag checked by curl's progress callback so a stopping manager need
// not wait for a slow server. Not thread-safe: one per worker.
#include <atomic>
#include <cstdio>
#include <string>

#include "net/transfer/TransferUtil.h"

typedef void CURL;

class TransferHttp {
public:
    explicit TransferHttp(const std::atomic<bool>& abort);
    ~TransferHttp();
    TransferHttp(const TransferHttp&) = delete;
    TransferHttp& operator=(const TransferHttp&) = delete;

    bool ready() const { return curl_ != nullptr; }

    // Once, on the thread that creates a manager, before its worker starts.
    // Also runs `stopAtExit` at process exit, before the TLS library's own
    // clean-up (registered during this init), so no worker outlives it.
    static void globalInit(void (*stopAtExit)());

    struct Result {
        int curlCode = 0;     // CURLE_OK is 0
        long status = 0;      // HTTP status, 0 when none arrived
        bool tooLarge = false;
        std::string redirect; // the announced redirect address, if any
    };

    // GET into `file` (up to limits.maxFileBytes), or with the body dropped
    // when file is null.
    Result get(const std::string& url, FILE* file, const TransferUtil::TransferLimits& limits);
    // Multipart POST of text fields uid, sid and the file part; the reply
    // body (capped at 64 KiB) goes to `reply`.
    Result postUpload(const std::string& url, const std::string& uid, const std::string& sid,
                      const std::string& filePath, const TransferUtil::TransferLimits& limits, std::string& reply);

    static const char* describe(int curlCode);

private:
    void common(const std::string& url, const TransferUtil::TransferLimits& limits);
    CURL* curl_ = nullptr;
    const std::atomic<bool>& abort_;
};
