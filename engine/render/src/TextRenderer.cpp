/*
 * Lays out, measures and draws text with Pango, keeping finished layouts in a cache. measure,
 * missingGlyphs and draw all get their layout from layoutFor, so a text is drawn with the same
 * line breaks it was measured with. Layouts are made in unscaled units; scale and rotation come
 * from the cairo context at drawing time. Colour, vertical alignment and box height don't shape a
 * layout, so they are applied afterwards and are not part of the cache key.
 */
#include "engine/render/TextRenderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::render {

namespace {

// The Thai and Latin fonts lack full-width punctuation ("，" in Thai texts);
// Sawarabi Gothic has it, so those glyphs never draw as missing boxes.
constexpr const char* kDefaultFamilies = "Loma,Garuda,DejaVu Sans,Sawarabi Gothic,sans";
constexpr size_t kLayoutCacheLimit = 1024;

struct CachedLayout {
    // Holds a reference that Impl::clear gives back; copying the struct does not add one.
    PangoLayout* layout = nullptr;
    // Offset from the box's top left to the layout origin, and the box.
    double originX = 0, originY = 0;
    // Both are rounded up to whole units, so a box of this size doesn't cut off a fraction.
    double textW = 0, textH = 0;
};

// Holds each style field that layoutFor reads; a new field that affects layout must be added, or
// texts would share a wrong layout. The separator keeps a name ending in digits from running into
// the size: "A1" at 2 and "A" at 12 stay apart.
std::string cacheKey(std::string_view text, const TextStyle& s) {
    std::string key;
    key.reserve(text.size() + s.fontName.size() + 48);
    key.append(s.fontName).push_back('\x1f');
    key.append(std::to_string(s.fontSize)).push_back(s.bold ? 'b' : 'r');
    key.push_back(static_cast<char>('0' + static_cast<int>(s.hAlign)));
    key.append(std::to_string(s.width)).push_back('\x1f');
    key.append(text);
    return key;
}

}  // namespace

struct TextRenderer::Impl {
    PangoContext* context = nullptr;
    std::unordered_map<std::string, CachedLayout> cache;

