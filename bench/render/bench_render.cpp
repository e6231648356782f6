// Cost of drawing a busy table (nine seats, cards, chips, labels) at the
// design size and at 1920x1080, of a frame in which nothing changed (the
// renderer skips it) and of one in which only a seat's countdown ring moved
// (only its pixels are drawn again). Then a soak: tables built, played and
// torn down many times, with the live rasters and RSS at start and end.
// Times are the drawing thread's CPU per frame; `textures` counts the rasters
// the renderer holds (texts and pictures kept resampled).
// Prints:
//   render busy_table_ms=X unchanged_frame_ms=Y
//   render1080 busy_table_ms=X countdown_frame_ms=Y textures=N
//   render-soak rounds=R textures_start=A textures_end=B art_cached_start=C art_cached_end=D rss_mb_start=E rss_mb_end=F
#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "DemoTable.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/Renderer.h"

namespace {

// Milliseconds of this thread's CPU per run: other work on a shared machine
// that takes the core away does not count, as it would with a wall clock.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <class F>
double averageMs(int runs, F&& f) {
    const double start = threadCpuMs();
    for (int i = 0; i < runs; ++i) f(i);
    return (threadCpuMs() - start) / runs;
}

double rssMb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtod(line + 6, nullptr);
    std::fclose(f);
    return kb / 1024.0;
}

engine::Label* firstLabel(engine::Node& n) {
    if (auto* l = dynamic_cast<engine::Label*>(&n)) return l;
    for (const auto& c : n.getChildren())
        if (auto* l = firstLabel(*c)) return l;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    engine::render::installEngineHooks();
    demo::DemoTable demo = demo::buildDemoTable();
    // `bench_render --full1080 N [FILE]`: only N full frames at 1920x1080,
    // for a profiler, and the last one written to FILE (a PNG) to look at.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--full1080") == 0) {
        engine::render::Renderer hd;
        hd.setViewport(engine::render::Viewport{1920, 1080, 2.25f, 2.25f, 60.f, 0.f});
        const int runs = std::max(1, std::atoi(argv[2]));
        for (int i = 0; i < 5; ++i) hd.render(*demo.scene);
        std::printf("render1080 busy_table_ms=%.3f\n", averageMs(runs, [&](int) { hd.render(*demo.scene); }));
        return argc == 4 && !hd.writePng(argv[3]) ? 1 : 0;
    }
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

    // 1920x1080: the 800x480 design at 2.25, centred.
    engine::render::Renderer hd;
    hd.setViewport(engine::render::Viewport{1920, 1080, 2.25f, 2.25f, 60.f, 0.f});
    for (int i = 0; i < 5; ++i) hd.render(*demo.scene);
    const double busyHd = averageMs(100, [&](int) { hd.render(*demo.scene); });
    auto* ring = static_cast<engine::ProgressTimer*>(demo.countdown);
    const double countdown = averageMs(600, [&](int i) {
        ring->setPercentage(100.f - static_cast<float>(i % 600) / 6.f);
        hd.renderChanges(*demo.scene);
    });
    std::printf("render1080 busy_table_ms=%.3f countdown_frame_ms=%.4f textures=%zu\n", busyHd, countdown,
                hd.retainedTextures() + hd.retainedPictures());

    // Soak: many hands on many tables; nothing the renderer holds may grow.
    auto& art = engine::render::ArtProvider::getInstance();
    const size_t texStart = hd.retainedTextures() + hd.retainedPictures(), artStart = art.cachedCount();
    const double rssStart = rssMb();
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        demo::DemoTable t = demo::buildDemoTable();
        auto* r = static_cast<engine::ProgressTimer*>(t.countdown);
        engine::Label* pot = firstLabel(*t.pot);
        for (int f = 0; f < 20; ++f) {
            r->setPercentage(100.f - f * 5.f);
            if (pot != nullptr) {
                std::string amount = std::to_string(round * 100 + f);
                amount.insert(0, 1, '$');
                pot->setString(amount);
            }
            hd.renderChanges(*t.scene);
        }
    }
    // Twice, as at the start: still pictures are kept from their second frame.
    hd.render(*demo.scene);
    hd.render(*demo.scene);
    std::printf(
        "render-soak rounds=%d textures_start=%zu textures_end=%zu art_cached_start=%zu art_cached_end=%zu "
        "rss_mb_start=%.1f rss_mb_end=%.1f\n",
        kRounds, texStart, hd.retainedTextures() + hd.retainedPictures(), artStart, art.cachedCount(), rssStart,
        rssMb());
    return 0;
}
