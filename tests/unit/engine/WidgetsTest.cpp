/*
 * Checks the sizes, contents and touch behaviour of the widgets. Sprites take their size from the
 * texture cache and labels from a text measurer, both of which a test can supply, so expected
 * sizes need no real images or fonts. The scrolling, table and edit box tests put the widget into
 * a running scene and send touches straight to the dispatcher, which delivers them at once. The
 * measurer is global state that would outlast a test, so the fixture resets it.
 */
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/EditBox.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

class WidgetsTest : public EngineFixture {
protected:
    void TearDown() override {
        // A measurer may capture a test's local variables by reference, so it has to go before
        // another test creates a label.
        setTextMeasurer({});
        EngineFixture::TearDown();
    }
    TouchDispatcher& touches() { return *Director::getInstance()->getTouchDispatcher(); }
};

}  // namespace

TEST_F(WidgetsTest, SpriteSizeComesFromTheCacheOrTheFallback) {
    // Returning no value means the size is unknown; a sprite then takes its fallback size, or 0 by
    // 0 when it was given none.
    TextureCache::getInstance()->setSizeProvider([](const std::string& name) -> std::optional<Size> {
        if (name == "chip_1") return Size(30, 30);
        return std::nullopt;
    });
    TextureCache::getInstance()->setSize("poker_back_1", Size(60, 80));

    EXPECT_EQ(Sprite::create("chip_1")->getContentSize(), Size(30, 30));
    EXPECT_EQ(Sprite::create("unknown")->getContentSize(), Size(0, 0));
    auto s = Sprite::create("unknown", Size(10, 20));
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    // The cached size replaces the fallback from the line above.
    s->setSpriteFrame("poker_back_1");
    EXPECT_EQ(s->getContentSize(), Size(60, 80));
    EXPECT_EQ(s->getTextureName(), "poker_back_1");
    EXPECT_EQ(s->getSpriteFrameName(), "poker_back_1");
    // Setting a plain texture clears the frame name, whereas setting a frame fills in both names.
    s->setTexture("chip_1");
    EXPECT_EQ(s->getSpriteFrameName(), "");
}

TEST_F(WidgetsTest, LabelSizeFollowsTheMeasurerAndDimensions) {
    // No measurer is set yet, so the built-in estimate applies: 11 points for each character at
    // size 20.
    auto estimated = Label::create("abcd", "sans", 20);
    EXPECT_NEAR(estimated->getContentSize().width, 4 * 11, 1e-3);
    // Thai marks above and below a consonant take no width of their own.
    auto thai = Label::create("\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88", "sans", 20);  // consonant + 2 marks
    EXPECT_NEAR(thai->getContentSize().width, 11, 1e-3);

    // Keeps the text of each request, which shows when a label measures itself again.
    std::vector<std::string> asked;
    setTextMeasurer([&](const TextMeasureRequest& r) {
        asked.push_back(r.text);
        // Counts 7 points per byte, so "abc" gives 21 and "abcdef" gives 42.
        return Size(static_cast<float>(r.text.size()) * 7, r.fontSize);
    });
    auto label = Label::create("abc", "sans", 16);
    EXPECT_EQ(label->getContentSize(), Size(21, 16));
    label->setString("abcdef");
    EXPECT_EQ(label->getContentSize(), Size(42, 16));
    // The fixed width replaces the measured 42, while a height of 0 leaves the measured 16 in
    // force.
    label->setDimensions(Size(100, 0));
    EXPECT_EQ(label->getContentSize(), Size(100, 16));
    // Three requests for creation, new text and new dimensions; reading the size does not measure
    // again.
    EXPECT_EQ(asked, (std::vector<std::string>{"abc", "abcdef", "abcdef"}));
}

