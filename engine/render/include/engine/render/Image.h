#pragma once
// An owned Cairo ARGB32 image surface: the target of every frame and the form
// every picture of the art provider takes. Pixels are premultiplied inside
// Cairo; pixel() hands them back unpremultiplied, origin at the top left.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace engine::render {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height);  // fully transparent
    // Takes over one reference of `surface` (an image surface).
    static Image adopt(cairo_surface_t* surface);
    ~Image();

    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool empty() const { return surface_ == nullptr; }
    int width() const;
    int height() const;
    cairo_surface_t* surface() const { return surface_; }

    // Unpremultiplied pixel at (x, y), y counted from the top; transparent
    // black outside the image.
    Rgba pixel(int x, int y) const;
    void fill(Rgba colour);
    // A new image with the same pixels.
    Image copy() const;

    // Writes a PNG; false (and a log line) when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    explicit Image(cairo_surface_t* s) : surface_(s) {}
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace engine::render
