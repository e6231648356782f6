// Names, addresses, the whole-picture check and the download faults.
#include <gtest/gtest.h>

#include "TransferFixture.h"
#include "engine/PictureCheck.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/TransferUtil.h"

namespace transfertest {
namespace {

// An unsized array, so that sizeof gives the exact byte count of the included picture.
const unsigned char kRedJpeg[] = {
#include "unit/render/red8x4.jpg.inc"
};

TEST(TransferUtil, Md5NamesAndAddresses) {
    // RFC 1321 test vectors.
    EXPECT_EQ(TransferUtil::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(TransferUtil::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TransferUtil::md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");

    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"gift_01.png", true}, {"a-b.c", true}, {"../x", false}, {"a/b", false}, {"..", false},
                 {"a..b", false},       {"", false},     {"a b", false},  {"a%2f", false}, {"x\\y", false}};
    // A safe name is a single plain file name. Separators of either kind, spaces, percent signs
    // and the empty name are refused, and so is ".." even in the middle of a name, as in "a..b".
    for (const Case& c : cases) EXPECT_EQ(TransferUtil::isSafeName(c.name), c.safe) << c.name;
    EXPECT_TRUE(TransferUtil::isDecimalId("123"));
    // Every character must be a digit, so neither trailing letters nor a sign gets through.
    EXPECT_FALSE(TransferUtil::isDecimalId("12ab"));
    EXPECT_FALSE(TransferUtil::isDecimalId("-5"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(TransferUtil::isWebAddress("HTTPS://a"));
    EXPECT_FALSE(TransferUtil::isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(TransferUtil::isWebAddress("ftp://a/b"));

    // Exactly one slash joins the parts, whether both sides bring one or only one does.
    EXPECT_EQ(TransferUtil::joinUrl("http://h/", "/images/"), "http://h/images/");
    EXPECT_EQ(TransferUtil::joinUrl("http://h", "images/"), "http://h/images/");
}

TEST(PictureCheck, OnlyWholePngAndJpegFilesPass) {
    const std::string png = pngBytes(20, 10);
    const std::string jpg(reinterpret_cast<const char*>(kRedJpeg), sizeof kRedJpeg);
    auto dims = engine::wholePictureSize(png);
    ASSERT_TRUE(dims);
    EXPECT_EQ(dims->width, 20);
    EXPECT_EQ(dims->height, 10);
    dims = engine::wholePictureSize(jpg);
    ASSERT_TRUE(dims);
    EXPECT_EQ(dims->width, 8);
    EXPECT_EQ(dims->height, 4);

    std::string flipped = png;
    // The signature takes 8 bytes and the header chunk 25, so the next chunk starts at 33, with
    // its length in bytes 33 to 36 and its type in 37 to 40. Byte 40 is therefore the last letter
    // of a chunk type, which the checksum covers.
    flipped[40] ^= 0x55;  // inside a chunk: its CRC no longer matches
    // The damage is kept small: a PNG one byte short, one with a single byte too many, and a JPEG
    // without its two byte end marker. Reading the size from the header alone would accept these.
    const std::string bad[] = {png.substr(0, png.size() - 1), png + "x", flipped, jpg.substr(0, jpg.size() - 2),
                               jpg.substr(0, 40), "<html></html>", ""};
    for (const std::string& b : bad) EXPECT_FALSE(engine::isWholePicture(b)) << b.size();
}

// Each fault: nothing kept, no ".temp" left, and asking again fetches again.
TEST_F(TransferFixture, DownloadFaultsKeepNothingAndTheNextRequestTriesAgain) {
    startFaultServer();
    TransferUtil::TransferLimits limits;
    // The stalled reply never ends by itself within the wait in settle(), which lasts about 10
    // seconds, so a one second limit makes the client give up in time.
    limits.overallTimeoutSeconds = 1;
    DownLoadManager::getInstance()->setLimits(limits);
    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    // The first address is a well-formed icon address for an id that was never stored, so the
    // reference server itself supplies this fault.
    const std::string faults[] = {base_ + "/images/poker/icon/555_s.jpg" /* 404 */, faultBase_ + "/500",
                                  faultBase_ + "/text", faultBase_ + "/cut", faultBase_ + "/big",
                                  faultBase_ + "/stall"};
    for (const std::string& url : faults) {
        SCOPED_TRACE(url);
        // The count is read anew for each address, because it keeps growing across the loop.
        const int64_t before = DownLoadManager::getInstance()->startedCount();
        view->setMissionImgData(url);
        // Read before settling, while the view is still waiting; the same path is used for both
        // attempts.
        const std::string path = view->getCurTaskPath();
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(settle(path));
        EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), before + 1);
        EXPECT_EQ(filesIn(folder(Constants::FOLDER_TASK)), 0u);
        EXPECT_EQ(view->getShownFile(), "");
        view->setMissionImgData(url);
        // A failure must not be remembered: the same address goes under way again instead of being
        // skipped as already tried.
        EXPECT_TRUE(DownLoadManager::getInstance()->isFetching(path));
        ASSERT_TRUE(settle(path));
        EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), before + 2);
    }
}

// Stopping wakes the thread, aborts the stalled transfer under way and joins;
// nothing is delivered or kept, and later tasks are dropped.
TEST_F(TransferFixture, StopAbortsATransferUnderWay) {
    startFaultServer();
    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    view->setMissionImgData(faultBase_ + "/stall");
    const std::string path = view->getCurTaskPath();
    // Waits until the worker has really begun. Stopping sooner would only drop a queued task and
    // never reach the abort of a running transfer.
    ASSERT_TRUE(frameUntil([] { return DownLoadManager::getInstance()->startedCount() == 1; }));
    DownLoadManager::getInstance()->stop();
    // This frame would hand over anything the stopped worker had left behind, so the checks below
    // also cover late results.
    frame();
    EXPECT_EQ(view->getShownFile(), "");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".temp"));
    view->setMissionImgData(faultBase_ + "/text");
    // After the stop a request is neither queued nor started, so the count stays at the one
    // download from before.
    EXPECT_FALSE(DownLoadManager::getInstance()->isFetching(view->getCurTaskPath()));
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), 1);
}

