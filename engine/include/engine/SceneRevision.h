#pragma once
// A process-wide counter that changes whenever anything visible in any node
// tree changes (a visual property, the child list, text, texture, effect). The
// renderer compares it with the value of its last frame to skip redrawing an
// unchanged screen. Written on the game thread; readable from any thread.
#include <cstdint>

namespace engine {

uint64_t sceneRevision();
void bumpSceneRevision();

}  // namespace engine
