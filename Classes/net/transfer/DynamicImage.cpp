/*
 * Turns a request for a picture into a cache path and an address, then shows the file or waits for
 * it. The setters first call beginRequest(), which drops the previous wait; most then go through
 * cacheOrFetch(), and cached and downloaded files alike end in downloadSuccess(). While a view
 * waits, curTaskPath_ or urlToRedirect_ holds what the observers compare with, so a late answer to
 * an earlier request matches nothing. The views share the counts in shownCounts(), which
 * showFile() keeps in balance.
 */
#include "net/transfer/DynamicImage.h"

#include <algorithm>
#include <cstdio>

#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/PictureCheck.h"
#include "engine/TextureCache.h"
#include "net/transfer/DownLoadManager.h"
#include "net/transfer/RedirectManager.h"
#include "net/transfer/ResourceManager.h"
#include "net/transfer/TransferUtil.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"

namespace {
constexpr const char* kTag = "TRANSFER";
constexpr const char* kGiftsFolder = "single_imgs/gifts/";
// Ids start at 1, so no view is mistaken for the -1 that a pre-download task carries.
int32_t g_nextId = 1;

bool fileExists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }
}  // namespace

// Maps a file path to the number of views showing it; an entry is erased when its count reaches 0,
// so the map's size is the number of files on show.
std::map<std::string, int>& DynamicImage::shownCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

DynamicImage::DynamicImage() : id_(g_nextId++) {}

// The observers captured this and must go before the view does. Showing the empty path gives back
// the view's share in its file's count.
DynamicImage::~DynamicImage() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    showFile({});
}

engine::RefPtr<DynamicImage> DynamicImage::createDynamicImage(const std::string& placeholder, float scale) {
    return createDynamicImage(placeholder, scale, engine::Size());
}

engine::RefPtr<DynamicImage> DynamicImage::createDynamicImage(const std::string& placeholder, float scale,
                                                              engine::Size fallback) {
    auto view = engine::adoptRef(new DynamicImage());
    view->init();
    view->initWith(&placeholder, scale, fallback);
    return view;
}

engine::RefPtr<DynamicImage> DynamicImage::createDynamicImage() {
    auto view = engine::adoptRef(new DynamicImage());
    view->init();
    view->initWith(nullptr, 1.0f, engine::Size());
    return view;
}

bool DynamicImage::initWith(const std::string* placeholder, float scale, engine::Size fallback) {
    scale_ = scale;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (placeholder) {
        auto sprite = ResourceManager::getInstance()->createSprite(this, *placeholder);
        // The fallback serves a picture that reports no width; a size that is known is not
        // overridden.
        if (fallback.width > 0 && sprite->getContentSize().width <= 0) {
            sprite->setFallbackSize(fallback);
            sprite->setTexture(*placeholder);
        }
        sprite->setScale(scale);
        placeholder_ = sprite.get();
        addChild(sprite);
    }
    observe();
    layout();
    return true;
}

void DynamicImage::observe() {
    auto* nc = engine::NotificationCenter::getInstance();
    nc->addObserver(
        this,
        [this](engine::Ref* object) {
            // A view that waits for nothing has an empty path and ignores the post, as does one
            // for which the object is no download task.
            auto* task = dynamic_cast<DownLoadTask*>(object);
            // Matched by the file, not the view id: one download serves every
            // view that waits on the same picture.
            if (task && !curTaskPath_.empty() && task->getLocalPath() == curTaskPath_)
                downloadSuccess(task->getLocalPath(), task->getImgType());
        },
        Messages::ICON_DOWNLOAD_SUCCESS);
    nc->addObserver(
        this,
        [this](engine::Ref* object) {
            auto* task = dynamic_cast<RedirectTask*>(object);
            if (task && task->getImgID() == id_ && !urlToRedirect_.empty() && task->getUrl() == urlToRedirect_) {
                // Cleared before the next stage, which waits on curTaskPath_ instead; a repeated
                // answer then finds no match.
                urlToRedirect_.clear();
                redirectSuccess(task->getUrlAfterRedirect());
            }
        },
        Messages::ICON_REDIRECT_SUCCESS);
}