TEST_F(TransferFixture, UnsafeNamesFetchNothingAndWriteNowhere) {
    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    for (const char* name : {"../x", "a/b", "..", "", "../../etc/passwd"}) {
        view->setGiftImgData(name);
        EXPECT_EQ(view->getCurTaskPath(), "") << name;
        view->setCollectionImgData(name);
        EXPECT_EQ(view->getCurTaskPath(), "") << name;
        // The added "zz/.." puts a slash in every id and makes even the empty one longer than a
        // single character. With no address given either, a redirect would be the only way to a
        // picture, and none may be formed.
        view->setFBImgData(name + std::string("zz/.."), "", true);
        EXPECT_EQ(view->getUrlToRedirect(), "") << name;
    }
    view->setCustomImgData("12ab", true);
    view->setCustomImgData("../101", true);
    EXPECT_EQ(view->getCurTaskPath(), "");
    view->setMissionImgData("file:///etc/passwd");
    EXPECT_EQ(view->getCurTaskPath(), "");
    // Gives anything queued by mistake a chance to be handled before the counters are read.
    frame();
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), 0);
    EXPECT_EQ(RedirectManager::getInstance()->startedCount(), 0);
    // Nothing appeared next to the cache folders either.
    size_t entries = 0;
    // SetUp() puts only folders in the storage root, so any plain file here was written by one of
    // the refused names.
    for (auto& e : fs::directory_iterator(StoragePaths::getStorageRoot())) entries += e.is_directory() ? 0 : 1;
    EXPECT_EQ(entries, 0u);
}

