#pragma once
// How labels learn their size. The renderer installs a measurer that lays the
// text out exactly (Pango); without one a crude estimate is used: every code
// point except Thai combining marks is 0.55 em wide, lines are 1.2 em high, and
// a width limit wraps at that estimate.
#include <functional>
#include <string>

#include "engine/Geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextMeasureRequest {
    std::string text;      // UTF-8
    std::string fontName;
    float fontSize = 0;
    Size dimensions;       // 0 in a dimension: unbounded in it
    TextHAlignment hAlignment = TextHAlignment::Left;
};

using TextMeasurer = std::function<Size(const TextMeasureRequest&)>;

// Installs the measurer (empty: back to the estimate).
void setTextMeasurer(TextMeasurer measurer);
// The measured size of the laid-out text, before dimensions are applied.
Size measureText(const TextMeasureRequest& request);
Size estimateTextSize(const TextMeasureRequest& request);

}  // namespace engine
