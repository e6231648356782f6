#pragma once
// Pango text: measuring and drawing one label's text. Thai is shaped by Pango
// with the Tlwg fonts; lines break at word boundaries (Thai by dictionary) when
// a width is given. Sizes are in design units (a font size of 20 is 20 units
// tall at scale 1), so a label measures the same whatever the output scale.
//
// One instance per thread (Pango contexts are not shared between threads).
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
    std::string fontName;  // family or font file name; empty = the default Thai sans
    float fontSize = 20.f;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    // The label's box. 0 means "as wide / as high as the text". A width
    // makes lines break to fit it.
    float width = 0.f;
    float height = 0.f;
    Rgba colour{255, 255, 255, 255};
};

struct TextSize {
    float width = 0.f;
    float height = 0.f;
};

class TextRenderer {
public:
    static TextRenderer& forThisThread();
    ~TextRenderer();

    // The box the text occupies: the given dimensions where set, otherwise
    // the extent of the text including every glyph's ink (Thai marks above
    // and below the line stay inside).
    TextSize measure(std::string_view text, const TextStyle& style);

    // Draws into the box (0, 0)-(box) of `cr`'s current user space, y down,
    // aligned as the style says and clipped to the box. `alpha` multiplies
    // the colour's alpha.
    void draw(cairo_t* cr, std::string_view text, const TextStyle& style, double alpha = 1.0);

    // How many characters of the text no installed font can draw (they show
    // as boxes).
    int missingGlyphs(std::string_view text, const TextStyle& style);

    // The family list used for a label's font name.
    static std::string familiesFor(std::string_view fontName);

private:
    TextRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
