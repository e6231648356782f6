#pragma once
// Small helpers for the pixel tests: solid picture files, and where a frame
// differs from its background, in design coordinates (y up).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"

namespace render_test {

// A half-open rectangle in design points: [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.x1 << ")x[" << b.y0 << "," << b.y1 << ")";
}

// The box of every pixel that is not `background` (frame at scale 1).
inline Box inkBox(const engine::render::Image& img, engine::render::Rgba background) {
    Box b{1 << 30, 1 << 30, -1, -1};
    const int h = img.height();
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < img.width(); ++px) {
            if (img.pixel(px, py) == background) continue;
            const int y = h - 1 - py;
            b.x0 = std::min(b.x0, px);
            b.x1 = std::max(b.x1, px + 1);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y + 1);
        }
    if (b.x1 < 0) return {};
    return b;
}

// The largest difference of one channel between two frames of one size
// (255 when the sizes differ).
inline int maxDifference(const engine::render::Image& a, const engine::render::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                              std::abs(p.a - q.a)});
            worst = std::max(worst, d);
        }
    return worst;
}

// Pixels inside / outside `box` that differ from the background.
struct InkSplit {
    int inside = 0;
    int outside = 0;
};

inline InkSplit inkSplit(const engine::render::Image& img, engine::render::Rgba background, Box box) {
    InkSplit s;
    const int h = img.height();
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < img.width(); ++px) {
            if (img.pixel(px, py) == background) continue;
            const int y = h - 1 - py;
            const bool in = px >= box.x0 && px < box.x1 && y >= box.y0 && y < box.y1;
            (in ? s.inside : s.outside)++;
        }
    return s;
}

// A folder of solid-colour PNG files, removed at the end of the test.
class PictureFolder {
public:
    PictureFolder() {
        dir_ = std::filesystem::temp_directory_path() /
               ("vp_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    ~PictureFolder() { std::filesystem::remove_all(dir_); }

    std::string solid(const std::string& name, engine::render::Rgba colour, int w, int h) const {
        const std::string path = (dir_ / name).string();
        engine::render::Image img(w, h);
        img.fill(colour);
        EXPECT_TRUE(img.writePng(path));
        return path;
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace render_test
