// Cost of drawing a busy table (nine seats, cards, chips, labels) at the
// design size, and of a frame in which nothing changed (the renderer skips
// it). Prints one line: render busy_table_ms=X unchanged_frame_ms=Y
#include <chrono>
#include <cstdio>

#include "DemoTable.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"

namespace {

template <class F>
double averageMs(int runs, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

}  // namespace

int main() {
    engine::render::installEngineHooks();
    demo::DemoTable demo = demo::buildDemoTable();
    engine::render::Renderer renderer;
    renderer.setViewport(engine::render::Viewport{800, 480, 1.f, 1.f, 0.f, 0.f});

    // Warm the picture and text caches as a running table has them.
    for (int i = 0; i < 5; ++i) renderer.render(*demo.scene);
    const double busy = averageMs(200, [&](int) { renderer.render(*demo.scene); });

    auto* director = engine::Director::getInstance();
    director->setFrameRenderer(&renderer);
    director->runWithScene(demo.scene);
    director->mainLoop(1.0f / 60);  // installs the scene and draws once
    const double unchanged = averageMs(2000, [&](int) { director->mainLoop(1.0f / 60); });
    director->setFrameRenderer(nullptr);

    std::printf("render busy_table_ms=%.3f unchanged_frame_ms=%.4f\n", busy, unchanged);
    return 0;
}
