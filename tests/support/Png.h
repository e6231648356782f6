#pragma once
// PNG files made on the spot for tests that hand pictures around.
#include <cairo.h>

#include <string>

namespace testsupport {

// The PNG file of a picture (the surface stays the caller's).
inline std::string pngOf(cairo_surface_t* s) {
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* to, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

// A w x h PNG: red on the left half, blue on the right.
inline std::string pngBytes(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, w / 2.0, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, w / 2.0, 0, w / 2.0, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string out = pngOf(s);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace testsupport
