/*
 * Tests text measuring and drawing against real pixels. Most cases measure a Thai text with the
 * thread's shared renderer, draw it into an image and compare the box of ink with the measured
 * size or with fixed bounds. The rest check which font families a name maps to and whether the
 * texts have glyphs.
 */
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"

using namespace engine::render;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};

// Draws the text into a box at the top left of an image and returns where ink fell
// (render_test boxes are y up; here rows are converted back to y down).
struct Ink {
    int left, right, top, bottom;  // y down, half open
};

Ink drawAndFind(const std::string& text, const TextStyle& st, int w = 300, int h = 200) {
    Image img(w, h);
    cairo_t* cr = cairo_create(img.surface());
    TextRenderer::forThisThread().draw(cr, text, st);
    cairo_destroy(cr);
    const render_test::Box b = render_test::inkBox(img, kClear);
    // For h = 200, a box with y0 = 150 and y1 = 200 becomes top 0 and bottom 50; the two y edges
    // swap roles when the axis turns over.
    return {b.x0, b.x1, h - b.y1, h - b.y0};
}

TEST(TextRenderer, LongThaiTextBreaksIntoLinesWithinTheWidth) {
    const std::string text = "ผู้เล่นที่ชนะจะได้รับเบี้ยทั้งหมดบนโต๊ะ และสามารถเข้าร่วมโต๊ะที่ใหญ่ขึ้นได้";
    TextStyle one;
    one.fontSize = 18;
    TextStyle wrapped = one;
    wrapped.width = 120;
    auto& tr = TextRenderer::forThisThread();
    const TextSize line = tr.measure(text, one);
    const TextSize box = tr.measure(text, wrapped);
    // 240 is twice the wrap width of 120, so the text cannot fit on two lines and the wrapped box
    // needs a third.
    EXPECT_GT(line.width, 240.f);
    // With a width set, the measured width is that width, not the width of the longest line.
    EXPECT_EQ(box.width, 120.f);
    EXPECT_GE(box.height, line.height * 2.5f) << "at least three lines";
    const Ink ink = drawAndFind(text, wrapped);
    EXPECT_LE(ink.right, 120);
    EXPECT_LE(ink.bottom, static_cast<int>(std::ceil(box.height)));
}

TEST(TextRenderer, AlignsInsideTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        // Where the ink must lie in a 300 x 120 box.
        int minLeft, maxRight, minTop, maxBottom;
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0, 120, 0, 40},
        {HAlign::Right, VAlign::Top, 180, 300, 0, 40},
        {HAlign::Center, VAlign::Center, 90, 210, 35, 85},
        {HAlign::Left, VAlign::Bottom, 0, 120, 80, 120},
    };
    for (const auto& c : cases) {
        // Packs both enum values into one number so that a failure tells which row of the table it
        // came from.
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        TextStyle st;
        st.fontSize = 20;
        st.width = 300;
        st.height = 120;
        st.hAlign = c.h;
        st.vAlign = c.v;
        const Ink ink = drawAndFind("เร็ว 1,500", st, 300, 120);
        EXPECT_GE(ink.left, c.minLeft);
        EXPECT_LE(ink.right, c.maxRight);
        EXPECT_GE(ink.top, c.minTop);
        EXPECT_LE(ink.bottom, c.maxBottom);
    }
}

TEST(TextRenderer, SizeDoesNotDependOnTheOutputScale) {
    TextStyle st;
    st.fontSize = 16;
    const std::string text = "อัตราเร็ว: ปกติ";
    const TextSize before = TextRenderer::forThisThread().measure(text, st);
    Image img(400, 100);
    cairo_t* cr = cairo_create(img.surface());
    cairo_scale(cr, 2.5, 2.5);
    TextRenderer::forThisThread().draw(cr, text, st);
    cairo_destroy(cr);
    const TextSize after = TextRenderer::forThisThread().measure(text, st);
    // Exact equality is meant: drawing under a 2.5 scale must leave nothing in the shared renderer
    // that changes later measurements.
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.height, after.height);
    // Ink is counted in image pixels, so a measured width of 100 may reach 250, plus one pixel of
    // tolerance.
    EXPECT_LE(render_test::inkBox(img, kClear).x1, static_cast<int>(std::ceil(before.width * 2.5)) + 1);
}

TEST(TextRenderer, AndroidFontNamesFallBackToTheThaiSans) {
    // rfind with position 0 can match only at the start, so it works as a prefix test.
    EXPECT_EQ(TextRenderer::familiesFor("Arial").rfind("Loma", 0), 0u);
    EXPECT_EQ(TextRenderer::familiesFor("fonts/Garuda.ttf").rfind("Garuda,", 0), 0u);
    EXPECT_EQ(TextRenderer::familiesFor("").rfind("Loma", 0), 0u);
}

}  // namespace

// The game's own texts mix Thai with full-width punctuation and curly quotes;
// none of them may fall to a missing-glyph box.
TEST(TextRenderer, TheGamesPunctuationHasAGlyph) {
    TextStyle st;
    for (const char* text : {"ขออภัย，รหัสผิดพลาด", "แลกเปลี่ยนเบี้ย！ ", "“ชนะ”", "Bold $1,000"}) {
        EXPECT_EQ(TextRenderer::forThisThread().missingGlyphs(text, st), 0) << text;
        // Neighbouring texts are tried in opposite weights; four flips bring back the starting
        // weight for the last check.
        st.bold = !st.bold;
    }
    EXPECT_GT(TextRenderer::forThisThread().missingGlyphs("\xF3\xB0\x80\x80", st), 0) << "a private-use character";
}
