#include "platform/desktop/AccountPlatformClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string body;
    bool overflow = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > AccountPlatformClient::kMaxReplyBytes) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->body.append(data, n);
    return n;
}

}  // namespace

AccountPlatformClient::AccountPlatformClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') {
        baseUrl_.pop_back();
    }
}

std::optional<nlohmann::json> AccountPlatformClient::post(const std::string& path,
                                                          const nlohmann::json& body) const {
    globalInit();
    const std::string url = baseUrl_ + path;
    const std::string payload = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        ENGINE_LOG_ERROR(kTag, "cannot start an HTTP exchange");
        return std::nullopt;
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    Sink sink;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK) {
        ENGINE_LOG_WARN(kTag, "POST %s failed: %s", url.c_str(),
                        sink.overflow ? "reply too large" : curl_easy_strerror(rc));
        return std::nullopt;
    }
    // Refusals ("registered", "bad_credentials") may come with a 4xx status;
    // the JSON object says what happened whatever the status.
    nlohmann::json reply = nlohmann::json::parse(sink.body, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded() || !reply.is_object()) {
        ENGINE_LOG_WARN(kTag, "POST %s answered status %ld without a JSON object (%zu bytes)",
                        url.c_str(), status, sink.body.size());
        return std::nullopt;
    }
    return reply;
}

}  // namespace desktop

