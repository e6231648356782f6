// Picture files: PNG through Cairo, JPEG through libjpeg (when built with it).
// A file that does not decode gives an empty image and one log line.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/render/ArtProvider.h"

#if VP_RENDER_HAVE_JPEG
#include <csetjmp>

#include <jpeglib.h>
#endif

namespace engine::render {

namespace {

bool hasJpegMagic(const unsigned char* b, size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }
// The signature is eight bytes long, so a shorter read can never match.
bool hasPngMagic(const unsigned char* b, size_t n) {
    static const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(b, magic, 8) == 0;
}

#if VP_RENDER_HAVE_JPEG
// mgr has to stay the first member: libjpeg only knows a pointer to it, and onJpegError casts that
// pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would exit the process. The text is formatted before
// the jump because decodeJpeg reads it from err after landing. This function must not return to
// libjpeg.
void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Keeps libjpeg from printing its warnings to stderr.
void onJpegMessage(j_common_ptr) {}

// Plain C style on purpose: longjmp must not cross C++ objects with destructors.
cairo_surface_t* decodeJpeg(FILE* f, char* errorOut, size_t errorSize) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.output_message = onJpegMessage;
    err.message[0] = '\0';
    // Both pointers change after setjmp, so without volatile their values would be indeterminate
    // after a longjmp. Null marks what has not been made yet.
    cairo_surface_t* volatile surface = nullptr;
    unsigned char* volatile row = nullptr;
    // Set before the first libjpeg call that can fail. Any fatal error below lands here, where
    // whatever exists by then is released.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface != nullptr) cairo_surface_destroy(surface);
        free(row);
        snprintf(errorOut, errorSize, "%s", err.message);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Goes between the two calls around it: reading the header sets the default, and starting the
    // decoder fixes the choice.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    // The row buffer and the pixel loop count on exactly three bytes per pixel. Nothing but the
    // decoder exists yet, so only that is released.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        snprintf(errorOut, errorSize, "unsupported size or colour layout");
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    row = static_cast<unsigned char*>(malloc(static_cast<size_t>(w) * 3));
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // Packs R, G, B bytes into Cairo's native-endian 32-bit pixel: 0x12, 0x34, 0x56 become
        // 0xff123456.
        for (int x = 0; x < w; ++x)
            out[x] = 0xff000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    free(row);
    // Cairo must be told that the pixels were written directly, behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}
#endif

}  // namespace

// Chooses the decoder from the leading bytes, not from the file extension. Each failure logs one
// warning and gives an empty image.
Image ArtProvider::loadFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        ENGINE_LOG_WARN("RENDER", "cannot open picture %s", path.c_str());
        return {};
    }
    unsigned char head[8] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    // The JPEG decoder reads from this same handle and needs the magic bytes again.
    std::rewind(f);

    Image out;
    if (hasPngMagic(head, n)) {
        // Cairo opens the path itself, so this handle is no longer needed.
        std::fclose(f);
        out = Image::adopt(cairo_image_surface_create_from_png(path.c_str()));
    } else if (hasJpegMagic(head, n)) {
#if VP_RENDER_HAVE_JPEG
        char error[JMSG_LENGTH_MAX] = "";
        // A null surface from a failed decode becomes an empty image through adopt, and error then
        // holds the reason.
        out = Image::adopt(decodeJpeg(f, error, sizeof error));
        std::fclose(f);
        if (out.empty()) ENGINE_LOG_WARN("RENDER", "bad JPEG %s: %s", path.c_str(), error);
#else
        std::fclose(f);
        ENGINE_LOG_WARN("RENDER", "JPEG support not built in, cannot show %s", path.c_str());
#endif
        return out;
    } else {
        std::fclose(f);
        ENGINE_LOG_WARN("RENDER", "not a PNG or JPEG picture: %s", path.c_str());
        return {};
    }
    // Only the PNG branch gets here, as the others have returned.
    if (out.empty()) ENGINE_LOG_WARN("RENDER", "bad PNG %s", path.c_str());
    return out;
}

}  // namespace engine::render
