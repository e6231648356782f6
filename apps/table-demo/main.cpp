// Writes a PNG of a demo table and prints its path.
//
//   table-demo [--out PATH] [--scale S]
//   table-demo --window [--seconds N] [--out PATH]
//
// With --window the table is shown in a window (headless without a display)
// for N seconds (default 3) while the countdown runs, then the last frame is
// written to PATH.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DemoTable.h"
#include "engine/Director.h"
#include "engine/IntervalActions.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/window/FrontEnd.h"

namespace {

void usage() { std::fprintf(stderr, "usage: table-demo [--out PATH] [--scale S] [--window [--seconds N]]\n"); }

}  // namespace

int main(int argc, char** argv) {
    std::string out = "table-demo.png";
    float scale = 1.f;
    bool window = false;
    float seconds = 3.f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--scale" && i + 1 < argc) scale = std::strtof(argv[++i], nullptr);
        else if (a == "--window") window = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::strtof(argv[++i], nullptr);
        else {
            usage();
            return 2;
        }
    }
    if (!(scale > 0.f && scale <= 8.f) || !(seconds >= 0.f && seconds <= 3600.f)) {
        usage();
        return 2;
    }

    engine::render::installEngineHooks();
    auto* director = engine::Director::getInstance();
    demo::DemoTable demo = demo::buildDemoTable();

    bool ok = false;
    if (window) {
        engine::window::FrontEndOptions o;
        o.title = "Velmoria Poker - table demo";
        auto fe = engine::window::createFrontEnd(o);
        std::printf("front end: %s\n", fe->isHeadless() ? "headless" : "window");
        director->runWithScene(demo.scene);
        if (demo.countdown != nullptr)
            demo.countdown->runAction(engine::ProgressFromTo::create(seconds > 0 ? seconds : 1, 100, 0));
        // Real time until the time is up or the window is closed.
        auto* frontEnd = fe.get();
        demo.scene->scheduleOnce([frontEnd](float) { frontEnd->stop(); }, seconds, "table_demo_stop");
        fe->run();
        ok = fe->writeFrame(out);
    } else {
        engine::render::Renderer r;
        r.setViewport(engine::render::Viewport{static_cast<int>(800 * scale), static_cast<int>(480 * scale), scale,
                                               scale, 0.f, 0.f});
        r.render(*demo.scene);
        ok = r.writePng(out);
    }
    if (!ok) {
        std::fprintf(stderr, "table-demo: could not write %s\n", out.c_str());
        return 1;
    }
    std::error_code ec;
    const auto abs = std::filesystem::absolute(out, ec);
    std::printf("%s\n", ec ? out.c_str() : abs.string().c_str());
    return 0;
}