// Gives the view the placeholder's scaled size and centres the placeholder in it: 100 x 80 at
// scale 0.5 makes a view of 50 x 40 with the child at (25, 20). It has to run again after each
// change of picture or scale.
void DynamicImage::layout() {
    if (!placeholder_) return;
    const engine::Size cs = placeholder_->getContentSize();
    const engine::Size size(cs.width * placeholder_->getScaleX(), cs.height * placeholder_->getScaleY());
    setContentSize(size);
    placeholder_->setPosition(size.width / 2, size.height / 2);
}

// Moves this view's single count from its old file to the new one. If two views show a file, the
// first to leave takes the count from 2 to 1 and the texture stays; the second takes it to 0 and
// the texture goes. Callers switch the sprite to its new picture first, so the texture is not
// dropped while this view still draws it. Repeating the same path changes nothing, which keeps one
// view from counting twice.
void DynamicImage::showFile(const std::string& path) {
    if (path == shownFile_) return;
    auto& counts = shownCounts();
    if (!shownFile_.empty()) {
        auto it = counts.find(shownFile_);
        if (it != counts.end() && --it->second <= 0) {
            counts.erase(it);
            // Nobody shows it any more: its pixels and frames go.
            engine::TextureCache::getInstance()->removeTextureForKey(shownFile_);
        }
    }
    shownFile_ = path;
    if (!path.empty()) ++counts[path];
}

// Stops the waiting but not the transfer: a download under way still ends in the cache, where a
// later request finds it.
void DynamicImage::beginRequest() {
    curTaskPath_.clear();
    urlToRedirect_.clear();
}

void DynamicImage::normalAvatarInit(const std::string& picture) { normalAvatarInit(picture, scale_); }

void DynamicImage::normalAvatarInit(const std::string& picture, float scale) {
    beginRequest();
    if (placeholder_) {
        placeholder_->setTexture(picture);
        placeholder_->setScale(scale);
    }
    showFile({});
    layout();
}

void DynamicImage::cacheOrFetch(const std::string& url, const std::string& path, int kind) {
    if (fileExists(path)) {
        downloadSuccess(path, kind);
        return;
    }
    // The path is noted even if the manager then drops the task as a duplicate, because the
    // download already under way posts the same path.
    curTaskPath_ = path;
    DownLoadManager::getInstance()->addDownloadTask(new DownLoadTask(url, path, kind, id_));
}

std::string DynamicImage::customIconPath(const std::string& url) {
    return StoragePaths::folderPath(Constants::FOLDER_CUSTOM) + TransferUtil::md5(url);
}

std::string DynamicImage::facebookIconPath(const std::string& url) {
    return StoragePaths::folderPath(Constants::FOLDER_FACEBOOK) + TransferUtil::md5(url);
}

// The form is kind, underscore, digest. posterCached() takes it apart again and relies on the
// digest having no underscore.
std::string DynamicImage::posterPath(const std::string& url, int postKind) {
    return StoragePaths::folderPath(Constants::FOLDER_POST) + PokerUtil::getPostTypeString(postKind) + "_" +
           TransferUtil::md5(url);
}

void DynamicImage::setCustomImgData(const std::string& iconId, bool small) {
    beginRequest();
    if (!TransferUtil::isDecimalId(iconId)) {
        ENGINE_LOG_WARN(kTag, "icon id is not a number, nothing fetched");
        return;
    }
    // The suffix is part of the hashed address, so the small and the normal picture have separate
    // cache files.
    const std::string url = TransferUtil::ICON_DOWNLOAD_URL() + iconId + (small ? "_s.jpg" : "_n.jpg");
    cacheOrFetch(url, customIconPath(url), 1);
}

