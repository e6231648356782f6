/*
 * Text drawn from a fixed grid of glyphs: the content size is cell width times string length, and
 * each byte maps to a cell index counted from startChar_.
 */
#include "engine/LabelAtlas.h"

namespace engine {

RefPtr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapName, int itemWidth,
                                      int itemHeight, char startChar) {
    auto l = adoptRef(new LabelAtlas());
    l->init();
    l->charMap_ = charMapName;
    // Negative cell sizes become 0, which keeps the content size from going negative.
    l->itemWidth_ = itemWidth < 0 ? 0 : itemWidth;
    l->itemHeight_ = itemHeight < 0 ? 0 : itemHeight;
    l->startChar_ = startChar;
    l->text_ = text;
    l->setContentSize(Size(static_cast<float>(l->itemWidth_) * static_cast<float>(text.size()),
                           static_cast<float>(l->itemHeight_)));
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(text_.size()),
                        static_cast<float>(itemHeight_)));
    markDirty();
}

int LabelAtlas::glyphIndexAt(size_t i) const {
    if (i >= text_.size()) return -1;
    // Compared as unsigned bytes, so codes above 127 stay positive. With '0' as start, '7' gives 7
    // and '-' gives -1.
    const int idx = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(startChar_);
    return idx < 0 ? -1 : idx;
}

}  // namespace engine
