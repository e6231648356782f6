// The picture view: cache-or-fetch per kind, one download per picture,
// fitting, released textures and posters.
#include <gtest/gtest.h>

#include <set>

#include "TransferFixture.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/TransferUtil.h"

namespace transfertest {
namespace {

// Each test view starts from the "avatar_default" texture at 60 by 60, so a placeholder still
// carrying that name means no picture has been put in its place.
engine::RefPtr<DynamicImage> avatarView() {
    return DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
}

// Builds the address a view forms for a numeric id when its small flag is true: id 4321 gives the
// base plus /images/poker/icon/4321_s.jpg. Cache names are the md5 of the whole address, so a test
// that seeds the cache must match it to the letter, or the view looks for another file.
std::string iconUrl(const std::string& base, int64_t id) {
    return base + "/images/poker/icon/" + std::to_string(id) + "_s.jpg";
}

// One view goes through the kinds in turn, so each setter also has to replace the path the
// previous one left. No frame runs in between, so no delivery can clear a path before it is
// compared. Gifts and collection cards keep their plain file name, while kinds given by address
// are stored under a hash of it.
TEST_F(TransferFixture, CachePathsPerKind) {
    const std::string root = StoragePaths::getStorageRoot();
    auto view = avatarView();
    view->setCustomImgData("4321", true);
    EXPECT_EQ(view->getCurTaskPath(), root + "CustomIcon/" + TransferUtil::md5(base_ + "/images/poker/icon/4321_s.jpg"));
    view->setCustomImgData("4321", false);
    EXPECT_EQ(view->getCurTaskPath(), root + "CustomIcon/" + TransferUtil::md5(base_ + "/images/poker/icon/4321_n.jpg"));
    view->setGiftImgData("rose.png");
    EXPECT_EQ(view->getCurTaskPath(), root + "GiftIcon/rose.png");
    view->setCollectionImgData("card_3.png");
    EXPECT_EQ(view->getCurTaskPath(), root + "Collection/card_3.png");
    view->setMissionImgData("http://m/1.png");
    EXPECT_EQ(view->getCurTaskPath(), root + "TaskIcon/" + TransferUtil::md5("http://m/1.png"));
    // The mission picture above uses the same address and so has the same hash; only the folder
    // keeps the two files apart.
    view->setFestivalImgData("http://m/1.png");
    EXPECT_EQ(view->getCurTaskPath(), root + "Festival/" + TransferUtil::md5("http://m/1.png"));
    view->setPostPicData("http://p/1.png", 2);
    EXPECT_EQ(view->getCurTaskPath(), root + "Post/post_update_" + TransferUtil::md5("http://p/1.png"));
    view->setPreDownloadImg("http://p/2.png");
    EXPECT_EQ(view->getCurTaskPath(), root + "PreDownload/" + TransferUtil::md5("http://p/2.png"));
    view->setFBImgData("5", "http://fb/5.jpg", true);
    EXPECT_EQ(view->getCurTaskPath(), root + "FacebookIcon/" + TransferUtil::md5("http://fb/5.jpg"));
    // Going back to a built-in avatar must clear the path, since the view then waits for no file.
    view->normalAvatarInit("avatar_male_01");
    EXPECT_EQ(view->getCurTaskPath(), "");
}

// With the server stopped, the picture can only come from disk. The file is written before the
// view asks, and the result is checked with no frame run, so the cache lookup has to happen inside
// the setter itself. An empty task path and a started count of zero show that no download was
// queued as a fallback.
TEST_F(TransferFixture, ACachedPictureShowsAtOnceWithoutAServer) {
    web_->stop();
    const std::string url = iconUrl(base_, 4321);
    write(DynamicImage::customIconPath(url), pngBytes(80, 80));
    auto view = avatarView();
    view->setCustomImgData("4321", true);
    EXPECT_EQ(view->getShownFile(), DynamicImage::customIconPath(url));
    EXPECT_EQ(view->getCurTaskPath(), "");
    EXPECT_EQ(DownLoadManager::existing(), DownLoadManager::getInstance());
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), 0);
}

