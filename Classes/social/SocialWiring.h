#pragma once
// Connects friends, gifts, messages and private rooms to sign-in, the flag
// bits, the lobby and the table. Called once from ClientWiring, after the
// rewards' wiring (whose cached-layer and sign-out parts it extends).
namespace social_wiring {
void wire();
}
