#pragma once
// Sets the links the lobby's auto-shown dialogs, posters and account actions
// own (account and lobby links). Called by ClientWiring after the rewards'
// wiring, whose stand-ins it replaces.
namespace auto_show_wiring {
void wire();
// Every screen's cached layer that is not on stage goes (sign-out, restart).
void dropCachedLayers();
}  // namespace auto_show_wiring
