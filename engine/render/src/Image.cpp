/*
 * Wraps one Cairo image surface that the object owns and destroys exactly once. A null surface is
 * the empty image: sizes read as 0, pixels as a default colour, filling does nothing and writing
 * fails. Surfaces come from the sizing constructor, which makes ARGB32, or from adopt, which may
 * bring in an opaque RGB24 one, so pixel checks the format.
 */
#include "engine/render/Image.h"

#include <cstring>
#include <utility>

#include "engine/Log.h"

namespace engine::render {

// Sizes of zero or less are raised to 1, so Image(0, 5) is 1 by 5.
Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width > 0 ? width : 1,
                                          height > 0 ? height : 1)) {}

// Takes over the caller's reference. Cairo reports failure through an error surface rather than
// null, so such a surface is released here and becomes an empty image.
Image Image::adopt(cairo_surface_t* surface) {
    if (surface != nullptr && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    return Image(surface);
}

Image::~Image() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
    // Self-assignment would otherwise destroy the surface and then keep the pointer to it.
    if (this != &other) {
        if (surface_ != nullptr) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

int Image::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int Image::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

Rgba Image::pixel(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= width() || y >= height()) return {};
    // Pending drawing has to reach memory before the bytes are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    uint32_t v;
    std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 4, 4);
    // Opaque pictures are kept without alpha (their top byte means nothing).
    const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    const uint8_t a = opaque ? 0xff : static_cast<uint8_t>(v >> 24);
    if (a == 0) return {};
    // ARGB32 stores colours multiplied by alpha; this undoes it, rounding to nearest. A stored 64
    // at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 returned earlier, so there is no
    // division by zero.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
    return Rgba{un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}

void Image::fill(Rgba c) {
    if (surface_ == nullptr) return;
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces the old pixels, alpha included, where the default operator would blend over
    // them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

Image Image::copy() const {
    if (surface_ == nullptr) return {};
    // The copy is ARGB32 even when the source is RGB24.
    Image out(width(), height());
    cairo_t* cr = cairo_create(out.surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

bool Image::writePng(const std::string& path) const {
    if (surface_ == nullptr) {
        ENGINE_LOG_ERROR("RENDER", "no image to write to %s", path.c_str());
        return false;
    }
    cairo_surface_flush(surface_);
    const cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        ENGINE_LOG_ERROR("RENDER", "cannot write %s: %s", path.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

}  // namespace engine::render
