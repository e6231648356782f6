/*
 * Forwards to the engine clock's wall time and stores nothing itself.
 */
#include "common/CurrentTimeMillis.h"

#include "engine/Clock.h"

int64_t CurrentTimeMillis::get() { return engine::clock().wallMillis(); }