void DynamicImage::setFBImgData(const std::string& fbId, const std::string& pictureUrl, bool small) {
    beginRequest();
    // An id of fewer than two characters skips the redirect, and the given picture address is used
    // as if it were already resolved.
    if (fbId.size() < 2) {
        redirectSuccess(pictureUrl);
        return;
    }
    if (!TransferUtil::isSafeName(fbId)) {
        ENGINE_LOG_WARN(kTag, "facebook id not usable in an address, nothing fetched");
        return;
    }
    urlToRedirect_ = TransferUtil::FB_DOWNLOAD_URL() + fbId + TransferUtil::FB_GRAPH_STR + (small ? "small" : "normal");
    RedirectManager::getInstance()->addRedirectTask(new RedirectTask(urlToRedirect_, id_));
}

void DynamicImage::redirectSuccess(const std::string& finalUrl) {
    // The file is named after the final address, not the one that was redirected, so an account
    // whose address changes gets a new file.
    if (!TransferUtil::isWebAddress(finalUrl)) return;
    cacheOrFetch(finalUrl, facebookIconPath(finalUrl), 0);
}

void DynamicImage::setGiftImgData(const std::string& name) {
    beginRequest();
    if (!TransferUtil::isSafeName(name)) return;
    const std::string shipped = kGiftsFolder + name;
    // A gift shipped with the game wins over a download. It ends any count on a downloaded file
    // and does not call onSuccess_.
    if (fileExists(shipped)) {
        if (placeholder_) placeholder_->setTexture(shipped);
        showFile({});
        layout();
        return;
    }
    cacheOrFetch(TransferUtil::GIFT_DOWNLOAD_URL() + name, StoragePaths::folderPath(Constants::FOLDER_GIFT) + name, 2);
}

void DynamicImage::setCollectionImgData(const std::string& name) {
    beginRequest();
    if (!TransferUtil::isSafeName(name)) return;
    // The address base is the one gifts use, but the separate folder keeps a collection picture
    // apart from a gift of the same name.
    cacheOrFetch(TransferUtil::GIFT_DOWNLOAD_URL() + name,
                 StoragePaths::folderPath(Constants::FOLDER_COLLECTION) + name, 3);
}

void DynamicImage::setMissionImgData(const std::string& url) {
    beginRequest();
    if (!TransferUtil::isWebAddress(url)) return;
    cacheOrFetch(url, StoragePaths::folderPath(Constants::FOLDER_TASK) + TransferUtil::md5(url), 3);
}

void DynamicImage::setFestivalImgData(const std::string& url) {
    beginRequest();
    if (!TransferUtil::isWebAddress(url)) return;
    cacheOrFetch(url, StoragePaths::folderPath(Constants::FOLDER_FESTIVAL) + TransferUtil::md5(url), 3);
}

void DynamicImage::setPreDownloadImg(const std::string& url) {
    beginRequest();
    if (!TransferUtil::isWebAddress(url)) return;
    const std::string path = StoragePaths::folderPath(Constants::FOLDER_PREDOWNLOAD) + TransferUtil::md5(url);
    if (fileExists(path)) {
        downloadSuccess(path, 6);
        return;
    }
    // The pre-download carries no view id; the path match lets this view
    // take the picture when it arrives all the same.
    curTaskPath_ = path;
    DownLoadManager::getInstance()->addPreDownloadTask(url);
}

// Looks for the poster and, although const, deletes the other posters of its kind from disk. For
// kind "post_a" and digest 222, "post_a_111" is removed and "post_a_222" makes the answer true. A
// folder that cannot be listed counts as not cached.
bool DynamicImage::posterCached(const std::string& url, int postKind) const {
    const std::string folder = StoragePaths::folderPath(Constants::FOLDER_POST);
    const std::string prefix = PokerUtil::getPostTypeString(postKind);
    const std::string digest = TransferUtil::md5(url);
    auto* fu = engine::FileUtils::getInstance();
    const auto names = fu->listFiles(folder);
    if (!names) return false;
    bool found = false;
    for (const std::string& name : *names) {
        // A download under way is not an older picture.
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".temp") == 0) continue;
        // The length test guarantees a character after the prefix, which the index and the
        // substr() below need.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() <= prefix.size()) continue;
        const std::string rest = name.substr(prefix.size() + 1);
        // "post_discount" must not be taken for an older "post_d..." kind.
        if (name[prefix.size()] != '_' || rest.find('_') != std::string::npos) continue;
        if (rest == digest) found = true;
        else fu->removeFile(folder + name);
    }
    return found;
}

