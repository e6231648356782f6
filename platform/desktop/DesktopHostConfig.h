#pragma once
// The desktop host's settings. The app fills them from its command line; the
// defaults suit a single user running the embedded reference servers.
#include <functional>
#include <string>
#include <string_view>

namespace desktop {

struct DesktopHostConfig {
    // The host's own files (device id, remembered sign-in). Created 0700.
    std::string hostDataDir;
    // What the client calls its external storage: the picture caches and
    // message files go below it.
    std::string externalPath;
    // The reference web server's account platform and sandbox store, e.g.
    // "http://127.0.0.1:8080" (no trailing '/').
    std::string accountBaseUrl;
    // The charge catalogue shipped with the host.
    std::string chargeCataloguePath;

    std::string deviceStr;
    std::string versionCode = "87";
    std::string firmwareVersion;
    std::string appName = "Velmoria Poker";
    std::string shareLink = "https://velmoria.example/poker";
    // The install referrer handed to the client once per installation.
    std::string referrer;

    // Writes a PNG of the running scene. install() fills in the engine's
    // renderer when empty.
    std::function<bool(const std::string& pngPath)> screenshot;
    // The photo picker's source: a chooser (tests set one) answering the
    // chosen picture file, empty when cancelled; else `photoFile` when set;
    // else the picker takes a screenshot as before.
    std::function<std::string()> photoChooser;
    std::string photoFile;

    // Per-user defaults under the engine's default writable folder.
    static DesktopHostConfig defaults();

    // Sets one setting by name, as the app's command line gives it:
    // "host-dir", "external-path", "account-url", "charge-catalogue",
    // "device-str", "version-code", "firmware", "app-name", "share-link",
    // "referrer", "photo". False for an unknown name.
    bool applyOption(std::string_view name, std::string_view value);

    // Empty folders replaced by their defaults, folders ending with '/'.
    void normalize();
};

}  // namespace desktop
