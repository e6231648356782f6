#pragma once
// The gateway's HTTP POST. One instance per worker thread: it keeps one curl
// easy handle so connections stay alive between batches. Not thread-safe.
#include <string>

#include "net/gateway/RequestTask.h"

typedef void CURL;

class GatewayHttpClient {
public:
    GatewayHttpClient();
    ~GatewayHttpClient();
    GatewayHttpClient(const GatewayHttpClient&) = delete;
    GatewayHttpClient& operator=(const GatewayHttpClient&) = delete;

    // Posts `body` as application/json. True when an HTTP reply arrived in
    // full within `limits`; `reply` then holds the decoded body. False on any
    // transfer failure (no network, refused, time-outs, oversized reply, a
    // scheme other than http or https, TLS verification failure).
    bool post(const std::string& url, const std::string& body, const GatewayTransferLimits& limits,
              std::string& reply);

    // Must run once before any thread uses curl (the controller's constructor).
    static void globalInit();

private:
    CURL* curl_;
};
