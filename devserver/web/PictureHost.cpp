/*
 * Serves pictures over HTTP and takes avatar uploads. Posters, covers, gifts and Facebook pictures
 * are drawn with cairo on request, with colours and some shapes taken from a hash of the name, so
 * the same request gives the same picture without storing it. Avatars are stored instead:
 * handleUpload checks the session, size and bytes, and answers with the id under which the icon
 * route reads the picture back. The gift names are shared between their setter and the request
 * threads, so both sides take the mutex.
 */
#include "devserver/web/PictureHost.h"

#include <cairo.h>
#include <httplib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "devserver/store/AccountStore.h"
#include "engine/Log.h"
#include "engine/PictureCheck.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";
constexpr double kPi = 3.14159265358979323846;

// 32-bit FNV-1a; the unsigned product wraps modulo 2^32 by design. Colours, picture shapes and
// building sizes all derive from it, so changing it changes the drawn pictures.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Cairo delivers the encoded PNG in pieces. Each is appended by length, because the data may
// contain zero bytes.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string toPng(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_write_to_png_stream(surface, &appendPng, &out);
    return out;
}

// Takes the low three bytes of h as red, green and blue and lifts each to at least 30% of the
// light, so no hash gives black. With light 0.85, a byte of 0 becomes 0.255 and a byte of 255
// becomes 0.85.
void hue(cairo_t* cr, uint32_t h, double light, double alpha = 1.0) {
    const double r = ((h >> 16) & 0xff) / 255.0, g = ((h >> 8) & 0xff) / 255.0, b = (h & 0xff) / 255.0;
    cairo_set_source_rgba(cr, light * (0.3 + 0.7 * r), light * (0.3 + 0.7 * g), light * (0.3 + 0.7 * b), alpha);
}

// The number before the bar is the outcome the client reads; the HTTP status stays 200 unless the
// caller passes another.
void answerText(httplib::Response& res, int code, const std::string& text, int status = 200) {
    res.status = status;
    res.set_content(std::to_string(code) + "|" + text, "text/plain");
}

// Tells the two accepted formats apart by the first byte: a JPEG starts with 0xff, a PNG with
// 0x89. That is enough because uploads pass isWholePicture before they are stored.
const char* pictureType(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xff ? "image/jpeg" : "image/png";
}

