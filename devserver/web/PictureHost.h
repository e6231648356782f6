#pragma once
// The web server's picture side: the static picture host, the avatar upload
// and a stand-in for the public Graph picture redirect.
//
//   GET  /images/poker/icon/<id>_s.jpg, _n.jpg   the stored upload of that id
//   GET  /images/poker/gift/<name>               a drawn PNG per configured gift or
//                                                collection name
//   GET  /images/poker/fb/<fbid>_<type>.png      the stand-in's profile picture
//   GET  /graph/<fbid>/picture?type=<type>       302 to that picture
//   GET  /images/poker/cover/<cover|lottery>.png the seasonal look's pictures, for
//                                                the cover show the server is given
//   GET  /images/poker/poster/<name>_<w>x<h>.png  a drawn poster of that size
//   POST /icon/Upload.php                         multipart uid, sid, file
//
// Upload replies are "<code>|<text>": 0 and the new picture id on success;
// otherwise one of the codes below with a short reason, and nothing stored.
// Anything else answers 404. Names enter no path: they are looked up in what
// the server holds. Any thread.
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

class AccountStore;

class PictureHost {
public:
    static constexpr int kUploadOk = 0;
    static constexpr int kUploadMalformed = 1;
    static constexpr int kUploadSessionInvalid = 2;
    static constexpr int kUploadNotPicture = 3;
    static constexpr int kUploadTooLarge = 4;
    static constexpr int kUploadStoreFailed = 5;
    // Largest picture file taken (the request as a whole is capped by the server).
    static constexpr size_t kMaxUploadBytes = 1000u * 1024u;

    explicit PictureHost(AccountStore& store) : store_(store) {}

    void registerRoutes(httplib::Server& http);

    // The avatar upload's answer ("<code>|<text>") to the form's three fields,
    // as the route hands them over (public so it can be driven without a socket).
    std::string handleUpload(const std::string& uidText, const std::string& sidText, const std::string& bytes) const;

    // Gift and collection pictures the host draws.
    void setGiftNames(std::set<std::string> names);
    bool hasGift(const std::string& name) const;

    // The address of the stand-in picture of a Facebook id (the redirect
    // target), under `base` ("http://host:port").
    static std::string facebookPicturePath(const std::string& fbid, const std::string& type);

    // The address path of a seasonal picture ("cover" or "lottery").
    static std::string coverPicturePath(const std::string& name) { return "/images/poker/cover/" + name + ".png"; }

    // Drawn pictures, as PNG bytes (public for tests and the look tools).
    static std::string drawCover(const std::string& name);
    static std::string drawGift(const std::string& name);
    // Width and height vary with the id so fitting sees wide, tall and square pictures.
    static std::string drawFacebookPicture(const std::string& fbid, const std::string& type);

private:
    AccountStore& store_;
    mutable std::mutex mutex_;
    std::set<std::string> gifts_;
};

}  // namespace devserver