TEST_F(WidgetsTest, ACaptionWiderThanItsRoomIsDrawnSmallerUntilItFits) {
    // A measurer whose width is not quite proportional to the size (as real
    // layouts round), so one scaling step is not always enough.
    setTextMeasurer([](const TextMeasureRequest& r) {
        // At size 20 a byte is 12.4 wide. For a room of 0.45 times that, 5.58, one proportional
        // step gives size 9, which is still 5.8 wide, so a further step is needed.
        return Size(static_cast<float>(r.text.size()) * (r.fontSize * 0.6f + 0.4f), r.fontSize * 1.2f);
    });
    auto label = Label::create("ดูไพ่/ยอมแพ้", "sans", 20);
    const float natural = label->getContentSize().width;
    // A room of 0 means no limit, and a room exactly as wide as the text counts as a fit.
    const struct {
        float room;
        bool shrinks;
    } cases[] = {{0, false}, {natural + 1, false}, {natural, false}, {natural * 0.6f, true}, {natural * 0.45f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        label->setMaxWidth(c.room);
        EXPECT_EQ(label->getFontSize(), 20) << "the asked size stays";
        if (c.shrinks) {
            EXPECT_LT(label->getDrawnFontSize(), 20);
            EXPECT_LE(label->getContentSize().width, c.room);
            // The lower bound catches a label that shrinks far more than its room asks for.
            EXPECT_GT(label->getContentSize().width, c.room * 0.85f) << "not shrunk more than needed";
        } else {
            EXPECT_EQ(label->getDrawnFontSize(), 20);
            EXPECT_EQ(label->getContentSize().width, natural);
        }
    }
    // A shorter text in the same room is drawn at full size again.
    label->setMaxWidth(60);
    label->setString("OK");
    EXPECT_EQ(label->getDrawnFontSize(), 20);
    // A wrapping label wraps instead of shrinking.
    auto wrapping = Label::create("ดูไพ่/ยอมแพ้", "sans", 20, Size(40, 0), TextHAlignment::Center);
    wrapping->setMaxWidth(30);
    EXPECT_EQ(wrapping->getDrawnFontSize(), 20);
}

TEST_F(WidgetsTest, LabelAtlasSizeAndGlyphs) {
    // Five glyphs of 12 points make 60. A glyph's index is its character code minus that of the
    // first character, '0': ';' is 59 - 48 = 11.
    auto chips = LabelAtlas::create(":1>5;", "chip_num", 12, 18, '0');
    EXPECT_EQ(chips->getContentSize(), Size(60, 18));
    EXPECT_EQ(chips->glyphIndexAt(0), 10);  // ':' follows the ten digits
    EXPECT_EQ(chips->glyphIndexAt(1), 1);
    EXPECT_EQ(chips->glyphIndexAt(4), 11);
    chips->setString("99");
    EXPECT_EQ(chips->getContentSize(), Size(24, 18));
}

TEST_F(WidgetsTest, ProgressToMovesThePercentageAndClamps) {
    Scene* scene = runScene();
    auto timer = ProgressTimer::create(Sprite::create("ring", Size(50, 50)));
    scene->addChild(timer);
    EXPECT_EQ(timer->getContentSize(), Size(50, 50));
    timer->setPercentage(100);
    timer->runAction(ProgressTo::create(0.5f, 20));
    // Half of the 0.5 s covers half of the way from the current 100 down to 20, which is 60.
    runFrames(1, 0.25f);
    EXPECT_NEAR(timer->getPercentage(), 60, 1e-3);
    runFrames(1, 0.25f);
    // An exact comparison: the action must finish on its target value, without a rounding
    // remainder.
    EXPECT_EQ(timer->getPercentage(), 20);
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100);
}