TEST_F(TransferFixture, RedirectsGiveTheFittedPictureAndOtherSchemesAreRefused) {
    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    // A longer id with no address has to be resolved through the graph address first; the true
    // flag becomes type=small.
    view->setFBImgData("10001", "", true);
    EXPECT_EQ(view->getUrlToRedirect(), base_ + "/graph/10001/picture?type=small");
    // Two steps fit in this wait: the redirect reply names the real address, and then that picture
    // is downloaded.
    ASSERT_TRUE(frameUntil([&] { return !view->getShownFile().empty(); }));
    const std::string target = base_ + devserver::PictureHost::facebookPicturePath("10001", "small");
    // The cache file is named after the redirect's target, not the graph address, which is why the
    // next view can find it by the target alone.
    EXPECT_EQ(view->getShownFile(), DynamicImage::facebookIconPath(target));
    EXPECT_EQ(testsupport::readBytes(view->getShownFile()), devserver::PictureHost::drawFacebookPicture("10001", "small"));
    EXPECT_TRUE(view->getPlaceholder()->hasTextureRect());

    // A one-character id: the given address is the picture; no redirect asked.
    auto direct = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    direct->setFBImgData("7", target, true);
    EXPECT_EQ(RedirectManager::getInstance()->startedCount(), 1);
    EXPECT_EQ(direct->getShownFile(), DynamicImage::facebookIconPath(target));  // already cached

    startFaultServer();
    // Copying the current configuration changes only where redirects are asked; the picture host
    // stays the same.
    ClientConfig config = ClientConfig::get();
    config.graphBase = faultBase_ + "/badgraph/";
    ClientConfig::set(config);
    const int64_t downloads = DownLoadManager::getInstance()->startedCount();
    for (const char* id : {"ftp1", "file1"}) {
        auto refused = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
        // Read before the request, so the wait below ends on this redirect and not on an earlier
        // one.
        const int64_t finished = RedirectManager::getInstance()->finishedCount();
        refused->setFBImgData(id, "", true);
        ASSERT_TRUE(frameUntil([&] { return RedirectManager::getInstance()->finishedCount() > finished; }));
        // One more frame, so that a download wrongly started from the refused target would have
        // time to show up in the count.
        frame();
        EXPECT_EQ(refused->getCurTaskPath(), "") << id;
        EXPECT_EQ(refused->getShownFile(), "") << id;
    }
    EXPECT_EQ(DownLoadManager::getInstance()->startedCount(), downloads);
}

TEST_F(TransferFixture, TheCacheCapDeletesTheOldestButNeverTheOwnAvatar) {
    web_->pictures().setGiftNames({"g1.png", "g2.png", "g3.png"});
    const std::string own = folder(Constants::FOLDER_CUSTOM) + Constants::CUSTOM_ICON_FILENAME;
    write(own, pngBytes(64, 64));
    const std::string temp = folder(Constants::FOLDER_GIFT) + "g9.png.temp";
    write(temp, "partial");
    // At 48 hours the own avatar is older than every gift, so deleting by age alone would take it
    // first.
    fs::last_write_time(own, fs::file_time_type::clock::now() - std::chrono::hours(48));
    TransferUtil::TransferLimits limits;
    // Room for about two gift pictures besides the own avatar.
    limits.maxCacheBytes = fs::file_size(own) + devserver::PictureHost::drawGift("g1.png").size() * 5 / 2;
    DownLoadManager::getInstance()->setLimits(limits);
    auto view = DynamicImage::createDynamicImage("avatar_default", 1.0f, engine::Size(60, 60));
    int hour = 30;
    for (const char* name : {"g1.png", "g2.png", "g3.png"}) {
        view->setGiftImgData(name);
        // An emptied task path shows the gift was delivered, so its file exists and can be given a
        // new time below.
        ASSERT_TRUE(frameUntil([&] { return view->getCurTaskPath().empty(); })) << name;
        // The files are written moments apart, so their ages are set by hand: 30 hours for g1, 29
        // for g2 and 28 for g3. That makes g1 the oldest gift when g3 arrives.
        fs::last_write_time(folder(Constants::FOLDER_GIFT) + name,
                            fs::file_time_type::clock::now() - std::chrono::hours(hour--));
    }
    EXPECT_TRUE(fs::exists(own));
    // An unfinished download is not a candidate for deletion, even when the cache is over its
    // limit.
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(folder(Constants::FOLDER_GIFT) + "g1.png"));
    EXPECT_TRUE(fs::exists(folder(Constants::FOLDER_GIFT) + "g3.png"));
}

}  // namespace
}  // namespace transfertest
