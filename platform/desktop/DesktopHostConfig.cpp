#include "platform/desktop/DesktopHostConfig.h"

#include <sys/utsname.h>

#include "engine/FileUtils.h"

namespace desktop {

DesktopHostConfig DesktopHostConfig::defaults() {
    DesktopHostConfig c;
    const std::string base = engine::FileUtils::defaultWritablePath();
    c.hostDataDir = base + "host/";
    c.externalPath = base + "external/";
    c.accountBaseUrl = "http://127.0.0.1:8080";
#ifdef VP_DESKTOP_CATALOGUE
    c.chargeCataloguePath = VP_DESKTOP_CATALOGUE;
#endif
    struct utsname u {};
    if (::uname(&u) == 0) {
        c.deviceStr = std::string("Desktop ") + u.sysname + " " + u.machine;
        c.firmwareVersion = u.release;
    } else {
        c.deviceStr = "Desktop";
    }
    return c;
}

bool DesktopHostConfig::applyOption(std::string_view name, std::string_view value) {
    std::string* field = nullptr;
    if (name == "host-dir") {
        field = &hostDataDir;
    } else if (name == "external-path") {
        field = &externalPath;
    } else if (name == "account-url") {
        field = &accountBaseUrl;
    } else if (name == "charge-catalogue") {
        field = &chargeCataloguePath;
    } else if (name == "device-str") {
        field = &deviceStr;
    } else if (name == "version-code") {
        field = &versionCode;
    } else if (name == "firmware") {
        field = &firmwareVersion;
    } else if (name == "app-name") {
        field = &appName;
    } else if (name == "share-link") {
        field = &shareLink;
    } else if (name == "photo") {
        field = &photoFile;
    } else if (name == "referrer") {
        field = &referrer;
    } else {
        return false;
    }
    field->assign(value);
    return true;
}

void DesktopHostConfig::normalize() {
    const std::string base = engine::FileUtils::defaultWritablePath();
    // The host's store must never share the client's settings file.
    if (hostDataDir.empty()) {
        hostDataDir = base + "host/";
    }
    if (externalPath.empty()) {
        externalPath = base + "external/";
    }
    for (std::string* dir : {&hostDataDir, &externalPath}) {
        if (dir->back() != '/') {
            dir->push_back('/');
        }
    }
}

}  // namespace desktop
