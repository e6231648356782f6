#pragma once
// The picture view for pictures that do not ship with the game. Each setter
// knows the cache file of its kind of picture: a cached file shows at once,
// a missing one is fetched while the placeholder shows, and arrives through
// ICON_DOWNLOAD_SUCCESS (matched by the cache path, so every view waiting on
// one picture gets it from one download). Facebook pictures first resolve
// their Graph address (ICON_REDIRECT_SUCCESS, matched by view id and address).
//
// Kinds: 0 Facebook and 1 uploaded avatars are fitted (the largest centred
// square covers the placeholder's shown size); 2 gift, 3 mission, festival and
// collection, 6 pre-downloaded pictures replace the placeholder's picture; 5
// posters become a new child. Only the latest request of a view can change
// its picture; a built-in picture ends the wait.
//
// Downloaded pictures are counted per file across views: once no view shows
// one, its texture and frames are dropped. Names from the server enter paths
// and addresses only when safe (TransferUtil::isSafeName; icon ids decimal).
// Game thread only.
#include <functional>
#include <map>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

class DynamicImage : public engine::Node {
public:
    static engine::RefPtr<DynamicImage> createDynamicImage(const std::string& placeholder, float scale = 1.0f);
    // The same with the placeholder's size while its picture's size is unknown.
    static engine::RefPtr<DynamicImage> createDynamicImage(const std::string& placeholder, float scale,
                                                           engine::Size fallback);
    // Without a placeholder (posters).
    static engine::RefPtr<DynamicImage> createDynamicImage();
    ~DynamicImage() override;

    virtual const std::string& getCurTaskPath() const { return curTaskPath_; }
    virtual void setCurTaskPath(const std::string& path) { curTaskPath_ = path; }
    virtual const std::string& getUrlToRedirect() const { return urlToRedirect_; }
    virtual void setUrlToRedirect(const std::string& url) { urlToRedirect_ = url; }

    void normalAvatarInit(const std::string& picture);
    void normalAvatarInit(const std::string& picture, float scale);
    void setCustomImgData(const std::string& iconId, bool small);
    void setFBImgData(const std::string& fbId, const std::string& pictureUrl, bool small);
    void setGiftImgData(const std::string& name);
    void setMissionImgData(const std::string& url);
    void setFestivalImgData(const std::string& url);
    void setCollectionImgData(const std::string& name);
    void setPostPicData(const std::string& url, int postKind);
    // True when the poster is cached (older pictures of its kind are deleted
    // on the way); otherwise its download starts and the answer is false.
    bool isPostPicExit(const std::string& url, int postKind);
    void setPreDownloadImg(const std::string& url);
    void setDownloadSuccessCallback(std::function<void()> callback) { onSuccess_ = std::move(callback); }

    int32_t getId() const { return id_; }
    engine::Sprite* getPlaceholder() const { return placeholder_; }
    // The downloaded file this view shows, empty for a built-in picture.
    const std::string& getShownFile() const { return shownFile_; }

    // Shows a file of a kind (public for the delivery and for tests).
    void downloadSuccess(const std::string& path, int kind);
    void redirectSuccess(const std::string& finalUrl);

    // How many downloaded files some view shows (tests: textures stay bounded).
    static size_t shownFileCount() { return shownCounts().size(); }

    // The cache file of each kind, for an address (or name).
    static std::string customIconPath(const std::string& url);
    static std::string facebookIconPath(const std::string& url);
    static std::string posterPath(const std::string& url, int postKind);

private:
    DynamicImage();
    bool initWith(const std::string* placeholder, float scale, engine::Size fallback);
    void observe();
    void layout();
    void cacheOrFetch(const std::string& url, const std::string& path, int kind);
    void beginRequest();
    bool posterCached(const std::string& url, int postKind) const;
    void showFile(const std::string& path);
    static std::map<std::string, int>& shownCounts();

    int32_t id_;
    engine::Sprite* placeholder_ = nullptr;  // a child
    float scale_ = 1.0f;
    std::string curTaskPath_;
    std::string urlToRedirect_;
    std::string shownFile_;
    std::function<void()> onSuccess_ = [] {};
};
