#pragma once
// The client's three lifecycle operations; the engine's application delegate
// only forwards its callbacks here.
//
// onCreate, in this order:
//   1. the host creates the cache folders;
//   2. the analytics kit starts;
//   3. the sound file table is read, the audio manager initialised and every
//      effect preloaded;
//   4. the touch dispatcher is registered;
//   5. the string table is built;
//   6. the sound and vibrate switches are loaded from local storage;
//   7. the gateway's client version is set to CLIENT_VERSION;
//   8. the per-frame pump and the layer manager's per-frame check start;
//   9. the first scene, holding only the logo, runs.
// onPause: analytics, the flag poll off, sound effects stopped, the socket
// connection manager told, the director paused and its animation stopped.
// onResume: analytics, the flag poll on again when a user is logged in, the
// audio manager told (effects stay stopped), the socket connection manager
// told, the special offer checked, the director resumed and animating.
//
// The steps owned by areas that the app wires together are hooks; an unset
// hook logs "not wired: <name>" once. Game thread only.
#include "common/NamedLink.h"

class LifeCycle {
public:
    static constexpr int CLIENT_VERSION = 87;

    struct Hooks {
        NamedLink<void()> startAnalytics{"Analytics::start"};
        NamedLink<void()> analyticsBackground{"Analytics::background"};
        NamedLink<void()> analyticsForeground{"Analytics::foreground"};
        // The flag poll (switched on only while a user is logged in).
        NamedLink<void(bool on)> setFlagPolling{"FlagModel::setPolling"};
        // Whether the special offer's window is still open.
        NamedLink<void()> checkSpecialOffer{"SpecialOfferManager::checkOfferTime"};
    };
    static Hooks& hooks();

    static void onCreate();
    static void onPause();
    static void onResume();

    static bool isCreated() { return created(); }

private:
    static bool& created();
};
