/*
 * Text node that measures its string and takes its content size from the result. Setters store one
 * layout input and, if it changed, rerun updateContentSize, which leaves the size to draw at in
 * drawnFontSize_ and the measured extent in textSize_. The requested fontSize_ is not overwritten
 * by shrinking, so a shorter string can grow back to it. Vertical alignment plays no part in
 * measuring, so its setter just marks the node dirty.
 */
#include "engine/Label.h"

#include <algorithm>

namespace engine {

RefPtr<Label> Label::create() {
    auto l = adoptRef(new Label());
    l->init();
    l->updateContentSize();
    return l;
}

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Fields are written directly, not through the setters, so the text is measured once, with
    // every input in place.
    auto l = adoptRef(new Label());
    l->init();
    l->text_ = text;
    l->fontName_ = fontName;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlignment;
    l->vAlign_ = vAlignment;
    l->updateContentSize();
    return l;
}

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

namespace {
// Below this a caption is no longer readable; it is not shrunk further.
constexpr float kSmallestFontSize = 6;
}  // namespace

void Label::updateContentSize() {
    TextMeasureRequest request{text_, fontName_, fontSize_, dimensions_, hAlign_};
    Size measured = measureText(request);
    // A wrapping label (a width given) wraps instead of shrinking.
    const float room = dimensions_.width > 0 ? 0 : maxWidth_;
    // Text width is close to proportional to the font size: scale by the
    // overflow, then step down while rounding in the layout still overflows.
    float size = fontSize_;
    // With room 100 and a width of 150 at size 30, the next size is 20. The 0.97 cap forces a real
    // step when the overflow is tiny. Twelve rounds bound the cost, so text can still end up too
    // wide. A requested size of 6 or less is kept as it is.
    for (int i = 0; i < 12 && room > 0 && measured.width > room && size > kSmallestFontSize; ++i) {
        const float ratio = std::min(0.97f, room / measured.width);
        size = std::max(kSmallestFontSize, size * ratio);
        request.fontSize = size;
        measured = measureText(request);
    }
    drawnFontSize_ = size;
    textSize_ = measured;
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : measured.width,
                        dimensions_.height > 0 ? dimensions_.height : measured.height));
    // New text may leave the content size equal, for instance when both dimensions are fixed, so
    // the redraw cannot depend on setContentSize.
    markDirty();
}

void Label::setMaxWidth(float width) {
    if (width == maxWidth_) return;
    maxWidth_ = width;
    updateContentSize();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateContentSize();
}

void Label::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    updateContentSize();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    updateContentSize();
}

void Label::setDimensions(Size d) {
    if (d == dimensions_) return;
    dimensions_ = d;
    updateContentSize();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    updateContentSize();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    markDirty();
}

}  // namespace engine
