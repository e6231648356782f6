#pragma once
// Joins the client's areas at start-up: the logo hands over to the cover,
// the cover to the lobby and the table, the global notices
// restart with the cover, the table's links reach the lobby and the user
// record, and the gateway is pumped once per frame. The app and the
// end-to-end tests call wire() once, before AppDelegate::nativeInit.
// Game thread only.

class ClientWiring {
public:
    struct Options {
        // Pump the gateway (deliver replies, then send the frame's commands)
        // once per frame from here, while the per-frame pump leaves it out.
        bool pumpGateway = true;
    };
    static void wire(const Options& options);
    static void wire() { wire(Options{}); }
    // Drops the per-frame gateway pump (tests, shutdown).
    static void unwire();
};
