#pragma once
// A busy table scene built from engine nodes only: nine seats with avatars,
// names, chips and cards, five board cards, bets, the pot, the dealer and
// blind markers, a countdown ring, action buttons and a Thai notice. Used by
// the table-demo app and the render benchmark.
#include "engine/Ref.h"

namespace engine {
class Scene;
class Node;
}  // namespace engine

namespace demo {

struct DemoTable {
    engine::RefPtr<engine::Scene> scene;
    // Nodes a caller may animate.
    engine::Node* countdown = nullptr;  // a ProgressTimer
    engine::Node* pot = nullptr;
};

// Call after engine::render::installEngineHooks(), so sprites and labels
// take their real sizes.
DemoTable buildDemoTable();

}  // namespace demo
