#include "engine/Label.h"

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

void Label::updateContentSize() {
    const Size measured = measureText({text_, fontName_, fontSize_, dimensions_, hAlign_});
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : measured.width,
                        dimensions_.height > 0 ? dimensions_.height : measured.height));
    markDirty();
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
