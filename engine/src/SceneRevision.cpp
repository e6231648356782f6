/*
 * Keeps one process-wide atomic counter, starting at 1, which bumpSceneRevision raises by one.
 */
#include "engine/SceneRevision.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> revision{1};
}

uint64_t sceneRevision() { return revision.load(std::memory_order_acquire); }

void bumpSceneRevision() { revision.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace engine