// A whole decimal text (an optional '-' first) that fits 64 bits.
bool readId(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    // Parsing may fill out even when the text is refused: "12x" stores 12, then fails because ptr
    // stops at the x. Callers must use out only after a true result.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// Replaces the whole set under the lock, so a request sees either the old names or the new ones,
// never a mixture.
void PictureHost::setGiftNames(std::set<std::string> names) {
    std::lock_guard<std::mutex> lock(mutex_);
    gifts_ = std::move(names);
}

bool PictureHost::hasGift(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gifts_.count(name) != 0;
}

// The result must match the /images/poker/fb/ route in registerRoutes, because the graph route
// redirects to it.
std::string PictureHost::facebookPicturePath(const std::string& fbid, const std::string& type) {
    return "/images/poker/fb/" + fbid + "_" + type + ".png";
}

std::string PictureHost::drawGift(const std::string& name) {
    const int size = 96;
    const uint32_t h = hashOf(name);
    // ARGB32 starts out fully transparent, so the area around the box stays see-through.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // A wrapped box: body, lid, ribbon both ways and a bow.
    hue(cr, h, 0.85);
    cairo_rectangle(cr, 16, 40, 64, 46);
    cairo_fill(cr);
    hue(cr, h, 1.0);
    cairo_rectangle(cr, 10, 28, 76, 16);
    cairo_fill(cr);
    // The inverted hash gives the ribbon the complementary bytes, for example 55 where the box has
    // 200, so it stands out from the box.
    hue(cr, ~h, 1.0);
    cairo_rectangle(cr, 42, 28, 12, 58);
    cairo_fill(cr);
    cairo_rectangle(cr, 16, 56, 64, 8);
    cairo_fill(cr);
    // The two loops of the bow are unit circles scaled to 14 by 9 and centred at x 36 and 60,
    // either side of the ribbon's middle at 48. Restoring before the fill undoes the scale but
    // keeps the path, which cairo does not save with the state.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, 48 + side * 12, 20);
        cairo_scale(cr, 14, 9);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 16, 40, 64, 46);
    cairo_stroke(cr);
    cairo_destroy(cr);
    // The surface holds its own reference and outlives the context; it must be encoded before it
    // is destroyed.
    std::string png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

std::string PictureHost::drawFacebookPicture(const std::string& fbid, const std::string& type) {
    const uint32_t h = hashOf(fbid);
    // "normal" and "large" share the base of 200. The shape depends only on the id, so one user's
    // picture has the same proportions in each type.
    const int base = type == "small" ? 100 : 200;
    int w = base, ht = base;
    switch (h % 3) {
        case 0: w = base * 2; break;   // wide
        case 1: ht = base * 2; break;  // tall
        default: break;                // square
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, ht);
    cairo_t* cr = cairo_create(s);
    // Background stripes outside the middle square show whether fitting
    // took the centre.
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_paint(cr);
    // The centred square takes the shorter side: for 400 by 200, side is 200, x0 is 100 and y0 is
    // 0. Below, u is a hundredth of that side, so the figure scales with the picture.
    const double side = std::min(w, ht), x0 = (w - side) / 2, y0 = (ht - side) / 2;
    hue(cr, h, 0.9);
    cairo_rectangle(cr, x0, y0, side, side);
    cairo_fill(cr);
    // A head and shoulders.
    const double cx = x0 + side / 2, u = side / 100.0;
    cairo_set_source_rgb(cr, 0.96, 0.82, 0.68);
    cairo_arc(cr, cx, y0 + 40 * u, 20 * u, 0, 2 * kPi);
    cairo_fill(cr);
    hue(cr, ~h, 0.8);
    // In cairo y grows downwards, so the arc from pi to 2 pi is the upper half of the circle; its
    // centre lies on the square's bottom edge and leaves only the shoulders.
    cairo_arc(cr, cx, y0 + 100 * u, 38 * u, kPi, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_arc(cr, cx - 7 * u, y0 + 38 * u, 2.5 * u, 0, 2 * kPi);
    // Both eyes form one path. The line cairo draws between the arcs runs at their common height
    // and encloses no area, so the fill shows two separate dots.
    cairo_arc(cr, cx + 7 * u, y0 + 38 * u, 2.5 * u, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

std::string PictureHost::drawCover(const std::string& name) {
    const int w = 800, h = 480;
    const uint32_t tone = hashOf(name);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    // A night sky over the city, with lanterns: the seasonal look.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.05, 0.2);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.35, 0.1, 0.3);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.08, 0.06, 0.12);
    // Twelve buildings start 70 apart, 40 to 79 wide and 80 to 239 high. Neighbours may overlap,
    // which a single fill in one colour hides. The heights depend on the index alone, so the
    // covers share them, while the widths also vary with the name.
    for (int i = 0; i < 12; ++i) {
        const double bw = 40 + (hashOf(name + std::to_string(i)) % 40), bh = 80 + (hashOf(std::to_string(i)) % 160);
        cairo_rectangle(cr, i * 70.0, h - bh, bw, bh);
    }
    cairo_fill(cr);
    // Seven lanterns hang from x 60 to 720 at heights cycling through 90, 130 and 170. The growing
    // offset changes the low hash bytes, so their colours differ within one cover.
    for (int i = 0; i < 7; ++i) {
        const double x = 60 + i * 110, y = 90 + (i % 3) * 40;
        hue(cr, tone + static_cast<uint32_t>(i) * 0x3050, 1.0);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 22, 28);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::string png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

// A poster of the asked size: a framed gradient with coins, so a client can
// tell its size and scale.
static std::string drawPoster(const std::string& name, int w, int h) {
    const uint32_t tone = hashOf(name);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.45, 0.05, 0.1);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.1, 0.05, 0.35);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    cairo_set_source_rgb(cr, 0.95, 0.8, 0.3);
    cairo_set_line_width(cr, 8);
    // A stroke is centred on its path, so a width of 8 on a rectangle inset by 4 covers exactly
    // the outer 8 pixels on each side.
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        hue(cr, tone + static_cast<uint32_t>(i) * 0x2040, 1.0);
        // The centres run from 20% to 80% of the width, with a radius of a tenth of the shorter
        // side. At 400 by 200 the radius is 20 and the spacing 60; on a square poster the coins
        // overlap.
        cairo_arc(cr, w * (0.2 + 0.15 * i), h * 0.5, std::min(w, h) * 0.1, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::string png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

void PictureHost::registerRoutes(httplib::Server& http) {
    http.Get(R"(/images/poker/poster/([a-z0-9]{1,32})_(\d{2,4})x(\d{2,4})\.png)",
             [](const httplib::Request& req, httplib::Response& res) {
                 // The pattern allows at most four digits, so stoi cannot overflow. The limits
                 // then bound the surface that one request can allocate: 2000 passes, 2001 gets a
                 // 404.
                 const int w = std::stoi(req.matches[2]), h = std::stoi(req.matches[3]);
                 if (w < 16 || h < 16 || w > 2000 || h > 2000) {
                     res.status = 404;
                     return;
                 }
                 res.set_content(drawPoster(req.matches[1], w, h), "image/png");
             });

    http.Get(R"(/images/poker/cover/(cover|lottery)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(drawCover(req.matches[1]), "image/png");
    });

    http.Get(R"(/images/poker/icon/(\d{1,18})_([sn])\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
        int64_t id = 0;
        std::optional<std::string> bytes;
        // Ids below the first uploaded one are not looked up and end in the same 404 as an unknown
        // id. The s or n suffix is matched but not used, so both names return the same bytes.
        if (readId(req.matches[1], id) && id >= AccountStore::kFirstUploadedIconId) bytes = store_.uploadedIcon(id);
        if (!bytes) {
            res.status = 404;
            return;
        }
        // The path says .jpg for PNG uploads too, so the content type comes from the bytes.
        res.set_content(*bytes, pictureType(*bytes));
    });

    http.Get(R"(/images/poker/gift/([A-Za-z0-9._-]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        // The pattern limits only the characters; a name outside the current gift set is not
        // drawn.
        if (!hasGift(name)) {
            res.status = 404;
            return;
        }
        res.set_content(drawGift(name), "image/png");
    });

    http.Get(R"(/images/poker/fb/([A-Za-z0-9._-]{2,64})_(small|normal|large)\.png)",
             [](const httplib::Request& req, httplib::Response& res) {
                 res.set_content(drawFacebookPicture(req.matches[1], req.matches[2]), "image/png");
             });

    http.Get(R"(/graph/([A-Za-z0-9._-]{2,64})/picture)", [](const httplib::Request& req, httplib::Response& res) {
        std::string type = req.has_param("type") ? req.get_param_value("type") : "normal";
        // Falls back to "normal" because the picture route matches only these three words; another
        // one would redirect to a 404.
        if (type != "small" && type != "normal" && type != "large") type = "normal";
        // The target on this same server, as the client reached it.
        const std::string host = req.get_header_value("Host");
        res.set_redirect("http://" + host + facebookPicturePath(req.matches[1], type), 302);
    });

    // A request above the server's size cap never reaches the handler; the
    // refusal still carries the upload's code and reason.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // Runs for error responses of every route, hence the test on path and status; the others,
        // such as the 404s above, keep their answer.
        if (req.path == "/icon/Upload.php" && res.status == 413)
            answerText(res, kUploadTooLarge, "file too large", 413);
    });

    http.Post("/icon/Upload.php", [this](const httplib::Request& req, httplib::Response& res) {
        // All three parts must be present before their contents are read. This refusal and those
        // of handleUpload leave with HTTP 200 and their code in the body.
        if (!req.is_multipart_form_data() || !req.has_file("uid") || !req.has_file("sid") || !req.has_file("file"))
            return answerText(res, kUploadMalformed, "uid, sid and file expected");
        res.set_content(handleUpload(req.get_file_value("uid").content, req.get_file_value("sid").content,
                                     req.get_file_value("file").content),
                        "text/plain");
    });
}