    Impl() {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Unhinted metrics keep a label's size independent of the output scale.
        cairo_font_options_t* opts = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, opts);
        cairo_font_options_destroy(opts);
        pango_cairo_context_set_resolution(context, 72.0);
    }

    ~Impl() {
        clear();
        g_object_unref(context);
    }

    void clear() {
        // The map holds raw pointers, so the layouts must be released before the entries go.
        for (auto& [k, v] : cache) g_object_unref(v.layout);
        cache.clear();
    }

    // The returned reference holds until a later call empties the full cache, so callers finish
    // with it before asking for another layout.
    const CachedLayout& layoutFor(std::string_view text, const TextStyle& s) {
        std::string key = cacheKey(text, s);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        if (cache.size() >= kLayoutCacheLimit) clear();

        CachedLayout c;
        c.layout = pango_layout_new(context);
        PangoFontDescription* fd = pango_font_description_new();
        const std::string families = TextRenderer::familiesFor(s.fontName);
        pango_font_description_set_family(fd, families.c_str());
        // A zero or negative size is laid out as 1.
        const float size = s.fontSize > 0.f ? s.fontSize : 1.f;
        // Pango counts in 1/1024 units, so size 20 is passed as 20480.
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        pango_font_description_set_weight(fd, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(c.layout, fd);
        pango_font_description_free(fd);
        // Lines break between words, or inside a word too long for the width. Without a width the
        // text breaks just at its own line ends.
        if (s.width > 0.f) {
            pango_layout_set_width(c.layout, static_cast<int>(s.width * PANGO_SCALE));
            pango_layout_set_wrap(c.layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(c.layout, s.hAlign == HAlign::Center  ? PANGO_ALIGN_CENTER
                                             : s.hAlign == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
        pango_layout_set_text(c.layout, text.data(), static_cast<int>(text.size()));

        PangoRectangle ink, logical;
        pango_layout_get_extents(c.layout, &ink, &logical);
        const double s2 = 1.0 / PANGO_SCALE;
        // Takes the union of the logical box and the inked pixels, so overhanging strokes aren't
        // clipped. If ink starts 2 units left of the logical box at 0, left is -2 and originX
        // becomes 2.
        double left = std::min(logical.x, ink.x) * s2;
        double top = std::min(logical.y, ink.y) * s2;
        double right = std::max(logical.x + logical.width, ink.x + ink.width) * s2;
        double bottom = std::max(logical.y + logical.height, ink.y + ink.height) * s2;
        if (s.width > 0.f) {
            // Alignment inside a fixed width is Pango's job; keep its origin.
            left = std::min(left, 0.0);
            // In a box 100 wide, centred text from 40 to 60 thus measures 0 to 100. Taking 40 as
            // left would move it to the box's edge.
            right = std::max(right, static_cast<double>(s.width));
        }
        c.originX = -left;
        c.originY = -top;
        c.textW = std::ceil(right - left);
        c.textH = std::ceil(bottom - top);
        return cache.emplace(std::move(key), c).first->second;
    }
};

// Each thread gets its own context and cache, so no locking is needed between threads.
TextRenderer& TextRenderer::forThisThread() {
    thread_local TextRenderer instance;
    return instance;
}

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

std::string TextRenderer::familiesFor(std::string_view fontName) {
    // "fonts/Title.TTF" becomes "Title" followed by the default families, which Pango tries in
    // order for glyphs the first one lacks. Other suffixes stay part of the name.
    std::string name(fontName);
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) {
        std::string ext = name.substr(dot + 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (ext == "ttf" || ext == "otf" || ext == "fnt") name.erase(dot);
    }
    // Android-era names carry no Thai glyphs here; the Thai sans comes first.
    if (name.empty() || name == "Arial" || name == "Helvetica" || name == "Marker Felt") return kDefaultFamilies;
    return name + "," + kDefaultFamilies;
}

int TextRenderer::missingGlyphs(std::string_view text, const TextStyle& style) {
    return pango_layout_get_unknown_glyphs_count(impl_->layoutFor(text, style).layout);
}

TextSize TextRenderer::measure(std::string_view text, const TextStyle& style) {
    const CachedLayout& c = impl_->layoutFor(text, style);
    TextSize out;
    // A size fixed by the style wins over the measured one, even when the text is larger.
    out.width = style.width > 0.f ? style.width : static_cast<float>(c.textW);
    out.height = style.height > 0.f ? style.height : static_cast<float>(c.textH);
    return out;
}

void TextRenderer::draw(cairo_t* cr, std::string_view text, const TextStyle& style, double alpha) {
    if (text.empty()) return;
    const CachedLayout& c = impl_->layoutFor(text, style);
    const double boxW = style.width > 0.f ? style.width : c.textW;
    const double boxH = style.height > 0.f ? style.height : c.textH;

    const double x = c.originX;
    double y = c.originY;
    // Negative when the text is taller than its box. With a box of 20 and text of 30, centring
    // moves y up by 5, and the clip cuts 5 from both top and bottom.
    const double spare = boxH - c.textH;
    if (style.vAlign == VAlign::Center) y += spare / 2;
    else if (style.vAlign == VAlign::Bottom) y += spare;

    // The box starts at the context's current origin, so the caller positions the text by
    // transforming `cr`. The restore also lifts the clip.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxW, boxH);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, style.colour.r / 255.0, style.colour.g / 255.0, style.colour.b / 255.0,
                          style.colour.a / 255.0 * alpha);
    cairo_move_to(cr, x, y);
    // The layout keeps its identity-matrix metrics (no update from cr): the
    // same text measures and breaks the same at every scale and rotation.
    pango_cairo_show_layout(cr, c.layout);
    cairo_restore(cr);
}

}  // namespace engine::render