// Leaves curTaskPath_ alone, so the download it starts fills the cache without making this view
// wait for the picture; setPostPicData() does make it wait.
bool DynamicImage::isPostPicExit(const std::string& url, int postKind) {
    if (!TransferUtil::isWebAddress(url)) return false;
    if (posterCached(url, postKind)) return true;
    DownLoadManager::getInstance()->addDownloadTask(new DownLoadTask(url, posterPath(url, postKind), 5, id_));
    return false;
}

void DynamicImage::setPostPicData(const std::string& url, int postKind) {
    beginRequest();
    if (!TransferUtil::isWebAddress(url)) return;
    const std::string path = posterPath(url, postKind);
    if (posterCached(url, postKind)) {
        downloadSuccess(path, 5);
        return;
    }
    curTaskPath_ = path;
    DownLoadManager::getInstance()->addDownloadTask(new DownLoadTask(url, path, 5, id_));
}

void DynamicImage::downloadSuccess(const std::string& path, int kind) {
    ENGINE_LOG_INFO(kTag, "download success localPath = %s", path.c_str());
    auto* textures = engine::TextureCache::getInstance();
    // A file fetched again under the same name is read anew.
    textures->removeTextureForKey(path);
    // Cached files come here straight from disk, so they are checked again. A broken one is
    // deleted, which lets the next request fetch it anew, and the view keeps its present picture.
    const auto dims = engine::wholePictureFileSize(path);
    if (!dims) {
        engine::FileUtils::getInstance()->removeFile(path);
        ENGINE_LOG_WARN(kTag, "img invalid");
        return;
    }
    const float w = static_cast<float>(dims->width), h = static_cast<float>(dims->height);
    if (kind == 0 || kind == 1) {
        if (!placeholder_) return;
        // The shown size is read before the new texture changes the content size. A 200 x 100
        // picture gives side 100 and a square starting at x 50; on a placeholder shown at 60 x 60
        // both scales become 0.6, so the avatar fills the same space.
        const engine::Size cs = placeholder_->getContentSize();
        const float shownW = cs.width * placeholder_->getScaleX(), shownH = cs.height * placeholder_->getScaleY();
        const float side = std::min(w, h);
        const engine::Rect square(w > h ? (w - h) / 2 : 0, h > w ? (h - w) / 2 : 0, side, side);
        textures->setSize(path, engine::Size(w, h));
        placeholder_->setTexture(path);
        placeholder_->setTextureRect(square);
        placeholder_->setScaleX(shownW / side);
        placeholder_->setScaleY(shownH / side);
    } else if (kind == 5) {
        textures->setSize(path, engine::Size(w, h));
        auto sprite = engine::Sprite::create(path, engine::Size(w, h));
        // Removing the old child may destroy it, so placeholder_ is pointed at the new sprite at
        // once.
        if (placeholder_) removeChild(placeholder_);
        placeholder_ = sprite.get();
        addChild(sprite);
    } else {
        // The frame must exist before setSpriteFrame() asks for it by path. On failure the old
        // picture and its count stay as they are.
        if (!placeholder_ || !ResourceManager::getInstance()->createFrame(this, path)) return;
        placeholder_->setSpriteFrame(path);
    }
    showFile(path);
    curTaskPath_.clear();
    layout();
    // Called last, so the callback sees the final size and may start another request without
    // having its wait cleared afterwards.
    if (onSuccess_) onSuccess_();
}
