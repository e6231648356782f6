/*
 * Runs one HTTP transfer at a time on a curl easy handle: a GET into a file, or a multipart POST
 * whose reply goes to a string. Both check the handle, call common() to reset it and set the
 * shared options, then add their own write callback and sink before performing. The sinks live on
 * the stack and are needed only while curl_easy_perform() runs. The outcome comes back in a
 * Result, with a curlCode other than 0 for a failure.
 */
#include "net/transfer/TransferHttp.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace {

// State that toFile() keeps across the blocks of one body. A null file means the bytes are counted
// against cap and dropped.
struct FileSink {
    FILE* file;
    size_t cap;
    size_t written = 0;
    bool tooLarge = false;
};

size_t toFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    // Tested before writing, so the file never grows past cap. With cap 100 and 90 bytes written,
    // a block of 10 passes and a block of 11 is refused.
    if (sink->written + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    if (sink->file == nullptr) {
        sink->written += n;
        return n;
    }
    // After a short write, as on a full disk, the count returned differs from n, and curl ends the
    // transfer with a write error.
    const size_t put = std::fwrite(data, 1, n, sink->file);
    sink->written += put;
    return put;
}

struct TextSink {
    std::string* out;
    size_t cap;
};

size_t toText(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TextSink*>(user);
    const size_t n = size * count;
    // A block that would pass the cap is refused whole. Text already in the string counts towards
    // the cap.
    if (sink->out->size() + n > sink->cap) return 0;
    sink->out->append(data, n);
    return n;
}

// Curl calls this during a transfer; a result other than 0 makes it abort, which is how a
// manager's stopping_ flag cuts a transfer short.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

void TransferHttp::globalInit(void (*stopAtExit)()) {
    static std::once_flag once;
    // Several managers call this, but curl's global set-up runs once. The exit handler below is
    // outside the once, so each manager gets its own registered.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Exit handlers run last-registered first: this one before OpenSSL's.
    if (stopAtExit) std::atexit(stopAtExit);
}

TransferHttp::TransferHttp(const std::atomic<bool>& abort) : abort_(abort) { curl_ = curl_easy_init(); }

TransferHttp::~TransferHttp() {
    if (curl_) curl_easy_cleanup(curl_);
}

const char* TransferHttp::describe(int curlCode) { return curl_easy_strerror(static_cast<CURLcode>(curlCode)); }

void TransferHttp::common(const std::string& url, const TransferUtil::TransferLimits& limits) {
    CURL* c = curl_;
    // Clears the options of the previous transfer, including pointers to a sink that is gone by
    // now, while open connections are kept.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.overallTimeoutSeconds);
    // Keeps curl from using signals for timeouts, which does not work well with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Progress calls are off by default; without this 0 onProgress() would not run and the abort
    // flag would go unseen.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort_));
}

TransferHttp::Result TransferHttp::get(const std::string& url, FILE* file, const TransferUtil::TransferLimits& limits) {
    Result r;
    if (!curl_) {
        r.curlCode = CURLE_FAILED_INIT;
        return r;
    }
    common(url, limits);
    FileSink sink{file, limits.maxFileBytes};
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &toFile);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    r.curlCode = curl_easy_perform(curl_);
    r.tooLarge = sink.tooLarge;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &r.status);
    char* location = nullptr;
    // With following switched off, curl reports the address it would have gone to. The text
    // belongs to the handle, so it is copied into the result.
    if (curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) r.redirect = location;
    return r;
}

TransferHttp::Result TransferHttp::postUpload(const std::string& url, const std::string& uid, const std::string& sid,
                                              const std::string& filePath, const TransferUtil::TransferLimits& limits,
                                              std::string& reply) {
    Result r;
    if (!curl_) {
        r.curlCode = CURLE_FAILED_INIT;
        return r;
    }
    common(url, limits);
    curl_mime* mime = curl_mime_init(curl_);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "uid");
    curl_mime_data(part, uid.c_str(), CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "sid");
    curl_mime_data(part, sid.c_str(), CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "file");
    // The file name and its type come from the path's ending.
    const CURLcode fileRc = curl_mime_filedata(part, filePath.c_str());
    // The size test keeps the subtraction from wrapping on paths under four characters. Only a
    // lower-case ".png" ending counts; other paths are sent as JPEG.
    const bool png = filePath.size() >= 4 && filePath.compare(filePath.size() - 4, 4, ".png") == 0;
    curl_mime_type(part, png ? "image/png" : "image/jpeg");
    // An empty Expect header stops curl from asking for a "100 Continue" answer before it sends
    // the body.
    struct curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    TextSink sink{&reply, 64u << 10};
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &toText);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    // If curl could not take the file, no request is made and that error is reported instead.
    r.curlCode = fileRc != CURLE_OK ? fileRc : curl_easy_perform(curl_);
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &r.status);
    // The handle outlives this call, so it must let go of the form and the headers before both are
    // freed.
    curl_easy_setopt(curl_, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    return r;
}