namespace {

// Forty rows of 50 points, counting how many cells it had to make.
struct Rows : TableViewDataSource, TableViewDelegate {
    Size cellSizeForTable(TableView*) override { return {200, 50}; }
    size_t numberOfCellsInTableView(TableView*) override { return count; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override {
        // An empty result means no spare cell is waiting, so made counts just the cells that could
        // not be reused.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        // Has to happen on every call, because a reused cell still carries the name of its former
        // row.
        cell->setName("row " + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    size_t count = 40;
    int made = 0;
    std::vector<size_t> touched;
};

// Lists the rows that have a cell right now; cellAtIndex() gives null for the others.
std::vector<size_t> liveIndexes(TableView& t) {
    std::vector<size_t> out;
    for (size_t i = 0; i < t.getNumberOfCells(); ++i)
        if (t.cellAtIndex(i)) out.push_back(i);
    return out;
}

}  // namespace

TEST_F(WidgetsTest, TableViewMakesOnlyVisibleCellsAndReusesThem) {
    Scene* scene = runScene();
    Rows rows;
    auto table = TableView::create(&rows, Size(200, 120));
    table->setTableDelegate(&rows);
    scene->addChild(table);
    table->reloadData();

    // Top-down: the view starts at the top, rows 0-2 (0..150 covers 120).
    EXPECT_EQ(liveIndexes(*table), (std::vector<size_t>{0, 1, 2}));
    // The content is 40 * 50 = 2000 high and y points up, so its top meets the top of the view at
    // 120 - 2000 = -1880. Row 0 therefore sits at 2000 - 50 = 1950.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 120 - 2000));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 1950));

    // The view now covers 500 to 620 points below the top, which touches row 10 (500..550) up to
    // row 12 (600..650).
    table->setContentOffset(Vec2(0, 120 - 2000 + 500));  // 500 points down
    EXPECT_EQ(liveIndexes(*table), (std::vector<size_t>{10, 11, 12}));
    EXPECT_EQ(rows.made, 3);  // scrolled-out cells were reused
    EXPECT_EQ(table->cellAtIndex(10)->getName(), "row 10");

    rows.count = 2;
    // Two rows make 100 points of content in a view of 120, so an offset of 120 - 100 = 20 keeps
    // them at the top.
    table->reloadData();  // offset clamps to the new, short content
    EXPECT_EQ(liveIndexes(*table), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 20));  // sticks to the top
}

TEST_F(WidgetsTest, TableViewTapTouchesACellAndDragScrollsInstead) {
    Scene* scene = runScene();
    Rows rows;
    auto table = TableView::create(&rows, Size(200, 120));
    table->setTableDelegate(&rows);
    table->setPosition(100, 100);  // view spans world (100..300, 100..220)
    scene->addChild(table);
    table->reloadData();

    touches().touchBegan(1, Vec2(150, 200));  // row 0 (top 50 points)
    // A shift of 2 points is small enough to remain a tap.
    touches().touchEnded(1, Vec2(152, 198));
    touches().touchBegan(2, Vec2(150, 130));  // row 1 spans world y 120..170
    touches().touchEnded(2, Vec2(150, 130));
    EXPECT_EQ(rows.touched, (std::vector<size_t>{0, 1}));

    const Vec2 top = table->getContentOffset();
    touches().touchBegan(3, Vec2(150, 130));
    touches().touchMoved(3, Vec2(150, 160));
    touches().touchMoved(3, Vec2(150, 230));
    touches().touchEnded(3, Vec2(150, 230));
    EXPECT_EQ(rows.touched.size(), 2u);  // a drag is no tap
    // The offset moves by the whole distance since the touch began, 230 - 130 = 100, including the
    // part before the drag was recognised.
    EXPECT_EQ(table->getContentOffset(), top + Vec2(0, 100));  // follows the finger once past the threshold
}

TEST_F(WidgetsTest, ScrollViewDragPastTheEndSlidesBackWhenBouncing) {
    Scene* scene = runScene();
    auto view = ScrollView::create(Size(100, 100));
    // Content of 300 in a view of 100 gives offsets from 100 - 300 = -200 at the right end to 0 at
    // the left end.
    view->setContainerSize(Size(300, 100));
    view->setDirection(ScrollView::Direction::Horizontal);
    scene->addChild(view);

    touches().touchBegan(1, Vec2(50, 50));
    touches().touchMoved(1, Vec2(60, 50));
    touches().touchMoved(1, Vec2(90, 70));  // right: beyond the left end; y is ignored
    // The finger went from 50 to 90, and while bouncing is on the offset may follow it to 40, past
    // the end at 0.
    EXPECT_EQ(view->getContentOffset(), Vec2(40, 0));
    touches().touchEnded(1, Vec2(90, 70));
    // The way back is animated, so the offset is checked after the full duration has passed in
    // steps of 0.05 s.
    engine::testing::advance(ScrollView::kRelocateDuration, 0.05f);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    view->setBounceable(false);
    touches().touchBegan(2, Vec2(90, 50));
    touches().touchMoved(2, Vec2(80, 50));
    // The finger has moved 490 to the left, but without bouncing the offset is held at the limit
    // during the drag itself.
    touches().touchMoved(2, Vec2(-400, 50));
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0));  // stops at the right end
    touches().touchEnded(2, Vec2(-400, 50));
}

namespace {
// Records the delegate calls in order; a change is logged with the full text after it, not just
// the inserted part.
struct EditLog : EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& t) override { events.push_back("changed " + t); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};
}  // namespace

TEST_F(WidgetsTest, EditBoxLimitsCodePointsAndHidesPasswords) {
    Scene* scene = runScene();
    EditLog log;
    auto box = EditBox::create(Size(200, 40));
    box->setPosition(400, 240);
    box->setDelegate(&log);
    box->setMaxLength(4);
    box->setInputFlag(EditBox::InputFlag::Password);
    scene->addChild(box);

    // A tap gives the box the focus, which is where the "begin" event comes from.
    touches().touchBegan(1, Vec2(400, 240));
    touches().touchEnded(1, Vec2(400, 240));
    EXPECT_EQ(EditBox::focusedEditBox(), box.get());
    box->insertText("ab");
    // The box already holds 2 of its 4 code points, so the first two letters go in and the third
    // is dropped. They take three bytes each, so a limit counted in bytes would cut one apart.
    box->insertText("\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x83");  // three Thai letters, one fits
    // Removes a whole code point, here three bytes, so the text stays valid UTF-8.
    box->deleteBackward();
    // Ends the editing: "return" is reported first, then "end", and the box gives up the focus.
    box->returnPressed();
    // Text set by the program is cut to four code points as well, but adds no "changed" event to
    // the log.
    box->setText("wxyz-too-long");

    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "changed ab", "changed ab\xE0\xB8\x81\xE0\xB8\x82",
                                                    "changed ab\xE0\xB8\x81", "return", "end"}));
    EXPECT_EQ(box->getText(), "wxyz");
    // One masking character for each code point; getText() still returns the real text.
    EXPECT_EQ(box->getDisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(EditBox::focusedEditBox(), nullptr);
}
