/*
 * Measures text with an installed function or, when none is set, with an estimate that needs no
 * font. The estimate decodes the UTF-8 text into lines, counts the characters that take width and
 * multiplies by fixed shares of the font size.
 */
#include "engine/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

TextMeasurer& installed() {
    static TextMeasurer m;
    return m;
}

// Thai vowel and tone marks written above or below a consonant take no width.
bool isThaiCombining(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

std::vector<std::u32string> splitLines(const std::string& utf8) {
    // Starting with one line means empty text still measures one row high.
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and a byte that fits no pattern counts as one
        // character. Bytes E0 B8 81 have length 3 and decode to 0x0E01.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is read byte by byte.
        if (i + static_cast<size_t>(len) > utf8.size()) len = 1;
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<size_t>(len);
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

}  // namespace

void setTextMeasurer(TextMeasurer measurer) { installed() = std::move(measurer); }

Size measureText(const TextMeasureRequest& request) {
    if (installed()) return installed()(request);
    return estimateTextSize(request);
}

Size estimateTextSize(const TextMeasureRequest& request) {
    const float em = request.fontSize > 0 ? request.fontSize : 12;
    const float advance = 0.55f * em;
    const float lineHeight = 1.2f * em;
    const float limit = request.dimensions.width;
    float widest = 0;
    int lines = 0;
    for (const auto& line : splitLines(request.text)) {
        const auto glyphs = static_cast<float>(std::count_if(line.begin(), line.end(), [](char32_t c) { return !isThaiCombining(c); }));
        float width = glyphs * advance;
        int rows = 1;
        // Wrapping goes by width alone, not by words. At font size 20, ten characters are 110
        // wide; a limit of 50 makes 3 rows, 50 wide and 72 high. A limit of 0 or less means no
        // wrapping.
        if (limit > 0 && width > limit) {
            rows = static_cast<int>(std::ceil(width / limit));
            width = limit;
        }
        widest = std::max(widest, width);
        lines += rows;
    }
    return {widest, static_cast<float>(lines) * lineHeight};
}

}  // namespace engine
