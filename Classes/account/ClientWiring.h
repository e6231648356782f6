#pragma once
// Joins the client's areas at start-up: the logo hands over to the cover,
// the cover to the lobby and the table, the global notices
// restart with the cover, the table's links reach the lobby and the user
// record, and the gateway's links. The per-frame pump (Updater) delivers the
// gateway's replies itself. The app and the end-to-end tests call wire()
// once, before AppDelegate::nativeInit.
// Game thread only.

class ClientWiring {
public:
    static void wire();
};