TEST_F(TransferFixture, AMissingPictureShowsThePlaceholderThenThePicture) {
    const auto [uid, sid] = guest("dev-a");
    const auto id = store_->storeUploadedIcon(uid, pngBytes(90, 90));
    ASSERT_TRUE(id);
    EXPECT_GT(*id, 100);
    auto view = avatarView();
    int callbacks = 0;
    view->setDownloadSuccessCallback([&] { ++callbacks; });
    view->setCustomImgData(std::to_string(*id), true);
    // Deliveries happen only in frames and none has run yet, so the placeholder is still showing
    // here however quickly the worker finishes.
    EXPECT_EQ(view->getPlaceholder()->getTextureName(), "avatar_default");
    EXPECT_EQ(view->getShownFile(), "");
    ASSERT_TRUE(frameUntil([&] { return !view->getShownFile().empty(); }));
    EXPECT_EQ(testsupport::readBytes(view->getShownFile()), *store_->uploadedIcon(*id));
    // The placeholder sprite itself takes the new texture, and the texture's name is the path of
    // the cached file.
    EXPECT_EQ(view->getPlaceholder()->getTextureName(), view->getShownFile());
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(fs::exists(view->getShownFile() + ".temp"));
}

TEST_F(TransferFixture, TwoViewsShareOneDownloadAndAbandonedViewsGetNothing) {
    const auto [uid, sid] = guest("dev-a");
    const std::string id = std::to_string(*store_->storeUploadedIcon(uid, pngBytes(40, 40)));
    auto first = avatarView();
    auto second = avatarView();
    auto switched = avatarView();
    auto destroyed = avatarView();
    // All four views ask before any frame runs, so they wait on the same path together and can
    // share one request.
    for (auto* v : {first.get(), second.get(), switched.get(), destroyed.get()}) v->setCustomImgData(id, true);
    switched->normalAvatarInit("avatar_male_02");
    // Dropping the last reference destroys this view while its download is pending; the later
    // delivery must pass over it without touching it.
    destroyed = nullptr;
    // The path has to be read now, because a view's task path is emptied once its picture is
    // delivered.
    const std::string path = first->getCurTaskPath();
    ASSERT_TRUE(settle(path));
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), 1);
    EXPECT_EQ(first->getShownFile(), path);
    EXPECT_EQ(second->getShownFile(), path);
    EXPECT_EQ(switched->getShownFile(), "");
    EXPECT_EQ(switched->getPlaceholder()->getTextureName(), "avatar_male_02");

    // A pre-download of a picture a view waits on serves that view too.
    web_->pictures().setGiftNames({"pre.png"});
    const std::string preUrl = base_ + "/images/poker/gift/pre.png";
    auto pre = avatarView();
    pre->setPreDownloadImg(preUrl);
    ASSERT_TRUE(frameUntil([&] { return !pre->getShownFile().empty(); }));
    EXPECT_EQ(DownLoadManager::predownloadedPath(preUrl), pre->getShownFile());
}

// The expected square has the shorter side as its edge and is centred along the longer one. For
// 200 by 100 the edge is 100 and x starts at (200 - 100) / 2 = 50; for 100 by 200 the same offset
// falls on y; 120 by 120 is used whole.
TEST_F(TransferFixture, FittingShowsTheCentredSquareAtThePlaceholdersSize) {
    struct Case {
        int w, h;
        engine::Rect square;
    } cases[] = {{200, 100, {50, 0, 100, 100}}, {100, 200, {0, 50, 100, 100}}, {120, 120, {0, 0, 120, 120}}};
    // Each case takes an id of its own, so it also gets its own cache file and cannot be served
    // the picture of the case before.
    int n = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        const std::string id = std::to_string(n++);
        write(DynamicImage::customIconPath(iconUrl(base_, std::stoll(id))), pngBytes(c.w, c.h));
        auto view = avatarView();
        // Scaling the placeholder makes its drawn size 62 rather than 60. The fitted picture has
        // to keep that drawn size, so the checks multiply content size by scale: a 100 pixel
        // square needs a scale of 0.62.
        view->getPlaceholder()->setScale(62.0f / 60.0f);
        view->setCustomImgData(id, true);
        engine::Sprite* shown = view->getPlaceholder();
        ASSERT_TRUE(shown->hasTextureRect());
        EXPECT_EQ(shown->getTextureRect().origin.x, c.square.origin.x);
        EXPECT_EQ(shown->getTextureRect().origin.y, c.square.origin.y);
        EXPECT_EQ(shown->getTextureRect().size.width, c.square.size.width);
        EXPECT_FLOAT_EQ(shown->getContentSize().width * shown->getScaleX(), 62.0f);
        EXPECT_FLOAT_EQ(shown->getContentSize().height * shown->getScaleY(), 62.0f);
        EXPECT_FLOAT_EQ(view->getContentSize().width, 62.0f);
    }

    // A cached file that does not decode is deleted and the view left alone.
    const std::string bad = DynamicImage::customIconPath(iconUrl(base_, 999));
    write(bad, "garbage");
    auto view = avatarView();
    view->setCustomImgData("999", true);
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(view->getPlaceholder()->getTextureName(), "avatar_default");
}

