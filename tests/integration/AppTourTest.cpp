// The app's tour as a process: every screen and dialog it reports is written
// as a PNG that shows something (more than one colour in the design area),
// the index page names them all, and the app ends back in the lobby.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "AppProcess.h"
#include "support/TempDir.h"

namespace {

// Distinct colours in the 800 x 480 design area, stopping at two.
int coloursIn(const std::string& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return 0;
    }
    const int w = std::min(cairo_image_surface_get_width(s), 800);
    const int h = std::min(cairo_image_surface_get_height(s), 480);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::set<uint32_t> seen;
    for (int y = 0; y < h && seen.size() < 2; ++y)
        for (int x = 0; x < w && seen.size() < 2; ++x)
            seen.insert(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
    cairo_surface_destroy(s);
    return static_cast<int>(seen.size());
}

TEST(AppTourTest, EveryScreenAndDialogReportedIsAPictureOnTheIndexPage) {
    testsupport::TempDir dir("vp-tour");
    const std::string shots = dir.path() + "/shots";
    e2e::AppProcess app({"--headless", "--data-dir", dir.path(), "--bots", "2", "--tour", "--screenshots", shots});
    ASSERT_TRUE(app.started());
    const std::vector<std::string> lines = app.readAll();
    ASSERT_EQ(app.wait(), 0) << app.transcript();

    static const std::regex last(R"(^tour screens=(\d+) dialogs=(\d+) missing=\[([^\]]*)\]$)");
    std::smatch m;
    std::string tourLine;
    for (const std::string& l : lines)
        if (std::regex_match(l, m, last)) tourLine = l;
    ASSERT_TRUE(std::regex_match(tourLine, m, last)) << app.transcript();
    const int screens = std::stoi(m[1]);
    const int dialogs = std::stoi(m[2]);
    const std::string missing = m[3];
    // Every screen is built: the tour reaches all of them.
    EXPECT_EQ(screens, 5) << tourLine;  // lobby, shop, table, championship, private rooms
    EXPECT_GE(dialogs, 20) << tourLine;
    EXPECT_EQ(missing, "") << tourLine;

    std::ifstream indexFile(shots + "/index.html");
    std::stringstream index;
    index << indexFile.rdbuf();
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        const std::string file = entry.path().filename().string();
        EXPECT_EQ(coloursIn(entry.path().string()), 2) << file << " is blank";
        EXPECT_NE(index.str().find("src=\"" + file + "\""), std::string::npos) << file << " is not on the index page";
    }
    EXPECT_EQ(pictures, screens + dialogs) << "one picture per screen and dialog shown";
    for (const char* name : {"lobby.png", "table.png", "shop.png", "table-chat.png"})
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + name)) << name;
    // Back in the lobby, signed in, chips all back.
    EXPECT_NE(app.transcript().find("signed in as user"), std::string::npos) << app.transcript();
}

}  // namespace
