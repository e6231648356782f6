/*
 * Sends a JSON body by HTTP POST through one reused curl handle and collects the reply in the
 * caller's string. Curl hands the body over in pieces to writeBody, which enforces the size cap as
 * they arrive; a failed or oversized transfer leaves the reply empty.
 */
#include "net/gateway/GatewayHttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/Log.h"

namespace {

constexpr const char* kTag = "GATEWAY";

struct Sink {
    std::string* out;
    size_t cap;
    bool overflow = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Checked before appending, so the reply never exceeds the cap: with a cap of 10 and 8 bytes
    // held, 2 more fit and 3 abort.
    if (sink->out->size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->out->append(data, n);
    return n;
}

}  // namespace

void GatewayHttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

GatewayHttpClient::GatewayHttpClient() : curl_(nullptr) {
    globalInit();
    curl_ = curl_easy_init();
    if (!curl_) ENGINE_LOG_ERROR(kTag, "curl_easy_init failed");
}

GatewayHttpClient::~GatewayHttpClient() {
    if (curl_) curl_easy_cleanup(curl_);
}

bool GatewayHttpClient::post(const std::string& url, const std::string& body, const GatewayTransferLimits& limits,
                             std::string& reply) {
    reply.clear();
    if (!curl_) return false;
    CURL* c = curl_;
    Sink sink{&reply, limits.maxReplyBytes};

    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // Without this curl may wait up to a second for "100 Continue".
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    // Curl does not copy the body given as POSTFIELDS, so it must outlive the transfer; the
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.overallTimeoutSeconds);
    // Keeps curl from using signals for time-outs, which is unsuitable in a multi-threaded
    // process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every built-in encoding, decoded for us
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    CURLcode rc = curl_easy_perform(c);
    // The handle outlives this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    // Tested before rc, because the aborted write also makes curl report an error and would be
    // logged as a plain transfer failure.
    if (sink.overflow) {
        ENGINE_LOG_WARN(kTag, "reply larger than %zu bytes abandoned", limits.maxReplyBytes);
        reply.clear();
        return false;
    }
    // An HTTP error status such as 404 still counts as CURLE_OK here, so its body is returned with
    // true.
    if (rc != CURLE_OK) {
        ENGINE_LOG_WARN(kTag, "transfer failed: %s", curl_easy_strerror(rc));
        reply.clear();
        return false;
    }
    return true;
}
