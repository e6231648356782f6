#include "platform/desktop/DesktopHost.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/StorageConstants.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";
constexpr const char* kReferrerDeliveredKey = "referrer_delivered";

DesktopHostConfig normalized(DesktopHostConfig c) {
    c.normalize();
    return c;
}

std::string key(std::string_view cls, std::string_view method) {
    std::string k(cls);
    k += '.';
    k += method;
    return k;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostConfig config, std::shared_ptr<ClientCallbacks> callbacks)
    : config_(normalized(std::move(config))),
      callbacks_(std::move(callbacks)),
      store_(config_.hostDataDir),
      platform_(config_.accountBaseUrl),
      utils_(config_),
      worker_(std::make_unique<Worker>()) {
    signIn_ = std::make_unique<DesktopSignIn>(utils_, store_, callbacks_, platform_, *worker_);
    shop_ = std::make_unique<DesktopStore>(config_.chargeCataloguePath, callbacks_, platform_,
                                           *worker_);
    registerMethods();
}

DesktopHost::~DesktopHost() {
    // Stop the worker before what its tasks use goes away.
    worker_.reset();
}

std::optional<std::string> DesktopHost::invoke(std::string_view cls, std::string_view method,
                                               std::string_view arg) {
    auto it = methods_.find(key(cls, method));
    if (it == methods_.end()) {
        return std::nullopt;
    }
    return it->second(arg);
}

void DesktopHost::registerMethods() {
    auto add = [this](std::string_view cls, std::string_view method, Method m) {
        methods_.emplace(key(cls, method), std::move(m));
    };
    auto value = [&add](std::string_view method, std::function<std::string()> get) {
        add(HostClass::UTILS, method, [get = std::move(get)](std::string_view) { return get(); });
    };
    auto action = [&add](std::string_view cls, std::string_view method,
                         std::function<void(std::string_view)> act) {
        add(cls, method, [act = std::move(act)](std::string_view arg) {
            act(arg);
            return std::string();
        });
    };
    namespace U = HostClass;

    value("getDeviceId", [this] { return utils_.getDeviceId(); });
    value("getDeviceStr", [this] { return config_.deviceStr; });
    value("getVersionCode", [this] { return config_.versionCode; });
    value("getFirmwareVersion", [this] { return config_.firmwareVersion; });
    value("getAppName", [this] { return config_.appName; });
    value("getShareLink", [this] { return config_.shareLink; });
    value("getExternalPath", [this] { return utils_.externalPath(); });
    action(U::UTILS, "mkAllDirs", [this](std::string_view a) { utils_.mkAllDirs(a); });
    action(U::UTILS, "openURL", [this](std::string_view a) { utils_.openURL(a); });
    action(U::UTILS, "shareWithReferralCode",
           [this](std::string_view a) { utils_.shareWithReferralCode(a); });
    action(U::UTILS, "showToast", [this](std::string_view a) { utils_.showToast(a); });
    action(U::UTILS, "contactus", [this](std::string_view a) { utils_.contactus(a); });
    action(U::UTILS, "vibrate", [this](std::string_view) { utils_.vibrate(); });
    action(U::UTILS, "Rate", [this](std::string_view) { utils_.rate(); });
    add(U::UTILS, "getDateFormatShort", &DesktopUtils::dateShort);
    add(U::UTILS, "getDateFormatNormal", &DesktopUtils::dateNormal);
    add(U::UTILS, "getHourUTC", &DesktopUtils::hourUTC);
    add(U::UTILS, "getMinuteUTC", &DesktopUtils::minuteUTC);

    action(U::LOGIN_SSO, "loginAsGuest", [this](std::string_view) { signIn_->loginAsGuest(); });
    action(U::LOGIN_SSO, "loginAsFB", [this](std::string_view) { signIn_->loginAsFB(); });
    action(U::LOGIN_SSO, "logoutAsFB", [this](std::string_view) { signIn_->logoutAsFB(); });
    action(U::LOGIN_SSO, "autoLogin", [this](std::string_view a) { signIn_->autoLogin(a); });
    action(U::LOGIN_SSO, "loginAsHopmark",
           [this](std::string_view a) { signIn_->loginAsHopmark(a); });
    action(U::LOGIN_SSO, "signupByHopmark",
           [this](std::string_view a) { signIn_->signupByHopmark(a); });

    action(U::BUY_UTILS, "buyItem", [this](std::string_view a) { shop_->buyItem(a); });
    action(U::BUY_UTILS, "finishTransaction", [this](std::string_view a) { shop_->finishTransaction(a); });
    add(U::CHARGE_ID_CONFIG, "getChargeIdData",
        [this](std::string_view) { return shop_->getChargeIdData(); });
    add(U::PHOTO_PICKER, "takeShot", [this](std::string_view) { return takeShot(); });
}

void DesktopHost::deliverReferrerOnce() {
    if (config_.referrer.empty() || store_.getBoolForKey(kReferrerDeliveredKey, false)) {
        return;
    }
    callbacks_->saveReferrerString(config_.referrer);
    store_.setBoolForKey(kReferrerDeliveredKey, true);
}

std::string DesktopHost::lastScreenshot() const {
    std::lock_guard<std::mutex> lock(shotMutex_);
    return lastScreenshot_;
}

std::string DesktopHost::takeShot() {
    const std::string folder =
        utils_.externalPath() + Constants::ANDROID_PATH_MAIN + Constants::FOLDER_CUSTOM;
    engine::FileUtils::getInstance()->createDirectory(folder, 0775);
    if (config_.photoChooser || !config_.photoFile.empty()) {
        pickPhoto(folder);
        return {};
    }
    const std::string path =
        folder + "shot_" + std::to_string(engine::clock().wallMillis()) + ".png";
    if (!config_.screenshot) {
        ENGINE_LOG_WARN(kTag, "no screenshot source");
        return {};
    }
    if (!config_.screenshot(path)) {
        ENGINE_LOG_WARN(kTag, "screenshot to %s failed", path.c_str());
        return {};
    }
    ENGINE_LOG_INFO(kTag, "screenshot saved to %s", path.c_str());
    std::lock_guard<std::mutex> lock(shotMutex_);
    lastScreenshot_ = path;
    return {};
}

// The chosen photo becomes the custom avatar file, written under a temporary
// name first so the upload never reads half a picture.
void DesktopHost::pickPhoto(const std::string& folder) {
    const std::string chosen = config_.photoChooser ? config_.photoChooser() : config_.photoFile;
    if (chosen.empty()) {
        ENGINE_LOG_INFO(kTag, "no photo chosen");
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const auto bytes = files->readFile(chosen);
    if (!bytes) {
        ENGINE_LOG_WARN(kTag, "cannot read the chosen photo %s", chosen.c_str());
        return;
    }
    const std::string target = folder + Constants::CUSTOM_ICON_FILENAME;
    engine::WriteOptions options;
    options.tempPath = target + Constants::TEMP_SUFFIX;
    if (!files->writeFileAtomically(target, *bytes, options)) return;
    ENGINE_LOG_INFO(kTag, "photo %s picked", chosen.c_str());
    callbacks_->photoPicked();
}

}  // namespace desktop
