#pragma once
// Runs a call after a delay on a controller node. The table controllers are
// singletons outside the scene tree, whose actions the engine would keep
// paused; a delayed call therefore resumes its owner, and stopping the
// owner's actions cancels every call still waiting.
#include <functional>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace table_flow {

inline engine::Action* runDelayed(engine::Node* owner, float delay, std::function<void()> call) {
    engine::Action* action = owner->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(call))));
    owner->resume();
    return action;
}

}  // namespace table_flow
