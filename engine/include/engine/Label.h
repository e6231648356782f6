#pragma once
// A text label. Content size: the dimensions where given (a non-zero width or
// height), otherwise the measured text (see TextMeasurer.h). Anchor (0.5, 0.5).
// The colour is the node's colour.
//
// Fitting: a caption with a maximum width (setMaxWidth; a button's title has
// one) that is wider at its font size is drawn smaller until it fits, never
// clipped. A label with a width in its dimensions wraps instead. The font
// size asked for stays getFontSize(); the one drawn is getDrawnFontSize().
#include <string>

#include "engine/Node.h"
#include "engine/TextMeasurer.h"

namespace engine {

class Label : public Node {
public:
    static RefPtr<Label> create();
    static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize);
    static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                                Size dimensions, TextHAlignment hAlignment,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // The size the text is drawn at: the font size, or less where it must
    // shrink to fit its room.
    float getDrawnFontSize() const { return drawnFontSize_; }
    // 0: no limit.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    // The text's own size as drawn (before the dimensions are applied).
    Size getTextSize() const { return textSize_; }
    void setDimensions(Size d);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Measures again (after the renderer installed its measurer).
    void updateContentSize();

protected:
    Label();

private:
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    float drawnFontSize_ = 12;
    float maxWidth_ = 0;
    Size textSize_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
};

}  // namespace engine
