#pragma once
// Sets the links the lobby's auto-shown dialogs, posters and account actions
// own (account and lobby links). Called by ClientWiring after the rewards'
// wiring, whose stand-ins it replaces.
namespace auto_show_wiring {
void wire();
// Every screen's cached layer goes, so the next visit builds it anew. With
// `keepRunning` the one on stage stays (a slide away from it is under way
// and the layer system lets it go at its end): sign-out. Without, the
// forced switch of a restart replaces the stage and nobody else would.
void dropCachedLayers(bool keepRunning);
}  // namespace auto_show_wiring
