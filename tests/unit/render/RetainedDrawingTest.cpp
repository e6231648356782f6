// Drawing only what changed (damage rectangles) and texts kept as rasters:
// the busy demo table is changed in the ways a hand changes it, and every
// frame drawn from the changes must be the frame a full render gives.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DemoTable.h"
#include "RenderTestSupport.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/Renderer.h"
#include "engine/testing/FrameStepper.h"

using namespace engine;
using namespace engine::render;

namespace {

// Collects the nodes of type T, or derived from it, below and including `root`, parents before
// their children. The tests pick nodes by index, so those indexes depend on this order and on how
// the demo table is built. The pointers own nothing and are good only while the tree keeps the
// nodes.
template <class T>
std::vector<T*> allOf(Node& root) {
    std::vector<T*> out;
    // A std::function because the lambda calls itself by name, which needs a declared type.
    std::function<void(Node&)> walk = [&](Node& n) {
        if (auto* t = dynamic_cast<T*>(&n)) out.push_back(t);
        for (const auto& c : n.getChildren()) walk(*c);
    };
    walk(root);
    return out;
}

class RetainedDrawingTest : public ::testing::Test {
protected:
    // Also called directly by the first test, once for each view, to get a fresh table: its
    // changes pile up and would otherwise carry over into the next view.
    void SetUp() override {
        engine::testing::resetEngine();
        installEngineHooks();
        demo_ = demo::buildDemoTable();
    }
    demo::DemoTable demo_;
};

struct ViewCase {
    const char* what;
    Viewport view;
};

// Two renderers follow the same table, one repainting in full and one from the changes. The
// changes are not undone, so each step is checked on top of the earlier ones.
TEST_F(RetainedDrawingTest, DrawingTheChangesGivesTheFullPicture) {
    const ViewCase views[] = {
        {"design size", Viewport{800, 480, 1.f, 1.f, 0.f, 0.f}},
        // Letterboxed in a wider window, at a scale that is no quarter step.
        {"letterboxed", Viewport{1000, 480 * 13 / 10, 1.3f, 1.3f, -20.f, 0.f}},
    };
    struct Change {
        const char* what;
        std::function<void(demo::DemoTable&)> apply;
    };
    // The order matters: the entries that reach a seat through d.countdown must come before "a
    // seat goes", which takes the countdown out of the tree together with its seat.
    const std::vector<Change> changes = {
        {"countdown ring moves", [](demo::DemoTable& d) { static_cast<ProgressTimer*>(d.countdown)->setPercentage(37); }},
        {"pot text", [](demo::DemoTable& d) { allOf<Label>(*d.pot)[0]->setString("$12,345,678"); }},
        {"pot moves", [](demo::DemoTable& d) { d.pot->setPosition(d.pot->getPosition() + Vec2(13.5f, -7.f)); }},
        {"pot turns and shrinks", [](demo::DemoTable& d) { d.pot->setRotation(20); d.pot->setScale(0.6f); }},
        {"a card hidden", [](demo::DemoTable& d) { allOf<Sprite>(*d.scene)[5]->setVisible(false); }},
        {"a seat greyed", [](demo::DemoTable& d) { d.countdown->getParent()->setDrawEffect(DrawEffect::Grey); }},
        {"a seat fades", [](demo::DemoTable& d) { d.countdown->getParent()->setCascadeOpacityEnabled(true);
                                                  d.countdown->getParent()->setOpacity(90); }},
        {"a name tinted", [](demo::DemoTable& d) { allOf<Label>(*d.scene)[2]->setColor(Color3B(255, 0, 0)); }},
        {"a seat goes", [](demo::DemoTable& d) { d.countdown->getParent()->removeFromParent(); }},
        {"z order swaps", [](demo::DemoTable& d) { d.pot->setLocalZOrder(-20); }},
        {"a label arrives", [](demo::DemoTable& d) {
             auto l = Label::create("ผู้ชนะ", "", 22);
             l->setPosition(400, 200);
             d.scene->addChild(l, 50);
         }},
    };
    for (const ViewCase& vc : views) {
        SetUp();
        Renderer full, changed;
        full.setViewport(vc.view);
        changed.setViewport(vc.view);
        // The first call has no earlier frame to build on. Making it before the loop means that
        // each comparison below tests a real update.
        changed.renderChanges(*demo_.scene);
        for (const Change& c : changes) {
            c.apply(demo_);
            changed.renderChanges(*demo_.scene);
            full.render(*demo_.scene);
            // Scaled pictures and clipped rings are resampled a few levels
            // differently next to a piece's edge; anything stale differs by far more.
            EXPECT_LE(render_test::maxDifference(full.frame(), changed.frame()), 12) << vc.what << ": " << c.what;
            // Without this, a renderer that simply repainted the whole frame each time would pass
            // the picture check.
            EXPECT_LT(changed.lastPaintedArea(), full.lastPaintedArea()) << vc.what << ": " << c.what;
        }
    }
}

TEST_F(RetainedDrawingTest, ACountdownFramePaintsOnlyAroundTheRing) {
    Renderer r;
    // 800 x 480 at 2.25 is 1800 x 1080, which leaves a bar of 60 pixels on either side of the
    // 1920.
    r.setViewport(Viewport{1920, 1080, 2.25f, 2.25f, 60.f, 0.f});
    r.renderChanges(*demo_.scene);
    // Throws away the damage of the first frame, so that what is taken below belongs to the ring's
    // step alone.
    r.takeDamage();
    auto* ring = static_cast<ProgressTimer*>(demo_.countdown);
    ring->setPercentage(ring->getPercentage() - 1);
    r.renderChanges(*demo_.scene);
    const auto damage = r.takeDamage();
    // One rectangle exactly: the change must neither be split up nor bring other parts of the
    // table with it. An assertion, because damage[0] is read next.
    ASSERT_EQ(damage.size(), 1u);
    // The content size is in the ring's own points, so it takes both the ring's scale and the
    // view's 2.25 to get pixels.
    const Size cs = ring->getContentSize();
    // The ring's box at 2.25 pixels a point, and two pixels of margin a side.
    EXPECT_LE(damage[0].x1 - damage[0].x0, cs.width * 2.25f * ring->getScale() + 6);
    // The margins use up four of the six pixels; the other two leave room for edges that fall
    // between whole pixels.
    EXPECT_LE(damage[0].y1 - damage[0].y0, cs.height * 2.25f * ring->getScale() + 6);
}

// Counts how often a text is turned into a raster. Placement, colour, opacity and effect must be
// applied to the kept raster while drawing, and only a change to the glyphs or to their size in
// pixels may build a new one.
TEST_F(RetainedDrawingTest, ALabelIsRasterisedAgainOnlyWhenItsTextFontOrScaleChanges) {
    auto label = Label::create("กำลังรอผู้เล่น", "", 18);
    label->setPosition(200, 100);
    demo_.scene->addChild(label, 40);
    Renderer r;
    r.setViewport(Viewport{800, 480, 1.f, 1.f, 0.f, 0.f});
    r.renderChanges(*demo_.scene);
    ASSERT_TRUE(r.holdsTextFor(label.get()));
    // The starting count, which includes the table's other labels. The steps compare differences,
    // so a needless rebuild of any other text shows up too.
    uint64_t builds = r.textRasterisations();

    struct Step {
        const char* what;
        std::function<void()> apply;
        bool rebuilds;
    };
    // The steps build on each other. Setting the same text again tells a comparison of contents
    // apart from a mere note that setString() was called, and doubling the scale needs glyphs of
    // twice the pixel size.
    const Step steps[] = {
        {"moved", [&] { label->setPosition(230, 140); }, false},
        {"tinted", [&] { label->setColor(Color3B(10, 200, 10)); }, false},
        {"faded", [&] { label->setOpacity(100); }, false},
        {"greyed", [&] { label->setDrawEffect(DrawEffect::Grey); }, false},
        {"something else changed", [&] { demo_.pot->setPosition(300, 300); }, false},
        {"new text", [&] { label->setString("หมดเวลา"); }, true},
        {"same text again", [&] { label->setString("หมดเวลา"); }, false},
        {"new size", [&] { label->setFontSize(24); }, true},
        {"scaled", [&] { label->setScale(2.f); }, true},
    };
    for (const Step& s : steps) {
        s.apply();
        r.renderChanges(*demo_.scene);
        const uint64_t now = r.textRasterisations();
        EXPECT_EQ(now - builds, s.rebuilds ? 1u : 0u) << s.what;
        // Moves the baseline on, so one wrong step does not make the later ones fail as well.
        builds = now;
    }
}

TEST_F(RetainedDrawingTest, NoTextRasterOutlivesItsNode) {
    Renderer r;
    r.setViewport(Viewport{800, 480, 1.f, 1.f, 0.f, 0.f});
    r.renderChanges(*demo_.scene);
    const size_t held = r.retainedTextures();
    // One raster for each label of the table, no more and no fewer.
    EXPECT_EQ(held, allOf<Label>(*demo_.scene).size());

    Label* pot = allOf<Label>(*demo_.pot)[0];
    demo_.pot->removeFromParent();
    r.renderChanges(*demo_.scene);
    EXPECT_FALSE(r.holdsTextFor(pot));
    // The pot holds a single label, so exactly one raster goes with it; the other texts must stay.
    EXPECT_EQ(r.retainedTextures(), held - 1);

    Label* name = allOf<Label>(*demo_.scene)[0];
    // This label stays in the tree. The renderer must let go of its raster because it is not
    // drawn, not because the node is gone.
    name->setVisible(false);
    r.renderChanges(*demo_.scene);
    EXPECT_FALSE(r.holdsTextFor(name)) << "hidden texts are not kept";

    // A new screen: only its own texts stay.
    auto other = Scene::create();
    other->addChild(Label::create("ล็อบบี้", "", 20));
    r.renderChanges(*other);
    // The old table still exists, held by the fixture, but it is not part of the tree drawn last.
    EXPECT_EQ(r.retainedTextures(), 1u);
}

// A turned or scaled picture is costly to draw, so the renderer keeps a resampled copy once the
// picture has stood still for two frames. The test checks when that copy is made, reused and
// dropped, and that drawing from it looks like drawing directly.
TEST_F(RetainedDrawingTest, AStillTurnedPictureIsResampledOnceAndThenCopied) {
    auto scene = Scene::create();
    auto card = Sprite::create("single_imgs/poker/poker_back_01.png");
    card->setScale(0.42f);
    card->setRotation(8);
    card->setPosition(200.3f, 120.6f);
    scene->addChild(card);
    const Viewport view{640, 400, 1.5f, 1.5f, 0.f, 0.f};
    Renderer r;
    r.setViewport(view);
    // The reference picture, from a renderer without any history. The frame is copied because
    // `fresh` is destroyed on return.
    auto direct = [&] {
        Renderer fresh;  // keeps nothing yet: resamples while it draws
        fresh.setViewport(view);
        fresh.render(*scene);
        return fresh.frame().copy();
    };

    r.render(*scene);
    EXPECT_EQ(r.retainedPictures(), 0u) << "one frame is no sign it stays";
    r.render(*scene);
    ASSERT_EQ(r.retainedPictures(), 1u);
    EXPECT_LE(render_test::maxDifference(r.frame(), direct()), 2);

    struct Step {
        const char* what;
        std::function<void()> apply;
        bool resampled;  // on the frame after (a new placement is drawn directly first)
    };
    // What counts is the placement within a pixel. A move of 4 / 1.5 points is 4 whole pixels at
    // scale 1.5 and can reuse the raster, while 0.1 points is 0.15 pixels and cannot.
    const Step steps[] = {
        {"drawn again", [] {}, false},
        // Four pixels: the same raster, elsewhere.
        {"moved by whole pixels", [&] { card->setPosition(card->getPosition() + Vec2(4.f / 1.5f, 0)); }, false},
        {"faded", [&] { card->setOpacity(120); }, false},
        {"moved by part of a pixel", [&] { card->setPosition(card->getPosition() + Vec2(0.1f, 0)); }, true},
        {"turned", [&] { card->setRotation(-8); }, true},
        {"tinted", [&] { card->setColor(Color3B(200, 90, 90)); }, true},
    };
    for (const Step& s : steps) {
        const uint64_t before = r.pictureRasterisations();
        s.apply();
        // Drawn twice on purpose: the first frame sees the new state, and the second is the one
        // that may make a copy of it.
        r.render(*scene);
        r.render(*scene);
        EXPECT_EQ(r.pictureRasterisations() - before, s.resampled ? 1u : 0u) << s.what;
        EXPECT_LE(render_test::maxDifference(r.frame(), direct()), 2) << s.what;
    }

    // Moving every frame: drawn directly, nothing kept.
    const uint64_t before = r.pictureRasterisations();
    for (int i = 0; i < 10; ++i) {
        // The angle is a different one in each frame, 0 to 63 degrees in steps of 7, so no state
        // is seen twice and keeping a copy would be wasted work.
        card->setRotation(static_cast<float>(i * 7));
        r.render(*scene);
    }
    EXPECT_EQ(r.pictureRasterisations(), before);

    card->removeFromParent();
    r.render(*scene);
    EXPECT_EQ(r.retainedPictures(), 0u) << "nothing kept outlives its node";
}

// A window dragged through many sizes: each size draws the table's pictures
// at its own scale, and only the current and the previous scale stay cached.
TEST_F(RetainedDrawingTest, ResizingThroughManySizesKeepsTheArtOfTwoScalesOnly) {
    auto& art = ArtProvider::getInstance();
    // The provider is shared by the renderers, so its cache is emptied to make the counts below
    // belong to this test.
    art.clear();
    Renderer r;
    auto drawAt = [&](int width) {
        // The height follows as 3/5 of the width, so the design fills the frame without bars: 1000
        // gives 1000 x 600 at scale 1.25.
        const float scale = width / 800.f;
        r.setViewport(Viewport{width, width * 3 / 5, scale, scale, 0.f, 0.f});
        r.render(*demo_.scene);
    };
    drawAt(800);
    const size_t oneScale = art.cachedCount();
    drawAt(800);
    EXPECT_EQ(art.cachedCount(), oneScale) << "the same size draws nothing new";
    drawAt(1000);
    const size_t twoScales = art.cachedCount();
    EXPECT_GT(twoScales, oneScale);
    // From 1025 to 1400 in steps of 25 makes 16 sizes, each with its own scale. If old scales were
    // not dropped, the cache would grow with each of them; the limit below allows a tenth more
    // than two scales.
    for (int width = 1025; width <= 1400; width += 25) drawAt(width);
    EXPECT_LE(art.cachedCount(), twoScales + twoScales / 10) << "sixteen sizes later";
    // Back to a size seen before: drawn again, once.
    drawAt(800);
    const size_t back = art.cachedCount();
    drawAt(800);
    // The pictures for this scale were made again by the draw before, so drawing once more must
    // add nothing.
    EXPECT_EQ(art.cachedCount(), back);
}

}  // namespace
