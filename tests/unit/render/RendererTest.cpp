/*
 * Draws small scenes into a 200 x 120 frame and checks the pixels against positions worked out by
 * hand, from placement, clipping and blending to digit fonts and screenshots. Most tests build a
 * tree under the fixture's scene and call draw(), which renders it in full with one renderer,
 * brings a second one up to date from the changes alone, and compares the two frames. Expected
 * boxes are in design points with y up, while Image rows run downwards; at scale 1 a point is a
 * pixel. The tests that go through the Director attach a renderer of their own and count the
 * frames it draws.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/render/ArtProvider.h"
#include "engine/testing/FrameStepper.h"

using namespace engine;
using namespace engine::render;
using render_test::Box;
using render_test::inkBox;
using render_test::inkSplit;

namespace {

// Opaque black is the fixture's clear colour, so inkBox(frame, kBlack) finds whatever was drawn. A
// black picture would go unnoticed by it.
constexpr Rgba kBlack{0, 0, 0, 255};
// Fully transparent, for the test that reads opacity straight from the frame's alpha channel.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director and the art provider are singletons, so the engine is reset before anything
        // of this test is built.
        engine::testing::resetEngine();
        installEngineHooks();
        renderer_.setViewport(Viewport{200, 120, 1.f, 1.f, 0.f, 0.f});
        renderer_.setClearColour(kBlack);
        scene_ = Scene::create();
        // The second path: it saw the empty scene, so each draw() reaches it
        // as changes since the draw before.
        changes_.setViewport(Viewport{200, 120, 1.f, 1.f, 0.f, 0.f});
        // Both renderers need the same viewport and clear colour before this first look at the
        // scene; otherwise the comparison in draw() would fail for reasons that have nothing to do
        // with the changes.
        changes_.setClearColour(kBlack);
        changes_.renderChanges(*scene_);
        // The test pictures are 20 x 10, twice as wide as high, so that a quarter turn or swapped
        // axes show in the box.
        red_ = pictures_.solid("red.png", kRed, 20, 10);
        blue_ = pictures_.solid("blue.png", kBlue, 20, 10);
        white_ = pictures_.solid("white.png", kWhite, 20, 10);
    }

    // Every picture the tests check comes from a full render and must be
    // what drawing only the changes gives too.
    const Image& draw() {
        // Returns a reference to renderer_'s own frame, not a picture of its own. A test that
        // compares two draws has to copy the first before drawing again, as the password test
        // does.
        renderer_.render(*scene_);
        // Tests change the clear colour on renderer_ only; passing it on here keeps both
        // backgrounds equal.
        changes_.setClearColour(renderer_.clearColour());
        changes_.renderChanges(*scene_);
        // Two levels a channel are allowed for rounding. A place that was not repainted would
        // differ by far more with these strong colours.
        EXPECT_LE(render_test::maxDifference(renderer_.frame(), changes_.frame()), 2)
            << "drawing the changes only gave another picture";
        return renderer_.frame();
    }

    // Adds a picture with its anchor at `at`, in the parent's coordinates, which start at the
    // parent's lower left corner and not at its anchor. Under a 20 x 10 parent centred at (30,
    // 30), a child at (40, 5) is therefore centred at (60, 30). Without a parent it goes directly
    // into the scene.
    RefPtr<Sprite> sprite(const std::string& path, Vec2 at, Node* parent = nullptr) {
        auto s = Sprite::create(path);
        s->setPosition(at);
        (parent ? parent : scene_.get())->addChild(s);
        return s;
    }

    // Declared before the renderers and the scene, so it is destroyed after them and the files
    // outlast whatever draws them.
    render_test::PictureFolder pictures_;
    Renderer renderer_;
    // Sees the scene only through renderChanges(), so a change it fails to notice leaves old
    // pixels in its frame and draw() reports it.
    Renderer changes_;
    RefPtr<Scene> scene_;
    std::string red_, blue_, white_;
};

// One placement of the 20 x 10 red picture under a parent node, and the box it must cover exactly.
struct PlacementCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    float scale;
    float rotation;
    // The parent's transform is applied after the sprite's own: (10, 5) under a parent at (30, 20)
    // with scale 2 lands at (30 + 20, 20 + 10) = (50, 30).
    Vec2 parentPosition;
    float parentScale;
    // In the order x0, y0, x1, y1, with the upper bounds excluded.
    Box expected;
};

TEST_F(RendererTest, SpriteCoversExactlyTheRectangleItsTransformGives) {
    // The anchor is the point of the picture that sits on the position. For the odd anchor, (0.25,
    // 1) of 20 x 10 is (5, 10), so the lower left corner is (50 - 5, 40 - 10) = (45, 30). The
    // quarter turn swaps the sides to 10 x 20 around the same centre.
    const PlacementCase cases[] = {
        {"centre anchor", {50, 40}, {0.5f, 0.5f}, 1, 0, {0, 0}, 1, {40, 35, 60, 45}},
        {"corner anchor", {50, 40}, {0, 0}, 1, 0, {0, 0}, 1, {50, 40, 70, 50}},
        {"odd anchor", {50, 40}, {0.25f, 1}, 1, 0, {0, 0}, 1, {45, 30, 65, 40}},
        {"scaled about the anchor", {50, 40}, {0.5f, 0.5f}, 2, 0, {0, 0}, 1, {30, 30, 70, 50}},
        {"rotated a quarter", {50, 40}, {0.5f, 0.5f}, 1, 90, {0, 0}, 1, {45, 30, 55, 50}},
        {"through a moved, scaled parent", {10, 5}, {0, 0}, 1, 0, {30, 20}, 2, {50, 30, 90, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene. For changes_ the old sprite's removal and the new
        // one's arrival fall into the same draw, so it must clean up the old place too.
        scene_->removeAllChildren();
        auto parent = Node::create();
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScale);
        scene_->addChild(parent);
        auto s = sprite(red_, c.position, parent.get());
        s->setAnchorPoint(c.anchor);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        const Image& frame = draw();
        EXPECT_EQ(inkBox(frame, kBlack), c.expected);
        const Box e = c.expected;
        // Half a point in from two opposite corners is the centre of the corner pixel. The box
        // alone would accept a blended edge, as any colour but the background counts as ink; these
        // two must be pure red.
        EXPECT_EQ(renderer_.pixelAt(e.x0 + 0.5f, e.y0 + 0.5f), kRed);
        EXPECT_EQ(renderer_.pixelAt(e.x1 - 0.5f, e.y1 - 0.5f), kRed);
    }
}

TEST_F(RendererTest, ATextureRectangleShowsThatPartOfThePicture) {
    // Left half red, right half blue.
    Image img(40, 20);
    // Painted by hand because solid() makes one colour only: red all over, then blue over columns
    // 20 to 39.
    img.fill(kRed);
    cairo_t* cr = cairo_create(img.surface());
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 20, 0, 20, 20);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(img.surface());
    // solid() is used here for its path inside the folder; the 1 x 1 picture it writes is replaced
    // by the next line.
    const std::string path = pictures_.solid("halves.png", kRed, 1, 1);
    ASSERT_TRUE(img.writePng(path));
    // The file has just changed under this path, so anything the provider may hold for it must go
    // before a sprite asks for it.
    ArtProvider::getInstance().forget(path);

    auto s = sprite(path, Vec2(100, 60));
    // Takes the blue half, which also makes the sprite 20 x 20. At scale 2 around (100, 60) it
    // spans x 80 to 120, so 81.5 and 118.5 lie just inside and 78.5 just outside. A red pixel near
    // the left edge would mean that the other half bleeds in.
    s->setTextureRect(Rect(20, 0, 20, 20));
    s->setScale(2.f);
    const Image& frame = draw();
    (void)frame;
    EXPECT_EQ(renderer_.pixelAt(81.5f, 60), kBlue);
    EXPECT_EQ(renderer_.pixelAt(118.5f, 60), kBlue);
    EXPECT_EQ(renderer_.pixelAt(78.5f, 60), kBlack) << "the square covers the sprite's box only";
    // Only the rectangle changes here, not the sprite's size or place, so changes_ must notice
    // that too.
    s->setTextureRect(Rect(0, 0, 20, 20));
    draw();
    EXPECT_EQ(renderer_.pixelAt(100, 60), kRed);
}

TEST_F(RendererTest, HiddenNodesHideTheirWholeSubtree) {
    auto parent = sprite(red_, {30, 30});
    // Centred at (60, 30) and so reaching x = 70, clear of the parent. If it were drawn, it would
    // widen the box in either check below.
    auto child = sprite(blue_, {40, 5}, parent.get());
    parent->setVisible(false);
    EXPECT_TRUE(inkBox(draw(), kBlack).empty());

    parent->setVisible(true);
    child->setVisible(false);
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{20, 25, 40, 35})) << "only the parent";
}

TEST_F(RendererTest, OpacityMultipliesDownTheTreeButAFillLayerKeepsItsAlpha) {
    // With a transparent background and white pictures, the alpha of a frame pixel is the opacity
    // that reached it.
    renderer_.setClearColour(kClear);
    auto parent = Node::create();
    parent->setOpacity(128);
    scene_->addChild(parent);
    auto child = sprite(white_, {50, 50}, parent.get());
    // Its centre is at (80, 50): the child's corner (40, 45) plus (40, 5). Three opacities meet
    // there, 128 of the parent, 255 of the child and 128 of its own: 128 x 128 / 255 is about 64.
    auto grandchild = sprite(white_, {40, 5}, child.get());
    grandchild->setOpacity(128);
    draw();
    EXPECT_EQ(renderer_.pixelAt(50, 50).a, 128);
    EXPECT_EQ(renderer_.pixelAt(80, 50).a, 64);

    // A dialog on a dimming layer is not dimmed by it.
    scene_->removeAllChildren();
    // The layer covers 100 x 100 points from the origin, so (150, 50) is bare background, (20, 20)
    // the layer alone and (50, 50) the sprite on it. The sprite must come out fully opaque
    // although its parent's alpha is 128.
    auto dim = LayerColor::create(Color4B(0, 0, 0, 128), 100, 100);
    scene_->addChild(dim);
    sprite(white_, {50, 50}, dim.get());
    draw();
    EXPECT_EQ(renderer_.pixelAt(150, 50).a, 0);
    EXPECT_EQ(renderer_.pixelAt(20, 20), (Rgba{0, 0, 0, 128}));
    EXPECT_EQ(renderer_.pixelAt(50, 50), kWhite);
}

TEST_F(RendererTest, ZOrderDecidesWhatIsOnTop) {
    // Red first with the higher z, blue later: red wins the overlap.
    auto red = sprite(red_, {50, 50});
    // Red covers x 40 to 60 and blue 45 to 65, so x = 52 lies in the overlap. Red was added first,
    // so without this z order blue would win.
    red->setLocalZOrder(1);
    sprite(blue_, {55, 50});
    draw();
    EXPECT_EQ(renderer_.pixelAt(52, 50), kRed);

    // Equal z: the later one is on top.
    scene_->removeAllChildren();
    sprite(red_, {50, 50});
    sprite(blue_, {55, 50});
    draw();
    EXPECT_EQ(renderer_.pixelAt(52, 50), kBlue);

    // A negative z child is drawn under its parent.
    scene_->removeAllChildren();
    auto parent = sprite(red_, {50, 50});
    auto under = Sprite::create(blue_);
    // Parent coordinates again: (40, 45) + (15, 5) puts its centre at (55, 50). It covers x 45 to
    // 65, so 52 is shared with the parent and 62 is blue alone.
    under->setPosition(15, 5);
    parent->addChild(under, -1);
    draw();
    EXPECT_EQ(renderer_.pixelAt(52, 50), kRed);
    EXPECT_EQ(renderer_.pixelAt(62, 50), kBlue);
}

TEST_F(RendererTest, ThaiLabelDrawsGlyphsInsideItsBoxOnly) {
    struct Case {
        const char* what;
        const char* text;
        Size dimensions;
    };
    // Thai stacks vowels and tone marks above and below the letters, which makes it easy for ink
    // to leave a box measured for plain letters. The first case must also cut off what does not
    // fit in 40 points of height; in the second the label measures itself.
    const Case cases[] = {
        {"fixed box, wrapped and cut at the bottom",
         "ยินดีต้อนรับสู่โต๊ะโป๊กเกอร์ ผู้เล่นที่ชนะจะได้รับเบี้ยทั้งหมดบนโต๊ะ", Size(120, 40)},
        {"own size, marks above and below the line", "ญี่ปุ่น ปั้ม ฎีกา ที่นี่", Size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene_->removeAllChildren();
        auto label = Label::create(c.text, "", 20, c.dimensions, TextHAlignment::Left);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(20, 30);
        scene_->addChild(label);
        const Size cs = label->getContentSize();
        ASSERT_GT(cs.width, 0);
        // The measured size may be a fraction, so it is rounded up: a pixel that the label covers
        // only in part still counts as inside.
        const Box box{20, 30, 20 + static_cast<int>(std::ceil(cs.width)), 30 + static_cast<int>(std::ceil(cs.height))};
        const auto ink = inkSplit(draw(), kBlack, box);
        // A lower limit only, to show that real glyphs were drawn; without it a blank label would
        // pass the check for ink outside.
        EXPECT_GT(ink.inside, 150);
        EXPECT_EQ(ink.outside, 0);
    }
}

TEST_F(RendererTest, ClippingNodeDrawsNothingOutsideItsBounds) {
    auto view = Node::create();
    view->setContentSize(Size(40, 30));
    view->setPosition(30, 30);
    // The clip box is the content size from the node's position, (30, 30) to (70, 60). The sprite
    // is centred in it at (50, 45) and unclipped would span 0 to 100 by 20 to 70.
    view->setClipsToBounds(true);
    scene_->addChild(view);
    auto big = sprite(red_, {20, 15}, view.get());
    big->setScale(5);  // 100 x 50, far past the view on every side
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{30, 30, 70, 60}));

    // The clip ends with the clipping node: a later sibling is drawn whole.
    sprite(blue_, {150, 100});
    // The union of the clipped red box and the blue sprite at 140 to 160 by 95 to 105. If the clip
    // were still in force, blue would be missing and the box unchanged.
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{30, 30, 160, 105}));
}

TEST_F(RendererTest, TintAndInheritedEffects) {
    auto parent = sprite(white_, {30, 30});
    // A tint multiplies channel by channel, so white takes on the tint colour exactly.
    parent->setColor(Color3B(0, 255, 0));
    draw();
    EXPECT_EQ(renderer_.pixelAt(30, 30), (Rgba{0, 255, 0, 255}));

    parent->setColor(Color3B::WHITE);
    auto child = sprite(red_, {40, 5}, parent.get());
    parent->setDrawEffect(DrawEffect::Grey);
    draw();
    // This is the child, at (60, 30), beyond the parent's right edge at x = 40. Its red turns to
    // equal channels although the effect was set on the parent only.
    const Rgba grey = renderer_.pixelAt(60, 30);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 50);

    child->setDrawEffect(DrawEffect::Dim);  // the child's own effect wins
    draw();
    // Dim halves the red, 255 to 127, and leaves the other channels at 0. Had the parent's grey
    // been applied as well, the three would be equal.
    EXPECT_EQ(renderer_.pixelAt(60, 30), (Rgba{127, 0, 0, 255}));
}

TEST_F(RendererTest, ProgressTimerShowsItsShare) {
    const std::string square = pictures_.solid("square.png", kWhite, 20, 20);
    // The full square is 40 to 60 both ways around (50, 50), so each quarter of the ring is one 10
    // x 10 corner of it.
    auto timer = ProgressTimer::create(Sprite::create(square));
    timer->setPosition(50, 50);
    scene_->addChild(timer);

    timer->setPercentage(25);  // clockwise from 12 o'clock to 3 o'clock
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{50, 50, 60, 60}));
    timer->setReverseDirection(true);  // anticlockwise: 12 to 9 o'clock
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{40, 50, 50, 60}));
    timer->setPercentage(0);
    EXPECT_TRUE(inkBox(draw(), kBlack).empty());

    timer->setType(ProgressTimer::Type::Bar);
    // A midpoint at x = 0 with a change rate of (1, 0) lets the bar grow from the left edge in
    // width only. Half of 20 points gives x 40 to 50 at full height.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{40, 40, 50, 60}));
}

TEST_F(RendererTest, DigitFontLabelDrawsInItsCells) {
    // The last argument is the character of the first cell, and the others follow in ASCII order:
    // ':' is cell 10, ';' cell 11 and '>' cell 14. Five characters of 10 x 14 make the 50 x 14 box
    // checked below.
    auto digits = LabelAtlas::create(":1>5;", "chip_nums.png", 10, 14, '0');
    digits->setPosition(20, 20);
    scene_->addChild(digits);
    const auto ink = inkSplit(draw(), kBlack, Box{20, 20, 70, 34});
    EXPECT_GT(ink.inside, 60);
    EXPECT_EQ(ink.outside, 0);
}

// One character of a digit font, drawn through the label path at (20, 20).
struct GlyphCase {
    const char* atlas;
    const char* text;
    int w, h;
};

TEST_F(RendererTest, LobbyDigitsAreGoldWithAChipMarkAndAComma) {
    const char* lobby = "single_imgs/hall/play_nums.png";
    // Draws one character alone and returns its ink box. It replaces the scene's content, so
    // renderer_.pixelAt() shows the glyph of the latest call only.
    auto drawGlyph = [&](const GlyphCase& c) {
        scene_->removeAllChildren();
        auto label = LabelAtlas::create(c.text, c.atlas, c.w, c.h, '0');
        label->setPosition(20, 20);
        scene_->addChild(label);
        return inkBox(draw(), kBlack);
    };

    // The chip mark is a round gold coin across most of the cell.
    const Box coin = drawGlyph({lobby, ":", 14, 20});
    EXPECT_NEAR(coin.x1 - coin.x0, coin.y1 - coin.y0, 2) << coin;
    EXPECT_GE(coin.x1 - coin.x0, 11) << coin;
    // Must be read before the next drawGlyph(), while the coin is still the frame on show.
    const Rgba middle = renderer_.pixelAt((coin.x0 + coin.x1) / 2.f, (coin.y0 + coin.y1) / 2.f);
    EXPECT_GT(middle.r, 180);
    EXPECT_LT(middle.b, 120);

    // The separator is a comma: small and low in the cell, unlike a digit.
    const Box comma = drawGlyph({lobby, ";", 14, 20});
    // Drawn last of the three because the brightness loop below reads its pixels from the frame.
    const Box eight = drawGlyph({lobby, "8", 14, 20});
    // The cell spans y 20 to 40, so a comma ending by 30 stays in the lower half, while the digit
    // must reach at least 34.
    EXPECT_LE(comma.y1, 30) << comma;
    EXPECT_LE(comma.x1 - comma.x0, 8) << comma;
    EXPECT_GE(eight.y1, 34) << eight;
    // Gold: the digit's brightest pixel is warm.
    Rgba brightest;
    for (int y = eight.y0; y < eight.y1; ++y)
        for (int x = eight.x0; x < eight.x1; ++x) {
            const Rgba p = renderer_.pixelAt(x + 0.5f, y + 0.5f);
            if (p.r + p.g + p.b > brightest.r + brightest.g + brightest.b) brightest = p;
        }
    EXPECT_GT(brightest.r, 220);
    EXPECT_GT(brightest.r, brightest.b + 40);

    // The chip font keeps its dollar sign: taller than wide.
    const Box dollar = drawGlyph({"single_imgs/table/chip_nums.png", ":", 9, 13});
    EXPECT_GT(dollar.y1 - dollar.y0, dollar.x1 - dollar.x0) << dollar;
}

TEST_F(RendererTest, PasswordBoxShowsDotsNotTheText) {
    auto box = EditBox::create(Size(120, 30));
    box->setPosition(80, 60);
    scene_->addChild(box);
    box->setInputFlag(EditBox::InputFlag::Password);
    box->setText("abc");
    // draw() hands out the renderer's own frame, which the next draw reuses, so each picture is
    // copied to be compared later.
    const Image first = draw().copy();
    box->setText("xyz");
    const Image second = draw().copy();
    // The same text without the password flag must look different; this shows that the equality
    // above does not come from a box that never draws its text.
    box->setInputFlag(EditBox::InputFlag::Sensitive);
    const Image plain = draw().copy();

    auto same = [](const Image& a, const Image& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
        return true;
    };
    EXPECT_FALSE(inkBox(first, kBlack).empty());
    EXPECT_TRUE(same(first, second)) << "three dots either way";
    EXPECT_FALSE(same(second, plain));
}

TEST_F(RendererTest, UnknownPictureShowsAPlaceholderOfTheSpriteSize) {
    // The size given here is all there is to go by for the picture: 30 x 20 around (50, 50) gives
    // 35 to 65 by 40 to 60.
    auto s = Sprite::create("lobby/chair_03.png", Size(30, 20));
    s->setPosition(50, 50);
    scene_->addChild(s);
    EXPECT_EQ(inkBox(draw(), kBlack), (Box{35, 40, 65, 60}));
}

// Through the Director: frames are drawn only when the tree changed.
TEST_F(RendererTest, RedrawsOnlyWhenSomethingVisibleChanged) {
    Renderer attached;
    attached.setViewport(Viewport{200, 120, 1.f, 1.f, 0.f, 0.f});
    auto* director = Director::getInstance();
    // The Director is given the address of a local renderer, so it has to be detached at the end
    // of the test, before the renderer goes out of scope.
    director->setFrameRenderer(&attached);
    auto s = sprite(red_, {50, 50});
    director->runWithScene(scene_);
    engine::testing::runFrames(1);
    EXPECT_EQ(attached.framesDrawn(), 1u);
    engine::testing::runFrames(5);
    EXPECT_EQ(attached.framesDrawn(), 1u);

    // Three frames run but only the first has something new to show, so the count rises by one.
    // The point (68, 50) is covered only by the new place, 50 to 70.
    s->setPosition(60, 50);
    engine::testing::runFrames(3);
    EXPECT_EQ(attached.framesDrawn(), 2u);
    EXPECT_EQ(attached.pixelAt(68, 50), kRed);

    attached.setViewport(Viewport{100, 60, 0.5f, 0.5f, 0.f, 0.f});  // a resized window redraws
    engine::testing::runFrames(1);
    EXPECT_EQ(attached.framesDrawn(), 3u);
    director->setFrameRenderer(nullptr);
}

TEST_F(RendererTest, NotificationNodeIsDrawnOverEveryScene) {
    Renderer attached;
    attached.setViewport(Viewport{200, 120, 1.f, 1.f, 0.f, 0.f});
    auto* director = Director::getInstance();
    director->setFrameRenderer(&attached);
    // A high z order in the scene, to show that the notice is not sorted in among the scene's
    // nodes.
    sprite(red_, {50, 50})->setLocalZOrder(1000);
    director->runWithScene(scene_);
    engine::testing::runFrames(1);

    auto notice = Sprite::create(blue_);
    notice->setPosition(50, 50);
    director->setNotificationNode(notice);
    engine::testing::runFrames(1);
    EXPECT_EQ(attached.pixelAt(50, 50), kBlue) << "over the scene, whatever its z-orders";
    EXPECT_EQ(attached.framesDrawn(), 2u) << "setting it redraws";

    // A new scene keeps it; hiding it shows the scene again.
    auto other = Scene::create();
    director->replaceScene(other);
    engine::testing::runFrames(1);
    EXPECT_EQ(attached.pixelAt(50, 50), kBlue);
    notice->setVisible(false);
    engine::testing::runFrames(1);
    // Black and not red: the running scene is now the empty one.
    EXPECT_EQ(attached.pixelAt(50, 50), kBlack);

    director->reset();
    EXPECT_EQ(director->getNotificationNode(), nullptr);
}

TEST_F(RendererTest, ScreenshotWritesTheRunningScene) {
    const std::string shot = pictures_.path("shot.png");
    EXPECT_FALSE(takeScreenshot(shot)) << "no running scene yet";
    sprite(red_, {50, 50});
    // Frame and design size are made equal so that one design point is one pixel in the file.
    Director::getInstance()->setFrameSize(200, 120);
    Director::getInstance()->setDesignResolutionSize(200, 120);
    Director::getInstance()->runWithScene(scene_);
    engine::testing::runFrames(1);
    ASSERT_TRUE(takeScreenshot(shot));
    const Image img = ArtProvider::loadFile(shot);
    ASSERT_EQ(img.width(), 200);
    ASSERT_EQ(img.height(), 120);
    // Read from the file, whose rows count down from the top: design y = 50 is row 120 - 50 = 70.
    EXPECT_EQ(img.pixel(50, 120 - 50), kRed);
}

}  // namespace
