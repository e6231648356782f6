#pragma once
// A fresh engine per test, even when the whole binary runs in one process,
// with a running scene that nodes can be added to.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::resetEngine(); }
    void TearDown() override { engine::testing::resetEngine(); }

    // Installs a new running scene with a frame of no time.
    engine::Scene* runScene() {
        auto scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoopMicros(0);
        return scene.get();
    }
};