TEST_F(TransferFixture, ScrollingOverManyAvatarsKeepsShownTexturesBounded) {
    std::set<std::string> live;
    engine::TextureCache::getInstance()->setDropListener([&](const std::string& name) { live.erase(name); });
    constexpr int kRows = 8;
    std::vector<engine::RefPtr<DynamicImage>> rows;
    for (int i = 0; i < 220; ++i) {
        const std::string id = std::to_string(1000 + i);
        const std::string path = DynamicImage::customIconPath(iconUrl(base_, 1000 + i));
        // The file exists before the row asks for it, so every row shows its picture at once and
        // no frames are needed. Widths run from 20 to 26 at a height of 20, which mixes exact
        // squares with pictures that must be cropped.
        write(path, pngBytes(20 + i % 7, 20));
        // Scrolling: the row leaving the top is reused... or destroyed.
        if (rows.size() == kRows) {
            // Odd steps switch the row to a built-in avatar before it is destroyed, even steps
            // destroy it while it still shows its file. Both ways have to release the texture.
            if (i % 2) rows.front()->normalAvatarInit("avatar_default");
            // The oldest row goes before the new one is added, so no more than kRows views exist
            // at once and the limits below can be exact.
            rows.erase(rows.begin());
        }
        rows.push_back(avatarView());
        rows.back()->setCustomImgData(id, true);
        live.insert(path);
        EXPECT_LE(DynamicImage::shownFileCount(), static_cast<size_t>(kRows));
        EXPECT_LE(live.size(), static_cast<size_t>(kRows));
    }
    rows.clear();
    // Destroying the remaining rows must bring the count to zero; a leak of a single texture would
    // still fit within the limit used in the loop.
    EXPECT_EQ(DynamicImage::shownFileCount(), 0u);
    EXPECT_TRUE(live.empty());
}

TEST_F(TransferFixture, TheSeasonalPicturesTheServerNamesArePreDownloaded) {
    const std::string cover = base_ + devserver::PictureHost::coverPicturePath("cover");
    web_->setCoverShow({100, 200, cover, base_ + devserver::PictureHost::coverPicturePath("lottery")});
    EXPECT_EQ(DownLoadManager::predownloadedPath(web_->coverShow().coverUrl), "");
    DownLoadManager::getInstance()->addPreDownloadTask(web_->coverShow().coverUrl);
    // The file appears on the worker before the game thread takes the delivery.
    ASSERT_TRUE(frameUntil([&] {
        const std::string path = DownLoadManager::predownloadedPath(cover);
        // Both conditions matter: the file on disk shows the download succeeded, and isFetching
        // turning false shows the game thread has taken the result.
        return !path.empty() && !DownLoadManager::getInstance()->isFetching(path);
    }));
    EXPECT_EQ(testsupport::readBytes(DownLoadManager::predownloadedPath(cover)), devserver::PictureHost::drawCover("cover"));
    // Once there, asking again fetches nothing.
    DownLoadManager::getInstance()->addPreDownloadTask(cover);
    EXPECT_FALSE(DownLoadManager::getInstance()->isFetching(DownLoadManager::predownloadedPath(cover)));
    // The count covers the whole test: one download for the first request, none for the repeated
    // one.
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), 1);
}

TEST_F(TransferFixture, ANewPosterAddressDeletesTheOlderPosterOfItsKindOnly) {
    const std::string old = DynamicImage::posterPath("http://p/old.png", 2);
    const std::string other = DynamicImage::posterPath("http://p/other.png", 1);
    // This name belongs to the same kind as the old poster, but the ".temp" ending marks a
    // download still being written, so the cleanup must leave it.
    const std::string underWay = DynamicImage::posterPath("http://p/next.png", 2) + ".temp";
    for (const std::string& p : {old, other}) write(p, pngBytes(30, 20));
    write(underWay, "partial");
    auto view = DynamicImage::createDynamicImage();
    // This has to come before the next call, which deletes the old poster. Asking for an address
    // that is already cached answers true and keeps its file.
    EXPECT_TRUE(view->isPostPicExit("http://p/old.png", 2));
    // The new address is not cached, so the answer is false, and the same call removes the
    // finished poster of kind 2.
    EXPECT_FALSE(view->isPostPicExit("http://127.0.0.1:1/new.png", 2));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(underWay));
    view->setPostPicData("http://p/other.png", 1);
    EXPECT_EQ(view->getShownFile(), other);
    // This view was created without a placeholder or a size, so it takes the width of the 30 by 20
    // file.
    EXPECT_FLOAT_EQ(view->getContentSize().width, 30.0f);
}

}  // namespace
}  // namespace transfertest
