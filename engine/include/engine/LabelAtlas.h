#pragma once
// A label drawn from a digit-font image: glyph i of the char map (left to
// right, each itemWidth x itemHeight) shows the character startChar + i.
// Content size = (itemWidth x number of characters, itemHeight); anchor (0, 0).
#include <string>

#include "engine/Node.h"

namespace engine {

class LabelAtlas : public Node {
public:
    static RefPtr<LabelAtlas> create(const std::string& text, const std::string& charMapName,
                                     int itemWidth, int itemHeight, char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapName() const { return charMap_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    char getStartChar() const { return startChar_; }
    // Glyph index of character i of the text, or -1 outside the map's start.
    int glyphIndexAt(size_t i) const;

protected:
    LabelAtlas() = default;

private:
    std::string text_;
    std::string charMap_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace engine