std::string PictureHost::handleUpload(const std::string& uidText, const std::string& sidText,
                                      const std::string& bytes) const {
    auto reply = [](int code, const std::string& text) { return std::to_string(code) + "|" + text; };
    int64_t uid = 0, sid = 0;
    if (!readId(uidText, uid) || !readId(sidText, sid)) return reply(kUploadMalformed, "uid and sid must be numbers");
    // Comes before the checks on the picture, so the bytes are examined and stored only for a user
    // with a valid session.
    if (!store_.checkSession(uid, sid)) return reply(kUploadSessionInvalid, "session invalid");
    // Measures the file part alone, whereas the 413 case above concerns the whole request.
    if (bytes.size() > kMaxUploadBytes) return reply(kUploadTooLarge, "file too large");
    // Judged by the bytes, whatever type the client declared.
    if (!engine::isWholePicture(bytes)) return reply(kUploadNotPicture, "not a PNG or JPEG picture");
    const auto id = store_.storeUploadedIcon(uid, bytes);
    if (!id) return reply(kUploadStoreFailed, "cannot store the picture");
    ENGINE_LOG_INFO(kTag, "avatar %lld uploaded for user %lld (%zu bytes)", static_cast<long long>(*id),
                    static_cast<long long>(uid), bytes.size());
    // The new id takes the place of the reason text, and the client can fetch the picture from the
    // icon route with it.
    return reply(kUploadOk, std::to_string(*id));
}

}  // namespace devserver
