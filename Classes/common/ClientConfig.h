#pragma once
// Addresses and keys of the build, filled once at start-up (command line or a
// file); the app points them at the embedded reference servers by default.
// Set on the game thread before the first request; readers copy what they need.
#include <string>

struct ClientConfig {
    // Gateway address, including the path "/json/gateway2.php".
    std::string gatewayUrl;
    // Static picture host (avatars, gift and collection pictures).
    std::string pictureHost;
    // Avatar upload endpoint, including the path "/icon/Upload.php".
    std::string uploadUrl;
    // Analytics application key (24 hexadecimal digits).
    std::string analyticsKey;
    // Base address of the public Graph picture redirect.
    std::string graphBase;
    // The game's Facebook page, opened by the lobby's Facebook button.
    std::string facebookPageUrl;

    static const ClientConfig& get();
    static void set(const ClientConfig& config);
};
